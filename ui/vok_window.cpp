// The program's only window: its controls in their design places, and the handlers behind them.
#include "vok_window.h"

#include <cmath>
#include <limits>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include "folder_lists.h"
#include "frame.h"
#include "platform.h"
#include "run_conversion.h"
#include "show_help.h"
#include "windows1252.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitVokResources() { Q_INIT_RESOURCE(vok); }

namespace vok {

namespace {

// Vok's own texts are written as Windows-1252 bytes, like everything it reads and writes.
QString Text(const char* windows1252) { return FromWindows1252(windows1252); }

// Frame1's caption: the design's, and the start of the one the toggles build.
QString BrowseCaption() {
    return Text(
        "Bl\xE4"
        "ddra");
}
QString BrowseCaptionLead() {
    return Text(
        "Bl\xE4"
        "ddra: ");
}

const QColor kLightGrey(192, 192, 192);

QFont DesignFont(bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);  // lets the platform pick its substitute
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

void PaintLightGrey(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kLightGrey);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPushButton* CommandButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);  // neither Enter nor Esc belongs to any button
    button->setDefault(false);
    return button;
}

QPushButton* Toggle(const QString& caption, QWidget* parent) {
    QPushButton* toggle = CommandButton(caption, parent);
    toggle->setCheckable(true);
    return toggle;
}

QLineEdit* NameBox(const QString& text, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(std::numeric_limits<int>::max());  // a full path may be long: no limit
    return box;
}

// The hourglass for as long as a conversion runs, however it ends.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

int PixelsFromTwips(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

Vok::Vok(QWidget* parent) : QWidget(parent) {
    InitVokResources();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vok"));
    setWindowIcon(QIcon(QStringLiteral(":/vok.xpm")));
    setFont(DesignFont(true));
    PaintLightGrey(this);
    BuildControls();
    resize(PixelsFromTwips(3945), PixelsFromTwips(4065));  // the design's client area
    Form_Load();
}

void Vok::BuildControls() {
    const QFont regular = DesignFont(false);
    const auto add = [&](auto* control, const Place& place) {
        control->setFont(regular);
        Move(control, place);
        return control;
    };

    Command1[2] = add(CommandButton(Text("K\xF6r"), this), {30, 0, 525, 285});
    Command1[1] = add(CommandButton(Text("Hj\xE4lp"), this), {570, 0, 525, 285});
    Command1[0] = add(CommandButton(Text("Sluta"), this), {1110, 0, 525, 285});
    Option1[0] = add(new QRadioButton(QStringLiteral("SDB2"), this), {2340, 0, 765, 255});
    Option1[1] = add(new QRadioButton(QStringLiteral("SDB1"), this), {3150, 0, 765, 255});
    Option1[0]->setChecked(true);

    Frame2 = add(new Frame(QStringLiteral("Filnamn"), this), {30, 390, 3915, 945});
    PaintLightGrey(Frame2);
    Check1[1] = add(Toggle(QStringLiteral("In"), Frame2), {90, 270, 525, 285});
    Check1[2] = add(Toggle(QStringLiteral("Ut"), Frame2), {90, 540, 525, 285});
    Filnamn[1] = add(NameBox(QStringLiteral("Filin.Txt"), Frame2), {660, 270, 3165, 285});
    Filnamn[2] = add(NameBox(QStringLiteral("FilUt.Txt"), Frame2), {660, 540, 3165, 285});

    Frame1 = add(new Frame(BrowseCaption(), this), {30, 1440, 3915, 2565});
    PaintLightGrey(Frame1);
    Dir1 = add(new DirList(Frame1), {90, 240, 1845, 1830});
    File1 = add(new FileList(Frame1), {1980, 240, 1845, 1785});
    Drive1 = add(new DriveList(Frame1), {90, 2160, 1845, 315});
    Combo1 = add(new QComboBox(Frame1), {1980, 2160, 1845, 315});
    Combo1->setEditable(true);
    // Typing a pattern changes nothing until an item of the list is chosen: no item is added
    // on Enter and no completion chooses one.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    Combo1->lineEdit()->installEventFilter(this);  // and Enter there chooses nothing either

    // Tab order of the design; the frames take no focus.
    QWidget* const tabOrder[] = {Drive1,     File1,       Dir1,        Combo1,      Filnamn[2],
                                 Filnamn[1], Command1[1], Command1[0], Command1[2], Option1[0],
                                 Option1[1], Check1[1],   Check1[2]};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Drive1->setFocus();

    for (int index = 0; index < 3; ++index) {
        connect(Command1[static_cast<std::size_t>(index)], &QPushButton::clicked, this,
                [this, index] { Command1_Click(index); });
    }
    for (QPushButton* toggle : {Check1[1], Check1[2]}) {
        toggle->installEventFilter(this);  // MouseDown, before the button sees the press
        connect(toggle, &QPushButton::toggled, this, [this] { Check1_Click(); });
    }
    connect(Frame2, &Frame::Click, this, [this] { Frame2_Click(); });
    connect(Drive1, &DriveList::Change, this, [this] { Drive1_Change(); });
    connect(Dir1, &DirList::Change, this, [this] { Dir1_Change(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(File1, &FileList::Click, this, [this] { File1_Click(); });
}

QString Vok::BrowseTarget() const { return Frame1->Tag; }

Place Vok::PlaceOf(const QWidget* control) const {
    if (const auto found = places_.find(control); found != places_.end()) return found->second;
    const QRect pixels = control->geometry();
    return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel,
            pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel};
}

bool Vok::Move(QWidget* control, const Place& place) {
    if (place.width < 0 || place.height < 0) return false;
    places_[control] = place;
    control->setGeometry(PixelsFromTwips(place.left), PixelsFromTwips(place.top),
                         PixelsFromTwips(place.width), PixelsFromTwips(place.height));
    return true;
}

WindowGeometry Vok::CurrentGeometry() const {
    WindowGeometry geometry;
    geometry.clientWidth = width() * kTwipsPerPixel;
    geometry.clientHeight = height() * kTwipsPerPixel;
    geometry.outerHeight = frameGeometry().height() * kTwipsPerPixel;
    geometry.Frame2 = PlaceOf(Frame2);
    geometry.Filnamn1 = PlaceOf(Filnamn[1]);
    geometry.Filnamn2 = PlaceOf(Filnamn[2]);
    geometry.Check1_1 = PlaceOf(Check1[1]);
    geometry.Frame1 = PlaceOf(Frame1);
    geometry.Dir1 = PlaceOf(Dir1);
    geometry.Drive1 = PlaceOf(Drive1);
    geometry.File1 = PlaceOf(File1);
    geometry.Combo1 = PlaceOf(Combo1);
    return geometry;
}

// ---- Handlers

void Vok::Form_Load() {
    const QString patterns[] = {QStringLiteral("*.txt;*.prn"), QStringLiteral("*.txt"),
                                QStringLiteral("*.prn"), QStringLiteral("*.frl"),
                                QStringLiteral("*.*")};
    File1->SetPattern(patterns[0]);
    Combo1->setEditText(patterns[0]);
    for (const QString& pattern : patterns) Combo1->addItem(pattern);
}

void Vok::Form_Resize() {
    const WindowGeometry before = CurrentGeometry();
    const WindowGeometry after = ComputeLayout(before);
    Move(Frame2, after.Frame2);
    Move(Filnamn[1], after.Filnamn1);
    Move(Filnamn[2], after.Filnamn2);
    Move(Check1[1], after.Check1_1);
    Move(Frame1, after.Frame1);
    Move(Dir1, after.Dir1);
    Move(Drive1, after.Drive1);
    Move(File1, after.File1);
    Move(Combo1, after.Combo1);

    if (isMinimized()) return;  // a minimised window keeps its height
    const int decoration = before.outerHeight - before.clientHeight;
    const int clientHeight = PixelsFromTwips(after.outerHeight - decoration);
    if (clientHeight < 1 || clientHeight == height()) return;
    const int resizesBefore = resizeEvents_;
    resize(width(), clientHeight);
    // The new height must be laid out now, inside this step; where Qt would only tell later
    // (a window not shown yet), run the layout here.
    if (resizeEvents_ == resizesBefore && height() == clientHeight) Form_Resize();
}

void Vok::Form_Click() { ReleaseToggles(); }

void Vok::Frame2_Click() { ReleaseToggles(); }

void Vok::Check1_MouseDown() { ReleaseToggles(); }

void Vok::Check1_Click() {
    // Each setChecked below that changes a value runs this handler again, nested; it reaches
    // the same state.
    QString caption = BrowseCaptionLead();
    Frame1->Tag.clear();
    if (Check1[1]->isChecked()) {
        Check1[2]->setChecked(false);
        caption += Check1[1]->text();
        Frame1->Tag = QStringLiteral("1");
    } else if (Check1[2]->isChecked()) {
        Check1[1]->setChecked(false);
        caption += Check1[2]->text();
        Frame1->Tag = QStringLiteral("2");
    }
    Frame1->setTitle(caption);
}

void Vok::Drive1_Change() {
    Dir1->SetPath(Drive1->Drive());  // a drive that cannot be read leaves both lists as they were
}

void Vok::Dir1_Change() { File1->SetPath(Dir1->Path()); }

void Vok::Combo1_Click() { File1->SetPattern(Combo1->currentText()); }

void Vok::File1_Click() {
    const int target = Frame1->Tag.toInt();  // empty or not a number gives 0
    const QString fullName =
        Dir1->Path() + QLatin1Char(kFolderSeparator) + File1->List(File1->ListIndex());
    if (target == 1 || target == 2) Filnamn[static_cast<std::size_t>(target)]->setText(fullName);
}

void Vok::Command1_Click(int index) {
    ReleaseToggles();
    switch (index) {
        case 0:
            QCoreApplication::exit(0);
            break;
        case 1:
            ShowHelp(this);
            break;
        case 2: {
            ConversionRequest request;
            request.inputName = PathFromName(Filnamn[1]->text());
            request.outputName = PathFromName(Filnamn[2]->text());
            request.version = Option1[0]->isChecked() ? ReportVersion::Sdb2 : ReportVersion::Sdb1;
            const BusyPointer hourglass;
            RunConversion(request);
            break;
        }
        default:
            break;
    }
}

void Vok::ReleaseToggles() {
    Check1[1]->setChecked(false);
    Check1[2]->setChecked(false);
}

// ---- Events

bool Vok::eventFilter(QObject* watched, QEvent* event) {
    // Qt would take Enter in the pattern box as choosing the item of that text.
    if (watched == Combo1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && (watched == Check1[1] || watched == Check1[2])) Check1_MouseDown();
    return QWidget::eventFilter(watched, event);
}

void Vok::resizeEvent(QResizeEvent* event) {
    ++resizeEvents_;
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Vok::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::exit(0);
}

void Vok::mousePressEvent(QMouseEvent* event) {
    // Presses that a control ignored reach the window too; only its bare background counts.
    pressedOnBackground_ =
        event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
    QWidget::mousePressEvent(event);
}

void Vok::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool click = pressedOnBackground_ && rect().contains(event->position().toPoint());
    pressedOnBackground_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click) Form_Click();
}

}  // namespace vok
