// The window's layout on resize: fourteen steps over the controls' places, in twips.
#include "layout.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "design.h"

namespace vok {
namespace {

// Every sum below is worked out in double: the inputs are whole twips, so the results stay whole
// and exact, and no int can overflow on the way however odd the geometry reported.
double Twips(int value) { return value; }

bool FitsInInt(double value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The toolkit's move: left, top and width, and the height when one is given, all in one go. A
// negative width or height refuses the whole move; a negative left or top is fine.
void Move(Place& control, double left, double top, double width,
          std::optional<double> height = std::nullopt) {
    if (width < 0 || (height && *height < 0)) return;
    if (!FitsInInt(left) || !FitsInInt(top) || !FitsInInt(width) || (height && !FitsInInt(*height)))
        return;
    control.left = static_cast<int>(left);
    control.top = static_cast<int>(top);
    control.width = static_cast<int>(width);
    if (height) control.height = static_cast<int>(*height);
}

// Conversion to a 32-bit integer, halves to even; nothing when out of range.
std::optional<std::int32_t> ToInt32(double value) {
    const double rounded = RoundHalfToEven(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

constexpr std::size_t Index(Control control) { return static_cast<std::size_t>(control); }

// Inside an area of that size, measured from its top left corner, with no negative size.
bool Within(const Place& place, int width, int height) {
    return place.left >= 0 && place.top >= 0 && place.width >= 0 && place.height >= 0 &&
           Twips(place.left) + place.width <= width && Twips(place.top) + place.height <= height;
}

// Lays the design's places out for a client area and tells whether every control then lies
// inside its container, each frame inside the client area. From the design's places, since a
// step that fails keeps what the window held before, and the design is what every window starts
// from.
bool EveryControlInside(ClientTwips client) {
    std::array<Place, kControlCount> places{};
    for (const ControlDesign& design : kDesign) places[Index(design.control)] = design.place;

    const WindowGeometry after =
        LayOutControls(places, client.width, client.height, client.height);  // no caption bar
    if (after.outerHeight != client.height) return false;  // the window would not stay so high

    for (const ControlDesign& design : kDesign) {
        Place container{0, 0, client.width, client.height};
        if (design.container == Container::Frame2) container = places[Index(Control::Frame2)];
        if (design.container == Container::Frame1) container = places[Index(Control::Frame1)];
        if (!Within(places[Index(design.control)], container.width, container.height)) return false;
    }
    return true;
}

}  // namespace

WindowGeometry LayOutControls(std::array<Place, kControlCount>& places, int clientWidth,
                              int clientHeight, int outerHeight) {
    WindowGeometry before;
    before.clientWidth = clientWidth;
    before.clientHeight = clientHeight;
    before.outerHeight = outerHeight;
    before.Frame2 = places[Index(Control::Frame2)];
    before.Filnamn1 = places[Index(Control::Filnamn_1)];
    before.Filnamn2 = places[Index(Control::Filnamn_2)];
    before.Check1_1 = places[Index(Control::Check1_1)];
    before.Frame1 = places[Index(Control::Frame1)];
    before.Dir1 = places[Index(Control::Dir1)];
    before.Drive1 = places[Index(Control::Drive1)];
    before.File1 = places[Index(Control::File1)];
    before.Combo1 = places[Index(Control::Combo1)];

    const WindowGeometry after = ComputeLayout(before);
    places[Index(Control::Frame2)] = after.Frame2;
    places[Index(Control::Filnamn_1)] = after.Filnamn1;
    places[Index(Control::Filnamn_2)] = after.Filnamn2;
    places[Index(Control::Check1_1)] = after.Check1_1;
    places[Index(Control::Frame1)] = after.Frame1;
    places[Index(Control::Dir1)] = after.Dir1;
    places[Index(Control::Drive1)] = after.Drive1;
    places[Index(Control::File1)] = after.File1;
    places[Index(Control::Combo1)] = after.Combo1;
    return after;
}

ClientTwips MinimumClientArea() {
    // The layout sets widths from the client width and heights from the client height, each
    // apart: the narrowest width at the design's height, then the lowest height at that width.
    // A few thousand layouts of arithmetic, done once.
    static const ClientTwips least = [] {
        ClientTwips size{kDesignClientWidth, kDesignClientHeight};
        while (size.width > 0 && EveryControlInside({size.width - 1, size.height})) --size.width;
        while (size.height > 0 && EveryControlInside({size.width, size.height - 1})) --size.height;
        return size;
    }();
    return least;
}

double RoundHalfToEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

bool StoreWorkingInteger(double value, std::int16_t& into) {
    const double rounded = RoundHalfToEven(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        return false;
    into = static_cast<std::int16_t>(rounded);
    return true;
}

// Each step reads the places as the steps before it left them, and a step that cannot be done
// (a refused move, a value too large for X or Y) simply has no effect; the next step runs anyway.
// The left of Dir1 is the margin inside Frame1 throughout.
WindowGeometry ComputeLayout(const WindowGeometry& before) {
    WindowGeometry g = before;
    std::int16_t X = 0;
    std::int16_t Y = 0;

    // 1. The name frame reaches the right edge of the client area.
    Move(g.Frame2, g.Frame2.left, g.Frame2.top, Twips(g.clientWidth) - g.Frame2.left);
    // 2. The name boxes keep the toggles' left as their right margin...
    Move(g.Filnamn1, g.Filnamn1.left, g.Filnamn1.top,
         Twips(g.Frame2.width) - g.Filnamn1.left - g.Check1_1.left);
    // 3. ...for both boxes that of In.
    Move(g.Filnamn2, g.Filnamn2.left, g.Filnamn2.top,
         Twips(g.Frame2.width) - g.Filnamn2.left - g.Check1_1.left);

    // 4. X = width of the browse frame, out to the right edge...
    StoreWorkingInteger(Twips(g.clientWidth) - g.Frame1.left, X);
    // 5. Y = its height, down to the bottom edge.
    StoreWorkingInteger(Twips(g.clientHeight) - g.Frame1.top, Y);
    // 6. Both at once; a negative one refuses the move and the frame stays as it was.
    Move(g.Frame1, g.Frame1.left, g.Frame1.top, X, Y);

    // 7. X = width of the left column: the smaller half of the frame less three margins.
    if (const auto frameWidth = ToInt32(g.Frame1.width))
        StoreWorkingInteger(Twips(*frameWidth / 2) - 3 * Twips(g.Dir1.left), X);
    // 8. Y = top of the bottom row, counted from Y rather than the frame's height as read.
    StoreWorkingInteger(Twips(Y) - g.Drive1.height - g.Dir1.left, Y);

    // 9. The folder list, ending one margin above the bottom row.
    Move(g.Dir1, g.Dir1.left, g.Dir1.top, X, Twips(Y) - g.Dir1.top - g.Dir1.left);
    // 10. The drive list below it, in the bottom row.
    Move(g.Drive1, g.Drive1.left, Y, X);

    // 11. X = left edge of the right column, one margin beyond the folder list.
    StoreWorkingInteger(Twips(g.Dir1.left) + g.Dir1.width + g.Dir1.left, X);

    // 12. The file list, ending level with the folder list (measured from the folder list's top).
    Move(g.File1, X, g.File1.top, Twips(g.Frame1.width) - X - g.Dir1.left,
         Twips(Y) - g.Dir1.top - g.Dir1.left);
    // 13. The pattern box below it, in the bottom row.
    Move(g.Combo1, X, Y, Twips(g.Frame1.width) - X - g.Dir1.left);

    // 14. The window's height brings the client area's bottom to the bottom edge of Frame1. The
    // caller sets it (which lays the window out once more) unless the window is minimised.
    const double outerHeight =
        Twips(g.Frame1.top) + g.Frame1.height + g.outerHeight - g.clientHeight;
    if (outerHeight >= 0 && FitsInInt(outerHeight)) g.outerHeight = static_cast<int>(outerHeight);

    return g;
}

}  // namespace vok
