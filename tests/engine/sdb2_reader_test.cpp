// Tests of the SDB2 report reader, run through the in-memory converter.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "convert_text.h"
#include "death_record.h"

namespace vok {
namespace {

constexpr std::string_view kMarker =
    "(F\xF6"
    "ddat <> Personnr)";

using test::Report;

// The table rows after the header row, each without its line end.
std::vector<std::string> TableRows(std::string_view report) {
    return test::TableRows(
        test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Table).output);
}

// The written records, read back from the table rows.
std::vector<DeathRecord> Records(std::string_view report) {
    return test::RecordsFromTable(
        test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Table).output);
}

// The worked example: an entry read from the start of a run, with a rule of dashes inside.
const std::vector<std::string> kExampleEntry = {
    "19010203-1234",
    "Andersson, Karl Johan",
    "Storgatan 5",
    test::Cp1252("123 45 Småby"),
    test::Cp1252("Kyrkobokförd i Småby församling,"),
    test::Cp1252("mantalsskriven i Småby"),
    "----------",
    test::Cp1252("Död 4/5 1980"),
    test::Cp1252("Född 3/2 1901 i Storby"),
    "Gift",
    test::Cp1252("Källor:"),
    test::Cp1252("Skattelängd 1981"),
};

const std::string kExampleRow = test::Cp1252(
    "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Småby;1980-05-04;"
    "Kyrkobokförd i Småby församling, ;i Småby;1901-02-03;Storby;Gift;"
    "Skattelängd 1981;");

TEST(Sdb2Reader, WorkedExampleGivesItsTableRow) {
    std::string table =
        test::ConvertText(Report(kExampleEntry), ReportVersion::Sdb2, OutputKind::Table).output;
    EXPECT_EQ(table,
              "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;"
              "Fodort;Kommentar;Kalla;\r\n" +
                  kExampleRow + "\r\n");
}

TEST(Sdb2Reader, WorkedExampleExportsUncapitalisedAndNumbered) {
    std::string report = Report(kExampleEntry) + Report(kExampleEntry);
    test::ConvertedText out =
        test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Export, "ut.frl", "ut.ant");
    const auto exportLine = [](std::string number) {
        return test::ExportLine({.number = std::move(number),
                                 .Fornamn = "Karl Johan",
                                 .Efternamn = "Andersson",
                                 .Foddat = "1901-02-03",
                                 .Fodort = "Storby",
                                 .Doddat = "1980-05-04",
                                 .Ort = test::Cp1252("Småby"),
                                 .Adress = "Storgatan 5",
                                 .Kalla = test::Cp1252("Skattelängd 1981")});
    };
    EXPECT_EQ(out.output,
              "Fornlid - Vok.Exe\r\nut.frl\r\n\r\n\r\n" + exportLine("1") + exportLine("2"));
    const std::string notesLine = test::Cp1252(
        ":Personnr: 19010203-1234@#Dödadress: Storgatan 5 123 45 Småby@#"
        "Kyrkobokförd: Kyrkobokförd i Småby församling, @#"
        "Mantalsskriven: i Småby@#Kommentar: Gift@#\r\n");
    EXPECT_EQ(out.notes, "Fornlid - Vok.Exe\r\nut.ant\r\n\r\n\r\n1" + notesLine + "2" + notesLine);
}

TEST(Sdb2Reader, BirthDateDifferentFromPersonnrPutsTheMarkerInFront) {
    auto records = Records(Report({"19010203-1234", "Andersson, Karl Johan", "Storgatan 5",
                                   test::Cp1252("123 45 Småby"), test::Cp1252("Död 4/5 1980"),
                                   test::Cp1252("Född 3/2 1902 i Storby"), "Gift",
                                   test::Cp1252("Källor:"), test::Cp1252("Skattelängd 1981")}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Foddat, "1902-02-03");
    EXPECT_EQ(records[0].Kommentar, std::string(kMarker) + "  Gift");
}

TEST(Sdb2Reader, PageFurnitureAnywhereChangesNothing) {
    const std::string_view furniture[] = {
        "",
        "   ",
        "\f",
        "\t \t",
        "Sveriges D\xF6"
        "dbok 1901-2009",
        "Sveriges D\x94"
        "dbok, sida 2",
        "Poster, i urvalet: 12",
        "------------------------------",
    };
    const std::vector<std::string_view> entry(kExampleEntry.begin(), kExampleEntry.end());
    for (std::string_view page : furniture) {
        // The furniture line before, between every two lines of the entry, and after it.
        std::string report;
        for (std::string_view line : entry) {
            report += std::string(page) + "\r\n" + std::string(line) + "\r\n";
        }
        report += std::string(page) + "\r\n";
        auto rows = TableRows(report);
        ASSERT_EQ(rows.size(), 1u) << "furniture: " << testing::PrintToString(page);
        EXPECT_EQ(rows[0], kExampleRow) << "furniture: " << testing::PrintToString(page);
    }
}

TEST(Sdb2Reader, NearFurnitureIsCountedAsAnEntryLine) {
    for (std::string_view notFurniture : {"sveriges d\xF6"
                                          "dbok",
                                          "---------", "Poster,i urval"}) {
        std::vector<std::string_view> lines{notFurniture};
        lines.insert(lines.end(), kExampleEntry.begin(), kExampleEntry.end());
        std::string report;
        for (std::string_view line : lines) report += std::string(line) + "\r\n";
        auto records = Records(report);
        ASSERT_EQ(records.size(), 1u) << notFurniture;
        EXPECT_EQ(records[0].Personnr, notFurniture);
        EXPECT_EQ(records[0].Efternamn, "19010203-1234");  // the real number became the name
        EXPECT_EQ(records[0].Adress, "Storgatan 5");       // the name line's address was replaced
        EXPECT_EQ(records[0].Postnr, "");
        // the date taken from the false number never matches the birth line's
        EXPECT_EQ(records[0].Kommentar, std::string(kMarker) + test::Cp1252(" 123 45 Småby Gift"));
    }
}

// A head of identity, name and two address lines, the lines under test, then the sources.
std::string EntryWith(const std::vector<std::string>& body,
                      std::string_view heading = test::Cp1252("Källor:")) {
    std::string report =
        Report({"19010203-1234", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Småby")});
    report += Report(body);
    report += Report({heading, "SDB2"});
    return report;
}

TEST(Sdb2Reader, DeathKeywordInEitherCodePageAndCase) {
    struct Case {
        std::string line;
        std::string doddat;
    };
    const Case cases[] = {
        {test::Cp1252("Död 4/5 1980"), "1980-05-04"},
        {test::Cp1252("DÖD 4/5 1980"), "1980-05-04"},
        {test::Cp1252("död 4/5 1980"), "1980-05-04"},
        {"D\x94"
         "d 4/5 1980",
         "1980-05-04"},
        {"D\x94"
         "D 4/5 1980",
         "1980-05-04"},
        {test::Cp1252("Dödsorsak okänd"), test::Cp1252("okänd")},
        {test::Cp1252("Död 1980"), "1980"},
    };
    for (const Case& c : cases) {
        auto records = Records(EntryWith({c.line}));
        ASSERT_EQ(records.size(), 1u) << c.line;
        EXPECT_EQ(records[0].Doddat, c.doddat) << c.line;
        EXPECT_EQ(records[0].Kommentar, "") << c.line;
    }
}

TEST(Sdb2Reader, SourcesHeadingInEitherCodePageAndCase) {
    for (std::string_view heading : {"K\xE4"
                                     "llor:",
                                     "K\xC4"
                                     "LLOR:",
                                     "K\x84"
                                     "llor:",
                                     "k\xE4"
                                     "llor: (2)"}) {
        auto records = Records(EntryWith({"Gift"}, heading));
        ASSERT_EQ(records.size(), 1u) << heading;
        EXPECT_EQ(records[0].Kalla, "SDB2");
        EXPECT_EQ(records[0].Kommentar, "Gift");
    }
}

TEST(Sdb2Reader, HeadingWithoutColonIsACommentAndTheEntryStaysOpen) {
    auto records =
        Records(EntryWith({}, test::Cp1252("Källor")) + Report({test::Cp1252("Källor:"), "Dsb"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kommentar, test::Cp1252("Källor SDB2"));
    EXPECT_EQ(records[0].Kalla, "Dsb");
}

TEST(Sdb2Reader, ClosingLineTakenByAKeywordRuleLeavesTheEntryOpen) {
    auto records =
        Records(Report({"19010203-1234", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Småby"),
                        test::Cp1252("Källor:"), test::Cp1252("Dödbok Småby"),
                        test::Cp1252("Skattelängd"), test::Cp1252("Källor:"), "SDB2"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Doddat, test::Cp1252("Småby"));
    EXPECT_EQ(records[0].Kommentar, test::Cp1252("Skattelängd"));
    EXPECT_EQ(records[0].Kalla, "SDB2");
}

TEST(Sdb2Reader, HeadLinesComeBeforeTheSourcesHeading) {
    // A heading as 2nd line is the name, and the line after it is an address line.
    auto records = Records(Report({"19010203-1234", test::Cp1252("Källor:"), "SDB2", "Gift",
                                   test::Cp1252("Källor:"), "Dsb"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Efternamn, test::Cp1252("Källor:"));
    EXPECT_EQ(records[0].Adress, "Gift");
    EXPECT_EQ(records[0].Kalla, "Dsb");
}

TEST(Sdb2Reader, OneAddressLineMakesTheNextLineTheSecondAddress) {
    auto records = Records(Report({"19010203-1234", "Berg, Per", test::Cp1252("123 45 Småby"),
                                   "Gift", test::Cp1252("Källor:"), "SDB2"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Adress, "Gift");
    EXPECT_EQ(records[0].Postnr, "123 45");
    EXPECT_EQ(records[0].Kommentar, "");
}

TEST(Sdb2Reader, RegistrationTextAndItsCensusPart) {
    struct Case {
        std::vector<std::string> body;
        std::string kyrkobokf;
        std::string mantalskr;
    };
    const Case cases[] = {
        {{test::Cp1252("Kyrkobokförd i Småby"), test::Cp1252("Storby förs."),
          test::Cp1252("Död 4/5 1980")},
         test::Cp1252("Kyrkobokförd i Småby Storby förs."),
         ""},
        // a second registration line runs on, it does not start afresh
        {{test::Cp1252("Kyrkobokförd i Småby"), test::Cp1252("Folkbokförd i Storby"),
          test::Cp1252("Född 3/2 1901")},
         test::Cp1252("Kyrkobokförd i Småby Folkbokförd i Storby"),
         ""},
        {{test::Cp1252("Folkbokförd i Småby, MANTALSSKRIVEN i Storby"),
          test::Cp1252("Född 3/2 1901")},
         test::Cp1252("Folkbokförd i Småby, "),
         "i Storby"},
        {{test::Cp1252("KYRKOBOKFÖRD i Småby mantalsskriven"), test::Cp1252("Född 3/2 1901")},
         test::Cp1252("KYRKOBOKFÖRD i Småby "),
         ""},
        // DOS bytes for the keywords
        {{"Kyrkobokf\x94"
          "rd i Sm\x86"
          "by",
          "mantalsskriven i Storby",
          "F\x94"
          "dd 3/2 1901"},
         "Kyrkobokf\x94"
         "rd i Sm\x86"
         "by ",
         "i Storby"},
        {{"Folkbokf\x94"
          "rd i Sm\x86"
          "by",
          "D\x94"
          "d 4/5 1980"},
         "Folkbokf\x94"
         "rd i Sm\x86"
         "by",
         ""},
        // the birth line before the registration: nothing is split out
        {{test::Cp1252("Född 3/2 1901"),
          test::Cp1252("Kyrkobokförd i Småby, mantalsskriven i Storby"),
          test::Cp1252("Död 4/5 1980")},
         test::Cp1252("Kyrkobokförd i Småby, mantalsskriven i Storby"),
         ""},
        // a second birth line keeps the census text the first one took out
        {{test::Cp1252("Kyrkobokförd i Småby, mantalsskriven i Storby"),
          test::Cp1252("Född 3/2 1901"), test::Cp1252("Född 3/2 1901 i Storby")},
         test::Cp1252("Kyrkobokförd i Småby, "),
         "i Storby"},
        // "Kyrkobokf." is an SDB1 word, not a registration line here
        {{test::Cp1252("Kyrkobokf. Småby")}, "", ""},
    };
    for (const Case& c : cases) {
        auto records = Records(EntryWith(c.body));
        ASSERT_EQ(records.size(), 1u) << *c.body.begin();
        EXPECT_EQ(records[0].Kyrkobokf, c.kyrkobokf) << *c.body.begin();
        EXPECT_EQ(records[0].Mantalskr, c.mantalskr) << *c.body.begin();
    }
}

TEST(Sdb2Reader, RegistrationWithoutDeathOrBirthSwallowsTheNextEntry) {
    std::string report = Report({"19010203-1234",
                                 "Berg, Per",
                                 "Storgatan 5",
                                 test::Cp1252("123 45 Småby"),
                                 test::Cp1252("Kyrkobokförd i Småby"),
                                 test::Cp1252("Källor:"),
                                 "SDB2",
                                 "19020304-5678",
                                 "Lund, Eva",
                                 "Torget 1",
                                 test::Cp1252("Död 4/5 1980"),
                                 "Ogift",
                                 test::Cp1252("Källor:"),
                                 "SDB2b",
                                 "19030405-9012",
                                 "Ek, Ola",
                                 "Gatan 2",
                                 "222 22 By",
                                 test::Cp1252("Källor:"),
                                 "SDB2c"});
    test::ConvertedText out = test::ConvertText(report, ReportVersion::Sdb2, OutputKind::Export);
    EXPECT_NE(out.notes.find(test::Cp1252("\r\n1:Personnr: 19010203-1234@#"
                                          "Dödadress: Storgatan 5 123 45 Småby@#"
                                          "Kyrkobokförd: Kyrkobokförd i Småby "
                                          "Källor: SDB2 19020304-5678 Lund, Eva Torget 1@#"
                                          "Mantalsskriven: @#Kommentar: Ogift@#\r\n"
                                          "2:Personnr: 19030405-9012@#")),
              std::string::npos)
        << out.notes;
    EXPECT_NE(out.output.find("\r\n" +
                              test::ExportLine({.number = "1",
                                                .Fornamn = "Per",
                                                .Efternamn = "Berg",
                                                .Foddat = "1901-02-03",
                                                .Doddat = "1980-05-04",
                                                .Ort = test::Cp1252("Småby"),
                                                .Adress = "Storgatan 5",
                                                .Kalla = "SDB2b"}) +
                              "2\\\\\\Ola\\Ek\\"),
              std::string::npos)
        << out.output;
}

TEST(Sdb2Reader, BirthLineMarkers) {
    struct Case {
        std::vector<std::string> body;
        std::string foddat;
        std::string kommentar;
    };
    const std::string marker(kMarker);
    const Case cases[] = {
        {{test::Cp1252("Född 3/2 1901 i Storby"), "Gift"}, "1901-02-03", "Gift"},
        {{"Gift", test::Cp1252("Född 3/2 1902 i Storby")}, "1902-02-03", marker + " Gift"},
        {{test::Cp1252("Född 3/2 1902"), test::Cp1252("Född 4/2 1902"), "Gift"},
         "1902-02-04",
         marker + " " + marker + "  Gift"},
        // no date text: no marker, and the writer fills the date from the number
        {{test::Cp1252("Född"), "Gift"}, "1901-02-03", "Gift"},
        {{"Gift"}, "1901-02-03", "Gift"},
        {{test::Cp1252("FöDD 3/2 1902 i Storby")}, "1902-02-03", marker + " "},
        {{"F\x94"
          "dd 3/2 1902 i Storby"},
         "1902-02-03",
         marker + " "},
    };
    for (const Case& c : cases) {
        auto records = Records(EntryWith(c.body));
        ASSERT_EQ(records.size(), 1u) << *c.body.begin();
        EXPECT_EQ(records[0].Foddat, c.foddat) << *c.body.begin();
        EXPECT_EQ(records[0].Kommentar, c.kommentar) << *c.body.begin();
    }
}

TEST(Sdb2Reader, EntryWithoutClosingLineIsDropped) {
    std::string report = Report(kExampleEntry);
    report += Report({"19020304-5678", "Lund, Eva", test::Cp1252("Källor:")});
    auto rows = TableRows(report);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], kExampleRow);
    EXPECT_TRUE(TableRows(Report({"19020304-5678", "Lund, Eva", "Gift"})).empty());
}

TEST(Sdb2Reader, LongLinesHaveNoSixteenBitLimit) {
    const std::string longPlace(40000, 'x');
    const std::string birthLine = test::Cp1252("Född 3/2 1901 ") + longPlace + " i Storby";
    const std::string postalLine = "123 45 " + longPlace;
    auto records = Records(EntryWith({birthLine, longPlace}) +
                           Report({"19020304-5678", "Lund, Eva", "Torget", postalLine,
                                   test::Cp1252("Källor:"), "SDB2"}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Fodort, "Storby");
    EXPECT_EQ(records[0].Foddat, "1901 " + longPlace + "-02-03");
    EXPECT_EQ(records[0].Kommentar, std::string(kMarker) + "  " + longPlace);
    EXPECT_EQ(records[1].Ort, longPlace);
}

TEST(Sdb2Reader, RegistrationRunningPastSixteenBitLineNumbersStillCloses) {
    std::string report =
        Report({"19010203-1234", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Småby"),
                test::Cp1252("Kyrkobokförd i Småby")});
    std::string registration = test::Cp1252("Kyrkobokförd i Småby");
    for (int line = 0; line < 40'000; ++line) {
        report += "Rad\r\n";
        registration += " Rad";
    }
    report += Report({test::Cp1252("Död 4/5 1980"), test::Cp1252("Källor:"), "SDB2"}) +
              EntryWith({"Gift"});
    auto records = Records(report);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].Kyrkobokf == registration) << "length " << records[0].Kyrkobokf.size();
    EXPECT_EQ(records[0].Doddat, "1980-05-04");
    EXPECT_EQ(records[0].Kalla, "SDB2");
    EXPECT_EQ(records[1].Efternamn, "Berg");
    EXPECT_EQ(records[1].Kommentar, "Gift");
}

TEST(Sdb2Reader, SourcesHeadingAroundTheSixteenBitTopCloses) {
    // The heading as the entry's 32,766th to 32,769th counted line.
    for (int headingLine : {32'766, 32'767, 32'768, 32'769}) {
        std::string report =
            Report({"19010203-1234", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Småby")});
        for (int line = 5; line < headingLine; ++line) report += "Rad\r\n";
        report += Report({test::Cp1252("Källor:"), "SDB2"}) + EntryWith({"Gift"});
        auto records = Records(report);
        ASSERT_EQ(records.size(), 2u) << headingLine;
        EXPECT_EQ(records[0].Kalla, "SDB2") << headingLine;
        EXPECT_EQ(records[0].Kommentar.size(), std::size_t(headingLine - 5) * 4 - 1) << headingLine;
        EXPECT_EQ(records[1].Personnr, "19010203-1234") << headingLine;
        EXPECT_EQ(records[1].Kommentar, "Gift") << headingLine;
    }
}

TEST(Sdb2Reader, ManyBirthLinesOverOneRegistration) {
    // The census word is looked for at every birth line, also in a registration that a later
    // registration line replaced; the markers of all mismatching birth lines stand in front.
    auto records = Records(
        Report({"19010203-1234", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Småby"),
                test::Cp1252("Kyrkobokförd i A"), "utan ordet",
                test::Cp1252("Född 3/2 1902 i Storby"), test::Cp1252("Född 3/2 1903 i Storby"),
                test::Cp1252("Kyrkobokförd i B, mantalsskriven i C"),
                test::Cp1252("Född 3/2 1901 i Storby"), "Gift", test::Cp1252("Källor:"), "SDB2"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kyrkobokf, test::Cp1252("Kyrkobokförd i B, "));
    EXPECT_EQ(records[0].Mantalskr, "i C");
    EXPECT_EQ(records[0].Kommentar, std::string(kMarker) + " " + std::string(kMarker) + "  Gift");
}

TEST(Sdb2Reader, MarkersOfARecordDoNotCarryOverToTheNext) {
    auto records =
        Records(EntryWith({test::Cp1252("Född 3/2 1902 i Storby")}) + EntryWith({"Gift"}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Kommentar, std::string(kMarker) + " ");
    EXPECT_EQ(records[1].Kommentar, "Gift");
}

TEST(Sdb2Reader, PrintedPagesFromDos) {
    // Two pages printed from DOS: form feeds, page heads and rules (one between the sources
    // heading and its closing line), DOS letters, a line ending in TAB and LF.
    std::string report = test::ReadFileBytes(VOK_FIXTURES "/sdb2_dos_pages.txt");
    ASSERT_FALSE(report.empty());
    auto rows = TableRows(report);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              "18991231-0101;\x8E"
              "ngstr\x94"
              "m;Hilda Maria;Backv\x84"
              "gen 3;560 13;"
              "J\x99"
              "NK\x99"
              "PING;1975-01-09;Kyrkobokf\x94"
              "rd i Bottnaryd, ;i Bottnaryd;"
              "1899-12-31;Bottnaryd;\x84"
              "nka;Skatteverket 1981;");
    EXPECT_EQ(rows[1],
              "19050607-2222;Svensson;Nils;Storgatan 1;123 45;Sm\x86"
              "by;1980-12-01;"
              "Folkbokf\x94"
              "rd i Sm\x86"
              "by f\x94"
              "rs.;;1905-06-07;;;Skatteverket 1981;");
}

}  // namespace
}  // namespace vok
