// The GEDCOM output: a file that today's genealogy programs import, one person per record.
#include "gedcom.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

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

// Text printed in capitals gets capitalised words: a word starts after a space, a hyphen or a
// "(", and its first letter is upper case, the rest lower case. Text that has a lower-case letter
// anywhere is kept as it is ('McDonald', 'von Essen').
void CapitaliseCapitals(std::u32string& codes) {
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
}

// Text that is plain Windows-1252 (no byte 0x80-0x9F, no control character) and needs no
// casing: most fields are, and they are encoded byte by byte.
bool IsPlainWindows1252(std::string_view text, bool capitalise) {
    bool hasUpper = false;
    bool hasLower = false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) return false;
        hasUpper |= (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7);
        hasLower |= (byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte != 0xF7);
    }
    return !capitalise || hasLower || !hasUpper;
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

// ---- The record ----------------------------------------------------------------------------

constexpr std::string_view kDatePrefix = "Datum: ";
constexpr std::size_t kLongestDatePhrase = 33;  // 5.5.1 dates hold 35 characters, "(" and ")" too

std::size_t CharactersOf(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The DATE of an event (and what it cannot say, as a phrase or a note).
void WriteEventDate(GedcomLines& lines, char level, std::string_view field) {
    const GedcomDate date = GedcomDateOf(field);
    std::string& text = lines.Scratch().value;
    text.clear();
    if (lines.Version() == GedcomVersion::V70) {
        lines.Raw(level, "DATE", date.Text());
        if (date.exact) return;
        AppendGedcomText(text, field, lines.Scratch().codes);
        lines.Text(static_cast<char>(level + 1), "PHRASE", text);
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

void WriteName(GedcomLines& lines, const DeathRecord& record, bool capitalise) {
    GedcomScratch& scratch = lines.Scratch();
    scratch.given.clear();
    scratch.surname.clear();
    AppendGedcomText(scratch.given, record.Fornamn, lines.Scratch().codes, capitalise);
    AppendGedcomText(scratch.surname, record.Efternamn, lines.Scratch().codes, capitalise);
    if (scratch.given.empty() && scratch.surname.empty()) return;
    std::string& name = scratch.value;
    name.clear();
    name.append(scratch.given);
    if (!scratch.surname.empty()) {
        if (!name.empty()) name.push_back(' ');
        name.push_back('/');
        name.append(scratch.surname);
        name.push_back('/');
    }
    lines.Text('1', "NAME", name);
    if (!scratch.given.empty()) lines.Text('2', "GIVN", scratch.given);
    if (!scratch.surname.empty()) lines.Text('2', "SURN", scratch.surname);
}

void WriteBirth(GedcomLines& lines, const DeathRecord& record, bool capitalise) {
    const std::string_view date = Trim(record.Foddat);
    std::string& place = lines.Scratch().given;
    place.clear();
    AppendGedcomText(place, record.Fodort, lines.Scratch().codes, capitalise);
    if (date.empty() && place.empty()) return;
    lines.Raw('1', "BIRT");
    if (!date.empty()) WriteEventDate(lines, '2', date);
    if (!place.empty()) lines.Text('2', "PLAC", place);
}

// The person died, as the disc records: with no date, "DEAT Y" says so.
void WriteDeath(GedcomLines& lines, const DeathRecord& record) {
    const std::string_view date = Trim(record.Doddat);
    if (date.empty()) {
        lines.Raw('1', "DEAT", "Y");
        return;
    }
    lines.Raw('1', "DEAT");
    WriteEventDate(lines, '2', date);
}

// The last address, as the residence at death. ADDR holds the street only, and no PLAC goes
// beside it: an importer compares ADDR with ADR1/CITY/POST, and ties a PLAC to a shared place.
void WriteResidence(GedcomLines& lines, const DeathRecord& record, bool capitalise) {
    GedcomScratch& scratch = lines.Scratch();
    std::string& street = scratch.given;
    std::string& town = scratch.surname;
    std::string& postcode = scratch.value;
    street.clear();
    town.clear();
    postcode.clear();
    AppendGedcomText(street, record.Adress, lines.Scratch().codes, capitalise);
    AppendGedcomText(town, record.Ort, lines.Scratch().codes, capitalise);
    AppendGedcomText(postcode, record.Postnr, lines.Scratch().codes);
    if (street.empty() && town.empty() && postcode.empty()) return;
    lines.Raw('1', "RESI");
    const GedcomDate date = GedcomDateOf(Trim(record.Doddat));
    if (date.size > 0) lines.Raw('2', "DATE", date.Text());
    const std::string& free = !street.empty() ? street : !town.empty() ? town : postcode;
    lines.Text('2', "ADDR", free);
    if (lines.Version() == GedcomVersion::V551 && !street.empty()) {
        // A street with a comma goes on two lines, as an importer splits ADDR at commas.
        const std::size_t comma = street.find(',');
        const std::string_view first = Trim(std::string_view(street).substr(0, comma));
        const std::string_view rest =
            comma == std::string::npos ? std::string_view{} : Trim(std::string_view(street).substr(comma + 1));
        if (!first.empty()) lines.Text('3', "ADR1", first);
        if (!rest.empty()) lines.Text('3', "ADR2", rest);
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

void WriteSourceCitation(GedcomLines& lines, const DeathRecord& record) {
    lines.Raw('1', "SOUR", "@S1@");
    std::string& page = lines.Scratch().value;
    page.clear();
    AppendGedcomText(page, record.Kalla, lines.Scratch().codes);
    if (!page.empty()) lines.Text('2', "PAGE", page);
}

}  // namespace

void AppendGedcomText(std::string& out, std::string_view field, std::u32string& codes,
                      bool capitalise) {
    field = Trim(field);
    if (IsPlainWindows1252(field, capitalise)) {
        AppendPlainWindows1252(out, field);
        return;
    }
    DecodeReportText(codes, field);
    if (capitalise) CapitaliseCapitals(codes);
    std::size_t first = 0;
    std::size_t last = codes.size();
    while (first < last && codes[first] == ' ') ++first;
    while (last > first && codes[last - 1] == ' ') --last;
    for (std::size_t i = first; i < last; ++i) AppendUtf8(out, codes[i]);
}

void AppendGedcomText(std::string& out, std::string_view field, bool capitalise) {
    std::u32string codes;
    AppendGedcomText(out, field, codes, capitalise);
}

GedcomDate GedcomDateOf(std::string_view field) {
    field = Trim(field);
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
            return DateFromParts(year, month.value, day.value,
                                 !month.questionMark && !day.questionMark);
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
    lines.Text('1', "TITL", "Sveriges d\xC3\xB6" "dbok (D\xC3\xB6" "dskivan)");
    lines.Text('1', "AUTH", "Sveriges sl\xC3\xA4" "ktforskarf\xC3\xB6" "rbund");
}

void WriteGedcomRecord(LineWriter& writer, const DeathRecord& record, std::int32_t number,
                       ReportVersion report, GedcomVersion version, GedcomScratch& scratch) {
    GedcomLines lines(writer, version, scratch);
    const bool capitalise = report == ReportVersion::Sdb1;
    // The number goes through the writer, which leaves a hole for it where the records are
    // numbered only after they are formatted.
    writer.Write("0 @I");
    writer.WriteRecordNumber(number);
    writer.WriteLine("@ INDI");
    WriteName(lines, record, capitalise);
    WriteBirth(lines, record, capitalise);
    WriteDeath(lines, record);
    WriteResidence(lines, record, capitalise);
    std::string& personnr = lines.Scratch().value;
    personnr.clear();
    AppendGedcomText(personnr, record.Personnr, lines.Scratch().codes);
    if (!personnr.empty()) {
        // Gramps 5.1 flags the TYPE of an IDNO; FACT with TYPE is 5.5.1's own attribute form.
        lines.Text('1', version == GedcomVersion::V70 ? "IDNO" : "FACT", personnr);
        lines.Raw('2', "TYPE", "Personnummer");
    }
    WriteNote(lines, record);
    WriteSourceCitation(lines, record);
}

void WriteGedcomTrailer(LineWriter& writer) { writer.WriteLine("0 TRLR"); }

}  // namespace vok
