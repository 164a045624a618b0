// The Qt window's message box and regional date, for the form's commands.
#include "show_help.h"

#include <QDateTime>
#include <QLocale>
#include <QMessageBox>

#include "qt_text.h"
#include "text.h"

namespace vok {

void ShowMessageBox(QWidget* parent, std::u8string_view title, std::u8string_view text) {
    QMessageBox box(QMessageBox::Warning, ToQt(title), ToQt(text), QMessageBox::Ok, parent);
    // The help file is the user's own text: show it as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::string SystemShortDate(std::chrono::system_clock::time_point moment) {
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(moment).time_since_epoch().count();
    const QDate localDate = QDateTime::fromMSecsSinceEpoch(milliseconds).date();
    return Windows1252FromUtf8(FromQt(QLocale::system().toString(localDate, QLocale::ShortFormat)));
}

}  // namespace vok
