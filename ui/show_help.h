// The Qt window's message boxes and regional date, for the form's commands.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

class QWidget;

namespace vok {

// A modal box with an icon (the warning icon unless told otherwise) and one OK button, showing
// the text as written (never as markup); Enter closes it. Returns when it is closed.
void ShowMessageBox(QWidget* parent, std::u8string_view title, std::u8string_view text,
                    bool information = false);

// A modal question with the buttons "Ja" and "Nej" ("Ja" answers Enter); true for "Ja".
bool AskYesNo(QWidget* parent, std::u8string_view title, std::u8string_view question);

// The local date of a moment in the system's regional short date format, in Windows-1252.
std::string SystemShortDate(std::chrono::system_clock::time_point moment);

}  // namespace vok
