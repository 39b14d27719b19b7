// The "ComboBox" class: a selection field (an edit control for the simple and drop-down kinds)
// over a list box, which the drop-down kinds show as a popup that closes on a click outside it.

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/ListBoxState.h"

#include <algorithm>

namespace {

// Keeps a selection field in step with a separate list box window, which holds the items, their
// data and the current selection. ComboBoxProc receives the window's messages and hands them on:
// ComboMessage answers CB_ requests, many through the matching LB_ message, while Key and the
// mouse branch move the selection or open and close the list. Drop and CloseUp form a pair around
// the popup, and between them a window property holds the selection to return to on a cancel.
// Remember refreshes that property after a selection change made here. The state object lives from
// WM_NCCREATE to WM_NCDESTROY, and the list is made in WM_CREATE.
constexpr const char* kProp = "TorvaComboState";
constexpr int kEditId = 1001;
// Only the simple kind's list, a real child window, is created with this id; the popup list gets
// none.
constexpr int kListId = 1000;

// One object per window, reached through the kProp property. It holds no item data: the text, item
// data and selection are asked of the list each time.
struct CComboState {
    // Stays null for the drop-down list kind, so a test of this field also separates the kinds
    // with typing from the one without.
    HWND edit = nullptr;
    HWND list = nullptr;
    // True between Drop and CloseUp only; the simple kind never sets it, because Drop returns
    // early for it.
    bool dropped = false;
    // Null stands for the default GUI font, which ControlFont supplies. The handle comes in with
    // WM_SETFONT and is not deleted here.
    HFONT font = nullptr;
    int fieldHeight = 16;  // height of the selection field's item
    int dropHeight = 100;  // height of the dropped list
    // A minimum for the list's width: DroppedRect takes the larger of this and the window's own
    // width, so 0 means as wide as the field.
    int droppedWidth = 0;
    // Set only when the window itself keeps the focus, that is, without an edit control; Paint
    // uses it for the highlight.
    bool focus = false;
    bool extendedUI = false;
};

CComboState* State(HWND hwnd)
{
    return ControlState<CComboState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

DWORD Kind(HWND hwnd)
{
    // The low two style bits hold the kind as a number (simple 1, drop-down 2, drop-down list 3),
    // so they must be compared as a value and not tested as flags.
    return Style(hwnd) & 3;
}

bool OwnerDrawn(HWND hwnd)
{
    return (Style(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

void Notify(HWND hwnd, UINT code)
{
    NotifyParent(hwnd, code);
}

int FieldBoxHeight(const CComboState* s)
{
    // Three pixels of edge above and three below the item: a 16 pixel item gives a box of 22.
    // Layout and Paint use the same 3 pixel inset, so these numbers must change together.
    return s->fieldHeight + 6;
}

RECT ButtonRect(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int width = GetSystemMetrics(SM_CXVSCROLL);
    // The button sits inside the 2 pixel sunken edge. With a client area of 120 by 22 and a scroll
    // bar width of 17 it is {101, 2, 118, 20}.
    return RECT{client.right - 2 - width, 2, client.right - 2, client.bottom - 2};
}

int CurSel(const CComboState* s)
{
    // LB_GETCURSEL answers LB_ERR, which is -1, when nothing is selected; callers test for sel >=
    // 0 before using the index.
    return int(SendMessage(s->list, LB_GETCURSEL, 0, 0));
}

std::string ItemText(const CComboState* s, int index)
{
    LRESULT length = SendMessage(s->list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length == LB_ERR)
        return std::string();
    // The extra byte is for the terminator that LB_GETTEXT writes; the resize below takes it off
    // again, so size() is the text length alone.
    std::string text(size_t(length) + 1, '\0');
    SendMessage(s->list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text;
}

// The field shows the selected item.
void ShowSelection(HWND hwnd, CComboState* s)
{
    // Without an edit there is nothing to copy: Paint reads the selected text from the list, and
    // the invalidation below is enough. No selection empties the edit.
    if (s->edit) {
        int sel = CurSel(s);
        std::string text = sel >= 0 ? ItemText(s, sel) : std::string();
        SetWindowText(s->edit, text.c_str());
        SendMessage(s->edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

RECT DroppedRect(HWND hwnd, const CComboState* s)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    // Screen coordinates, since the popup is not a child of this window.
    int width = std::max<int>(window.right - window.left, s->droppedWidth);
    int count = int(SendMessage(s->list, LB_GETCOUNT, 0, 0));
    int itemHeight = int(SendMessage(s->list, LB_GETITEMHEIGHT, 0, 0));
    // The list shrinks to its items but never grows past dropHeight; the 2 is for its border. With
    // items of 16 and a limit of 100, three items give 50 and ten give 100 instead of 162. An
    // empty list counts as one item and gives 18.
    int height = std::min(s->dropHeight, std::max(1, count) * std::max(1, itemHeight) + 2);
    RECT r{window.left, window.bottom, window.left + width, window.bottom + height};
    // The list opens upwards only when it would pass the bottom of the screen and fits wholly
    // above the field; otherwise it stays below, even if cut off.
    if (r.bottom > GetSystemMetrics(SM_CYSCREEN) && window.top - height >= 0)
        r = RECT{window.left, window.top - height, window.left + width, window.top};
    return r;
}

void Drop(HWND hwnd, CComboState* s)
{
    if (s->dropped || Kind(hwnd) == CBS_SIMPLE)
        return;
    // The parent hears of the drop before the list is measured, so items it adds in answer already
    // count in DroppedRect.
    Notify(hwnd, CBN_DROPDOWN);
    // The parent's handler may have destroyed the window, and the state object goes with it; s
    // must not be touched after that.
    if (!IsWindow(hwnd))
        return;
    RECT r = DroppedRect(hwnd, s);
    s->dropped = true;
    // Shown without activation, so the window that owns the field stays the active one while the
    // list is open.
    SetWindowPos(s->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Scrolls to the top first; moving the caret to the selected item then scrolls down only as
    // far as that item needs. Without a selection, -1 becomes item 0.
    SendMessage(s->list, LB_SETTOPINDEX, 0, 0);
    SendMessage(s->list, LB_SETCARETINDEX, WPARAM(std::max(0, CurSel(s))), 0);
    // The focus belongs to the field, not to the list, so that keys keep arriving here while the
    // list is open and losing the focus can close it.
    if (GetFocus() != (s->edit ? s->edit : hwnd))
        SetFocus(s->edit ? s->edit : hwnd);
    // With the capture the list also receives clicks outside its own area. It comes after the
    // focus change, as the last step that involves another window.
    SetCapture(s->list);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Closes the list: a pick (index >= 0) selects the item, -1 cancels.
void CloseUp(HWND hwnd, CComboState* s, int pick)
{
    if (!s->dropped)
        return;
    // Cleared before anything else: releasing the capture and notifying the parent can lead back
    // here, and a nested call then returns at once.
    s->dropped = false;
    // The list's highlight followed the pointer; what the field held before is remembered.
    int old = int(reinterpret_cast<INT_PTR>(GetProp(hwnd, "TorvaComboSel")) - 1);
    // Released only if the list still holds it; otherwise another window's capture would be taken
    // away.
    if (GetCapture() == s->list)
        ReleaseCapture();
    ShowWindow(s->list, SW_HIDE);
    Notify(hwnd, pick >= 0 ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (pick >= 0) {
        SendMessage(s->list, LB_SETCURSEL, WPARAM(pick), 0);
    } else {
        // Undoes the highlight's movement. A remembered -1 clears the list's selection, so a field
        // that was empty before the drop is empty again.
        SendMessage(s->list, LB_SETCURSEL, WPARAM(old), 0);
    }
    // Asks the list again rather than storing pick, so the property holds what the list really
    // selected.
    SetProp(hwnd, "TorvaComboSel", reinterpret_cast<HANDLE>(INT_PTR(CurSel(s) + 1)));
    ShowSelection(hwnd, s);
    Notify(hwnd, CBN_CLOSEUP);
    // Sent last, when list, property and field agree, so a parent that reads the control sees the
    // new item. Picking the item already remembered, say 2 again, gives CBN_SELENDOK and
    // CBN_CLOSEUP but no CBN_SELCHANGE.
    if (pick >= 0 && pick != old)
        Notify(hwnd, CBN_SELCHANGE);
}

void Remember(HWND hwnd, const CComboState* s)
{
    // Stored one higher because a missing property reads as null: index 3 is kept as 4, no
    // selection (-1) as 0, and CloseUp subtracts the 1 again. A window that has never stored a
    // value thus reads as having no selection.
    SetProp(hwnd, "TorvaComboSel", reinterpret_cast<HANDLE>(INT_PTR(CurSel(s) + 1)));
}

void Paint(HWND hwnd, CComboState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    // The previous font goes back into the DC before EndPaint at the end.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
    bool list = Kind(hwnd) == CBS_DROPDOWNLIST;
    // The parent may choose the colours. The brush stays the property of whoever gave it and is
    // not deleted here.
    HBRUSH brush = ControlColors(hwnd, dc, list ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
    // The simple kind paints only the box at the top; its list is a child window below and paints
    // itself.
    RECT field{0, 0, client.right, Kind(hwnd) == CBS_SIMPLE ? FieldBoxHeight(s) : client.bottom};
    FillRect(dc, &field, brush);
    if (Kind(hwnd) != CBS_SIMPLE)
        DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT);
    if (Kind(hwnd) != CBS_SIMPLE) {
        RECT button = ButtonRect(hwnd);
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLDOWN | (s->dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                             (IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE));
    }
    if (list) {
        RECT item{3, 3, ButtonRect(hwnd).left - 1, client.bottom - 3};
        int sel = CurSel(s);
        // While the list is open the highlight shows there, so the closed look with highlight and
        // focus frame is left out.
        bool selected = s->focus && !s->dropped;
        if (OwnerDrawn(hwnd)) {
            // ODS_COMBOBOXEDIT tells the parent that this is the field and not a row of the list.
            // With no selection the item id is UINT(-1) and the data 0, which its drawing code
            // must expect.
            UINT state = ODS_COMBOBOXEDIT | (selected ? ODS_SELECTED | ODS_FOCUS : 0) |
                         (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
            ULONG_PTR data = sel >= 0 ? ULONG_PTR(SendMessage(s->list, LB_GETITEMDATA, WPARAM(sel), 0)) : 0;
            SendDrawItem(hwnd, ODT_COMBOBOX, UINT(sel), ODA_DRAWENTIRE, state, dc, item, data);
        } else {
            if (selected) {
                FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else if (!IsWindowEnabled(hwnd)) {
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            }
            SetBkMode(dc, TRANSPARENT);
            std::string text = sel >= 0 ? ItemText(s, sel) : std::string();
            RECT label{item.left + 2, item.top, item.right, item.bottom};
            // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
            // letter.
            DrawText(dc, text.c_str(), int(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (selected)
                DrawFocusRect(dc, &item);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

void Layout(HWND hwnd, CComboState* s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (s->edit) {
        int right = Kind(hwnd) == CBS_SIMPLE ? client.right : ButtonRect(hwnd).left;
        // The edit starts at 3 and ends one pixel before the button: with the button at 101 it is
        // 97 wide and ends at 100. Its height is exactly fieldHeight, and the minimum of 1 covers
        // a very narrow window.
        MoveWindow(s->edit, 3, 3, std::max<int>(1, right - 4), FieldBoxHeight(s) - 6, TRUE);
    }
    // Only the simple kind's list follows the window's size; a popup list is placed by Drop each
    // time it opens.
    if (Kind(hwnd) == CBS_SIMPLE && s->list)
        MoveWindow(s->list, 0, FieldBoxHeight(s), client.right, std::max<int>(1, client.bottom - FieldBoxHeight(s)), TRUE);
}

int FontHeight(HFONT font)
{
    // A memory DC is enough for measuring and needs no window. The old font is selected back
    // before the DC is deleted, and 16 serves when no metrics come back.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight > 0 ? int(tm.tmHeight) : 16;
}

// Makes the list (and the edit), measures the field and gives the window the field's height.
LRESULT OnCreate(HWND hwnd, CComboState* s, const CREATESTRUCT* cs)
{
    DWORD style = DWORD(cs->style);
    DWORD listStyle = LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    // No WM_SETFONT has been handled yet at this point, so this measures the default GUI font.
    s->fieldHeight = FontHeight(s->font);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // Item id UINT(-1) asks for the height of the field itself. The font height is filled in
        // beforehand, so a parent that does not answer leaves a usable value.
        MEASUREITEMSTRUCT mi{ODT_COMBOBOX, UINT(GetDlgCtrlID(hwnd)), UINT(-1), 0, UINT(s->fieldHeight), 0};
        if (HWND parent = GetParent(hwnd))
            SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        s->fieldHeight = std::clamp(int(mi.itemHeight), 1, 255);
    }
    if ((style & 3) == CBS_SIMPLE) {
        s->list = CreateWindowEx(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | listStyle, 0, 0, 10, 10,
                                 hwnd, reinterpret_cast<HMENU>(UINT_PTR(kListId)), nullptr, nullptr);
    } else {
        // The popup is owned by the top-level window, since a child window cannot own one;
        // ListBoxServeCombo below ties it to this control.
        HWND root = GetAncestor(hwnd, GA_ROOT);
        s->list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ComboLBox", "",
                                 WS_POPUP | WS_BORDER | listStyle, 0, 0, 10, 10, root, nullptr, nullptr, nullptr);
        // The height given at creation covers field and open list together: 120 with an item of 16
        // leaves 120 - 22 = 98 for the list. A height too small for that still leaves room for one
        // item and the border.
        s->dropHeight = std::max(cs->cy - FieldBoxHeight(s), s->fieldHeight + 2);
    }
    // Returning -1 from WM_CREATE makes the window's creation fail, so the later code can count on
    // a list.
    if (!s->list)
        return -1;
    ListBoxServeCombo(s->list, hwnd);
    if ((style & 3) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                          ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        s->edit = CreateWindowEx(0, "Edit", "", editStyle, 0, 0, 10, 10, hwnd,
                                 reinterpret_cast<HMENU>(UINT_PTR(kEditId)), nullptr, nullptr);
    }
    // Shrinks the closed control to its field, after dropHeight has taken its share of the
    // original height.
    if ((style & 3) != CBS_SIMPLE)
        SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, FieldBoxHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly so the children get their places even when no size change has sent WM_SIZE,
    // as with the simple kind.
    Layout(hwnd, s);
    return 0;
}

LRESULT Forward(CComboState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = SendMessage(s->list, message, wParam, lParam);
    // Only the out-of-space code is translated. Other results pass unchanged, LB_ERR included,
    // because CB_ERR has the same value of -1.
    return result == LB_ERRSPACE ? CB_ERRSPACE : result;
}

LRESULT ComboMessage(HWND hwnd, CComboState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING: return Forward(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return Forward(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        LRESULT result = Forward(s, LB_DELETESTRING, wParam, lParam);
        // Deleting can shift or clear the selection, so the property is refreshed from the list;
        // otherwise a later cancel would restore a stale index.
        Remember(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case CB_RESETCONTENT:
        Forward(s, LB_RESETCONTENT, 0, 0);
        Remember(hwnd, s);
        ShowSelection(hwnd, s);
        return CB_OKAY;
    case CB_GETCOUNT: return Forward(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return Forward(s, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
        // An index of -1 clears the selection and empties the field. This path does not notify the
        // parent; Key and CloseUp do so for the user's changes.
        LRESULT result = Forward(s, LB_SETCURSEL, wParam, 0);
        Remember(hwnd, s);
        ShowSelection(hwnd, s);
        return result;
    }
    case CB_GETLBTEXT: return Forward(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return Forward(s, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return Forward(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return Forward(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        LRESULT found = Forward(s, LB_SELECTSTRING, wParam, lParam);
        Remember(hwnd, s);
        ShowSelection(hwnd, s);
        return found;
    }
    case CB_GETITEMDATA: return Forward(s, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return Forward(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return Forward(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return Forward(s, LB_SETTOPINDEX, wParam, 0);
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, s);
        else
            CloseUp(hwnd, s, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out)
            return CB_ERR;
        RECT window;
        GetWindowRect(hwnd, &window);
        RECT list = DroppedRect(hwnd, s);
        *out = RECT{window.left, window.top, std::max(window.right, list.right), list.bottom};
        return TRUE;
    }
    case CB_SETITEMHEIGHT: {
        int height = int(lParam);
        if (height <= 0 || height > 255)
            return CB_ERR;
        // An index of -1 means the field, and others mean rows of the list. For the drop-down
        // kinds the window height follows: an item height of 20 makes the window 26 high.
        if (int(wParam) == -1) {
            s->fieldHeight = height;
            if (Kind(hwnd) != CBS_SIMPLE) {
                RECT r;
                GetWindowRect(hwnd, &r);
                SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, FieldBoxHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            Layout(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        }
        return Forward(s, LB_SETITEMHEIGHT, wParam, MAKELPARAM(height, 0));
    }
    case CB_GETITEMHEIGHT:
        return int(wParam) == -1 ? s->fieldHeight : Forward(s, LB_GETITEMHEIGHT, wParam, 0);
    case CB_LIMITTEXT:
        if (!s->edit)
            return CB_ERR;
        SendMessage(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return s->edit ? SendMessage(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!s->edit)
            return CB_ERR;
        // Each half is sign-extended, so 0xFFFF becomes -1 and keeps its special meaning for
        // EM_SETSEL; 0 and -1 together select the whole text.
        SendMessage(s->edit, EM_SETSEL, WPARAM(SHORT(LOWORD(lParam))), LPARAM(SHORT(HIWORD(lParam))));
        return TRUE;
    case CB_SETDROPPEDWIDTH:
        s->droppedWidth = int(wParam);
        return s->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(hwnd, &r);
        return std::max<LRESULT>(s->droppedWidth, r.right - r.left);
    }
    case CB_SETEXTENDEDUI:
        s->extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI: return s->extendedUI;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT Key(HWND hwnd, CComboState* s, WPARAM key)
{
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    // With Alt held the arrows open and close the list instead of moving the selection.
    if (key == VK_F4 || ((key == VK_DOWN || key == VK_UP) && alt)) {
        if (s->dropped)
            CloseUp(hwnd, s, CurSel(s));
        else
            Drop(hwnd, s);
        return 0;
    }
    if (s->dropped) {
        // An open list handles its own keys and reports the outcome through kComboListDone.
        SendMessage(s->list, WM_KEYDOWN, key, 0);
        return 0;
    }
    int count = int(SendMessage(s->list, LB_GETCOUNT, 0, 0));
    int sel = CurSel(s);
    int target = sel;
    switch (key) {
    case VK_UP: target = sel - 1; break;
    case VK_DOWN: target = sel + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: return 0;
    }
    // The upper bound is kept at 0 or more because std::clamp needs ordered bounds. With five
    // items, Down on index 4 gives 5 and is clamped back to 4, so nothing happens; with no
    // selection, Down gives 0, and Up gives -2, which also becomes 0.
    target = std::clamp(target, 0, std::max(0, count - 1));
    if (count == 0 || target == sel)
        return 0;
    // The same order as in CloseUp: list, property, field, and only then the parent.
    SendMessage(s->list, LB_SETCURSEL, WPARAM(target), 0);
    Remember(hwnd, s);
    ShowSelection(hwnd, s);
    Notify(hwnd, CBN_SELCHANGE);
    return 0;
}

LRESULT Text(HWND hwnd, CComboState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    // With an edit the window's text is whatever was typed, whether or not it matches an item.
    if (s->edit)
        return SendMessage(s->edit, message, wParam, lParam);
    int sel = CurSel(s);
    std::string text = sel >= 0 ? ItemText(s, sel) : std::string();
    if (message == WM_GETTEXTLENGTH)
        return LRESULT(text.size());
    if (message == WM_SETTEXT) {
        // Without an edit, setting the text means selecting the item with exactly that text. If
        // there is none, the selection stays as it was and the caller gets CB_ERR.
        LRESULT found = SendMessage(s->list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam);
        if (found == LB_ERR)
            return CB_ERR;
        SendMessage(s->list, LB_SETCURSEL, WPARAM(found), 0);
        Remember(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    auto* out = reinterpret_cast<char*>(lParam);
    if (!out || wParam == 0)
        return 0;
    // Copies at most wParam - 1 characters and a terminator: "Hello" into a buffer of 4 gives
    // "Hel" and the answer 3.
    lstrcpynA(out, text.c_str(), int(wParam));
    return lstrlenA(out);
}

} // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // The message then goes on through the switch to DefWindowProc, which has to accept it for
        // the creation to continue.
        AttachControlState<CComboState>(hwnd, kProp);
        // Scroll bar styles are meant for the list, not for the combo box's own frame.
        DWORD style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
        if (style & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(style & ~(WS_VSCROLL | WS_HSCROLL)));
    }
    CComboState* s = State(hwnd);
    // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when there is no state
    // object.
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd, s, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        // A popup list is owned by the top-level window and would outlive this control, so it is
        // destroyed here; the simple kind's list goes as a child.
        if (s->list && Kind(hwnd) != CBS_SIMPLE)
            DestroyWindow(s->list);
        s->list = nullptr;
        return 0;
    case WM_NCDESTROY:
        RemoveProp(hwnd, "TorvaComboSel");
        // Frees the object behind s, so nothing below may use s; DefWindowProc needs only the
        // window.
        DropControlState<CComboState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the field's whole background itself, so erasing first would only flicker.
        return 1;
    case WM_SIZE:
        Layout(hwnd, s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (s->edit)
            SendMessage(s->edit, WM_SETFONT, wParam, lParam);
        if (s->list)
            SendMessage(s->list, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
        // The edit takes the focus in place of the window, and its EN_SETFOCUS becomes
        // CBN_SETFOCUS in the WM_COMMAND branch. Notifying here too would tell the parent twice.
        if (s->edit) {
            SetFocus(s->edit);
            return 0;
        }
        s->focus = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focus = false;
        if (s->dropped)
            CloseUp(hwnd, s, -1);
        InvalidateRect(hwnd, nullptr, TRUE);
        // With an edit, the window loses the focus merely by passing it on; the edit's own
        // EN_KILLFOCUS reports the real loss.
        if (!s->edit)
            Notify(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT button = ButtonRect(hwnd);
        if (GetFocus() != (s->edit ? s->edit : hwnd))
            SetFocus(hwnd);
        // The drop-down list kind opens on a click anywhere in it, the drop-down kind only on the
        // button.
        if (Kind(hwnd) == CBS_DROPDOWNLIST || PtInRect(&button, pt)) {
            if (s->dropped) {
                CloseUp(hwnd, s, -1);
            } else {
                Remember(hwnd, s);
                Drop(hwnd, s);
            }
        }
        return 0;
    }
    case WM_KEYDOWN:
        return Key(hwnd, s, wParam);
    case WM_COMMAND:
        // The second test matters when there is no edit: a menu command carries a null lParam,
        // which would otherwise equal the null handle.
        if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
            if (HIWORD(wParam) == EN_CHANGE)
                Notify(hwnd, CBN_EDITCHANGE);
            else if (HIWORD(wParam) == EN_UPDATE)
                Notify(hwnd, CBN_EDITUPDATE);
            else if (HIWORD(wParam) == EN_SETFOCUS)
                Notify(hwnd, CBN_SETFOCUS);
            else if (HIWORD(wParam) == EN_KILLFOCUS)
                Notify(hwnd, CBN_KILLFOCUS);
        } else if (reinterpret_cast<HWND>(lParam) == s->list && Kind(hwnd) == CBS_SIMPLE) {
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                ShowSelection(hwnd, s);
                Notify(hwnd, CBN_SELCHANGE);
            } else if (HIWORD(wParam) == LBN_DBLCLK) {
                Notify(hwnd, CBN_DBLCLK);
            }
        }
        return 0;
    case kComboListDone:
        // wParam is the picked index, or -1 for a dismissal, which is just what CloseUp takes.
        CloseUp(hwnd, s, int(wParam));
        return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return Text(hwnd, s, message, wParam, lParam);
    case WM_ENABLE:
        if (s->edit)
            EnableWindow(s->edit, wParam != 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return ComboMessage(hwnd, s, message, wParam, lParam);
    }
}
