// The search of a text for the first of two bytes, sixteen bytes at a time where SSE2 is there.
#pragma once

#include <cstddef>
#include <string_view>

namespace vok {

// The offset of the first byte at or after from that is a or b; npos when there is none (or
// from lies past the end).
std::size_t FindEitherByte(std::string_view text, std::size_t from, char a, char b);

// The same a byte at a time: the search where SSE2 is missing, and the one the tests hold the
// fast search against.
std::size_t FindEitherBytePlain(std::string_view text, std::size_t from, char a, char b);

}  // namespace vok
