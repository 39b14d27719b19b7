#pragma once
// The table windows' tests: the generated theme loaded for a 1024 x 743 table (the small size
// class), the resource module for the texts, a visible frame-like parent at the screen's top-left, the table environment pointing at
// both, requests captured as bytes, and clicks made with the pointer and the left button.

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "host/user/vkeys.h"
#include "host/user/winuser.h"
#include "host/afx/Wnd.h"
#include "platform/ResDll.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct CapturedRequest {
    DWORD id = 0;
    std::vector<BYTE> body;
    std::vector<DWORD> Words() const
    {
        std::vector<DWORD> words(body.size() / 4);
        if (!words.empty())
            std::memcpy(words.data(), body.data(), words.size() * 4);
        return words;
    }
};

inline std::string WindowPicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

class CTableWindowTest : public CThemeFolderTest {
protected:
    static constexpr int kFrameWidth = 1024;
    static constexpr int kFrameHeight = 743;

    void SetUp() override
    {
        CThemeFolderTest::SetUp();
        ASSERT_TRUE(CheckResDllVersion("TORVA")) << "the texts come from the resource module";
        ASSERT_TRUE(theme.Init(nullptr, kFrameWidth, kFrameHeight));
        m_saved = TheTableEnv();
        TableEnv& env = TheTableEnv();
        env = TableEnv{};
        env.theme = &theme;
        env.sprites = &sprites;
        env.ownChair = 2;
        LPCSTR cls = AfxRegisterWndClass(0, nullptr);
        ASSERT_TRUE(frame.CreateEx(0, cls, "table", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kFrameWidth,
                                   kFrameHeight, nullptr, nullptr));
        // The frame is the program's main window: its size picks the windows' size class.
        m_previousMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &frame;
    }
    void TearDown() override
    {
        AfxGetApp()->m_pMainWnd = m_previousMain;
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        TheTableEnv() = m_saved;
        CThemeFolderTest::TearDown();
    }

    // Paints the whole frame in one colour, as stale table pixels a window may be shown over.
    void FillFrame(COLORREF colour)
    {
        HDC dc = ::GetDC(frame.GetSafeHwnd());
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, kFrameWidth, kFrameHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ::ReleaseDC(frame.GetSafeHwnd(), dc);
    }
    // The screen's pixel at a client point of hwnd, as a window opened there now would find it.
    static COLORREF ScreenPixel(HWND hwnd, int x, int y)
    {
        POINT p{x, y};
        ::ClientToScreen(hwnd, &p);
        HDC screen = ::GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return colour;
    }

    // A sender that keeps every request.
    auto Capture()
    {
        return [this](DWORD id, const BYTE* body, DWORD length) {
            requests.push_back({id, std::vector<BYTE>(body, body + length)});
            return TRUE;
        };
    }

    // Presses and releases the left button at a client point of the window.
    static void ClickAt(HWND window, int x, int y)
    {
        POINT pt{x, y};
        ::ClientToScreen(window, &pt);
        InputMouseMove(pt.x, pt.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
    // Moves the clock a second at a time, letting the timers fire after each.
    void Seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1000);
            PumpPending();
        }
    }

    CManualClock clock;
    CAnimSpriteList sprites;
    CWnd frame;
    std::vector<CapturedRequest> requests;

private:
    TableEnv m_saved;
    CWnd* m_previousMain = nullptr;
};
