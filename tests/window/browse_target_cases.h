// The browse toggles' state table, once for every window: where BrowseTarget ends after each
// gesture from each state. The form's, the Qt window's and the Win32 window's suites perform the
// gestures each their own way and check the same ends.
#pragma once

#include <ostream>
#include <string>

namespace vok::test {

// Where BrowseTarget stands: none (both toggles up), input ("In" down), output ("Ut" down).
enum class BrowseTarget { None, Input, Output };

// What the user does next.
enum class BrowseGesture {
    ClickIn,                // a mouse click on "In"
    ClickUt,                // a mouse click on "Ut"
    DoubleClickIn,          // a double-click on "In"
    WindowClick,            // the window's background
    Frame2Click,            // inside the Filnamn frame, outside its controls
    Frame1Click,            // inside the Bläddra frame, outside its controls
    RunCommand,             // Kör, with nothing to convert
    HelpCommand,            // Hjälp, the box closed with OK
    RightPressIn,           // the right button pressed and released on "In"
    PressInReleaseOutside,  // the left button pressed on "In", released outside it
    SpaceIn,                // the space bar on the focused "In"
    SpaceUt,                // the space bar on the focused "Ut"
    ChooseSdb1,
    ChooseSdb2,  // the option already chosen, chosen again
    TypeInName,  // typing in the In box
    PickFile,    // a pick in the file list
};

struct BrowseCase {
    BrowseTarget start;  // reached by a mouse click on "In" or "Ut"
    BrowseGesture gesture;
    BrowseTarget end;
};

namespace browse_table {
using enum BrowseTarget;
using enum BrowseGesture;

inline constexpr BrowseCase kBrowseCases[] = {
    {None, ClickIn, Input},
    {Input, ClickIn, Input},  // the press releases it, the click puts it down again
    {Output, ClickIn, Input},
    {None, ClickUt, Output},
    {Input, ClickUt, Output},
    {Output, ClickUt, Output},
    {None, DoubleClickIn, Input},
    {Input, DoubleClickIn, Input},
    {Output, DoubleClickIn, Input},
    // Releasing both toggles: the window's background, the Filnamn frame, any command button,
    // any press on a toggle that completes no click.
    {None, WindowClick, None},
    {Input, WindowClick, None},
    {Output, WindowClick, None},
    {None, Frame2Click, None},
    {Input, Frame2Click, None},
    {Output, Frame2Click, None},
    {None, RunCommand, None},
    {Input, RunCommand, None},
    {Output, RunCommand, None},
    {None, HelpCommand, None},
    {Input, HelpCommand, None},
    {Output, HelpCommand, None},
    {None, RightPressIn, None},
    {Input, RightPressIn, None},
    {Output, RightPressIn, None},
    {None, PressInReleaseOutside, None},
    {Input, PressInReleaseOutside, None},
    {Output, PressInReleaseOutside, None},
    // The space bar flips the focused toggle with no press before it.
    {None, SpaceIn, Input},
    {Input, SpaceIn, None},
    {Output, SpaceIn, Input},
    {None, SpaceUt, Output},
    {Input, SpaceUt, Input},  // "Ut" springs back up
    {Output, SpaceUt, None},
    // Controls without a handler of the toggles leave BrowseTarget as it was.
    {None, Frame1Click, None},
    {Input, Frame1Click, Input},
    {Output, Frame1Click, Output},
    {None, ChooseSdb1, None},
    {Input, ChooseSdb1, Input},
    {Output, ChooseSdb1, Output},
    {None, ChooseSdb2, None},
    {Input, ChooseSdb2, Input},
    {Output, ChooseSdb2, Output},
    {None, TypeInName, None},
    {Input, TypeInName, Input},
    {Output, TypeInName, Output},
    // Further picks go to the same box.
    {None, PickFile, None},
    {Input, PickFile, Input},
    {Output, PickFile, Output},
};

}  // namespace browse_table

using browse_table::kBrowseCases;

// A name of letters and digits only, as GoogleTest wants for a case: "SpaceBarOnUtFromInput".
inline std::string BrowseCaseName(const BrowseCase& c) {
    const char* gesture = "";
    switch (c.gesture) {
        case BrowseGesture::ClickIn:
            gesture = "MouseClickOnIn";
            break;
        case BrowseGesture::ClickUt:
            gesture = "MouseClickOnUt";
            break;
        case BrowseGesture::DoubleClickIn:
            gesture = "DoubleClickOnIn";
            break;
        case BrowseGesture::WindowClick:
            gesture = "WindowBackgroundClick";
            break;
        case BrowseGesture::Frame2Click:
            gesture = "FilnamnFrameClick";
            break;
        case BrowseGesture::Frame1Click:
            gesture = "ClickInsideBladdraFrame";
            break;
        case BrowseGesture::RunCommand:
            gesture = "CommandKor";
            break;
        case BrowseGesture::HelpCommand:
            gesture = "CommandHjalp";
            break;
        case BrowseGesture::RightPressIn:
            gesture = "RightButtonOnIn";
            break;
        case BrowseGesture::PressInReleaseOutside:
            gesture = "PressOnInReleasedOutside";
            break;
        case BrowseGesture::SpaceIn:
            gesture = "SpaceBarOnIn";
            break;
        case BrowseGesture::SpaceUt:
            gesture = "SpaceBarOnUt";
            break;
        case BrowseGesture::ChooseSdb1:
            gesture = "ChooseSdb1";
            break;
        case BrowseGesture::ChooseSdb2:
            gesture = "ChooseSdb2";
            break;
        case BrowseGesture::TypeInName:
            gesture = "TypeInANameBox";
            break;
        case BrowseGesture::PickFile:
            gesture = "PickInTheFileList";
            break;
    }
    constexpr const char* kStarts[] = {"FromNone", "FromInput", "FromOutput"};
    return std::string(gesture) + kStarts[static_cast<int>(c.start)];
}

// How GoogleTest shows a case's parameter.
inline void PrintTo(const BrowseCase& c, std::ostream* out) { *out << BrowseCaseName(c); }

// The tag of Frame1 at the end: "1", "2" or empty.
inline std::u8string ExpectedTag(const BrowseCase& c) {
    if (c.end == BrowseTarget::Input) return u8"1";
    if (c.end == BrowseTarget::Output) return u8"2";
    return {};
}

// The caption of Frame1 at the end. A window that never left none keeps the design caption:
// writing a toggle's value that leaves it unchanged raises no Click (none of the gestures leaves
// none and comes back).
inline std::u8string ExpectedCaption(const BrowseCase& c) {
    if (c.end == BrowseTarget::Input) return u8"Bl\u00e4ddra: In";
    if (c.end == BrowseTarget::Output) return u8"Bl\u00e4ddra: Ut";
    return c.start == BrowseTarget::None ? u8"Bl\u00e4ddra" : u8"Bl\u00e4ddra: ";
}

}  // namespace vok::test
