// The window's layout on resize, as arithmetic over places in twips (no window needed).
#pragma once

#include <cstdint>

namespace vok {

// A control's place in twips, relative to its container.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A size of the client area in twips.
struct ClientTwips {
    int width = 0;
    int height = 0;
};

// The geometry the layout reads and writes. Frame2 and Frame1 lie in the client area; the
// name boxes and Check1(1) in Frame2; Dir1, Drive1, File1 and Combo1 in Frame1.
struct WindowGeometry {
    int clientWidth = 0;
    int clientHeight = 0;
    int outerHeight = 0;  // client height plus caption bar and borders
    Place Frame2;
    Place Filnamn1;
    Place Filnamn2;
    Place Check1_1;
    Place Frame1;
    Place Dir1;
    Place Drive1;
    Place File1;
    Place Combo1;
};

// Runs the fourteen layout steps over the geometry and gives the new places and the new outer
// height of the window. A step that fails leaves what it would have changed as it was.
WindowGeometry ComputeLayout(const WindowGeometry& before);

// The smallest client area, in twips, at which every control of the design still lies inside
// it after the layout; neither window may be made smaller.
ClientTwips MinimumClientArea();

// Rounds to the nearest whole number, a value exactly halfway going to the even neighbour.
double RoundHalfToEven(double value);

// Stores a value into one of the layout's 16-bit working integers, rounded half to even. A value
// out of range (or not a number) is refused: the integer keeps what it held and false is returned.
bool StoreWorkingInteger(double value, std::int16_t& into);

}  // namespace vok
