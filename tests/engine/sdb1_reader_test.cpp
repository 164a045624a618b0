// Tests of the SDB1 report reader and of the word capitalising of its export lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "capitalise_words.h"
#include "convert_text.h"
#include "death_record.h"
#include "sdb1_reader.h"
#include "text.h"

namespace vok {
namespace {

constexpr std::string_view kMarker =
    "(F\xF6"
    "ddat <> Personnr)";

using test::Report;

// The written records, read back from the table rows.
std::vector<DeathRecord> Records(std::string_view report) {
    return test::RecordsFromTable(
        test::ConvertText(report, ReportVersion::Sdb1, OutputKind::Table).output);
}

const std::vector<std::string> kExampleEntry = {
    "19120415-0000",
    "Andersson, Anna Maria",
    "STORGATAN 5",
    test::Cp1252("123 45 UMEÅ"),
    test::Cp1252("Död 3/11 1994"),
    test::Cp1252("Född 15/4 1912 i Umeå"),
    test::Cp1252("Mantalsskriven Umeå"),
    test::Cp1252("Kyrkobokf. Umeå stadsförs."),
    test::Cp1252("Änka"),
    test::Cp1252("Källa: SDB1"),
};

TEST(Sdb1Reader, WorkedExampleTableRowKeepsTheFieldsAsRead) {
    std::string table =
        test::ConvertText(Report(kExampleEntry), ReportVersion::Sdb1, OutputKind::Table).output;
    EXPECT_EQ(table,
              test::Cp1252(
                  "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;"
                  "Fodort;Kommentar;Kalla;\r\n"
                  "19120415-0000;Andersson;Anna Maria;STORGATAN 5;123 45;UMEÅ;1994-11-03;"
                  "Umeå stadsförs.;Umeå;1912-04-15;Umeå;Änka;SDB1;\r\n"));
}

TEST(Sdb1Reader, WorkedExampleExportLineIsCapitalisedAndNotesAreNot) {
    test::ConvertedText out =
        test::ConvertText(Report(kExampleEntry) + Report(kExampleEntry), ReportVersion::Sdb1,
                          OutputKind::Export, "lista.frl", "lista.ant");
    const auto exportLine = [](std::string number) {
        return test::ExportLine({.number = std::move(number),
                                 .Fornamn = "Anna Maria",
                                 .Efternamn = "Andersson",
                                 .Foddat = "1912-04-15",
                                 .Fodort = test::Cp1252("Umeå"),
                                 .Doddat = "1994-11-03",
                                 .Ort = test::Cp1252("Umeå"),
                                 .Adress = "Storgatan 5",
                                 .Kalla = "SDB1"});
    };
    EXPECT_EQ(out.output,
              "Fornlid - Vok.Exe\r\nlista.frl\r\n\r\n\r\n" + exportLine("1") + exportLine("2"));
    const std::string notesLine = test::Cp1252(
        ":Personnr: 19120415-0000@#Dödadress: STORGATAN 5 123 45 UMEÅ@#"
        "Kyrkobokförd: Umeå stadsförs.@#Mantalsskriven: Umeå@#"
        "Kommentar: Änka@#\r\n");
    EXPECT_EQ(out.notes,
              "Fornlid - Vok.Exe\r\nlista.ant\r\n\r\n\r\n1" + notesLine + "2" + notesLine);
}

TEST(Sdb1Reader, TitleLineShiftsTheFirstEntry) {
    std::string report = Report({test::Cp1252("Sökresultat")}) + Report(kExampleEntry);
    auto records = Records(report);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Personnr, "19120415-0000");
    EXPECT_EQ(records[0].Efternamn, "");
    EXPECT_EQ(records[0].Adress, "STORGATAN 5");  // the name line went there first
    EXPECT_EQ(records[0].Postnr, "");
    EXPECT_EQ(records[0].Kommentar, test::Cp1252("Sökresultat 123 45 UMEÅ Änka"));
}

// An entry with its identity number, name and two address lines, then the given lines, then a
// source.
std::string EntryWith(const std::vector<std::string>& body) {
    return Report({"19120415-0000", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Umeå")}) +
           Report(body) + Report({test::Cp1252("Källa: SDB1")});
}

TEST(Sdb1Reader, LinesKnownByTheirLetters) {
    struct Case {
        std::string line;
        std::string DeathRecord::*field;
        std::string value;
    };
    const Case cases[] = {
        {test::Cp1252("Död 3/11 1994"), &DeathRecord::Doddat, "1994-11-03"},
        {test::Cp1252("DÖD 3/11 1994"), &DeathRecord::Doddat, "1994-11-03"},
        {"D\x94"
         "d 3/11 1994",
         &DeathRecord::Doddat, "1994-11-03"},
        {test::Cp1252("Född 15/4 1912 i Umeå"), &DeathRecord::Fodort, test::Cp1252("Umeå")},
        {"F\x94"
         "DD 15/4 1912 i Ume\xE5",
         &DeathRecord::Foddat, "1912-04-15"},
        {test::Cp1252("Mantalsskriven Umeå"), &DeathRecord::Mantalskr, test::Cp1252("Umeå")},
        {test::Cp1252("MANTALSSKRIVEN Umeå"), &DeathRecord::Mantalskr, test::Cp1252("Umeå")},
        {test::Cp1252("Mantalsskr. i Umeå "), &DeathRecord::Mantalskr, test::Cp1252("i Umeå")},
        {test::Cp1252("Mantalsskr.Umeå"), &DeathRecord::Mantalskr, ""},
        {test::Cp1252("Mantal Umeå"), &DeathRecord::Kommentar,
         test::Cp1252("Mantal Umeå")},  // no "skr"
        {test::Cp1252("KYRKOBOKF. Umeå"), &DeathRecord::Kyrkobokf, test::Cp1252("Umeå")},
        {test::Cp1252("Kyrkobokförd i Umeå"), &DeathRecord::Kommentar,
         test::Cp1252("Kyrkobokförd i Umeå")},
    };
    for (const Case& c : cases) {
        auto records = Records(EntryWith({c.line}));
        ASSERT_EQ(records.size(), 1u) << c.line;
        EXPECT_EQ(records[0].*c.field, c.value) << c.line;
    }
}

TEST(Sdb1Reader, SourceLineInAnyCaseEndsTheEntry) {
    for (std::string_view source : {"K\xE4"
                                    "lla: SDB1",
                                    "K\xC4"
                                    "LLA: SDB1",
                                    "K\x84"
                                    "lla:SDB1",
                                    "Kalla:   SDB1  "}) {
        auto records = Records(Report(
            {"19120415-0000", "Berg, Per", "Storgatan 5", test::Cp1252("123 45 Umeå"), source,
             "19130101-1111", "Ek, Ola", "Gatan 1", "111 11 By", test::Cp1252("Källa: SDB1b")}));
        ASSERT_EQ(records.size(), 2u) << source;
        EXPECT_EQ(records[0].Kalla, "SDB1") << source;
        EXPECT_EQ(records[1].Efternamn, "Ek") << source;
    }
}

TEST(Sdb1Reader, KeywordRulesComeBeforeTheHeadLines) {
    // A name whose first and third letters are d is a death line.
    auto named = Records(Report({"19120415-0000", "Dadel, Per", "Storgatan 5",
                                 test::Cp1252("123 45 Umeå"), test::Cp1252("Källa: SDB1")}));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].Efternamn, "");
    EXPECT_EQ(named[0].Fornamn, "");

    // Without address lines the 4th line is still read as one ('\xC4nk' is not numeric).
    auto noAddress = Records(Report({"19120415-0000", "Berg, Per", test::Cp1252("Död 3/11 1994"),
                                     test::Cp1252("Änka"), test::Cp1252("Källa: SDB1")}));
    ASSERT_EQ(noAddress.size(), 1u);
    EXPECT_EQ(noAddress[0].Doddat, "1994-11-03");
    EXPECT_EQ(noAddress[0].Adress, test::Cp1252("Änka"));
    EXPECT_EQ(noAddress[0].Kommentar, "");

    // A source line as the 3rd or 4th line is an address, and nothing is written there.
    EXPECT_TRUE(
        Records(Report({"19120415-0000", "Berg, Per", test::Cp1252("Källa: SDB1")})).empty());
    EXPECT_TRUE(
        Records(Report({"19120415-0000", "Berg, Per", "Storgatan 5", test::Cp1252("Källa: SDB1")}))
            .empty());
}

TEST(Sdb1Reader, ParishLinesAreJoinedWithoutSeparator) {
    auto records =
        Records(EntryWith({test::Cp1252("Kyrkobokf. Umeå"), test::Cp1252("Kyrkobokf.  Luleå ")}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kyrkobokf, test::Cp1252("UmeåLuleå"));
}

TEST(Sdb1Reader, BirthDateMismatchIsFlaggedAndTheCommentsKept) {
    struct Case {
        std::vector<std::string> body;
        std::string kommentar;
    };
    const std::string marker(kMarker);
    const std::string otherDate = test::Cp1252("Född 16/4 1912 i Umeå");
    const std::string sameDate = test::Cp1252("Född 15/4 1912 i Umeå");
    const Case cases[] = {
        {{otherDate, test::Cp1252("Änka"), "Ogift"}, marker + test::Cp1252(" Änka Ogift")},
        {{test::Cp1252("Änka"), otherDate, "Ogift"}, marker + test::Cp1252(" Änka Ogift")},
        {{test::Cp1252("Änka"), "Ogift", otherDate},
         test::Cp1252("Änka Ogift")},  // flagged at comment lines only
        {{otherDate}, ""},
        {{sameDate, test::Cp1252("Änka"), "Ogift"}, test::Cp1252("Änka Ogift")},
    };
    for (const Case& c : cases) {
        auto records = Records(EntryWith(c.body));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Kommentar, c.kommentar);
    }
}

TEST(Sdb1Reader, EntryWithoutSourceRunsIntoTheNext) {
    std::string report =
        Report({"19120415-0000", "Andersson, Anna", "Storgatan 5", test::Cp1252("123 45 Umeå"),
                test::Cp1252("Död 3/11 1994"), "19130101-1111", "Ek, Ola", "Gatan 1", "111 11 By",
                test::Cp1252("Källa: SDB1"), "19140202-2222", "Lund, Eva", "Torget 2", "222 22 Ort",
                test::Cp1252("Källa: SDB1c"), "19150303-3333", "Berg, Per"});
    auto records = Records(report);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Personnr, "19130101-1111");
    EXPECT_EQ(records[0].Efternamn, "Andersson");
    EXPECT_EQ(records[0].Foddat, "1913-01-01");
    EXPECT_EQ(records[0].Kommentar, "Ek, Ola Gatan 1 111 11 By");
    EXPECT_EQ(records[1].Efternamn, "Lund");

    // Both numbers were counted, so the export numbers skip one; the last entry is dropped.
    test::ConvertedText out = test::ConvertText(report, ReportVersion::Sdb1, OutputKind::Export);
    EXPECT_NE(out.notes.find("\r\n2:Personnr: 19130101-1111@#"), std::string::npos) << out.notes;
    EXPECT_NE(out.notes.find("\r\n3:Personnr: 19140202-2222@#"), std::string::npos) << out.notes;
    EXPECT_EQ(out.notes.find("19150303-3333"), std::string::npos) << out.notes;
}

TEST(CapitaliseWords, WordsAfterSpacesAndOneParenthesis) {
    struct Case {
        std::string text;
        std::string capitalised;
    };
    const Case cases[] = {
        {"ANNA MARIA", "Anna Maria"},
        {"anna-lisa", "Anna-lisa"},
        {"per (pelle)", "Per (Pelle)"},
        {"per ((pelle)", "Per ((pelle)"},
        {test::Cp1252("STOCKHOLMS LÄN"), test::Cp1252("Stockholms län")},
        {test::Cp1252("VÄSTRA LÄNSVÄGEN 3"), test::Cp1252("Västra länsvägen 3")},
        {test::Cp1252("LÄNSGATAN 5"), test::Cp1252("Länsgatan 5")},
        {"storgatan 5 b", "Storgatan 5 B"},
        {"(anna)", "(anna)"},
        {"anna (", "Anna ("},
        {"anna ", "Anna "},
        {"anna  maria", "Anna  Maria"},
        {test::Cp1252("åSA öSTRA"), test::Cp1252("Åsa Östra")},
        {"o'NEIL", "O'neil"},
        {"a", "A"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapitaliseWords(c.text), c.capitalised) << c.text;
    }
}

// The rules as first written: lower-case everything but the first byte, then walk from space to
// space, stepping over one "(" and leaving a "l\xE4n" word alone.
std::string CapitaliseWordsStepByStep(std::string_view text) {
    std::string result(text);
    if (result.empty()) return result;
    result[0] = UpperCp1252(result[0]);
    for (std::size_t i = 1; i < result.size(); ++i) result[i] = LowerCp1252(result[i]);
    std::size_t space = InStr(result, " ");
    while (space != 0) {
        std::size_t target = space + 1;
        if (Mid(result, target, 1) == "(") {
            ++space;
            target = space + 1;
        }
        if (target <= result.size() && Mid(result, target, 3) !=
                                           "l\xE4"
                                           "n") {
            result[target - 1] = UpperCp1252(result[target - 1]);
        }
        space = InStr(target, result, " ");
    }
    return result;
}

// The one-pass capitalising against the step-by-step rules, over every text of up to six bytes
// made of spaces, parentheses, the letters of "l\xE4n" in both cases and one other letter.
TEST(CapitaliseWords, OnePassAgreesWithTheStepByStepRules) {
    constexpr std::string_view kAlphabet = " (lL\xE4\xC4nA";
    std::string text;
    std::string result;
    int mismatches = 0;
    auto check = [&](auto& self, std::size_t length) -> void {
        AssignCapitalisedWords(result, text);
        if (result != CapitaliseWordsStepByStep(text) && ++mismatches <= 5) {
            ADD_FAILURE() << "'" << text << "' gave '" << result << "'";
        }
        if (length == 6) return;
        for (char c : kAlphabet) {
            text.push_back(c);
            self(self, length + 1);
            text.pop_back();
        }
    };
    check(check, 0);
    EXPECT_EQ(mismatches, 0);
}

TEST(CapitaliseWords, IntoAStringReusesItAndGivesTheSameText) {
    std::string result = "some much longer earlier text";
    AssignCapitalisedWords(result, "ANNA MARIA");
    EXPECT_EQ(result, "Anna Maria");
    AssignCapitalisedWords(result, "");
    EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace vok
