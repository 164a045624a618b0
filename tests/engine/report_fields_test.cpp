// Tests of the line cleaning and the field operations that both readers share.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cp1252.h"
#include "death_record.h"
#include "report_fields.h"
#include "text.h"

namespace vok {
namespace {

TEST(CleanReportLine, StripsOuterSpacesAndControlRuns) {
    struct Case {
        std::string raw;
        std::string cleaned;
    };
    const Case cases[] = {
        {"  Per  ", "Per"},
        {"\fPer", "Per"},
        {"Per\t\r", "Per"},
        {"Per\f", "Per"},
        {"\n\nPer\n", "Per"},
        {"\t \tPer", "\tPer"},  // the space stops the stripping; the last trim takes it
        {"\t \t", ""},
        {"\t \t \t", "\t"},        // a line of its own for the reader
        {"Per\tOla", "Per\tOla"},  // control characters further in stay
        {" \t Per \t ", "Per"},
        {"", ""},
        {"\x0B"
         "Per",
         "\x0B"
         "Per"},  // a vertical tab is not among the stripped characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanReportLine(c.raw), c.cleaned) << "raw: " << testing::PrintToString(c.raw);
    }
}

TEST(IsNumericText, SignDigitsAndOneSeparator) {
    struct Case {
        std::string text;
        bool numeric;
    };
    const Case cases[] = {
        {"123", true},
        {"12 ", true},
        {" 7", true},
        {"+5", true},
        {"-5", true},
        {"1.5", true},
        {"1,5", true},
        {".5", true},
        {"5.", true},
        {"0", true},
        {"", false},
        {"   ", false},
        {"+", false},
        {"-", false},
        {".", false},
        {"1.2.3", false},
        {"1,2.3", false},
        {"123A", false},
        {"S12", false},
        {"1 2", false},
        {"--5", false},
        {"5-", false},
        {"\t5", false},
        {"1e5", false},
        {test::Cp1252("12²"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumericText(c.text), c.numeric) << "text: '" << c.text << "'";
    }
}

TEST(IsNumericText, TheQuickAnswersAgreeWithTheGeneralRuleForEveryOpeningByte) {
    for (int byte = 0; byte < 256; ++byte) {
        const char first = static_cast<char>(byte);
        for (const std::string& rest : {std::string(), std::string("5"), std::string("5 "),
                                        std::string(" 5"), std::string("A")}) {
            const std::string text = first + rest;
            EXPECT_EQ(IsNumericText(text), detail::IsNumericTextInGeneral(text))
                << "byte " << byte << " then '" << rest << "'";
        }
    }
}

TEST(NormaliseReportDate, DayMonthYearAndTheOddShapes) {
    struct Case {
        std::string date;
        std::string normalised;
    };
    const Case cases[] = {
        {"5/3 1950", "1950-03-05"},
        {"15/12 1950", "1950-12-15"},
        {"15/12 1950.", "1950-12-15"},
        {"05/3 1950", "1950-03-05"},
        {"5/03 1950", "1950-03-05"},
        {"123/4 1950", "1950-04-123"},
        {"5/3 195", "195-03-05"},
        {"5/3 19501", "19501-03-05"},
        {"5/3  1950", "1950-03-05"},
        {"0/0 1950", "1950-00-00"},
        {"x/3 1950", "1950-03-?"},
        {"/3 1950", "1950-03-?"},
        {"5/ 1950", "1950-?-05"},
        {"5/3/4 1950", "1950-?-05"},
        {"5.3 1950", "1950"},
        {"1950", "1950"},
        {"19500305", "19500305"},
        {test::Cp1252("5/3 1950 Umeå"), test::Cp1252("1950 Umeå-03-05")},
        {"5/3 1950abc.", "1950-03-05"},
        {"5/3 ", "-03-05"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseReportDate(c.date), c.normalised) << "date: '" << c.date << "'";
    }
}

// The date rules as first written, without the one-step shape: split at the first space, the
// year after it, day and month before it split at the first slash.
std::string NormaliseReportDateStepByStep(std::string_view date) {
    auto part = [](std::string_view text) -> std::string {
        if (!IsNumericText(text)) return "?";
        return text.size() == 1 ? "0" + std::string(text) : std::string(text);
    };
    const std::size_t space = date.find(' ');
    if (space == std::string_view::npos) return std::string(date);
    std::string_view year = Trim(date.substr(space + 1));
    if (!year.empty() && year.back() == '.') year = year.substr(0, 4);
    const std::string_view head = date.substr(0, space);
    const std::size_t slash = head.find('/');
    if (slash == std::string_view::npos) return std::string(year);
    return std::string(year) + "-" + part(Trim(head.substr(slash + 1))) + "-" +
           part(Trim(head.substr(0, slash)));
}

// The one-step shape against the step-by-step rules, over every text of up to ten characters
// made of a digit, a slash, a space and a letter: all the widths and near misses of 'd/m yyyy'.
TEST(NormaliseReportDate, OneStepShapeAgreesWithTheStepByStepRules) {
    constexpr std::string_view kAlphabet = "5/ x";
    std::string date;
    int mismatches = 0;
    auto check = [&](auto& self, std::size_t length) -> void {
        if (NormaliseReportDate(date) != NormaliseReportDateStepByStep(date) && ++mismatches <= 5) {
            ADD_FAILURE() << "'" << date << "' gave '" << NormaliseReportDate(date) << "'";
        }
        if (length == 10) return;
        for (char c : kAlphabet) {
            date.push_back(c);
            self(self, length + 1);
            date.pop_back();
        }
    };
    check(check, 0);
    EXPECT_EQ(mismatches, 0);
}

TEST(BirthDateFromPersonnr, TakesTheFirstEightCharacters) {
    EXPECT_EQ(BirthDateFromPersonnr("19500305-0000"), "1950-03-05");
    EXPECT_EQ(BirthDateFromPersonnr("195003"), "1950-03-");
    EXPECT_EQ(BirthDateFromPersonnr("19"), "19--");
    EXPECT_EQ(BirthDateFromPersonnr(""), "--");
}

TEST(NormalisePostcode, OnlyFiveCharactersAreSplit) {
    EXPECT_EQ(NormalisePostcode("12345"), "123 45");
    EXPECT_EQ(NormalisePostcode("S1234"), "S12 34");
    EXPECT_EQ(NormalisePostcode("1234"), "1234");
    EXPECT_EQ(NormalisePostcode("123456"), "123456");
    EXPECT_EQ(NormalisePostcode("123 45"), "123 45");
    EXPECT_EQ(NormalisePostcode(""), "");
}

TEST(SplitName, SurnameBeforeTheFirstComma) {
    struct Case {
        std::string line;
        std::string efternamn;
        std::string fornamn;
    };
    const Case cases[] = {
        {"Andersson, Anna Maria", "Andersson", "Anna Maria"},
        {"A, B, C", "A", "B, C"},
        {" Andersson ,Anna ", "Andersson", "Anna"},
        {"Andersson", "Andersson", "earlier"},  // no comma: the first names are left alone
        {"Andersson,", "Andersson", ""},
    };
    for (const Case& c : cases) {
        DeathRecord record;
        record.Fornamn = "earlier";
        SplitName(c.line, record);
        EXPECT_EQ(record.Efternamn, c.efternamn) << "line: " << c.line;
        EXPECT_EQ(record.Fornamn, c.fornamn) << "line: " << c.line;
    }
}

TEST(SplitBirthPlace, PlaceAfterSpaceIOrAfterEightCharacters) {
    struct Case {
        std::string text;
        std::string date;
        std::string fodort;
    };
    const Case cases[] = {
        {test::Cp1252("5/3 1950 i Umeå"), "5/3 1950", test::Cp1252("Umeå")},
        {test::Cp1252("19500305 Umeå"), "19500305", test::Cp1252("Umeå")},
        {test::Cp1252("15/3 1950 Umeå"), "15/3 195", test::Cp1252("0 Umeå")},
        {test::Cp1252("5/3 1950 inom länet"), "5/3 1950", test::Cp1252("nom länet")},
        {test::Cp1252("5/3 1950 I Umeå"), "5/3 1950",
         test::Cp1252("I Umeå")},  // a capital I: the fixed split
        {"5/3 1950", "5/3 1950", ""},
        {"5/3", "5/3", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        DeathRecord record;
        record.Fodort = "earlier";
        EXPECT_EQ(SplitBirthPlace(c.text, record), c.date) << "text: " << c.text;
        EXPECT_EQ(record.Fodort, c.fodort) << "text: " << c.text;
    }
}

TEST(ApplyAddressLine, StreetOrPostalLine) {
    struct Case {
        std::string line;
        std::string adress;
        std::string postnr;
        std::string ort;
    };
    // Every record starts with "a", "p" and "o" so that untouched fields show.
    const Case cases[] = {
        {"Storgatan 5", "Storgatan 5", "p", "o"},
        {test::Cp1252("123 45 Umeå"), "a", "123 45", test::Cp1252("Umeå")},
        {test::Cp1252("12345 Vänersborg"), "a", "123 45", test::Cp1252("Vänersborg")},
        {test::Cp1252("123 45 Vänersborg"), "a", "123 45", test::Cp1252("Vänersborg")},
        {"123 45", "a", "123", "45"},
        {"12345", "a", "", "12345"},
        {test::Cp1252("123A Umeå"), "a", "123A", "o"},
        {"12 Storgatan", "a", "12", "Storgatan"},
        {test::Cp1252("123 45 67 Umeå"), "a", "123 45",
         test::Cp1252("67 Umeå")},  // only one second group is taken
        {test::Cp1252("123 Umeå Norra"), "a", "123", test::Cp1252("Umeå Norra")},
        {test::Cp1252("Gärdet"), test::Cp1252("Gärdet"), "p", "o"},
        {"12", "a", "", "12"},
        // Five characters however the groups split them, and the widths beside five, which are
        // left as printed.
        {test::Cp1252("1234 5 Umeå"), "a", "123 45", test::Cp1252("Umeå")},
        {test::Cp1252("12 345 Umeå"), "a", "123 45", test::Cp1252("Umeå")},
        {test::Cp1252("12.45 Umeå"), "a", "12. 45", test::Cp1252("Umeå")},
        {test::Cp1252("+1234 Umeå"), "a", "+12 34", test::Cp1252("Umeå")},
        {test::Cp1252("123 4 Umeå"), "a", "1234", test::Cp1252("Umeå")},
        {test::Cp1252("1234 56 Umeå"), "a", "123456", test::Cp1252("Umeå")},
        {"123 45 ", "a", "123", "45"},
    };
    for (const Case& c : cases) {
        DeathRecord record;
        record.Adress = "a";
        record.Postnr = "p";
        record.Ort = "o";
        ApplyAddressLine(c.line, record);
        EXPECT_EQ(record.Adress, c.adress) << "line: " << c.line;
        EXPECT_EQ(record.Postnr, c.postnr) << "line: " << c.line;
        EXPECT_EQ(record.Ort, c.ort) << "line: " << c.line;
    }
}

TEST(SplitPostalLine, JoinsTheTwoGroupsWithoutNormalising) {
    DeathRecord record;
    SplitPostalLine(test::Cp1252("123 45 Vänersborg"), record);
    EXPECT_EQ(record.Postnr, "12345");
    EXPECT_EQ(record.Ort, test::Cp1252("Vänersborg"));
}

}  // namespace
}  // namespace vok
