// Windows-1252 text helpers: 1-based positions, space-only trimming and the code page's case mapping.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "windows1252.h"

namespace vok {

// The small helpers are defined here, inline, because the readers call them several times for
// every line of a report.

// Positions count from 1 (a position of 0 is read as 1). Taking text past the end gives the
// empty text, asking for more characters than remain gives what remains, and a search that
// finds nothing gives 0.
std::string_view Left(std::string_view text, std::size_t count);
std::string_view Right(std::string_view text, std::size_t count);
std::string_view Mid(std::string_view text, std::size_t start);                       // from start to the end
std::string_view Mid(std::string_view text, std::size_t start, std::size_t count);
std::size_t InStr(std::string_view text, std::string_view needle);                      // 0 when not found
std::size_t InStr(std::size_t start, std::string_view text, std::string_view needle);  // search from start
// Like InStr, with the text lower-cased as it is compared; needle must be lower case already.
std::size_t InStrIgnoringCase(std::string_view text, std::string_view loweredNeedle);

// Removes spaces (code 32) only; TAB and the other control characters stay.
std::string_view Trim(std::string_view text);

// Case mapping of the Windows-1252 letters (A-Z, the accented letters, Š Œ Ž Ÿ). Bytes that are
// not letters of the code page, such as the DOS code page's 0x84 and 0x94, are left alone.
char LowerCp1252(char c);
char UpperCp1252(char c);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

// Appends a code point below 0x10000 (every character of Windows-1252 and the DOS code pages)
// to a UTF-8 text of bytes or of char8_t.
template <typename Text>
void AppendUtf8(Text& text, char32_t code) {
    using Unit = typename Text::value_type;
    if (code < 0x80) {
        text += static_cast<Unit>(code);
    } else if (code < 0x800) {
        text += static_cast<Unit>(0xC0 | (code >> 6));
        text += static_cast<Unit>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<Unit>(0xE0 | (code >> 12));
        text += static_cast<Unit>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<Unit>(0x80 | (code & 0x3F));
    }
}

// True when the first keyword.size() characters of text, lower-cased, equal keyword.
bool StartsWithLowered(std::string_view text, std::string_view keyword);

namespace detail {

struct CaseTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};

// The code page's letter pairs, upper case first. Everything else (sharp s, f hook, micro sign,
// digits, the DOS code page bytes found in old reports) has no partner and maps to itself.
constexpr CaseTables MakeCaseTables() {
    CaseTables tables;
    for (unsigned code = 0; code < 256; ++code) {
        tables.lower[code] = static_cast<unsigned char>(code);
        tables.upper[code] = static_cast<unsigned char>(code);
    }
    auto pair = [&tables](unsigned upperCode, unsigned lowerCode) {
        tables.lower[upperCode] = static_cast<unsigned char>(lowerCode);
        tables.upper[lowerCode] = static_cast<unsigned char>(upperCode);
    };
    for (unsigned code = 'A'; code <= 'Z'; ++code) pair(code, code + 0x20);
    for (unsigned code = 0xC0; code <= 0xDE; ++code) {
        if (code != 0xD7) pair(code, code + 0x20);  // 0xD7 is the multiplication sign
    }
    pair(0x8A, 0x9A);  // S with caron
    pair(0x8C, 0x9C);  // OE
    pair(0x8E, 0x9E);  // Z with caron
    pair(0x9F, 0xFF);  // Y with diaeresis
    return tables;
}

inline constexpr CaseTables kCase = MakeCaseTables();

// Position 0 is read as position 1, so that no caller can step before the text.
constexpr std::size_t Offset(std::size_t position) { return position == 0 ? 0 : position - 1; }

constexpr std::size_t Position(std::size_t offset) {
    return offset == std::string_view::npos ? 0 : offset + 1;
}

}  // namespace detail

inline std::string_view Left(std::string_view text, std::size_t count) {
    return text.substr(0, count);
}

inline std::string_view Right(std::string_view text, std::size_t count) {
    return count >= text.size() ? text : text.substr(text.size() - count);
}

inline std::string_view Mid(std::string_view text, std::size_t start) {
    std::size_t offset = detail::Offset(start);
    return offset >= text.size() ? std::string_view{} : text.substr(offset);
}

inline std::string_view Mid(std::string_view text, std::size_t start, std::size_t count) {
    return Mid(text, start).substr(0, count);
}

inline std::size_t InStr(std::string_view text, std::string_view needle) {
    return detail::Position(text.find(needle));
}

inline std::size_t InStr(std::size_t start, std::string_view text, std::string_view needle) {
    return detail::Position(text.find(needle, detail::Offset(start)));
}

inline std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

inline char LowerCp1252(char c) {
    return static_cast<char>(detail::kCase.lower[static_cast<unsigned char>(c)]);
}

inline char UpperCp1252(char c) {
    return static_cast<char>(detail::kCase.upper[static_cast<unsigned char>(c)]);
}

inline bool StartsWithLowered(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (LowerCp1252(text[i]) != keyword[i]) return false;
    }
    return true;
}

}  // namespace vok
