// Tests of the Windows-1252 text helpers: positions on short text, trimming, case mapping.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "cp1252.h"
#include "text.h"

namespace vok {
namespace {

TEST(TextPositions, PiecesOfShortTextNeverFail) {
    struct Case {
        std::string_view got;
        std::string_view expected;
    };
    const Case cases[] = {
        {Left("abc", 2), "ab"}, {Left("abc", 5), "abc"},      {Left("", 3), ""},
        {Left("abc", 0), ""},   {Right("abc", 2), "bc"},      {Right("abc", 9), "abc"},
        {Right("", 1), ""},     {Mid("abcdef", 3), "cdef"},   {Mid("abc", 3), "c"},
        {Mid("abc", 4), ""},    {Mid("abc", 100), ""},        {Mid("abc", 0), "abc"},
        {Mid("", 1), ""},       {Mid("abcdef", 2, 3), "bcd"}, {Mid("abcdef", 5, 10), "ef"},
        {Mid("abc", 7, 2), ""}, {Mid("abc", 1, 0), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(TextPositions, SearchesCountFromOneAndGiveZeroWhenNotFound) {
    EXPECT_EQ(InStr("abcabc", "b"), 2u);
    EXPECT_EQ(InStr("abcabc", "ca"), 3u);
    EXPECT_EQ(InStr("abc", "x"), 0u);
    EXPECT_EQ(InStr("", "x"), 0u);
    EXPECT_EQ(InStr("ab", "abc"), 0u);
    EXPECT_EQ(InStr(3, "abcabc", "b"), 5u);
    EXPECT_EQ(InStr(5, "abcabc", "b"), 5u);
    EXPECT_EQ(InStr(6, "abcabc", "b"), 0u);
    EXPECT_EQ(InStr(50, "abc", "b"), 0u);
    EXPECT_EQ(InStr(0, "abc", "a"), 1u);
}

TEST(TextPositions, SearchIsCaseSensitiveUnlessAskedOtherwise) {
    EXPECT_EQ(InStr("Kyrkobokf MANTALSSKRIVEN", "mantalsskriven"), 0u);
    EXPECT_EQ(InStrIgnoringCase("Kyrkobokf MANTALSSKRIVEN", "mantalsskriven"), 11u);
    EXPECT_EQ(InStrIgnoringCase(test::Cp1252("x ÅÄÖ"), test::Cp1252("åäö")), 3u);
    EXPECT_EQ(InStrIgnoringCase("mantal", "mantalsskriven"), 0u);
    // Sought by its first two letters: a pair that goes on otherwise is passed over, also where
    // sixteen bytes are looked at together.
    EXPECT_EQ(InStrIgnoringCase("Folkbokf\xF6rd i Mariestad kommun, MAntalsskriven i Mora",
                                "mantalsskriven"),
              33u);
    EXPECT_EQ(InStrIgnoringCase("Kyrkobokf\xF6rd i Malm\xF6, mantalsskrive", "mantalsskriven"), 0u);
    EXPECT_EQ(InStrIgnoringCase("xmAntalsskriven", "mantalsskriven"), 2u);
    EXPECT_EQ(InStrIgnoringCase("", "a"), 0u);
}

// The search for ASCII words gives what the general one gives: every byte put in every place of
// the word, for words from two letters to past two of its eight-byte steps, found or missed.
TEST(TextPositions, AsciiWordSearchAgreesWithTheGeneralSearch) {
    const std::string letters = "mantalsskrivenabcdefg";
    for (std::size_t length = 2; length <= letters.size(); ++length) {
        const std::string word = letters.substr(0, length);
        ASSERT_TRUE(IsLoweredAsciiWord(word));
        for (std::size_t place = 0; place < length; ++place) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = "xM" + word + "y";
                text[2 + place] = static_cast<char>(byte);
                for (const std::string_view piece :
                     {std::string_view(text), std::string_view(text).substr(1),
                      std::string_view(text).substr(0, text.size() - 2)}) {
                    ASSERT_EQ(InStrIgnoringCaseAscii(piece, word), InStrIgnoringCase(piece, word))
                        << "word " << word << " place " << place << " byte " << byte;
                }
            }
        }
    }
    EXPECT_FALSE(IsLoweredAsciiWord("m"));
    EXPECT_FALSE(IsLoweredAsciiWord("mAntal"));
    EXPECT_FALSE(IsLoweredAsciiWord("k\xE4lla"));
}

TEST(TextTrim, RemovesSpacesOnly) {
    EXPECT_EQ(Trim("  Per  "), "Per");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim(" a b "), "a b");
    EXPECT_EQ(Trim("\tPer \t"), "\tPer \t");
    EXPECT_EQ(Trim(" \r"), "\r");
}

// The letter pairs of the code page, upper case first.
std::set<std::pair<int, int>> LetterPairs() {
    std::set<std::pair<int, int>> pairs;
    for (int c = 'A'; c <= 'Z'; ++c) pairs.insert({c, c + 0x20});
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) pairs.insert({c, c + 0x20});
    }
    pairs.insert({0x8A, 0x9A});
    pairs.insert({0x8C, 0x9C});
    pairs.insert({0x8E, 0x9E});
    pairs.insert({0x9F, 0xFF});
    return pairs;
}

char AsChar(int code) { return static_cast<char>(static_cast<unsigned char>(code)); }

TEST(TextCase, EveryByteMapsToItsPartnerOrToItself) {
    const auto pairs = LetterPairs();
    for (int code = 0; code < 256; ++code) {
        int lower = code;
        int upper = code;
        for (const auto& [u, l] : pairs) {
            if (u == code) lower = l;
            if (l == code) upper = u;
        }
        EXPECT_EQ(LowerCp1252(AsChar(code)), AsChar(lower)) << "byte " << code;
        EXPECT_EQ(UpperCp1252(AsChar(code)), AsChar(upper)) << "byte " << code;
    }
}

TEST(TextCase, LettersWithoutPartnerAndNonLettersStay) {
    // multiplication and division signs, sharp s, f hook, micro sign, the DOS bytes of a- and
    // o-umlaut
    for (int code : {0xD7, 0xF7, 0xDF, 0x83, 0xB5, 0x84, 0x94, int{'1'}, int{' '}, int{'('}}) {
        EXPECT_EQ(LowerCp1252(AsChar(code)), AsChar(code)) << "byte " << code;
        EXPECT_EQ(UpperCp1252(AsChar(code)), AsChar(code)) << "byte " << code;
    }
}

TEST(TextCase, WholeTexts) {
    EXPECT_EQ(LowerCase(test::Cp1252("DÖD i VÄNERSBORG")), test::Cp1252("död i vänersborg"));
    EXPECT_EQ(UpperCase("sm\xE5"
                        "by \xFF\x9A"),
              "SM\xC5"
              "BY \x9F\x8A");
    EXPECT_EQ(LowerCase(""), "");
}

TEST(TextCase, StartsWithLoweredComparesOnlyTheKeywordsLength) {
    EXPECT_TRUE(StartsWithLowered(test::Cp1252("DÖD 4/5 1980"), test::Cp1252("död")));
    EXPECT_TRUE(StartsWithLowered(test::Cp1252("död"), test::Cp1252("död")));
    EXPECT_TRUE(
        StartsWithLowered("D\x94"
                          "D",
                          "d\x94"
                          "d"));
    EXPECT_FALSE(
        StartsWithLowered("D\x94"
                          "D",
                          test::Cp1252("död")));
    EXPECT_FALSE(StartsWithLowered(test::Cp1252("Dö"), test::Cp1252("död")));
    EXPECT_FALSE(StartsWithLowered("", "d"));
    EXPECT_TRUE(StartsWithLowered("anything", ""));
}

}  // namespace
}  // namespace vok
