#pragma once
// What the table window tests share: the generated share folder as the current folder (theme
// pictures, layout, voice pack), the theme loaded from it and put in the table environment, the
// resource module's dialog templates, a main window that runs one scripted step each time a modal
// loop waits, an in-memory profile, a manual clock, and the place pictures are kept.

#include "client/app/MahJongApp.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/theme/ThemeHost.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ProfileStore.h"
#include "host/afx/afxwin.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "platform/ResDll.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

class CWindowsThemeHost final : public IThemeHost {
public:
    int GetSkinBack() const override { return 0; }
    int GetSkinTile() const override { return 0; }
    void ReportMissingImage(const char* text) override { missing.push_back(text); }
    std::vector<std::string> missing;
};

// The theme and the table colour (SkinBack) the windows see, for a test that walks the colours.
class CTableColourSource final : public IWindowThemeSource {
public:
    CTableColourSource(CTheme* theme, int skin) : m_pTheme(theme), m_skin(skin) {}
    CTheme* GetTheme() const override { return m_pTheme; }
    int GetSkinBack() const override { return m_skin; }

private:
    CTheme* m_pTheme;
    int m_skin;
};

// The main window: one step per idle turn of a modal loop; with no step left it waits a bounded
// number of turns and then ends the dialog with -2, so a broken test ends.
class CScriptMainWnd : public CWnd {
public:
    std::vector<std::function<void(HWND)>> m_steps;
    size_t m_next = 0;
    int m_nSpare = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_ENTERIDLE)
            return CWnd::WindowProc(message, wParam, lParam);
        HWND dialog = reinterpret_cast<HWND>(lParam);
        if (m_next < m_steps.size())
            m_steps[m_next++](dialog);
        else if (++m_nSpare > 200 && dialog)
            ::EndDialog(dialog, -2);
        return 0;
    }
};

class CWindowsTest : public ::testing::Test {
protected:
    static constexpr int kMainWidth = 1024;
    static constexpr int kMainHeight = 743;

    void SetUp() override
    {
        ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr);
        ASSERT_EQ(chdir(TORVA_SHARE_DIR), 0);
        ASSERT_TRUE(CheckResDllVersion("TORVA"));
        m_previousStore = AfxSetProfileStore(&m_profile);
        theApp.SetRegistryKey("TessalyNet\\Game");
        theme.SetHost(&themeHost);
        ASSERT_TRUE(theme.Init(nullptr, kMainWidth, kMainHeight));
        m_savedEnv = TheTableEnv();
        TheTableEnv() = TableEnv{};
        TheTableEnv().theme = &theme;
        main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, kMainWidth, kMainHeight,
                      nullptr, nullptr);
        theApp.m_pMainWnd = &main;
    }

    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        main.DestroyWindow();
        TheTableEnv() = m_savedEnv;
        AfxSetProfileStore(m_previousStore);
        ASSERT_EQ(chdir(m_previous), 0);
    }

    // The steps run one per idle turn of the next modal loop.
    void Script(std::vector<std::function<void(HWND)>> steps)
    {
        main.m_steps = std::move(steps);
        main.m_next = 0;
        main.m_nSpare = 0;
    }

    static void MoveTo(HWND window, int x, int y)
    {
        POINT p{x, y};
        ::ClientToScreen(window, &p);
        InputMouseMove(p.x, p.y);
    }
    // A left click at a client point of window, through the injected input.
    static void ClickAt(HWND window, int x, int y, UINT button = VK_LBUTTON)
    {
        MoveTo(window, x, y);
        InputMouseButton(button, TRUE);
        InputMouseButton(button, FALSE);
    }
    static void ClickItem(HWND dialog, int id)
    {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(dialog, id), &r);
        InputMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
    }
    static std::string ItemText(HWND dialog, int id)
    {
        char text[64] = {};
        ::GetDlgItemText(dialog, id, text, sizeof(text));
        return text;
    }

    // How many pixels of each colour the composed screen shows inside a rectangle of screen
    // pixels, after the window's pending paints ran.
    static std::map<COLORREF, int> ScreenColours(HWND window, RECT area)
    {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ComposeScreen(nullptr);
        const CSurface* screen = ScreenPixels();
        std::map<COLORREF, int> colours;
        for (int y = std::max(LONG(0), area.top); y < std::min(LONG(screen->Height()), area.bottom); ++y)
            for (int x = std::max(LONG(0), area.left); x < std::min(LONG(screen->Width()), area.right); ++x)
                ++colours[screen->ColorFromNative(screen->GetNative(x, y))];
        return colours;
    }
    static RECT ItemRect(HWND dialog, int id)
    {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(dialog, id), &r);
        return r;
    }

    // TORVA_PNG_DIR when set (kept for looking at), else the test's home.
    static std::string PicturePath(const char* name)
    {
        const char* keep = std::getenv("TORVA_PNG_DIR");
        const char* home = std::getenv("TORVA_HOME");
        return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
    }

    CManualClock clock;
    CWindowsThemeHost themeHost;
    CTheme theme;
    CScriptMainWnd main;
    CMemoryProfileStore m_profile;

private:
    char m_previous[4096] = {};
    IProfileStore* m_previousStore = nullptr;
    TableEnv m_savedEnv;
};
