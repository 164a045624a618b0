// Tests of the searches for two bytes and for a pair of letters: sixteen bytes at a time against
// the plain searches.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "byte_search.h"

namespace vok {
namespace {

// Texts that start at every place within sixteen bytes of a boundary, of every length over a few
// sixteen-byte steps, with the bytes sought at every place (the last byte among them), from
// every starting point: both searches must agree, and the plain one must be right.
TEST(FindEitherByte, AgreesWithThePlainSearchAtEveryAlignmentLengthAndPlace) {
    const char sought[][2] = {{'m', 'M'}, {'\xE4', '\xC4'}, {'x', 'x'}};
    alignas(16) char buffer[128];
    for (const auto& pair : sought) {
        for (std::size_t alignment = 0; alignment < 16; ++alignment) {
            for (std::size_t length = 0; length <= 70; ++length) {
                for (std::size_t place = 0; place <= length; ++place) {
                    std::string_view text(buffer + alignment, length);
                    std::fill(buffer, buffer + sizeof buffer, 'a');
                    // Both bytes just outside the text, to be missed.
                    if (alignment > 0) buffer[alignment - 1] = pair[0];
                    buffer[alignment + length] = pair[1];
                    if (place < length) buffer[alignment + place] = place % 2 ? pair[0] : pair[1];
                    const std::size_t expected = place < length ? place : std::string_view::npos;
                    for (std::size_t from = 0; from <= length + 1; ++from) {
                        const std::size_t want = from <= place ? expected : std::string_view::npos;
                        ASSERT_EQ(FindEitherBytePlain(text, from, pair[0], pair[1]), want)
                            << "alignment " << alignment << " length " << length << " place "
                            << place << " from " << from;
                        ASSERT_EQ(FindEitherByte(text, from, pair[0], pair[1]), want)
                            << "alignment " << alignment << " length " << length << " place "
                            << place << " from " << from;
                    }
                }
            }
        }
    }
}

TEST(FindEitherByte, FindsTheFirstOfSeveral) {
    const std::string text = std::string(40, '.') + "M..m" + std::string(30, '.') + "m";
    EXPECT_EQ(FindEitherByte(text, 0, 'm', 'M'), 40u);
    EXPECT_EQ(FindEitherByte(text, 41, 'm', 'M'), 43u);
    EXPECT_EQ(FindEitherByte(text, 44, 'm', 'M'), text.size() - 1);
    EXPECT_EQ(FindEitherByte({}, 0, 'm', 'M'), std::string_view::npos);
}

// The pair in every case mix at every place, the bytes around the text and the halves of the pair
// alone there to be missed, from every starting point.
TEST(FindLetterPair, AgreesWithThePlainSearchAtEveryAlignmentLengthAndPlace) {
    const char pairs[][2] = {{'M', 'a'}, {'m', 'A'}, {'M', 'A'}, {'m', 'a'}};
    alignas(16) char buffer[128];
    for (std::size_t alignment = 0; alignment < 16; ++alignment) {
        for (std::size_t length = 0; length <= 70; ++length) {
            for (std::size_t place = 0; place <= length; ++place) {
                const auto& pair = pairs[(alignment + place) % 4];
                std::string_view text(buffer + alignment, length);
                // 'M' with a byte that differs from 'a' only in bits other than 0x20, and an
                // 'a' that follows no 'm'.
                std::fill(buffer, buffer + sizeof buffer, 'a');
                for (std::size_t i = 0; i < sizeof buffer; i += 3) buffer[i] = 'M';
                for (std::size_t i = 1; i < sizeof buffer; i += 3) buffer[i] = '\xE1';
                // The pair just outside the text (split across its end), to be missed.
                if (alignment > 0) buffer[alignment - 1] = 'm';
                buffer[alignment] = 'x';
                buffer[alignment + length] = 'a';
                if (length > 0) buffer[alignment + length - 1] = 'M';
                const bool room = place + 1 < length;
                if (room) {
                    buffer[alignment + place] = pair[0];
                    buffer[alignment + place + 1] = pair[1];
                }
                for (std::size_t from = 0; from <= length + 1; ++from) {
                    const std::size_t want = FindLetterPairPlain(text, from, 'm', 'a');
                    std::size_t naive = std::string_view::npos;
                    for (std::size_t i = from; i + 1 < length; ++i) {
                        if ((text[i] == 'm' || text[i] == 'M') &&
                            (text[i + 1] == 'a' || text[i + 1] == 'A')) {
                            naive = i;
                            break;
                        }
                    }
                    ASSERT_EQ(want, naive) << "alignment " << alignment << " length " << length
                                           << " place " << place << " from " << from;
                    if (room && from <= place) {
                        ASSERT_LE(want, place);
                    }
                    ASSERT_EQ(FindLetterPair(text, from, 'm', 'a'), want)
                        << "alignment " << alignment << " length " << length << " place " << place
                        << " from " << from;
                }
            }
        }
    }
}

TEST(FindLetterPair, TakesNoOtherByteForALetter) {
    // 0x4D and 0x6D are the only bytes that become 'm' with 0x20 set; '-' (0x2D) and 0xCD not.
    EXPECT_EQ(FindLetterPair("-a\xCD"
                             "a\xED"
                             "A Ma",
                             0, 'm', 'a'),
              7u);
    EXPECT_EQ(FindLetterPair("mb m", 0, 'm', 'a'), std::string_view::npos);
    EXPECT_EQ(FindLetterPair({}, 0, 'm', 'a'), std::string_view::npos);
}

// Every length over a few eight-byte steps, the byte or pair at every place, alone, with a
// second one after it, or split across the text's end; bytes near the sought ones (the byte
// with its top bit, the byte before and after) everywhere else.
TEST(FindInField, AgreesWithThePlainSearchAtEveryLengthAndPlace) {
    const char fillers[] = {'\xAC', '+', '-', ' ', 'h', 'j', '\0', '\x80'};
    char buffer[40];
    for (std::size_t length = 0; length <= 30; ++length) {
        for (std::size_t place = 0; place <= length + 1; ++place) {
            for (const bool second : {false, true}) {
                for (std::size_t i = 0; i < sizeof buffer; ++i) {
                    buffer[i] = fillers[(i * 5 + length) % sizeof fillers];
                }
                if (place < sizeof buffer) buffer[place] = ',';
                if (place + 1 < sizeof buffer) buffer[place + 1] = 'i';
                buffer[place == 0 ? 1 : place - 1] = ' ';
                if (second && place + 4 < sizeof buffer) {
                    buffer[place + 3] = ',';
                    buffer[place + 4] = 'i';
                }
                const std::string_view text(buffer, length);
                for (const char c : {',', ' ', 'i', '\xAC', '\0'}) {
                    ASSERT_EQ(FindByteInField(text, c), FindByteInFieldPlain(text, c))
                        << "length " << length << " place " << place << " byte " << int(c);
                }
                for (const char a : {',', ' ', '\x80'}) {
                    ASSERT_EQ(FindPairInField(text, a, 'i'), FindPairInFieldPlain(text, a, 'i'))
                        << "length " << length << " place " << place << " byte " << int(a);
                }
            }
        }
    }
    EXPECT_EQ(FindByteInField("Andersson, Anna", ','), 9u);
    EXPECT_EQ(FindPairInField("5/3 1950 i Ume", ' ', 'i'), 8u);
    EXPECT_EQ(FindPairInField("5/3 1950 I Ume i", ' ', 'i'), 14u);
    EXPECT_EQ(FindByteInField("Vanersborg", ' '), std::string_view::npos);
}

}  // namespace
}  // namespace vok
