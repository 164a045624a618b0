// vok.exe: builds the window Vok, shows it and runs it until Sluta or the close button.
#include <windows.h>

#include <commctrl.h>

#include "browse_lists.h"
#include "vok_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // The design's twips become real pixels at the screen's resolution, not scaled bitmaps.
    SetProcessDPIAware();
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!vok::win32::VokWindow::RegisterWindowClass(instance)) return 1;
    vok::win32::VokWindow window(instance, vok::BrowseFileSystemOfThisMachine());
    if (!window.Create()) return 1;
    window.Show(showCommand);
    return vok::win32::RunMessageLoop(window.Handle());
}
