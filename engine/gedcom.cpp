// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#include "gedcom.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

#include "personnr.h"
#include "report_fields.h"
#include "text.h"

namespace vok {

namespace {

// ---- Text ----------------------------------------------------------------------------------

// How a byte 0x80-0x9F is read. The disc writes Swedish letters in the DOS code page 850, where
// Windows-1252 has punctuation that never stands inside a name; so a byte is read as the DOS
// letter where it stands in a word.
enum class HighByte : unsigned char {
    Windows,  // always Windows-1252: quotes, dashes and letters that DOS text never brings
    Dos,      // always the DOS letter: Windows-1252 has nothing there, or nothing a name holds
    Edge,     // the DOS letter when a letter stands on either side (å ä ö begin and end words)
    Inner,    // the DOS letter only between letters (… and “ follow or precede words)
};

constexpr std::array<char32_t, 32> kDosLetters = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98-9F
};

using enum HighByte;
constexpr std::array<HighByte, 32> kHighBytes = {
    Edge,    Dos,     Edge,  Edge,    Edge,    Inner, Edge,    Edge,     // Ç ü é â ä à å ç
    Edge,    Edge,    Dos,   Edge,    Dos,     Dos,   Dos,     Dos,      // ê ë è ï î ì Ä Å
    Dos,     Windows, Windows, Inner, Edge,    Inner, Windows, Windows,  // É ‘ ’ ô ö ò – —
    Inner,   Dos,     Dos,   Edge,    Windows, Dos,   Windows, Windows,  // ÿ Ö Ü ø œ Ø ž Ÿ
};

constexpr bool IsHigh(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

constexpr HighByte KindOf(unsigned char byte) { return kHighBytes[byte - 0x80u]; }

// A byte that is a letter whichever way the text is read.
constexpr bool IsFirmLetter(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    if (byte >= 0xC0) return byte != 0xD7 && byte != 0xF7;
    if (IsHigh(byte)) return KindOf(byte) == Dos || byte == 0x9C || byte == 0x9E || byte == 0x9F;
    return false;
}

// A byte that may be read either way.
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

// The characters of a field: Windows-1252, with the DOS letters read where they stand in words.
void DecodeReportText(std::u32string& codes, std::string_view bytes) {
    codes.clear();
    bool previousIsLetter = false;
    std::size_t quoteCloses = std::string_view::npos;  // a closing quote found ahead
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t code = CodePointOfWindows1252(bytes[i]);
        bool letter = IsFirmLetter(byte);
        if (IsHigh(byte)) {
            bool dos = KindOf(byte) == Dos;
            if (IsUndecided(byte) && i != quoteCloses) {
                const unsigned char next = ByteAt(bytes, i + 1);
                const bool left = previousIsLetter;
                const bool right = IsFirmLetter(next) ||
                                   (IsUndecided(next) && IsFirmLetter(ByteAt(bytes, i + 2)));
                dos = KindOf(byte) == Edge ? left || right : left && right;
                if (!left && right && IsOpeningQuote(byte)) {
                    std::size_t end = i + 1;  // the word that follows, to its last byte
                    while (IsFirmLetter(ByteAt(bytes, end)) || IsUndecided(ByteAt(bytes, end))) ++end;
                    const std::size_t last = end - 1;
                    if (last > i + 1 && IsClosingQuote(ByteAt(bytes, last)) &&
                        IsFirmLetter(ByteAt(bytes, last - 1))) {
                        dos = false;
                        quoteCloses = last;
                    }
                }
            }
            if (dos) code = kDosLetters[byte - 0x80u];
            letter = dos || IsFirmLetter(byte);
        }
        if (code < 0x20 || code == 0x7F) code = ' ';
        codes.push_back(code);
        previousIsLetter = letter;
    }
}

constexpr char32_t LowerLetter(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
        return code + 0x20;
    }
    if (code == 0x160 || code == 0x152 || code == 0x17D) return code + 1;
    if (code == 0x178) return 0xFF;
    return code;
}

constexpr char32_t UpperLetter(char32_t code) {
    if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) {
        return code - 0x20;
    }
    if (code == 0x161 || code == 0x153 || code == 0x17E) return code - 1;
    if (code == 0xFF) return 0x178;
    return code;
}

constexpr bool IsLetter(char32_t code) {
    return LowerLetter(code) != code || UpperLetter(code) != code;
}

// "län" and "läns" after the first word stay lower case: 'STOCKHOLMS LÄN' is 'Stockholms län'.
bool IsCountyWord(const std::u32string& codes, std::size_t start) {
    auto at = [&codes](std::size_t index) {
        return index < codes.size() ? LowerLetter(codes[index]) : char32_t{' '};
    };
    if (at(start) != 'l' || at(start + 1) != 0xE4 || at(start + 2) != 'n') return false;
    std::size_t end = start + 3;
    if (at(end) == 's') ++end;
    return !IsLetter(at(end));
}

// Words that stay capitals wherever they stand: countries and states a place may end in, and
// the NN of a name nobody knew.
constexpr std::array<std::u32string_view, 9> kAbbreviations = {
    U"usa", U"ddr", U"brd", U"gb", U"uk", U"ussr", U"sssr", U"cccp", U"nn"};

// The particles before a surname that Swedish names write in lower case ('von Essen',
// 'af Ugglas', 'de Geer', 'du Rietz', 'van der Berg'); only where a word follows them.
constexpr std::array<std::u32string_view, 9> kParticles = {
    U"af", U"von", U"van", U"der", U"den", U"de", U"la", U"du", U"zu"};

template <std::size_t Size>
bool IsListed(const std::array<std::u32string_view, Size>& list, const std::u32string& codes,
              std::size_t start, std::size_t end) {
    for (std::u32string_view word : list) {
        if (word.size() != end - start) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            same = LowerLetter(codes[start + i]) == word[i];
        }
        if (same) return true;
    }
    return false;
}

constexpr bool IsDigitCode(char32_t code) { return code >= '0' && code <= '9'; }

// Abbreviations back to capitals and, in a name, particles to lower case, after the words were
// capitalised. A word is a run of letters with neither a letter nor a digit beside it; a
// particle stands between spaces (or at the start) with a word after it.
void CaseListedWords(std::u32string& codes, GedcomCase casing) {
    const std::size_t size = codes.size();
    for (std::size_t start = 0; start < size;) {
        if (!IsLetter(codes[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < size && IsLetter(codes[end])) ++end;
        const bool bounded = (start == 0 || !IsDigitCode(codes[start - 1])) &&
                             (end == size || !IsDigitCode(codes[end]));
        if (bounded && IsListed(kAbbreviations, codes, start, end)) {
            for (std::size_t i = start; i < end; ++i) codes[i] = UpperLetter(codes[i]);
        } else if (casing == GedcomCase::Name && (start == 0 || codes[start - 1] == ' ') &&
                   end < size && codes[end] == ' ' && IsListed(kParticles, codes, start, end)) {
            bool wordFollows = false;
            for (std::size_t i = end; i < size && !wordFollows; ++i) wordFollows = IsLetter(codes[i]);
            if (wordFollows) {
                for (std::size_t i = start; i < end; ++i) codes[i] = LowerLetter(codes[i]);
            }
        }
        start = end;
    }
}

// Text printed in capitals gets capitalised words: a word starts after a space, a hyphen or a
// "(", and its first letter is upper case, the rest lower case. Text that has a lower-case letter
// anywhere is kept as it is ('McDonald', 'von Essen').
void CapitaliseCapitals(std::u32string& codes, GedcomCase casing) {
    for (char32_t code : codes) {
        if (UpperLetter(code) != code) return;
    }
    bool wordStart = true;
    bool afterSpace = false;
    bool seenLetter = false;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char32_t& code = codes[i];
        if (code == ' ' || code == '-' || code == '(') {
            wordStart = true;
            afterSpace = code == ' ';
            continue;
        }
        if (!IsLetter(code)) continue;
        const bool upper = wordStart && !(seenLetter && afterSpace && IsCountyWord(codes, i));
        code = upper ? UpperLetter(code) : LowerLetter(code);
        wordStart = false;
        afterSpace = false;
        seenLetter = true;
    }
    CaseListedWords(codes, casing);
}

// Text that is plain Windows-1252 (no byte 0x80-0x9F, no control character) and needs no
// casing: most fields are, and they are encoded byte by byte.
bool IsPlainWindows1252(std::string_view text, GedcomCase casing) {
    bool hasUpper = false;
    bool hasLower = false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) return false;
        hasUpper |= (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7);
        hasLower |= (byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte != 0xF7);
    }
    return casing == GedcomCase::AsWritten || hasLower || !hasUpper;
}

// A code point below 0x10000 as UTF-8 at to; the end of what was put.
inline char* PutUtf8(char* to, char32_t code) {
    if (code < 0x80) {
        *to++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *to++ = static_cast<char>(0xC0 | (code >> 6));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *to++ = static_cast<char>(0xE0 | (code >> 12));
        *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return to;
}

// Bytes below 0x80 are themselves; 0xA0-0xFF are U+00A0-U+00FF, two bytes each.
void AppendPlainWindows1252(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size());
    char* to = out.data() + start;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *to++ = c;
        } else {
            *to++ = static_cast<char>(0xC0 | (byte >> 6));
            *to++ = static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

// ---- Lines ---------------------------------------------------------------------------------

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// Where a 5.5.1 value too long for its line is cut: at most room bytes, never inside a UTF-8
// sequence or an "@@", and so that neither piece ends or begins with a space (some readers
// drop such spaces). Text with no such place within reach (spaces every other character) is
// cut after a letter, and failing that anywhere.
std::size_t CutPoint(std::string_view value, std::size_t room) {
    auto inside = [value](std::size_t k) {
        if ((static_cast<unsigned char>(value[k]) & 0xC0) == 0x80) return true;
        std::size_t ats = 0;
        while (ats < k && value[k - 1 - ats] == '@') ++ats;
        return ats % 2 == 1;
    };
    for (int strictness = 0; strictness < 3; ++strictness) {
        for (std::size_t k = room; k > 0; --k) {
            if (inside(k)) continue;
            if (strictness < 2 && value[k - 1] == ' ') continue;
            if (strictness < 1 && value[k] == ' ') continue;
            return k;
        }
    }
    return room;
}

class GedcomLines {
public:
    GedcomLines(LineWriter& writer, GedcomVersion version, GedcomScratch& scratch)
        : writer_(writer), version_(version), scratch_(scratch) {}

    GedcomVersion Version() const { return version_; }
    GedcomScratch& Scratch() { return scratch_; }

    // A line with no value, or one whose value is written as it is (a pointer).
    void Raw(char level, std::string_view tag, std::string_view value = {}) {
        Start(level, tag);
        if (!value.empty()) {
            writer_.Write(' ');
            writer_.Write(value);
        }
        writer_.EndLine();
    }

    // A line with a text value (UTF-8), escaped and, in 5.5.1, continued with CONC when long.
    void Text(char level, std::string_view tag, std::string_view value) {
        if (value.empty()) {
            Raw(level, tag);
            return;
        }
        if (version_ == GedcomVersion::V70) {
            Start(level, tag);
            writer_.Write(' ');
            if (value.front() == '@') writer_.Write('@');  // 7.0 doubles only a leading "@"
            writer_.Write(value);
            writer_.EndLine();
            return;
        }
        if (value.find('@') != std::string_view::npos) value = DoubledAts(value);
        for (;;) {
            const std::size_t room = kGedcomLineLimit - kLineEnd.size() - 3 - tag.size();
            if (value.size() <= room) break;
            const std::size_t cut = CutPoint(value, room);
            Start(level, tag);
            writer_.Write(' ');
            writer_.Write(value.substr(0, cut));
            writer_.EndLine();
            value.remove_prefix(cut);
            if (tag != "CONC" && tag != "CONT") ++level;  // CONC belongs to what CONT continues
            tag = "CONC";
        }
        Start(level, tag);
        writer_.Write(' ');
        writer_.Write(value);
        writer_.EndLine();
    }

private:
    void Start(char level, std::string_view tag) {
        writer_.Write(level);
        writer_.Write(' ');
        writer_.Write(tag);
    }

    // 5.5.1 doubles every "@" of a value.
    std::string_view DoubledAts(std::string_view value) {
        std::string& escaped = scratch_.escaped;
        escaped.clear();
        for (char c : value) {
            escaped.push_back(c);
            if (c == '@') escaped.push_back('@');
        }
        return escaped;
    }

    LineWriter& writer_;
    GedcomVersion version_;
    GedcomScratch& scratch_;
};

// ---- Dates ---------------------------------------------------------------------------------

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int NumberOf(std::string_view digits) {
    int number = 0;
    for (char c : digits) number = number * 10 + (c - '0');
    return number;
}

int DaysInMonth(int month, int year) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// A part of a date: a number, 0 for unknown ("00", or "?", which Vok writes for a part that
// was no number), -1 for anything else.
struct DatePart {
    int value = -1;
    bool questionMark = false;
};

DatePart PartOf(std::string_view text, std::size_t digits) {
    if (text == "?") return {0, true};
    if (text.size() != digits || !AllDigits(text)) return {};
    return {NumberOf(text), false};
}

void AppendToDate(GedcomDate& date, std::string_view text) {
    std::memcpy(date.text + date.size, text.data(), text.size());
    date.size += text.size();
}

// year 1-9999, month 0-12 and day 0-31 (0 unknown); a day of no known month cannot be said.
GedcomDate DateFromParts(int year, int month, int day, bool exact) {
    GedcomDate date;
    if (year <= 0 || month < 0 || month > 12 || day < 0) return date;
    if (month > 0 && day > DaysInMonth(month, year)) return date;
    if (month == 0 && day > 31) return date;
    date.exact = exact && !(month == 0 && day > 0);
    char digits[8];
    if (month > 0 && day > 0) {
        const auto end = std::to_chars(std::begin(digits), std::end(digits), day).ptr;
        AppendToDate(date, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        AppendToDate(date, " ");
    }
    if (month > 0) {
        AppendToDate(date, kMonths[static_cast<std::size_t>(month - 1)]);
        AppendToDate(date, " ");
    }
    const auto end = std::to_chars(std::begin(digits), std::end(digits), year).ptr;
    AppendToDate(date, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return date;
}

// The whole field as a date: the forms Vok writes and the report's own.
GedcomDate ExactDateOf(std::string_view field) {
    // YYYY, YYYY-MM, YYYY-MM-DD
    if (field.size() >= 4 && AllDigits(field.substr(0, 4))) {
        const int year = NumberOf(field.substr(0, 4));
        if (field.size() == 4) return DateFromParts(year, 0, 0, true);
        if (field[4] == '-') {
            const std::string_view rest = field.substr(5);
            const std::size_t dash = rest.find('-');
            const DatePart month = PartOf(rest.substr(0, dash), 2);
            DatePart day{0, false};
            if (dash != std::string_view::npos) day = PartOf(rest.substr(dash + 1), 2);
            if (month.value < 0 || day.value < 0) return {};
            // A part written as 00 or ? is unknown: the date holds the rest, and the field is
            // kept beside it.
            const bool dayWritten = dash != std::string_view::npos;
            const bool exact = !month.questionMark && !day.questionMark && month.value > 0 &&
                               (!dayWritten || day.value > 0);
            return DateFromParts(year, month.value, day.value, exact);
        }
        // YYYYMMDD, as a report may print it
        if (field.size() == 8 && AllDigits(field)) {
            return DateFromParts(year, NumberOf(field.substr(4, 2)), NumberOf(field.substr(6, 2)),
                                 false);
        }
        return {};
    }
    // M/YYYY, a birth month as the report prints it ('Född 5/1900')
    const std::size_t slash = field.find('/');
    if (slash != std::string_view::npos && slash >= 1 && slash <= 2 &&
        AllDigits(field.substr(0, slash)) && field.size() == slash + 5 &&
        AllDigits(field.substr(slash + 1))) {
        const int month = NumberOf(field.substr(0, slash));
        if (month < 1) return {};
        return DateFromParts(NumberOf(field.substr(slash + 1)), month, 0, false);
    }
    return {};
}

constexpr bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A day or month of two digits, or "?", where a date's part stands, with no digit after it.
DatePart PartAt(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] == '?') {
        const bool alone = at + 1 == text.size() || !IsDigitChar(text[at + 1]);
        return alone ? DatePart{0, true} : DatePart{};
    }
    if (at + 2 > text.size() || !AllDigits(text.substr(at, 2))) return {};
    if (at + 2 < text.size() && IsDigitChar(text[at + 2])) return {};
    return {NumberOf(text.substr(at, 2)), false};
}

// The most of year, month and day that makes a date: without the day, or the month, when
// they cannot be.
GedcomDate MostOfDate(int year, DatePart month, DatePart day) {
    GedcomDate date;
    if (month.value >= 0 && day.value >= 0) date = DateFromParts(year, month.value, day.value, false);
    if (date.size == 0 && month.value >= 0) date = DateFromParts(year, month.value, 0, false);
    if (date.size == 0) date = DateFromParts(year, 0, 0, false);
    date.exact = false;
    return date;
}

// What can be read of a date in a field that holds more: a year of four digits at the start,
// and the month and day after it ('1980-05-04 ca') or, as Vok writes a year the report
// followed with text, at the end ('1950 ca-00-00', '1950 Umeå-03-05'); or YYYYMMDD with text
// after it.
GedcomDate ReadDateParts(std::string_view text) {
    auto digitAt = [text](std::size_t at) {
        return at < text.size() && IsDigitChar(text[at]);
    };
    if (text.size() < 5 || !AllDigits(text.substr(0, 4))) return {};
    const int year = NumberOf(text.substr(0, 4));
    if (digitAt(4)) {
        if (text.size() > 8 && AllDigits(text.substr(0, 8)) && !digitAt(8)) {
            return MostOfDate(year, {NumberOf(text.substr(4, 2)), false},
                              {NumberOf(text.substr(6, 2)), false});
        }
        return {};
    }
    if (text[4] == '-') {
        const DatePart month = PartAt(text, 5);
        DatePart day;
        if (month.value >= 0 && text.size() > 8 && text[7] == '-') day = PartAt(text, 8);
        return MostOfDate(year, month, day);
    }
    // "-MM-DD" or "-MM" at the end
    DatePart month;
    DatePart day;
    const std::size_t size = text.size();
    if (size >= 11 && text[size - 6] == '-' && text[size - 3] == '-') {
        month = PartAt(text, size - 5);
        day = PartAt(text, size - 2);
    } else if (size >= 8 && text[size - 3] == '-') {
        month = PartAt(text, size - 2);
        day = {0, false};
    }
    if (month.value < 0 || day.value < 0) return MostOfDate(year, {}, {});
    return MostOfDate(year, month, day);
}

// A field that is no date as it stands: a short one with control characters read as spaces (a
// date broken over two lines) and in the report's own d/m yyyy, else the date it begins or
// ends with.
GedcomDate ReadableDateOf(std::string_view field) {
    char cleaned[16];
    std::size_t size = 0;
    bool fits = true;
    for (char c : field) {
        const bool space = c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        if (space && (size == 0 || cleaned[size - 1] == ' ')) continue;
        if (size == sizeof cleaned) {
            fits = false;
            break;
        }
        cleaned[size++] = space ? ' ' : c;
    }
    while (size > 0 && cleaned[size - 1] == ' ') --size;
    if (fits) {
        const std::string_view text(cleaned, size);
        GedcomDate date = ExactDateOf(text);
        if (date.size == 0 && text.find('/') != std::string_view::npos) {
            std::string normalised;
            NormaliseReportDateInto(normalised, text);
            date = ExactDateOf(normalised);
        }
        if (date.size > 0) {
            date.exact = false;
            return date;
        }
    }
    return ReadDateParts(field);
}

// ---- The record ----------------------------------------------------------------------------

constexpr std::string_view kDatePrefix = "Datum: ";
constexpr std::size_t kLongestDatePhrase = 33;  // 5.5.1 dates hold 35 characters, "(" and ")" too

std::size_t CharactersOf(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The DATE of an event (and what it cannot say, as a phrase or a note).
void WriteEventDate(GedcomLines& lines, char level, std::string_view field, const GedcomDate& date) {
    std::string& text = lines.Scratch().value;
    text.clear();
    if (lines.Version() == GedcomVersion::V70 && date.size > 0) {
        lines.Raw(level, "DATE", date.Text());
        if (date.exact) return;
        AppendGedcomText(text, field, lines.Scratch().codes);
        lines.Text(static_cast<char>(level + 1), "PHRASE", text);
        return;
    }
    if (lines.Version() == GedcomVersion::V70) {
        // A DATE of no date and only a PHRASE is refused by validators: a note keeps the text.
        text.append(kDatePrefix);
        AppendGedcomText(text, field, lines.Scratch().codes);
        lines.Text(level, "NOTE", text);
        return;
    }
    if (date.size > 0) {
        lines.Raw(level, "DATE", date.Text());
        if (date.exact) return;
    } else {
        text.push_back('(');
        AppendGedcomText(text, field, lines.Scratch().codes);
        if (CharactersOf(text) <= kLongestDatePhrase + 1) {
            text.push_back(')');
            lines.Text(level, "DATE", text);
            return;
        }
        text.clear();
    }
    text.append(kDatePrefix);
    AppendGedcomText(text, field, lines.Scratch().codes);
    lines.Text(level, "NOTE", text);
}

// A "/" of the name itself, in NAME, where "/" marks the surname: U+2044 FRACTION SLASH.
constexpr std::string_view kNameSlash = "\xE2\x81\x84";

void AppendNamePart(std::string& name, std::string_view part) {
    for (std::size_t slash; (slash = part.find('/')) != std::string_view::npos;) {
        name.append(part.substr(0, slash));
        name.append(kNameSlash);
        part.remove_prefix(slash + 1);
    }
    name.append(part);
}

// NAME with the surname between slashes; GIVN and SURN hold the parts as they stand.
void WriteName(GedcomLines& lines, const DeathRecord& record, GedcomCase casing) {
    GedcomScratch& scratch = lines.Scratch();
    scratch.given.clear();
    scratch.surname.clear();
    AppendGedcomText(scratch.given, record.Fornamn, lines.Scratch().codes, casing);
    AppendGedcomText(scratch.surname, record.Efternamn, lines.Scratch().codes, casing);
    if (scratch.given.empty() && scratch.surname.empty()) return;
    std::string& name = scratch.value;
    name.clear();
    AppendNamePart(name, scratch.given);
    if (!scratch.surname.empty()) {
        if (!name.empty()) name.push_back(' ');
        name.push_back('/');
        AppendNamePart(name, scratch.surname);
        name.push_back('/');
    }
    lines.Text('1', "NAME", name);
    if (!scratch.given.empty()) lines.Text('2', "GIVN", scratch.given);
    if (!scratch.surname.empty()) lines.Text('2', "SURN", scratch.surname);
}

// The sex the identity number holds; none where the number is not whole.
void WriteSex(GedcomLines& lines, const DeathRecord& record) {
    const std::optional<Sex> sex = SexOfPersonnr(record.Personnr);
    if (sex) lines.Raw('1', "SEX", *sex == Sex::Male ? "M" : "F");
}

// 5.5.1 holds a place name of at most 120 characters, on one line (no CONC under PLAC).
constexpr std::size_t kLongestPlace = 120;
constexpr std::size_t kPlaceLineRoom = kGedcomLineLimit - kLineEnd.size() - std::string_view("2 PLAC ").size();
constexpr std::string_view kPlacePrefix = "Ort: ";

// Where a place too long for 5.5.1's PLAC is cut: after the last word that ends within 120
// characters (and within the line, "@" counted twice as it is written), with no space or comma
// left at the end; a first word longer than that is cut at the limit.
std::size_t PlaceCut(std::string_view place) {
    std::size_t characters = 0;
    std::size_t bytes = 0;
    std::size_t wordEnd = 0;
    std::size_t k = 0;
    for (; k < place.size(); ++k) {
        const auto byte = static_cast<unsigned char>(place[k]);
        const bool starts = (byte & 0xC0) != 0x80;
        if (starts) {
            if (characters == kLongestPlace) break;
            std::size_t length = 1;
            if (byte >= 0xC0) length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (bytes + (byte == '@' ? 2 : length) > kPlaceLineRoom) break;
            ++characters;
            if (byte == ' ' && k > 0 && place[k - 1] != ' ') wordEnd = k;
        }
        bytes += byte == '@' ? 2 : 1;
    }
    if (k == place.size()) return k;
    if (place[k] == ' ') wordEnd = k;
    std::size_t cut = wordEnd > 0 ? wordEnd : k;
    while (cut > 0 && (place[cut - 1] == ' ' || place[cut - 1] == ',')) --cut;
    return cut > 0 ? cut : k;
}

// A place 5.5.1 cannot hold whole is cut at a word, and the whole of it goes into a note on the
// event. 7.0 sets no limit to a PLAC, so it holds the place whole, and a note would only repeat it.
void WritePlace(GedcomLines& lines, std::string_view place) {
    const std::size_t cut = lines.Version() == GedcomVersion::V70 ? place.size() : PlaceCut(place);
    lines.Text('2', "PLAC", place.substr(0, cut));
    if (cut == place.size()) return;
    std::string& note = lines.Scratch().value;
    note.assign(kPlacePrefix);
    note.append(place);
    lines.Text('2', "NOTE", note);
}

void WriteBirth(GedcomLines& lines, const DeathRecord& record, GedcomCase casing,
                const GedcomDate& birth) {
    const std::string_view date = Trim(record.Foddat);
    std::string& place = lines.Scratch().place;
    place.clear();
    AppendGedcomText(place, record.Fodort, lines.Scratch().codes, casing);
    if (date.empty() && place.empty()) return;
    lines.Raw('1', "BIRT");
    if (!date.empty()) WriteEventDate(lines, '2', date, birth);
    if (!place.empty()) WritePlace(lines, place);
}

// The person died, as the disc records: with no date, "DEAT Y" says so.
void WriteDeath(GedcomLines& lines, const DeathRecord& record, const GedcomDate& death) {
    const std::string_view date = Trim(record.Doddat);
    if (date.empty()) {
        lines.Raw('1', "DEAT", "Y");
        return;
    }
    lines.Raw('1', "DEAT");
    WriteEventDate(lines, '2', date, death);
}

// The last address, as the residence at death. ADDR is the whole address, a line for each part:
// the street, the postcode, the town. Gramps checks each line of ADDR against ADR1, POST and CITY
// and puts a note on the person for every line that is none of them, so the postcode and the
// town stand on lines of their own rather than together as on an envelope. ADR1 (5.5.1 only: 7.0
// drops it), CITY and POST give the parts. No PLAC goes beside it: an importer ties a PLAC to a
// shared place.
void WriteResidence(GedcomLines& lines, const DeathRecord& record, GedcomCase casing,
                    const GedcomDate& death) {
    GedcomScratch& scratch = lines.Scratch();
    std::string& street = scratch.given;
    std::string& town = scratch.surname;
    std::string& postcode = scratch.value;
    street.clear();
    town.clear();
    postcode.clear();
    AppendGedcomText(street, record.Adress, lines.Scratch().codes, casing);
    AppendGedcomText(town, record.Ort, lines.Scratch().codes, casing);
    AppendGedcomText(postcode, record.Postnr, lines.Scratch().codes);
    if (street.empty() && town.empty() && postcode.empty()) return;
    lines.Raw('1', "RESI");
    if (death.size > 0) lines.Raw('2', "DATE", death.Text());
    bool first = true;
    for (const std::string* line : {&street, &postcode, &town}) {
        if (line->empty()) continue;
        lines.Text(first ? '2' : '3', first ? "ADDR" : "CONT", *line);
        first = false;
    }
    if (!street.empty() && lines.Version() == GedcomVersion::V551) {
        lines.Text('3', "ADR1", street);
    }
    if (!town.empty()) lines.Text('3', "CITY", town);
    if (!postcode.empty()) lines.Text('3', "POST", postcode);
}

// Registrations and comments: one note, a labelled line for each field that holds text.
void WriteNote(GedcomLines& lines, const DeathRecord& record) {
    struct Labelled {
        std::string_view label;
        const std::string* field;
    };
    const std::array<Labelled, 3> parts = {{
        {"Kyrkobokf\xC3\xB6" "rd: ", &record.Kyrkobokf},
        {"Mantalsskriven: ", &record.Mantalskr},
        {"Kommentar: ", &record.Kommentar},
    }};
    std::string& line = lines.Scratch().value;
    bool first = true;
    for (const Labelled& part : parts) {
        if (Trim(*part.field).empty()) continue;
        line.clear();
        line.append(part.label);
        AppendGedcomText(line, *part.field, lines.Scratch().codes);
        if (first) {
            lines.Text('1', "NOTE", line);
        } else {
            lines.Text('2', "CONT", line);
        }
        first = false;
    }
}

// Vok's own namespace for the UUIDs of the persons and the source it writes. It is fixed for
// good: another would give every person another identifier.
constexpr Uuid kVokNamespace = UuidFromText("94d41a63-36d1-48b3-96b8-689304af54cd");
static_assert(kVokNamespace[0] == 0x94 && kVokNamespace[15] == 0xCD);

constexpr std::string_view kSourceTitle = "Sveriges d\xC3\xB6" "dbok (D\xC3\xB6" "dskivan)";

// The identifier a program merges on. 5.5.1 has no tag for it; _UID is the extension PAF began
// and Ancestral Quest, Legacy, RootsMagic, Family Tree Legends, Reunion and others write and
// compare, in PAF's form: 32 upper-case hexadecimal digits and a 4-digit checksum. Programs
// that check the checksum find it, and those that read only the first 32 digits (or take any
// UUID) find the same UUID there. 7.0's UID holds the UUID in the standard's own form.
void WriteUid(GedcomLines& lines, const Uuid& uuid) {
    if (lines.Version() == GedcomVersion::V70) {
        const UuidText text = TextOfUuid(uuid);
        lines.Raw('1', "UID", std::string_view(text.data(), text.size()));
    } else {
        const PafUidText text = PafUidOf(uuid);
        lines.Raw('1', "_UID", std::string_view(text.data(), text.size()));
    }
}

// Decoded text (UTF-8) as the identity has it: lower case, single spaces. The letters that
// have a small form here are those of Windows-1252 and the DOS code page: A-Z, U+00C0-U+00DE
// (not U+00D7), and Š Œ Ž Ÿ.
void AppendIdentityPart(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* const begin = out.data() + start;
    char* to = begin;
    bool space = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Eight ASCII bytes without a space at once: A-Z get the 0x20 of their small letters.
        if (!space && i + 8 <= utf8.size()) {
            std::uint64_t word;
            std::memcpy(&word, utf8.data() + i, 8);
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            constexpr std::uint64_t kHighBits = 0x8080808080808080u;
            const std::uint64_t spaces = word ^ (kOnes * ' ');
            const bool anySpace = ((spaces - kOnes) & ~spaces & kHighBits) != 0;
            if ((word & kHighBits) == 0 && !anySpace) {
                const std::uint64_t atLeastA = word + kOnes * (0x80 - 'A');
                const std::uint64_t aboveZ = word + kOnes * (0x7F - 'Z');
                word |= ((atLeastA & ~aboveZ) & kHighBits) >> 2;
                std::memcpy(to, &word, 8);
                to += 8;
                i += 7;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if (byte == ' ') {
                space = to != begin;
                continue;
            }
            if (space) *to++ = ' ';
            space = false;
            *to++ = static_cast<char>(byte + (static_cast<unsigned>(byte - 'A') < 26u ? 'a' - 'A' : 0));
            continue;
        }
        const auto next = static_cast<unsigned char>(i + 1 < utf8.size() ? utf8[i + 1] : 0);
        if (byte == 0xC2 && next == 0xA0) {  // the no-break space
            ++i;
            space = to != begin;
            continue;
        }
        if (space) *to++ = ' ';
        space = false;
        if (byte == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            *to++ = static_cast<char>(byte);
            *to++ = static_cast<char>(next + 0x20);
            ++i;
            continue;
        }
        if (byte == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD || next == 0xB8)) {
            const bool ydiaeresis = next == 0xB8;  // Ÿ U+0178 becomes ÿ U+00FF
            *to++ = static_cast<char>(ydiaeresis ? 0xC3 : 0xC5);
            *to++ = static_cast<char>(ydiaeresis ? 0xBF : next + 1);
            ++i;
            continue;
        }
        *to++ = static_cast<char>(byte);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void AppendIdentityField(std::string& out, std::string_view field, std::string& room,
                         std::u32string& codes) {
    // Printable ASCII (identity numbers, dates) is its own UTF-8.
    if (std::all_of(field.begin(), field.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        AppendIdentityPart(out, field);
        return;
    }
    room.clear();
    AppendGedcomText(room, field, codes);
    AppendIdentityPart(out, room);
}

namespace {

// A date without the unknown parts that one version writes as "-00" and the other leaves out
// ("1950-00-00" and "1950" alike).
void AppendIdentityDate(std::string& out, std::string_view field, std::string& room,
                        std::u32string& codes) {
    field = Trim(field);
    while (field.size() > 4 && field.ends_with("-00")) field.remove_suffix(3);
    AppendIdentityField(out, field, room, codes);
}

// The names come decoded (in whatever case: the identity lowers it).
void AppendIdentity(std::string& out, const DeathRecord& record, std::string_view surname,
                    std::string_view given, std::string& room, std::u32string& codes) {
    AppendIdentityField(out, record.Personnr, room, codes);
    out.push_back('\n');
    AppendIdentityPart(out, surname);
    out.push_back('\n');
    AppendIdentityPart(out, given);
    out.push_back('\n');
    AppendIdentityDate(out, record.Foddat, room, codes);
    out.push_back('\n');
    AppendIdentityDate(out, record.Doddat, room, codes);
}

// The identity number, where it is whole, as the reference number (a number of another shape,
// such as the 0000 of a person who had none, refers to nobody); and the UID of the identity
// text in scratch.identity.
void WriteIdentifiers(GedcomLines& lines, const DeathRecord& record) {
    // No TYPE: the FACT (7.0: IDNO) beside it says what the number is, and Gramps would make a
    // note of its own of the TYPE for every person.
    if (IsWholePersonnr(record.Personnr)) lines.Raw('1', "REFN", Trim(record.Personnr));
    WriteUid(lines, NameUuid(kVokNamespace, lines.Scratch().identity));
}

void WriteSourceCitation(GedcomLines& lines, const DeathRecord& record) {
    lines.Raw('1', "SOUR", "@S1@");
    std::string& page = lines.Scratch().value;
    page.clear();
    AppendGedcomText(page, record.Kalla, lines.Scratch().codes);
    if (!page.empty()) lines.Text('2', "PAGE", page);
}

}  // namespace

void AppendGedcomText(std::string& out, std::string_view field, std::u32string& codes,
                      GedcomCase casing) {
    field = Trim(field);
    if (IsPlainWindows1252(field, casing)) {
        AppendPlainWindows1252(out, field);
        return;
    }
    DecodeReportText(codes, field);
    if (casing != GedcomCase::AsWritten) CapitaliseCapitals(codes, casing);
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

void AppendGedcomText(std::string& out, std::string_view field, GedcomCase casing) {
    std::u32string codes;
    AppendGedcomText(out, field, codes, casing);
}

GedcomDate GedcomDateOf(std::string_view field) {
    field = Trim(field);
    const GedcomDate date = ExactDateOf(field);
    return date.size > 0 ? date : ReadableDateOf(field);
}

void WriteGedcomHeader(LineWriter& writer, GedcomVersion version) {
    GedcomScratch scratch;
    GedcomLines lines(writer, version, scratch);
    writer.Write(kBom);
    lines.Raw('0', "HEAD");
    const bool v7 = version == GedcomVersion::V70;
    if (v7) {
        lines.Raw('1', "GEDC");
        lines.Raw('2', "VERS", "7.0");
    }
    lines.Raw('1', "SOUR", "VOK");
    lines.Raw('2', "VERS", "3.0");
    lines.Raw('2', "NAME", "Vok");
    lines.Raw('1', "SUBM", "@U1@");
    if (!v7) {
        lines.Raw('1', "GEDC");
        lines.Raw('2', "VERS", "5.5.1");
        lines.Raw('2', "FORM", "LINEAGE-LINKED");
        lines.Raw('1', "CHAR", "UTF-8");
    }
    lines.Raw('1', "LANG", v7 ? "sv" : "Swedish");
    writer.WriteLine("0 @U1@ SUBM");
    lines.Raw('1', "NAME", "Vok");
    writer.WriteLine("0 @S1@ SOUR");
    lines.Text('1', "TITL", kSourceTitle);
    lines.Text('1', "AUTH", "Sveriges sl\xC3\xA4" "ktforskarf\xC3\xB6" "rbund");
    // 7.0 gives every record a UID. In 5.5.1 the source has none: Gramps, which takes a person's
    // _UID as an attribute, reports one in a source as a line it does not understand.
    if (v7) WriteUid(lines, NameUuid(kVokNamespace, kSourceTitle));
}

void AppendPersonIdentity(std::string& out, const DeathRecord& record, std::u32string& codes) {
    std::string surname;
    std::string given;
    std::string room;
    AppendGedcomText(surname, record.Efternamn, codes);
    AppendGedcomText(given, record.Fornamn, codes);
    AppendIdentity(out, record, surname, given, room, codes);
}

Uuid PersonUuid(const DeathRecord& record, std::string& room, std::u32string& codes) {
    room.clear();
    AppendPersonIdentity(room, record, codes);
    return NameUuid(kVokNamespace, room);
}

void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       ReportVersion report, GedcomVersion version, GedcomScratch& scratch) {
    GedcomLines lines(writer, version, scratch);
    const bool capitals = report == ReportVersion::Sdb1;
    const GedcomCase names = capitals ? GedcomCase::Name : GedcomCase::AsWritten;
    const GedcomCase places = capitals ? GedcomCase::Place : GedcomCase::AsWritten;
    // The number goes through the writer, which leaves a hole for it where the records are
    // numbered only after they are formatted.
    writer.Write("0 @I");
    writer.WriteRecordNumber(number);
    writer.WriteLine("@ INDI");
    const GedcomDate birth = GedcomDateOf(record.Foddat);
    const GedcomDate death = GedcomDateOf(record.Doddat);
    WriteName(lines, record, names);
    scratch.identity.clear();
    AppendIdentity(scratch.identity, record, scratch.surname, scratch.given, scratch.value,
                   scratch.codes);
    WriteSex(lines, record);
    WriteBirth(lines, record, places, birth);
    WriteDeath(lines, record, death);
    WriteResidence(lines, record, places, death);
    std::string& personnr = lines.Scratch().value;
    personnr.clear();
    AppendGedcomText(personnr, record.Personnr, lines.Scratch().codes);
    if (!personnr.empty()) {
        // Gramps 5.1 flags the TYPE of an IDNO; FACT with TYPE is 5.5.1's own attribute form.
        lines.Text('1', version == GedcomVersion::V70 ? "IDNO" : "FACT", personnr);
        lines.Raw('2', "TYPE", "Personnummer");
    }
    WriteIdentifiers(lines, record);
    WriteNote(lines, record);
    WriteSourceCitation(lines, record);
}

void WriteGedcomTrailer(LineWriter& writer) { writer.WriteLine("0 TRLR"); }

}  // namespace vok
