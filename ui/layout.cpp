// The window's layout on resize.
#include "layout.h"

namespace vok {

WindowGeometry ComputeLayout(const WindowGeometry& before) { return before; }

}  // namespace vok
