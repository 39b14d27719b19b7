// The caret: one per thread, drawn by inverting its rectangle in its window, blinking on a timer of
// the host clock.

#include "host/gdi/gdi.h"
#include "host/user/ControlKit.h"

namespace {

// Keeps one thread-local caret and shows it by inverting pixels, so a second inversion at the same
// place removes it. CreateCaret leaves it hidden; ShowCaret draws it and starts the timer whose
// ticks call Invert. Whatever moves, hides or destroys the caret calls Erase first, while the old
// position is still known.
constexpr UINT_PTR kBlinkTimer = 0xCA7E7;

struct CCaret {
    HWND hwnd = nullptr;
    HBITMAP bitmap = nullptr;
    int width = 1;
    int height = 16;
    POINT pos{};
    // Starts at 1, so a new caret needs one ShowCaret. Two more hides make it 3, and three shows
    // are then needed.
    int hidden = 1;  // hide count; shows at 0
    // Must match the screen, since Erase inverts only when this is set.
    bool drawn = false;
};

thread_local CCaret t_caret;
// Shared by all threads, unlike the caret itself.
UINT g_blinkTime = 530;

void Invert()
{
    if (!IsWindow(t_caret.hwnd))
        return;
    HDC dc = GetDC(t_caret.hwnd);
    if (!dc)
        return;
    RECT r{t_caret.pos.x, t_caret.pos.y, t_caret.pos.x + t_caret.width, t_caret.pos.y + t_caret.height};
    // Handle value 1 asks for a grey caret. A real bitmap only supplies the size and is not drawn.
    if (t_caret.bitmap == reinterpret_cast<HBITMAP>(1)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
        SelectObject(dc, old);
    } else {
        InvertRect(dc, &r);
    }
    ReleaseDC(t_caret.hwnd, dc);
    t_caret.drawn = !t_caret.drawn;
}

void Erase()
{
    if (t_caret.drawn)
        Invert();
}

void BlinkTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (t_caret.hidden == 0)
        Invert();
}

void RestartBlink()
{
    // Setting a timer with the same window and id replaces the old one, so the period starts
    // afresh.
    if (IsWindow(t_caret.hwnd))
        SetTimer(t_caret.hwnd, kBlinkTimer, g_blinkTime, BlinkTimer);
}

bool Owns(HWND hwnd)
{
    // A null window stands for whichever window has this thread's caret.
    return t_caret.hwnd && (!hwnd || hwnd == t_caret.hwnd);
}

} // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height)
{
    if (!IsWindow(hwnd))
        return FALSE;
    DestroyCaret();
    t_caret.hwnd = hwnd;
    t_caret.bitmap = bitmap;
    t_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    t_caret.height = height > 0 ? height : 16;
    if (bitmap && bitmap != reinterpret_cast<HBITMAP>(1)) {
        BITMAP bm{};
        if (GetObject(bitmap, sizeof(bm), &bm)) {
            t_caret.width = bm.bmWidth;
            t_caret.height = bm.bmHeight;
        }
    }
    t_caret.pos = POINT{0, 0};
    t_caret.hidden = 1;
    t_caret.drawn = false;
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!t_caret.hwnd)
        return FALSE;
    // Needs the window and position that the reset below wipes.
    Erase();
    if (IsWindow(t_caret.hwnd))
        KillTimer(t_caret.hwnd, kBlinkTimer);
    t_caret = CCaret();
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    if (!Owns(hwnd))
        return FALSE;
    // Only the first hide touches the screen and timer; further ones just count.
    if (t_caret.hidden++ == 0) {
        Erase();
        KillTimer(t_caret.hwnd, kBlinkTimer);
    }
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    if (!Owns(hwnd) || t_caret.hidden == 0)
        return FALSE;
    if (--t_caret.hidden == 0) {
        Invert();
        RestartBlink();
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!t_caret.hwnd)
        return FALSE;
    // Setting the same position again does not restart the blink.
    if (t_caret.pos.x == x && t_caret.pos.y == y)
        return TRUE;
    Erase();
    t_caret.pos = POINT{x, y};
    if (t_caret.hidden == 0) {
        // A moved caret shows at once and blinks from there.
        Invert();
        RestartBlink();
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point || !t_caret.hwnd)
        return FALSE;
    *point = t_caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return g_blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    if (milliseconds == 0)
        return FALSE;
    g_blinkTime = milliseconds;
    if (t_caret.hwnd && t_caret.hidden == 0)
        RestartBlink();
    return TRUE;
}

BOOL IsCaretDrawn()
{
    return t_caret.drawn ? TRUE : FALSE;
}

void CaretHideForPaint(HWND hwnd)
{
    // Painting over an inverted caret would put drawn out of step with the pixels.
    // CaretShowAfterPaint takes back this one count, so a caret that was already hidden stays
    // hidden.
    if (t_caret.hwnd == hwnd)
        HideCaret(hwnd);
}

void CaretShowAfterPaint(HWND hwnd)
{
    if (t_caret.hwnd == hwnd)
        ShowCaret(hwnd);
}
