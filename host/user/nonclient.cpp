// The default frame of a window: its parts' sizes (border, caption, edges, scroll bars), what a
// point on it stands for (WM_NCHITTEST) and how it is drawn (WM_NCPAINT).

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <algorithm>
#include <string>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

bool HasCaption(DWORD style)
{
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a window with
    // WS_BORDER alone has no caption.
    return (style & WS_CAPTION) == WS_CAPTION;
}

bool HasStaticEdge(DWORD exStyle)
{
    // WS_EX_DLGMODALFRAME wins when both styles are set, and OuterBorder then takes the thicker
    // raised edge instead.
    return (exStyle & WS_EX_STATICEDGE) && !(exStyle & WS_EX_DLGMODALFRAME);
}

// The frame around the caption, per side: an outer edge (a thin one for WS_EX_STATICEDGE, a raised
// one for the dialog and sizing frames), the sizing band, and the border line.
int OuterBorder(DWORD style, DWORD exStyle)
{
    int outer = 0;
    if (HasStaticEdge(exStyle))
        outer = GetSystemMetrics(SM_CXBORDER);
    else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_THICKFRAME | WS_DLGFRAME)))
        outer = GetSystemMetrics(SM_CXEDGE);
    // Only the amount by which the sizing frame exceeds the dialog frame is added, because the
    // outer edge and the border line are counted on their own.
    int sizing = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXDLGFRAME) : 0;
    int border = ((style & (WS_BORDER | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) ? GetSystemMetrics(SM_CXBORDER) : 0;
    return outer + sizing + border;
}

// The sunken edge inside the caption and the menu.
int EdgeWidth(DWORD exStyle)
{
    return (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
}

int CaptionHeight(DWORD style, DWORD exStyle)
{
    if (!HasCaption(style))
        return 0;
    return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// The caption band in window coordinates.
RECT CaptionRect(DWORD style, DWORD exStyle, LONG width)
{
    // Callers rely on the empty rectangle: no point lies in it and IsRectEmpty reports it, so a
    // window without a caption needs no further test.
    if (!HasCaption(style))
        return RECT{};
    int outer = OuterBorder(style, exStyle);
    return RECT{outer, outer, width - outer, outer + CaptionHeight(style, exStyle)};
}

// A press on the border's sizing band: which edge or corner. Corners reach along the edges as far
// as a caption button is wide.
int SizingHit(const RECT& window, POINT pt, int band)
{
    // The band sets how deep a press may lie, the corner how far along the edge it still counts as
    // a corner. With a band of 4 and SM_CXSIZE of 18 the corner is 22: a point 10 right and 2 down
    // from the top left gives HTTOPLEFT, one 2 right and 30 down gives HTLEFT.
    int corner = band + GetSystemMetrics(SM_CXSIZE);
    bool left = pt.x < window.left + band, right = pt.x >= window.right - band;
    bool top = pt.y < window.top + band, bottom = pt.y >= window.bottom - band;
    bool nearLeft = pt.x < window.left + corner, nearRight = pt.x >= window.right - corner;
    bool nearTop = pt.y < window.top + corner, nearBottom = pt.y >= window.bottom - corner;
    // Corners are tested before plain edges, since a point in a corner also satisfies an edge test
    // and would otherwise never size in two directions.
    if ((top && nearLeft) || (left && nearTop))
        return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
        return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
        return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
        return HTBOTTOMRIGHT;
    if (top)
        return HTTOP;
    if (bottom)
        return HTBOTTOM;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    return HTNOWHERE;
}

// A copy of what drawing the frame needs, taken under the user lock so that the GDI calls can run
// after it is released.
struct CFrameLook {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT window{};  // window coordinates
    RECT client{};  // window coordinates
    bool active = false;
    int pressed = HTNOWHERE;  // caption button held down
    std::string text;
};

bool ReadFrameLook(HWND hwnd, CFrameLook* look)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return false;
    look->style = rec->style;
    look->exStyle = rec->exStyle;
    // The origin is moved to 0,0, so elsewhere window.right serves directly as the window's width.
    look->window = RECT{0, 0, rec->rect.right - rec->rect.left, rec->rect.bottom - rec->rect.top};
    look->client = rec->client;
    OffsetRect(&look->client, -rec->rect.left, -rec->rect.top);
    look->active = rec->ncActive;
    const CTracking& t = WM().m_tracking;
    // Otherwise pressed stays HTNOWHERE, which matches no button, and all of them are drawn
    // released.
    if (t.kind == CTracking::Kind::CaptionButton && t.hwnd == hwnd && t.inside)
        look->pressed = t.hit;
    look->text = rec->text;
    return true;
}

void Fill(HDC dc, const RECT& r, int sysColor)
{
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// Draws in window coordinates and takes each button's place from CaptionButtonRect, as
// DefaultHitTest does, so a button is hit exactly where it is seen.
void PaintCaption(HDC dc, const CFrameLook& look)
{
    RECT caption = CaptionRect(look.style, look.exStyle, look.window.right);
    Fill(dc, caption, look.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    RECT text = caption;
    text.left += 4;
    static const int kButtons[] = {HTCLOSE, HTMAXBUTTON, HTMINBUTTON};
    for (int hit : kButtons) {
        RECT r = CaptionButtonRect(look.style, look.exStyle, look.window.right, hit);
        if (IsRectEmpty(&r))
            continue;
        // Each button shown pushes the title's right end to 2 pixels before it, so the text ends
        // left of the leftmost one.
        text.right = std::min(text.right, r.left - 2);
        UINT kind = hit == HTCLOSE ? DFCS_CAPTIONCLOSE
                    : hit == HTMINBUTTON ? DFCS_CAPTIONMIN
                    : (look.style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE
                                                 : DFCS_CAPTIONMAX;
        // Either box style makes both buttons appear; the one whose own style is missing is drawn
        // inactive. With WS_MINIMIZEBOX alone, the maximize button is there but greyed.
        bool enabled = hit == HTCLOSE || (look.style & (hit == HTMINBUTTON ? WS_MINIMIZEBOX : WS_MAXIMIZEBOX));
        DrawFrameControl(dc, &r, DFC_CAPTION, kind | (look.pressed == hit ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    }
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(look.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, look.text.c_str(), int(look.text.size()), &text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

} // namespace

// Works inwards from the window rectangle and answers in the same coordinates it was given.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& window)
{
    RECT r = window;
    int outer = OuterBorder(style, exStyle);
    InflateRect(&r, -outer, -outer);
    r.top += CaptionHeight(style, exStyle);
    int edge = EdgeWidth(exStyle);
    InflateRect(&r, -edge, -edge);
    // Scroll bars are taken off after the client edge, so they lie inside the sunken edge, beside
    // the client area.
    if (style & WS_VSCROLL) {
        if (exStyle & WS_EX_LEFTSCROLLBAR)
            r.left += GetSystemMetrics(SM_CXVSCROLL);
        else
            r.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame would give an inverted rectangle. With window edges 0 and 5
    // and a border of 4, left becomes 4 and right 1, so right is raised to 4 and the width is
    // zero.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// The same rule as DefaultClientRect: frame, caption, menu, then the client edge.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // Works outwards, so the steps run in reverse. With an edge of 2, a caption of 18, a border of
    // 3 and no menu, {0, 0, 200, 100} becomes {-5, -23, 205, 105}. Scroll bar styles add nothing
    // here; the caller has to allow for them.
    int edge = EdgeWidth(exStyle);
    InflateRect(rect, edge, edge);
    rect->top -= CaptionHeight(style, exStyle) + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    int outer = OuterBorder(style, exStyle);
    InflateRect(rect, outer, outer);
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Gives one button's place in window coordinates, or an empty rectangle when the styles do not
// show it. In a caption with top 4, bottom 22 and right 196, buttons are 16 by 14: close spans 178
// to 194, maximize 160 to 176 and minimize 144 to 160.
RECT CaptionButtonRect(DWORD style, DWORD exStyle, LONG windowWidth, int hit)
{
    RECT caption = CaptionRect(style, exStyle, windowWidth);
    if (IsRectEmpty(&caption) || !(style & WS_SYSMENU))
        return RECT{};
    int height = int(caption.bottom - caption.top) - 4;
    int width = height + 2;
    RECT close{caption.right - 2 - width, caption.top + 2, caption.right - 2, caption.top + 2 + height};
    if (hit == HTCLOSE)
        return close;
    bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !(exStyle & WS_EX_TOOLWINDOW);
    if (!boxes || (hit != HTMAXBUTTON && hit != HTMINBUTTON))
        return RECT{};
    RECT max = close;
    OffsetRect(&max, -(width + 2), 0);
    if (hit == HTMAXBUTTON)
        return max;
    RECT min = max;
    OffsetRect(&min, -width, 0);
    return min;
}

// Takes pt in screen coordinates and tests the client area first, then the sizing band, scroll
// bars and caption; the first match decides.
LRESULT DefaultHitTest(HWND hwnd, POINT pt)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().Find(hwnd);
    if (!rec)
        return HTNOWHERE;
    RECT window = WM().ScreenRect(*rec);
    if (!PtInRect(&window, pt))
        return HTNOWHERE;
    RECT client = rec->client;
    // The record's client and window rectangles share one coordinate system, so the shift that
    // takes the window to the screen takes the client there too.
    OffsetRect(&client, window.left - rec->rect.left, window.top - rec->rect.top);
    if (PtInRect(&client, pt))
        return HTCLIENT;
    // A maximized window cannot be sized by its border, so points there fall through to the tests
    // below.
    if ((rec->style & WS_THICKFRAME) && !(rec->style & WS_MAXIMIZE)) {
        int edge = SizingHit(window, pt, OuterBorder(rec->style, rec->exStyle));
        if (edge != HTNOWHERE)
            return edge;
    }
    POINT local{pt.x - window.left, pt.y - window.top};
    for (int bar : {SB_VERT, SB_HORZ}) {
        RECT r = ScrollBarRect(*rec, bar);
        if (PtInRect(&r, local))
            return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    RECT caption = CaptionRect(rec->style, rec->exStyle, window.right - window.left);
    if (PtInRect(&caption, local)) {
        for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
            RECT button = CaptionButtonRect(rec->style, rec->exStyle, window.right - window.left, hit);
            if (PtInRect(&button, local))
                return hit;
        }
        return HTCAPTION;
    }
    // What remains is frame that does nothing when pressed, such as a border without WS_THICKFRAME
    // or the client edge.
    return HTBORDER;
}

void PaintDefaultCaption(HWND hwnd)
{
    CFrameLook look;
    if (!ReadFrameLook(hwnd, &look) || !HasCaption(look.style))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    RECT caption = CaptionRect(look.style, look.exStyle, look.window.right);
    // Confines drawing to the caption band, leaving the rest of the frame as it was.
    IntersectClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
    PaintCaption(dc, look);
    ReleaseDC(hwnd, dc);
}

void PaintDefaultFrame(HWND hwnd)
{
    CFrameLook look;
    // A client area that fills the whole window leaves no frame to draw.
    if (!ReadFrameLook(hwnd, &look) || EqualRect(&look.window, &look.client))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    // The face colour is filled over the whole rectangle below, so the client area must be cut out
    // first or its pixels would be lost.
    ExcludeClipRect(dc, look.client.left, look.client.top, look.client.right, look.client.bottom);
    RECT r = look.window;
    int outer = OuterBorder(look.style, look.exStyle);
    // The border width still to be drawn once a static edge has taken its line.
    int inside = outer;
    if (HasStaticEdge(look.exStyle)) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        --inside;
    }
    if (inside > 1) {
        Fill(dc, r, COLOR_BTNFACE);
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    } else if (inside == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (HasCaption(look.style))
        PaintCaption(dc, look);
    int edge = EdgeWidth(look.exStyle);
    if (edge > 0) {
        // Starts from the same rectangle that DefaultClientRect has before it takes off the client
        // edge, so the sunken edge falls in the space reserved for it.
        RECT inner = look.window;
        InflateRect(&inner, -outer, -outer);
        inner.top += CaptionHeight(look.style, look.exStyle);
        DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
    }
    PaintScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}
