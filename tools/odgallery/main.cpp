// odgallery: every control of the owner-drawn control library in its default skin.
//
//   odgallery [--skin FILE] [--screenshot FILE] [--seconds N] [--script]
//
// Opens one window with a tab per family of controls (buttons, scroll bars and spin buttons,
// list box and combo box, list control and header, tabs, progress bar with tooltip and menus,
// moving text) and walks through them: clicks, hovers, keys, a dropped combo box, an open popup
// menu with its sub-menu. --screenshot FILE saves the screen at the end and, beside it,
// FILE-<family>.png for each tab while the walk shows it. TORVA_BACKEND picks the display (sdl on
// a display, else headless); headless the program ends once the walk ran; on a display it stays
// until closed or until --seconds have passed. --skin names the skin ini (default: the first
// default skin of the build).

#include "host/backend/Backend.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/controls/ODTextMover.h"
#include "odctrl/popups/ODEditPopups.h"
#include "tools/odgallery/GalleryFrame.h"
#include "tools/odgallery/GalleryScript.h"
#include "tools/ToolUsage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct COptions {
    std::string skin = std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini";
    std::string screenshot;
    int seconds = 0;
    bool script = false;
};

bool ParseOptions(int argc, char** argv, COptions* out)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
            out->skin = argv[++i];
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            out->screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            out->seconds = std::atoi(argv[++i]);
            if (out->seconds <= 0 || out->seconds > 3600)
                return false;
        } else if (std::strcmp(argv[i], "--script") == 0) {
            out->script = true;
        } else {
            return false;
        }
    }
    return true;
}

// FILE.png -> FILE, the prefix of the per-tab pictures.
std::string PrefixOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    return (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
}

void QuitLater(HWND, UINT, UINT_PTR, DWORD)
{
    PostQuitMessage(0);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: odgallery [--skin FILE] [--screenshot FILE] [--seconds N] [--script]";
    const int code = CheckToolCommandLine(argc, argv, "odgallery", usage,
                                          {{"--skin", true}, {"--screenshot", true}, {"--seconds", true},
                                           {"--script", false}});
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
    if (!ODCtrlInit(options.skin.c_str(), OD_MODE_INI)) {
        std::fprintf(stderr, "odgallery: the skin %s could not be loaded\n", options.skin.c_str());
        return 1;
    }
    CODTextMover::LoadSkin();
    // The edits' context menu and tip are this library's popups.
    ODUseSkinnedEditPopups();
    InputAppActive(TRUE);
    int result = 0;
    {
        CGalleryFrame frame;
        if (!frame.Open(20, 20, 520, 400)) {
            std::fprintf(stderr, "odgallery: the window could not be opened\n");
            ODCtrlExit();
            return 1;
        }
        BuildGalleryPages(&frame);
        frame.ShowPage(0);
        PumpMessages();
        const bool headless = dynamic_cast<CHeadlessBackend*>(backend.get()) != nullptr;
        if (options.script || headless) {
            const std::string prefix = options.screenshot.empty() ? std::string() : PrefixOf(options.screenshot);
            if (RunGalleryWalk(&frame, prefix) != 0)
                result = 1;
        }
        if (options.seconds > 0)
            SetTimer(nullptr, 0, UINT(options.seconds) * 1000, QuitLater);
        if (!headless || options.seconds > 0) {
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0))
                DeliverMessage(msg);
        }
        if (!options.screenshot.empty() && !SaveScreenPng(options.screenshot.c_str())) {
            std::fprintf(stderr, "odgallery: %s could not be written\n", options.screenshot.c_str());
            result = 1;
        }
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
    }
    ODCtrlExit();
    return result;
}
