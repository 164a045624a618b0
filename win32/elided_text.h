// Text shortened with an ellipsis to fit a width, as the Qt window shortens its list rows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vok::win32 {

// Which end of a text gives way: the start for a folder's path, whose last names tell most
// ("…g\Dödskivan"), the end for a name.
enum class ElideSide { Start, End };

// The text as it fits into room pixels in the font selected into the device context: whole when
// it fits, else with "…" in place of what gives way; empty when not even the ellipsis fits. A
// character of two UTF-16 units is kept or dropped whole.
std::wstring ElidedText(HDC dc, std::wstring_view text, int room, ElideSide side);

}  // namespace vok::win32
