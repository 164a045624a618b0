// A field of a report as text: its letters read as Windows-1252 or as the DOS code page 850, the
// capitals of version 1 reports cased, as UTF-8.
#include "field_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "report_fields.h"
#include "text.h"

namespace vok {

namespace {

// How a byte 0x80-0x9F tells the two character sets apart. The disc writes Swedish letters in
// Windows-1252 or in the DOS code page 850, where Windows-1252 has punctuation that never stands
// inside a name, or nothing at all. A field is read in one of the two, as its bytes tell.
enum class HighByte : unsigned char {
    Both,  // a letter in either: Š Œ Ž š or è î Ä Ü; the case of the words around it tells
    Windows,  // ‘ ’ – — œ ž Ÿ, which DOS text never brings (‘ ’ stand in O’Brien as well)
    Dos,    // a DOS letter where Windows-1252 has nothing: ü ì Å É Ø
    Edge,   // DOS where a letter stands on either side (å ä ö begin and end words), else Windows
    Inner,  // DOS only between letters (… and “ follow or precede words), else Windows
};

using enum HighByte;
constexpr std::array<HighByte, 32> kHighBytes = {
    Edge,  Dos,     Edge,    Edge,  Edge,    Inner, Edge,    Edge,     // Ç ü é â ä à å ç
    Edge,  Edge,    Both,    Edge,  Both,    Dos,   Both,    Dos,      // ê ë è ï î ì Ä Å
    Dos,   Windows, Windows, Inner, Edge,    Inner, Windows, Windows,  // É ‘ ’ ô ö ò – —
    Inner, Dos,     Both,    Edge,  Windows, Dos,   Windows, Windows,  // ÿ Ö Ü ø œ Ø ž Ÿ
};

constexpr bool IsHigh(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

constexpr HighByte KindOf(unsigned char byte) { return kHighBytes[byte - 0x80u]; }

// A byte that is a letter whichever way the text is read.
constexpr bool IsFirmLetter(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    if (byte >= 0xC0) return byte != 0xD7 && byte != 0xF7;
    if (IsHigh(byte)) {
        return KindOf(byte) == Dos || KindOf(byte) == Both || byte == 0x9C || byte == 0x9E ||
               byte == 0x9F;
    }
    return false;
}

// A byte that its neighbours tell.
constexpr bool IsUndecided(unsigned char byte) {
    return IsHigh(byte) && (KindOf(byte) == Edge || KindOf(byte) == Inner);
}

// Quotes that open and close a word: ”Kalle”, „Kalle“.
constexpr bool IsOpeningQuote(unsigned char byte) {
    return byte == 0x84 || byte == 0x93 || byte == 0x94;
}
constexpr bool IsClosingQuote(unsigned char byte) { return byte == 0x93 || byte == 0x94; }

unsigned char ByteAt(std::string_view text, std::size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
}

enum class CharacterSet { Windows, Dos };

// Marks a byte in codes that the field's character set decides, until it is decided.
constexpr char32_t kUndecidedMark = 0x80000000u;

// The character of a byte in a set; control characters are spaces.
char32_t CharacterIn(CharacterSet set, unsigned char byte) {
    char32_t code = set == CharacterSet::Dos && IsHigh(byte) ? Dos850Character(byte)
                                                             : Windows1252Character(byte);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) code = ' ';
    return code;
}

// The characters of a field as far as its bytes tell them, the rest marked, and what the
// telling bytes say of the field's character set: a vote for each byte that only one of the two
// reads as a letter where it stands. Windows-1252's letters from À on (which the DOS code page
// fills with box lines and letters Swedish does not use), and its œ ž Ÿ beside a letter, are
// Windows-1252; a DOS letter where Windows-1252 has nothing, or punctuation that cannot stand
// there (ö inside a word, ä or å beginning one), is DOS. A quote around a word ('”Kalle”') is a
// quote.
struct Votes {
    int windows = 0;
    int dos = 0;
    bool undecided = false;  // a byte that the field's character set decides
    bool both = false;       // among them a letter of either set
};

Votes ReadTellingBytes(std::u32string& codes, std::string_view bytes) {
    codes.clear();
    Votes votes;
    // The marks Vok puts in front of a comment are its own Windows-1252, whatever the report's.
    std::size_t ownText = 0;
    while (bytes.substr(ownText).starts_with(kDateMismatchMarker)) {
        ownText += kDateMismatchMarker.size();
        while (ownText < bytes.size() && bytes[ownText] == ' ') ++ownText;
    }
    bool previousIsLetter = false;
    std::size_t quoteCloses = std::string_view::npos;  // a closing quote found ahead
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t code = CharacterIn(CharacterSet::Windows, byte);
        bool letter = IsFirmLetter(byte);
        if (byte >= 0xC0 && letter && i >= ownText) ++votes.windows;
        if (IsHigh(byte)) {
            const unsigned char next = ByteAt(bytes, i + 1);
            const bool left = previousIsLetter;
            const bool right =
                IsFirmLetter(next) || (IsUndecided(next) && IsFirmLetter(ByteAt(bytes, i + 2)));
            bool undecided = false;
            switch (KindOf(byte)) {
                case Both:
                    undecided = true;
                    votes.both = true;
                    break;
                case Dos:
                    ++votes.dos;
                    code = CharacterIn(CharacterSet::Dos, byte);
                    break;
                case Windows:
                    undecided = !letter || !(left || right);
                    if (!undecided) ++votes.windows;
                    break;
                case Edge:
                case Inner: {
                    bool dos =
                        i != quoteCloses && (KindOf(byte) == Edge ? left || right : left && right);
                    if (dos && !left && IsOpeningQuote(byte)) {
                        std::size_t end = i + 1;  // the word that follows, to its last byte
                        while (IsFirmLetter(ByteAt(bytes, end)) ||
                               IsUndecided(ByteAt(bytes, end))) {
                            ++end;
                        }
                        const std::size_t last = end - 1;
                        if (last > i + 1 && IsClosingQuote(ByteAt(bytes, last)) &&
                            IsFirmLetter(ByteAt(bytes, last - 1))) {
                            dos = false;
                            quoteCloses = last;
                        }
                    }
                    ++(dos ? votes.dos : votes.windows);
                    if (dos) code = CharacterIn(CharacterSet::Dos, byte);
                    letter = dos;
                    break;
                }
            }
            if (undecided) {
                code = kUndecidedMark | byte;
                votes.undecided = true;
            }
        }
        codes.push_back(code);
        previousIsLetter = letter;
    }
    return votes;
}

void DecideMarked(std::u32string& codes, CharacterSet set) {
    for (char32_t& code : codes) {
        if (code & kUndecidedMark) code = CharacterIn(set, static_cast<unsigned char>(code));
    }
}

// How badly the words that hold a byte marked in marked are cased in codes (the same text with
// those bytes read): 2 for a word that is neither all small, all capitals nor capitalised
// ('KuÜelj', 'KUèELJ'), 1 for one that begins with such a byte as a small letter ('èubert').
int MiscasedWords(const std::u32string& codes, const std::u32string& marked) {
    int score = 0;
    for (std::size_t start = 0; start < codes.size();) {
        if (!IsCasedLetter(codes[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        bool lowerAfterFirst = false;
        bool upperAfterFirst = false;
        bool holdsMarked = false;
        while (end < codes.size() && IsCasedLetter(codes[end])) {
            if (end > start) {
                lowerAfterFirst |= UpperLetter(codes[end]) != codes[end];
                upperAfterFirst |= LowerLetter(codes[end]) != codes[end];
            }
            holdsMarked |= (marked[end] & kUndecidedMark) != 0;
            ++end;
        }
        const bool firstUpper = LowerLetter(codes[start]) != codes[start];
        const bool miscased =
            (lowerAfterFirst && upperAfterFirst) || (upperAfterFirst && !firstUpper);
        const bool smallFirst =
            !firstUpper && end - start > 1 && (marked[start] & kUndecidedMark) != 0;
        if (holdsMarked) score += miscased ? 2 : smallFirst ? 1 : 0;
        start = end;
    }
    return score;
}

// The characters of a field: each byte that tells its character set as it tells, and the rest
// (Windows-1252's Š Œ Ž š, which are DOS letters too, and what stands apart from letters) in the
// one set that the field's telling bytes vote for; where they do not tell, in the reading whose
// words are cased as names and places are, and failing that as DOS where a letter of either set
// stands there (Ä rather than Ž), else as Windows-1252 (– rather than û).
void DecodeReportText(std::u32string& codes, std::string_view bytes) {
    const Votes votes = ReadTellingBytes(codes, bytes);
    if (!votes.undecided) return;
    CharacterSet set = votes.dos > votes.windows ? CharacterSet::Dos : CharacterSet::Windows;
    if (votes.dos == votes.windows) {
        std::u32string windows = codes;
        std::u32string dos = codes;
        DecideMarked(windows, CharacterSet::Windows);
        DecideMarked(dos, CharacterSet::Dos);
        const int windowsMiscased = MiscasedWords(windows, codes);
        const int dosMiscased = MiscasedWords(dos, codes);
        const bool windowsCased =
            windowsMiscased < dosMiscased || (windowsMiscased == dosMiscased && !votes.both);
        codes.swap(windowsCased ? windows : dos);
        return;
    }
    DecideMarked(codes, set);
}

// Text printed in capitals is cased unless it has a small letter too.
bool NeedsNoCasing(std::string_view text) {
    bool hasUpper = false;
    bool hasLower = false;
    for (char c : text) {
        hasUpper |= LowerCp1252(c) != c;
        hasLower |= UpperCp1252(c) != c;
    }
    return hasLower || !hasUpper;
}

// Text that is plain Windows-1252 (no byte 0x80-0x9F, no control character) is encoded byte by
// byte as it is looked at, in one pass: bytes below 0x80 are themselves, 0xA0-0xFF U+00A0-U+00FF
// in two bytes each. Most fields are. At the first byte that is not, out is put back as it was
// and false returned.
// Eight bytes that are all printable ASCII (0x20-0x7E): none has its high bit, none is below a
// space, and none is 0x7F, the one byte that adding 1 takes to the high bit.
constexpr bool ArePrintableAscii(std::uint64_t eight) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const bool belowSpace = ((eight - kOnes * 0x20) & ~eight & kHighBits) != 0;
    return ((eight | (eight + kOnes)) & kHighBits) == 0 && !belowSpace;
}

std::uint64_t EightAt(std::string_view text, std::size_t at) {
    std::uint64_t eight;
    std::memcpy(&eight, text.data() + at, 8);
    return eight;
}

bool AppendPlainWindows1252(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    const std::size_t size = text.size();
    out.resize(start + 2 * size);
    char* to = out.data() + start;
    // One byte at to; false for a byte that is not plain.
    auto put = [&to](char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            *to++ = c;
        } else if (byte >= 0xA0) {
            *to++ = static_cast<char>(0xC0 | (byte >> 6));
            *to++ = static_cast<char>(0x80 | (byte & 0x3F));
        } else {
            return false;
        }
        return true;
    };
    // Most of a field is printable ASCII, its own UTF-8: eight such bytes are copied at once.
    std::size_t i = 0;
    while (i + 8 <= size) {
        if (const std::uint64_t eight = EightAt(text, i); ArePrintableAscii(eight)) {
            std::memcpy(to, &eight, 8);
            to += 8;
            i += 8;
        } else if (put(text[i])) {
            ++i;
        } else {
            out.resize(start);
            return false;
        }
    }
    // The last few bytes as the end of the last eight, when those are printable: the ones before
    // the few were then copied as they are, and are written again as they stand.
    if (i < size && size >= 8) {
        if (const std::uint64_t last = EightAt(text, size - 8); ArePrintableAscii(last)) {
            std::memcpy(to - (8 - (size - i)), &last, 8);
            to += size - i;
            i = size;
        }
    }
    for (; i < size; ++i) {
        if (!put(text[i])) {
            out.resize(start);
            return false;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return true;
}

// Plain Windows-1252 text (as above) to be cased: its bytes are its code points, which the
// decoding would give one for one, so they are cased where they are appended and then widened to
// UTF-8 in place, from the end. False, with nothing appended, for any other text.
bool AppendCasedPlainWindows1252(std::string& out, std::string_view text, Casing casing) {
    std::size_t high = 0;  // the bytes that take two in UTF-8
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) return false;
        high += byte >= 0x80;
    }
    const std::size_t start = out.size();
    out.append(text);
    CapitaliseCapitals(std::span<char>(out.data() + start, text.size()), casing);
    out.resize(out.size() + high);
    char* from = out.data() + start + text.size();
    char* to = out.data() + out.size();
    while (to != from) {
        const auto byte = static_cast<unsigned char>(*--from);
        if (byte < 0x80) {
            *--to = static_cast<char>(byte);
        } else {
            *--to = static_cast<char>(0x80 | (byte & 0x3F));
            *--to = static_cast<char>(0xC0 | (byte >> 6));
        }
    }
    return true;
}

}  // namespace

void AppendFieldText(std::string& out, std::string_view field, std::u32string& codes,
                     Casing casing) {
    field = Trim(field);
    if ((casing == Casing::AsWritten || NeedsNoCasing(field)) &&
        AppendPlainWindows1252(out, field)) {
        return;
    }
    if (casing != Casing::AsWritten && AppendCasedPlainWindows1252(out, field, casing)) return;
    DecodeReportText(codes, field);
    if (casing != Casing::AsWritten) CapitaliseCapitals(codes, casing);
    std::size_t first = 0;
    std::size_t last = codes.size();
    while (first < last && codes[first] == ' ') ++first;
    while (last > first && codes[last - 1] == ' ') --last;
    const std::size_t start = out.size();
    out.resize(start + 3 * (last - first));
    char* to = out.data() + start;
    for (std::size_t i = first; i < last; ++i) to = PutUtf8(to, codes[i]);
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void AppendFieldText(std::string& out, std::string_view field, Casing casing) {
    std::u32string codes;
    AppendFieldText(out, field, codes, casing);
}

}  // namespace vok
