// Showing the help text: the only message box Vok ever shows.
#include "show_help.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMessageBox>

#include "help_text.h"
#include "windows1252.h"

namespace vok {

std::string SystemShortDate(std::chrono::system_clock::time_point moment) {
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(moment).time_since_epoch().count();
    const QDate localDate = QDateTime::fromMSecsSinceEpoch(milliseconds).date();
    return ToWindows1252(QLocale::system().toString(localDate, QLocale::ShortFormat));
}

QString HelpTextForDisplay(std::string_view helpText) {
    QString text = FromWindows1252(helpText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

void ShowHelp(QWidget* parent) {
    const std::string helpText =
        BuildHelpText(QDir::current().filesystemAbsolutePath(), ThisProduct(), SystemShortDate);

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vok"), HelpTextForDisplay(helpText),
                    QMessageBox::Ok, parent);
    // The help file is the user's own text: show it as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace vok
