// Helpers shared by the dialog manager and the standard controls.

#include "host/user/ControlKit.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

#include <cstdio>

// Holds the small exchanges controls have with their parent: notifications, colours and owner
// drawing. Each finds the parent with GetParent and does nothing, or falls back to a default,
// without one. The messages are sent, not posted, so the parent's answer is complete on return.
void NotifyParent(HWND control, UINT code)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

HBRUSH DefaultControlColors(UINT message, HDC dc)
{
    // Edit fields and lists get the window background; other kinds, scroll bars apart, get the
    // button face.
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    if (message == WM_CTLCOLORSCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_SCROLLBAR);
    }
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

HBRUSH ControlColors(HWND control, HDC dc, UINT message)
{
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    // The text colours are set along with the brush, so the defaults replace both together.
    return brush ? brush : DefaultControlColors(message, dc);
}

HFONT ControlFont(HFONT font)
{
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::string WindowTextOf(HWND hwnd)
{
    int length = GetWindowTextLength(hwnd);
    if (length <= 0)
        return std::string();
    // One byte more for the terminator. The text is then cut to the count really copied, which may
    // be less than the length asked for.
    std::string text(size_t(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

void SendDrawItem(HWND control, UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    UINT id = UINT(GetDlgCtrlID(control));
    // Lives on the stack, which suffices because SendMessage returns only after the parent has
    // drawn.
    DRAWITEMSTRUCT item{ctlType, id, itemId, action, state, control, dc, rect, data};
    SendMessage(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
}

void LogRefusal(const char* classAndMethod, const std::string& text)
{
    // The brackets as UTF-8 bytes: literals here are compiled to code page 936.
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s\n", classAndMethod, text.c_str());
}
