// The "Static" class: labels, pictures, rectangles, frames and etched lines.

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "host/user/ControlKit.h"

namespace {

// Draws a label, picture, filled or framed rectangle or etched line, chosen at paint time from the
// window's style bits. StaticProc keeps a CStaticState per window from WM_NCCREATE to
// WM_NCDESTROY, holding the font and picture that messages set. Paint selects the font, hands over
// to PaintText, PaintPicture, PaintShape or the owner, and then adds the sunken edge if asked.
// Changes to text, picture or enabled state invalidate the window and leave the drawing to the
// next WM_PAINT.
constexpr const char* kProp = "TorvaStaticState";

// Font and picture are handles supplied by the program; the control stores them and hands them
// back but does not delete them.
struct CStaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;
    // Holds IMAGE_BITMAP or IMAGE_ICON; SetImage files cursors under IMAGE_ICON, so painting has
    // two cases.
    UINT imageType = IMAGE_BITMAP;
};

CStaticState* State(HWND hwnd)
{
    return ControlState<CStaticState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Builds the DrawText flags in stages: alignment from the type, then the modifiers, which may take
// word breaking away again. For example, a plain left label with SS_ENDELLIPSIS loses DT_WORDBREAK
// and gains DT_SINGLELINE and DT_END_ELLIPSIS, keeping its tab expansion.
UINT TextFormat(DWORD style)
{
    UINT format = 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format = DT_EXPANDTABS; break;
    default: format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so a centred label cannot
    // wrap.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS | DT_SINGLELINE; break;
    case SS_PATHELLIPSIS: format = (format & ~DT_WORDBREAK) | DT_PATH_ELLIPSIS | DT_SINGLELINE; break;
    case SS_WORDELLIPSIS: format = (format & ~DT_WORDBREAK) | DT_WORD_ELLIPSIS | DT_SINGLELINE; break;
    default: break;
    }
    return format;
}

void PaintText(HWND hwnd, HDC dc, RECT r)
{
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, brush);
    std::string text = WindowTextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // Comes after ControlColors, so that the grey of a disabled label wins over a text colour set
    // while the parent was asked.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), int(text.size()), &r, TextFormat(Style(hwnd)));
}

void PaintPicture(HWND hwnd, HDC dc, CStaticState* s, RECT r)
{
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, brush);
    if (!s->image)
        return;
    bool center = (Style(hwnd) & SS_CENTERIMAGE) != 0;
    // Icons are placed by the system icon size; a client area 100 wide and a 32-pixel icon give x
    // = 34. The rectangle comes from GetClientRect, so right and bottom are its width and height.
    if (s->imageType == IMAGE_ICON) {
        int cx = GetSystemMetrics(SM_CXICON);
        int cy = GetSystemMetrics(SM_CYICON);
        int x = center ? (r.right - cx) / 2 : 0;
        int y = center ? (r.bottom - cy) / 2 : 0;
        DrawIcon(dc, x, y, static_cast<HICON>(s->image));
        return;
    }
    BITMAP bm{};
    // A handle GetObject cannot describe as a bitmap leaves just the background.
    if (!GetObject(s->image, sizeof(bm), &bm))
        return;
    int x = center ? (r.right - bm.bmWidth) / 2 : 0;
    int y = center ? (r.bottom - bm.bmHeight) / 2 : 0;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s->image);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before that is deleted: a bitmap can be selected
    // into only one DC at a time, and the program may use it elsewhere.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Relies on the order of the SS_ values: the three filled rectangles come first, then the three
// frames, then the etched styles. The type must be one of the shapes Paint lists, since SS_LEFT,
// being 0, would pass the first comparison and be filled.
void PaintShape(HWND hwnd, HDC dc, DWORD type, RECT r)
{
    int colour = COLOR_3DDKSHADOW;
    if (type == SS_GRAYRECT || type == SS_GRAYFRAME)
        colour = COLOR_BTNSHADOW;
    else if (type == SS_WHITERECT || type == SS_WHITEFRAME)
        colour = COLOR_BTNHIGHLIGHT;
    if (type <= SS_WHITERECT) {
        FillRect(dc, &r, GetSysColorBrush(colour));
        return;
    }
    if (type <= SS_WHITEFRAME) {
        FrameRect(dc, &r, GetSysColorBrush(colour));
        return;
    }
    (void)hwnd;
    if (type == SS_ETCHEDHORZ)
        DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
    else if (type == SS_ETCHEDVERT)
        DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
    else
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
}

void Paint(HWND hwnd, HDC dc)
{
    CStaticState* s = State(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
    DWORD type = Style(hwnd) & SS_TYPEMASK;
    switch (type) {
    case SS_OWNERDRAW:
        // Called for its effect on the DC before the owner draws; the brush it returns is not
        // needed here.
        ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
        SendDrawItem(hwnd, ODT_STATIC, 0, ODA_DRAWENTIRE, IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED, dc, r, 0);
        break;
    case SS_ICON:
    case SS_BITMAP:
        PaintPicture(hwnd, dc, s, r);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME:
        PaintShape(hwnd, dc, type, r);
        break;
    default:
        PaintText(hwnd, dc, r);
        break;
    }
    // SS_SUNKEN lies outside SS_TYPEMASK, so it can be combined with any type and is drawn over
    // the finished content.
    if (Style(hwnd) & SS_SUNKEN)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    SelectObject(dc, oldFont);
}

// STM_SETIMAGE / STM_SETICON: the old picture is returned; a bitmap control takes the bitmap's size.
LRESULT SetImage(HWND hwnd, CStaticState* s, UINT type, HANDLE image)
{
    // An unknown type leaves the present picture in place.
    if (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR)
        return 0;
    HANDLE old = s->image;
    s->image = image;
    s->imageType = type == IMAGE_CURSOR ? IMAGE_ICON : type;
    DWORD style = Style(hwnd);
    // The control grows or shrinks to the bitmap unless a style fixes its size; clearing the
    // picture with null keeps the size. SWP_NOMOVE makes the two zero coordinates irrelevant.
    if (type == IMAGE_BITMAP && image && !(style & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) {
        BITMAP bm{};
        if (GetObject(image, sizeof(bm), &bm))
            SetWindowPos(hwnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // The old handle goes back to the caller, who can then free it.
    return reinterpret_cast<LRESULT>(old);
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        AttachControlState<CStaticState>(hwnd, kProp);
    CStaticState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        DropControlState<CStaticState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, since painting covers it; erasing first would only
        // flicker.
        return 1;
    case WM_NCHITTEST:
        // Labels let the mouse through to what is beneath unless they report clicks.
        return (Style(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (Style(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Style(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (Style(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        // The default procedure stores the new text, so it must run before the repaint that reads
        // it.
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case STM_SETICON:
        return SetImage(hwnd, s, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
        return s->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETIMAGE:
        return SetImage(hwnd, s, UINT(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
        // Answers only for the kind of picture held: asking for an icon while a bitmap is set
        // gives 0.
        return UINT(wParam) == s->imageType ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
