#pragma once
// CToolTipObjWnd: the game's everyday tooltip. A raw popup of its own window class with a rounded
// balloon and a small pointed tail, showing plain text (optionally with a bitmap) for whole
// windows or rectangles of windows. The application hands it every queued mouse message through
// RelayEvent; a tip shows when the cursor rests on a tool for the show delay and hides by itself
// after the hide delay, on a click, or when the cursor leaves every tool. UI thread only.

#include "host/user/winuser.h"
#include "host/gdi/gdi.h"

#include <vector>

// Asked of a tool's notify window before hit-testing a tool of area kind 2 and before showing a
// tool whose text or image kind is 2; lParam points to the tool record, which may be changed.
constexpr UINT TOOLOBJ_GETRECT = WM_USER + 33;
constexpr UINT TOOLOBJ_GETTEXT = WM_USER + 34;

constexpr int TOOLOBJ_WHOLE_WINDOW = -1;
constexpr int TOOLOBJ_TEXT_CAPACITY = 256;

constexpr UINT_PTR TOOLOBJ_TIMER_SHOW = 1;
constexpr UINT_PTR TOOLOBJ_TIMER_HIDE = 2;

// One tool. The text lives in the record's own buffer: a notify window answering
// TOOLOBJ_GETTEXT writes at most nTextMax bytes (its zero included) into szText.
struct ToolObjInfo {
    HWND hWnd = nullptr;
    HWND hNotify = nullptr;
    int nId = TOOLOBJ_WHOLE_WINDOW;
    UINT nAreaKind = 0;   // 0 none, 1 fixed rectangle, 2 rectangle asked of the notify window
    RECT rcArea{};        // client coordinates of hWnd
    UINT nImagePos = 0;   // 0 top-left under the text, 1 top-right, 2 bottom-left, 3 left of, 4 above
    UINT nTextKind = 0;   // 0 no text, 1 fixed, 2 asked of the notify window
    char szText[TOOLOBJ_TEXT_CAPACITY] = {};
    int nTextMax = TOOLOBJ_TEXT_CAPACITY;
    UINT nImageKind = 0;  // 0 no image, 1 fixed, 2 asked of the notify window
    HBITMAP hImage = nullptr;  // not owned
};

class CToolTipObjWnd {
public:
    CToolTipObjWnd();
    ~CToolTipObjWnd();
    CToolTipObjWnd(const CToolTipObjWnd&) = delete;
    CToolTipObjWnd& operator=(const CToolTipObjWnd&) = delete;

    BOOL Create(HWND parent, HFONT font);
    // The game table's form: the module instance is where the window class is registered.
    BOOL Create(HWND parent, HINSTANCE module);
    void AddTool(HWND wnd, LPCSTR text, HWND notify = nullptr);
    // Ids 0..65535 only; others are refused.
    BOOL AddToolRect(HWND wnd, int id, const RECT& rect, LPCSTR text, HWND notify = nullptr);
    // The text from the string of that number in the module given to Create (the program's own
    // when none was given).
    BOOL AddToolRect(HWND wnd, int id, const RECT& rect, UINT stringId, HWND notify = nullptr);
    // A whole-window or rectangle tool showing a bitmap (not owned) at imagePos, with or without text.
    void AddTool(HWND wnd, HBITMAP image, UINT imagePos, LPCSTR text = nullptr);
    BOOL AddToolRect(HWND wnd, int id, const RECT& rect, HBITMAP image, UINT imagePos, LPCSTR text = nullptr);
    void AddToolBitmap(HWND wnd, HBITMAP image, UINT imagePos, LPCSTR text = nullptr)
    {
        AddTool(wnd, image, imagePos, text);
    }
    // Removes the tools the key matches: for id -1 every tool of wnd or of its descendants (the walk
    // up from a tool's window stops at a null window or at either stop window); else the tool with
    // that window and id.
    int RemoveTool(HWND wnd, int id, HWND stop1 = nullptr, HWND stop2 = nullptr);
    static BOOL MatchesTool(const ToolObjInfo& ti, HWND wnd, int id, HWND stop1, HWND stop2);
    // Never consumes the message.
    void RelayEvent(const MSG* msg);

    void SetDelays(UINT showMs, UINT hideMs)
    {
        m_nShowDelay = showMs;
        m_nHideDelay = hideMs;
    }
    HWND GetSafeHwnd() const { return m_hWnd; }
    BOOL IsShown() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }
    const ToolObjInfo& GetShownTip() const { return m_shown; }
    // The tool at a screen point, or null.
    const ToolObjInfo* FindTool(POINT screen);
    size_t ToolCount() const { return m_tools.size(); }
    BOOL IsLeftOfPoint() const { return m_bLeft; }
    BOOL IsAbovePoint() const { return m_bAbove; }
    // The tail's three corners of the shown tip, in window coordinates.
    const POINT* GetTail() const { return m_tail; }
    void Paint(HDC dc);

private:
    static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void Show(const ToolObjInfo& ti, POINT point);
    void Hide();
    SIZE ContentSize() const;
    void Store(ToolObjInfo& ti, HWND wnd, int id, LPCSTR text, HWND notify);
    ToolObjInfo* Find(HWND wnd, int id);
    static void SetImage(ToolObjInfo& ti, HBITMAP image, UINT imagePos, LPCSTR text);

    HWND m_hParent = nullptr;
    HFONT m_hFont = nullptr;
    HINSTANCE m_hModule = nullptr;
    HWND m_hDesktop = nullptr;
    HWND m_hWnd = nullptr;
    std::vector<ToolObjInfo> m_tools;
    ToolObjInfo m_shown;
    POINT m_ptLast{-1, -1};
    UINT m_nShowDelay = 1000;
    UINT m_nHideDelay = 6000;
    BOOL m_bLeft = FALSE;
    BOOL m_bAbove = FALSE;
    POINT m_tail[3]{};
    HBRUSH m_hBorder = nullptr;
    HBRUSH m_hBack = nullptr;
    COLORREF m_crText = 0;
    BOOL m_bRegistered = FALSE;
};
