#pragma once
// The display backend without a display: a virtual screen of a set size that nobody sees. It is
// the default in tests and CI and wherever there is no display. Its test API injects input as a
// user would make it, runs the messages that are ready and steps the host clock.

#include "host/user/backend.h"
#include "host/user/winuser.h"

#include <map>
#include <string>

class CHeadlessBackend final : public IUserBackend {
public:
    // Installs itself for the process; the destructor puts the previous backend back.
    explicit CHeadlessBackend(SIZE screen = kDefaultScreen);
    ~CHeadlessBackend() override;
    CHeadlessBackend(const CHeadlessBackend&) = delete;
    CHeadlessBackend& operator=(const CHeadlessBackend&) = delete;

    const char* Name() const override { return "headless"; }
    SIZE ScreenSize() const override { return m_screen; }
    void PollInput() override {}
    DWORD PollInterval() const override { return INFINITE; }
    void FlashWindow(HWND hwnd) override;
    void ShowCursorShape(HCURSOR cursor) override { m_cursor = cursor; }
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string* text) override;

    // The screen changes size: every top-level window gets WM_DISPLAYCHANGE.
    void SetScreenSize(SIZE screen);

    // Input, on the calling (UI) thread, as the window manager's input (host/user/input.h).
    void MoveMouse(int x, int y);
    void Press(UINT button = VK_LBUTTON);
    void Release(UINT button = VK_LBUTTON);
    void Click(int x, int y, UINT button = VK_LBUTTON);
    void Wheel(int delta);
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    void Key(UINT vk);  // down and up
    // Code page 936 text: one WM_CHAR per byte, lead byte first.
    void Text(LPCSTR text);
    void SetAppActive(BOOL active);

    // Messages are offered to this first (the framework passes AfxPreTranslateMessage); TRUE keeps
    // one from being dispatched.
    using PreTranslate = BOOL (*)(MSG* msg);
    void SetPreTranslate(PreTranslate filter) { m_preTranslate = filter; }
    // Dispatches every message that is ready now; returns how many. A WM_QUIT is left in the queue
    // for the loop that owns it and noted (QuitCode).
    int Pump();
    // Moves the host clock on by ms (sleeping on it: a manual clock steps), stopping at each tick
    // where a timer of this thread falls due, so timers fire at their own ticks and in order, and
    // pumping at every stop.
    void Advance(DWORD ms);
    // Whether a WM_QUIT was seen by Pump, and its code.
    bool QuitSeen(int* code = nullptr) const;
    // How often FlashWindow asked for attention to the window.
    int FlashCount(HWND hwnd) const;
    // The pointer's shape the window manager asked for last (null: hidden).
    HCURSOR ShownCursor() const { return m_cursor; }
    // The display's clipboard as another program would fill it (code page 936 text), and what
    // the program put there.
    void SetDisplayClipboard(const std::string& text);
    bool DisplayClipboard(std::string* text) const;

    // The screen and the windows on it as pictures: composites the screen, then saves it, or
    // saves one window's own pixels, as PNG.
    bool SaveScreen(const char* path);
    bool SaveWindow(HWND hwnd, const char* path);

private:
    SIZE m_screen;
    IUserBackend* m_previous;
    PreTranslate m_preTranslate = nullptr;
    bool m_quitSeen = false;
    int m_quitCode = 0;
    std::map<HWND, int> m_flashes;
    HCURSOR m_cursor = nullptr;
    bool m_hasClipboard = false;
    std::string m_clipboard;
};
