// Twips and pixels at a given resolution.
#include "design.h"

#include <cmath>

namespace vok {

int PixelsFromTwips(int twips, int dpi) {
    return static_cast<int>(
        std::lround(static_cast<double>(twips) * dpi / static_cast<double>(kTwipsPerInch)));
}

int TwipsFromPixels(int pixels, int dpi) {
    if (dpi <= 0) dpi = kDefaultDpi;
    return static_cast<int>(
        std::lround(static_cast<double>(pixels) * kTwipsPerInch / static_cast<double>(dpi)));
}

}  // namespace vok
