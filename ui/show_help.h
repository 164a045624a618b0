// The Qt window's message box and regional date, for the form's commands.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

class QWidget;

namespace vok {

// A modal box with the warning icon and one OK button, showing the text as written (never as
// markup); returns when it is closed.
void ShowMessageBox(QWidget* parent, std::u8string_view title, std::u8string_view text);

// The local date of a moment in the system's regional short date format, in Windows-1252.
std::string SystemShortDate(std::chrono::system_clock::time_point moment);

}  // namespace vok
