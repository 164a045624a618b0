// The Qt window's message boxes, for the form's commands.
#include "show_help.h"

#include <QMessageBox>
#include <QPushButton>

#include "qt_text.h"

namespace vok {

void ShowMessageBox(QWidget* parent, std::u8string_view title, std::u8string_view text,
                    bool information) {
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::Warning, ToQt(title),
                    ToQt(text), QMessageBox::Ok, parent);
    // The help file and file names are the user's own text: shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool AskYesNo(QWidget* parent, std::u8string_view title, std::u8string_view question) {
    QMessageBox box(QMessageBox::Question, ToQt(title), ToQt(question), QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* const yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* const no = box.addButton(QStringLiteral("Nej"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace vok
