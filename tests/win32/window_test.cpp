// Drives the Win32 window Vok in-process with real window messages: design places at the DPI and
// on a change of it, styles, fonts and colours, tab order, the browse toggles, the lists, Kör,
// Hjälp, Sluta, resizing and the smallest size, a start name and files dropped on the window.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "browse_lists.h"
#include "browse_target_cases.h"
#include "design.h"
#include "elided_text.h"
#include "layout.h"
#include "scoped_folder.h"
#include "text_conversion.h"
#include "vok_window.h"

namespace vok::win32 {
namespace {

namespace fs = std::filesystem;

// ---- Helpers

std::wstring Text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring Wide(std::u8string_view text) { return WideFromUtf8(text); }

LONG_PTR StyleOf(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }

LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
}

RECT ClientRectIn(HWND parent, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Runs whatever is queued, as the message loop would.
void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A press and a release of a mouse button over a control, in its own client coordinates.
void Press(HWND control, UINT down, UINT up, POINT at, POINT release) {
    const WPARAM button = down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON;
    SendMessageW(control, down, button, At(at.x, at.y));
    SendMessageW(control, up, 0, At(release.x, release.y));
}

POINT Centre(HWND control) {
    RECT rect{};
    GetClientRect(control, &rect);
    return {rect.right / 2, rect.bottom / 2};
}

void ClickCentre(HWND control) {
    Press(control, WM_LBUTTONDOWN, WM_LBUTTONUP, Centre(control), Centre(control));
}

void Key(HWND control, WPARAM key) {
    SetFocus(control);
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC))
                      << 16;
    SendMessageW(control, WM_KEYDOWN, key, 1 | scan);
    SendMessageW(control, WM_KEYUP, key, static_cast<LPARAM>(1 | scan | (3LL << 30)));
}

// A key as the message loop hands it over: through the dialog keys first.
void KeyThroughLoop(HWND window, WPARAM key) {
    MSG message{};
    message.hwnd = GetFocus();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    if (!IsDialogMessageW(window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    message.message = WM_KEYUP;
    message.lParam = static_cast<LPARAM>(1 | (3LL << 30));
    if (!IsDialogMessageW(window, &message)) DispatchMessageW(&message);
    Pump();
}

void Type(HWND control, std::wstring_view text) {
    SetFocus(control);
    for (wchar_t c : text) SendMessageW(control, WM_CHAR, c, 1);
}

void Write(const fs::path& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary);
    file << bytes;
}

std::string Read(const fs::path& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) return "<missing>";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::wstring> Items(HWND list, UINT countMessage, UINT textMessage) {
    std::vector<std::wstring> items;
    const auto count = static_cast<int>(SendMessageW(list, countMessage, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        SendMessageW(list, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

int RowOf(HWND list, std::wstring_view text) {
    const std::vector<std::wstring> rows = Items(list, LB_GETCOUNT, LB_GETTEXT);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == text) return static_cast<int>(i);
    }
    return -1;
}

// A click on a row of a list box, where the user would click it.
void ClickRow(HWND list, int row, UINT down = WM_LBUTTONDOWN) {
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    SendMessageW(list, down, MK_LBUTTON, At(at.x, at.y));
    SendMessageW(list, WM_LBUTTONUP, 0, At(at.x, at.y));
}

// Report texts in Windows-1252 with CR LF line ends.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

const std::string kSdb2Report = Lines({"19010203-1234", "Andersson, Karl Johan", "Storgatan 5",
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
const std::string kSdb1Report = Lines(
    {"19120415-0000", "Andersson, Anna Maria", "STORGATAN 5", "123 45 UME\xC5",
     "D\xF6"
     "d 3/11 1994",
     "F\xF6"
     "dd 15/4 1912 i Ume\xE5",
     "Mantalsskriven Ume\xE5", "Kyrkobokf. Ume\xE5 stadsf\xF6rs.", "\xC4nka", "K\xE4lla: SDB1"});
const std::string kTableHeader =
    "Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;"
    "Kommentar;Kalla;\r\n";

const std::wstring kBrowse = L"Bl\u00e4ddra";
const std::wstring kBrowseLead = L"Bl\u00e4ddra: ";

// A folder of its own for each test, which is also the process's working folder meanwhile: the
// browse lists start there and the help looks there.
class WorkingFolder {
public:
    WorkingFolder() : previous_(fs::current_path()) { fs::current_path(folder_.Path()); }
    ~WorkingFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);  // before the folder goes: Windows keeps it in use
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const fs::path& Path() const { return folder_.Path(); }

private:
    const test::ScopedFolder folder_{"vok-win32"};
    const fs::path previous_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three reports, an export, a file no pattern lists, and a folder whose name matches.
        for (const char* name : {"RAPPORT.TXT", "Filin.Txt", "sdb1.prn", "lista.frl", "README"}) {
            Write(folder_.Path() / name, "x");
        }
        fs::create_directory(folder_.Path() / "Arkiv.txt");
        Write(folder_.Path() / "Arkiv.txt" / "gammal.txt", "x");
        Open();
    }
    void TearDown() override {
        window_.reset();
        Pump();
    }

    void Open(int dpi = SystemDpi()) {
        window_.reset();
        Pump();
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        ASSERT_TRUE(VokWindow::RegisterWindowClass(instance));
        window_ = std::make_unique<VokWindow>(instance, BrowseFileSystemOfThisMachine(), dpi);
        ASSERT_TRUE(window_->Create());
        window_->Show(SW_SHOWNORMAL);
        Pump();
    }

    HWND Window() const { return window_->Handle(); }
    HWND Ctl(Control control) const { return window_->ControlHandle(control); }
    const FormState& State() const { return window_->Form().State(); }
    int Px(int twips) const { return PixelsFromTwips(twips, window_->Dpi()); }
    bool Down(Control toggle) const {
        return SendMessageW(Ctl(toggle), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::wstring DirPath() const { return Wide(State().dirPath); }

    // Sets the client area to a size in twips, as dragging the border would; the smallest size
    // holds. With flags SWP_NOSENDCHANGING the window takes any size, as a program can make it.
    void ResizeClient(int widthTwips, int heightTwips, UINT flags = 0) {
        const SIZE frame = Frame();
        SetWindowPos(Window(), nullptr, 0, 0, Px(widthTwips) + frame.cx, Px(heightTwips) + frame.cy,
                     SWP_NOMOVE | SWP_NOZORDER | flags);
        Pump();
    }
    // The caption bar and borders, as drawn: outer size less the client area's.
    SIZE Frame() const {
        RECT outer{};
        GetWindowRect(Window(), &outer);
        const RECT client = Client();
        return {outer.right - outer.left - client.right, outer.bottom - outer.top - client.bottom};
    }
    RECT Client() const {
        RECT client{};
        GetClientRect(Window(), &client);
        return client;
    }

    WorkingFolder folder_;
    std::unique_ptr<VokWindow> window_;
};

// ---- The window and its controls

TEST_F(WindowTest, WindowHasItsCaptionClassBorderIconAndDesignClientArea) {
    EXPECT_EQ(Text(Window()), L"Vok");
    EXPECT_EQ(ClassOf(Window()), kWindowClassName);
    const LONG_PTR style = StyleOf(Window());
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_NE(GetClassLongPtrW(Window(), GCLP_HICON), 0);
    const RECT client = Client();
    EXPECT_EQ(client.right, Px(3945));
    EXPECT_EQ(client.bottom, Px(4065));  // the first layout leaves the design height
}

TEST_F(WindowTest, ControlsHaveTheirKindsCaptionsAndStyles) {
    struct Expected {
        Control control;
        const wchar_t* windowClass;
        const wchar_t* text;
    };
    const Expected controls[] = {
        {Control::Command1_2, L"Button", L"K\u00f6r"},
        {Control::Command1_1, L"Button", L"Hj\u00e4lp"},
        {Control::Command1_0, L"Button", L"Sluta"},
        {Control::Option1_0, L"Button", L"SDB2"},
        {Control::Option1_1, L"Button", L"SDB1"},
        {Control::Frame2, L"Button", L"Filnamn"},
        {Control::Check1_1, L"Button", L"In"},
        {Control::Check1_2, L"Button", L"Ut"},
        {Control::Filnamn_1, L"Edit", L"Filin.Txt"},
        {Control::Filnamn_2, L"Edit", L"FilUt.Txt"},
        {Control::Frame1, L"Button", L"Bl\u00e4ddra"},
        {Control::Dir1, L"ListBox", nullptr},
        {Control::File1, L"ListBox", nullptr},
        {Control::Drive1, L"ComboBox", nullptr},
        {Control::Combo1, L"ComboBox", L"*.txt;*.prn"},
    };
    for (const Expected& expected : controls) {
        HWND control = Ctl(expected.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), Window());
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), expected.windowClass), 0) << ClassOf(control);
        if (expected.text != nullptr) {
            EXPECT_EQ(Text(control), expected.text);
        }
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                  window_->ControlFont());
    }
    const auto type = [&](Control control) { return StyleOf(Ctl(control)) & BS_TYPEMASK; };
    for (Control button : {Control::Command1_0, Control::Command1_1, Control::Command1_2}) {
        EXPECT_EQ(type(button), BS_PUSHBUTTON);  // no default button
    }
    for (Control toggle : {Control::Check1_1, Control::Check1_2}) {
        EXPECT_EQ(type(toggle), BS_CHECKBOX);
        EXPECT_TRUE(StyleOf(Ctl(toggle)) & BS_PUSHLIKE);
    }
    EXPECT_EQ(type(Control::Option1_0), BS_AUTORADIOBUTTON);
    EXPECT_EQ(type(Control::Option1_1), BS_AUTORADIOBUTTON);
    EXPECT_EQ(type(Control::Frame1), BS_GROUPBOX);
    EXPECT_EQ(type(Control::Frame2), BS_GROUPBOX);
    EXPECT_TRUE(Down(Control::Option1_0));
    EXPECT_FALSE(Down(Control::Option1_1));
    EXPECT_FALSE(Down(Control::Check1_1));
    EXPECT_FALSE(Down(Control::Check1_2));
    for (Control box : {Control::Filnamn_1, Control::Filnamn_2}) {
        EXPECT_GE(static_cast<unsigned long long>(SendMessageW(Ctl(box), EM_GETLIMITTEXT, 0, 0)),
                  0x7FFFFFFEull);
    }
    for (Control list : {Control::Dir1, Control::File1}) {
        EXPECT_TRUE(StyleOf(Ctl(list)) & LBS_NOTIFY);
        EXPECT_FALSE(StyleOf(Ctl(list)) & LBS_SORT);
    }
    EXPECT_EQ(StyleOf(Ctl(Control::Drive1)) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(StyleOf(Ctl(Control::Combo1)) & 3, CBS_DROPDOWN);
    EXPECT_FALSE(StyleOf(Ctl(Control::Combo1)) & CBS_SORT);
    // The pattern list of the design, in its order.
    std::vector<std::wstring> patterns;
    for (std::u8string_view pattern : kPatterns) patterns.push_back(Wide(pattern));
    EXPECT_EQ(Items(Ctl(Control::Combo1), CB_GETCOUNT, CB_GETLBTEXT), patterns);
    EXPECT_EQ(patterns.front(), L"*.txt;*.prn");
}

// The design's font is asked for by its outline twin where the system has it, so that it is
// drawn smoothly at every scaling; "MS Sans Serif" only where the twin is missing.
TEST_F(WindowTest, FontsAreTheDesignsAtEightPointsQuarterForTheDpiDrawnFromOutlines) {
    const std::wstring face =
        FontFamilyInstalled(kOutlineFontFamily) ? L"Microsoft Sans Serif" : L"MS Sans Serif";
    EXPECT_EQ(Wide(DesignFontFace()), face);
    for (int dpi : {96, 120, 144, 192}) {
        Open(dpi);
        LOGFONTW regular{};
        LOGFONTW bold{};
        ASSERT_NE(GetObjectW(window_->ControlFont(), sizeof(regular), &regular), 0);
        ASSERT_NE(GetObjectW(window_->WindowFont(), sizeof(bold), &bold), 0);
        const LONG height = -std::lround(8.25 * dpi / 72.0);
        EXPECT_EQ(regular.lfHeight, height) << dpi;
        EXPECT_EQ(bold.lfHeight, height) << dpi;
        EXPECT_EQ(std::wstring(regular.lfFaceName), face);
        EXPECT_EQ(std::wstring(bold.lfFaceName), face);
        EXPECT_EQ(regular.lfWeight, FW_NORMAL);
        EXPECT_EQ(bold.lfWeight, FW_BOLD);
    }
}

// The test for a font family finds one the system draws with and no made-up one.
TEST(FontFamilyInstalled, FindsTheSystemsOwnFontAndNoMadeUpOne) {
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(length, 1);
    const std::wstring name(face);
    EXPECT_TRUE(FontFamilyInstalled(Utf8FromWide(name))) << std::string(name.begin(), name.end());
    EXPECT_FALSE(FontFamilyInstalled(u8"Vok Ingen S\u00e5dan Stil"));
    EXPECT_FALSE(FontFamilyInstalled(std::u8string(40, u8'x')));  // longer than a face name may be
}

// A bitmap to draw into, in the screen's format.
class Canvas {
public:
    Canvas(int width, int height) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The frames, the option buttons (SDB2, SDB1), the toggles and the command buttons ask for their
// background with WM_CTLCOLORSTATIC or WM_CTLCOLORBTN, as the system's kind of button decides:
// either way they get the window's grey, not the light face of a dialog.
TEST_F(WindowTest, WindowFramesAndButtonsAreLightGrey) {
    const Canvas canvas(8, 8);
    SendMessageW(Window(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0);
    EXPECT_EQ(GetPixel(canvas.Dc(), 3, 3), RGB(192, 192, 192));
    for (const ControlDesign& design : kDesign) {
        if (ClassOf(Ctl(design.control)) != L"Button") continue;
        for (UINT message : {UINT{WM_CTLCOLORSTATIC}, UINT{WM_CTLCOLORBTN}}) {
            SetBkColor(canvas.Dc(), RGB(1, 2, 3));
            const auto brush = reinterpret_cast<HBRUSH>(
                SendMessageW(Window(), message, reinterpret_cast<WPARAM>(canvas.Dc()),
                             reinterpret_cast<LPARAM>(Ctl(design.control))));
            LOGBRUSH colour{};
            ASSERT_NE(GetObjectW(brush, sizeof(colour), &colour), 0)
                << static_cast<int>(design.control) << " " << message;
            EXPECT_EQ(colour.lbColor, RGB(192, 192, 192)) << static_cast<int>(design.control);
            EXPECT_EQ(GetBkColor(canvas.Dc()), RGB(192, 192, 192));
            EXPECT_EQ(GetTextColor(canvas.Dc()), GetSysColor(COLOR_WINDOWTEXT));
        }
    }
}

// What the option buttons really paint: grey right of their captions, where the light rectangle
// stood, at every resolution.
TEST_F(WindowTest, OptionButtonsPaintOnTheGrey) {
    for (int dpi : {96, 144}) {
        Open(dpi);
        for (Control option : {Control::Option1_0, Control::Option1_1}) {
            RECT size{};
            GetClientRect(Ctl(option), &size);
            const Canvas canvas(size.right, size.bottom);
            SendMessageW(Ctl(option), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()),
                         PRF_CLIENT | PRF_ERASEBKGND);
            for (const POINT at : {POINT{size.right - 2, 1}, POINT{size.right - 2, size.bottom / 2},
                                   POINT{size.right - 2, size.bottom - 2}}) {
                EXPECT_EQ(GetPixel(canvas.Dc(), at.x, at.y), RGB(192, 192, 192))
                    << "option " << static_cast<int>(option) << " at " << dpi << " dpi, " << at.x
                    << "," << at.y;
            }
        }
    }
}

// The design places after the first layout, which moves only the lists of the Bläddra frame
// and gives that frame the rest of the client area.
struct PlaceRow {
    Control control;
    Place twips;
};
constexpr PlaceRow kPlacesAtFirstShowing[] = {
    {Control::Command1_2, {30, 0, 525, 285}},    {Control::Command1_1, {570, 0, 525, 285}},
    {Control::Command1_0, {1110, 0, 525, 285}},  {Control::Option1_0, {2340, 0, 765, 255}},
    {Control::Option1_1, {3150, 0, 765, 255}},   {Control::Frame2, {30, 390, 3915, 945}},
    {Control::Check1_1, {90, 270, 525, 285}},    {Control::Check1_2, {90, 540, 525, 285}},
    {Control::Filnamn_1, {660, 270, 3165, 285}}, {Control::Filnamn_2, {660, 540, 3165, 285}},
    {Control::Frame1, {30, 1440, 3915, 2625}},   {Control::Dir1, {90, 240, 1687, 1890}},
    {Control::File1, {1867, 240, 1958, 1890}},   {Control::Drive1, {90, 2220, 1687, 315}},
    {Control::Combo1, {1867, 2220, 1958, 315}},
};

void ExpectPixelPlace(const VokWindow& window, Control control, const Place& twips) {
    const int dpi = window.Dpi();
    int left = twips.left;
    int top = twips.top;
    const Container container = DesignOf(control).container;
    if (container != Container::Window) {
        const Place& frame = window.Form().State().places[static_cast<std::size_t>(
            container == Container::Frame2 ? Control::Frame2 : Control::Frame1)];
        left += frame.left;
        top += frame.top;
    }
    const RECT rect = ClientRectIn(window.Handle(), window.ControlHandle(control));
    const int index = static_cast<int>(control);
    EXPECT_EQ(rect.left, PixelsFromTwips(left, dpi)) << "control " << index << " at " << dpi;
    EXPECT_EQ(rect.top, PixelsFromTwips(top, dpi)) << "control " << index << " at " << dpi;
    EXPECT_EQ(rect.right - rect.left, PixelsFromTwips(twips.width, dpi)) << "control " << index;
    EXPECT_EQ(rect.bottom - rect.top, PixelsFromTwips(twips.height, dpi)) << "control " << index;
}

TEST_F(WindowTest, ControlsStandAtTheirPlacesInPixelsAtTheDpi) {
    for (const PlaceRow& row : kPlacesAtFirstShowing) {
        const Place& state = State().places[static_cast<std::size_t>(row.control)];
        EXPECT_EQ(state.left, row.twips.left);
        EXPECT_EQ(state.top, row.twips.top);
        EXPECT_EQ(state.width, row.twips.width);
        EXPECT_EQ(state.height, row.twips.height);
        ExpectPixelPlace(*window_, row.control, row.twips);
    }
    // In pixels at 96 dots per inch, 15 twips to the pixel.
    if (window_->Dpi() == 96) {
        const RECT run = ClientRectIn(Window(), Ctl(Control::Command1_2));
        EXPECT_EQ(run.left, 2);
        EXPECT_EQ(run.right, 37);
        const RECT in = ClientRectIn(Window(), Ctl(Control::Check1_1));
        EXPECT_EQ(in.left, 8);  // 30 + 90 twips
        EXPECT_EQ(in.top, 44);  // 390 + 270 twips
    }
}

TEST_F(WindowTest, ControlsFollowTheDpiOfTheScreen) {
    for (int dpi : {120, 144, 192}) {
        Open(dpi);
        EXPECT_EQ(Client().right, PixelsFromTwips(3945, dpi));
        for (const ControlDesign& design : kDesign) {
            ExpectPixelPlace(*window_, design.control,
                             State().places[static_cast<std::size_t>(design.control)]);
        }
        // What the layout does not touch stays at its design place.
        for (Control fixed : {Control::Command1_2, Control::Option1_1, Control::Check1_2}) {
            ExpectPixelPlace(*window_, fixed, DesignOf(fixed).place);
        }
    }
}

TEST_F(WindowTest, ZOrderIsTheDesignsTabOrderWithTheFramesBeneath) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(Window(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    std::vector<HWND> expected;
    for (Control control : kTabOrder) expected.push_back(Ctl(control));
    expected.push_back(Ctl(Control::Frame2));
    expected.push_back(Ctl(Control::Frame1));
    EXPECT_EQ(children, expected);
    EXPECT_FALSE(StyleOf(Ctl(Control::Frame1)) & WS_TABSTOP);
    EXPECT_FALSE(StyleOf(Ctl(Control::Frame2)) & WS_TABSTOP);
}

// Tab visits the option button that is selected; the arrow keys move within the pair.
TEST_F(WindowTest, FocusStartsOnDrive1AndTabFollowsTheDesignOrder) {
    const auto focused = [&](Control control) {
        HWND focus = GetFocus();
        return focus == Ctl(control) || (focus != nullptr && GetParent(focus) == Ctl(control));
    };
    EXPECT_TRUE(focused(Control::Drive1));
    for (Control skipped : {Control::Option1_1, Control::Option1_0}) {
        std::vector<Control> order;
        for (Control control : kTabOrder) {
            if (control != skipped) order.push_back(control);
        }
        for (std::size_t step = 1; step <= order.size(); ++step) {
            KeyThroughLoop(Window(), VK_TAB);
            const Control expected = order[step % order.size()];
            EXPECT_TRUE(focused(expected))
                << "step " << step << ", control " << static_cast<int>(expected);
        }
        EXPECT_EQ(State().option1, skipped == Control::Option1_1 ? 0 : 1);  // Tab chose nothing
        SendMessageW(Ctl(Control::Option1_1), BM_CLICK, 0, 0);
        SetFocus(Ctl(Control::Drive1));
    }
    // An arrow key on the selected option moves to the other one and selects it.
    SetFocus(Ctl(Control::Option1_1));
    KeyThroughLoop(Window(), VK_LEFT);
    EXPECT_TRUE(focused(Control::Option1_0));
    EXPECT_EQ(State().option1, 0);
    EXPECT_TRUE(Down(Control::Option1_0));
    EXPECT_FALSE(Down(Control::Option1_1));
}

// ---- The browse toggles

using test::BrowseCase;
using test::BrowseGesture;
using test::BrowseTarget;

// What a message box of the window showed: its title, text, icon and buttons.
struct SeenBox {
    std::wstring title;
    std::wstring text;
    HICON icon = nullptr;
    std::vector<std::wstring> buttons;
};
std::vector<SeenBox> g_seen;
std::vector<int> g_answers;
HWND g_answered = nullptr;

BOOL CALLBACK FindOwnBox(HWND window, LPARAM found) {
    if (ClassOf(window) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Answers the message box of this thread once its modal loop runs, keeping what it showed.
void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindOwnBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr || box == g_answered) return;
    g_answered = box;
    SeenBox seen;
    seen.title = Text(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring kind = ClassOf(child);
        if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            seen.buttons.push_back(Text(child));
        } else if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON) {
            seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        } else if (GetDlgCtrlID(child) == 0xFFFF) {
            seen.text = Text(child);
        }
    }
    g_seen.push_back(std::move(seen));
    int answer = IDOK;
    if (!g_answers.empty()) {
        answer = g_answers.front();
        g_answers.erase(g_answers.begin());
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
}

// Presses a button whose command shows message boxes, answering them in turn (OK when no
// answer is left); gives what they showed.
std::vector<SeenBox> PressAnswering(HWND button, std::vector<int> answers = {}) {
    g_seen.clear();
    g_answers = std::move(answers);
    g_answered = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerMessageBox);
    SendMessageW(button, BM_CLICK, 0, 0);
    KillTimer(nullptr, timer);
    return g_seen;
}

HICON SystemIcon(const wchar_t* icon) { return LoadIconW(nullptr, icon); }

class BrowseTargetTest : public WindowTest, public ::testing::WithParamInterface<BrowseCase> {
protected:
    void Enter(BrowseTarget target) {
        if (target == BrowseTarget::Input) ClickCentre(Ctl(Control::Check1_1));
        if (target == BrowseTarget::Output) ClickCentre(Ctl(Control::Check1_2));
        Pump();
    }

    // The messages a user's gesture sends.
    void Perform(BrowseGesture gesture) {
        HWND in = Ctl(Control::Check1_1);
        switch (gesture) {
            case BrowseGesture::ClickIn:
                ClickCentre(in);
                break;
            case BrowseGesture::ClickUt:
                ClickCentre(Ctl(Control::Check1_2));
                break;
            case BrowseGesture::DoubleClickIn:
                // As Windows delivers it: the second press comes as a double-click.
                ClickCentre(in);
                Press(in, WM_LBUTTONDBLCLK, WM_LBUTTONUP, Centre(in), Centre(in));
                break;
            case BrowseGesture::WindowClick:
                ClickWindowAt({Px(1950), Px(75)});  // between Sluta and SDB2
                break;
            case BrowseGesture::Frame2Click:
                ClickWindowAt({Px(30 + 450), Px(390 + 885)});  // below Ut
                break;
            case BrowseGesture::Frame1Click:
                ClickWindowAt({Px(30 + 45), Px(1440 + 120)});
                break;
            case BrowseGesture::RunCommand:
                PressAnswering(Ctl(Control::Command1_2));
                break;
            case BrowseGesture::HelpCommand:
                PressAnswering(Ctl(Control::Command1_1));
                break;
            case BrowseGesture::RightPressIn:
                Press(in, WM_RBUTTONDOWN, WM_RBUTTONUP, Centre(in), Centre(in));
                break;
            case BrowseGesture::PressInReleaseOutside:
                Press(in, WM_LBUTTONDOWN, WM_LBUTTONUP, {5, 5}, {-20, -20});
                break;
            case BrowseGesture::SpaceIn:
                Key(in, VK_SPACE);
                break;
            case BrowseGesture::SpaceUt:
                Key(Ctl(Control::Check1_2), VK_SPACE);
                break;
            case BrowseGesture::ChooseSdb1:
                SendMessageW(Ctl(Control::Option1_1), BM_CLICK, 0, 0);
                break;
            case BrowseGesture::ChooseSdb2:
                SendMessageW(Ctl(Control::Option1_0), BM_CLICK, 0, 0);
                break;
            case BrowseGesture::TypeInName:
                Type(Ctl(Control::Filnamn_1), L"abc");
                break;
            case BrowseGesture::PickFile: {
                const int row = RowOf(Ctl(Control::File1), L"Filin.Txt");
                ASSERT_GE(row, 0);
                ClickRow(Ctl(Control::File1), row);
                break;
            }
        }
        Pump();
    }

    // A press and a release on the bare client area, where Windows would deliver them: the
    // point must hit the window itself (a frame lets the press through to it).
    void ClickWindowAt(POINT at) {
        POINT screen = at;
        ClientToScreen(Window(), &screen);
        EXPECT_EQ(WindowFromPoint(screen), Window());
        SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(at.x, at.y));
        SendMessageW(Window(), WM_LBUTTONUP, 0, At(at.x, at.y));
    }
};

TEST_P(BrowseTargetTest, FollowsTheStateTable) {
    const BrowseCase& c = GetParam();
    // Kör must find nothing to convert.
    const std::wstring typedIn = (folder_.Path() / "saknas.txt").wstring();
    const std::wstring typedUt = (folder_.Path() / "ut.txt").wstring();
    SetWindowTextW(Ctl(Control::Filnamn_1), typedIn.c_str());
    SetWindowTextW(Ctl(Control::Filnamn_2), typedUt.c_str());
    Enter(c.start);
    Perform(c.gesture);

    EXPECT_EQ(Wide(State().frame1Tag), Wide(test::ExpectedTag(c)));
    EXPECT_EQ(Text(Ctl(Control::Frame1)), Wide(test::ExpectedCaption(c)));
    EXPECT_EQ(Down(Control::Check1_1), c.end == BrowseTarget::Input);
    EXPECT_EQ(Down(Control::Check1_2), c.end == BrowseTarget::Output);
    EXPECT_FALSE(fs::exists(folder_.Path() / "ut.txt"));
    if (c.gesture == BrowseGesture::PickFile) {
        const std::wstring picked = DirPath() + L"\\Filin.Txt";
        EXPECT_EQ(Text(Ctl(Control::Filnamn_1)), c.end == BrowseTarget::Input ? picked : typedIn);
        EXPECT_EQ(Text(Ctl(Control::Filnamn_2)), c.end == BrowseTarget::Output ? picked : typedUt);
    }
}

std::string BrowseTestName(const ::testing::TestParamInfo<BrowseCase>& info) {
    return test::BrowseCaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Gestures, BrowseTargetTest, ::testing::ValuesIn(test::kBrowseCases),
                         BrowseTestName);

// ---- The browse lists

// Back from another program, the lists show what it wrote and made, the file list still scrolled
// where it was.
TEST_F(WindowTest, ListsAreReadAgainWhenTheWindowIsActivated) {
    for (int i = 10; i < 50; ++i) Write(folder_.Path() / ("fil" + std::to_string(i) + ".txt"), "x");
    HWND files = Ctl(Control::File1);
    SendMessageW(Window(), WM_ACTIVATE, WA_ACTIVE, 0);
    Pump();
    ASSERT_EQ(Items(files, LB_GETCOUNT, LB_GETTEXT).size(), 43u);
    SendMessageW(files, LB_SETTOPINDEX, 20, 0);
    const std::vector<std::wstring> before = Items(files, LB_GETCOUNT, LB_GETTEXT);
    const std::wstring top =
        before.at(static_cast<std::size_t>(SendMessageW(files, LB_GETTOPINDEX, 0, 0)));
    ASSERT_NE(top, before.front());

    Write(folder_.Path() / "fil00.txt", "x");  // before every name shown
    fs::create_directory(folder_.Path() / "Ny");
    SendMessageW(Window(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    Pump();
    const std::vector<std::wstring> after = Items(files, LB_GETCOUNT, LB_GETTEXT);
    EXPECT_EQ(after.size(), 44u);
    EXPECT_EQ(after.at(static_cast<std::size_t>(SendMessageW(files, LB_GETTOPINDEX, 0, 0))), top);
    EXPECT_GE(RowOf(Ctl(Control::Dir1), L"Ny"), 0);
}

TEST_F(WindowTest, ListsStartInTheWorkingFolder) {
    HWND files = Ctl(Control::File1);
    EXPECT_EQ(Items(files, LB_GETCOUNT, LB_GETTEXT),
              (std::vector<std::wstring>{L"Filin.Txt", L"RAPPORT.TXT", L"sdb1.prn"}));
    EXPECT_EQ(SendMessageW(files, LB_GETCURSEL, 0, 0), LB_ERR);
    HWND folders = Ctl(Control::Dir1);
    EXPECT_GE(RowOf(folders, L"Arkiv.txt"), 0);
    EXPECT_EQ(fs::path(DirPath()), folder_.Path());
    HWND drives = Ctl(Control::Drive1);
    const auto drive = static_cast<int>(SendMessageW(drives, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(drive, State().driveIndex);
    EXPECT_GE(drive, 0);
    EXPECT_EQ(Items(drives, CB_GETCOUNT, CB_GETLBTEXT).size(), State().drives.size());
}

TEST_F(WindowTest, PicksFillTheTargetBoxWithFolderBackslashAndName) {
    HWND files = Ctl(Control::File1);
    const int report = RowOf(files, L"RAPPORT.TXT");
    ASSERT_GE(report, 0);
    ClickRow(files, report);  // no target yet: nothing is written
    Pump();
    EXPECT_EQ(Text(Ctl(Control::Filnamn_1)), L"Filin.Txt");
    EXPECT_EQ(Text(Ctl(Control::Filnamn_2)), L"FilUt.Txt");

    ClickCentre(Ctl(Control::Check1_1));
    ClickRow(files, report);  // the name already selected, clicked again
    Pump();
    const std::wstring full = DirPath() + L"\\RAPPORT.TXT";
    EXPECT_EQ(Text(Ctl(Control::Filnamn_1)), full);
    EXPECT_EQ(Wide(State().filnamn[1]), full);  // no echo of the window's own write
    EXPECT_EQ(Text(Ctl(Control::Frame1)), kBrowseLead + L"In");

    ClickCentre(Ctl(Control::Check1_2));
    ClickRow(files, RowOf(files, L"sdb1.prn"));
    Pump();
    EXPECT_EQ(Text(Ctl(Control::Filnamn_1)), full);
    EXPECT_EQ(Text(Ctl(Control::Filnamn_2)), DirPath() + L"\\sdb1.prn");

    // Arrow keys select too.
    Key(files, VK_UP);
    Pump();
    EXPECT_EQ(Text(Ctl(Control::Filnamn_2)), full);
}

TEST_F(WindowTest, FolderListOpensWithDoubleClickAndEnter) {
    HWND folders = Ctl(Control::Dir1);
    const int archive = RowOf(folders, L"Arkiv.txt");
    ASSERT_GE(archive, 0);
    ClickRow(folders, archive, WM_LBUTTONDOWN);
    ClickRow(folders, archive, WM_LBUTTONDBLCLK);
    Pump();
    EXPECT_EQ(fs::path(DirPath()), folder_.Path() / "Arkiv.txt");
    EXPECT_EQ(Items(Ctl(Control::File1), LB_GETCOUNT, LB_GETTEXT),
              (std::vector<std::wstring>{L"gammal.txt"}));

    const int up = RowOf(folders, L"..");
    ASSERT_GE(up, 0);
    SendMessageW(folders, LB_SETCURSEL, static_cast<WPARAM>(up), 0);
    SetFocus(folders);
    KeyThroughLoop(Window(), VK_RETURN);
    EXPECT_EQ(fs::path(DirPath()), folder_.Path());
    EXPECT_EQ(Items(Ctl(Control::File1), LB_GETCOUNT, LB_GETTEXT).size(), 3u);
}

TEST_F(WindowTest, OnlyAChoiceInThePatternListFilters) {
    HWND combo = Ctl(Control::Combo1);
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    // Typing a pattern, and Enter in the field, change nothing.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Type(edit, L"*.frl");
    KeyThroughLoop(Window(), VK_RETURN);
    EXPECT_EQ(Text(combo), L"*.frl");
    EXPECT_EQ(Wide(State().comboText), L"*.frl");
    EXPECT_EQ(Items(Ctl(Control::File1), LB_GETCOUNT, LB_GETTEXT).size(), 3u);

    // Choosing an item with the arrow keys filters.
    SendMessageW(combo, CB_SETCURSEL, 2, 0);  // "*.prn"
    Key(edit, VK_DOWN);                       // to "*.frl"
    Pump();
    EXPECT_EQ(Wide(State().comboText), L"*.frl");
    EXPECT_EQ(Items(Ctl(Control::File1), LB_GETCOUNT, LB_GETTEXT),
              (std::vector<std::wstring>{L"lista.frl"}));
    // The last item, "*.*", lists every file.
    const auto last = static_cast<WPARAM>(SendMessageW(combo, CB_GETCOUNT, 0, 0) - 2);
    SendMessageW(combo, CB_SETCURSEL, last, 0);
    Key(edit, VK_DOWN);
    Pump();
    EXPECT_EQ(Wide(State().comboText), L"*.*");
    EXPECT_EQ(Items(Ctl(Control::File1), LB_GETCOUNT, LB_GETTEXT).size(), 5u);
}

// ---- The commands

struct RunCase {
    const char* name;
    const std::string* report;
    bool chooseSdb1;
    int answer;  // to the question whether to convert as the version recognised; 0 for none
    std::string table;
    bool sdb1After;
    bool goodRun;  // the notice afterwards informs; else it warns
};

void PrintTo(const RunCase& test, std::ostream* out) { *out << test.name; }

class RunTest : public WindowTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, KorConvertsWithTheChosenVersion) {
    const RunCase& test = GetParam();
    const fs::path input = folder_.Path() / "rapport.txt";
    const fs::path output = folder_.Path() / "lista.txt";
    Write(input, *test.report);
    SendMessageW(Ctl(Control::Filnamn_1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    Type(Ctl(Control::Filnamn_1), input.wstring());
    SendMessageW(Ctl(Control::Filnamn_2), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(output.wstring().c_str()));
    if (test.chooseSdb1) SendMessageW(Ctl(Control::Option1_1), BM_CLICK, 0, 0);
    EXPECT_EQ(Down(Control::Option1_1), test.chooseSdb1);
    EXPECT_EQ(Down(Control::Option1_0), !test.chooseSdb1);

    std::vector<int> answers;
    if (test.answer != 0) answers.push_back(test.answer);
    const std::vector<SeenBox> boxes = PressAnswering(Ctl(Control::Command1_2), answers);
    EXPECT_EQ(Read(output), test.table);
    EXPECT_EQ(Read(input), *test.report);
    EXPECT_FALSE(window_->Busy());  // the hourglass is gone again
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(Down(Control::Option1_1), test.sdb1After);
    EXPECT_EQ(Down(Control::Option1_0), !test.sdb1After);

    ASSERT_EQ(boxes.size(), test.answer != 0 ? 2u : 1u);
    if (test.answer != 0) {
        const SeenBox& question = boxes.front();
        EXPECT_EQ(question.title, L"Vok");
        EXPECT_EQ(question.icon, SystemIcon(IDI_QUESTION));
        EXPECT_EQ(question.buttons, (std::vector<std::wstring>{L"&Ja", L"&Nej"}));
        EXPECT_NE(question.text.find(L"SDB1"), std::wstring::npos) << question.text;
    }
    const SeenBox& notice = boxes.back();
    EXPECT_EQ(notice.title, L"Vok");
    EXPECT_EQ(notice.icon, SystemIcon(test.goodRun ? IDI_INFORMATION : IDI_WARNING)) << notice.text;
    EXPECT_EQ(notice.buttons.size(), 1u);
    EXPECT_EQ(GetFocus(), Ctl(Control::Command1_2));  // back where it was
}

const std::string kSdb2Table = kTableHeader +
                               "19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Sm\xE5"
                               "by;1980-05-04;"
                               "Kyrkobokf\xF6rd i Sm\xE5"
                               "by f\xF6rsamling, ;i Sm\xE5"
                               "by;1901-02-03;Storby;"
                               "Gift;Skattel\xE4ngd 1981;\r\n";
const std::string kSdb1Table =
    kTableHeader +
    "19120415-0000;Andersson;Anna Maria;STORGATAN 5;123 45;UME\xC5;1994-11-03;"
    "Ume\xE5 stadsf\xF6rs.;Ume\xE5;1912-04-15;Ume\xE5;\xC4nka;SDB1;\r\n";

INSTANTIATE_TEST_SUITE_P(
    Reports, RunTest,
    ::testing::Values(RunCase{"Sdb2ReportAsSdb2", &kSdb2Report, false, 0, kSdb2Table, false, true},
                      RunCase{"Sdb1ReportAsSdb1", &kSdb1Report, true, 0, kSdb1Table, true, true},
                      // The SDB2 reader waits for a sources heading that an SDB1 report never
                      // has: kept as SDB2, the run finds no entries.
                      RunCase{"Sdb1ReportAsSdb2KeptAsSdb2", &kSdb1Report, false, IDNO, kTableHeader,
                              false, false},
                      RunCase{"Sdb1ReportAsSdb2TurnedIntoSdb1", &kSdb1Report, false, IDYES,
                              kSdb1Table, true, true}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(BusyPointer, IsTheHourglassThenTheArrow) {
    ShowBusyPointer(true);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    ShowBusyPointer(false);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(WindowTest, HjalpShowsTheBuiltInHelpInAnInformationBox) {
    ClickCentre(Ctl(Control::Check1_1));
    const std::vector<SeenBox> boxes = PressAnswering(Ctl(Control::Command1_1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Vok");
    EXPECT_EQ(boxes[0].icon, SystemIcon(IDI_INFORMATION));
    EXPECT_EQ(boxes[0].buttons.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"D\u00f6dskivan (SDB, ver 1 och ver 2)"), std::wstring::npos);
    EXPECT_EQ(boxes[0].text.find(L">>>"), std::wstring::npos);  // no Vok.Exe in this folder
    EXPECT_FALSE(Down(Control::Check1_1));
    EXPECT_TRUE(IsWindowEnabled(Window()));
}

TEST_F(WindowTest, HjalpReadsTheHelpFileAndDatesTheAboutLine) {
    Write(folder_.Path() / "vokhelp.txt", "Rad ett \r\nrad tv\xE5\r\n");
    Write(folder_.Path() / "Vok.Exe", "");
    const std::vector<SeenBox> boxes = PressAnswering(Ctl(Control::Command1_1));
    ASSERT_EQ(boxes.size(), 1u);
    const std::wstring& text = boxes[0].text;
    EXPECT_EQ(text.rfind(L"Rad ett rad tv\u00e5", 0), 0u) << text;
    ASSERT_NE(text.find(L">>> Vok.Exe version 3.0 "), std::wstring::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 4), L" <<<");
}

TEST_F(WindowTest, SlutaEndsTheMessageLoop) {
    PostMessageW(Ctl(Control::Command1_0), BM_CLICK, 0, 0);
    EXPECT_EQ(RunMessageLoop(Window()), 0);
    EXPECT_TRUE(window_->Ended());
    EXPECT_EQ(window_->Handle(), nullptr);
}

TEST_F(WindowTest, CloseButtonEndsTheMessageLoop) {
    PostMessageW(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(RunMessageLoop(Window()), 0);
    EXPECT_TRUE(window_->Ended());
}

// ---- Resizing

TEST_F(WindowTest, ResizeStretchesFramesAndListsAndKeepsTheButtons) {
    ResizeClient(6000, 5010);  // 400 x 334 pixels at 96 dots per inch
    const int width = TwipsFromPixels(Client().right, window_->Dpi());
    const int height = TwipsFromPixels(Client().bottom, window_->Dpi());
    const int frameWidth = width - 30;
    const int frameHeight = height - 1440;
    const int half = frameWidth / 2;
    const PlaceRow expected[] = {
        {Control::Frame2, {30, 390, width - 30, 945}},
        {Control::Filnamn_1, {660, 270, width - 30 - 660 - 90, 285}},
        {Control::Filnamn_2, {660, 540, width - 30 - 660 - 90, 285}},
        {Control::Frame1, {30, 1440, frameWidth, frameHeight}},
        {Control::Dir1, {90, 240, half - 270, frameHeight - 315 - 180 - 240}},
        {Control::Drive1, {90, frameHeight - 315 - 90, half - 270, 315}},
        {Control::File1,
         {half - 90, 240, frameWidth - (half - 90) - 90, frameHeight - 315 - 180 - 240}},
        {Control::Combo1, {half - 90, frameHeight - 315 - 90, frameWidth - (half - 90) - 90, 315}},
        {Control::Command1_0, {1110, 0, 525, 285}},
        {Control::Check1_2, {90, 540, 525, 285}},
    };
    if (window_->Dpi() == 96) {
        EXPECT_EQ(width, 6000);
        EXPECT_EQ(State().places[static_cast<std::size_t>(Control::File1)].left, 2895);
        EXPECT_EQ(State().places[static_cast<std::size_t>(Control::File1)].width, 2985);
    }
    for (const PlaceRow& row : expected) {
        const Place& state = State().places[static_cast<std::size_t>(row.control)];
        EXPECT_EQ(state.left, row.twips.left) << static_cast<int>(row.control);
        EXPECT_EQ(state.top, row.twips.top) << static_cast<int>(row.control);
        EXPECT_EQ(state.width, row.twips.width) << static_cast<int>(row.control);
        EXPECT_EQ(state.height, row.twips.height) << static_cast<int>(row.control);
        ExpectPixelPlace(*window_, row.control, row.twips);
    }
}

TEST_F(WindowTest, HeightSnapsBackToTheBottomOfTheBrowseFrame) {
    ResizeClient(6000, 5010);
    const LONG before = Client().bottom;
    const Place frame = State().places[static_cast<std::size_t>(Control::Frame1)];
    // Lower than the top of the frame in one change: the frame keeps its height and the
    // window comes back to its bottom. Below the smallest size only a program takes the window,
    // past WM_WINDOWPOSCHANGING; the layout holds there as well.
    ResizeClient(6000, 1000, SWP_NOSENDCHANGING);
    EXPECT_EQ(Client().bottom, before);
    EXPECT_EQ(State().places[static_cast<std::size_t>(Control::Frame1)].height, frame.height);
    EXPECT_EQ(Client().right, Px(6000));
}

TEST_F(WindowTest, ResizeWhileMinimisedKeepsTheHeightAndRestoreLaysOutAfresh) {
    ResizeClient(5000, 5010);
    const FormState before = State();
    const RECT client = Client();
    ShowWindow(Window(), SW_MINIMIZE);
    Pump();
    ShowWindow(Window(), SW_RESTORE);
    Pump();
    EXPECT_EQ(Client().right, client.right);
    EXPECT_EQ(Client().bottom, client.bottom);
    for (const ControlDesign& design : kDesign) {
        const auto i = static_cast<std::size_t>(design.control);
        EXPECT_EQ(State().places[i].left, before.places[i].left);
        EXPECT_EQ(State().places[i].width, before.places[i].width);
        EXPECT_EQ(State().places[i].height, before.places[i].height);
        ExpectPixelPlace(*window_, design.control, State().places[i]);
    }
}

// Just below the top of its lists the Bläddra frame is too low for them: their moves are
// refused or take them out of the frame, and the frame clips them. (Below the smallest size,
// where only a program takes the window.)
TEST_F(WindowTest, TheBrowseFrameClipsWhatNoLongerFits) {
    ResizeClient(6000, 1500, SWP_NOSENDCHANGING);
    const RECT frame = ClientRectIn(Window(), Ctl(Control::Frame1));
    EXPECT_EQ(frame.bottom - frame.top, Px(60));
    for (Control control : {Control::Dir1, Control::File1, Control::Drive1, Control::Combo1}) {
        const RECT rect = ClientRectIn(Window(), Ctl(control));
        ASSERT_FALSE(rect.top >= frame.top && rect.bottom <= frame.bottom)
            << static_cast<int>(control);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const int kind = GetWindowRgn(Ctl(control), region);
        RECT box{};
        GetRgnBox(region, &box);
        DeleteObject(region);
        ASSERT_NE(kind, ERROR) << static_cast<int>(control);
        if (kind != NULLREGION) {
            OffsetRect(&box, rect.left, rect.top);
            EXPECT_GE(box.top, frame.top) << static_cast<int>(control);
            EXPECT_LE(box.bottom, frame.bottom) << static_cast<int>(control);
        }
    }
    ResizeClient(6000, 5010);  // everything fits again: nothing is clipped
    for (Control control : {Control::Dir1, Control::File1, Control::Drive1, Control::Combo1}) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetWindowRgn(Ctl(control), region), ERROR) << static_cast<int>(control);
        DeleteObject(region);
    }
}

// ---- The smallest size

// Pixels for twips, rounded up, as the smallest size is.
int PixelsAtLeast(int twips, int dpi) { return (twips * dpi + kTwipsPerInch - 1) / kTwipsPerInch; }

TEST_F(WindowTest, TheSmallestSizeKeepsEveryControlInside) {
    const ClientTwips least = MinimumClientArea();
    for (int dpi : {96, 144}) {
        Open(dpi);
        const SIZE frame = Frame();
        MINMAXINFO info{};
        SendMessageW(Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, PixelsAtLeast(least.width, dpi) + frame.cx) << dpi;
        EXPECT_EQ(info.ptMinTrackSize.y, PixelsAtLeast(least.height, dpi) + frame.cy) << dpi;

        // Sized far below it, as dragging the border would: the window stops at the smallest size.
        ResizeClient(1000, 500);
        EXPECT_EQ(Client().right, PixelsAtLeast(least.width, dpi)) << dpi;
        EXPECT_EQ(Client().bottom, PixelsAtLeast(least.height, dpi)) << dpi;
        EXPECT_GE(TwipsFromPixels(Client().right, dpi), least.width);
        EXPECT_GE(TwipsFromPixels(Client().bottom, dpi), least.height);
        // Every control lies inside its container, and the frames inside the client area.
        const int width = TwipsFromPixels(Client().right, dpi);
        const int height = TwipsFromPixels(Client().bottom, dpi);
        for (const ControlDesign& design : kDesign) {
            const Place& place = State().places[static_cast<std::size_t>(design.control)];
            Place container{0, 0, width, height};
            if (design.container == Container::Frame2)
                container = State().places[static_cast<std::size_t>(Control::Frame2)];
            if (design.container == Container::Frame1)
                container = State().places[static_cast<std::size_t>(Control::Frame1)];
            EXPECT_GE(place.width, 0) << static_cast<int>(design.control) << " at " << dpi;
            EXPECT_GE(place.height, 0) << static_cast<int>(design.control) << " at " << dpi;
            EXPECT_LE(place.left + place.width, container.width)
                << static_cast<int>(design.control) << " at " << dpi;
            EXPECT_LE(place.top + place.height, container.height)
                << static_cast<int>(design.control) << " at " << dpi;
            ExpectPixelPlace(*window_, design.control, place);
        }
        // SDB1 ends inside the client area, also in pixels.
        EXPECT_LE(ClientRectIn(Window(), Ctl(Control::Option1_1)).right, Client().right);
        // Larger again, the window follows.
        ResizeClient(6000, 5010);
        EXPECT_EQ(Client().right, Px(6000));
    }
}

// ---- Another resolution

// Windows sends WM_DPICHANGED when the window is dragged onto a monitor of another resolution, or
// the user changes the scale, with the rectangle the window should take.
TEST_F(WindowTest, ANewResolutionScalesTheFontsAndLaysOutAgain) {
    Open(144);
    std::vector<Place> at144;
    for (const ControlDesign& design : kDesign) {
        at144.push_back(State().places[static_cast<std::size_t>(design.control)]);
    }
    const LONG rowHeight144 =
        static_cast<LONG>(SendMessageW(Ctl(Control::Dir1), LB_GETITEMHEIGHT, 0, 0));

    Open(96);
    const LONG rowHeight96 =
        static_cast<LONG>(SendMessageW(Ctl(Control::Dir1), LB_GETITEMHEIGHT, 0, 0));
    ClickCentre(Ctl(Control::Check1_2));  // state that the change must leave alone
    const SIZE frame = Frame();
    RECT outer{};
    GetWindowRect(Window(), &outer);
    RECT suggested{outer.left, outer.top,
                   outer.left + PixelsFromTwips(kDesignClientWidth, 144) + frame.cx,
                   outer.top + PixelsFromTwips(kDesignClientHeight, 144) + frame.cy};
    SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();

    EXPECT_EQ(window_->Dpi(), 144);
    RECT now{};
    GetWindowRect(Window(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    EXPECT_EQ(Client().right, PixelsFromTwips(kDesignClientWidth, 144));
    EXPECT_EQ(Client().bottom, PixelsFromTwips(kDesignClientHeight, 144));
    LOGFONTW regular{};
    LOGFONTW bold{};
    ASSERT_NE(GetObjectW(window_->ControlFont(), sizeof(regular), &regular), 0);
    ASSERT_NE(GetObjectW(window_->WindowFont(), sizeof(bold), &bold), 0);
    EXPECT_EQ(regular.lfHeight, -17);  // 8.25 points at 144 dots per inch
    EXPECT_EQ(bold.lfHeight, -17);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    // Every control in the new font, at the places a window opened at 144 dots per inch has.
    for (std::size_t i = 0; i < kDesign.size(); ++i) {
        const Control control = kDesign[i].control;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Ctl(control), WM_GETFONT, 0, 0)),
                  window_->ControlFont())
            << static_cast<int>(control);
        const Place& place = State().places[static_cast<std::size_t>(control)];
        EXPECT_EQ(place.width, at144[i].width) << static_cast<int>(control);
        EXPECT_EQ(place.height, at144[i].height) << static_cast<int>(control);
        ExpectPixelPlace(*window_, control, place);
    }
    EXPECT_EQ(SendMessageW(Ctl(Control::Dir1), LB_GETITEMHEIGHT, 0, 0), rowHeight144);
    EXPECT_GT(rowHeight144, rowHeight96);
    EXPECT_TRUE(Down(Control::Check1_2));
    EXPECT_EQ(Text(Ctl(Control::Frame1)), kBrowseLead + L"Ut");

    // And back, as onto the first monitor again.
    GetWindowRect(Window(), &outer);
    suggested = {outer.left, outer.top,
                 outer.left + PixelsFromTwips(kDesignClientWidth, 96) + frame.cx,
                 outer.top + PixelsFromTwips(kDesignClientHeight, 96) + frame.cy};
    SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(window_->Dpi(), 96);
    ASSERT_NE(GetObjectW(window_->ControlFont(), sizeof(regular), &regular), 0);
    EXPECT_EQ(regular.lfHeight, -11);
    for (const PlaceRow& row : kPlacesAtFirstShowing)
        ExpectPixelPlace(*window_, row.control, row.twips);
    EXPECT_EQ(SendMessageW(Ctl(Control::Dir1), LB_GETITEMHEIGHT, 0, 0), rowHeight96);
}

// ---- Folder rows that do not fit

// The width of a text in the control font.
int TextWidth(HWND control, HFONT font, std::wstring_view text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

TEST_F(WindowTest, AFolderPathTooLongForItsRowGivesWayAtItsStart) {
    const std::wstring longName =
        L"F\u00f6rsamlingsb\u00f6cker fr\u00e5n V\u00e4sterbottens l\u00e4n 1860-1900";
    const fs::path deep = folder_.Path() / L"Sl\u00e4ktforskning" / L"D\u00f6dskivan";
    fs::create_directories(deep / longName);
    Open();  // the lists show the working folder as it now is
    HWND folders = Ctl(Control::Dir1);
    for (const wchar_t* name : {L"Sl\u00e4ktforskning", L"D\u00f6dskivan"}) {
        const int row = RowOf(folders, name);
        ASSERT_GE(row, 0) << name;
        ClickRow(folders, row, WM_LBUTTONDOWN);
        ClickRow(folders, row, WM_LBUTTONDBLCLK);
        Pump();
    }
    ASSERT_EQ(fs::path(DirPath()), deep);
    // The list keeps the whole texts; only what is drawn is shortened.
    const std::vector<std::wstring> rows = Items(folders, LB_GETCOUNT, LB_GETTEXT);
    ASSERT_EQ(rows, (std::vector<std::wstring>{deep.wstring(), L"..", longName}));

    RECT item{};
    SendMessageW(folders, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const int room = item.right - item.left;
    const std::wstring shown = window_->FolderRowShown(0);
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(shown.front(), L'\u2026') << shown;
    EXPECT_TRUE(deep.wstring().ends_with(shown.substr(1))) << shown;
    EXPECT_TRUE(shown.ends_with(L"\\D\u00f6dskivan")) << shown;
    EXPECT_LE(TextWidth(folders, window_->ControlFont(), shown), room);
    EXPECT_EQ(window_->FolderRowShown(1), L"..");
    // A subfolder's name gives way at its end.
    const std::wstring name = window_->FolderRowShown(2);
    ASSERT_GT(name.size(), 1u);
    EXPECT_EQ(name.back(), L'\u2026') << name;
    EXPECT_TRUE(longName.starts_with(name.substr(0, name.size() - 1))) << name;
    EXPECT_LE(TextWidth(folders, window_->ControlFont(), name), room);

    // Wide enough, the rows show whole.
    ResizeClient(18000, 5010);
    EXPECT_EQ(window_->FolderRowShown(0), deep.wstring());
    EXPECT_EQ(window_->FolderRowShown(2), longName);
}

TEST(ElidedText, KeepsWhatFitsOfTheEndThatTellsMost) {
    HDC dc = CreateCompatibleDC(nullptr);
    const Font font = DesignFont(96, false);
    HGDIOBJ old = SelectObject(dc, font.Get());
    const auto width = [dc](std::wstring_view text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::wstring path = L"C:\\Sl\u00e4ktforskning\\D\u00f6dskivan";
    const std::wstring smiley = L"ab\U0001F600cd";  // a character of two UTF-16 units
    struct Case {
        std::wstring text;
        int room;
        ElideSide side;
        std::wstring shown;
    };
    const Case cases[] = {
        {path, width(path), ElideSide::Start, path},
        {path, width(path) + 100, ElideSide::End, path},
        {path, width(L"\u2026g\\D\u00f6dskivan"), ElideSide::Start, L"\u2026g\\D\u00f6dskivan"},
        {path, width(L"\u2026g\\D\u00f6dskivan") - 1, ElideSide::Start, L"\u2026\\D\u00f6dskivan"},
        {path, width(L"C:\\Sl\u00e4k\u2026"), ElideSide::End, L"C:\\Sl\u00e4k\u2026"},
        {path, width(L"\u2026"), ElideSide::Start, L"\u2026"},
        {path, width(L"\u2026"), ElideSide::End, L"\u2026"},
        {path, width(L"\u2026") - 1, ElideSide::Start, L""},
        {path, 0, ElideSide::End, L""},
        {L"", 0, ElideSide::Start, L""},
        {smiley, width(L"ab\u2026") + 1, ElideSide::End, L"ab\u2026"},
        {smiley, width(L"\u2026cd") + 1, ElideSide::Start, L"\u2026cd"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ElidedText(dc, test.text, test.room, test.side), test.shown)
            << "room " << test.room << (test.side == ElideSide::Start ? " start" : " end");
    }
    // A path of the longest kind Windows takes, shortened in one go.
    std::wstring longPath = L"C:";
    while (longPath.size() < 32000) longPath += L"\\Sl\u00e4ktforskning";
    const std::wstring shown = ElidedText(dc, longPath, 200, ElideSide::Start);
    EXPECT_TRUE(shown.ends_with(L"\\Sl\u00e4ktforskning")) << shown.size();
    EXPECT_LE(width(shown), 200);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// ---- A name to start with, files dropped on the window

TEST_F(WindowTest, TheNameTheProgramStartsWithGoesIntoIn) {
    const std::wstring name = L"C:\\Sl\u00e4kt forskning\\rapport \U0001F4DC.txt";
    window_->StartWithName(name);
    EXPECT_EQ(Text(Ctl(Control::Filnamn_1)), name);
    EXPECT_EQ(Wide(State().filnamn[1]), name);
    EXPECT_EQ(Text(Ctl(Control::Filnamn_2)), L"FilUt.Txt");
}

// The handle that Explorer hands over with WM_DROPFILES: the names, and the point of the drop in
// the client area.
HGLOBAL DroppedFiles(POINT at, const std::vector<std::wstring>& names) {
    std::size_t units = 1;  // the empty name that ends the list
    for (const std::wstring& name : names) units += name.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& name : names) {
        std::copy(name.begin(), name.end(), out);
        out += name.size() + 1;  // GHND zeroed the terminators
    }
    GlobalUnlock(memory);
    return memory;
}

enum class DropOn { UtBox, InBox, FileList, Background };

struct DropCase {
    const char* name;
    DropOn on;
    std::vector<std::wstring> names;  // in the working folder
    const wchar_t* in;                // the name In and Ut then hold, in the folder; nullptr: as
    const wchar_t* ut;                // they were
};

void PrintTo(const DropCase& test, std::ostream* out) { *out << test.name; }

class DropTest : public WindowTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, FillsUtOnTheUtBoxAndInElsewhere) {
    const DropCase& test = GetParam();
    Write(folder_.Path() / L"d\u00f6da 1890.txt", "x");
    POINT at{};
    const auto centreOf = [&](Control control) {
        const RECT rect = ClientRectIn(Window(), Ctl(control));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    };
    switch (test.on) {
        case DropOn::UtBox:
            at = centreOf(Control::Filnamn_2);
            break;
        case DropOn::InBox:
            at = centreOf(Control::Filnamn_1);
            break;
        case DropOn::FileList:
            at = centreOf(Control::File1);
            break;
        case DropOn::Background:
            at = {Px(1800), Px(100)};
            break;
    }
    std::vector<std::wstring> names;
    for (const std::wstring& name : test.names) names.push_back((folder_.Path() / name).wstring());
    SendMessageW(Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(DroppedFiles(at, names)), 0);
    Pump();
    const auto expected = [&](const wchar_t* name, const wchar_t* before) {
        return name != nullptr ? (folder_.Path() / name).wstring() : std::wstring(before);
    };
    EXPECT_EQ(Text(Ctl(Control::Filnamn_1)), expected(test.in, L"Filin.Txt"));
    EXPECT_EQ(Text(Ctl(Control::Filnamn_2)), expected(test.ut, L"FilUt.Txt"));
    EXPECT_EQ(Wide(State().filnamn[1]), expected(test.in, L"Filin.Txt"));
    EXPECT_EQ(Wide(State().filnamn[2]), expected(test.ut, L"FilUt.Txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        DropCase{"OnTheUtBox", DropOn::UtBox, {L"RAPPORT.TXT"}, nullptr, L"RAPPORT.TXT"},
        DropCase{"OnTheInBox", DropOn::InBox, {L"RAPPORT.TXT"}, L"RAPPORT.TXT", nullptr},
        DropCase{"OnTheFileList",
                 DropOn::FileList,
                 {L"d\u00f6da 1890.txt"},
                 L"d\u00f6da 1890.txt",
                 nullptr},
        DropCase{"OnTheBackground", DropOn::Background, {L"sdb1.prn"}, L"sdb1.prn", nullptr},
        // Of several, the first file counts; a folder is passed over.
        DropCase{"AFolderThenFiles",
                 DropOn::UtBox,
                 {L"Arkiv.txt", L"sdb1.prn", L"RAPPORT.TXT"},
                 nullptr,
                 L"sdb1.prn"},
        DropCase{"OnlyAFolder", DropOn::InBox, {L"Arkiv.txt"}, nullptr, nullptr},
        // No name on Windows holds a quote: one in a dropped name goes.
        DropCase{"AQuoteInTheName", DropOn::InBox, {L"\"RAPPORT.TXT\""}, L"RAPPORT.TXT", nullptr}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TheWindowTakesDroppedFiles) {
    EXPECT_TRUE(GetWindowLongPtrW(Window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

}  // namespace
}  // namespace vok::win32
