// The dots per inch a window is shown at, on every Windows from 7 on.
#pragma once

#include <windows.h>

namespace vok::win32 {

// The resolution of the screen as the whole system has it (the primary monitor's at sign-in).
int SystemDpi();

// The resolution of the monitor the window is on: GetDpiForWindow where Windows has it (10 1607
// and later), else the system's.
int WindowDpi(HWND window);

// The size of the caption bar and the borders of a window of these styles at a resolution:
// outer width and height less the client area's.
SIZE FrameSizeForDpi(DWORD style, DWORD exStyle, int dpi);

}  // namespace vok::win32
