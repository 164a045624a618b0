// Tests of the search for the first of two bytes: the sixteen-byte search against the plain one.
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

}  // namespace
}  // namespace vok
