// Tests of the help text: the usage text from the help file or built in, the about line, the box.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "help_text.h"
#include "qt_text.h"
#include "windows1252.h"
#include "vok_window.h"

namespace {

namespace fs = std::filesystem;

// The ten built-in lines as the message must show them, with the empty lines after 4, 6 and 8.
const QByteArray kBuiltInUsage =
    "Vok.Exe \xE4r ett hj\xE4lpprogram som kan anv\xE4ndas f\xF6r att hantera utskrifter till fil "
    "fr\xE5n\r\n"
    "D\xF6"
    "dskivan (SDB, ver 1 och ver 2) fr\xE5n Sveriges sl\xE4ktforskarf\xF6rbund. F\xF6r att "
    "g\xF6ra\r\n"
    "utskrifter till fil skapas en virtuell skrivare och utskrifterna g\xF6rs till den. Se till "
    "att\r\n"
    "ta med alla uppgifter och sortera efter personnummer.\r\n"
    "\r\n"
    "F\xF6r att kunna k\xF6ra programmet Vok.Exe f\xF6r Windows 95 kr\xE4vs att filen "
    "MSVBVM50.DLL\r\n"
    "finns i Windows systemkatalog.\r\n"
    "\r\n"
    "P\xE5 inraden anges den fil som ska bearbetas och p\xE5 utraden namnet p\xE5 den fil som "
    "ska\r\n"
    "inneh\xE5lla resultatet. Via In- och Ut-knapparna kan filer bl\xE4"
    "ddras p\xE5 sedvanligt s\xE4tt.\r\n"
    "\r\n"
    "De resultat som skapas \xE4r uppst\xE4llda som tabeller d\xE4r f\xE4lten avdelats med "
    "semikolon.\r\n"
    "Resultaten kan ocks\xE5 sparas i frl-format vilket g\xF6r att de kan importeras i "
    "Fornlid.\r\n";

// A product of the test's own, so that the expected bytes do not hang on the build's notice.
const vok::ProductInfo kProduct{"Vok.Exe", "vok", 3, 0, "(C) %1"};
const QByteArray kAboutLine = "\r\n>>> Vok.Exe version 3.0 (C) 1998 <<<";

// The day the product file was last changed, at noon so that no time zone moves the date.
const QDateTime kProductChanged(QDate(1998, 3, 15), QTime(12, 0));

// The process's time zone for the length of a test, in the TZ variable's own terms ("XXX-1" is
// an hour east of Greenwich).
class TimeZone {
public:
    explicit TimeZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        Reset();
    }
    ~TimeZone() {
        if (had_) {
            qputenv("TZ", before_);
        } else {
            qunsetenv("TZ");
        }
        Reset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    static void Reset() {
#ifdef _WIN32
        _tzset();
#else
        tzset();
#endif
    }
    bool had_;
    QByteArray before_;
};

enum class Entry { File, Folder, FileInSubfolder };

// A working folder of its own for each case.
class WorkingFolder {
public:
    QString Name() const { return folder_.path(); }
    fs::path Path() const { return QDir(folder_.path()).filesystemAbsolutePath(); }
    QString FilePath(const QString& name) const { return folder_.filePath(name); }

    void AddFile(const QString& name, const QByteArray& bytes) const {
        QFile file(FilePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    void AddProductFile(const QString& name = QStringLiteral("Vok.Exe"),
                        const QDateTime& changed = kProductChanged) const {
        QFile file(FilePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }

    void Add(Entry kind, const QString& name, const QByteArray& bytes) const {
        switch (kind) {
            case Entry::File:
                AddFile(name, bytes);
                break;
            case Entry::Folder:
                QVERIFY(QDir(folder_.path()).mkpath(name));
                break;
            case Entry::FileInSubfolder:
                QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("Vok")));
                AddFile(QStringLiteral("Vok/") + name, bytes);
                break;
        }
    }

    QByteArray HelpText(const vok::ProductInfo& product = kProduct) const {
        return QByteArray::fromStdString(vok::BuildHelpText(Path(), product));
    }

private:
    QTemporaryDir folder_;
};

}  // namespace

Q_DECLARE_METATYPE(Entry)

class HelpTextTest : public QObject {
    Q_OBJECT

private slots:
    void builtInText_data();
    void builtInText();
    void workingFolderThatCannotBeListed();
    void helpFileLines_data();
    void helpFileLines();
    void helpFileLookup_data();
    void helpFileLookup();
    void hiddenHelpFile();
    void unreadableHelpFile();
    void productFileLookup_data();
    void productFileLookup();
    void productFileInTheProgramFolder();
    void yearFromProductFileDate_data();
    void yearFromProductFileDate();
    void aboutLine_data();
    void aboutLine();
    void aboutLineOfThisBuild();
    void windows1252ToUnicode_data();
    void windows1252ToUnicode();
    void windows1252WholeCodePage();
    void displayText_data();
    void displayText();
    void showHelpBox();
};

void HelpTextTest::builtInText_data() {
    QTest::addColumn<bool>("withProductFile");
    QTest::addColumn<QByteArray>("expected");
    // One empty line between line 10 and the about line: line 10's own end, then the about line's.
    QTest::newRow("product file in the working folder") << true << kBuiltInUsage + kAboutLine;
    // Started from another folder: the text ends with the line end of line 10.
    QTest::newRow("no product file") << false << kBuiltInUsage;
}

void HelpTextTest::builtInText() {
    QFETCH(bool, withProductFile);
    QFETCH(QByteArray, expected);
    WorkingFolder folder;
    if (withProductFile) folder.AddProductFile();
    QCOMPARE(folder.HelpText(), expected);
}

// A lookup that fails finds nothing: the built-in text, not an empty message.
void HelpTextTest::workingFolderThatCannotBeListed() {
    const WorkingFolder folder;
    const fs::path gone = folder.Path() / "gone";
    QCOMPARE(QByteArray::fromStdString(vok::BuildHelpText(gone, kProduct)), kBuiltInUsage);
}

void HelpTextTest::helpFileLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("usage");
    QTest::newRow("lines run together")
        << QByteArray("Rad ett \r\nrad tv\xE5") << QByteArray("Rad ett rad tv\xE5");
    QTest::newRow("one empty line breaks the line")
        << QByteArray("Rad ett\r\n\r\nrad tv\xE5") << QByteArray("Rad ett\r\nrad tv\xE5");
    QTest::newRow("two empty lines leave one")
        << QByteArray("Rad ett\r\n\r\n\r\nrad tv\xE5") << QByteArray("Rad ett\r\n\r\nrad tv\xE5");
    QTest::newRow("final line end adds nothing") << QByteArray("A\r\n") << QByteArray("A");
    QTest::newRow("two final line ends add one") << QByteArray("A\r\n\r\n") << QByteArray("A\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("\r\n");
    QTest::newRow("only a line end") << QByteArray("\r\n") << QByteArray("\r\n");
    QTest::newRow("lone CR ends a line") << QByteArray("A\rB\r") << QByteArray("AB");
    QTest::newRow("lone LF stays in the line") << QByteArray("A\nB\r\n") << QByteArray("A\nB");
    QTest::newRow("bytes pass unchanged")
        << QByteArray("\x80\xE5\xE4\xF6\x84\x94\t ") << QByteArray("\x80\xE5\xE4\xF6\x84\x94\t ");
}

void HelpTextTest::helpFileLines() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, usage);
    WorkingFolder folder;
    folder.AddFile(QStringLiteral("vokhelp.txt"), file);
    folder.AddProductFile();
    QCOMPARE(folder.HelpText(), usage + kAboutLine);
}

void HelpTextTest::helpFileLookup_data() {
    QTest::addColumn<Entry>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("read");
    QTest::newRow("exact name") << Entry::File << QStringLiteral("vokhelp.txt") << true;
    QTest::newRow("upper case") << Entry::File << QStringLiteral("VOKHELP.TXT") << true;
    QTest::newRow("mixed case") << Entry::File << QStringLiteral("VokHelp.Txt") << true;
    QTest::newRow("folder of that name") << Entry::Folder << QStringLiteral("vokhelp.txt") << false;
    QTest::newRow("hidden by its name") << Entry::File << QStringLiteral(".vokhelp.txt") << false;
    QTest::newRow("longer name") << Entry::File << QStringLiteral("vokhelp.txt.bak") << false;
    // As if it lay in the program's folder while Vok runs from another working folder.
    QTest::newRow("only in another folder")
        << Entry::FileInSubfolder << QStringLiteral("vokhelp.txt") << false;
}

void HelpTextTest::helpFileLookup() {
    QFETCH(Entry, kind);
    QFETCH(QString, name);
    QFETCH(bool, read);
    WorkingFolder folder;
    folder.Add(kind, name, "Egen hj\xE4lp");
    QCOMPARE(folder.HelpText(), read ? QByteArray("Egen hj\xE4lp") : kBuiltInUsage);
}

void HelpTextTest::hiddenHelpFile() {
#ifdef _WIN32
    WorkingFolder folder;
    folder.AddFile(QStringLiteral("vokhelp.txt"), "Egen hj\xE4lp");
    const QString helpFile =
        QDir::toNativeSeparators(folder.FilePath(QStringLiteral("vokhelp.txt")));
    QVERIFY(SetFileAttributesW(reinterpret_cast<LPCWSTR>(helpFile.utf16()), FILE_ATTRIBUTE_HIDDEN));
    QCOMPARE(folder.HelpText(), kBuiltInUsage);
#else
    QSKIP("here a hidden file is one whose name starts with \".\" (see helpFileLookup)");
#endif
}

void HelpTextTest::unreadableHelpFile() {
    WorkingFolder folder;
    folder.AddFile(QStringLiteral("vokhelp.txt"), "Egen hj\xE4lp");
    folder.AddProductFile();
    // Found but not readable (refused on purpose, so that the test runs as root too): the first
    // read gives the empty line, as an empty file does.
    const auto refuse = [](const std::filesystem::path&) { return vok::FileHandle(); };
    QCOMPARE(QByteArray::fromStdString(vok::BuildHelpText(folder.Path(), kProduct, refuse)),
             QByteArray("\r\n") + kAboutLine);
}

void HelpTextTest::productFileLookup_data() {
    QTest::addColumn<Entry>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("about");
    QTest::newRow("product name") << Entry::File << QStringLiteral("Vok.Exe") << true;
    QTest::newRow("upper case") << Entry::File << QStringLiteral("VOK.EXE") << true;
    QTest::newRow("lower case") << Entry::File << QStringLiteral("vok.exe") << true;
    QTest::newRow("program's own file name") << Entry::File << QStringLiteral("vok") << true;
    QTest::newRow("folder of that name") << Entry::Folder << QStringLiteral("Vok.Exe") << false;
    QTest::newRow("hidden by its name") << Entry::File << QStringLiteral(".Vok.Exe") << false;
    QTest::newRow("longer name") << Entry::File << QStringLiteral("Vok.Exe.old") << false;
    QTest::newRow("only in another folder")
        << Entry::FileInSubfolder << QStringLiteral("Vok.Exe") << false;
}

void HelpTextTest::productFileLookup() {
    QFETCH(Entry, kind);
    QFETCH(QString, name);
    QFETCH(bool, about);
    WorkingFolder folder;
    if (kind == Entry::File) {
        folder.AddProductFile(name);
    } else {
        folder.Add(kind, name, {});
    }
    QCOMPARE(folder.HelpText(), about ? kBuiltInUsage + kAboutLine : kBuiltInUsage);
}

// Started in another folder (a shortcut that starts Vok in Documents), the program's own file in
// its folder still gives the about line; one in the working folder goes first.
void HelpTextTest::productFileInTheProgramFolder() {
    WorkingFolder working;
    WorkingFolder program;
    program.AddProductFile(QStringLiteral("vok"));
    vok::ProductInfo product = kProduct;
    product.programFolder = program.Path();
    QCOMPARE(working.HelpText(product), kBuiltInUsage + kAboutLine);
    product.programFolder.clear();
    QCOMPARE(working.HelpText(product), kBuiltInUsage);
}

void HelpTextTest::yearFromProductFileDate_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("changed");  // in universal time
    QTest::addColumn<QByteArray>("year");
    const auto utc = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    };
    // The date is the file's, not the clock's: 1998 is never today.
    QTest::newRow("a day in March")
        << QByteArray("XXX-1") << utc(1998, 3, 15, 12, 0) << QByteArray("1998");
    // The year of the local date, where the universal one is another.
    QTest::newRow("New Year's night an hour east")
        << QByteArray("XXX-1") << utc(1999, 12, 31, 23, 30) << QByteArray("2000");
    QTest::newRow("New Year's Eve an hour west")
        << QByteArray("XXX+1") << utc(2000, 1, 1, 0, 30) << QByteArray("1999");
    QTest::newRow("the same moment at Greenwich")
        << QByteArray("UTC0") << utc(2000, 1, 1, 0, 30) << QByteArray("2000");
}

void HelpTextTest::yearFromProductFileDate() {
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, changed);
    QFETCH(QByteArray, year);
    const TimeZone local(zone.constData());
    WorkingFolder folder;
    folder.AddProductFile(QStringLiteral("Vok.Exe"), changed);
    QCOMPARE(folder.HelpText(), kBuiltInUsage + "\r\n>>> Vok.Exe version 3.0 (C) " + year + " <<<");
    QCOMPARE(QByteArray::fromStdString(vok::LocalYearOf(std::chrono::system_clock::from_time_t(
                 static_cast<std::time_t>(changed.toSecsSinceEpoch())))),
             year);
}

void HelpTextTest::aboutLine_data() {
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("about");
    QTest::newRow("version 3.0") << QStringLiteral("(C) %1") << 0
                                 << QByteArray("\r\n>>> Vok.Exe version 3.0 (C) 1998 <<<");
    QTest::newRow("minor without leading zero")
        << QStringLiteral("(C) %1") << 5 << QByteArray("\r\n>>> Vok.Exe version 3.5 (C) 1998 <<<");
    QTest::newRow("year at every marker")
        << QStringLiteral("%1-%1") << 0 << QByteArray("\r\n>>> Vok.Exe version 3.0 1998-1998 <<<");
}

void HelpTextTest::aboutLine() {
    QFETCH(QString, notice);
    QFETCH(int, minor);
    QFETCH(QByteArray, about);
    WorkingFolder folder;
    folder.AddFile(QStringLiteral("vokhelp.txt"), "A");
    folder.AddProductFile();
    const vok::ProductInfo product{"Vok.Exe", "vok", 3, minor, notice.toStdString()};
    QCOMPARE(folder.HelpText(product), "A" + about);
}

void HelpTextTest::aboutLineOfThisBuild() {
    const vok::ProductInfo product = vok::ThisProduct();
    QCOMPARE(QByteArray::fromStdString(product.name), QByteArray("Vok.Exe"));
#ifdef _WIN32
    QCOMPARE(QByteArray::fromStdString(product.programFileName), QByteArray("vok.exe"));
#else
    QCOMPARE(QByteArray::fromStdString(product.programFileName), QByteArray("vok"));
#endif

    WorkingFolder folder;
    folder.AddFile(QStringLiteral("vokhelp.txt"), "A");
    folder.AddProductFile();
    const QByteArray text = folder.HelpText(product);
    QVERIFY2(text.startsWith("A\r\n>>> Vok.Exe version 3.0 "), text.constData());
    QVERIFY2(text.endsWith(" <<<"), text.constData());
    QVERIFY2(text.contains("1998"), "the closing notice holds the year");
}

void HelpTextTest::windows1252ToUnicode_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("character");
    const struct {
        const char* name;
        int byte;
        int character;
    } cases[] = {
        {"a ring", 0xE5, 0x00E5},
        {"a diaeresis", 0xE4, 0x00E4},
        {"o diaeresis", 0xF6, 0x00F6},
        {"A ring", 0xC5, 0x00C5},
        {"A diaeresis", 0xC4, 0x00C4},
        {"O diaeresis", 0xD6, 0x00D6},
        {"euro", 0x80, 0x20AC},
        {"unassigned 81", 0x81, 0x0081},
        {"low quote", 0x82, 0x201A},
        {"S caron", 0x8A, 0x0160},
        {"OE", 0x8C, 0x0152},
        {"unassigned 9D", 0x9D, 0x009D},
        {"en dash", 0x96, 0x2013},
        {"trade mark", 0x99, 0x2122},
        {"Y diaeresis", 0x9F, 0x0178},
        {"no-break space", 0xA0, 0x00A0},
        {"DOS o diaeresis", 0x94, 0x201D},
    };
    for (const auto& c : cases) QTest::newRow(c.name) << c.byte << c.character;
}

void HelpTextTest::windows1252ToUnicode() {
    QFETCH(int, byte);
    QFETCH(int, character);
    const std::string bytes(1, static_cast<char>(byte));
    const QString text = vok::ToQt(vok::Utf8FromWindows1252(bytes));
    QCOMPARE(text, QString(QChar(static_cast<char16_t>(character))));
    QCOMPARE(vok::CodePointOfWindows1252(bytes[0]), static_cast<char32_t>(character));
    QCOMPARE(vok::Windows1252FromUtf8(vok::FromQt(text)), bytes);
}

void HelpTextTest::windows1252WholeCodePage() {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const QString text = vok::ToQt(vok::Utf8FromWindows1252(all));
    QCOMPARE(text.size(), qsizetype{256});
    QCOMPARE(vok::Windows1252FromUtf8(vok::FromQt(text)), all);
    // Characters outside the code page: one "?" each, also for one beyond 16 bits.
    QCOMPARE(vok::Windows1252FromUtf8(u8"\u0100\U0001F600x"), std::string("??x"));
    // Bytes that are no UTF-8 at all: one "?" each.
    QCOMPARE(vok::Windows1252FromUtf8(std::u8string{char8_t(0xC3), u8'x', char8_t(0xFF)}),
             std::string("?x?"));

    // Where this Qt has a Windows-1252 codec of its own, the table must agree with it.
    QStringDecoder decoder("Windows-1252");
    if (!decoder.isValid()) QSKIP("this Qt has no Windows-1252 codec to compare with");
    QCOMPARE(text, QString(decoder(QByteArray::fromStdString(all))));
}

void HelpTextTest::displayText_data() {
    QTest::addColumn<QByteArray>("helpText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF is one break")
        << QByteArray("A\r\nB\r\n\r\nC") << QStringLiteral("A\nB\n\nC");
    QTest::newRow("lone LF stays") << QByteArray("A\nB") << QStringLiteral("A\nB");
    QTest::newRow("Swedish letters")
        << QByteArray("\xE5\xE4\xF6\xC5\xC4\xD6 \x80")
        << QString::fromUtf8("\xC3\xA5\xC3\xA4\xC3\xB6\xC3\x85\xC3\x84\xC3\x96 \xE2\x82\xAC");
}

void HelpTextTest::displayText() {
    QFETCH(QByteArray, helpText);
    QFETCH(QString, shown);
    QCOMPARE(vok::ToQt(vok::HelpTextForDisplay(helpText.toStdString())), shown);
}

void HelpTextTest::showHelpBox() {
    WorkingFolder folder;
    // Markup in the help file is the user's text, never formatting.
    folder.AddFile(QStringLiteral("vokhelp.txt"), "<b>Rad ett</b>\r\n\r\nrad tv\xE5");
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.Name()));

    struct Seen {
        bool found = false;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        bool modal = false;
    } seen;
    QTimer::singleShot(0, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            seen = {true,
                    box->windowTitle(),
                    box->icon(),
                    box->standardButtons(),
                    box->textFormat(),
                    box->text(),
                    box->isModal()};
            box->button(QMessageBox::Ok)->click();
        }
    });
    vok::Vok window;
    window.Command1[1]->click();
    QDir::setCurrent(previous);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Vok"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.format, Qt::PlainText);
    QVERIFY(seen.modal);
    QCOMPARE(seen.text, QString::fromUtf8("<b>Rad ett</b>\nrad tv\xC3\xA5"));
}

QTEST_MAIN(HelpTextTest)
#include "help_text_test.moc"
