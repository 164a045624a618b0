// Tests of the GEDCOM output: records byte for byte, dates, text decoding, long lines, 7.0.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "convert_text.h"
#include "gedcom.h"
#include "text.h"

namespace vok {
namespace {

std::string Written(void (*write)(LineWriter&)) {
    std::string bytes;
    {
        LineWriter writer([&bytes](std::string_view written) {
            bytes.append(written);
            return true;
        });
        write(writer);
        writer.Flush();
    }
    return bytes;
}

std::string RecordText(const DeathRecord& record, GedcomVersion version,
                       ReportVersion report = ReportVersion::Sdb2, std::int32_t number = 1) {
    std::string bytes;
    {
        LineWriter writer([&bytes](std::string_view written) {
            bytes.append(written);
            return true;
        });
        GedcomScratch scratch;
        WriteGedcomRecord(writer, record, number, report, version, scratch);
        writer.Flush();
    }
    return bytes;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
    return test::Report(lines);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string_view::npos;
         begin = end + 2) {
        lines.emplace_back(text.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, text.size()) << "the text does not end with CR LF";
    return lines;
}

std::string Utf8(std::string_view windows1252) {
    const std::u8string text = Utf8FromWindows1252(windows1252);
    return std::string(text.begin(), text.end());
}

DeathRecord FullRecord() {
    DeathRecord record;
    record.Personnr = "19010203-1234";
    record.Efternamn = "\xC4ngstr\xF6m";
    record.Fornamn = "Karl Johan";
    record.Adress = "Storgatan 5";
    record.Postnr = "123 45";
    record.Ort = "Sm\xE5" "by";
    record.Doddat = "1980-05-04";
    record.Kyrkobokf = "Kyrkobokf\xF6rd i Sm\xE5" "by f\xF6rsamling, ";
    record.Mantalskr = "i Sm\xE5" "by";
    record.Foddat = "1901-02-03";
    record.Fodort = "Storby";
    record.Kommentar = "Gift";
    record.Kalla = "Skattel\xE4ngd 1981";
    return record;
}

TEST(GedcomRecord, FullRecordIn551) {
    EXPECT_EQ(RecordText(FullRecord(), GedcomVersion::V551, ReportVersion::Sdb2, 7),
              Lines({"0 @I7@ INDI",
                     "1 NAME Karl Johan /\xC3\x84ngstr\xC3\xB6m/",
                     "2 GIVN Karl Johan",
                     "2 SURN \xC3\x84ngstr\xC3\xB6m",
                     "1 BIRT",
                     "2 DATE 3 FEB 1901",
                     "2 PLAC Storby",
                     "1 DEAT",
                     "2 DATE 4 MAY 1980",
                     "1 RESI",
                     "2 DATE 4 MAY 1980",
                     "2 ADDR Storgatan 5",
                     "3 ADR1 Storgatan 5",
                     "3 CITY Sm\xC3\xA5" "by",
                     "3 POST 123 45",
                     "1 FACT 19010203-1234",
                     "2 TYPE Personnummer",
                     "1 NOTE Kyrkobokf\xC3\xB6rd: Kyrkobokf\xC3\xB6rd i Sm\xC3\xA5" "by f\xC3\xB6rsamling,",
                     "2 CONT Mantalsskriven: i Sm\xC3\xA5" "by",
                     "2 CONT Kommentar: Gift",
                     "1 SOUR @S1@",
                     "2 PAGE Skattel\xC3\xA4ngd 1981"}));
}

TEST(GedcomRecord, FullRecordIn70) {
    EXPECT_EQ(RecordText(FullRecord(), GedcomVersion::V70),
              Lines({"0 @I1@ INDI",
                     "1 NAME Karl Johan /\xC3\x84ngstr\xC3\xB6m/",
                     "2 GIVN Karl Johan",
                     "2 SURN \xC3\x84ngstr\xC3\xB6m",
                     "1 BIRT",
                     "2 DATE 3 FEB 1901",
                     "2 PLAC Storby",
                     "1 DEAT",
                     "2 DATE 4 MAY 1980",
                     "1 RESI",
                     "2 DATE 4 MAY 1980",
                     "2 ADDR Storgatan 5",
                     "3 CITY Sm\xC3\xA5" "by",
                     "3 POST 123 45",
                     "1 IDNO 19010203-1234",
                     "2 TYPE Personnummer",
                     "1 NOTE Kyrkobokf\xC3\xB6rd: Kyrkobokf\xC3\xB6rd i Sm\xC3\xA5" "by f\xC3\xB6rsamling,",
                     "2 CONT Mantalsskriven: i Sm\xC3\xA5" "by",
                     "2 CONT Kommentar: Gift",
                     "1 SOUR @S1@",
                     "2 PAGE Skattel\xC3\xA4ngd 1981"}));
}

// Empty fields leave no tags behind; the death stays known, and the disc stays the source.
TEST(GedcomRecord, EmptyFieldsLeaveNoEmptyTags) {
    DeathRecord record;
    record.Personnr = "19010203-1234";
    record.Foddat = "1901-02-03";
    record.Kommentar = "  ";
    const std::string expected = Lines({"0 @I3@ INDI", "1 BIRT", "2 DATE 3 FEB 1901", "1 DEAT Y",
                                        "1 FACT 19010203-1234", "2 TYPE Personnummer",
                                        "1 SOUR @S1@"});
    EXPECT_EQ(RecordText(record, GedcomVersion::V551, ReportVersion::Sdb2, 3), expected);
}

TEST(GedcomRecord, PartsOfNameBirthAndAddress) {
    struct Case {
        const char* what;
        DeathRecord record;
        std::vector<std::string> expected;  // the lines between INDI and FACT
    };
    auto with = [](auto change) {
        DeathRecord record;
        record.Personnr = "19010203-1234";
        change(record);
        return record;
    };
    const std::vector<Case> cases = {
        {"surname only", with([](DeathRecord& r) { r.Efternamn = "Berg"; }),
         {"1 NAME /Berg/", "2 SURN Berg", "1 DEAT Y"}},
        {"first names only", with([](DeathRecord& r) { r.Fornamn = "Eva"; }),
         {"1 NAME Eva", "2 GIVN Eva", "1 DEAT Y"}},
        {"birth place, no date", with([](DeathRecord& r) { r.Fodort = "Storby"; }),
         {"1 BIRT", "2 PLAC Storby", "1 DEAT Y"}},
        {"town only", with([](DeathRecord& r) { r.Ort = "Ume\xE5"; }),
         {"1 DEAT Y", "1 RESI", "2 ADDR Ume\xC3\xA5", "3 CITY Ume\xC3\xA5"}},
        {"postcode only", with([](DeathRecord& r) { r.Postnr = "123 45"; }),
         {"1 DEAT Y", "1 RESI", "2 ADDR 123 45", "3 POST 123 45"}},
        // An importer splits ADDR at commas and wants each piece among the parts.
        {"street with a comma",
         with([](DeathRecord& r) {
             r.Adress = "Storgatan 5, 2 tr";
             r.Doddat = "ok\xE4nd";
         }),
         {"1 DEAT", "2 DATE (ok\xC3\xA4nd)", "1 RESI", "2 ADDR Storgatan 5, 2 tr",
          "3 ADR1 Storgatan 5", "3 ADR2 2 tr"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = SplitLines(RecordText(c.record, GedcomVersion::V551));
        ASSERT_GE(lines.size(), 5u) << c.what;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 3), c.expected) << c.what;
    }
}

TEST(GedcomHeader, HeaderAndTrailerIn551) {
    EXPECT_EQ(Written([](LineWriter& w) { WriteGedcomHeader(w, GedcomVersion::V551); }),
              "\xEF\xBB\xBF" + Lines({"0 HEAD", "1 SOUR VOK", "2 VERS 3.0", "2 NAME Vok",
                                      "1 SUBM @U1@", "1 GEDC", "2 VERS 5.5.1",
                                      "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8", "1 LANG Swedish",
                                      "0 @U1@ SUBM", "1 NAME Vok", "0 @S1@ SOUR",
                                      "1 TITL Sveriges d\xC3\xB6" "dbok (D\xC3\xB6" "dskivan)",
                                      "1 AUTH Sveriges sl\xC3\xA4" "ktforskarf\xC3\xB6" "rbund"}));
    EXPECT_EQ(Written(WriteGedcomTrailer), "0 TRLR\r\n");
}

TEST(GedcomHeader, HeaderIn70HasNoCharacterSet) {
    EXPECT_EQ(Written([](LineWriter& w) { WriteGedcomHeader(w, GedcomVersion::V70); }),
              "\xEF\xBB\xBF" + Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "1 SOUR VOK",
                                      "2 VERS 3.0", "2 NAME Vok", "1 SUBM @U1@", "1 LANG sv",
                                      "0 @U1@ SUBM", "1 NAME Vok", "0 @S1@ SOUR",
                                      "1 TITL Sveriges d\xC3\xB6" "dbok (D\xC3\xB6" "dskivan)",
                                      "1 AUTH Sveriges sl\xC3\xA4" "ktforskarf\xC3\xB6" "rbund"}));
}

TEST(GedcomDate, VoksDatesAndTheReportsOwn) {
    struct Case {
        std::string_view field;
        std::string_view date;  // empty: no date, the field is kept as a phrase
        bool exact;
    };
    const Case cases[] = {
        {"1901-02-03", "3 FEB 1901", true},
        {"1980-12-31", "31 DEC 1980", true},
        {"1980-05-00", "MAY 1980", true},
        {"1980-05", "MAY 1980", true},
        {"1980-00-00", "1980", true},
        {"1980-00", "1980", true},
        {"1980", "1980", true},
        {" 1980 ", "1980", true},
        {"1901-00-15", "1901", false},  // a day of no known month: the year, and the text kept
        {"1980-05-?", "MAY 1980", false},
        {"1980-?-?", "1980", false},
        {"2000-02-29", "29 FEB 2000", true},
        {"1900-02-29", "", false},  // no such day
        {"1980-13-01", "", false},
        {"1980-04-31", "", false},
        {"0000-05-04", "", false},
        {"1980-5-4", "", false},
        {"5/1900", "MAY 1900", false},
        {"12/1900", "DEC 1900", false},
        {"13/1900", "", false},
        {"19500305", "5 MAR 1950", false},
        {"okänd", "", false},
        {"--", "", false},
        {"1980-05-04 ca", "", false},
    };
    for (const Case& c : cases) {
        const GedcomDate date = GedcomDateOf(c.field);
        EXPECT_EQ(date.Text(), c.date) << c.field;
        if (!c.date.empty()) {
            EXPECT_EQ(date.exact, c.exact) << c.field;
        }
    }
}

TEST(GedcomDate, DateLinesInBothVersions) {
    struct Case {
        std::string_view doddat;
        std::vector<std::string> v551;  // the lines after "1 DEAT"
        std::vector<std::string> v70;
    };
    const std::string longPhrase = "Enligt uppgift av grannen under senh\xE4sten";
    const Case cases[] = {
        {"1980-05-04", {"2 DATE 4 MAY 1980"}, {"2 DATE 4 MAY 1980"}},
        {"1901-00-15", {"2 DATE 1901", "2 NOTE Datum: 1901-00-15"},
         {"2 DATE 1901", "3 PHRASE 1901-00-15"}},
        {"ok\xE4nd", {"2 DATE (ok\xC3\xA4nd)"}, {"2 DATE", "3 PHRASE ok\xC3\xA4nd"}},
        // A 5.5.1 date holds 35 characters; a longer phrase becomes a note.
        {longPhrase, {"2 NOTE Datum: " + Utf8(longPhrase)}, {"2 DATE", "3 PHRASE " + Utf8(longPhrase)}},
    };
    for (const Case& c : cases) {
        DeathRecord record;
        record.Personnr = "1";
        record.Doddat = c.doddat;
        for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
            const std::vector<std::string> lines = SplitLines(RecordText(record, version));
            const std::vector<std::string>& expected = version == GedcomVersion::V551 ? c.v551 : c.v70;
            ASSERT_GE(lines.size(), 2 + expected.size());
            EXPECT_EQ(lines[1], "1 DEAT") << c.doddat;
            EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + static_cast<std::ptrdiff_t>(expected.size())),
                      expected)
                << c.doddat;
        }
    }
}

std::string Decoded(std::string_view field, bool capitalise = false) {
    std::string out;
    AppendGedcomText(out, field, capitalise);
    return out;
}

// Reports in Windows-1252, reports with the DOS letters, and reports that mix both.
TEST(GedcomText, WindowsDosAndMixedLetters) {
    struct Case {
        const char* kind;
        std::string_view field;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"1252", "\xC4ngstr\xF6m", "\xC3\x84ngstr\xC3\xB6m"},
        {"1252", "\xC5kersberga \xD6rebro \xE9", "\xC3\x85kersberga \xC3\x96rebro \xC3\xA9"},
        {"1252 quotes", "Karl \x94Kalle\x94 Berg", "Karl \xE2\x80\x9DKalle\xE2\x80\x9D Berg"},
        {"1252 quotes", "\x84Kalle\x93", "\xE2\x80\x9EKalle\xE2\x80\x9C"},
        {"1252 dash", "1980\x96" "1990", "1980\xE2\x80\x93" "1990"},
        {"1252 dagger", "\x86 1980", "\xE2\x80\xA0 1980"},
        {"1252 ellipsis", "och s\xE5 vidare\x85", "och s\xC3\xA5 vidare\xE2\x80\xA6"},
        {"1252 apostrophe", "O\x92" "Brien", "O\xE2\x80\x99" "Brien"},
        {"1252 euro", "5 \x80", "5 \xE2\x82\xAC"},
        {"DOS", "\x8Engstr\x94m", "\xC3\x84ngstr\xC3\xB6m"},
        {"DOS", "G\x94teborg", "G\xC3\xB6teborg"},
        {"DOS", "Liding\x94", "Liding\xC3\xB6"},
        {"DOS", "\x86sa", "\xC3\xA5sa"},
        {"DOS", "\x8F" "kersberga", "\xC3\x85kersberga"},
        {"DOS", "\x99rebro", "\xC3\x96rebro"},
        {"DOS", "\x84lvsbyn", "\xC3\xA4lvsbyn"},
        {"DOS", "Ren\x82" "e", "Ren\xC3\xA9" "e"},
        {"DOS", "M\x81ller M\x9A" "LLER", "M\xC3\xBCller M\xC3\x9CLLER"},
        {"DOS", "\x8F\x8E\x99", "\xC3\x85\xC3\x84\xC3\x96"},
        {"DOS", "Fran\x87ois", "Fran\xC3\xA7ois"},
        {"DOS", "gr\x84\x84s", "gr\xC3\xA4\xC3\xA4s"},
        {"mixed", "\x8Engstr\xF6m", "\xC3\x84ngstr\xC3\xB6m"},
        {"mixed", "Sm\xE5" "by G\x94teborg \x86 1980", "Sm\xC3\xA5" "by G\xC3\xB6teborg \xE2\x80\xA0 1980"},
        {"mixed", "Str\x94m \x94Kalle\x94", "Str\xC3\xB6m \xE2\x80\x9DKalle\xE2\x80\x9D"},
        {"controls", "a\tb\nc", "a b c"},
        {"trimmed", "  Gift ", "Gift"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.field), c.utf8) << c.kind << ": " << c.field;
}

// Version 1 reports print names and places in capitals.
TEST(GedcomText, CapitalsGetCapitalisedWords) {
    struct Case {
        std::string_view field;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"ANNA-LISA", "Anna-Lisa"},
        {"STORGATAN 5 B", "Storgatan 5 B"},
        {"\xC5STR\xD6M", "\xC3\x85str\xC3\xB6m"},
        {"\x8FSTR\x99M", "\xC3\x85str\xC3\xB6m"},
        {"\x8ENGSLUND", "\xC3\x84ngslund"},  // DOS letters are cased as the letters they are
        {"STOCKHOLMS L\xC4N", "Stockholms l\xC3\xA4n"},
        {"L\xC4NSGATAN 5", "L\xC3\xA4nsgatan 5"},
        {"PER (PELLE)", "Per (Pelle)"},
        {"McDonald", "McDonald"},  // a lower-case letter: kept as it is
        {"Anna Maria", "Anna Maria"},
        {"123 45", "123 45"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.field, true), c.utf8) << c.field;
}

TEST(GedcomRecord, Sdb1CapitalsOnlyInNamesAndPlaces) {
    DeathRecord record;
    record.Personnr = "19120415-0000";
    record.Efternamn = "ANDERSSON";
    record.Fornamn = "ANNA MARIA";
    record.Adress = "STORGATAN 5";
    record.Ort = "UME\xC5";
    record.Fodort = "UME\xC5";
    record.Kommentar = "\xC4NKA";
    const std::string text = RecordText(record, GedcomVersion::V551, ReportVersion::Sdb1);
    EXPECT_NE(text.find("1 NAME Anna Maria /Andersson/\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2 PLAC Ume\xC3\xA5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("3 ADR1 Storgatan 5\r\n3 CITY Ume\xC3\xA5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 NOTE Kommentar: \xC3\x84NKA\r\n"), std::string::npos) << text;
    const std::string sdb2 = RecordText(record, GedcomVersion::V551, ReportVersion::Sdb2);
    EXPECT_NE(sdb2.find("1 NAME ANNA MARIA /ANDERSSON/\r\n"), std::string::npos) << sdb2;
}

// The value of a note continued over CONC lines, and its lines.
struct Continued {
    std::string value;
    std::vector<std::string> lines;
};

Continued NoteOf(std::string_view kommentar, GedcomVersion version = GedcomVersion::V551) {
    DeathRecord record;
    record.Personnr = "1";
    record.Kommentar = kommentar;
    Continued note;
    for (const std::string& line : SplitLines(RecordText(record, version))) {
        if (line.starts_with("1 NOTE ")) {
            note.value = line.substr(7);
        } else if (line.starts_with("2 CONC ")) {
            note.value += line.substr(7);
        } else {
            continue;
        }
        note.lines.push_back(line);
    }
    return note;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// Long text, with spaces, multi-byte letters and "@" placed at every offset around the cut.
TEST(GedcomLongLines, ConcStaysWithinTheLimitAndCutsBetweenLetters) {
    const std::string_view pieces[] = {"ord ", "\xF6", "\x96", "@", "  ", "ab"};
    for (std::size_t shift = 0; shift < 12; ++shift) {
        for (std::string_view piece : pieces) {
            std::string kommentar(230 + shift, 'x');
            for (int i = 0; i < 60; ++i) kommentar += piece;
            kommentar += std::string(300, 'y') + " slut";
            const Continued note = NoteOf(kommentar);
            std::string expected = "Kommentar: " + Utf8(kommentar);
            std::string escaped;
            for (char c : expected) {
                escaped += c;
                if (c == '@') escaped += '@';
            }
            ASSERT_EQ(note.value, escaped) << "shift " << shift << " piece " << piece;
            ASSERT_GT(note.lines.size(), 2u);
            for (std::size_t i = 0; i < note.lines.size(); ++i) {
                const std::string& line = note.lines[i];
                EXPECT_LE(line.size() + 2, kGedcomLineLimit) << line;
                EXPECT_TRUE(IsValidUtf8(line)) << line;
                const std::string value = line.substr(7);
                if (i + 1 < note.lines.size()) {
                    EXPECT_NE(value.back(), ' ') << line;
                    EXPECT_NE(note.lines[i + 1][7], ' ') << note.lines[i + 1];
                    // "@@" stands for one "@": a piece ends with a whole number of them.
                    std::size_t ats = 0;
                    while (ats < value.size() && value[value.size() - 1 - ats] == '@') ++ats;
                    EXPECT_EQ(ats % 2, 0u) << line;
                }
            }
        }
    }
}

TEST(GedcomLongLines, TextWithSpacesEverywhereIsStillKept) {
    std::string kommentar;
    for (int i = 0; i < 200; ++i) kommentar += "a ";
    kommentar += "b";
    const Continued note = NoteOf(kommentar);
    EXPECT_EQ(note.value, "Kommentar: " + kommentar);
    for (const std::string& line : note.lines) EXPECT_LE(line.size() + 2, kGedcomLineLimit);
}

TEST(GedcomLongLines, ContinuedRegistrationLinesKeepTheirLevel) {
    DeathRecord record;
    record.Personnr = "1";
    record.Kyrkobokf = "Kyrkobokf\xF6rd i Sm\xE5" "by";
    record.Kommentar = std::string(300, 'k');
    const std::vector<std::string> lines = SplitLines(RecordText(record, GedcomVersion::V551));
    const std::vector<std::string> expected = {
        "1 NOTE Kyrkobokf\xC3\xB6rd: Kyrkobokf\xC3\xB6rd i Sm\xC3\xA5" "by",
        "2 CONT Kommentar: " + std::string(255 - 2 - 7 - 11, 'k'),
        "2 CONC " + std::string(300 - (255 - 2 - 7 - 11), 'k')};
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 7), expected);
}

TEST(Gedcom70, NoConcNoCharacterSetAndIdentityNumber) {
    std::string kommentar(600, 'z');
    kommentar += " @ slut";
    DeathRecord record = FullRecord();
    record.Kommentar = kommentar;
    record.Kalla = "@S1@ falsk";
    std::string text = Written([](LineWriter& w) { WriteGedcomHeader(w, GedcomVersion::V70); });
    text += RecordText(record, GedcomVersion::V70);
    text += Written(WriteGedcomTrailer);
    EXPECT_EQ(text.find(" CONC "), std::string::npos);
    EXPECT_EQ(text.find(" CHAR "), std::string::npos);
    EXPECT_EQ(text.find(" ADR1 "), std::string::npos);
    EXPECT_NE(text.find("\r\n1 IDNO 19010203-1234\r\n2 TYPE Personnummer\r\n"), std::string::npos);
    // 7.0 doubles only a leading "@".
    EXPECT_NE(text.find("\r\n2 CONT Kommentar: " + kommentar + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n2 PAGE @@S1@ falsk\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n0 TRLR\r\n"));
}

// Every record of a run is one person, the header first and the trailer last.
TEST(GedcomRun, EveryRecordOnePerson) {
    const std::string report = test::Report({
        "19010203-1234", "G\x94ransson, Karl", "Storgatan 5", "123 45 Sm\x86" "by",
        "D\x94" "d 4/5 1980", "F\x94" "dd 3/2 1901 i Storby", "K\x84llor:", "SDB", "19020304-2222",
        "Berg, Eva", "Torget 1", "D\xF6" "d 1980", "K\xE4llor:", "SDB"});
    const test::ConvertedText converted =
        test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Gedcom);
    EXPECT_EQ(converted.recordsWritten, 2u);
    EXPECT_TRUE(converted.output.starts_with("\xEF\xBB\xBF" "0 HEAD\r\n"));
    EXPECT_TRUE(converted.output.ends_with("\r\n0 TRLR\r\n"));
    EXPECT_NE(converted.output.find("\r\n0 @I1@ INDI\r\n1 NAME Karl /G\xC3\xB6ransson/\r\n"),
              std::string::npos);
    EXPECT_NE(converted.output.find("\r\n0 @I2@ INDI\r\n1 NAME Eva /Berg/\r\n"), std::string::npos);
    EXPECT_NE(converted.output.find("\r\n3 CITY Sm\xC3\xA5" "by\r\n"), std::string::npos);
    // The birth date comes from the identity number when the entry has none.
    EXPECT_NE(converted.output.find("\r\n2 DATE 4 MAR 1902\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vok
