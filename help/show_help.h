// The Help button's message: the help text with its about line in a modal warning box.
#pragma once

#include <QString>
#include <chrono>
#include <string>
#include <string_view>

class QWidget;

namespace vok {

// Builds the help text for the current working folder and shows it in a modal box titled
// "Vok" with the warning icon and one OK button; returns when the box is closed.
void ShowHelp(QWidget* parent = nullptr);

// The local date of a moment in the system's regional short date format, in Windows-1252.
std::string SystemShortDate(std::chrono::system_clock::time_point moment);

// The help text as the box shows it: Unicode, with each CR LF (or lone CR) as one line break.
QString HelpTextForDisplay(std::string_view helpText);

}  // namespace vok
