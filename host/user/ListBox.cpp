// The "ListBox" class (and "ComboLBox", the list of a combo box): items with text and data,
// single, multiple and extended selection, owner-drawn items of fixed or variable height.

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/ListBoxState.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps the items in a vector and draws them from the index in top downwards; each item carries
// its own selected flag. ListBoxProc looks up the state and passes keys to KeyDown, the mouse to
// Mouse and the LB_ messages to ListMessage. User input ends mostly in MoveTo, which changes the
// selection by style and reports it, while selection set by message is not reported. For a dropped
// combo list, input only moves the highlight, and the choice goes to the combo box as
// kComboListDone. Changes to the item list must keep caret, anchor, top and the scroll bar in
// step.
constexpr const char* kProp = "TorvaListBoxState";

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool OwnerDrawn(HWND hwnd)
{
    return (Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool Variable(HWND hwnd)
{
    return (Style(hwnd) & LBS_OWNERDRAWVARIABLE) != 0;
}

// Owner-drawn lists without LBS_HASSTRINGS hold only a data value for each item; adding, reading
// and finding then work on that value instead of text.
bool HasStrings(HWND hwnd)
{
    return !OwnerDrawn(hwnd) || (Style(hwnd) & LBS_HASSTRINGS);
}

// True for both styles with several selected items; Extended tells them apart where they behave
// differently.
bool Multiple(HWND hwnd)
{
    return (Style(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool Extended(HWND hwnd)
{
    return (Style(hwnd) & LBS_EXTENDEDSEL) != 0;
}

// The list of a drop-down combo box, shown as a popup while dropped.
bool Dropped(HWND hwnd, const CListBoxState* s)
{
    return s->combo && (Style(hwnd) & WS_POPUP);
}

bool InRange(const CListBoxState* s, long index)
{
    return index >= 0 && index < long(s->items.size());
}

// Who hears the list: its combo box, or its parent.
HWND Listener(HWND hwnd, CListBoxState* s)
{
    return s->combo ? s->combo : GetParent(hwnd);
}

// A combo box hears everything from its list, while a parent hears only when LBS_NOTIFY is set.
// The window handle and the control id identify the sender.
void Notify(HWND hwnd, CListBoxState* s, UINT code)
{
    if (!s->combo && !(Style(hwnd) & LBS_NOTIFY))
        return;
    HWND to = Listener(hwnd, s);
    if (to)
        SendMessage(to, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// The owner-draw requests go to the parent (of the combo box, for a combo's list).
struct COwner {
    // The window that gets the request; it can be null, so it is checked before each send.
    HWND to;
    UINT type;
    UINT id;
    // The window named in the request: the combo box in place of its list.
    HWND item;
};

// For a combo's list both the id and the window are the combo box's, so its parent never sees the
// inner list.
COwner OwnerOf(HWND hwnd, CListBoxState* s)
{
    if (s->combo)
        return COwner{GetParent(s->combo), ODT_COMBOBOX, UINT(GetDlgCtrlID(s->combo)), s->combo};
    return COwner{GetParent(hwnd), ODT_LISTBOX, UINT(GetDlgCtrlID(hwnd)), hwnd};
}

int Measure(HWND hwnd, CListBoxState* s, UINT index, ULONG_PTR data)
{
    COwner owner = OwnerOf(hwnd, s);
    // The current height goes in as the proposal, so an owner that does not fill in a height
    // leaves it standing. The answer is held between 1 and 255, which keeps zero out of the layout
    // sums and the division in VisibleCount.
    MEASUREITEMSTRUCT mi{owner.type, owner.id, index, 0, UINT(s->itemHeight), data};
    if (owner.to)
        SendMessage(owner.to, WM_MEASUREITEM, owner.id, reinterpret_cast<LPARAM>(&mi));
    return std::clamp(int(mi.itemHeight), 1, 255);
}

// Measured in a memory DC, so no window is needed. If the metrics cannot be read, the height is
// 16.
int FontHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight > 0 ? int(tm.tmHeight) : 16;
}

// Variable lists keep a height in each item, others share one; the index must be valid in a
// variable list.
int HeightOf(HWND hwnd, const CListBoxState* s, size_t index)
{
    return Variable(hwnd) ? s->items[index].height : s->itemHeight;
}

// Works outward from the top item, which sits at y 0. With a height of 16 and top 3, item 5 starts
// at 32 and item 1 at -32, above the window. The index must not lie beyond the item count, because
// the heights on the way are read unchecked.
RECT ItemRect(HWND hwnd, const CListBoxState* s, int index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int y = 0;
    if (index >= s->top) {
        for (int i = s->top; i < index; ++i)
            y += HeightOf(hwnd, s, size_t(i));
    } else {
        for (int i = index; i < s->top; ++i)
            y -= HeightOf(hwnd, s, size_t(i));
    }
    return RECT{0, y, client.right, y + (InRange(s, index) ? HeightOf(hwnd, s, size_t(index)) : s->itemHeight)};
}

// Counts the items from the top one that fit completely. In 100 pixels with a height of 16 that is
// 6, since a seventh would end at 112.
int VisibleCount(HWND hwnd, const CListBoxState* s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int y = 0;
    int count = 0;
    for (size_t i = size_t(std::max(0, s->top)); i < s->items.size(); ++i) {
        y += HeightOf(hwnd, s, i);
        if (y > client.bottom)
            break;
        ++count;
    }
    // Reached with an empty list or a top item taller than the window; the common height then
    // gives an estimate. The result is at least 1, so paging and scrolling always have a step to
    // work with.
    if (count == 0 && s->itemHeight > 0)
        count = std::max<int>(1, int(client.bottom) / s->itemHeight);
    return std::max(1, count);
}

void UpdateScrollBar(HWND hwnd, CListBoxState* s)
{
    // Decided by the style at creation; a list made without WS_VSCROLL never gets a bar here.
    if (!s->vscroll)
        return;
    // The range ends at the last index and the page is the visible count, so the furthest thumb
    // position is count minus page, the same limit that SetTop uses.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, int(s->items.size()) - 1),
                  UINT(VisibleCount(hwnd, s)), s->top, 0};
    if (Style(hwnd) & LBS_DISABLENOSCROLL)
        si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The one place where top is moved to a wanted value. With 10 items and 6 visible the last allowed
// top is 4, so a request for 7 gives 4. Callers may pass values out of range, or the current top
// to have it limited again.
void SetTop(HWND hwnd, CListBoxState* s, int top)
{
    int last = std::max(0, int(s->items.size()) - VisibleCount(hwnd, s));
    s->top = std::clamp(top, 0, std::max(0, std::max(last, 0)));
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as possible: an item above becomes the top one, an item below becomes the last
// visible one. With top 0 and 6 visible, item 8 gives top 3, which shows 3 to 8.
void ShowItem(HWND hwnd, CListBoxState* s, int index)
{
    if (!InRange(s, index))
        return;
    if (index < s->top)
        SetTop(hwnd, s, index);
    else if (index >= s->top + VisibleCount(hwnd, s))
        SetTop(hwnd, s, index - VisibleCount(hwnd, s) + 1);
}

void Changed(HWND hwnd, CListBoxState* s)
{
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Has to run before the item is erased, as it reads the item's data. A plain list sends it only
// for items whose data is not zero.
void SendDelete(HWND hwnd, CListBoxState* s, size_t index)
{
    if (!OwnerDrawn(hwnd) && !s->items[index].data)
        return;
    COwner owner = OwnerOf(hwnd, s);
    DELETEITEMSTRUCT di{owner.type, owner.id, UINT(index), owner.item, s->items[index].data};
    if (owner.to)
        SendMessage(owner.to, WM_DELETEITEM, owner.id, reinterpret_cast<LPARAM>(&di));
}

// Where a new item goes in a sorted list: by text, or by the owner's WM_COMPAREITEM.
size_t SortedPlace(HWND hwnd, CListBoxState* s, const CListItem& item)
{
    COwner owner = OwnerOf(hwnd, s);
    // Stops at the first item that sorts after the new one, so equal items keep the order in which
    // they were added. The list is taken to be sorted already.
    for (size_t i = 0; i < s->items.size(); ++i) {
        int order = 0;
        if (HasStrings(hwnd)) {
            order = lstrcmpiA(item.text.c_str(), s->items[i].text.c_str());
        } else if (owner.to) {
            // The new item has no index yet, so it is passed as -1 with its data; the owner
            // compares it with the existing item i. Without an owner the order stays 0 and the
            // item goes to the end.
            COMPAREITEMSTRUCT ci{owner.type, owner.id, owner.item, UINT(-1), item.data, UINT(i), s->items[i].data, 0};
            order = int(SendMessage(owner.to, WM_COMPAREITEM, owner.id, reinterpret_cast<LPARAM>(&ci)));
        }
        if (order < 0)
            return i;
    }
    return s->items.size();
}

// Works out the place and the height before the list is touched, so a bad index returns LB_ERR
// with nothing changed. Index -1 appends, and the item count itself is also a valid place.
LRESULT Insert(HWND hwnd, CListBoxState* s, long index, LPARAM lParam, bool sorted)
{
    CListItem item;
    if (HasStrings(hwnd))
        item.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
    else
        item.data = ULONG_PTR(lParam);
    size_t at = 0;
    if (sorted)
        at = SortedPlace(hwnd, s, item);
    else if (index == -1)
        at = s->items.size();
    else if (index >= 0 && size_t(index) <= s->items.size())
        at = size_t(index);
    else
        return LB_ERR;
    // Measured while the item is not in the list yet; the owner gets the index the item is about
    // to have.
    if (Variable(hwnd))
        item.height = Measure(hwnd, s, UINT(at), item.data);
    s->items.insert(s->items.begin() + long(at), std::move(item));
    // Caret and anchor stay with their items: with the caret on 2, an insertion at 2 moves it to
    // 3. A value of -1 is never shifted.
    if (s->caret >= long(at))
        ++s->caret;
    if (s->anchor >= long(at))
        ++s->anchor;
    Changed(hwnd, s);
    return LRESULT(at);
}

// Returns the number of items left, or LB_ERR for an index out of range.
LRESULT Delete(HWND hwnd, CListBoxState* s, long index)
{
    if (!InRange(s, index))
        return LB_ERR;
    SendDelete(hwnd, s, size_t(index));
    s->items.erase(s->items.begin() + index);
    // Items behind the deleted one move up, so a caret at 5 becomes 4 when item 2 goes; a caret or
    // anchor on the deleted item itself becomes -1.
    if (s->caret == index)
        s->caret = -1;
    else if (s->caret > index)
        --s->caret;
    if (s->anchor >= index)
        s->anchor = s->anchor == index ? -1 : s->anchor - 1;
    // A shorter list may no longer reach down to the old top; this limits it again and refreshes
    // the bar.
    SetTop(hwnd, s, s->top);
    return LRESULT(s->items.size());
}

// The owner hears about each item while the list is still whole, then all positions go back to
// their empty values.
void Reset(HWND hwnd, CListBoxState* s)
{
    for (size_t i = 0; i < s->items.size(); ++i)
        SendDelete(hwnd, s, i);
    s->items.clear();
    s->caret = s->anchor = -1;
    s->top = 0;
    Changed(hwnd, s);
}

// Sets the flag of each item, so an index that matches none, such as -1, clears the selection.
void SelectOnly(CListBoxState* s, int index)
{
    for (size_t i = 0; i < s->items.size(); ++i)
        s->items[i].selected = int(i) == index;
}

// For single selection only. Any index out of range clears the selection and returns LB_ERR, also
// when the caller asked for that with -1. The listener is not notified.
LRESULT SetCurSel(HWND hwnd, CListBoxState* s, long index)
{
    if (Multiple(hwnd))
        return LB_ERR;
    if (!InRange(s, index)) {
        SelectOnly(s, -1);
        s->caret = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_ERR;
    }
    SelectOnly(s, int(index));
    s->caret = s->anchor = int(index);
    ShowItem(hwnd, s, int(index));
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

LRESULT GetCurSel(HWND hwnd, const CListBoxState* s)
{
    if (Multiple(hwnd))
        return s->caret;
    // The caret alone is not proof of a selection, because LB_SETCARETINDEX moves it without
    // selecting.
    return InRange(s, s->caret) && s->items[size_t(s->caret)].selected ? s->caret : LB_ERR;
}

// Index -1 means all items and leaves caret and anchor alone. For one item, selecting brings both
// along, while deselecting does not.
LRESULT SetSel(HWND hwnd, CListBoxState* s, bool select, long index)
{
    if (!Multiple(hwnd))
        return LB_ERR;
    if (index == -1) {
        for (CListItem& item : s->items)
            item.selected = select;
    } else if (InRange(s, index)) {
        s->items[size_t(index)].selected = select;
        if (select)
            s->caret = s->anchor = int(index);
    } else {
        return LB_ERR;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return LB_OKAY;
}

LRESULT SelRange(HWND hwnd, CListBoxState* s, bool select, long first, long last)
{
    if (!Multiple(hwnd))
        return LB_ERR;
    if (first > last)
        std::swap(first, last);
    // The ends may come in either order and may reach past the list: 3 to 100 in a list of 5
    // touches only 3 and 4.
    for (long i = std::max(0L, first); i <= last && i < long(s->items.size()); ++i)
        s->items[size_t(i)].selected = select;
    InvalidateRect(hwnd, nullptr, TRUE);
    return LB_OKAY;
}

// Returns the length without the terminator. A null buffer only asks for the length; otherwise the
// buffer must hold the text and its terminator, or a ULONG_PTR in a list without strings.
LRESULT GetText(HWND hwnd, const CListBoxState* s, long index, LPARAM lParam)
{
    if (!InRange(s, index))
        return LB_ERR;
    const CListItem& item = s->items[size_t(index)];
    if (!HasStrings(hwnd)) {
        if (auto* out = reinterpret_cast<ULONG_PTR*>(lParam))
            std::memcpy(out, &item.data, sizeof(item.data));
        return sizeof(item.data);
    }
    if (auto* out = reinterpret_cast<char*>(lParam))
        std::memcpy(out, item.text.c_str(), item.text.size() + 1);
    return LRESULT(item.text.size());
}

LRESULT Find(HWND hwnd, const CListBoxState* s, long after, LPCSTR text, bool exact)
{
    if (!text || s->items.empty())
        return LB_ERR;
    size_t count = s->items.size();
    // The search begins behind the given item, wraps round, and looks at that item last. With 5
    // items and after 3, the order is 4, 0, 1, 2, 3; -1 starts at item 0.
    size_t start = after < 0 || after >= long(count) ? 0 : size_t(after) + 1;
    size_t length = std::strlen(text);
    for (size_t step = 0; step < count; ++step) {
        const CListItem& item = s->items[(start + step) % count];
        bool hit = false;
        if (!HasStrings(hwnd))
            hit = item.data == reinterpret_cast<ULONG_PTR>(text);
        else if (exact)
            hit = lstrcmpiA(item.text.c_str(), text) == 0;
        else
            hit = _strnicmp(item.text.c_str(), text, length) == 0;
        if (hit)
            return LRESULT((start + step) % count);
    }
    return LB_ERR;
}

// Takes heights from 1 to 255. Only a variable list uses the index; in the others the one height
// counts for all items.
LRESULT SetItemHeight(HWND hwnd, CListBoxState* s, long index, LPARAM lParam)
{
    int height = LOWORD(lParam);
    if (height <= 0 || height > 255)
        return LB_ERR;
    if (Variable(hwnd)) {
        if (!InRange(s, index))
            return LB_ERR;
        s->items[size_t(index)].height = height;
    } else {
        s->itemHeight = height;
    }
    Changed(hwnd, s);
    return LB_OKAY;
}

LRESULT GetItemHeight(HWND hwnd, const CListBoxState* s, long index)
{
    if (Variable(hwnd))
        return InRange(s, index) ? s->items[size_t(index)].height : LB_ERR;
    return s->itemHeight;
}

// Returns the nearest item even for points that hit none: the top item above the window, the last
// one below the list, and 0 when it is empty. Callers must look at outside before treating the
// index as a hit.
int IndexAt(HWND hwnd, const CListBoxState* s, POINT pt, bool* outside)
{
    RECT client;
    GetClientRect(hwnd, &client);
    *outside = !PtInRect(&client, pt);
    int y = 0;
    for (size_t i = size_t(std::max(0, s->top)); i < s->items.size(); ++i) {
        int h = HeightOf(hwnd, s, i);
        if (pt.y < y + h)
            return int(i);
        y += h;
    }
    *outside = true;
    return s->items.empty() ? 0 : int(s->items.size()) - 1;
}

// Draws from the top item until one starts below the window, so a partly visible last item is
// drawn too. The erase message does nothing, which is why the background is filled here.
void Paint(HWND hwnd, CListBoxState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        EndPaint(hwnd, &ps);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
    // The colours are asked for on the combo box's behalf when there is one.
    HBRUSH brush = ControlColors(s->combo ? s->combo : hwnd, dc, WM_CTLCOLORLISTBOX);
    // Read before the loop, because drawing a selected item sets another text colour in the same
    // DC.
    COLORREF text = GetTextColor(dc);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    COwner owner = OwnerOf(hwnd, s);
    // Lets the highlight behind a selected item show through its text.
    SetBkMode(dc, TRANSPARENT);
    for (int i = std::max(0, s->top); i < int(s->items.size()); ++i) {
        RECT r = ItemRect(hwnd, s, i);
        if (r.top >= client.bottom)
            break;
        const CListItem& item = s->items[size_t(i)];
        bool focusItem = s->focus && i == s->caret;
        if (OwnerDrawn(hwnd)) {
            UINT state = (item.selected ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
            DRAWITEMSTRUCT di{owner.type, owner.id, UINT(i), ODA_DRAWENTIRE, state, owner.item, dc, r, item.data};
            if (owner.to)
                SendMessage(owner.to, WM_DRAWITEM, owner.id, reinterpret_cast<LPARAM>(&di));
            // The owner is responsible for the whole look of its item, including highlight and
            // focus.
            continue;
        }
        if (item.selected) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, IsWindowEnabled(hwnd) ? text : GetSysColor(COLOR_GRAYTEXT));
        }
        RECT label{r.left + 2, r.top, r.right - 2, r.bottom};
        DrawText(dc, item.text.c_str(), int(item.text.size()), &label,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((Style(hwnd) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
        // A dropped list shows its position by the highlight alone.
        if (focusItem && !Dropped(hwnd, s))
            DrawFocusRect(dc, &r);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// A click or a key moved the focus item to index: the selection follows the style.
void MoveTo(HWND hwnd, CListBoxState* s, int index, bool shift, bool ctrl, bool toggle)
{
    if (!InRange(s, index) || (Style(hwnd) & LBS_NOSEL))
        return;
    // A copy of the flags from before, compared at the end so that the listener hears only about a
    // real change, such as not for a click on the item already selected.
    std::vector<bool> before;
    for (const CListItem& item : s->items)
        before.push_back(item.selected);
    if (!Multiple(hwnd)) {
        SelectOnly(s, index);
        s->anchor = index;
    } else if (!Extended(hwnd)) {
        // Plain multiple selection changes only the item itself and only when toggling; the others
        // keep their flags.
        if (toggle)
            s->items[size_t(index)].selected = !s->items[size_t(index)].selected;
    } else if (shift && InRange(s, s->anchor)) {
        // Shift selects from the anchor to the item and leaves the anchor, so the range can be
        // drawn anew from the same end. With anchor 2, item 5 gives 2 to 5 and item 1 afterwards
        // gives 1 to 2. Ctrl in addition keeps what was selected elsewhere.
        if (!ctrl)
            SelectOnly(s, -1);
        for (int i = std::min(s->anchor, index); i <= std::max(s->anchor, index); ++i)
            s->items[size_t(i)].selected = true;
    } else if (ctrl) {
        if (toggle)
            s->items[size_t(index)].selected = !s->items[size_t(index)].selected;
        // The toggled item becomes the start of the next shift range, even if it was just
        // deselected.
        s->anchor = index;
    } else {
        SelectOnly(s, index);
        s->anchor = index;
    }
    s->caret = index;
    ShowItem(hwnd, s, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    bool changed = false;
    for (size_t i = 0; i < s->items.size(); ++i)
        changed = changed || before[i] != s->items[i].selected;
    // Sent last, when flags, caret and scroll position already agree, since the listener may query
    // the list from its handler. A dropped list reports its choice through kComboListDone instead.
    if (changed && !Dropped(hwnd, s))
        Notify(hwnd, s, LBN_SELCHANGE);
}

// Returns whether the key was used; the others go on to DefWindowProc. An empty list uses none.
bool KeyDown(HWND hwnd, CListBoxState* s, WPARAM key)
{
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int count = int(s->items.size());
    if (count == 0)
        return false;
    int at = s->caret < 0 ? 0 : s->caret;
    int page = VisibleCount(hwnd, s);
    int target = at;
    switch (key) {
    // Without a caret, both arrow keys begin at the first item.
    case VK_UP: target = s->caret < 0 ? 0 : at - 1; break;
    case VK_DOWN: target = s->caret < 0 ? 0 : at + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // A page moves one item less than is visible, so one item stays in view: with 6 visible, page
    // down from 0 goes to 5 and page up from there back to 0.
    case VK_PRIOR: target = at - page + 1; break;
    case VK_NEXT: target = at + page - 1; break;
    case VK_SPACE:
        // Passing ctrl and toggle flips the caret item and leaves the others alone in lists with
        // several selected items; a single selection list just selects it.
        MoveTo(hwnd, s, at, false, true, true);
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        // Return hands the caret item to the combo box and Escape -1, which stands for no choice.
        if (Dropped(hwnd, s))
            SendMessage(s->combo, kComboListDone, key == VK_RETURN ? WPARAM(s->caret) : WPARAM(-1), 0);
        return Dropped(hwnd, s);
    default:
        return false;
    }
    target = std::clamp(target, 0, count - 1);
    // Only the highlight moves while the list is open; MoveTo and its notification are left out.
    if (Dropped(hwnd, s)) {
        SelectOnly(s, target);
        s->caret = target;
        ShowItem(hwnd, s, target);
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    }
    // In a plain multiple list the arrows move the caret only, and the space key then changes the
    // selection.
    if (Multiple(hwnd) && !Extended(hwnd)) {
        s->caret = target;
        ShowItem(hwnd, s, target);
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    }
    MoveTo(hwnd, s, target, shift, false, false);
    return true;
}

// Handles a dropped list first and completely, then the ordinary one. Both begin with IndexAt,
// whose outside flag tells a real hit from the nearest item.
LRESULT Mouse(HWND hwnd, CListBoxState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    bool outside = false;
    int index = IndexAt(hwnd, s, pt, &outside);
    if (Dropped(hwnd, s)) {
        // A dropped list holds the mouse: a press outside closes it, a release on an item picks it.
        if (message == WM_MOUSEMOVE && !outside) {
            SelectOnly(s, index);
            s->caret = index;
            InvalidateRect(hwnd, nullptr, TRUE);
        } else if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && outside) {
            SendMessage(s->combo, kComboListDone, WPARAM(-1), 0);
        } else if (message == WM_LBUTTONUP && !outside) {
            SendMessage(s->combo, kComboListDone, WPARAM(index), 0);
        }
        return 0;
    }
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // IndexAt gives the last item for the empty space under the list. Returning before the
        // capture is taken keeps such a click from selecting it.
        if (outside && !s->items.empty() && pt.y >= 0 && pt.y < 0x7FFF && index == int(s->items.size()) - 1) {
            RECT last = ItemRect(hwnd, s, index);
            if (pt.y >= last.bottom)
                return 0;  // below the last item: nothing to select
        }
        // Set together with the capture; moves act as a drag only while it is set.
        s->mouseDown = true;
        SetCapture(hwnd);
        MoveTo(hwnd, s, index, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging carries the selection along only in single selection lists, and only when
        // another item is reached, so MoveTo is not repeated for each pixel.
        if (s->mouseDown && !outside && !Multiple(hwnd) && index != s->caret)
            MoveTo(hwnd, s, index, false, false, false);
        return 0;
    case WM_LBUTTONUP:
        if (s->mouseDown) {
            s->mouseDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!outside)
            Notify(hwnd, s, LBN_DBLCLK);
        return 0;
    default:
        return 0;
    }
}

LRESULT Scroll(HWND hwnd, CListBoxState* s, WPARAM wParam)
{
    int page = VisibleCount(hwnd, s);
    switch (LOWORD(wParam)) {
    // The steps may run past either end, because SetTop limits them; SB_BOTTOM simply asks for the
    // item count.
    case SB_LINEUP: SetTop(hwnd, s, s->top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, s, s->top + 1); break;
    case SB_PAGEUP: SetTop(hwnd, s, s->top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, s, s->top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(hwnd, s, SHORT(HIWORD(wParam))); break;
    case SB_TOP: SetTop(hwnd, s, 0); break;
    case SB_BOTTOM: SetTop(hwnd, s, int(s->items.size())); break;
    default: break;
    }
    return 0;
}

LRESULT ListMessage(HWND hwnd, CListBoxState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cut to an int first, so that a -1 given as a 32-bit value is still -1 where wParam is wider.
    long index = long(int(wParam));
    switch (message) {
    // Only LB_ADDSTRING sorts. LB_INSERTSTRING puts the item where it is told, even in a list with
    // LBS_SORT.
    case LB_ADDSTRING: return Insert(hwnd, s, -1, lParam, (Style(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return Insert(hwnd, s, index, lParam, false);
    case LB_DELETESTRING: return Delete(hwnd, s, index);
    case LB_RESETCONTENT: Reset(hwnd, s); return 0;
    case LB_GETCOUNT: return LRESULT(s->items.size());
    case LB_SETCURSEL: return SetCurSel(hwnd, s, index);
    case LB_GETCURSEL: return GetCurSel(hwnd, s);
    case LB_SETSEL: return SetSel(hwnd, s, wParam != 0, long(int(lParam)));
    case LB_GETSEL: return InRange(s, index) ? (s->items[size_t(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!Multiple(hwnd))
            return LB_ERR;
        return LRESULT(std::count_if(s->items.begin(), s->items.end(), [](const CListItem& i) { return i.selected; }));
    case LB_GETSELITEMS: {
        if (!Multiple(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        long n = 0;
        // wParam is the room in the caller's array here, not an index. Copying stops when it is
        // full, and the number written is returned.
        for (size_t i = 0; i < s->items.size() && n < index && out; ++i) {
            if (s->items[i].selected)
                out[n++] = int(i);
        }
        return n;
    }
    case LB_SELITEMRANGE: return SelRange(hwnd, s, wParam != 0, LOWORD(lParam), HIWORD(lParam));
    case LB_SELITEMRANGEEX:
        // The order of the two ends carries the meaning: 2 and 5 select items 2 to 5, while 5 and
        // 2 deselect them. Equal ends select.
        return lParam >= LPARAM(index) ? SelRange(hwnd, s, true, index, long(lParam))
                                       : SelRange(hwnd, s, false, long(lParam), index);
    case LB_GETTEXT: return GetText(hwnd, s, index, lParam);
    case LB_GETTEXTLEN:
        if (!InRange(s, index))
            return LB_ERR;
        return HasStrings(hwnd) ? LRESULT(s->items[size_t(index)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_FINDSTRING: return Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), true);
    case LB_SELECTSTRING: {
        LRESULT found = Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), false);
        // In lists with several selected items the match is returned but not selected, as
        // SetCurSel would refuse it.
        if (found != LB_ERR && !Multiple(hwnd))
            SetCurSel(hwnd, s, long(found));
        return found;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list too, so a caller may scroll to the top without
        // asking for the count.
        if (!InRange(s, index) && !(index == 0 && s->items.empty()))
            return LB_ERR;
        SetTop(hwnd, s, int(index));
        return LB_OKAY;
    case LB_GETITEMDATA: return InRange(s, index) ? LRESULT(s->items[size_t(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!InRange(s, index))
            return LB_ERR;
        s->items[size_t(index)].data = ULONG_PTR(lParam);
        return LB_OKAY;
    case LB_GETITEMRECT:
        if (!InRange(s, index) || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, int(index));
        return LB_OKAY;
    case LB_SETITEMHEIGHT: return SetItemHeight(hwnd, s, index, lParam);
    case LB_GETITEMHEIGHT: return GetItemHeight(hwnd, s, index);
    case LB_GETCARETINDEX: return s->caret;
    case LB_SETCARETINDEX:
        if (!InRange(s, index))
            return LB_ERR;
        s->caret = int(index);
        ShowItem(hwnd, s, int(index));
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETANCHORINDEX: return s->anchor;
    case LB_SETANCHORINDEX:
        if (!InRange(s, index))
            return LB_ERR;
        s->anchor = int(index);
        return LB_OKAY;
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        int at = IndexAt(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
        // The nearest index goes in the low word; a high word of 1 says that the point hit no
        // item.
        return MAKELRESULT(at, outside ? 1 : 0);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Sets the common item height from the font, then lets the owner of a fixed owner-drawn list
// replace it. Runs at WM_CREATE and again when a combo box takes the list over.
void OnCreate(HWND hwnd, CListBoxState* s)
{
    s->itemHeight = FontHeight(s->font);
    char cls[16] = {};
    GetClassName(hwnd, cls, sizeof(cls));
    // At WM_CREATE a combo's list does not know its combo box yet, so the request would go to the
    // wrong window.
    bool waitsForCombo = !s->combo && _stricmp(cls, "ComboLBox") == 0;  // measured once it serves
    // A fixed height is asked once, with index 0 and no data, as there may be no items; variable
    // heights are asked for in Insert.
    if ((Style(hwnd) & LBS_OWNERDRAWFIXED) && !waitsForCombo)
        s->itemHeight = Measure(hwnd, s, 0, 0);
}

} // namespace

// Null when no state is attached to the window, which the callers test.
CListBoxState* ListBoxStateOf(HWND hwnd)
{
    return ControlState<CListBoxState>(hwnd, kProp);
}

void ListBoxServeCombo(HWND listBox, HWND combo)
{
    if (CListBoxState* s = ListBoxStateOf(listBox)) {
        // Must be set before OnCreate, since OwnerOf then sends the measuring request to the combo
        // box's parent. From here on, notifications go to the combo box as well.
        s->combo = combo;
        OnCreate(listBox, s);  // measured again on the combo box's behalf
    }
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        CListBoxState* made = AttachControlState<CListBoxState>(hwnd, kProp);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // Kept from the creation style; UpdateScrollBar goes by this value and not by the current
        // style.
        made->vscroll = cs && (DWORD(cs->style) & WS_VSCROLL);
    }
    CListBoxState* s = ListBoxStateOf(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        OnCreate(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        // Reset needs the state and the owner, so it comes before the state is dropped. A combo's
        // list sends no delete messages from here.
        if (!s->combo)
            Reset(hwnd, s);
        DropControlState<CListBoxState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // A new height changes how many items fit, so top is limited again and the scroll bar gets
        // its new page.
        SetTop(hwnd, s, s->top);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // Owner-drawn lists keep the height their owner gave.
        if (!OwnerDrawn(hwnd))
            s->itemHeight = FontHeight(s->font);
        Changed(hwnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focus = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, s, s->focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(hwnd, s, wParam))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        return Mouse(hwnd, s, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        s->mouseDown = false;
        // Another window took the mouse from an open list, so the combo box is told to close it
        // without a choice. Posting lets the change of capture finish first.
        if (Dropped(hwnd, s) && reinterpret_cast<HWND>(lParam) != hwnd && IsWindowVisible(hwnd))
            PostMessage(s->combo, kComboListDone, WPARAM(-1), 0);
        return 0;
    case WM_MOUSEWHEEL:
        // One notch is a delta of 120 and moves three items; a positive delta goes towards the
        // top.
        SetTop(hwnd, s, s->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_VSCROLL:
        return Scroll(hwnd, s, wParam);
    case WM_MOUSEACTIVATE:
        // A click in an open list must not take the activation away from the window that holds the
        // combo box.
        return Dropped(hwnd, s) ? MA_NOACTIVATE : DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return ListMessage(hwnd, s, message, wParam, lParam);
    }
}
