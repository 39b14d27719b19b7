// hostdemo: the host layer's windows on the screen.
//
//   hostdemo [--script] [--seconds N] [--screenshot FILE] [--menu-screenshot FILE]
//            [--more-screenshots PREFIX]
//
// Opens a frame with a button-like child, a shaped popup and two layered popups, which react to
// clicks and typing, and a dialog with one of each standard control (right-click it for a popup
// menu). TORVA_BACKEND picks the display (sdl on a display, else headless). --script
// works the windows with injected clicks, a drag and typed text; --seconds ends the program after
// that long; --screenshot saves the virtual screen as PNG at the end; --menu-screenshot saves it
// while the script has the dialog's popup menu open; --more-screenshots saves PREFIX-combo.png with
// the dialog's combo box dropped, PREFIX-box.png with a message box and PREFIX-common.png with
// the page of common controls (its tooltip up). Headless, the program ends
// once the script ran.

#include "host/backend/Backend.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/base/codepage.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tools/hostdemo/DemoCommon.h"
#include "tools/hostdemo/DemoDialog.h"
#include "tools/hostdemo/DemoWindows.h"
#include "tools/ToolUsage.h"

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
    const char* morePrefix = nullptr;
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
        } else if (std::strcmp(argv[i], "--more-screenshots") == 0 && i + 1 < argc) {
            out->morePrefix = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

HWND g_dialog = nullptr;
HWND g_common = nullptr;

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
void Save(const std::string& path)
{
    if (!SaveScreenPng(path.c_str()))
        std::fprintf(stderr, "hostdemo: %s could not be written\n", path.c_str());
}

// The combo box dropped, then a message box over the dialog (closed by its owner's idle call).
std::string g_boxShot;

LRESULT BoxOwnerHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC g_dialogProc = nullptr;

LRESULT BoxOwnerHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !g_boxShot.empty()) {
        Save(g_boxShot);
        g_boxShot.clear();
        EndDialog(reinterpret_cast<HWND>(lParam), IDOK);
        return 0;
    }
    return CallWindowProc(g_dialogProc, hwnd, message, wParam, lParam);
}

void MoreScreenshots(HWND dialog, const std::string& prefix)
{
    Click(OnScreen(GetDlgItem(dialog, 111), 20, 10));
    Save(prefix + "-combo.png");
    InputKey(VK_ESCAPE, TRUE);
    InputKey(VK_ESCAPE, FALSE);
    Pump();
    if (!IsWindow(dialog))
        return;
    g_boxShot = prefix + "-box.png";
    g_dialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxOwnerHook)));
    MessageBox(dialog, "确定要离开牌桌吗？\n本局将由电脑托管。", "温馨提示", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProc));
    Pump();
}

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
    const char* usage = "usage: hostdemo [--script] [--seconds N] [--screenshot FILE] [--menu-screenshot FILE] "
                        "[--more-screenshots PREFIX]";
    const int code = CheckToolCommandLine(argc, argv, "hostdemo", usage,
                                          {{"--script", false}, {"--seconds", true}, {"--screenshot", true},
                                           {"--menu-screenshot", true}, {"--more-screenshots", true}});
    if (code >= 0)
        return code;
    COptions options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "%s\n", usage);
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
        if (g_dialog && options.morePrefix)
            MoreScreenshots(g_dialog, options.morePrefix);
        if (options.morePrefix)
            g_common = OpenCommonPage(windows.frame, (std::string(options.morePrefix) + "-common.png").c_str());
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
    for (HWND hwnd : {g_common, g_dialog, windows.picture, windows.translucent, windows.shaped, windows.frame}) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    return 0;
}
