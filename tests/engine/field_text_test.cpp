// Tests of a report's fields read as text: Windows-1252 and DOS letters, the capitals of version 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "capitalise_words.h"
#include "cp1252.h"
#include "field_text.h"

namespace vok {
namespace {

std::string Decoded(std::string_view field, Casing casing = Casing::AsWritten) {
    std::string out;
    AppendFieldText(out, field, casing);
    return out;
}

// Reports in Windows-1252, reports with the DOS letters, and reports that mix both.
TEST(FieldText, WindowsDosAndMixedLetters) {
    struct Case {
        const char* kind;
        std::string field;
        std::string utf8;
    };
    const Case cases[] = {
        {"1252", test::Cp1252("Ängström"), "\xC3\x84ngstr\xC3\xB6m"},
        {"1252", test::Cp1252("Åkersberga Örebro é"), "\xC3\x85kersberga \xC3\x96rebro \xC3\xA9"},
        {"1252 quotes", "Karl \x94Kalle\x94 Berg", "Karl \xE2\x80\x9DKalle\xE2\x80\x9D Berg"},
        {"1252 quotes", "\x84Kalle\x93", "\xE2\x80\x9EKalle\xE2\x80\x9C"},
        {"1252 dash",
         "1980\x96"
         "1990",
         "1980\xE2\x80\x93"
         "1990"},
        {"1252 dagger", "\x86 1980", "\xE2\x80\xA0 1980"},
        {"1252 ellipsis", "och s\xE5 vidare\x85", "och s\xC3\xA5 vidare\xE2\x80\xA6"},
        {"1252 apostrophe",
         "O\x92"
         "Brien",
         "O\xE2\x80\x99"
         "Brien"},
        {"1252 euro", "5 \x80", "5 \xE2\x82\xAC"},
        {"DOS", "\x8Engstr\x94m", "\xC3\x84ngstr\xC3\xB6m"},
        {"DOS", "G\x94teborg", "G\xC3\xB6teborg"},
        {"DOS", "Liding\x94", "Liding\xC3\xB6"},
        {"DOS", "\x86sa", "\xC3\xA5sa"},
        {"DOS",
         "\x8F"
         "kersberga",
         "\xC3\x85kersberga"},
        {"DOS", "\x99rebro", "\xC3\x96rebro"},
        {"DOS", "\x84lvsbyn", "\xC3\xA4lvsbyn"},
        {"DOS",
         "Ren\x82"
         "e",
         "Ren\xC3\xA9"
         "e"},
        {"DOS",
         "M\x81ller M\x9A"
         "LLER",
         "M\xC3\xBCller M\xC3\x9CLLER"},
        {"DOS", "\x8F\x8E\x99", "\xC3\x85\xC3\x84\xC3\x96"},
        {"DOS", "Fran\x87ois", "Fran\xC3\xA7ois"},
        {"DOS", "gr\x84\x84s", "gr\xC3\xA4\xC3\xA4s"},
        // Windows-1252's letters that are DOS letters too, told by the words' case.
        {"1252 caron",
         "Ku\x9A"
         "elj",
         "Ku\xC5\xA1"
         "elj"},
        {"1252 caron",
         "KU\x8A"
         "ELJ",
         "KU\xC5\xA0"
         "ELJ"},
        {"1252 caron",
         "\x8A"
         "ubert",
         "\xC5\xA0"
         "ubert"},
        {"1252 caron", "Ku\x9A", "Ku\xC5\xA1"},
        {"1252 caron",
         "\x8Aime Bo\x9Eo \x8C"
         "dipe \x9F"
         "ves",
         "\xC5\xA0ime Bo\xC5\xBEo \xC5\x92"
         "dipe \xC5\xB8ves"},
        {"1252 caron",
         "\x8E"
         "ele\x9Eni\xE9",
         "\xC5\xBD"
         "ele\xC5\xBEni\xC3\xA9"},
        {"1252 ligature", "C\x9Cur", "C\xC5\x93ur"},
        {"1252 caron beside 1252 letters",
         "\x8A"
         "\xF6"
         "dert",
         "\xC5\xA0\xC3\xB6"
         "dert"},
        {"DOS, the same bytes",
         "M\x9A"
         "LLER",
         "M\xC3\x9CLLER"},
        {"DOS, the same bytes",
         "\x9A"
         "mit",
         "\xC3\x9Cmit"},
        {"DOS, the same bytes",
         "Mich\x8A"
         "le",
         "Mich\xC3\xA8le"},
        {"DOS, the same bytes",
         "\x8E"
         "NGBY",
         "\xC3\x84NGBY"},
        {"DOS, the same bytes", "J\x94rg \x8Angel", "J\xC3\xB6rg \xC3\xA8ngel"},
        {"DOS letters where 1252 has punctuation",
         "Kj\x91r \x94"
         "de",
         "Kj\xC3\xA6r \xC3\xB6"
         "de"},
        // The bytes that tell their character set are read as they tell; the rest as most of
        // them tell.
        {"mixed", "\x8Engstr\x94m", "\xC3\x84ngstr\xC3\xB6m"},
        {"mixed", "\x8Engstr\xF6m", "\xC5\xBDngstr\xC3\xB6m"},
        {"mixed",
         "Sm\xE5"
         "by G\x94teborg \x86 1980",
         "Sm\xC3\xA5"
         "by G\xC3\xB6teborg \xE2\x80\xA0 1980"},
        {"mixed",
         "Sm\xE5"
         "by Ku\x9A"
         "elj \x8E"
         "NGBY",
         "Sm\xC3\xA5"
         "by Ku\xC5\xA1"
         "elj \xC5\xBDNGBY"},
        {"mixed",
         "G\x94teborg Ku\x9A"
         "elj \x8E"
         "NGBY",
         "G\xC3\xB6teborg Ku\xC3\x9C"
         "elj \xC3\x84NGBY"},
        {"mixed", "G\x94teborg L\x86ngby \xE5", "G\xC3\xB6teborg L\xC3\xA5ngby \xC3\xA5"},
        {"mixed", "Str\x94m \x94Kalle\x94", "Str\xC3\xB6m \xE2\x80\x9DKalle\xE2\x80\x9D"},
        {"1252 unassigned bytes", "Anna \x81", "Anna \xC3\xBC"},
        {"1252 unassigned bytes among 1252 letters", "\xC5sa \xE5 \x81",
         "\xC3\x85sa \xC3\xA5 \xC3\xBC"},
        {"Vok's own mark before a DOS comment",
         "(F\xF6"
         "ddat <> Personnr)  \x8Enka",
         "(F\xC3\xB6"
         "ddat <> Personnr)  \xC3\x84nka"},
        {"1252 dashes",
         "1980\x96"
         "1990 Anna\x97Lisa",
         "1980\xE2\x80\x93"
         "1990 Anna\xE2\x80\x94Lisa"},
        {"controls", "a\tb\nc", "a b c"},
        {"trimmed", "  Gift ", "Gift"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.field), c.utf8) << c.kind << ": " << c.field;
}

// Printable ASCII is copied eight bytes at a time: a byte of another kind, or one at the edges of
// that range, at every place of a field of up to 20 bytes reads as it reads on its own.
TEST(FieldText, OtherByteAtEveryPlaceOfAsciiText) {
    const struct {
        char byte;
        std::string_view utf8;
    } others[] = {
        {'\x1F', " "},        {'\x7F', " "},        {' ', " "},           {'~', "~"},
        {'\xA0', "\xC2\xA0"}, {'\xE5', "\xC3\xA5"}, {'\xFF', "\xC3\xBF"}, {'\t', " "},
    };
    for (const auto& other : others) {
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string field(length, 'k');
                field[at] = other.byte;
                std::string expected = std::string(at, 'k');
                expected.append(other.utf8);
                expected.append(length - at - 1, 'k');
                // A space at either end is trimmed, whatever byte it was.
                if (expected.front() == ' ') expected.erase(0, 1);
                if (!expected.empty() && expected.back() == ' ') expected.pop_back();
                EXPECT_EQ(Decoded(field), expected)
                    << static_cast<int>(static_cast<unsigned char>(other.byte)) << " at " << at
                    << " of " << length;
            }
        }
    }
}

// Version 1 reports print names and places in capitals.
TEST(FieldText, CapitalsGetCapitalisedWords) {
    struct Case {
        std::string field;
        std::string utf8;
    };
    const Case cases[] = {
        {"ANNA-LISA", "Anna-Lisa"},
        {"STORGATAN 5 B", "Storgatan 5 B"},
        {test::Cp1252("ÅSTRÖM"), "\xC3\x85str\xC3\xB6m"},
        {"\x8FSTR\x99M", "\xC3\x85str\xC3\xB6m"},
        {"\x8ENGSLUND", "\xC3\x84ngslund"},  // DOS letters are cased as the letters they are
        {test::Cp1252("STOCKHOLMS LÄN"), "Stockholms l\xC3\xA4n"},
        {test::Cp1252("LÄNSGATAN 5"), "L\xC3\xA4nsgatan 5"},
        {"PER (PELLE)", "Per (Pelle)"},
        {"O'NEILL", "O'Neill"},
        {"SEAN O\x92NEILL", "Sean O\xE2\x80\x99Neill"},
        {"ANN'S", "Ann's"},
        {"McDonald", "McDonald"},  // a lower-case letter: kept as it is
        {"Anna Maria", "Anna Maria"},
        {"123 45", "123 45"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decoded(c.field, Casing::Place), c.utf8) << c.field;
        EXPECT_EQ(Decoded(c.field, Casing::Name), c.utf8) << c.field;
    }
}

// Abbreviations stay capitals in names and places; the particles before a surname are lower
// case, in names only, and only where a word follows them.
TEST(FieldText, AbbreviationsAndNameParticles) {
    struct Case {
        std::string field;
        std::string name;
        std::string place;
    };
    const Case cases[] = {
        {"USA", "USA", "USA"},
        {"NEW YORK, USA", "New York, USA", "New York, USA"},
        {"BERLIN (DDR)", "Berlin (DDR)", "Berlin (DDR)"},
        {"LONDON GB", "London GB", "London GB"},
        {"MOSKVA, USSR-SSSR", "Moskva, USSR-SSSR", "Moskva, USSR-SSSR"},
        {"NN", "NN", "NN"},
        {"USAGATAN 5", "Usagatan 5", "Usagatan 5"},  // only whole words
        {"GB12", "Gb12", "Gb12"},
        {"VON ANKA", "von Anka", "Von Anka"},
        {"AF UGGLAS", "af Ugglas", "Af Ugglas"},
        {"KARL AF UGGLAS", "Karl af Ugglas", "Karl Af Ugglas"},
        {"DE LA GARDIE", "de la Gardie", "De La Gardie"},
        {"VAN DER BERG", "van der Berg", "Van Der Berg"},
        {"DU RIETZ", "du Rietz", "Du Rietz"},
        {"VON", "Von", "Von"},  // no word after it: a name of its own
        {"ANNA DE", "Anna De", "Anna De"},
        {"ANNA-LA ROSE", "Anna-La Rose", "Anna-La Rose"},
        {"VONANKA", "Vonanka", "Vonanka"},
        {"von Anka", "von Anka", "von Anka"},  // lower case: kept as it is
        {"Usa", "Usa", "Usa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decoded(c.field, Casing::Name), c.name) << c.field;
        EXPECT_EQ(Decoded(c.field, Casing::Place), c.place) << c.field;
        EXPECT_EQ(Decoded(c.field), c.field) << c.field;
    }
}

// Plain Windows-1252 capitals are cased byte by byte where the rest is cased as code points: the
// two must agree, for every kind of word the casing tells apart, and for texts made at random of
// the letters, marks and signs it looks at (y with diaeresis among them, whose capital is no
// Latin-1 byte).
TEST(FieldText, CasedBytesAgreeWithCasedCodePoints) {
    const std::string_view pieces[] = {
        "ANNA",     " ",  "-",  "(",  "O",  "'",    "\xB4",     "L\xC4N", "L\xC4NS", "USA",  "NN",
        "VON",      "AF", "DE", "LA", "5",  "\xC5", "\xD6",     "\xFF",   "\xDF",    "\xD7", "\xE5",
        "STR\xD6M", "x",  "B",  ",",  "GB", "SSSR", "\xC9MILE", "\xDE",   "\xA0",    "~"};
    std::string text;
    std::uint32_t seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        text.clear();
        seed = seed * 1103515245u + 12345u;
        const int count = 1 + static_cast<int>((seed >> 16) % 8);
        for (int piece = 0; piece < count; ++piece) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        for (Casing casing : {Casing::Name, Casing::Place}) {
            std::u32string codes;
            for (char c : text) codes.push_back(static_cast<unsigned char>(c));
            CapitaliseCapitals(codes, casing);
            std::string bytes = text;
            CapitaliseCapitals(std::span<char>(bytes), casing);
            std::u32string fromBytes;
            for (char c : bytes) fromBytes.push_back(static_cast<unsigned char>(c));
            ASSERT_TRUE(fromBytes == codes) << text;
        }
    }
}

// A field to be cased that is plain Windows-1252 takes the byte path; its UTF-8 must be whole.
TEST(FieldText, CasedPlainTextIsWholeUtf8) {
    EXPECT_EQ(Decoded("\xC5SA \xD6STER\xC5KER", Casing::Place),
              "\xC3\x85sa \xC3\x96ster\xC3\xA5ker");
    EXPECT_EQ(Decoded("\xFFSTAD", Casing::Place), "\xC3\xBFSTAD");  // a small letter: kept
    EXPECT_EQ(Decoded("KARL \xA0X", Casing::Name), "Karl \xC2\xA0X");
    std::string out = "before ";
    AppendFieldText(out, "  P\xC4R  ", Casing::Name);
    EXPECT_EQ(out, "before P\xC3\xA4r");
}

}  // namespace
}  // namespace vok
