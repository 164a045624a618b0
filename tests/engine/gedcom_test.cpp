// Tests of the GEDCOM output: records byte for byte, dates, text decoding, long lines, 7.0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert_text.h"
#include "field_text.h"
#include "gedcom.h"
#include "gedcom_dates.h"
#include "gedcom_lines.h"
#include "person_identity.h"
#include "personnr.h"
#include "repeated_persons.h"
#include "text.h"

namespace vok {
namespace {

// Runs one write function against a fresh writer and gives back the bytes it put out. The
// parameter is a plain function pointer, so a lambda passed here must capture nothing;
// WriteGedcomTrailer fits as it is.
std::string Written(void (*write)(LineWriter&)) {
    std::string bytes;
    {
        // The sink holds a reference to the string declared outside the block, so the string
        // outlives the writer. It answers true to each piece, which lets the writing go on to the
        // end.
        LineWriter writer([&bytes](std::string_view written) {
            bytes.append(written);
            return true;
        });
        write(writer);
        // What the writer still holds has to reach the sink before the string is returned and
        // compared.
        writer.Flush();
    }
    return bytes;
}

// Writes a single INDI record without header or trailer. The number becomes the N of @IN@, and the
// report version decides how capitals are treated. Tests that need a whole file go through
// test::ConvertTexts instead.
std::string RecordText(const DeathRecord& record, GedcomVersion version,
                       ReportVersion report = ReportVersion::Sdb2, std::int32_t number = 1) {
    std::string bytes;
    {
        LineWriter writer([&bytes](std::string_view written) {
            bytes.append(written);
            return true;
        });
        GedcomScratch scratch;
        // The register is new in each call, so the person is a first occurrence every time. Two
        // calls with the same person therefore give the same identifier, which the UID tests below
        // depend on; with a shared register the second call would get the identifier of a second
        // occurrence.
        IdentifierRegister identifiers;
        WriteGedcomRecord(writer, record, number, report, version, scratch, {&identifiers});
        writer.Flush();
    }
    return bytes;
}

// Ends each line with CR LF, so an expected text can be compared with the written bytes as it
// stands. It uses the same helper that builds input reports.
std::string Lines(std::initializer_list<std::string_view> lines) { return test::Report(lines); }

// Cuts a text at CR LF and drops those two bytes, which is why the length checks further down add
// 2 to a line's size. A lone LF or CR stays inside its line, and an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string_view::npos;
         begin = end + 2) {
        lines.emplace_back(text.substr(begin, end - begin));
    }
    // After the loop begin stands behind the last CR LF. It equals the size just when nothing
    // follows that line end, so a last line without one is reported here and is not in the result.
    EXPECT_EQ(begin, text.size()) << "the text does not end with CR LF";
    return lines;
}

// Converts Windows-1252 bytes to the UTF-8 expected in the output. The text is copied from char8_t
// to char byte by byte, since the GEDCOM bytes are compared as std::string.
std::string Utf8(std::string_view windows1252) {
    const std::u8string text = Utf8FromWindows1252(windows1252);
    return std::string(text.begin(), text.end());
}

// A person with a value in every field the record tests look at, held as Windows-1252 bytes. The
// number, the names and the two dates feed the identifier, so a change to one of them makes both
// UID constants below wrong; the address and the notes may change freely.
DeathRecord FullRecord() {
    DeathRecord record;
    record.Personnr = "19010203-1234";
    record.Efternamn = test::Cp1252("Ängström");
    record.Fornamn = "Karl Johan";
    record.Adress = "Storgatan 5";
    record.Postnr = "123 45";
    record.Ort = test::Cp1252("Småby");
    record.Doddat = "1980-05-04";
    // The trailing comma and space show what trimming does: the space is gone from the NOTE line
    // expected below, and the comma stays.
    record.Kyrkobokf = test::Cp1252("Kyrkobokförd i Småby församling, ");
    record.Mantalskr = test::Cp1252("i Småby");
    record.Foddat = "1901-02-03";
    record.Fodort = "Storby";
    record.Kommentar = "Gift";
    record.Kalla = test::Cp1252("Skattelängd 1981");
    return record;
}

// The UID of FullRecord's person: version 5 in Vok's namespace 94d41a63-36d1-48b3-96b8-689304af54cd
// of "19010203-1234\n\u00e4ngstr\u00f6m\nkarl johan\n1901-02-03\n1980-05-04" (UTF-8).
constexpr std::string_view kFullRecordUid = "15d358cd-245c-5113-bff6-5804fe06b82a";
// The 32 hex digits of kFullRecordUid in capitals without dashes, followed by four check digits.
// It is 36 characters long like the dashed form, and UidIn makes use of that.
constexpr std::string_view kFullRecordPafUid = "15D358CD245C5113BFF65804FE06B82AE8D9";

// Fixes the order of the lines as well as their content. The record number is 7 here, so that @I7@
// can't come from a default. The death date stands twice, under DEAT and under RESI, because the
// address is the one held at death.
TEST(GedcomRecord, FullRecordIn551) {
    // The literals are broken after an escape such as \xA5 because a hex escape takes in every hex
    // digit that follows. The "b" of "by" is one, so "\xA5by" in one piece would be another,
    // invalid character.
    EXPECT_EQ(RecordText(FullRecord(), GedcomVersion::V551, ReportVersion::Sdb2, 7),
              Lines({"0 @I7@ INDI",
                     "1 NAME Karl Johan /\xC3\x84ngstr\xC3\xB6m/",
                     "2 GIVN Karl Johan",
                     "2 SURN \xC3\x84ngstr\xC3\xB6m",
                     "1 SEX M",
                     "1 BIRT",
                     "2 DATE 3 FEB 1901",
                     "2 PLAC Storby",
                     "1 DEAT",
                     "2 DATE 4 MAY 1980",
                     "1 RESI",
                     "2 DATE 4 MAY 1980",
                     "2 ADDR Storgatan 5",
                     "3 CONT 123 45",
                     "3 CONT Sm\xC3\xA5"
                     "by",
                     "3 ADR1 Storgatan 5",
                     "3 CITY Sm\xC3\xA5"
                     "by",
                     "3 POST 123 45",
                     "1 FACT 19010203-1234",
                     "2 TYPE Personnummer",
                     "1 REFN 19010203-1234",
                     "1 _UID " + std::string(kFullRecordPafUid),
                     "1 NOTE Kyrkobokf\xC3\xB6rd: Kyrkobokf\xC3\xB6rd i Sm\xC3\xA5"
                     "by f\xC3\xB6rsamling,",
                     "2 CONT Mantalsskriven: i Sm\xC3\xA5"
                     "by",
                     "2 CONT Kommentar: Gift",
                     "1 SOUR @S1@",
                     "2 PAGE Skattel\xC3\xA4ngd 1981"}));
}

// The same person as in the 5.5.1 test, with three differences: ADR1 is gone, the identity number
// is an IDNO where 5.5.1 has a FACT, and the identifier is a UID with dashes where 5.5.1 has _UID.
TEST(GedcomRecord, FullRecordIn70) {
    EXPECT_EQ(RecordText(FullRecord(), GedcomVersion::V70),
              Lines({"0 @I1@ INDI",
                     "1 NAME Karl Johan /\xC3\x84ngstr\xC3\xB6m/",
                     "2 GIVN Karl Johan",
                     "2 SURN \xC3\x84ngstr\xC3\xB6m",
                     "1 SEX M",
                     "1 BIRT",
                     "2 DATE 3 FEB 1901",
                     "2 PLAC Storby",
                     "1 DEAT",
                     "2 DATE 4 MAY 1980",
                     "1 RESI",
                     "2 DATE 4 MAY 1980",
                     "2 ADDR Storgatan 5",
                     "3 CONT 123 45",
                     "3 CONT Sm\xC3\xA5"
                     "by",
                     "3 CITY Sm\xC3\xA5"
                     "by",
                     "3 POST 123 45",
                     "1 IDNO 19010203-1234",
                     "2 TYPE Personnummer",
                     "1 REFN 19010203-1234",
                     "1 UID " + std::string(kFullRecordUid),
                     "1 NOTE Kyrkobokf\xC3\xB6rd: Kyrkobokf\xC3\xB6rd i Sm\xC3\xA5"
                     "by f\xC3\xB6rsamling,",
                     "2 CONT Mantalsskriven: i Sm\xC3\xA5"
                     "by",
                     "2 CONT Kommentar: Gift",
                     "1 SOUR @S1@",
                     "2 PAGE Skattel\xC3\xA4ngd 1981"}));
}

// Empty fields leave no tags behind; the death stays known, and the disc stays the source.
TEST(GedcomRecord, EmptyFieldsLeaveNoEmptyTags) {
    DeathRecord record;
    record.Personnr = "19010203-1234";
    record.Foddat = "1901-02-03";
    // A field of blanks counts as empty, so no NOTE line is expected for it.
    record.Kommentar = "  ";
    // The UID of "19010203-1234\n\n\n1901-02-03\n".
    const std::string expected =
        Lines({"0 @I3@ INDI", "1 SEX M", "1 BIRT", "2 DATE 3 FEB 1901", "1 DEAT Y",
               "1 FACT 19010203-1234", "2 TYPE Personnummer", "1 REFN 19010203-1234",
               "1 _UID 4820269F1D935EB381955C73AFBA73C06F3D", "1 SOUR @S1@"});
    // With no date the death is written as "1 DEAT Y", which states that it took place. There is
    // no RESI, as the address is empty too, while the birth still has its DATE line.
    EXPECT_EQ(RecordText(record, GedcomVersion::V551, ReportVersion::Sdb2, 3), expected);
}

// The lines of a record from the one after INDI to the one before the identity number's.
std::vector<std::string> BodyLines(const DeathRecord& record, GedcomVersion version,
                                   ReportVersion report = ReportVersion::Sdb2) {
    const std::vector<std::string> lines = SplitLines(RecordText(record, version, report));
    std::vector<std::string> body;
    // Starts at 1 to pass over the INDI line, whose number says nothing about the fields under
    // test.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The loop stops here and doesn't just skip the line, because REFN, NOTE and SOUR lines
        // can follow. The identifier is in the list as well, so the body also ends at the right
        // place for a record that writes no identity number line.
        if (lines[i].starts_with("1 FACT ") || lines[i].starts_with("1 IDNO ") ||
            lines[i].starts_with("1 _UID ") || lines[i].starts_with("1 UID ")) {
            break;
        }
        body.push_back(lines[i]);
    }
    return body;
}

// Makes a record with a whole identity number and whatever the lambda sets. The number ends in
// 1234, a man's, so the cases built with it expect "1 SEX M", and without a death date they expect
// "1 DEAT Y".
DeathRecord With(void (*change)(DeathRecord&)) {
    DeathRecord record;
    record.Personnr = "19010203-1234";
    change(record);
    return record;
}

TEST(GedcomRecord, PartsOfNameAndBirth) {
    struct Case {
        const char* what;
        DeathRecord record;
        std::vector<std::string> expected;
    };
    // The empty half of a name leaves no trace: a surname alone is "/Berg/" without a space before
    // it, and first names alone have no slashes. The expected lines hold for both versions.
    const std::vector<Case> cases = {
        {"surname only",
         With([](DeathRecord& r) { r.Efternamn = "Berg"; }),
         {"1 NAME /Berg/", "2 SURN Berg", "1 SEX M", "1 DEAT Y"}},
        {"first names only",
         With([](DeathRecord& r) { r.Fornamn = "Eva"; }),
         {"1 NAME Eva", "2 GIVN Eva", "1 SEX M", "1 DEAT Y"}},
        {"birth place, no date",
         With([](DeathRecord& r) { r.Fodort = "Storby"; }),
         {"1 SEX M", "1 BIRT", "2 PLAC Storby", "1 DEAT Y"}},
        // "/" marks the surname in NAME: the name's own "/" is U+2215 there, and itself in
        // GIVN and SURN.
        {"slashes in the names",
         With([](DeathRecord& r) {
             // In NAME only the two slashes around the surname may be real ones, or a reader would
             // take "2 " for the surname. The one in "1/2" is therefore written as U+2215, the
             // bytes E2 88 95.
             r.Fornamn = "Per 1/2";
             r.Efternamn = test::Cp1252("Öberg/Ek");
         }),
         {"1 NAME Per 1\xE2\x88\x95"
          "2 /\xC3\x96"
          "berg\xE2\x88\x95"
          "Ek/",
          "2 GIVN Per 1/2",
          "2 SURN \xC3\x96"
          "berg/Ek",
          "1 SEX M", "1 DEAT Y"}},
    };
    for (const Case& c : cases) {
        // Names, sex, birth and death have the same form in both versions, so one expected list
        // serves for the two.
        for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
            EXPECT_EQ(BodyLines(c.record, version), c.expected) << c.what;
        }
    }
}

// The whole address in ADDR, a line for each part, the parts beside it; ADR1 only in 5.5.1 and
// only for a street, the whole of it.
TEST(GedcomRecord, WholeAddressInAddr) {
    struct Case {
        const char* what;
        DeathRecord record;
        std::vector<std::string> v551;  // the lines after "1 RESI"
        std::vector<std::string> v70;
    };
    // With no death date in these records, RESI has no DATE line and ADDR comes straight after it.
    // The first part that is not empty stands on the ADDR line itself and the others follow as
    // CONT, so a postcode moves up to ADDR when there is no street.
    const std::vector<Case> cases = {
        {"street, postcode and town",
         With([](DeathRecord& r) {
             r.Adress = "Storgatan 5";
             r.Postnr = "123 45";
             r.Ort = test::Cp1252("Umeå");
         }),
         {"2 ADDR Storgatan 5", "3 CONT 123 45", "3 CONT Ume\xC3\xA5", "3 ADR1 Storgatan 5",
          "3 CITY Ume\xC3\xA5", "3 POST 123 45"},
         {"2 ADDR Storgatan 5", "3 CONT 123 45", "3 CONT Ume\xC3\xA5", "3 CITY Ume\xC3\xA5",
          "3 POST 123 45"}},
        {"a comma in the street, and a trailing one",
         With([](DeathRecord& r) {
             // Commas are part of the street: it isn't split at them, and the last one is kept in
             // ADDR and in ADR1.
             r.Adress = "Storgatan 5, 2 tr,";
             r.Postnr = "123 45";
             r.Ort = test::Cp1252("Småby");
         }),
         {"2 ADDR Storgatan 5, 2 tr,", "3 CONT 123 45",
          "3 CONT Sm\xC3\xA5"
          "by",
          "3 ADR1 Storgatan 5, 2 tr,",
          "3 CITY Sm\xC3\xA5"
          "by",
          "3 POST 123 45"},
         {"2 ADDR Storgatan 5, 2 tr,", "3 CONT 123 45",
          "3 CONT Sm\xC3\xA5"
          "by",
          "3 CITY Sm\xC3\xA5"
          "by",
          "3 POST 123 45"}},
        {"no street",
         With([](DeathRecord& r) {
             r.Postnr = "123 45";
             r.Ort = test::Cp1252("Småby");
         }),
         {"2 ADDR 123 45",
          "3 CONT Sm\xC3\xA5"
          "by",
          "3 CITY Sm\xC3\xA5"
          "by",
          "3 POST 123 45"},
         {"2 ADDR 123 45",
          "3 CONT Sm\xC3\xA5"
          "by",
          "3 CITY Sm\xC3\xA5"
          "by",
          "3 POST 123 45"}},
        {"town only",
         With([](DeathRecord& r) { r.Ort = test::Cp1252("Umeå"); }),
         {"2 ADDR Ume\xC3\xA5", "3 CITY Ume\xC3\xA5"},
         {"2 ADDR Ume\xC3\xA5", "3 CITY Ume\xC3\xA5"}},
        {"postcode only",
         With([](DeathRecord& r) { r.Postnr = "123 45"; }),
         {"2 ADDR 123 45", "3 POST 123 45"},
         {"2 ADDR 123 45", "3 POST 123 45"}},
        {"street only",
         With([](DeathRecord& r) { r.Adress = test::Cp1252("Berga gård"); }),
         {"2 ADDR Berga g\xC3\xA5rd", "3 ADR1 Berga g\xC3\xA5rd"},
         {"2 ADDR Berga g\xC3\xA5rd"}},
    };
    for (const Case& c : cases) {
        for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
            const std::vector<std::string> body = BodyLines(c.record, version);
            const auto resi = std::find(body.begin(), body.end(), "1 RESI");
            // The check has to end the test when there is no RESI line, since resi + 1 would then
            // lie past the end of the vector.
            ASSERT_NE(resi, body.end()) << c.what;
            // From the line after RESI to the end of the body there is nothing but the address,
            // because BodyLines stops before the identity number. A superfluous address line thus
            // fails the comparison too.
            EXPECT_EQ(std::vector<std::string>(resi + 1, body.end()),
                      version == GedcomVersion::V551 ? c.v551 : c.v70)
                << c.what;
        }
    }
}

// The sex is the one the identity number holds, and only a whole number holds one.
TEST(GedcomRecord, SexAndReferenceNumberFromAWholeIdentityNumber) {
    struct Case {
        std::string personnr;
        std::string sex;  // empty: no SEX line, and no REFN
    };
    // The sex is read from the third of the last four digits, odd for a man and even for a woman:
    // 1234 has 3 and gives M, 1244 has 4 and gives F. Spaces and tabs around the number don't
    // matter, and "+" is as good as "-". 19120415-0000 has the right shape but isn't a whole
    // number, so it gives neither SEX nor REFN.
    const Case cases[] = {
        {"19010203-1234", "M"},   {"19010203-1244", "F"},     {" 19010203-1250 ", "M"},
        {"19010203-1234\t", "M"}, {"19010203-1244 \t ", "F"}, {"\t19010203-1250", "M"},
        {"18990203+1264", "F"},   {"19120415-0000", ""},      {"19010203-123", ""},
        {"1901020-31234", ""},    {"19010203-12X4", ""},      {"", ""},
    };
    for (const Case& c : cases) {
        DeathRecord record;
        record.Personnr = c.personnr;
        // The surname puts a known SURN line right before SEX, and the search below uses it to
        // check the place of the SEX line.
        record.Efternamn = "Berg";
        const std::string text = RecordText(record, GedcomVersion::V551);
        const bool hasSex = text.find("\r\n1 SEX ") != std::string::npos;
        EXPECT_EQ(hasSex, !c.sex.empty()) << c.personnr;
        if (!c.sex.empty()) {
            // Matching from the end of the SURN line to the CR LF after the sex shows that SEX
            // comes directly after the name and has a value of one letter.
            EXPECT_NE(text.find("\r\n2 SURN Berg\r\n1 SEX " + std::string(c.sex) + "\r\n"),
                      std::string::npos)
                << c.personnr;
            // REFN is to hold the number without the spaces and tabs around it. The search asks
            // for CR LF and a level 1 line right behind the number, so a tab left in the output
            // would be found.
            const std::string number(WholePersonnr(c.personnr));
            EXPECT_NE(text.find("\r\n1 REFN " + number + "\r\n1 "), std::string::npos)
                << c.personnr;
        } else {
            EXPECT_EQ(text.find(" REFN "), std::string::npos) << c.personnr;
        }
    }
}

// Three records come before the persons: the header, the submitter @U1@ that the header points to,
// and the source @S1@ that the SOUR line of each person points to. The file begins with the UTF-8
// byte order mark EF BB BF.
TEST(GedcomHeader, HeaderAndTrailerIn551) {
    EXPECT_EQ(
        Written([](LineWriter& w) { WriteGedcomHeader(w, GedcomVersion::V551); }),
        "\xEF\xBB\xBF" + Lines({"0 HEAD", "1 SOUR VOK", "2 VERS 3.0", "2 NAME Vok", "1 SUBM @U1@",
                                "1 GEDC", "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8",
                                "1 LANG Swedish", "0 @U1@ SUBM", "1 NAME Vok", "0 @S1@ SOUR",
                                "1 TITL Sveriges d\xC3\xB6"
                                "dbok (D\xC3\xB6"
                                "dskivan)",
                                "1 AUTH Sveriges sl\xC3\xA4"
                                "ktforskarf\xC3\xB6"
                                "rbund"}));
    EXPECT_EQ(Written(WriteGedcomTrailer), "0 TRLR\r\n");
}

// Besides having no CHAR line, 7.0 puts GEDC first in the header, leaves out FORM, gives the
// language as the tag "sv" and not as a name, and adds a UID to the source record.
TEST(GedcomHeader, HeaderIn70HasNoCharacterSet) {
    EXPECT_EQ(Written([](LineWriter& w) { WriteGedcomHeader(w, GedcomVersion::V70); }),
              "\xEF\xBB\xBF" +
                  Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "1 SOUR VOK", "2 VERS 3.0", "2 NAME Vok",
                         "1 SUBM @U1@", "1 LANG sv", "0 @U1@ SUBM", "1 NAME Vok", "0 @S1@ SOUR",
                         "1 TITL Sveriges d\xC3\xB6"
                         "dbok (D\xC3\xB6"
                         "dskivan)",
                         "1 AUTH Sveriges sl\xC3\xA4"
                         "ktforskarf\xC3\xB6"
                         "rbund",
                         // version 5 of "Sveriges d\u00f6dbok (D\u00f6dskivan)"
                         "1 UID 96e3e59c-3b83-5aa9-bf18-437fc6e1d7b5"}));
}

TEST(GedcomDate, VoksDatesAndTheReportsOwn) {
    struct Case {
        std::string field;
        std::string date;  // empty: no date, the field is kept as a phrase
        // True when the date says everything the field says, so nothing has to be kept beside it.
        // When it is false the record also carries the field itself, as DateLinesInBothVersions
        // shows.
        bool exact;
    };
    // The rows go from whole dates to fields that hold none. A part that can't be right is dropped
    // with what is under it: 2000 is a leap year and keeps 29 February, 1900 isn't and is left
    // with "FEB 1900", and month 13 leaves "1980". In "13/1900" the month comes first, and there
    // no date is read at all.
    const Case cases[] = {
        {"1901-02-03", "3 FEB 1901", true},
        {"1980-12-31", "31 DEC 1980", true},
        {"1980-05", "MAY 1980", true},
        {"1980", "1980", true},
        {" 1980 ", "1980", true},
        {"2000-02-29", "29 FEB 2000", true},
        // A part written as 00 or ? is unknown: the rest is the date, and the field is kept.
        {"1980-05-00", "MAY 1980", false},
        {"1980-00-00", "1980", false},
        {"1980-00", "1980", false},
        {"1901-00-15", "1901", false},
        {"1980-05-?", "MAY 1980", false},
        {"1980-?-?", "1980", false},
        {"5/1900", "MAY 1900", false},
        {"12/1900", "DEC 1900", false},
        {"19500305", "5 MAR 1950", false},
        // Of a field with more than a date, what can be read: no day that is not in its month
        // and no month that is not in the year.
        {"1900-02-29", "FEB 1900", false},
        {"1980-13-01", "1980", false},
        {"1980-04-31", "APR 1980", false},
        {"1980-5-4", "1980", false},
        {"1980-05-04 ca", "4 MAY 1980", false},
        {"19500305 ca", "5 MAR 1950", false},
        {"1950x", "1950", false},
        // Vok writes a year followed by text before the month and the day.
        {"1950 ca-00-00", "1950", false},
        {"1975 kl. 14.30-08-07", "7 AUG 1975", false},
        {test::Cp1252("1950 Umeå-03"), "MAR 1950", false},
        {test::Cp1252("1990 enligt uppgift från grannen som inte mindes dagen-00-00"), "1990",
         false},
        // Control characters, such as a line break inside the field, are read as spaces.
        {"12/6\f1990", "12 JUN 1990", false},
        {"3/2\n1901", "3 FEB 1901", false},
        {"1980-05-04\r\nenligt kyrkboken", "4 MAY 1980", false},
        {"5/3 1950", "5 MAR 1950", false},
        {"0000-05-04", "", false},
        {"13/1900", "", false},
        {"okänd", "", false},
        {"--", "", false},
        {"12345", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // A field without a readable date gives an empty text and exact false, the same for an
        // empty field as for "--".
        const GedcomDate date = GedcomDateOf(c.field);
        EXPECT_EQ(date.Text(), c.date) << c.field;
        EXPECT_EQ(date.exact, c.exact) << c.field;
    }
}

// Shows where the original field goes when the date doesn't say all of it. In 5.5.1 it is a note
// on the event, a sibling of DATE; in 7.0 it is a PHRASE one level below DATE, and a NOTE when
// there is no DATE to hang it on.
TEST(GedcomDate, DateLinesInBothVersions) {
    struct Case {
        std::string doddat;
        std::vector<std::string> v551;  // the lines after "1 DEAT"
        std::vector<std::string> v70;
    };
    // The phrase has 41 characters, over the 35 of a 5.5.1 date, so it can't be written in
    // parentheses as "okänd" can, which takes 7 with them.
    const std::string longPhrase = test::Cp1252("Enligt uppgift av grannen under senhästen");
    // A year, then text, then month and day: the year can still be read, and the whole field is
    // kept beside it.
    const std::string longYear = "1990 " + longPhrase + "-00-00";
    const Case cases[] = {
        {"1980-05-04", {"2 DATE 4 MAY 1980"}, {"2 DATE 4 MAY 1980"}},
        {"1901-00-15",
         {"2 DATE 1901", "2 NOTE Datum: 1901-00-15"},
         {"2 DATE 1901", "3 PHRASE 1901-00-15"}},
        {"1950-00-00",
         {"2 DATE 1950", "2 NOTE Datum: 1950-00-00"},
         {"2 DATE 1950", "3 PHRASE 1950-00-00"}},
        {test::Cp1252("okänd"), {"2 DATE (ok\xC3\xA4nd)"}, {"2 NOTE Datum: ok\xC3\xA4nd"}},
        // A 5.5.1 date holds 35 characters; a longer phrase becomes a note.
        {longPhrase, {"2 NOTE Datum: " + Utf8(longPhrase)}, {"2 NOTE Datum: " + Utf8(longPhrase)}},
        {longYear,
         {"2 DATE 1990", "2 NOTE Datum: " + Utf8(longYear)},
         {"2 DATE 1990", "3 PHRASE " + Utf8(longYear)}},
        {"12/6\n1990",
         {"2 DATE 12 JUN 1990", "2 NOTE Datum: 12/6 1990"},
         {"2 DATE 12 JUN 1990", "3 PHRASE 12/6 1990"}},
    };
    for (const Case& c : cases) {
        DeathRecord record;
        // A number that isn't whole gives no SEX line, and this record has no name and no birth.
        // DEAT is therefore the second line of the record, right after INDI, as lines[1] below
        // takes for granted.
        record.Personnr = "1";
        record.Doddat = c.doddat;
        for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
            const std::vector<std::string> lines = SplitLines(RecordText(record, version));
            const std::vector<std::string>& expected =
                version == GedcomVersion::V551 ? c.v551 : c.v70;
            // The range compared below starts two lines in and is as long as the expected list.
            // This check must end the test for a shorter record, or the end iterator would point
            // past the vector.
            ASSERT_GE(lines.size(), 2 + expected.size());
            EXPECT_EQ(lines[1], "1 DEAT") << c.doddat;
            EXPECT_EQ(std::vector<std::string>(
                          lines.begin() + 2,
                          lines.begin() + 2 + static_cast<std::ptrdiff_t>(expected.size())),
                      expected)
                << c.doddat;
        }
    }
}

// Reports of the Sdb1 kind print names and places in capitals, and these are turned into ordinary
// spelling: "ANNA MARIA" becomes "Anna Maria" but "USA" stays. Free text such as the comment keeps
// its capitals, because nothing tells which of its words are names.
TEST(GedcomRecord, Sdb1CapitalsOnlyInNamesAndPlaces) {
    DeathRecord record;
    record.Personnr = "19120415-0000";
    record.Efternamn = "ANDERSSON";
    record.Fornamn = "ANNA MARIA";
    record.Adress = "STORGATAN 5";
    record.Ort = test::Cp1252("UMEÅ");
    record.Kommentar = test::Cp1252("ÄNKA");
    record.Fodort = "NEW YORK, USA";
    const std::string text = RecordText(record, GedcomVersion::V551, ReportVersion::Sdb1);
    EXPECT_NE(text.find("1 NAME Anna Maria /Andersson/\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2 PLAC New York, USA\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("3 ADR1 Storgatan 5\r\n3 CITY Ume\xC3\xA5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 NOTE Kommentar: \xC3\x84NKA\r\n"), std::string::npos) << text;
    // The same record read as Sdb2 keeps its capitals, so it is the report version that decides
    // and not the look of the text.
    const std::string sdb2 = RecordText(record, GedcomVersion::V551, ReportVersion::Sdb2);
    EXPECT_NE(sdb2.find("1 NAME ANNA MARIA /ANDERSSON/\r\n"), std::string::npos) << sdb2;
}

// The value of a line with its CONC lines, starting at lines[at].
std::string ContinuedValue(const std::vector<std::string>& lines, std::size_t at) {
    // The search for a space starts at 2, behind the level digit and its space, and finds the end
    // of the tag: in "2 PLAC Stora" that is index 6, so the value starts at 7. The line must have
    // a value.
    std::string value = lines[at].substr(lines[at].find(' ', 2) + 1);
    // These CONC lines stand one level below the line they continue, so a "2 PLAC" is followed by
    // "3 CONC".
    const char conc = static_cast<char>(lines[at][0] + 1);
    for (std::size_t i = at + 1;
         i < lines.size() && lines[i].starts_with(std::string{conc} + " CONC "); ++i) {
        // Seven is the length of "3 CONC ". The pieces are joined with nothing between them, as a
        // reader of CONC does.
        value += lines[i].substr(7);
    }
    return value;
}

// Undoes the doubling of "@" in 5.5.1 values so that they can be compared and counted as plain
// text. Pairs are taken from the left, and a single "@" is kept.
std::string WithoutDoubledAts(std::string_view text) {
    std::string single;
    for (std::size_t i = 0; i < text.size(); ++i) {
        single += text[i];
        // Steps over the second of a pair after the first has been copied: "@@@@" becomes "@@".
        if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') ++i;
    }
    return single;
}

// 5.5.1 holds 120 characters in PLAC, on one line: a longer place is cut after a word, and the
// whole of it goes into a note on the birth. 7.0 has no such limit and holds the place whole.
TEST(GedcomPlace, LongPlaceCutAtAWordIn551AndWholeIn70) {
    const std::string falun = test::Cp1252(
        "Stora Kopparbergs bergslag i Falu Kristine församling, Kopparbergs län, Dalarna, "
        "enligt husförhörslängden i Kopparbergsbergslagsförsamlingarna 1915 till 1925");
    std::string words;
    // Sixty times four characters make 240, twice the limit, with a comma and a space at each
    // possible cut; the cut may end in neither.
    for (int i = 0; i < 60; ++i) words += "ab, ";
    // The 119 letters leave room for one more character, and that one is a space. The cut has to
    // give it up, or the line would end in a space.
    std::string spaces = std::string(119, 'y') + "      z";
    // Each place hits another limit. In the one of euro signs the line is full first: 255 bytes
    // less 2 for CR LF and 7 for "2 PLAC " leave 246, room for 82 signs of three bytes, well under
    // 120 characters.
    const std::vector<std::string> places = {
        falun,
        std::string(120, 'x'),              // just fits
        std::string(121, 'x'),              // one word too long: cut at the limit
        std::string(13000, 'x') + " slut",  // very long
        std::string(200, '\x80'),  // the euro sign, three bytes each: the line is the limit
        std::string(200, '@'),     // written twice in 5.5.1
        std::string(60, '\xF6') + " " + std::string(70, '\xE4'),
        words,
        spaces,
    };
    for (const std::string& fodort : places) {
        DeathRecord record;
        record.Personnr = "1";
        record.Fodort = fodort;
        // The record writes the place without the spaces around it, so the expected text has to be
        // trimmed too; the one made of "ab, " ends in a space.
        const std::string whole = Utf8(Trim(fodort));
        for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
            const std::vector<std::string> lines = SplitLines(RecordText(record, version));
            const auto plac = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.starts_with("2 PLAC ");
            });
            ASSERT_NE(plac, lines.end()) << fodort.size();
            const std::size_t at = static_cast<std::size_t>(plac - lines.begin());
            // The note has to be the very next line and on level 2, which makes it a note on the
            // birth and not on the place or the person.
            const bool noted = at + 1 < lines.size() && lines[at + 1].starts_with("2 NOTE Ort: ");
            if (version == GedcomVersion::V70) {
                // In 7.0 just a leading "@" is doubled, so the value of 200 of them is expected
                // with one more in front and the others as they are.
                EXPECT_EQ(ContinuedValue(lines, at), whole.front() == '@' ? "@" + whole : whole);
                EXPECT_FALSE(noted);
                continue;
            }
            EXPECT_FALSE(lines[at + 1].starts_with("3 CONC")) << fodort.size();
            // The 2 is for the CR LF that SplitLines took away; the limit counts the line with it.
            EXPECT_LE(plac->size() + 2, kGedcomLineLimit) << fodort.size();
            // The limit of 120 counts an "@" once although two are written, so the pairs are
            // undone before counting.
            const std::string cut = WithoutDoubledAts(plac->substr(7));
            // Counts the bytes that are not UTF-8 continuation bytes, those of the form 10xxxxxx.
            // That is the number of characters: "ö" is C3 B6 and counts once.
            EXPECT_LE(
                std::count_if(cut.begin(), cut.end(), [](char c) { return (c & 0xC0) != 0x80; }),
                120)
                << cut;
            // Must hold before the code below reads the character after the cut as
            // whole[cut.size()].
            ASSERT_TRUE(whole.starts_with(cut)) << cut;
            // When nothing was cut off there must be no note, as it would say the same thing
            // twice.
            if (cut.size() == whole.size()) {
                EXPECT_FALSE(noted) << cut;
                continue;
            }
            ASSERT_TRUE(noted) << fodort.size();
            // The note holds the place in full, including the part that PLAC already has, and runs
            // on over CONC lines where it is too long for one.
            EXPECT_EQ(WithoutDoubledAts(ContinuedValue(lines, at + 1)), "Ort: " + whole);
            EXPECT_NE(cut.back(), ' ') << cut;
            EXPECT_NE(cut.back(), ',') << cut;
            // After a word, unless the first word alone is too long.
            const char next = whole[cut.size()];
            // A cut that contains a space has at least one whole word and must end where a word
            // ends. One without a space lies inside the first word, which is cut wherever the
            // limit falls.
            if (cut.find(' ') != std::string::npos) {
                EXPECT_TRUE(next == ' ' || next == ',') << cut;
            }
        }
    }
    DeathRecord record;
    record.Personnr = "1";
    record.Fodort = falun;
    const std::string text = RecordText(record, GedcomVersion::V551);
    // The cut after "i" leaves 107 characters. The next word has 34 letters and would bring the
    // place to 142, past the limit of 120, so it goes to the note with the rest.
    EXPECT_NE(
        text.find(
            "\r\n2 PLAC Stora Kopparbergs bergslag i Falu Kristine f\xC3\xB6rsamling, "
            "Kopparbergs l\xC3\xA4n, Dalarna, enligt husf\xC3\xB6rh\xC3\xB6rsl\xC3\xA4ngden i\r\n"
            "2 NOTE Ort: Stora Kopparbergs"),
        std::string::npos)
        << text;
}

// The identifier in a record: the 5.5.1 _UID or the 7.0 UID.
std::string UidIn(const std::string& text) {
    // The CR LF and the level in front make sure that the tag is found at the start of a line and
    // not inside a value.
    for (std::string_view tag : {"\r\n1 _UID ", "\r\n1 UID "}) {
        const std::size_t at = text.find(tag);
        // Both forms have 36 characters: a UID is 32 hex digits and 4 dashes, a _UID is 32 hex
        // digits and 4 check digits. The first identifier in the text is the one returned.
        if (at != std::string::npos) return text.substr(at + tag.size(), 36);
    }
    // An empty result stands for a record without an identifier, and the length check on the first
    // one in the test below would catch that.
    return {};
}

// A person whose names begin with letters outside ASCII and whose death is known by the year
// alone, the two things that the reports write in different ways.
DeathRecord Lindqvist() {
    DeathRecord record;
    record.Personnr = "19250505-2228";
    record.Efternamn = test::Cp1252("Öberg Lindqvist");
    record.Fornamn = test::Cp1252("Åsa Anna-Lisa");
    record.Foddat = "1925-05-05";
    record.Doddat = "1970";
    record.Ort = test::Cp1252("Långby");
    return record;
}

// The same person, printed by either version of the disc, has one identifier in every file:
// the case, the DOS or Windows bytes, spaces and Vok's two ways of writing a year alone aside.
TEST(GedcomUid, SamePersonSameUidInEveryFile) {
    const std::string uid = UidIn(RecordText(Lindqvist(), GedcomVersion::V70));
    ASSERT_EQ(uid.size(), 36u);
    std::string identity;
    std::u32string codes;
    AppendPersonIdentity(identity, Lindqvist(), codes);
    // The text the identifier is made from: number, surname, first names, birth and death in this
    // order, in small letters and UTF-8, with a line feed between them. If it changes in any way,
    // people get other identifiers than in files written before.
    EXPECT_EQ(identity,
              "19250505-2228\n\xC3\xB6"
              "berg lindqvist\n\xC3\xA5sa anna-lisa\n1925-05-05\n1970");
    // The identity string has been compared by now and serves as working room in this call. The
    // result ties the text above to the UID that the record carries.
    const UuidText text = TextOfUuid(PersonUuid(Lindqvist(), identity, codes));
    EXPECT_EQ(std::string(text.data(), text.size()), uid);

    DeathRecord sdb1 = Lindqvist();
    // Byte 99 is "Ö" in the DOS character set, as 8F below is "Å". The literal is broken after it
    // because the "B" that follows is a hex digit.
    sdb1.Efternamn =
        "\x99"
        "BERG  LINDQVIST ";  // DOS bytes, capitals, two spaces
    sdb1.Fornamn =
        "\x8F"
        "SA ANNA-LISA";
    // A year alone and a year with month and day 00 say the same thing and must give the same
    // identity.
    sdb1.Doddat = "1970-00-00";
    sdb1.Ort = "L\x86NGBY";
    // Record number 40 instead of 1 shows that the place in the file has no part in the
    // identifier.
    const std::string fromSdb1 = RecordText(sdb1, GedcomVersion::V70, ReportVersion::Sdb1, 40);
    EXPECT_EQ(UidIn(fromSdb1), uid);
    // The double space is still in NAME: spaces are drawn together in the identity and not in the
    // text that is written.
    EXPECT_NE(fromSdb1.find("1 NAME \xC3\x85sa Anna-Lisa /\xC3\x96"
                            "berg  Lindqvist/"),
              std::string::npos)
        << fromSdb1;

    // 5.5.1: the same 16 bytes in the PAF form.
    std::string digits;
    // Builds the expected digits from the UID: no dashes, and capitals. The cast to unsigned char
    // is needed because toupper takes no negative values other than EOF.
    for (char c : uid) {
        if (c != '-') digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string paf = UidIn(RecordText(sdb1, GedcomVersion::V551, ReportVersion::Sdb1));
    // Just the first 32 characters are compared, as the four check digits have no counterpart in
    // the dashed form.
    EXPECT_EQ(paf.substr(0, 32), digits);
    EXPECT_EQ(paf.size(), 36u);

    // Another person in any of these gets another identifier.
    const std::vector<void (*)(DeathRecord&)> others = {
        [](DeathRecord& r) { r.Personnr = "19250505-2236"; },
        [](DeathRecord& r) { r.Efternamn = "Lindqvist"; },
        [](DeathRecord& r) { r.Fornamn = "Anna-Lisa"; },
        [](DeathRecord& r) { r.Foddat = "1925-05-06"; },
        [](DeathRecord& r) { r.Doddat = "1971"; },
        [](DeathRecord& r) { r.Doddat = "1970-02-01"; },
    };
    // Each change touches a single identity field of a fresh copy, so a field that dropped out of
    // the identity would show up here by itself. The last one tells a full date in 1970 from the
    // year alone.
    for (auto change : others) {
        DeathRecord other = Lindqvist();
        change(other);
        EXPECT_NE(UidIn(RecordText(other, GedcomVersion::V70)), uid);
    }
    // The address, the notes and the source are no part of who the person is.
    DeathRecord moved = Lindqvist();
    moved.Ort = test::Cp1252("Umeå");
    moved.Kommentar = "Gift";
    moved.Kalla = "SDB2";
    EXPECT_EQ(UidIn(RecordText(moved, GedcomVersion::V70)), uid);
}

// A field as the identity reads it: in small letters, with single spaces and none at either end.
// ASCII is read eight bytes at a time where those hold no space at an end and no two spaces:
// every field of up to eleven letters, small and capital, and spaces reads as byte by byte.
TEST(GedcomUid, IdentityFieldsOfLettersAndSpacesEverywhere) {
    // A small letter, a capital and a space are enough for the rules tested: what gets lowered,
    // what is kept and where spaces are dropped.
    const char bytes[] = {'a', 'Q', ' '};
    std::string room;
    std::u32string codes;
    // Eleven goes past one step of eight bytes and leaves a rest of up to three, so both ways of
    // reading and the change from one to the other are covered. The sizes 0 to 11 make 265,720
    // fields together.
    for (std::size_t size = 0; size <= 11; ++size) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < size; ++i) count *= std::size(bytes);
        for (std::size_t n = 0; n < count; ++n) {
            std::string field;
            // Reads n as a number in base 3 whose digits pick the letters, so each n below count
            // gives a different field. With size 2 and n = 5 the digits are 2 and 1, which is "
            // Q".
            for (std::size_t k = 0, rest = n; k < size; ++k, rest /= std::size(bytes)) {
                field += bytes[rest % std::size(bytes)];
            }
            std::string expected;
            bool space = false;
            for (const char c : field) {
                if (c == ' ') {
                    // A space is only remembered here, and one before the first letter is not. It
                    // is written when another letter follows, so spaces at the end vanish and
                    // several in a row become one.
                    space = !expected.empty();
                    continue;
                }
                if (space) expected += ' ';
                space = false;
                expected += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            // The "x" in front shows that the field is added to what the string already holds and
            // doesn't replace it, and that a leading space is dropped even when the string isn't
            // empty.
            std::string identity = "x";
            AppendIdentityField(identity, field, room, codes);
            ASSERT_EQ(identity, "x" + expected) << "'" << field << "'";
        }
    }
}

// Windows-1252's Š š Ž Œ are themselves in a name, whether SDB2 prints it or SDB1 in capitals:
// the two are one person, to the repeat check and in the identifier.
TEST(GedcomUid, WindowsLettersThatAreDosLettersTooAreOnePerson) {
    DeathRecord sdb2;
    sdb2.Personnr = "19300101-2381";
    // Byte 9A is "š" in Windows-1252 and a different letter in the DOS character set, so the name
    // comes out right only if the bytes are read as Windows ones.
    sdb2.Efternamn =
        "Ku\x9A"
        "elj";
    sdb2.Fornamn = "Ana";
    DeathRecord sdb1 = sdb2;
    // Byte 8A is the capital of the same letter. Written from an Sdb1 report the name must come
    // out as "Kušelj" again.
    sdb1.Efternamn =
        "KU\x8A"
        "ELJ";
    sdb1.Fornamn = "ANA";
    const std::string text = RecordText(sdb2, GedcomVersion::V551);
    EXPECT_NE(text.find("1 NAME Ana /Ku\xC5\xA1"
                        "elj/\r\n"),
              std::string::npos)
        << text;
    const std::string capitals = RecordText(sdb1, GedcomVersion::V551, ReportVersion::Sdb1);
    EXPECT_NE(capitals.find("1 NAME Ana /Ku\xC5\xA1"
                            "elj/\r\n"),
              std::string::npos)
        << capitals;
    EXPECT_EQ(UidIn(text), UidIn(capitals));
    PersonKeyRoom room;
    // The repeat check has its own key beside the identifier. If the two disagreed, a person could
    // be dropped as a repeat and yet have another identifier, or the other way round.
    EXPECT_EQ(PersonKeyOf(sdb2, room), PersonKeyOf(sdb1, room));
    DeathRecord subert = sdb2;
    // Here the capital stands before small letters, so its reading can't depend on the whole name
    // being in capitals.
    subert.Efternamn =
        "\x8A"
        "ubert";
    EXPECT_NE(RecordText(subert, GedcomVersion::V70)
                  .find("1 NAME Ana /\xC5\xA0"
                        "ubert/\r\n"),
              std::string::npos);
}

// The number with the TAB that line cleaning keeps after it is the same person's, to the repeat
// check of several reports too.
TEST(GedcomRecord, AWholeNumberWithATabIsTheSamePerson) {
    DeathRecord plain;
    plain.Personnr = "19010203-1234";
    plain.Efternamn = "Berg";
    DeathRecord tab = plain;
    // The trailing space and tab are not part of the number, and the key and the identifier must
    // both read past them.
    tab.Personnr = "19010203-1234 \t";
    PersonKeyRoom room;
    EXPECT_EQ(PersonKeyOf(tab, room), PersonKeyOf(plain, room));
    EXPECT_EQ(UidIn(RecordText(tab, GedcomVersion::V70)),
              UidIn(RecordText(plain, GedcomVersion::V70)));
}

// Every INDI of a file has its own identifier: a person printed twice, in one report or in two
// (a person without a whole number whose other fields differ is no repeat), gets the identifier
// of the second occurrence, the same on any number of threads, in chunks of any size, and
// whether the identifiers are given in memory or from the file's log once it is written.
TEST(GedcomUid, APersonPrintedTwiceGetsTheIdentifierOfItsOccurrence) {
    const std::vector<std::string> entry = {"19010203-1234",
                                            "Berg, Eva",
                                            "Torget 1",
                                            test::Cp1252("123 45 Umeå"),
                                            test::Cp1252("Död 1980"),
                                            test::Cp1252("Källor:"),
                                            "SDB"};
    // These are views into the strings of entry and into literals, so entry has to stay as it is
    // until the report has been put together.
    std::vector<std::string_view> lines;
    // Gives six persons in turn, Berg and Ek three times each, so the occurrences of one person
    // have another person between them.
    for (int i = 0; i < 3; ++i) {
        lines.insert(lines.end(), entry.begin(), entry.end());
        lines.insert(lines.end(), {"19020304-2222", "Ek, Per", "Torget 2", "123 45 Ume\xE5",
                                   "D\xF6"
                                   "d 1981",
                                   "K\xE4llor:", "SDB"});
    }
    std::string report;
    for (std::string_view line : lines) report += std::string(line) + "\r\n";
    // Has to hold what the converter makes of the entry. The entry has no birth line, so its birth
    // date comes from the identity number, and "Död 1980" gives the year alone.
    DeathRecord berg;
    berg.Personnr = "19010203-1234";
    berg.Efternamn = "Berg";
    berg.Fornamn = "Eva";
    berg.Foddat = "1901-02-03";
    berg.Doddat = "1980";
    std::string room;
    std::u32string codes;
    const Uuid first = PersonUuid(berg, room, codes);
    // Later occurrences are named from the first identifier and their own count, not from the one
    // before: the third is NameUuid(first, "3"). The first keeps the person's plain identifier.
    const std::vector<Uuid> expected = {first, NameUuid(first, "2"), NameUuid(first, "3")};
    for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
        std::string reference;
        for (unsigned threads : {1u, 2u, 3u}) {
            for (std::size_t chunk : {std::size_t{7}, std::size_t{40}, std::size_t{0}}) {
                for (bool logged : {false, true}) {
                    test::TextRun run;
                    run.kind = OutputKind::Gedcom;
                    run.gedcom = version;
                    run.reading.threads = threads;
                    run.reading.chunkSize = chunk;
                    run.logIdentifiers = logged;
                    const test::TextReport reports[] = {{report, ReportVersion::Sdb2}};
                    const test::ConvertedText converted = test::ConvertTexts(reports, run);
                    ASSERT_TRUE(converted.whole);
                    // The first run, on one thread with identifiers from memory, sets the text
                    // that the other runs of this version must match byte for byte.
                    if (reference.empty()) reference = converted.output;
                    EXPECT_EQ(converted.output, reference)
                        << threads << " threads, chunks " << chunk << (logged ? ", logged" : "");
                }
            }
        }
        std::set<std::string> uids;
        std::vector<std::string> bergs;
        // Walks from one INDI line to the next. The search for a UID starts at the record itself,
        // so the UID of the source record in the 7.0 header isn't picked up.
        for (std::size_t at = 0; (at = reference.find("@ INDI\r\n", at)) != std::string::npos;
             ++at) {
            const std::string uid = UidIn(reference.substr(at));
            uids.insert(uid);
            // The 8 steps over "@ INDI" and its CR LF to the next line, and 16 is the length of
            // the text compared.
            if (reference.compare(at + 8, 16, "1 NAME Eva /Berg") == 0) bergs.push_back(uid);
        }
        // Six records and six different identifiers: a set drops duplicates, so two equal ones
        // would make it smaller.
        EXPECT_EQ(uids.size(), 6u);
        ASSERT_EQ(bergs.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const UuidText text = TextOfUuid(expected[i]);
            const PafUidText paf = PafUidOf(expected[i]);
            // Both forms are 36 characters without a closing zero, which is why the length is
            // given.
            EXPECT_EQ(bergs[i], version == GedcomVersion::V70 ? std::string(text.data(), 36)
                                                              : std::string(paf.data(), 36));
        }
    }
}

// The file's log spans its reports as the register does: a person of a later report that is no
// repeat (no whole number, another address) gets the identifier of its next occurrence, after
// records that ran on past a chunk and records numbered past nine and ninety-nine.
TEST(GedcomUid, TheLogGivesTheRegistersIdentifiersAcrossReports) {
    std::string first;
    std::string second;
    for (int i = 0; i < 120; ++i) {
        // Every third person has a number that isn't whole, 40 of the 120. These can't be
        // recognised as repeats by number, while the others can.
        const std::string number =
            i % 3 == 0 ? "19010203-0000" : "1902030" + std::to_string(i % 10) + "-2222";
        const std::string entry = number + "\r\nBerg, Eva\r\nTorget 1\r\n123 45 Ume\xE5\r\nD\xF6" +
                                  "d 1980\r\nK\xE4llor:\r\nSDB\r\n";
        first += entry;
        std::string moved = entry;
        // In the second report the address carries the running number. The persons without a whole
        // number have the addresses 0, 3, 6 and so on, never the 1 of the first report, so they
        // are not repeats and get written again.
        moved.replace(moved.find("Torget 1"), 8, "Torget " + std::to_string(i));
        second += moved;
    }
    for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
        const test::TextReport reports[] = {{first, ReportVersion::Sdb2},
                                            {second, ReportVersion::Sdb2}};
        test::TextRun run;
        run.kind = OutputKind::Gedcom;
        run.gedcom = version;
        // Taken before logIdentifiers is set below, so this text has its identifiers from memory.
        // The run is made anew for each version, which keeps the setting from carrying over.
        const test::ConvertedText reference = test::ConvertTexts(reports, run);
        ASSERT_TRUE(reference.whole);
        // More records than the first report has persons means that some of the second one were
        // written. Otherwise no identifier would reach across the reports and the comparison would
        // prove little.
        ASSERT_GT(reference.recordsWritten, 120u);  // the second report's persons without a number
        for (unsigned threads : {1u, 4u}) {
            for (std::size_t chunk : {std::size_t{50}, std::size_t{333}, std::size_t{0}}) {
                run.reading.threads = threads;
                run.reading.chunkSize = chunk;
                run.logIdentifiers = true;
                const test::ConvertedText logged = test::ConvertTexts(reports, run);
                ASSERT_TRUE(logged.whole);
                EXPECT_EQ(logged.output, reference.output)
                    << threads << " threads, chunks " << chunk;
            }
        }
    }
}

// The value of a note continued over CONC lines, and its lines.
struct Continued {
    // The pieces joined as a reader would join them, with any doubled "@" still doubled.
    std::string value;
    // The lines as written, level and tag included, for checks on their length and on where they
    // were cut.
    std::vector<std::string> lines;
};

// The record has no field but the comment and a number that isn't whole, so its only NOTE is the
// comment's and the "2 CONC" lines belong to it.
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

// Checks that each lead byte is followed by as many continuation bytes as it announces. This finds
// a letter cut in two on both lines: C3 at the end of one lacks its second byte, and B6 at the
// start of the next is no lead byte.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 0;
        // The length test comes before the loop that reads the following bytes, so nothing past
        // the end is read. A length of 0 is a continuation byte without a lead.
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
    // In UTF-8 the second takes two bytes and the third, an en dash, three, and "@" is doubled.
    // Each sets another bar to cutting at an arbitrary byte.
    const std::string_view pieces[] = {"ord ", "\xF6", "\x96", "@", "  ", "ab"};
    for (std::size_t shift = 0; shift < 12; ++shift) {
        for (std::string_view piece : pieces) {
            // The first line has room for 255 - 2 - 7 - 11 = 235 bytes of the comment, after CR
            // LF, the tag and "Kommentar: ". With 230 to 241 letters in front, that point moves
            // from five bytes inside the pieces to six before them.
            std::string kommentar(230 + shift, 'x');
            for (int i = 0; i < 60; ++i) kommentar += piece;
            kommentar += std::string(300, 'y') + " slut";
            const Continued note = NoteOf(kommentar);
            std::string expected = "Kommentar: " + Utf8(kommentar);
            std::string escaped;
            // The "@" is doubled by hand here, because NoteOf leaves the value as it was written.
            for (char c : expected) {
                escaped += c;
                if (c == '@') escaped += '@';
            }
            ASSERT_EQ(note.value, escaped) << "shift " << shift << " piece " << piece;
            // Makes sure that the note was cut at least twice, so the checks below also see a line
            // that is a continuation and is itself continued.
            ASSERT_GT(note.lines.size(), 2u);
            for (std::size_t i = 0; i < note.lines.size(); ++i) {
                const std::string& line = note.lines[i];
                EXPECT_LE(line.size() + 2, kGedcomLineLimit) << line;
                EXPECT_TRUE(IsValidUtf8(line)) << line;
                const std::string value = line.substr(7);
                if (i + 1 < note.lines.size()) {
                    // Readers may drop a space at the end of a line or at the start of a value.
                    // The cut must therefore have a character that is no space on both sides.
                    EXPECT_NE(value.back(), ' ') << line;
                    EXPECT_NE(note.lines[i + 1][7], ' ') << note.lines[i + 1];
                    // "@@" stands for one "@": a piece ends with a whole number of them.
                    std::size_t ats = 0;
                    while (ats < value.size() && value[value.size() - 1 - ats] == '@') ++ats;
                    // An odd number would mean that a pair was split over two lines, and each half
                    // would be read by itself.
                    EXPECT_EQ(ats % 2, 0u) << line;
                }
            }
        }
    }
}

// Where no two characters but spaces stand side by side, a space becomes a CONT's line break:
// no piece begins or ends with a space, which readers would drop.
TEST(GedcomLongLines, TextWithSpacesEverywhereIsStillKept) {
    std::string kommentar;
    // Gives 401 characters in which each letter has a space beside it, so no place is left where
    // CONC could cut.
    for (int i = 0; i < 200; ++i) kommentar += "a ";
    kommentar += "b";
    DeathRecord record;
    record.Personnr = "1";
    record.Kommentar = kommentar;
    std::string value;
    bool inNote = false;
    for (const std::string& line : SplitLines(RecordText(record, GedcomVersion::V551))) {
        EXPECT_LE(line.size() + 2, kGedcomLineLimit);
        if (line.starts_with("1 NOTE ")) {
            value = line.substr(7);
            inNote = true;
        } else if (inNote && (line.starts_with("2 CONC ") || line.starts_with("2 CONT "))) {
            EXPECT_NE(line[7], ' ') << line;
            // Index 5 is the last letter of the tag and tells CONT from CONC. A CONT took the
            // place of a space, so one is put back when the value is joined.
            value += (line[2] == 'C' && line[5] == 'T' ? " " : "") + line.substr(7);
        } else {
            // The note ends at the first line that doesn't continue it, so that a CONC or CONT of
            // a later tag isn't added.
            inNote = false;
            continue;
        }
        EXPECT_NE(line.back(), ' ') << line;
    }
    EXPECT_EQ(value, "Kommentar: " + kommentar);
}

// Two fields share the note, the second on a CONT line. That line is continued by a CONC on its
// own level 2, a sibling, since both belong to the NOTE on level 1.
TEST(GedcomLongLines, ContinuedRegistrationLinesKeepTheirLevel) {
    DeathRecord record;
    record.Personnr = "1";
    record.Kyrkobokf = test::Cp1252("Kyrkobokförd i Småby");
    record.Kommentar = std::string(300, 'k');
    const std::vector<std::string> lines = SplitLines(RecordText(record, GedcomVersion::V551));
    const std::vector<std::string> expected = {
        "1 NOTE Kyrkobokf\xC3\xB6rd: Kyrkobokf\xC3\xB6rd i Sm\xC3\xA5"
        "by",
        "2 CONT Kommentar: " + std::string(255 - 2 - 7 - 11, 'k'),
        "2 CONC " + std::string(300 - (255 - 2 - 7 - 11), 'k')};
    const auto note = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("1 NOTE ");
    });
    // Three lines are read from the note on, so they have to be there. A missing note gives the
    // end iterator and is caught here as well.
    ASSERT_LE(note + 3, lines.end());
    EXPECT_EQ(std::vector<std::string>(note, note + 3), expected);
}

TEST(Gedcom70, NoConcNoCharacterSetAndIdentityNumber) {
    // More than twice the length of a 5.5.1 line. In 7.0 it has to stay on one line, where 5.5.1
    // would need CONC.
    std::string kommentar(600, 'z');
    kommentar += " @ slut";
    DeathRecord record = FullRecord();
    record.Kommentar = kommentar;
    // Looks like a pointer to the source record. With its first "@" doubled it is read as text,
    // and the second one can stay single.
    record.Kalla = "@S1@ falsk";
    // Header, record and trailer are put together into a whole file, so the tags that 7.0 doesn't
    // have are looked for in each of its parts.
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

// A birth line without a place ('Född 13/12 1901') leaves its year's last digits where a place
// would stand. The table keeps the fields as split; GEDCOM reads the date from the two, keeps
// the field beside it, and writes no place.
TEST(GedcomRun, ABirthLineWithoutAPlaceGivesItsDateAndNoPlace) {
    struct Case {
        std::string line;
        std::string row;  // Foddat;Fodort; in the table
        std::string date;
        std::string field;
    };
    // The split takes the last digits of the year for the place: "13/12 1901" is stored as
    // 19-12-13 with the place "01", and 19 and 01 together give 1901 again. In the other two rows
    // it is 190 and "1".
    const Case cases[] = {
        {test::Cp1252("Född 13/12 1901"), "19-12-13;01;", "13 DEC 1901", "19-12-13"},
        {test::Cp1252("Född 1/12 1901"), "190-12-01;1;", "1 DEC 1901", "190-12-01"},
        {test::Cp1252("Född 13/2 1901"), "190-02-13;1;", "13 FEB 1901", "190-02-13"},
    };
    for (const Case& c : cases) {
        const std::string report =
            test::Report({"19011213-1234", "Berg, Eva", "Torget 1", test::Cp1252("123 45 Umeå"),
                          test::Cp1252("Död 1980"), c.line, test::Cp1252("Källor:"), "SDB"});
        const std::string table =
            test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Table).output;
        // The semicolon in front ties the match to the start of a column, so "19-12-13" can't
        // match inside a longer value.
        EXPECT_NE(table.find(std::string(";") + std::string(c.row)), std::string::npos) << table;
        for (GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
            test::TextRun run;
            run.kind = OutputKind::Gedcom;
            run.gedcom = version;
            const test::TextReport reports[] = {{report, ReportVersion::Sdb2}};
            const std::string ged = test::ConvertTexts(reports, run).output;
            // What is kept beside the date is the field as it was split, not the line of the
            // report.
            const std::string kept = version == GedcomVersion::V70
                                         ? "3 PHRASE " + std::string(c.field)
                                         : "2 NOTE Datum: " + std::string(c.field);
            // The match runs from BIRT on to DEAT, so no further line can stand in the birth, a
            // place least of all.
            EXPECT_NE(ged.find("\r\n1 BIRT\r\n2 DATE " + std::string(c.date) + "\r\n" + kept +
                               "\r\n1 DEAT\r\n"),
                      std::string::npos)
                << ged;
            EXPECT_EQ(ged.find(" PLAC "), std::string::npos) << ged;
        }
    }
}

// What GEDCOM 5.5.1 holds, construct by construct: the longest value in characters, and
// whether CONC may continue it (only text: a note, the source's title and author).
struct Limit {
    std::size_t longest = 0;  // 0: none of its own, the line's
    bool conc = false;
};

// The parent matters for CONT alone, which has no limit of its own: under ADDR it is an address
// line of 60 characters, and elsewhere it takes the rule of the tag it continues. An unknown tag
// gets no limit and may not be continued by CONC.
Limit LimitOf(std::string_view tag, std::string_view parent) {
    static const std::map<std::string_view, Limit> kLimits = {
        {"NAME", {120, false}}, {"GIVN", {120, false}}, {"SURN", {120, false}},
        {"PLAC", {120, false}}, {"ADDR", {60, false}},  {"ADR1", {60, false}},
        {"CITY", {60, false}},  {"POST", {10, false}},  {"DATE", {35, false}},
        {"FACT", {90, false}},  {"PAGE", {248, false}}, {"REFN", {20, false}},
        {"TYPE", {90, false}},  {"NOTE", {0, true}},    {"TITL", {248, true}},
        {"AUTH", {248, true}},
    };
    // The second call has an empty parent, so the recursion ends after at most one more step even
    // if the parent were itself a CONT.
    if (tag == "CONT") return parent == "ADDR" ? Limit{60, false} : LimitOf(parent, "");
    const auto found = kLimits.find(tag);
    return found == kLimits.end() ? Limit{} : found->second;
}

// Counts characters and not bytes, by leaving out the UTF-8 continuation bytes. The limits of the
// table are in characters, that of the line in bytes.
std::size_t Characters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Every line of a 5.5.1 file within 255 bytes, every value within its construct's limit, CONC
// only under text and cut between two characters that are no spaces.
void ExpectWithin551Limits(const std::string& text, const std::string& what) {
    // Holds the latest tag on each level, so the parent of a line on level 2 is whatever stands at
    // index 1. Levels are read as a single digit, hence ten places.
    std::vector<std::string> tags(10);
    std::string previousValue;
    // Starting at the header drops the byte order mark, which would otherwise be taken for the
    // level of the first line. The text has to contain "0 HEAD", as substr throws when it isn't
    // found.
    const std::vector<std::string> lines = SplitLines(text.substr(text.find("0 HEAD")));
    for (const std::string& line : lines) {
        ASSERT_LE(line.size() + 2, kGedcomLineLimit) << what << ": " << line;
        ASSERT_TRUE(IsValidUtf8(line)) << what;
        const auto level = static_cast<std::size_t>(line[0] - '0');
        ASSERT_LT(level, tags.size()) << line;
        // Without a second space the line is a tag alone, like "1 BIRT", and has an empty value.
        const std::size_t tagEnd = line.find(' ', 2);
        std::string tag =
            line.substr(2, tagEnd == std::string::npos ? std::string::npos : tagEnd - 2);
        // On a line with an identifier the first word is "@I1@" and the tag comes after it.
        if (tag.starts_with('@')) tag = line.substr(tagEnd + 1);  // 0 @I1@ INDI
        const std::string value = tagEnd == std::string::npos ? "" : line.substr(tagEnd + 1);
        const std::string_view parent = level > 0 ? std::string_view(tags[level - 1]) : "";
        if (tag == "CONC") {
            // What a CONC continues is the construct one level above it, for instance the NOTE. A
            // CONT before it stands on the same level and is part of that NOTE.
            const std::string_view continued =
                tags[level] == "CONT" && level > 0 ? std::string_view(tags[level - 1]) : parent;
            EXPECT_TRUE(LimitOf(continued, "").conc) << what << ": CONC under " << continued;
            EXPECT_FALSE(value.empty() || value.front() == ' ') << what << ": " << line;
            // Together with the check of the value's first character this covers both sides of the
            // cut. The previous value may itself be that of a CONC.
            EXPECT_FALSE(previousValue.empty() || previousValue.back() == ' ')
                << what << ": " << line;
        } else {
            const Limit limit = LimitOf(tag, parent);
            if (limit.longest > 0) {
                // A doubled "@" counts as one character, as the pair is only the way it is
                // written.
                EXPECT_LE(Characters(WithoutDoubledAts(value)), limit.longest)
                    << what << ": " << line;
            }
            // CONC is not entered, so a second one in a row still finds the tags of the construct
            // that both continue.
            tags[level] = tag;
        }
        previousValue = value;
    }
}

// The records of reports with fields of every length around the limits, every letter of both
// character sets and control characters inside fields, and of the fixture reports.
TEST(Gedcom551, EveryLineAndValueWithinWhat551Holds) {
    std::vector<std::string> texts;
    std::string letters;
    // All 224 byte values from the space up, so each letter of either character set comes up once
    // in every field.
    for (int byte = 0x20; byte < 0x100; ++byte) letters += static_cast<char>(byte);
    // The sizes lie on and just past the limits of 60 and 120 characters and the 255 bytes of a
    // line; 10000 needs a great many CONC lines.
    for (std::size_t size :
         std::initializer_list<std::size_t>{1, 60, 61, 120, 121, 255, 256, 10000}) {
        std::string words;
        while (words.size() < size) words += "Ab\xE5\x8A ";
        // Cuts the last word to reach the exact size, which may leave a space at the end.
        words.resize(size);
        texts.push_back(std::string(size, 'x'));
        texts.push_back(words);
        texts.push_back(std::string(size, '@'));
        texts.push_back(std::string(size, '\xF6'));
    }
    texts.push_back(letters);
    texts.push_back(
        "Anna\tMaria\x01\x1F"
        "Berg\x7F");
    for (const std::string& field : texts) {
        // The same text goes into every field, the number and the dates too, so each construct
        // meets each length and each odd character.
        DeathRecord record;
        record.Personnr = field;
        record.Efternamn = field;
        record.Fornamn = field;
        record.Adress = field;
        record.Postnr = field;
        record.Ort = field;
        record.Doddat = field;
        record.Foddat = field;
        record.Fodort = field;
        record.Kyrkobokf = field;
        record.Kommentar = field;
        record.Kalla = field;
        for (ReportVersion report : {ReportVersion::Sdb2, ReportVersion::Sdb1}) {
            const std::string text = RecordText(record, GedcomVersion::V551, report);
            // A record alone has no header, and ExpectWithin551Limits looks for one to start from.
            ExpectWithin551Limits("0 HEAD\r\n" + text, "field of " + std::to_string(field.size()));
            // What a construct could not hold is whole in a note.
            if (field.find_first_not_of('x') != std::string::npos) continue;
            // (NAME holds both names, " /" and "/": two of 58 characters fit)
            const std::pair<std::string_view, std::size_t> notes[] = {
                {"Ort: ", 120},      {"Adress: ", 10},        {"F\xC3\xB6rnamn: ", 58},
                {"Efternamn: ", 58}, {"K\xC3\xA4lla: ", 248}, {"Personnummer: ", 90}};
            // The comparison goes both ways: the note must be there when the field is longer than
            // its limit, and must be missing when it fits.
            for (const auto& [label, longest] : notes) {
                // (its head: a long note goes on in CONC lines)
                EXPECT_EQ(text.find(std::string(label) + field.substr(0, 200)) != std::string::npos,
                          field.size() > longest)
                    << label << field.size();
            }
        }
    }
    const std::string fixtures = VOK_FIXTURES;
    const std::pair<std::string, ReportVersion> reports[] = {
        {fixtures + "/sdb2_dos_pages.txt", ReportVersion::Sdb2},
        {fixtures + "/../gedcom_readers/fixtures/sdb2_readers.txt", ReportVersion::Sdb2},
        {fixtures + "/../gedcom_readers/fixtures/sdb1_readers.txt", ReportVersion::Sdb1},
        {fixtures + "/../gramps/fixtures/sdb2_letters.txt", ReportVersion::Sdb2},
        {fixtures + "/../gramps/fixtures/sdb1_capitals.txt", ReportVersion::Sdb1},
        {fixtures + "/../cli/reports/sdb2_generated.txt", ReportVersion::Sdb2},
        {fixtures + "/../cli/reports/sdb1_generated.txt", ReportVersion::Sdb1},
    };
    for (const auto& [name, version] : reports) {
        // Binary mode keeps the report's line ends and bytes as they are on disk, on Windows too.
        std::ifstream file(name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        const std::string report((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
        // These go through the whole conversion, so the header, the trailer and the numbering of
        // the records are held to the limits as well.
        const std::string text = test::ConvertText(report, version, OutputKind::Gedcom).output;
        ExpectWithin551Limits(text, name);
    }
}

// Every record of a run is one person, the header first and the trailer last.
TEST(GedcomRun, EveryRecordOnePerson) {
    // The first entry is in DOS bytes, where 94 is "ö", 86 is "å" and 84 is "ä", and the second in
    // Windows-1252. The second also has no line for postcode and town and none for the birth.
    const std::string report =
        test::Report({"19010203-1234", "G\x94ransson, Karl", "Storgatan 5",
                      "123 45 Sm\x86"
                      "by",
                      "D\x94"
                      "d 4/5 1980",
                      "F\x94"
                      "dd 3/2 1901 i Storby",
                      "K\x84llor:", "SDB", "19020304-2222", "Berg, Eva", "Torget 1",
                      test::Cp1252("Död 1980"), test::Cp1252("Källor:"), "SDB"});
    const test::ConvertedText converted =
        test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Gedcom);
    EXPECT_EQ(converted.recordsWritten, 2u);
    EXPECT_TRUE(
        converted.output.starts_with("\xEF\xBB\xBF"
                                     "0 HEAD\r\n"));
    EXPECT_TRUE(converted.output.ends_with("\r\n0 TRLR\r\n"));
    // The records are numbered from 1 in the order of the report.
    EXPECT_NE(converted.output.find("\r\n0 @I1@ INDI\r\n1 NAME Karl /G\xC3\xB6ransson/\r\n"),
              std::string::npos);
    EXPECT_NE(converted.output.find("\r\n0 @I2@ INDI\r\n1 NAME Eva /Berg/\r\n"), std::string::npos);
    EXPECT_NE(converted.output.find("\r\n3 CITY Sm\xC3\xA5"
                                    "by\r\n"),
              std::string::npos);
    // The birth date comes from the identity number when the entry has none.
    EXPECT_NE(converted.output.find("\r\n2 DATE 4 MAR 1902\r\n"), std::string::npos);
}

// A line that fits in the writer's block is put there in one go, any other piece by piece: lines
// of every value length (with and without an "@", which 5.5.1 doubles and 7.0 only in front),
// and with no value, written until they have crossed several block ends each at a different
// place, must read as they are written one by one.
TEST(GedcomLines, LinesOfEveryLengthAcrossBlockEnds) {
    for (const GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
        std::string output;
        std::string expected;
        {
            LineWriter writer([&output](std::string_view bytes) {
                output.append(bytes);
                return true;
            });
            std::string escaped;
            GedcomLines lines(writer, version, escaped);
            // Goes on until the text is three blocks long, whatever the block size is, so the test
            // keeps crossing block ends if that is changed.
            for (std::size_t line = 0; expected.size() < 3 * LineWriter::kBlockSize; ++line) {
                const char level = static_cast<char>('1' + line % 3);
                const std::string_view tag = line % 2 == 0 ? "NOTE" : "PLAC";
                // The length runs from 0 to 199 and starts again, and the letter changes from line
                // to line, so a piece that is lost, doubled or moved can't go unseen.
                std::string value(line % 200, static_cast<char>('a' + line % 26));
                if (line % 5 == 0 && !value.empty()) value[line % value.size()] = '@';
                lines.Text(level, tag, value);
                // Puts a line without a value between the others, written by another method, so
                // the two have to work together at the block ends.
                if (line % 7 == 0) lines.Raw(level, "BIRT");
                std::string written = value;
                // The expected text is built letter by letter without GedcomLines: each "@" twice
                // for 5.5.1, and for 7.0 one more just when the value starts with it.
                if (version == GedcomVersion::V551) {
                    written.clear();
                    for (const char c : value) written += c == '@' ? "@@" : std::string(1, c);
                } else if (!value.empty() && value.front() == '@') {
                    written.insert(0, "@");
                }
                expected += std::string(1, level) + " " + std::string(tag);
                // An empty value leaves no space behind the tag.
                if (!value.empty()) expected += " " + written;
                expected += "\r\n";
                if (line % 7 == 0) expected += std::string(1, level) + " BIRT\r\n";
            }
            writer.Flush();
        }
        EXPECT_EQ(output, expected) << (version == GedcomVersion::V551 ? "5.5.1" : "7.0");
    }
}

// An "@" at every place of short values, with tags of four letters and of others, is doubled in
// 5.5.1 and only in front in 7.0.
TEST(GedcomLines, AnAtAtEveryPlaceOfShortValues) {
    for (const GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
        for (std::size_t size = 1; size <= 40; ++size) {
            // Each size from 1 to 40 is tried with the "@" at each of its places, which makes 820
            // values for each version.
            for (std::size_t at = 0; at < size; ++at) {
                // Tags of four, six and three letters take turns with the place of the "@", so the
                // value starts at different distances from the start of the line.
                const std::string_view tag = at % 3 == 0 ? "NOTE" : at % 3 == 1 ? "PHRASE" : "UID";
                std::string value(size, 'x');
                value[at] = '@';
                std::string output;
                {
                    LineWriter writer(
                        [&output](std::string_view bytes) {
                            output.append(bytes);
                            return true;
                        },
                        LineWriter::Sink::OnThisThread);
                    std::string escaped;
                    GedcomLines lines(writer, version, escaped);
                    lines.Text('2', tag, value);
                    writer.Flush();
                }
                std::string written = value;
                // Inserting a second "@" where the first one stands gives the doubled pair. In 7.0
                // this applies to index 0 alone, and elsewhere the value is written unchanged.
                if (version == GedcomVersion::V551 || at == 0) written.insert(at, "@");
                EXPECT_EQ(output, "2 " + std::string(tag) + " " + written + "\r\n")
                    << size << " " << at;
            }
        }
    }
}

}  // namespace
}  // namespace vok
