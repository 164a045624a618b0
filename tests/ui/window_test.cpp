// Drives the window Vok headless with real mouse and key events: start state, design places,
// the browse toggles, the browse lists, the pattern box and the three commands.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "browse_target_cases.h"
#include "folder_lists.h"
#include "frame.h"
#include "layout.h"
#include "qt_text.h"
#include "vok_window.h"

using vok::Vok;

namespace {

const QString kBrowse = QString::fromLatin1(
    "Bl\xE4"
    "ddra");
const QString kBrowseLead = QString::fromLatin1(
    "Bl\xE4"
    "ddra: ");

using vok::test::BrowseCase;
using vok::test::BrowseGesture;
using vok::test::BrowseTarget;

void ClickCentre(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget, button, {}, widget->rect().center());
}

// As the platform delivers it: press, release, the second press as a double-click, release.
void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void ClickItem(QListWidget* list, int row);

// The gestures as the user makes them, with real mouse and key events. A pick is made in the
// folder given, which holds the one file "lista.txt".
void Perform(Vok& window, BrowseGesture gesture, const QString& pickFolder) {
    switch (gesture) {
        case BrowseGesture::ClickIn:
            ClickCentre(window.Check1[1]);
            break;
        case BrowseGesture::ClickUt:
            ClickCentre(window.Check1[2]);
            break;
        case BrowseGesture::DoubleClickIn:
            DoubleClick(window.Check1[1], window.Check1[1]->rect().center());
            break;
        case BrowseGesture::WindowClick: {
            const QPoint background(130, 5);  // between "Sluta" and "SDB2"
            QVERIFY(window.childAt(background) == nullptr);
            QTest::mouseClick(&window, Qt::LeftButton, {}, background);
            break;
        }
        case BrowseGesture::Frame2Click: {
            const QPoint background(30, 59);  // below "Ut"
            QVERIFY(window.Frame2->childAt(background) == nullptr);
            QTest::mouseClick(window.Frame2, Qt::LeftButton, {}, background);
            break;
        }
        case BrowseGesture::Frame1Click: {
            const QPoint inside(3, 8);
            QVERIFY(window.Frame1->childAt(inside) == nullptr);
            QTest::mouseClick(window.Frame1, Qt::LeftButton, {}, inside);
            break;
        }
        case BrowseGesture::RunCommand:
            ClickCentre(window.Command1[2]);
            break;
        case BrowseGesture::HelpCommand:
            ClickCentre(window.Command1[1]);
            break;
        case BrowseGesture::RightPressIn: {
            const QPoint centre = window.Check1[1]->rect().center();
            QTest::mousePress(window.Check1[1], Qt::RightButton, {}, centre);
            QTest::mouseRelease(window.Check1[1], Qt::RightButton, {}, centre);
            break;
        }
        case BrowseGesture::PressInReleaseOutside:
            QTest::mousePress(window.Check1[1], Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseRelease(window.Check1[1], Qt::LeftButton, {}, QPoint(-20, -20));
            break;
        case BrowseGesture::SpaceIn:
            window.Check1[1]->setFocus();
            QTest::keyClick(window.Check1[1], Qt::Key_Space);
            break;
        case BrowseGesture::SpaceUt:
            window.Check1[2]->setFocus();
            QTest::keyClick(window.Check1[2], Qt::Key_Space);
            break;
        case BrowseGesture::ChooseSdb1:
            ClickCentre(window.Option1[1]);
            break;
        case BrowseGesture::ChooseSdb2:
            ClickCentre(window.Option1[0]);
            break;
        case BrowseGesture::TypeInName:
            QTest::keyClicks(window.Filnamn[1], "abc");
            break;
        case BrowseGesture::PickFile:
            QVERIFY(window.SetDir1Path(pickFolder));
            QCOMPARE(window.File1->ListCount(), 1);
            ClickItem(window.File1, 0);
            break;
    }
}

void Enter(Vok& window, BrowseTarget state) {
    if (state == BrowseTarget::Input) ClickCentre(window.Check1[1]);
    if (state == BrowseTarget::Output) ClickCentre(window.Check1[2]);
}

void Write(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Listed(const vok::FileList* list) {
    QStringList names;
    for (int i = 0; i < list->ListCount(); ++i) names << list->List(i);
    return names;
}

void ClickItem(QListWidget* list, int row) {
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
}

int RowOf(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text) return i;
    }
    return -1;
}

// Answers every message box Vok opens, as a user at the keyboard would: Enter (the default
// button: OK, or "Ja" for a question) or Escape ("Nej"). Keeps what each box said.
class MessageAnswerer {
public:
    explicit MessageAnswerer(Qt::Key questionKey = Qt::Key_Return) : questionKey_(questionKey) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            texts << box->text();
            icons.push_back(box->icon());
            QTest::keyClick(box,
                            box->icon() == QMessageBox::Question ? questionKey_ : Qt::Key_Return);
        });
        timer_.start(5);
    }
    QStringList texts;
    std::vector<QMessageBox::Icon> icons;

private:
    QTimer timer_;
    Qt::Key questionKey_;
};

// A folder for the browse lists: three reports, an export, a hidden file and two folders.
struct BrowseFolder {
    QTemporaryDir dir;
    BrowseFolder() {
        const char* const files[] = {"RAPPORT.TXT", "Filin.Txt", "sdb1.prn",
                                     "lista.frl",   "README",    ".dold.txt"};
        for (const char* name : files) Write(dir.filePath(QString::fromLatin1(name)), "x");
        QDir(dir.path()).mkdir(QStringLiteral("Arkiv.txt"));  // a folder, though its name matches
        QDir(dir.path()).mkdir(QStringLiteral(".git"));
        Write(dir.filePath(QStringLiteral("Arkiv.txt/gammal.txt")), "x");
    }
    QString Native(const QString& name = {}) const {
        return QDir::toNativeSeparators(name.isEmpty() ? dir.path() : dir.filePath(name));
    }
};

// Report texts in Windows-1252 with CR LF line ends.
QByteArray Lines(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines) text += QByteArray(line) + "\r\n";
    return text;
}

const QByteArray kSdb2Report = Lines({"19010203-1234", "Andersson, Karl Johan", "Storgatan 5",
                                      "123 45 Sm\xE5"
                                      "by",
                                      "Kyrkobokf\xF6rd i Sm\xE5"
                                      "by f\xF6rsamling,",
                                      "mantalsskriven i Sm\xE5"
                                      "by",
                                      "D\xF6"
                                      "d 4/5 1980",
                                      "F\xF6"
                                      "dd 3/2 1901 i Storby",
                                      "Gift", "K\xE4llor:", "Skattel\xE4ngd 1981"});

const QByteArray kSdb1Report = Lines(
    {"19120415-0000", "Andersson, Anna Maria", "STORGATAN 5", "123 45 UME\xC5",
     "D\xF6"
     "d 3/11 1994",
     "F\xF6"
     "dd 15/4 1912 i Ume\xE5",
     "Mantalsskriven Ume\xE5", "Kyrkobokf. Ume\xE5 stadsf\xF6rs.", "\xC4nka", "K\xE4lla: SDB1"});

const QByteArray kTableHeader =
    "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;"
    "Kommentar;Kalla;\r\n";

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsInItsInitialState();
    void focusStartsOnDriveListAndFollowsTheDesignOrder();
    void controlsStandAtTheirDesignPlaces_data();
    void controlsStandAtTheirDesignPlaces();
    void placesStayExactInTwips();
    void browseTargetFollowsTheStateTable_data();
    void browseTargetFollowsTheStateTable();
    void fileListShowsOrdinaryMatchingFiles();
    void listsAreReadAgainWhenTheWindowIsActivated();
    void picksFillTheTargetBox();
    void folderListOpensFoldersAndGoesUp();
    void driveChangeMovesBothListsUnlessUnreadable();
    void patternListHasItsItemsAndOnlyAChoiceFilters();
    void runConvertsWithTheChosenVersion_data();
    void runConvertsWithTheChosenVersion();
    void runTellsWhatWentWrong();
    void helpShowsTheMessageAndReleasesTheToggles();
    void slutaEndsTheProgram();
    void closeButtonEndsTheProgram();
    void startsWithTheNameItWasGiven_data();
    void startsWithTheNameItWasGiven();
    void droppedFilesFillUtOnTheUtBoxAndInElsewhere_data();
    void droppedFilesFillUtOnTheUtBoxAndInElsewhere();
    void aDropIsACopyNeverAMove();
    void textDroppedOnANameBoxIsTheBoxsOwn();
};

void WindowTest::startsInItsInitialState() {
    Vok window;
    QCOMPARE(window.Filnamn[1]->text(), QStringLiteral("Filin.Txt"));
    QCOMPARE(window.Filnamn[2]->text(), QStringLiteral("FilUt.Txt"));
    QVERIFY(window.Option1[0]->isChecked());
    QVERIFY(!window.Option1[1]->isChecked());
    QCOMPARE(window.Option1[0]->text(), QStringLiteral("SDB2"));
    QVERIFY(window.Check1[1]->isCheckable() && !window.Check1[1]->isChecked());
    QVERIFY(window.Check1[2]->isCheckable() && !window.Check1[2]->isChecked());
    QCOMPARE(window.Frame1->title(), kBrowse);
    QCOMPARE(window.BrowseTarget(), QString());
    QCOMPARE(window.Frame2->title(), QStringLiteral("Filnamn"));
    QCOMPARE(window.Command1[0]->text(), QStringLiteral("Sluta"));
    QCOMPARE(window.Command1[1]->text(), QString::fromLatin1("Hj\xE4lp"));
    QCOMPARE(window.Command1[2]->text(), QString::fromLatin1("K\xF6r"));

    QCOMPARE(window.windowTitle(), QStringLiteral("Vok"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));
    QCOMPARE(window.size(), QSize(263, 271));  // 3945 x 4065 twips

    // No button answers Enter or Esc on its own.
    for (QPushButton* button : {window.Command1[0], window.Command1[1], window.Command1[2],
                                window.Check1[1], window.Check1[2]}) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }

    const QColor grey(192, 192, 192);
    for (QWidget* surface : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.Frame1),
                             static_cast<QWidget*>(window.Frame2)}) {
        QCOMPARE(surface->palette().color(QPalette::Window), grey);
        QVERIFY(surface->autoFillBackground());
    }
    QVERIFY(window.font().bold());
    QCOMPARE(window.font().pointSizeF(), 8.25);
    QCOMPARE(window.font().family(), QStringLiteral("MS Sans Serif"));
    for (QWidget* control :
         {static_cast<QWidget*>(window.Command1[2]), static_cast<QWidget*>(window.Filnamn[1]),
          static_cast<QWidget*>(window.Frame1), static_cast<QWidget*>(window.Combo1)}) {
        QVERIFY(!control->font().bold());
        QCOMPARE(control->font().pointSizeF(), 8.25);
    }

    // The three lists start at the current folder and its drive.
    QCOMPARE(window.Dir1->Path(), QDir::toNativeSeparators(QDir::currentPath()));
    QCOMPARE(QDir(window.File1->Path()), QDir::current());
    const QString currentRoot =
        QDir::toNativeSeparators(QStorageInfo(QDir::currentPath()).rootPath());
#ifdef _WIN32
    QCOMPARE(window.Drive1->Drive(), currentRoot.left(2));
#else
    QCOMPARE(window.Drive1->Drive(), currentRoot);
#endif
}

void WindowTest::focusStartsOnDriveListAndFollowsTheDesignOrder() {
    Vok window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.Drive1));

    const std::vector<QWidget*> designOrder = {
        window.Drive1,      window.File1,      window.Dir1,        window.Combo1,
        window.Filnamn[2],  window.Filnamn[1], window.Command1[1], window.Command1[0],
        window.Command1[2], window.Option1[0], window.Option1[1],  window.Check1[1],
        window.Check1[2]};
    const std::set<QWidget*> controls(designOrder.begin(), designOrder.end());
    std::vector<QWidget*> chain;
    QWidget* next = window.Drive1;
    do {
        if (controls.count(next) != 0) chain.push_back(next);
        next = next->nextInFocusChain();
    } while (next != window.Drive1 && chain.size() < designOrder.size());
    QVERIFY(chain == designOrder);
    QCOMPARE(window.Frame1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(window.Frame2->focusPolicy(), Qt::NoFocus);
}

void WindowTest::controlsStandAtTheirDesignPlaces_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Command1(2)") << "Command1(2)"
                                 << "Vok" << QRect(30, 0, 525, 285);
    QTest::newRow("Command1(1)") << "Command1(1)"
                                 << "Vok" << QRect(570, 0, 525, 285);
    QTest::newRow("Command1(0)") << "Command1(0)"
                                 << "Vok" << QRect(1110, 0, 525, 285);
    QTest::newRow("Option1(0)") << "Option1(0)"
                                << "Vok" << QRect(2340, 0, 765, 255);
    QTest::newRow("Option1(1)") << "Option1(1)"
                                << "Vok" << QRect(3150, 0, 765, 255);
    QTest::newRow("Frame2") << "Frame2"
                            << "Vok" << QRect(30, 390, 3915, 945);
    QTest::newRow("Check1(1)") << "Check1(1)"
                               << "Frame2" << QRect(90, 270, 525, 285);
    QTest::newRow("Check1(2)") << "Check1(2)"
                               << "Frame2" << QRect(90, 540, 525, 285);
    QTest::newRow("Filnamn(1)") << "Filnamn(1)"
                                << "Frame2" << QRect(660, 270, 3165, 285);
    QTest::newRow("Filnamn(2)") << "Filnamn(2)"
                                << "Frame2" << QRect(660, 540, 3165, 285);
    QTest::newRow("Frame1") << "Frame1"
                            << "Vok" << QRect(30, 1440, 3915, 2565);
    QTest::newRow("Dir1") << "Dir1"
                          << "Frame1" << QRect(90, 240, 1845, 1830);
    QTest::newRow("File1") << "File1"
                           << "Frame1" << QRect(1980, 240, 1845, 1785);
    QTest::newRow("Drive1") << "Drive1"
                            << "Frame1" << QRect(90, 2160, 1845, 315);
    QTest::newRow("Combo1") << "Combo1"
                            << "Frame1" << QRect(1980, 2160, 1845, 315);
}

void WindowTest::controlsStandAtTheirDesignPlaces() {
    QFETCH(QString, control);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    // Before the first showing, when the layout has not yet moved anything.
    Vok window;
    const std::map<QString, QWidget*> byName = {{"Vok", &window},
                                                {"Command1(0)", window.Command1[0]},
                                                {"Command1(1)", window.Command1[1]},
                                                {"Command1(2)", window.Command1[2]},
                                                {"Option1(0)", window.Option1[0]},
                                                {"Option1(1)", window.Option1[1]},
                                                {"Frame2", window.Frame2},
                                                {"Check1(1)", window.Check1[1]},
                                                {"Check1(2)", window.Check1[2]},
                                                {"Filnamn(1)", window.Filnamn[1]},
                                                {"Filnamn(2)", window.Filnamn[2]},
                                                {"Frame1", window.Frame1},
                                                {"Dir1", window.Dir1},
                                                {"File1", window.File1},
                                                {"Drive1", window.Drive1},
                                                {"Combo1", window.Combo1}};
    QWidget* const widget = byName.at(control);
    QCOMPARE(widget->parentWidget(), byName.at(container));
    const vok::Place place = window.PlaceOf(widget);
    QCOMPARE(QRect(place.left, place.top, place.width, place.height), twips);
    const QRect pixels(vok::PixelsFromTwips(twips.x()), vok::PixelsFromTwips(twips.y()),
                       vok::PixelsFromTwips(twips.width()), vok::PixelsFromTwips(twips.height()));
    QCOMPARE(widget->geometry(), pixels);
}

void WindowTest::placesStayExactInTwips() {
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first layout makes Dir1 1687 twips wide, 112.47 pixels: the widget gets 112, the
    // place keeps 1687.
    const vok::Place place = window.PlaceOf(window.Dir1);
    QCOMPARE(QRect(place.left, place.top, place.width, place.height), QRect(90, 240, 1687, 1890));
    QCOMPARE(window.Dir1->geometry(), QRect(6, 16, 112, 126));
    // The layout reads the client area as whole pixels times 15.
    const vok::WindowGeometry geometry = window.CurrentGeometry();
    QCOMPARE(geometry.clientWidth, 3945);
    QCOMPARE(geometry.clientHeight, 4065);
    QCOMPARE(geometry.Dir1.width, 1687);
}

void WindowTest::browseTargetFollowsTheStateTable_data() {
    QTest::addColumn<int>("row");
    for (std::size_t row = 0; row < std::size(vok::test::kBrowseCases); ++row) {
        QTest::newRow(vok::test::BrowseCaseName(vok::test::kBrowseCases[row]).c_str())
            << static_cast<int>(row);
    }
}

void WindowTest::browseTargetFollowsTheStateTable() {
    QFETCH(int, row);
    const BrowseCase& c = vok::test::kBrowseCases[row];
    QTemporaryDir folder;  // "Kör" must find nothing to convert
    const QString typedIn = folder.filePath(QStringLiteral("saknas.txt"));
    const QString pickFolder = folder.filePath(QStringLiteral("plock"));
    QVERIFY(QDir().mkpath(pickFolder));
    Write(pickFolder + QStringLiteral("/lista.txt"), "x");
    Vok window;
    window.Filnamn[1]->setText(typedIn);
    window.Filnamn[2]->setText(folder.filePath(QStringLiteral("ut.txt")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Enter(window, c.start);
    const MessageAnswerer answerer;  // Kör tells that the report is missing; Hjälp shows the help
    Perform(window, c.gesture, pickFolder);

    QCOMPARE(window.BrowseTarget(), vok::ToQt(vok::test::ExpectedTag(c)));
    QCOMPARE(window.Frame1->title(), vok::ToQt(vok::test::ExpectedCaption(c)));
    QCOMPARE(window.Check1[1]->isChecked(), c.end == BrowseTarget::Input);
    QCOMPARE(window.Check1[2]->isChecked(), c.end == BrowseTarget::Output);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("ut.txt"))));
    if (c.gesture == BrowseGesture::PickFile) {
        const QString picked = QDir::toNativeSeparators(pickFolder + QStringLiteral("/lista.txt"));
        QCOMPARE(window.Filnamn[1]->text(), c.end == BrowseTarget::Input ? picked : typedIn);
        QCOMPARE(window.Filnamn[2]->text(), c.end == BrowseTarget::Output
                                                ? picked
                                                : folder.filePath(QStringLiteral("ut.txt")));
    }
}

void WindowTest::fileListShowsOrdinaryMatchingFiles() {
    BrowseFolder browse;
    Vok window;
    QVERIFY(window.SetDir1Path(browse.dir.path()));
    QCOMPARE(window.File1->Path(), browse.Native());
    // No folder (even one named like a report), no hidden file; letters compared without case.
    QCOMPARE(Listed(window.File1), QStringList({"Filin.Txt", "RAPPORT.TXT", "sdb1.prn"}));
    window.SetFile1Pattern(QStringLiteral("*.*"));
    QCOMPARE(Listed(window.File1),
             QStringList({"Filin.Txt", "lista.frl", "RAPPORT.TXT", "README", "sdb1.prn"}));
}

// Back from another program, the lists show what it wrote and made, still scrolled and selected
// as they were.
void WindowTest::listsAreReadAgainWhenTheWindowIsActivated() {
    QTemporaryDir dir;
    for (int i = 0; i < 40; ++i)
        Write(dir.filePath(QStringLiteral("fil%1.txt").arg(i, 2, 10, QChar('0'))), "x");
    Vok window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.SetDir1Path(dir.path()));
    window.File1->scrollToItem(window.File1->item(20), QAbstractItemView::PositionAtTop);
    const QString top = window.File1->itemAt(0, 0)->text();
    QVERIFY(top != QStringLiteral("fil00.txt"));
    ClickItem(window.File1, RowOf(window.File1, QStringLiteral("fil25.txt")));

    Write(dir.filePath(QStringLiteral("fil00a.txt")), "x");  // before every name shown
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Ny")));
    QEvent activated(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &activated);

    QCOMPARE(window.File1->ListCount(), 41);
    QCOMPARE(window.File1->ListIndex(), RowOf(window.File1, QStringLiteral("fil25.txt")));
    QCOMPARE(window.File1->itemAt(0, 0)->text(), top);
    QVERIFY(RowOf(window.Dir1, QStringLiteral("Ny")) > 0);
}

void WindowTest::picksFillTheTargetBox() {
    BrowseFolder browse;
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.SetDir1Path(browse.dir.path()));
    const int rapport = RowOf(window.File1, QStringLiteral("RAPPORT.TXT"));
    const int filin = RowOf(window.File1, QStringLiteral("Filin.Txt"));
    QVERIFY(rapport >= 0 && filin >= 0);

    // At start a pick fills neither box.
    ClickItem(window.File1, rapport);
    QCOMPARE(window.File1->ListIndex(), rapport);
    QCOMPARE(window.Filnamn[1]->text(), QStringLiteral("Filin.Txt"));
    QCOMPARE(window.Filnamn[2]->text(), QStringLiteral("FilUt.Txt"));
    QCOMPARE(window.Frame1->title(), kBrowse);

    // "In", then Tab into the list: focus alone picks nothing.
    ClickCentre(window.Check1[1]);
    window.File1->clearSelection();
    window.File1->setCurrentRow(-1);
    window.File1->setFocus(Qt::TabFocusReason);
    QCOMPARE(window.Filnamn[1]->text(), QStringLiteral("Filin.Txt"));
    ClickItem(window.File1, rapport);
    QCOMPARE(window.Filnamn[1]->text(), browse.Native(QStringLiteral("RAPPORT.TXT")));

    // The name already highlighted, clicked again: the input box gets path, separator and name.
    window.Filnamn[1]->setText(QStringLiteral("Filin.Txt"));
    ClickItem(window.File1, rapport);
    QCOMPARE(window.Filnamn[1]->text(), browse.Native(QStringLiteral("RAPPORT.TXT")));
    QCOMPARE(window.Filnamn[2]->text(), QStringLiteral("FilUt.Txt"));
    QCOMPARE(window.Frame1->title(), kBrowseLead + "In");

    // Further picks replace the text of the same box, by mouse or by arrow key.
    ClickItem(window.File1, filin);
    QCOMPARE(window.Filnamn[1]->text(), browse.Native(QStringLiteral("Filin.Txt")));
    window.File1->setFocus();
    QTest::keyClick(window.File1, Qt::Key_Down);
    QCOMPARE(window.Filnamn[1]->text(), browse.Native(window.File1->List(filin + 1)));

    // "Ut" sends picks to the output box.
    ClickCentre(window.Check1[2]);
    ClickItem(window.File1, rapport);
    QCOMPARE(window.Filnamn[2]->text(), browse.Native(QStringLiteral("RAPPORT.TXT")));

    // After a release nothing is filled, and refilling the list is no pick.
    const QString input = window.Filnamn[1]->text();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(130, 5));  // the window's background
    ClickItem(window.File1, filin);
    window.SetFile1Pattern(QStringLiteral("*.*"));
    QCOMPARE(window.Filnamn[1]->text(), input);
    QCOMPARE(window.Filnamn[2]->text(), browse.Native(QStringLiteral("RAPPORT.TXT")));
    QCOMPARE(window.Frame1->title(), kBrowseLead);
}

void WindowTest::folderListOpensFoldersAndGoesUp() {
    BrowseFolder browse;
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.SetDir1Path(browse.dir.path()));
    QSignalSpy changes(window.Dir1, &vok::DirList::Change);

    // The top row shows the folder itself; hidden folders are left out.
    QCOMPARE(window.Dir1->item(0)->toolTip(), browse.Native());
    QCOMPARE(RowOf(window.Dir1, QStringLiteral(".git")), -1);
    const int arkiv = RowOf(window.Dir1, QStringLiteral("Arkiv.txt"));
    QVERIFY(arkiv > 0);

    const QPoint arkivCentre = window.Dir1->visualItemRect(window.Dir1->item(arkiv)).center();
    DoubleClick(window.Dir1->viewport(), arkivCentre);
    QCOMPARE(window.Dir1->Path(), browse.Native(QStringLiteral("Arkiv.txt")));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(window.File1->Path(), window.Dir1->Path());
    QCOMPARE(Listed(window.File1), QStringList({"gammal.txt"}));

    window.Dir1->setFocus();
    window.Dir1->setCurrentRow(RowOf(window.Dir1, QStringLiteral("..")));
    QTest::keyClick(window.Dir1, Qt::Key_Return);
    QCOMPARE(window.Dir1->Path(), browse.Native());
    QCOMPARE(changes.count(), 2);
    QCOMPARE(Listed(window.File1), QStringList({"Filin.Txt", "RAPPORT.TXT", "sdb1.prn"}));

    // A folder that cannot be read is refused and raises nothing.
    QVERIFY(!window.SetDir1Path(browse.dir.filePath(QStringLiteral("saknas"))));
    QCOMPARE(window.Dir1->Path(), browse.Native());
    QCOMPARE(changes.count(), 2);
}

void WindowTest::driveChangeMovesBothListsUnlessUnreadable() {
    BrowseFolder browse;
    // This machine's file system, with two drives more: one without a medium, one readable.
    struct TwoMoreDrives : vok::BrowseFileSystem {
        vok::BrowseFileSystem& machine = vok::BrowseFileSystemOfThisMachine();
        std::vector<vok::DriveEntry> extra;
        std::vector<vok::DriveEntry> Drives() override {
            std::vector<vok::DriveEntry> drives = machine.Drives();
            drives.insert(drives.end(), extra.begin(), extra.end());
            return drives;
        }
        std::u8string CurrentFolder() override { return machine.CurrentFolder(); }
        std::u8string DriveOf(std::u8string_view f) override { return machine.DriveOf(f); }
        std::optional<std::u8string> ReadableFolder(std::u8string_view p) override {
            return machine.ReadableFolder(p);
        }
        std::optional<std::u8string> ParentFolder(std::u8string_view f) override {
            return machine.ParentFolder(f);
        }
        std::vector<std::u8string> Subfolders(std::u8string_view f) override {
            return machine.Subfolders(f);
        }
        std::vector<std::u8string> OrdinaryFiles(std::u8string_view f) override {
            return machine.OrdinaryFiles(f);
        }
        std::u8string Join(std::u8string_view f, std::u8string_view n) override {
            return machine.Join(f, n);
        }
    } files;
    files.extra = {{u8"[data]", vok::FromQt(browse.dir.path())},
                   {u8"[tom]", vok::FromQt(browse.dir.filePath(QStringLiteral("ingen-skiva")))}};
    Vok window(nullptr, &files);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString startFolder = window.Dir1->Path();
    const QStringList startFiles = Listed(window.File1);

    // A drive with no medium: the drive list moves, the folder and file lists stay.
    window.Drive1->setFocus();
    QTest::keyClick(window.Drive1, Qt::Key_End);
    QCOMPARE(window.Drive1->currentIndex(), window.Drive1->count() - 1);
    QCOMPARE(window.Dir1->Path(), startFolder);
    QCOMPARE(Listed(window.File1), startFiles);

    // A readable one: the folder list shows it and the file list follows.
    QTest::keyClick(window.Drive1, Qt::Key_Up);
    QCOMPARE(window.Dir1->Path(), browse.Native());
    QCOMPARE(Listed(window.File1), QStringList({"Filin.Txt", "RAPPORT.TXT", "sdb1.prn"}));
}

void WindowTest::patternListHasItsItemsAndOnlyAChoiceFilters() {
    BrowseFolder browse;
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.SetDir1Path(browse.dir.path()));

    QStringList items;
    for (int i = 0; i < window.Combo1->count(); ++i) items << window.Combo1->itemText(i);
    QCOMPARE(items, QStringList({"*.txt;*.prn", "*.txt", "*.prn", "*.frl", "*.ged", "*.*"}));
    QCOMPARE(window.Combo1->currentText(), QStringLiteral("*.txt;*.prn"));
    QCOMPARE(window.File1->Pattern(), QStringLiteral("*.txt;*.prn"));
    QVERIFY(window.Combo1->isEditable());

    // Typing a pattern, Enter included, neither filters nor adds an item.
    const QStringList before = Listed(window.File1);
    window.Combo1->lineEdit()->selectAll();
    QTest::keyClicks(window.Combo1->lineEdit(), "*.frl");
    QTest::keyClick(window.Combo1->lineEdit(), Qt::Key_Return);
    QCOMPARE(window.Combo1->currentText(), QStringLiteral("*.frl"));
    QCOMPARE(Listed(window.File1), before);
    QCOMPARE(window.Combo1->count(), 6);

    // Choosing "*.frl" from the list (arrow keys from the first item) lists the export only.
    window.Combo1->setCurrentIndex(0);
    window.Combo1->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(window.Combo1, Qt::Key_Down);
    QCOMPARE(window.Combo1->currentText(), QStringLiteral("*.frl"));
    QCOMPARE(window.File1->Pattern(), QStringLiteral("*.frl"));
    QCOMPARE(Listed(window.File1), QStringList({"lista.frl"}));
}

void WindowTest::runConvertsWithTheChosenVersion_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("chooseSdb1");
    QTest::addColumn<int>("answer");  // the key that answers a question of the version
    QTest::addColumn<QByteArray>("table");
    const QByteArray sdb1Table =
        kTableHeader +
        "19120415-0000;Andersson;Anna Maria;STORGATAN 5;123 45;UME\xC5;1994-11-03;"
        "Ume\xE5 stadsf\xF6rs.;Ume\xE5;1912-04-15;Ume\xE5;\xC4nka;SDB1;\r\n";
    QTest::newRow("SDB2 report as SDB2")
        << kSdb2Report << false << int(Qt::Key_Return)
        << kTableHeader +
               "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Sm\xE5"
               "by;1980-05-04;"
               "Kyrkobokf\xF6rd i Sm\xE5"
               "by f\xF6rsamling, ;i Sm\xE5"
               "by;1901-02-03;Storby;Gift;"
               "Skattel\xE4ngd 1981;\r\n";
    QTest::newRow("SDB1 report as SDB1") << kSdb1Report << true << int(Qt::Key_Return) << sdb1Table;
    // Asked whether to convert it as SDB1: "Ja" (Enter) does, "Nej" (Escape) keeps SDB2, whose
    // reader waits for a sources heading that an SDB1 report never has.
    QTest::newRow("SDB1 report as SDB2, converted as SDB1")
        << kSdb1Report << false << int(Qt::Key_Return) << sdb1Table;
    QTest::newRow("SDB1 report as SDB2, kept")
        << kSdb1Report << false << int(Qt::Key_Escape) << kTableHeader;
}

void WindowTest::runConvertsWithTheChosenVersion() {
    QFETCH(QByteArray, report);
    QFETCH(bool, chooseSdb1);
    QFETCH(int, answer);
    QFETCH(QByteArray, table);
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("rapport.txt"));
    const QString output = folder.filePath(QStringLiteral("lista.txt"));
    Write(input, report);

    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Filnamn[1]->clear();
    QTest::keyClicks(window.Filnamn[1], QDir::toNativeSeparators(input));
    window.Filnamn[2]->setText(QDir::toNativeSeparators(output));
    if (chooseSdb1) ClickCentre(window.Option1[1]);
    QCOMPARE(window.Option1[1]->isChecked(), chooseSdb1);

    const MessageAnswerer answerer(static_cast<Qt::Key>(answer));
    ClickCentre(window.Command1[2]);
    QCOMPARE(Read(output), table);
    QCOMPARE(Read(input), report);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);  // the hourglass is gone again
    // The last message tells how many persons went where.
    QVERIFY(!answerer.texts.isEmpty());
    const bool converted = table != kTableHeader;
    QCOMPARE(answerer.icons.back(), converted ? QMessageBox::Information : QMessageBox::Warning);
    if (converted) {
        QCOMPARE(answerer.texts.back(),
                 QStringLiteral("1 person skrevs till\n") + QDir::toNativeSeparators(output) + ".");
    }
    QCOMPARE(window.Option1[1]->isChecked(), chooseSdb1 || (converted && report == kSdb1Report));
}

void WindowTest::runTellsWhatWentWrong() {
    QTemporaryDir folder;
    Write(folder.filePath(QStringLiteral("rapport.txt")), kSdb2Report);
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const struct {
        QString input;
        QString output;
        QString says;
    } cases[] = {
        {QStringLiteral("saknas.txt"), QStringLiteral("ut.txt"),
         QStringLiteral("Rapporten finns inte:\n") +
             QDir::toNativeSeparators(folder.filePath(QStringLiteral("saknas.txt")))},
        {QStringLiteral("rapport.txt"), QStringLiteral("ingen/ut.txt"),
         QStringLiteral("Tabellen kunde inte skrivas:\n") +
             QDir::toNativeSeparators(folder.filePath(QStringLiteral("ingen/ut.txt"))) +
             QStringLiteral("\nOrsak: mappen eller filen finns inte.")},
        {QStringLiteral("rapport.txt"), QStringLiteral("rapport.txt"),
         QString::fromUtf8("Tabellen skulle skrivas \xC3\xB6ver rapporten")},
    };
    for (const auto& c : cases) {
        window.Filnamn[1]->setText(QDir::toNativeSeparators(folder.filePath(c.input)));
        window.Filnamn[2]->setText(QDir::toNativeSeparators(folder.filePath(c.output)));
        window.Command1[2]->setFocus();
        const MessageAnswerer answerer;
        QTest::keyClick(window.Command1[2], Qt::Key_Space);  // Kör from the keyboard
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY2(answerer.texts[0].startsWith(c.says), qPrintable(answerer.texts[0]));
        QCOMPARE(answerer.icons[0], QMessageBox::Warning);
        // Enter closed it, and the focus is back on Kör.
        QTRY_COMPARE(window.focusWidget(), static_cast<QWidget*>(window.Command1[2]));
    }
    QCOMPARE(Read(folder.filePath(QStringLiteral("rapport.txt"))), kSdb2Report);
}

void WindowTest::helpShowsTheMessageAndReleasesTheToggles() {
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ClickCentre(window.Check1[1]);

    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool releasedBeforeHelp = false;
    int tries = 0;
    std::function<void()> closeHelp = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (++tries < 200) QTimer::singleShot(10, &window, closeHelp);
            return;
        }
        title = box->windowTitle();
        icon = box->icon();
        releasedBeforeHelp = !window.Check1[1]->isChecked() && window.BrowseTarget().isEmpty();
        box->accept();
    };
    QTimer::singleShot(0, &window, closeHelp);
    ClickCentre(window.Command1[1]);  // returns once the box is closed
    QCOMPARE(title, QStringLiteral("Vok"));
    QCOMPARE(icon, QMessageBox::Information);
    QVERIFY(releasedBeforeHelp);
    QCOMPARE(window.Frame1->title(), kBrowseLead);
}

void WindowTest::slutaEndsTheProgram() {
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(0, &window, [&] { ClickCentre(window.Command1[0]); });
    QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(99); });  // Sluta did nothing
    QCOMPARE(QCoreApplication::exec(), 0);
}

void WindowTest::closeButtonEndsTheProgram() {
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);  // the window itself must end the program
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(0, &window, [&] { window.close(); });
    QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    QCOMPARE(code, 0);
}

void WindowTest::startsWithTheNameItWasGiven_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("in");
    QTest::newRow("no name") << QStringList{QStringLiteral("vok")} << QStringLiteral("Filin.Txt");
    QTest::newRow("a bare name") << QStringList{QStringLiteral("vok"),
                                                QStringLiteral("RAPPORT.TXT")}
                                 << QStringLiteral("RAPPORT.TXT");
    const QString full = QString::fromUtf8(
        "/home/anna/d\xC3\xB6"
        "da 1990.txt");
    QTest::newRow("a full name with a space and a letter of its own")
        << QStringList{QStringLiteral("vok"), full} << full;
    QTest::newRow("only the first")
        << QStringList{QStringLiteral("vok"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}
        << QStringLiteral("a.txt");
}

void WindowTest::startsWithTheNameItWasGiven() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, in);
    Vok window;
    window.StartWith(arguments);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.Filnamn[1]->text(), in);
    QCOMPARE(window.Filnamn[2]->text(), QStringLiteral("FilUt.Txt"));
    // As if typed: Kör hands it over.
    QTest::keyClicks(window.Filnamn[1], "x");
    QCOMPARE(window.Filnamn[1]->text(), in + QLatin1Char('x'));
}

namespace {

// What a file manager's drag of some names does to a control: the enter, one move, the drop.
// Gives the drop event's answer: accepted or not, and with which action.
struct DropOutcome {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};
DropOutcome DropOn(QWidget* target, QMimeData* data,
                   Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return {};
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);  // what a file manager proposes within one disk
    QCoreApplication::sendEvent(target, &drop);
    return {drop.isAccepted(), drop.dropAction()};
}

std::unique_ptr<QMimeData> FilesData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

}  // namespace

enum class DropTarget { Window, In, Ut, PatternBox };
Q_DECLARE_METATYPE(DropTarget)

void WindowTest::droppedFilesFillUtOnTheUtBoxAndInElsewhere_data() {
    QTest::addColumn<DropTarget>("target");
    QTest::addColumn<QStringList>("names");  // in the browse folder
    QTest::addColumn<QString>("in");         // a name of the folder, or the box's text as it was
    QTest::addColumn<QString>("ut");
    const QString in = QStringLiteral("Filin.Txt");
    const QString ut = QStringLiteral("FilUt.Txt");
    const QString rapport = QStringLiteral("RAPPORT.TXT");
    const QString lista = QStringLiteral("lista.frl");
    QTest::newRow("on the window") << DropTarget::Window << QStringList{rapport} << rapport << ut;
    QTest::newRow("on In") << DropTarget::In << QStringList{rapport} << rapport << ut;
    QTest::newRow("on Ut") << DropTarget::Ut << QStringList{lista} << in << lista;
    QTest::newRow("on the pattern box")
        << DropTarget::PatternBox << QStringList{rapport} << rapport << ut;
    QTest::newRow("a folder and two files on Ut: the first file")
        << DropTarget::Ut << QStringList{QStringLiteral("Arkiv.txt"), lista, rapport} << in
        << lista;
    QTest::newRow("only a folder")
        << DropTarget::Window << QStringList{QStringLiteral("Arkiv.txt")} << in << ut;
}

void WindowTest::droppedFilesFillUtOnTheUtBoxAndInElsewhere() {
    QFETCH(DropTarget, target);
    QFETCH(QStringList, names);
    QFETCH(QString, in);
    QFETCH(QString, ut);
    const BrowseFolder folder;
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString typedIn = window.Filnamn[1]->text();
    const QString typedUt = window.Filnamn[2]->text();
    // Qt hands a drop to the innermost control under it that takes drops, else to the window:
    // only the window and the three boxes that would take it as text do.
    QVERIFY(window.acceptDrops());
    for (QWidget* child : window.findChildren<QWidget*>()) {
        const bool takesText = child == window.Filnamn[1] || child == window.Filnamn[2] ||
                               child == window.Combo1->lineEdit();
        QVERIFY2(!child->acceptDrops() || takesText, qPrintable(child->metaObject()->className()));
    }

    QStringList paths;
    for (const QString& name : names) paths << folder.dir.filePath(name);
    const std::unique_ptr<QMimeData> data = FilesData(paths);
    QWidget* const widget = target == DropTarget::In           ? window.Filnamn[1]
                            : target == DropTarget::Ut         ? window.Filnamn[2]
                            : target == DropTarget::PatternBox ? window.Combo1->lineEdit()
                                                               : static_cast<QWidget*>(&window);
    QVERIFY(DropOn(widget, data.get()).accepted);

    QCOMPARE(window.Filnamn[1]->text(), in == typedIn ? typedIn : folder.Native(in));
    QCOMPARE(window.Filnamn[2]->text(), ut == typedUt ? typedUt : folder.Native(ut));
    // The pattern box keeps its pattern, and a drop is no click: the browse target stays none.
    QCOMPARE(window.Combo1->currentText(), QStringLiteral("*.txt;*.prn"));
    QCOMPARE(window.BrowseTarget(), QString());
}

// A file manager told that its file was moved would delete it.
void WindowTest::aDropIsACopyNeverAMove() {
    const BrowseFolder folder;
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const std::unique_ptr<QMimeData> data = FilesData({folder.dir.filePath("RAPPORT.TXT")});
    const DropOutcome copied = DropOn(window.Filnamn[2], data.get());
    QVERIFY(copied.accepted);
    QCOMPARE(copied.action, Qt::CopyAction);
    QVERIFY(QFile::exists(folder.dir.filePath("RAPPORT.TXT")));

    // Offered as a link only, it is taken as one; offered as a move only, it is refused.
    window.Filnamn[1]->setText(QStringLiteral("Filin.Txt"));
    const DropOutcome linked = DropOn(window.Filnamn[1], data.get(), Qt::LinkAction);
    QVERIFY(linked.accepted);
    QCOMPARE(linked.action, Qt::LinkAction);
    QCOMPARE(window.Filnamn[1]->text(), folder.Native("RAPPORT.TXT"));
    window.Filnamn[1]->setText(QStringLiteral("Filin.Txt"));
    QVERIFY(!DropOn(&window, data.get(), Qt::MoveAction).accepted);
    QVERIFY(!DropOn(window.Filnamn[1], data.get(), Qt::MoveAction).accepted);
    QCOMPARE(window.Filnamn[1]->text(), QStringLiteral("Filin.Txt"));
}

// Text that is no file is the line edit's own to insert; the window takes none.
void WindowTest::textDroppedOnANameBoxIsTheBoxsOwn() {
    Vok window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMimeData text;
    text.setText(QStringLiteral("abc"));
    window.Filnamn[2]->clear();
    QVERIFY(DropOn(window.Filnamn[2], &text).accepted);
    QCOMPARE(window.Filnamn[2]->text(), QStringLiteral("abc"));
    QVERIFY(!DropOn(&window, &text).accepted);
    QCOMPARE(window.Filnamn[1]->text(), QStringLiteral("Filin.Txt"));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
