// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "host/user/ControlKit.h"

namespace {

// Implements one window procedure for all button kinds, with the type bits of the window style
// choosing how each one paints and reacts. ButtonProc attaches a CButtonState when the window is
// created and passes it to the handlers for mouse, keys, focus and painting. A mouse or space bar
// press first sets the pushed look through SetPushed, and its release ends in Click, which updates
// automatic kinds before telling the parent. The handlers change state and invalidate; the drawing
// itself happens in WM_PAINT.
constexpr const char* kProp = "TorvaButtonState";

// Lives from WM_NCCREATE to WM_NCDESTROY. The font and image handles are only stored here; nothing
// in this class deletes them.
struct CButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // held down by the mouse or the space bar
    bool focus = false;
    // A mouse press is in progress. It stays set when the pointer is dragged off the button, while
    // pushed goes false until the pointer returns.
    bool mouseDown = false;
    HFONT font = nullptr;
    HANDLE image = nullptr;  // BM_SETIMAGE
    UINT imageType = IMAGE_BITMAP;
};

CButtonState* State(HWND hwnd)
{
    return ControlState<CButtonState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

DWORD Kind(HWND hwnd)
{
    return Style(hwnd) & BS_TYPEMASK;
}

bool IsPush(DWORD kind)
{
    // Owner-drawn buttons are not in this list, so DlgCodeOf reports them as a plain DLGC_BUTTON.
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX || kind == BS_USERBUTTON;
}

bool IsRadio(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsCheck(DWORD kind)
{
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

void Redraw(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, TRUE);
}

UINT TextFormat(DWORD style, UINT defaultAlign)
{
    UINT format = DT_SINGLELINE;
    if (style & BS_MULTILINE)
        format = DT_WORDBREAK;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask too. With neither bit
    // set the caller's default applies: centred on push buttons, left beside a check box.
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= defaultAlign; break;
    }
    // DrawText honours bottom and centre alignment only for a single line, so multi-line labels
    // get no vertical flag.
    if (!(style & BS_MULTILINE)) {
        switch (style & BS_VCENTER) {
        case BS_TOP: break;
        case BS_BOTTOM: format |= DT_BOTTOM; break;
        default: format |= DT_VCENTER; break;
        }
    }
    return format;
}

// The label (or picture) inside rect.
void DrawLabel(HWND hwnd, HDC dc, CButtonState* s, RECT rect, UINT defaultAlign)
{
    DWORD style = Style(hwnd);
    // A picture needs both a stored handle and a picture style. How it is drawn then follows the
    // type given with BM_SETIMAGE, not which of the two style bits is set.
    if (s->image && (style & (BS_BITMAP | BS_ICON))) {
        int cx = 0;
        int cy = 0;
        if (s->imageType == IMAGE_ICON) {
            cx = GetSystemMetrics(SM_CXICON);
            cy = GetSystemMetrics(SM_CYICON);
        } else {
            BITMAP bm{};
            GetObject(s->image, sizeof(bm), &bm);
            cx = bm.bmWidth;
            cy = bm.bmHeight;
        }
        // Centres the picture: 32 pixels in a rectangle 100 wide start 34 from its left edge.
        int x = rect.left + (rect.right - rect.left - cx) / 2;
        int y = rect.top + (rect.bottom - rect.top - cy) / 2;
        if (s->imageType == IMAGE_ICON) {
            DrawIcon(dc, x, y, static_cast<HICON>(s->image));
        } else {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, s->image);
            BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCCOPY);
            // The bitmap has to leave the memory DC before that is deleted, since a bitmap can be
            // selected into only one DC at a time and the next paint selects it again.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        return;
    }
    std::string text = WindowTextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // Replaces whatever text colour the painter set, so it has to come after the painter's own
    // SetTextColor.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), int(text.size()), &rect, TextFormat(style, defaultAlign));
}

void PaintPush(HWND hwnd, HDC dc, CButtonState* s, RECT r, bool isDefault)
{
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORBTN);
    (void)brush;
    // The face always takes the system colour; the brush returned for WM_CTLCOLORBTN is not used.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The black frame uses up one pixel on each side, so the edge is drawn inside it.
    if (isDefault || s->focus) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    // A push-like check box or radio button stays down for as long as it is checked, not just
    // while it is held.
    bool down = s->pushed || (s->check & BST_CHECKED && (Style(hwnd) & BS_PUSHLIKE));
    if (down) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
    RECT label = r;
    InflateRect(&label, -3, -3);
    // Moving the label one pixel right and down makes the face look pressed in.
    if (down)
        OffsetRect(&label, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(hwnd, dc, s, label, DT_CENTER);
    if (s->focus) {
        RECT focus = r;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, CButtonState* s, RECT r, bool radio)
{
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, brush);
    constexpr int kBox = 13;
    bool leftText = (Style(hwnd) & BS_LEFTTEXT) != 0;
    // Centres the box vertically: in a row 21 pixels high it starts 4 below the top. BS_LEFTTEXT
    // moves the box to the right edge and leaves the label the space before it.
    int top = r.top + (r.bottom - r.top - kBox) / 2;
    RECT box{leftText ? r.right - kBox : r.left, top, 0, top + kBox};
    box.right = box.left + kBox;
    UINT state = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (s->check & BST_CHECKED)
        state |= DFCS_CHECKED;
    if (s->pushed)
        state |= DFCS_PUSHED;
    if (!IsWindowEnabled(hwnd) || (s->check & BST_INDETERMINATE))
        state |= DFCS_INACTIVE;
    // The third state is a check mark drawn inactive, so it needs this flag as well as the one
    // above.
    if (s->check & BST_INDETERMINATE)
        state |= DFCS_CHECKED;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT label = r;
    if (leftText)
        label.right = box.left - 4;
    else
        label.left = box.right + 4;
    DrawLabel(hwnd, dc, s, label, DT_LEFT);
    if (s->focus) {
        std::string text = WindowTextOf(hwnd);
        RECT focus = label;
        // DT_CALCRECT draws nothing and shrinks the rectangle to the text, so the focus frame hugs
        // the label. The result sits at the top and is then centred like the label: a text 14 high
        // in a row of 24 moves down 5.
        DrawText(dc, text.c_str(), int(text.size()), &focus, DT_SINGLELINE | DT_CALCRECT);
        int height = focus.bottom - focus.top;
        focus.top = label.top + (label.bottom - label.top - height) / 2;
        focus.bottom = focus.top + height;
        InflateRect(&focus, 1, 0);
        DrawFocusRect(dc, &focus);
    }
}

// Only the frame and the label: the controls inside the group show through.
void PaintGroup(HWND hwnd, HDC dc, CButtonState* s, RECT r)
{
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    RECT frame = r;
    // Lowers the top line to the middle of the title: with text 16 pixels high the frame starts 8
    // down.
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    std::string text = WindowTextOf(hwnd);
    if (text.empty())
        return;
    RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
    DrawText(dc, text.c_str(), int(text.size()), &label, DT_SINGLELINE | DT_CALCRECT);
    // Widens the title by 2 pixels on each side for the fill, which cuts a gap in the frame line;
    // the rectangle is then put back so that the text keeps its place.
    InflateRect(&label, 2, 0);
    FillRect(dc, &label, brush);
    InflateRect(&label, -2, 0);
    (void)s;
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), int(text.size()), &label, DT_SINGLELINE);
}

void PaintOwnerDrawn(HWND hwnd, HDC dc, CButtonState* s, RECT r)
{
    // Lets the parent set the DC's colours before it draws the item; the brush is ignored because
    // the parent paints the background too.
    ControlColors(hwnd, dc, WM_CTLCOLORBTN);
    UINT state = 0;
    if (s->pushed)
        state |= ODS_SELECTED;
    if (s->focus)
        state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd))
        state |= ODS_DISABLED;
    if (s->check & BST_CHECKED)
        state |= ODS_CHECKED;
    SendDrawItem(hwnd, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, dc, r, 0);
}

void Paint(HWND hwnd, HDC dc)
{
    CButtonState* s = State(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    // The old font goes back into the DC at the end, before the caller hands the DC back with
    // EndPaint.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
    DWORD kind = Kind(hwnd);
    if (kind == BS_OWNERDRAW)
        PaintOwnerDrawn(hwnd, dc, s, r);
    else if (kind == BS_GROUPBOX)
        PaintGroup(hwnd, dc, s, r);
    else if (IsCheck(kind) || IsRadio(kind))
        (Style(hwnd) & BS_PUSHLIKE) ? PaintPush(hwnd, dc, s, r, false) : PaintCheckOrRadio(hwnd, dc, s, r, IsRadio(kind));
    else
        PaintPush(hwnd, dc, s, r, kind == BS_DEFPUSHBUTTON);
    SelectObject(dc, oldFont);
}

// Checks an automatic radio button and clears the others of its group.
void CheckInGroup(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    if (!parent)
        return;
    // The walk goes round the group and ends when it is back at the starting button, or at once if
    // there is no other item.
    for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
         other = GetNextDlgGroupItem(parent, other, FALSE)) {
        // The style bits alone are not enough, because another window class can use the same low
        // bits for something else; the dialog code confirms a radio button.
        if ((GetWindowLongPtr(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A click: automatic kinds change their state, then the parent hears BN_CLICKED.
void Click(HWND hwnd)
{
    CButtonState* s = State(hwnd);
    switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
        SendMessage(hwnd, BM_SETCHECK, (s->check & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Steps through unchecked, checked and indeterminate: 0, 1, 2 and back to 0.
        SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        CheckInGroup(hwnd);
        break;
    default:
        break;
    }
    // Comes last so that a parent reading BM_GETCHECK in its handler sees the new state. The
    // handler may also destroy the button, so the state must not be touched after this call.
    NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, CButtonState* s, bool pushed)
{
    // Repeated mouse moves and auto-repeated key presses stop here, without another notification
    // or redraw.
    if (s->pushed == pushed)
        return;
    s->pushed = pushed;
    if (Style(hwnd) & BS_NOTIFY)
        NotifyParent(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
    Redraw(hwnd);
}

bool Inside(HWND hwnd, LPARAM lParam)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // The coordinates are signed, because during a captured drag the pointer can be left of or
    // above the window. The right and bottom edges count as outside: in a button 80 wide, x runs
    // from 0 to 79.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&r, pt) != FALSE;
}

UINT DlgCodeOf(HWND hwnd)
{
    // The dialog keyboard code relies on these answers to find the default button and the radio
    // buttons. A group box answers as static text, so it is not treated as a button.
    DWORD kind = Kind(hwnd);
    if (kind == BS_GROUPBOX)
        return DLGC_STATIC;
    if (kind == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (IsPush(kind))
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(kind))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

LRESULT SetCheck(HWND hwnd, CButtonState* s, WPARAM wParam)
{
    DWORD kind = Kind(hwnd);
    if (!IsCheck(kind) && !IsRadio(kind))
        return 0;
    // Keeps the two low bits, so 5 becomes 1. An indeterminate request on a kind with only two
    // states becomes checked. The parent is not told; that is left to Click.
    UINT check = UINT(wParam) & 3;
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
    if (s->check != check) {
        s->check = check;
        Redraw(hwnd);
    }
    return 0;
}

LRESULT SetImage(HWND hwnd, CButtonState* s, WPARAM type, LPARAM image)
{
    if (type != IMAGE_BITMAP && type != IMAGE_ICON)
        return 0;
    // The previous handle goes back to the sender, who can then free it. An unknown type changes
    // nothing and returns 0.
    HANDLE old = s->image;
    s->image = reinterpret_cast<HANDLE>(image);
    s->imageType = UINT(type);
    Redraw(hwnd);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT Mouse(HWND hwnd, CButtonState* s, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // For these kinds the second press of a double click only notifies the parent. No press
        // begins, so the release that follows is ignored. Other kinds treat it as a new press, so
        // two quick clicks on a push button count as two.
        if (message == WM_LBUTTONDBLCLK && (IsRadio(Kind(hwnd)) || Kind(hwnd) == BS_OWNERDRAW ||
                                            (Style(hwnd) & BS_NOTIFY))) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        // With the capture, moves and the release arrive here even when the pointer has left the
        // button.
        SetCapture(hwnd);
        s->mouseDown = true;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        SetPushed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button lets it up and dragging back presses it again, so the user can
        // still change their mind before letting go.
        if (s->mouseDown && GetCapture() == hwnd)
            SetPushed(hwnd, s, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->mouseDown)
            return 0;
        // Cleared before the capture is released, so that the WM_CAPTURECHANGED this causes is not
        // taken for a cancelled press.
        s->mouseDown = false;
        // Worked out before SetPushed clears the flag it reads.
        bool click = s->pushed && Inside(hwnd, lParam);
        SetPushed(hwnd, s, false);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // With BS_NOTIFY, SetPushed has already called the parent, which may have destroyed the
        // button.
        if (click && IsWindow(hwnd))
            Click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture in the middle of a press cancels it without a click.
        if (s->mouseDown) {
            s->mouseDown = false;
            SetPushed(hwnd, s, false);
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT Keys(HWND hwnd, CButtonState* s, UINT message, WPARAM wParam)
{
    // The space bar presses on key down and clicks on key up. A key up with no press before it,
    // for example when the focus arrived with the key already held, does nothing.
    if (wParam == VK_SPACE && Kind(hwnd) != BS_GROUPBOX) {
        if (message == WM_KEYDOWN) {
            SetPushed(hwnd, s, true);
        } else if (s->pushed) {
            SetPushed(hwnd, s, false);
            Click(hwnd);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, 0);
}

LRESULT Focus(HWND hwnd, CButtonState* s, bool gained)
{
    s->focus = gained;
    // If the focus leaves while the space bar is held, the button comes up without a click. A
    // mouse press is left to the capture messages.
    if (!gained && s->pushed && !s->mouseDown)
        SetPushed(hwnd, s, false);
    Redraw(hwnd);
    if (Style(hwnd) & BS_NOTIFY)
        NotifyParent(hwnd, gained ? BN_SETFOCUS : BN_KILLFOCUS);
    return 0;
}

LRESULT SetStyle(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // Only the type bits are replaced, for example to turn a push button into the default one;
    // alignment, BS_NOTIFY and the window's own bits stay.
    DWORD style = (Style(hwnd) & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK);
    SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(style));
    if (lParam)
        Redraw(hwnd);
    return 0;
}

} // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Has to run before the lookup below. Messages that arrive before the state exists or after it
    // is dropped get the default handling.
    if (message == WM_NCCREATE)
        AttachControlState<CButtonState>(hwnd, kProp);
    CButtonState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // s is no longer valid after this line.
        DropControlState<CButtonState>(hwnd, kProp);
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
        // Claims the background is done, which avoids flicker: the painters fill what they need,
        // and a group box leaves its inside alone.
        return 1;
    case WM_GETDLGCODE:
        return DlgCodeOf(hwnd);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        // The default procedure stores the new text first, so the repaint picks it up.
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        Redraw(hwnd);
        return result;
    }
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_SETFOCUS:
        return Focus(hwnd, s, true);
    case WM_KILLFOCUS:
        return Focus(hwnd, s, false);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        return Mouse(hwnd, s, message, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        return Keys(hwnd, s, message, wParam);
    case BM_GETCHECK:
        return s->check;
    case BM_SETCHECK:
        return SetCheck(hwnd, s, wParam);
    case BM_GETSTATE:
        // Combines all three: checked, pushed and focused give 1 + 4 + 8 = 13.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes only the pushed look; it neither clicks nor alters the check.
        SetPushed(hwnd, s, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return SetStyle(hwnd, wParam, lParam);
    case BM_CLICK:
        // Clicks directly, without a press or a change of focus; a disabled button ignores it.
        if (IsWindowEnabled(hwnd))
            Click(hwnd);
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE:
        return SetImage(hwnd, s, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
