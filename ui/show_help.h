// The Qt window's message boxes, for the form's commands.
#pragma once

#include <string_view>

class QWidget;

namespace vok {

// A modal box with an icon (the warning icon unless told otherwise) and one OK button, showing
// the text as written (never as markup); Enter closes it. Returns when it is closed.
void ShowMessageBox(QWidget* parent, std::u8string_view title, std::u8string_view text,
                    bool information = false);

// A modal question with the buttons "Ja" and "Nej" ("Ja" answers Enter); true for "Ja".
bool AskYesNo(QWidget* parent, std::u8string_view title, std::u8string_view question);

}  // namespace vok
