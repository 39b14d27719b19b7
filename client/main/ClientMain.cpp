// torva: the game client. main() starts the display and hands control to the application object
// (theApp) through the framework's entry.
//
// Two variables serve demos and tests: TORVA_SECONDS=N closes the table after N seconds (or once it
// is shown, when the start takes longer), and
// TORVA_SCREENSHOT=FILE saves the screen as PNG just before (or, with no table, at the end).

#include "client/app/MahJongApp.h"
#include "host/afx/WinApp.h"
#include "host/afx/Wnd.h"
#include "host/backend/Backend.h"
#include "host/kernel/cmdline.h"
#include "host/user/screen.h"
#include "host/user/winuser.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_screenshot;

void SaveScreenshot()
{
    if (g_screenshot.empty())
        return;
    if (!SaveScreenPng(g_screenshot.c_str()))
        std::fprintf(stderr, "torva: the screenshot %s could not be written\n", g_screenshot.c_str());
    g_screenshot.clear();
}

void CloseTableLater(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    CWnd* frame = theApp.m_pMainWnd;
    if (frame && frame->GetSafeHwnd() && frame->IsWindowVisible()) {
        SaveScreenshot();
        frame->PostMessage(WM_CLOSE);
        return;
    }
    // Still starting (a slow machine loads the theme and logs in longer): the table gets its
    // seconds once it is shown; a start still not through after 30 s more (a notice waiting for
    // an answer) is ended as before.
    static int s_waits = 0;
    if (frame != nullptr && ++s_waits <= 150) {
        SetTimer(nullptr, 0, 200, CloseTableLater);
        return;
    }
    SaveScreenshot();
    PostQuitMessage(0);
}

} // namespace

int main(int argc, char** argv)
{
    SetCommandLineArgs(argc, argv);
    std::string note;
    std::unique_ptr<IUserBackend> backend = StartDisplayBackend(&note);
    std::fprintf(stderr, "torva: %s\n", note.c_str());
    if (const char* shot = std::getenv("TORVA_SCREENSHOT"); shot && *shot)
        g_screenshot = shot;
    if (const char* seconds = std::getenv("TORVA_SECONDS"); seconds && std::atoi(seconds) > 0)
        SetTimer(nullptr, 0, UINT(std::atoi(seconds)) * 1000, CloseTableLater);
    int code = AfxWinMain(argc, argv);
    SaveScreenshot();
    return code;
}
