// The loading window: its pictures from the resource module, the marker's track, and a worker that
// stops when the window goes.

#include "client/app/Notices.h"
#include "client/windows/LoadingWnd.h"
#include "host/user/screen.h"
#include "host/user/winuser.h"
#include "platform/ResDll.h"
#include "tests/support/MessagePump.h"
#include "uikit/images/ImageComponents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Where the test's picture goes: TORVA_PNG_DIR when set (kept for looking at), else the home.
std::string PicturePath(const char* name)
{
    // An empty TORVA_PNG_DIR counts as unset. With neither variable set, the picture goes to the
    // current directory.
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

} // namespace

TEST(LoadingWnd, MarkerRunsAlongTheTrackAndJumpsBack)
{
    // The track is linear, 228 pixels long from x = 10: position 50 gives 10 + 114 = 124 and
    // position 100 gives 238.
    EXPECT_EQ(CLoadingWnd::MarkerX(0), 10);
    EXPECT_EQ(CLoadingWnd::MarkerX(50), 124);
    EXPECT_EQ(CLoadingWnd::MarkerX(100), 238);
    // Positions run from 0 to 100 inclusive, so 100 is still shown before the marker returns to 0.
    EXPECT_EQ(CLoadingWnd::NextPosition(0), 1);
    EXPECT_EQ(CLoadingWnd::NextPosition(99), 100);
    EXPECT_EQ(CLoadingWnd::NextPosition(100), 0);
}

TEST(LoadingWnd, PicturesComeFromTheResourceModule)
{
    InstallGdiplusImageDecoder();
    ASSERT_TRUE(CheckResDllVersion("TORVA"));
    struct Case {
        UINT id;
        UINT width, height;
    };
    const Case cases[] = {{144, 250, 90}, {147, 250, 90}, {148, 250, 90}, {145, 4, 5}};
    for (const Case& c : cases) {
        // The caller owns the bitmap it gets back, so each one is released at the end of its
        // round.
        std::unique_ptr<Gdiplus::Bitmap> picture(LoadPngResource(c.id, "PNG"));
        ASSERT_NE(picture, nullptr) << c.id;
        EXPECT_EQ(picture->GetWidth(), c.width) << c.id;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.id;
    }
    // An id without a picture gives null, even though its neighbours 145 and 147 load.
    EXPECT_EQ(LoadPngResource(146, "PNG"), nullptr);
}

TEST(LoadingWnd, ShowsItsPanelAndStopsItsWorkerWhenDestroyed)
{
    InstallGdiplusImageDecoder();
    ASSERT_TRUE(CheckResDllVersion("TORVA"));
    CLoadingWnd loading(5);
    ASSERT_TRUE(loading.Start());
    EXPECT_TRUE(loading.IsWorkerRunning());
    HWND hwnd = loading.GetSafeHwnd();
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, CLoadingWnd::kWidth);
    EXPECT_EQ(rect.bottom - rect.top, CLoadingWnd::kHeight);
    // Queued messages, painting among them, are handled before the window's picture is saved.
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(hwnd, PicturePath("loading-window.png").c_str()));
    loading.DestroyWindow();
    // Nothing pumps or waits after DestroyWindow, so the worker must have stopped by the time that
    // call returns. The object itself is still alive here, so it can be asked.
    EXPECT_FALSE(loading.IsWorkerRunning());
}
