// The Qt window's message boxes and regional date, for the form's commands.
#include "show_help.h"

#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "qt_text.h"
#include "windows1252.h"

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

std::string SystemShortDate(std::chrono::system_clock::time_point moment) {
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(moment).time_since_epoch().count();
    const QDate localDate = QDateTime::fromMSecsSinceEpoch(milliseconds).date();
    return Windows1252FromUtf8(FromQt(QLocale::system().toString(localDate, QLocale::ShortFormat)));
}

}  // namespace vok
