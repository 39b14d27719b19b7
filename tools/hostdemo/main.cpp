// hostdemo: the host layer's windows on the screen.
//
//   hostdemo [--script] [--seconds N] [--screenshot FILE]
//
// Opens a frame with a button-like child, a shaped popup and two layered popups, which react to
// clicks and typing. TORVA_BACKEND picks the display (sdl on a display, else headless). --script
// works the windows with injected clicks, a drag and typed text; --seconds ends the program after
// that long; --screenshot saves the virtual screen as PNG at the end. Headless, the program ends
// once the script ran.

#include "host/backend/Backend.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/base/codepage.h"
#include "host/user/input.h"
#include "host/user/screen.h"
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
        } else {
            return false;
        }
    }
    return true;
}

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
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
    Pump();
    bool headless = dynamic_cast<CHeadlessBackend*>(backend.get()) != nullptr;
    if (options.script || headless)
        RunScript(windows);
    if (options.seconds > 0)
        SetTimer(nullptr, 0, UINT(options.seconds) * 1000, QuitLater);
    if (!headless || options.seconds > 0) {
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    std::printf("%s\n", GbkToUtf8(DemoStatus()).c_str());
    if (options.screenshot && !SaveScreenPng(options.screenshot)) {
        std::fprintf(stderr, "hostdemo: %s could not be written\n", options.screenshot);
        return 1;
    }
    for (HWND hwnd : {windows.picture, windows.translucent, windows.shaped, windows.frame}) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    return 0;
}
