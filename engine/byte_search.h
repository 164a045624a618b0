// The searches of a text for the first of two bytes, or of a pair of letters in either case,
// sixteen bytes at a time where SSE2 is there; and of a line's short field for a byte or a pair
// of bytes, eight at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The offset of the first byte c in text, npos when there is none; and of the first place where
// a is followed by b. Made for the short fields of a line, whose mark (a comma, a space, " i")
// lies a few bytes in: eight bytes are looked at together where the text holds eight, the last
// eight overlapping those before, which hold no match. Inline: the call would cost more.
std::size_t FindByteInField(std::string_view text, char c);
std::size_t FindPairInField(std::string_view text, char a, char b);

// The same a byte at a time.
constexpr std::size_t FindByteInFieldPlain(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

constexpr std::size_t FindPairInFieldPlain(std::string_view text, char a, char b) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == a && text[i + 1] == b) return i;
    }
    return std::string_view::npos;
}

namespace detail {

inline std::uint64_t EightBytes(const char* at) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// The bit 0x80 of every byte of c's eight bytes that equals c, and no other bit: exact in every
// byte, as adding 0x7F to seven bits carries into no other byte.
inline std::uint64_t BytesEqual(std::uint64_t bytes, char c) {
    constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t differ = bytes ^ (0x0101010101010101u * static_cast<unsigned char>(c));
    return ~(((differ & kLowSeven) + kLowSeven) | differ) & ~kLowSeven;
}

// The offset, from at, of the first place where found (from BytesEqual) has its bit.
constexpr std::size_t FirstFound(std::uint64_t found) {
    return static_cast<std::size_t>(std::countr_zero(found)) / 8;
}

// Eight bytes to a word put the first byte in the lowest bits only on a little-endian machine.
inline constexpr bool kEightAtATime = std::endian::native == std::endian::little;

}  // namespace detail

inline std::size_t FindByteInField(std::string_view text, char c) {
    if (!detail::kEightAtATime || text.size() < 8) return FindByteInFieldPlain(text, c);
    const std::size_t last = text.size() - 8;
    for (std::size_t at = 0;; at = at + 8 < last ? at + 8 : last) {
        const std::uint64_t found = detail::BytesEqual(detail::EightBytes(text.data() + at), c);
        if (found != 0) return at + detail::FirstFound(found);
        if (at == last) return std::string_view::npos;
    }
}

inline std::size_t FindPairInField(std::string_view text, char a, char b) {
    // Eight places at a time, each with its next byte: the second word is one byte on.
    if (!detail::kEightAtATime || text.size() < 9) return FindPairInFieldPlain(text, a, b);
    const std::size_t last = text.size() - 9;
    for (std::size_t at = 0;; at = at + 8 < last ? at + 8 : last) {
        const std::uint64_t found = detail::BytesEqual(detail::EightBytes(text.data() + at), a) &
                                    detail::BytesEqual(detail::EightBytes(text.data() + at + 1), b);
        if (found != 0) return at + detail::FirstFound(found);
        if (at == last) return std::string_view::npos;
    }
}

}  // namespace vok
