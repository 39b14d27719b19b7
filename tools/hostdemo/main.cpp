// hostdemo: the host layer's windows on the screen.
//
//   hostdemo [--script] [--seconds N] [--screenshot FILE] [--menu-screenshot FILE]
//
// Opens a frame with a button-like child, a shaped popup and two layered popups, which react to
// clicks and typing, and a dialog with one of each standard control (right-click it for a popup
// menu). TORVA_BACKEND picks the display (sdl on a display, else headless). --script
// works the windows with injected clicks, a drag and typed text; --seconds ends the program after
// that long; --screenshot saves the virtual screen as PNG at the end; --menu-screenshot saves it
// while the script has the dialog's popup menu open. Headless, the program ends once the script
// ran.

#include "host/backend/Backend.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/base/codepage.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tools/hostdemo/DemoDialog.h"
#include "tools/hostdemo/DemoWindows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct COptions {
    bool script = false;
    int seconds = 0;
    const char* screenshot = nullptr;
    const char* menuScreenshot = nullptr;
};

bool ParseOptions(int argc, char** argv, COptions* out)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0) {
            out->script = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            out->seconds = std::atoi(argv[++i]);
            if (out->seconds <= 0 || out->seconds > 3600)
                return false;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            out->screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--menu-screenshot") == 0 && i + 1 < argc) {
            out->menuScreenshot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

HWND g_dialog = nullptr;

// Messages of the modeless dialog go through its keyboard interface.
void Dispatch(MSG& msg)
{
    if (g_dialog && IsWindow(g_dialog) && IsDialogMessage(g_dialog, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

POINT OnScreen(HWND hwnd, int x, int y)
{
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

void Click(POINT pt)
{
    InputMouseMove(pt.x, pt.y);
    Pump();
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
}

// Works the windows as a user would: the button twice, a drag of the shaped popup by its top band,
// the frame's scroll bar, the shaped popup's body and some typing.
void RunScript(const CDemoWindows& w)
{
    Click(OnScreen(w.button, 70, 18));
    Click(OnScreen(w.button, 70, 18));
    POINT band = OnScreen(w.shaped, 120, 10);
    InputMouseMove(band.x, band.y);
    Pump();
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseMove(band.x + 30, band.y + 20);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    RECT frame{};
    GetWindowRect(w.frame, &frame);
    Click(POINT{frame.right - 12, frame.bottom - 30});
    Click(OnScreen(w.shaped, 120, 60));
    SetFocus(w.frame);
    InputText("你好，主机 hello");  // the program's text is code page 936 already
    InputMouseMove(5, 5);
    Pump();
}

// Works the dialog: typing into its edit, Tab to the next field, a click on the list, the
// scroll bar's arrow; then the popup menu with its submenu open for the menu screenshot.
void RunDialogScript(HWND dialog, const char* menuScreenshot)
{
    SetActiveWindow(dialog);
    HWND name = GetDlgItem(dialog, 102);
    SetFocus(name);
    SendMessage(name, EM_SETSEL, 4, 4);
    InputText("二");
    Pump();
    InputKey(VK_TAB, TRUE);
    InputKey(VK_TAB, FALSE);
    Pump();
    Click(OnScreen(GetDlgItem(dialog, 109), 10, 3 * 13 + 4));
    Click(OnScreen(GetDlgItem(dialog, 115), 120, 8));
    SetFocus(GetDlgItem(dialog, 102));
    Pump();
    if (menuScreenshot)
        ShowDemoMenu(dialog, OnScreen(GetDlgItem(dialog, 116), 60, 12), menuScreenshot);
    Pump();
}

void QuitLater(HWND, UINT, UINT_PTR, DWORD)
{
    PostQuitMessage(0);
}

} // namespace

int main(int argc, char** argv)
{
    COptions options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: hostdemo [--script] [--seconds N] [--screenshot FILE]\n");
        return 2;
    }
    std::string note;
    std::unique_ptr<IUserBackend> backend = StartDisplayBackend(&note);
    std::printf("%s\n", note.c_str());
    CDemoWindows windows;
    if (!OpenDemoWindows(&windows)) {
        std::fprintf(stderr, "hostdemo: the windows could not be opened\n");
        return 1;
    }
    g_dialog = OpenDemoDialog(windows.frame);
    Pump();
    bool headless = dynamic_cast<CHeadlessBackend*>(backend.get()) != nullptr;
    if (options.script || headless) {
        RunScript(windows);
        if (g_dialog)
            RunDialogScript(g_dialog, options.menuScreenshot);
    }
    if (options.seconds > 0)
        SetTimer(nullptr, 0, UINT(options.seconds) * 1000, QuitLater);
    if (!headless || options.seconds > 0) {
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0))
            Dispatch(msg);
    }
    std::printf("%s\n", GbkToUtf8(DemoStatus()).c_str());
    if (options.screenshot && !SaveScreenPng(options.screenshot)) {
        std::fprintf(stderr, "hostdemo: %s could not be written\n", options.screenshot);
        return 1;
    }
    for (HWND hwnd : {g_dialog, windows.picture, windows.translucent, windows.shaped, windows.frame}) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    return 0;
}
