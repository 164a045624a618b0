// Windows-1252 text helpers: 1-based positions, space-only trimming and the code page's case mapping.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vok {

// Positions count from 1. Taking text past the end gives the empty text, asking for more
// characters than remain gives what remains, and a search that finds nothing gives 0.
std::string_view Left(std::string_view text, std::size_t count);
std::string_view Right(std::string_view text, std::size_t count);
std::string_view Mid(std::string_view text, std::size_t start);                       // from start to the end
std::string_view Mid(std::string_view text, std::size_t start, std::size_t count);
std::size_t InStr(std::string_view text, std::string_view needle);                      // 0 when not found
std::size_t InStr(std::size_t start, std::string_view text, std::string_view needle);  // search from start

// Removes spaces (code 32) only; TAB and the other control characters stay.
std::string_view Trim(std::string_view text);

// Case mapping of the Windows-1252 letters (A-Z, the accented letters, Š Œ Ž Ÿ). Bytes that are
// not letters of the code page, such as the DOS code page's 0x84 and 0x94, are left alone.
char LowerCp1252(char c);
char UpperCp1252(char c);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

// True when the first keyword.size() characters of text, lower-cased, equal keyword.
bool StartsWithLowered(std::string_view text, std::string_view keyword);

}  // namespace vok
