// Text between the form's UTF-8 and the UTF-16 of the Win32 API, and Windows-1252 for dates.
#pragma once

#include <string>
#include <string_view>

namespace vok::win32 {

std::wstring WideFromUtf8(std::u8string_view text);
std::u8string Utf8FromWide(std::wstring_view text);
// Characters that Windows-1252 lacks become "?".
std::string Windows1252FromWide(std::wstring_view text);

}  // namespace vok::win32
