// The Qt window: creates the controls of the design, forwards their events to the form and
// paints what the form's state says.
#include "vok_window.h"

#include <limits>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QUrl>

#include "folder_lists.h"
#include "frame.h"
#include "qt_text.h"
#include "show_help.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitVokResources() { Q_INIT_RESOURCE(vok); }

namespace vok {

namespace {

const QColor kLightGrey(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey);

QFont DesignFont(bool bold) {
    QFont font(ToQt(kFontFamily));
    font.setStyleHint(QFont::SansSerif);  // lets the platform pick its substitute
    font.setPointSizeF(kFontPoints);
    font.setBold(bold);
    return font;
}

// A child widget normally lets its parent's background show through, so the palette colour alone
// would change nothing on a frame; the auto fill makes it paint the Window colour itself.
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

// The parent given here owns the new widget and deletes it. A kind without a case ends in null,
// which BuildControls would use at once, so a new ControlKind needs its case here.
QWidget* CreateControl(const ControlDesign& design, QWidget* parent) {
    const QString caption = ToQt(design.caption);
    switch (design.kind) {
        case ControlKind::CommandButton:
            return CommandButton(caption, parent);
        case ControlKind::OptionButton:
            return new QRadioButton(caption, parent);
        case ControlKind::Frame: {
            auto* frame = new Frame(caption, parent);
            PaintLightGrey(frame);
            return frame;
        }
        case ControlKind::Toggle: {
            QPushButton* toggle = CommandButton(caption, parent);
            toggle->setCheckable(true);
            return toggle;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(caption, parent);
            box->setMaxLength(std::numeric_limits<int>::max());  // a full path may be long
            return box;
        }
        case ControlKind::FolderList:
            return new DirList(parent);
        case ControlKind::FileList:
            return new FileList(parent);
        case ControlKind::DriveList:
            return new DriveList(parent);
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // Typing a pattern changes nothing until an item of the list is chosen: no item is
            // added on Enter and no completion chooses one.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
            return combo;
        }
    }
    return nullptr;
}

QRect Pixels(const Place& place) {
    return {PixelsFromTwips(place.left), PixelsFromTwips(place.top), PixelsFromTwips(place.width),
            PixelsFromTwips(place.height)};
}

// The smallest client area in whole pixels, rounded up: the window reads its size back as so many
// twips a pixel, and fewer twips than the least would push a control out.
QSize MinimumPixels() {
    const ClientTwips least = MinimumClientArea();
    // At 15 twips a pixel, 1500 twips give 1514 / 15 = 100 pixels, while 1501 give 1515 / 15 =
    // 101: adding one less than a pixel rounds up without enlarging exact sizes.
    const auto up = [](int twips) { return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel; };
    return {up(least.width), up(least.height)};
}

// The files a drag brings, in its order, as the system names them; none for anything else.
std::vector<std::u8string> DraggedFiles(const QMimeData* data) {
    std::vector<std::u8string> names;
    if (data == nullptr || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files are passed over, so a drag of web links alone yields an
        // empty list, which TakeFileDrag treats as no file drag.
        if (url.isLocalFile()) names.push_back(FromQt(QDir::toNativeSeparators(url.toLocalFile())));
    }
    return names;
}

// Only the name is taken, so the drop is a copy (or a link), never a move: a file manager told
// that its file was moved would delete it.
bool AcceptAsCopy(QDropEvent* event) {
    if (event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
    } else if (event->possibleActions().testFlag(Qt::LinkAction)) {
        event->setDropAction(Qt::LinkAction);
    } else {
        event->ignore();
        return false;
    }
    // Plain accept() keeps the action set above; acceptProposedAction() would put back the
    // source's proposal, which may be a move.
    event->accept();
    return true;
}

}  // namespace

Vok::Vok(QWidget* parent, BrowseFileSystem* files)
    : QWidget(parent), form_(files != nullptr ? *files : BrowseFileSystemOfThisMachine(), *this) {
    InitVokResources();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(ToQt(kWindowCaption));
    // The same picture as the desktop's icon, in every size the build made of it.
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    setWindowIcon(icon);
    setFont(DesignFont(true));
    PaintLightGrey(this);
    BuildControls();
    ConnectEvents();
    setAcceptDrops(true);
    setMinimumSize(MinimumPixels());
    resize(PixelsFromTwips(kDesignClientWidth), PixelsFromTwips(kDesignClientHeight));
    Forward([](VokForm& form) { form.Form_Load(); });
}

void Vok::BuildControls() {
    const QFont regular = DesignFont(false);
    for (const ControlDesign& design : kDesign) {
        QWidget* const parent = design.container == Container::Frame2   ? Widget(Control::Frame2)
                                : design.container == Container::Frame1 ? Widget(Control::Frame1)
                                                                        : this;
        QWidget* const control = CreateControl(design, parent);
        control->setFont(regular);
        control->setGeometry(Pixels(design.place));
        widgets_[static_cast<std::size_t>(design.control)] = control;
    }
    const auto button = [this](Control control) {
        return static_cast<QPushButton*>(Widget(control));
    };
    Command1 = {button(Control::Command1_0), button(Control::Command1_1),
                button(Control::Command1_2)};
    Option1 = {static_cast<QRadioButton*>(Widget(Control::Option1_0)),
               static_cast<QRadioButton*>(Widget(Control::Option1_1))};
    Frame2 = static_cast<Frame*>(Widget(Control::Frame2));
    Check1 = {nullptr, button(Control::Check1_1), button(Control::Check1_2)};
    Filnamn = {nullptr, static_cast<QLineEdit*>(Widget(Control::Filnamn_1)),
               static_cast<QLineEdit*>(Widget(Control::Filnamn_2))};
    Frame1 = static_cast<Frame*>(Widget(Control::Frame1));
    Dir1 = static_cast<DirList*>(Widget(Control::Dir1));
    File1 = static_cast<FileList*>(Widget(Control::File1));
    Drive1 = static_cast<DriveList*>(Widget(Control::Drive1));
    Combo1 = static_cast<QComboBox*>(Widget(Control::Combo1));

    for (std::size_t i = 1; i < kTabOrder.size(); ++i) {
        setTabOrder(Widget(kTabOrder[i - 1]), Widget(kTabOrder[i]));
    }
    Widget(kTabOrder[0])->setFocus();
}

void Vok::ConnectEvents() {
    for (int index = 0; index < 3; ++index) {
        connect(Command1[static_cast<std::size_t>(index)], &QPushButton::clicked, this,
                [this, index] { Forward([index](VokForm& form) { form.Command1_Click(index); }); });
    }
    for (int index = 1; index <= 2; ++index) {
        QPushButton* const toggle = Check1[static_cast<std::size_t>(index)];
        toggle->installEventFilter(this);  // MouseDown, before the button sees the press
        // Qt has flipped the value already; the form flips its own and raises Click.
        connect(toggle, &QPushButton::toggled, this, [this, index](bool down) {
            Forward([index, down](VokForm& form) { form.SetCheck1(index, down ? 1 : 0); });
        });
        QLineEdit* const box = Filnamn[static_cast<std::size_t>(index)];
        box->installEventFilter(this);  // a file dropped on it, before it takes the drop as text
        connect(box, &QLineEdit::textChanged, this, [this, index](const QString& text) {
            Forward([index, &text](VokForm& form) { form.Filnamn_Edit(index, FromQt(text)); });
        });
    }
    for (int index = 0; index < 2; ++index) {
        connect(Option1[static_cast<std::size_t>(index)], &QRadioButton::toggled, this,
                [this, index](bool selected) {
                    if (selected) Forward([index](VokForm& form) { form.Option1_Choose(index); });
                });
    }
    connect(Frame2, &Frame::Click, this,
            [this] { Forward([](VokForm& form) { form.Frame2_Click(); }); });
    connect(Drive1, &QComboBox::currentIndexChanged, this,
            [this](int index) { Forward([index](VokForm& form) { form.Drive1_Choose(index); }); });
    connect(Dir1, &DirList::Open, this,
            [this](int row) { Forward([row](VokForm& form) { form.Dir1_Open(row); }); });
    connect(File1, &FileList::Click, this,
            [this](int index) { Forward([index](VokForm& form) { form.File1_Select(index); }); });
    connect(Combo1, &QComboBox::activated, this,
            [this](int item) { Forward([item](VokForm& form) { form.Combo1_Choose(item); }); });
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        Forward([&text](VokForm& form) { form.Combo1_Edit(FromQt(text)); });
    });
    Combo1->lineEdit()->installEventFilter(this);  // Enter there chooses nothing; file drops
}

QWidget* Vok::Widget(Control control) const { return widgets_[static_cast<std::size_t>(control)]; }

template <typename Change>
void Vok::Forward(Change change) {
    // The change has finished when Forward returns, which is why callers may capture locals by
    // reference. A change can call the FormHost methods, and they paint as well, so Paint must
    // cope with being run in the middle of a change.
    change(form_);
    Paint();
}

// Brings the widgets in line with the form's state; nothing is read back from them into the form.
// It runs after every forwarded event, so most writes happen only on a difference.
void Vok::Paint() {
    const FormState& state = form_.State();
    for (const ControlDesign& design : kDesign) {
        QWidget* const control = Widget(design.control);
        const Place& place = state.places[static_cast<std::size_t>(design.control)];
        if (control->geometry() != Pixels(place)) control->setGeometry(Pixels(place));
    }
    if (Frame1->title() != ToQt(state.frame1Caption)) Frame1->setTitle(ToQt(state.frame1Caption));
    Frame1->Tag = ToQt(state.frame1Tag);
    for (int index = 1; index <= 2; ++index) {
        const auto at = static_cast<std::size_t>(index);
        const QSignalBlocker quietToggle(Check1[at]);
        Check1[at]->setChecked(state.check1[at] == 1);
        const QString name = ToQt(state.filnamn[at]);
        // Paint also runs in response to typing in this very box. Setting the same text again
        // would move the cursor to the end and drop the undo history, so an equal text is left
        // alone.
        if (Filnamn[at]->text() != name) {
            const QSignalBlocker quietBox(Filnamn[at]);
            Filnamn[at]->setText(name);
        }
    }
    {
        // Checking one button unchecks the other and both would emit toggled, so both are
        // silenced. The state's option1 is used as an index and must be 0 or 1.
        const QSignalBlocker quiet0(Option1[0]);
        const QSignalBlocker quiet1(Option1[1]);
        Option1[static_cast<std::size_t>(state.option1)]->setChecked(true);
    }
    Drive1->Show(state.drives, state.driveIndex);
    // Refilling a list loses its selection and scroll position, so it is done only when the form's
    // revision has moved on from the one last shown.
    if (dirRevision_ != state.dirRevision) {
        // Noted before Show, because Show emits Change at its end: a handler that leads to another
        // Paint then finds the revision up to date and does not fill the list again.
        dirRevision_ = state.dirRevision;
        Dir1->Show(ToQt(state.dirPath), state.dirRows);
    }
    if (fileRevision_ != state.fileRevision) {
        fileRevision_ = state.fileRevision;
        File1->Show(ToQt(state.filePath), ToQt(state.filePattern), state.fileNames);
    }
    // Must follow Show, which clears the list and its selection; the index refers to the new
    // names.
    File1->SetListIndex(state.fileIndex);
    if (Combo1->count() != static_cast<int>(state.comboItems.size())) {
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        for (const std::u8string& item : state.comboItems) Combo1->addItem(ToQt(item));
    }
    // Adding the first item to an empty combo box makes it current and puts its text in the edit
    // field, so the form's text is restored after the filling. An equal text is left alone to keep
    // the cursor in place while the user types.
    if (Combo1->currentText() != ToQt(state.comboText)) {
        const QSignalBlocker quiet(Combo1);
        Combo1->setEditText(ToQt(state.comboText));
    }
}

QString Vok::BrowseTarget() const { return Frame1->Tag; }

// For a control of the design the answer is the form's exact value. Read back from the widget,
// 1000 twips would come out as 990 or 1005, since pixels are 15 twips each. Other widgets are
// converted from their pixels; control must not be null.
Place Vok::PlaceOf(const QWidget* control) const {
    for (const ControlDesign& design : kDesign) {
        if (Widget(design.control) == control) return form_.PlaceOf(design.control);
    }
    const QRect pixels = control->geometry();
    return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel,
            pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel};
}

WindowGeometry Vok::CurrentGeometry() const {
    WindowGeometry geometry;
    geometry.clientWidth = width() * kTwipsPerPixel;
    geometry.clientHeight = height() * kTwipsPerPixel;
    // height() covers the client area alone; frameGeometry() adds the title bar and borders.
    geometry.outerHeight = frameGeometry().height() * kTwipsPerPixel;
    geometry.Frame2 = form_.PlaceOf(Control::Frame2);
    geometry.Filnamn1 = form_.PlaceOf(Control::Filnamn_1);
    geometry.Filnamn2 = form_.PlaceOf(Control::Filnamn_2);
    geometry.Check1_1 = form_.PlaceOf(Control::Check1_1);
    geometry.Frame1 = form_.PlaceOf(Control::Frame1);
    geometry.Dir1 = form_.PlaceOf(Control::Dir1);
    geometry.Drive1 = form_.PlaceOf(Control::Drive1);
    geometry.File1 = form_.PlaceOf(Control::File1);
    geometry.Combo1 = form_.PlaceOf(Control::Combo1);
    return geometry;
}

bool Vok::SetDir1Path(const QString& path) {
    bool shown = false;
    // Forward runs the lambda before returning, so the result is set and the lists are painted
    // when this method returns.
    Forward([&](VokForm& form) { shown = form.SetDir1Path(FromQt(path)); });
    return shown;
}

void Vok::SetFile1Pattern(const QString& pattern) {
    Forward([&](VokForm& form) { form.SetFile1Pattern(FromQt(pattern)); });
}

void Vok::StartWith(const QStringList& arguments) {
    if (arguments.size() < 2) return;
    Forward([&](VokForm& form) { form.StartWithName(FromQt(arguments.at(1))); });
}

// True means the drag is dealt with and must not reach the control, even when it was refused
// because the source offers neither copy nor link.
bool Vok::TakeFileDrag(QEvent* event, int box) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* const drag = static_cast<QDropEvent*>(event);  // the enter and the moves are drops too
    const std::vector<std::u8string> names = DraggedFiles(drag->mimeData());
    if (names.empty()) return false;
    // AcceptAsCopy comes first because the enter and the moves need accepting too: without that,
    // Qt would not deliver the drop. Only the drop itself goes to the form.
    if (AcceptAsCopy(drag) && type == QEvent::Drop) {
        Forward([&](VokForm& form) { form.DropFiles(box, names); });
    }
    return true;
}

// Passes the window's size to the form and paints the places that result. If the form wants
// another client height, the window is resized, which leads back here through resizeEvent. The
// exchange ends when the form wants no height or the one the window already has.
void Vok::Layout() {
    const ClientArea area{width() * kTwipsPerPixel, height() * kTwipsPerPixel,
                          frameGeometry().height() * kTwipsPerPixel, isMinimized()};
    std::optional<int> wanted;
    Forward([&](VokForm& form) { wanted = form.Form_Resize(area); });
    if (!wanted) return;
    const int clientHeight = PixelsFromTwips(*wanted);
    if (clientHeight < 1 || clientHeight == height()) return;  // Qt hides a window 0 high
    // If resize() delivers its event at once, resizeEvent raises the count and has already run
    // Layout. An unchanged count means the event is still pending. The height test below also
    // matters: when the minimum size holds the window at 400 pixels though 300 were wanted,
    // calling Layout again would repeat the same request without end.
    const int resizesBefore = resizeEvents_;
    resize(width(), clientHeight);
    // The new height must be laid out now, inside this step; where Qt would only tell later
    // (a window not shown yet), run the layout here.
    if (resizeEvents_ == resizesBefore && height() == clientHeight) Layout();
}

// ---- FormHost

void Vok::SetBusy(bool busy) {
    Paint();  // the released toggles show while the conversion runs
    if (busy) {
        // Qt keeps override cursors on a stack, so every SetBusy(true) needs one SetBusy(false)
        // after it.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void Vok::ShowMessage(std::u8string_view title, std::u8string_view text) {
    Paint();
    ShowMessageBox(this, title, text, true);
}

void Vok::ShowNotice(std::u8string_view title, std::u8string_view text, MessageKind kind) {
    Paint();
    ShowMessageBox(this, title, text, kind == MessageKind::Information);
}

bool Vok::AskYesNo(std::u8string_view title, std::u8string_view question) {
    Paint();
    // The qualifier is needed: inside the class, the plain name finds this member and hides the
    // free function.
    return vok::AskYesNo(this, title, question);
}

// exit() only tells the event loop to stop. It returns to the caller, so the rest of the running
// change and its Paint are still carried out.
void Vok::EndProgram() { QCoreApplication::exit(0); }

// ---- Events

bool Vok::eventFilter(QObject* watched, QEvent* event) {
    // The name boxes and the pattern box take drops of their own, as text; files go to the form.
    if (watched == Filnamn[1] && TakeFileDrag(event, 1)) return true;
    if (watched == Filnamn[2] && TakeFileDrag(event, 2)) return true;
    // Box 0 stands for the window, so files dropped on the pattern box are treated like files
    // dropped on the background.
    if (watched == Combo1->lineEdit() && TakeFileDrag(event, 0)) return true;
    // Qt would take Enter in the pattern box as choosing the item of that text.
    if (watched == Combo1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    // Qt reports the second press of a quick pair as a double-click instead of a press. The button
    // toggles on both clicks, so both must count as a MouseDown.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && (watched == Check1[1] || watched == Check1[2])) {
        Forward([](VokForm& form) { form.Check1_MouseDown(); });
    }
    // The press is not consumed: the base filter returns false, and the button goes on to handle
    // it and toggle on release, after the form's MouseDown.
    return QWidget::eventFilter(watched, event);
}

void Vok::resizeEvent(QResizeEvent* event) {
    // Counted before Layout runs, so that a Layout waiting in its resize() call can tell that this
    // event has arrived.
    ++resizeEvents_;
    QWidget::resizeEvent(event);
    Layout();
}

// Reached also for drags over controls that take no drops themselves, since Qt passes those on to
// the parent. A drag without local files is refused.
void Vok::dragEnterEvent(QDragEnterEvent* event) {
    if (!TakeFileDrag(event, 0)) event->ignore();
}

void Vok::dragMoveEvent(QDragMoveEvent* event) {
    if (!TakeFileDrag(event, 0)) event->ignore();
}

void Vok::dropEvent(QDropEvent* event) {
    if (!TakeFileDrag(event, 0)) event->ignore();
}

void Vok::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Back from another program: what it wrote or deleted shows in the lists.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        form_.Form_Activate();
        Paint();
    }
}

void Vok::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing stops the event loop directly, as EndProgram does, without relying on Qt's rule
    // about the last open window.
    QCoreApplication::exit(0);
}

// Remembers whether a left press began on the bare background; mouseReleaseEvent turns that into a
// click. Pressing another button while the left one is held clears the mark, so that release gives
// no click.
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
    // Qt keeps sending the mouse to the pressed widget, so the release can lie outside the window;
    // dragging out before letting go cancels the click.
    const bool click = pressedOnBackground_ && rect().contains(event->position().toPoint());
    // Cleared before the form runs, so one press yields at most one Form_Click.
    pressedOnBackground_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click) Forward([](VokForm& form) { form.Form_Click(); });
}

}  // namespace vok
