// The searches of a text for the first of two bytes, or of a pair of letters in either case,
// sixteen bytes at a time where SSE2 is there.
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

// The offset of the first byte at or after from that is the ASCII letter first in either case
// and is followed by the ASCII letter second in either case (both given in lower case); npos when
// there is none. Only ASCII letters: setting the bit 0x20 makes a lower-case letter of exactly
// its own two bytes.
std::size_t FindLetterPair(std::string_view text, std::size_t from, char first, char second);

// The same a byte at a time.
std::size_t FindLetterPairPlain(std::string_view text, std::size_t from, char first, char second);

}  // namespace vok
