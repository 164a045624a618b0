// Windows-1252 bytes to and from Qt's Unicode strings, at the edge where texts meet the toolkit.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vok {

// Every byte gives one character. The bytes the code page leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) give the control characters of the same number, as Windows itself does.
QString FromWindows1252(std::string_view bytes);

// Characters the code page lacks become "?", one for each character.
std::string ToWindows1252(const QString& text);

}  // namespace vok
