#pragma once
// What the message box and wait notice tests share: the game's resource module compiled from our
// own script and made the resource handle (dialog templates, caption strings, icons); an
// application whose main window runs one step of a script each time a modal loop waits; and a
// manual clock, so countdowns pass without waiting.

#include "host/afx/afxwin.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tools/rc/ResourceCompiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The main window: a step per idle turn of a modal loop; with no step left it waits a bounded
// number of turns (a countdown may still be running) and then ends the dialog with -2.
class CIdleScriptWnd : public CWnd {
public:
    std::vector<std::function<void(HWND)>> m_steps;
    size_t m_next = 0;
    int m_nSpareTurns = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_ENTERIDLE)
            return CWnd::WindowProc(message, wParam, lParam);
        HWND dialog = reinterpret_cast<HWND>(lParam);
        if (m_next < m_steps.size())
            m_steps[m_next++](dialog);
        else if (++m_nSpareTurns > 200 && dialog)
            ::EndDialog(dialog, -2);  // nothing left to do: do not wait forever
        return 0;
    }
};

class CMsgBoxScene {
public:
    CMsgBoxScene() : m_app("MsgBoxTest")
    {
        const char* source = std::getenv("TORVA_SOURCE_DIR");
        CResourceCompiler compiler;
        const std::string script = std::string(source ? source : ".") + "/assets/TORVA_Res.rc";
        EXPECT_TRUE(compiler.CompileFile(script)) << compiler.GetError();
        std::vector<BYTE> module = compiler.Build();
        const std::string path = m_dir.Write("TORVA_Res.dll", std::string(module.begin(), module.end()));
        m_hModule = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_NE(m_hModule, nullptr) << GetModuleLoadError();
        AfxSetResourceHandle(m_hModule);
        m_main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
        m_app.m_pMainWnd = &m_main;
    }
    ~CMsgBoxScene()
    {
        m_app.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        AfxSetResourceHandle(nullptr);
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    CMsgBoxScene(const CMsgBoxScene&) = delete;
    CMsgBoxScene& operator=(const CMsgBoxScene&) = delete;

    // The steps run one per idle turn of the next modal loop.
    void Script(std::vector<std::function<void(HWND)>> steps)
    {
        m_main.m_steps = std::move(steps);
        m_main.m_next = 0;
        m_main.m_nSpareTurns = 0;
    }

    CManualClock m_clock;
    CTempDir m_dir;
    CWinApp m_app;
    CIdleScriptWnd m_main;
    HMODULE m_hModule = nullptr;
};

inline std::string WindowText(HWND window)
{
    char text[512] = {};
    ::GetWindowText(window, text, sizeof text);
    return text;
}

inline std::string ItemText(HWND dialog, int id)
{
    return WindowText(::GetDlgItem(dialog, id));
}

inline bool ItemVisible(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    return item && (::GetWindowLong(item, GWL_STYLE) & WS_VISIBLE) != 0;
}

inline RECT ItemRect(HWND dialog, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

// A left click at the middle of a control, through the injected input.
inline void ClickItem(HWND dialog, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    InputMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
}

// The dialog background of these tests: 72 x 72 (cells of 24), a blue caption band of 24 and
// borders of 4 around a light middle, key-coloured (magenta) notches of 3 at the outer corners.
// Skins using it say CaptionHeight=24.
inline constexpr int kSceneCaption = 24;
inline DWORD SceneBackgroundPixel(int x, int y)
{
    if ((x < 3 || x >= 69) && (y < 3 || y >= 69))
        return 0x00FF00FF;
    if (y < kSceneCaption || x < 4 || x >= 68 || y >= 68)
        return 0x00305078;
    return 0x00E8ECF4;
}

// A background without a caption band, for a notice that shows no title.
inline DWORD SceneUntitledBackgroundPixel(int x, int y)
{
    return SceneBackgroundPixel(x, y < kSceneCaption && y >= 4 ? kSceneCaption : y);
}
