// Windows-1252 text helpers: 1-based positions, space-only trimming, the characters of Windows-1252
// and of the DOS code page 850, and the one table of their letters' case.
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
std::string_view Mid(std::string_view text, std::size_t start);  // from start to the end
std::string_view Mid(std::string_view text, std::size_t start, std::size_t count);
std::size_t InStr(std::string_view text, std::string_view needle);  // 0 when not found
std::size_t InStr(std::size_t start, std::string_view text,
                  std::string_view needle);  // search from start
// Like InStr, with the text lower-cased as it is compared; needle must be lower case already.
std::size_t InStrIgnoringCase(std::string_view text, std::string_view loweredNeedle);

// True for a word of lower-case ASCII letters, two or more: the words the search below takes.
constexpr bool IsLoweredAsciiWord(std::string_view word) {
    if (word.size() < 2) return false;
    for (char c : word) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}
// As InStrIgnoringCase, for a word that IsLoweredAsciiWord: its letters are those whose two
// forms differ in the bit 0x20 alone, so a place is compared with the word eight bytes at a time.
std::size_t InStrIgnoringCaseAscii(std::string_view text, std::string_view loweredWord);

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

// Puts a code point below 0x10000 as UTF-8 at to (room for three bytes); the end of what was put.
inline char* PutUtf8(char* to, char32_t code) {
    if (code < 0x80) {
        *to++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *to++ = static_cast<char>(0xC0 | (code >> 6));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *to++ = static_cast<char>(0xE0 | (code >> 12));
        *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return to;
}

// True when the first keyword.size() characters of text, lower-cased, equal keyword.
bool StartsWithLowered(std::string_view text, std::string_view keyword);

namespace detail {

// 0x80 to 0x9F are the only bytes whose Windows-1252 characters differ from Latin-1; the five it
// leaves unassigned stand for the control characters of their number, as Windows maps them.
inline constexpr std::array<char32_t, 32> kWindows1252From80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The DOS code page 850 from 0x80 on (below it is ASCII): the letters where Windows-1252 has
// punctuation, then from 0xA0 box lines among the letters that Latin-1 puts at 0xC0 and above.
inline constexpr std::array<char32_t, 128> kDos850From80 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0-B7
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8-CF
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0-D7
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8-DF
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0-E7
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8-EF
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0-F7
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

}  // namespace detail

// A byte's character in Windows-1252, and in the DOS code page 850.
constexpr char32_t Windows1252Character(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? detail::kWindows1252From80[byte - 0x80u] : byte;
}
constexpr char32_t Dos850Character(unsigned char byte) {
    return byte >= 0x80 ? detail::kDos850From80[byte - 0x80u] : byte;
}

// The one table of the letters that have a small and a capital form, for every character either
// code page holds: A-Z, U+00C0-U+00DE (not the multiplication sign U+00D7) and their small forms,
// and S, OE and Z with caron or as a ligature, Y with diaeresis. Any other code point (sharp s,
// f hook, the dotless i, digits, signs) has no partner and is its own small and capital form.
constexpr char32_t LowerLetter(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
        return code + 0x20;
    }
    if (code == 0x160 || code == 0x152 || code == 0x17D) return code + 1;
    if (code == 0x178) return 0xFF;
    return code;
}

constexpr char32_t UpperLetter(char32_t code) {
    if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) {
        return code - 0x20;
    }
    if (code == 0x161 || code == 0x153 || code == 0x17E) return code - 1;
    if (code == 0xFF) return 0x178;
    return code;
}

// A letter with a small and a capital form.
constexpr bool IsCasedLetter(char32_t code) {
    return LowerLetter(code) != code || UpperLetter(code) != code;
}

namespace detail {

// The Windows-1252 byte of a code point the code page holds; -1 for any other.
constexpr int Windows1252ByteOf(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
    for (std::size_t index = 0; index < kWindows1252From80.size(); ++index) {
        if (kWindows1252From80[index] == code) return static_cast<int>(0x80 + index);
    }
    return -1;
}

struct CaseTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};

// The letter table above, for the bytes of Windows-1252. The bytes that are no letter of the
// code page (the DOS code page's bytes found in old reports among them) map to themselves.
constexpr CaseTables MakeCaseTables() {
    CaseTables tables;
    for (unsigned code = 0; code < 256; ++code) {
        const char32_t character = Windows1252Character(static_cast<unsigned char>(code));
        const int lower = Windows1252ByteOf(LowerLetter(character));
        const int upper = Windows1252ByteOf(UpperLetter(character));
        tables.lower[code] = static_cast<unsigned char>(lower < 0 ? static_cast<int>(code) : lower);
        tables.upper[code] = static_cast<unsigned char>(upper < 0 ? static_cast<int>(code) : upper);
    }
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
    // Nearly every text trimmed has no space at either end, which two bytes tell.
    if (!text.empty() && text.front() != ' ' && text.back() != ' ') return text;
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
