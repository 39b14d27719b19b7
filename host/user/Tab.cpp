// The tab control ("SysTabControl32"), single row: tabs side by side along the top, the selected
// one raised; a click asks the parent (TCN_SELCHANGING may refuse) and then tells it
// (TCN_SELCHANGE). When the tabs do not fit, an up-down child ("msctls_updown32") appears at the
// right end and scrolls them; it goes away again once they fit.

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/CommonKit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Lays out, draws and selects tabs in one scrollable row. The state holds the items and a cache of
// their widths and running sums; TabWidths fills it when stale, and ItemRect, TotalWidth and
// ScrollIntoView read the sums, so TabWidths must have run before them. A handler that alters
// items or measurements first patches or forgets the cache and then calls Changed, which fits the
// up-down child and repaints. Clicks, arrow keys and TCM_SETCURFOCUS go through Select, which
// notifies the parent, while TCM_SETCURSEL sets the selection silently.
constexpr const char* kProp = "TorvaTabState";
constexpr int kRowLeft = 2;        // the first tab's left edge
constexpr int kRowTop = 2;         // room above the row for the raised selected tab
constexpr int kDisplayMargin = 4;  // the frame around the display area
constexpr UINT kScrollerId = 1;

struct CTabItem {
    std::string text;
    // A negative index means the tab has no picture.
    int image = -1;
    LPARAM lParam = 0;
    DWORD state = 0;
};

// selected and focus are each -1 or a valid index; insertion and deletion shift them so that they
// stay with their tab.
struct CTabState {
    std::vector<CTabItem> items;
    int selected = -1;
    int focus = -1;
    int first = 0;  // the first tab shown (scrolled by the up-down)
    // The two directions are independent: a fixed width can go with a measured height.
    SIZE fixed{};   // TCM_SETITEMSIZE; 0 means measured
    SIZE padding{6, 3};
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    HWND scroller = nullptr;
    // The tabs' measured widths and, one longer, the sum of the widths before each tab: measured
    // again when the font, sizes, padding or images change, patched when one tab comes or goes.
    mutable std::vector<int> widths;
    // Starts with one zero, so that back() in TotalWidth is valid before any tab exists.
    mutable std::vector<int> starts{0};
    // The cache is mutable because measuring happens on demand, inside functions that take the
    // state as const.
    mutable bool widthsKnown = false;
    mutable int widthsImageCx = 0;  // the image width they were measured with
};

CTabState* State(HWND hwnd)
{
    return ControlState<CTabState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool ValidIndex(const CTabState* s, int index)
{
    return index >= 0 && index < int(s->items.size());
}

SIZE ImageSize(const CTabState* s)
{
    int cx = 0;
    int cy = 0;
    if (s->images)
        ImageList_GetIconSize(s->images, &cx, &cy);
    return SIZE{cx, cy};
}

// The taller of font and image plus padding above and below and 2 more pixels: a 16-pixel font
// with padding 3 and no images gives 16 + 6 + 2 = 24. A fixed height replaces all of this.
int RowHeight(HWND hwnd, const CTabState* s)
{
    if (s->fixed.cy > 0)
        return s->fixed.cy;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, ControlFont(s->font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max(int(tm.tmHeight), int(ImageSize(s).cy)) + 2 * s->padding.cy + 2;
}

// A DC of the control with its font selected, to measure tab texts with.
class CTabMeasureDC {
public:
    CTabMeasureDC(HWND hwnd, const CTabState* s) : m_hwnd(hwnd), m_dc(GetDC(hwnd))
    {
        m_old = SelectObject(m_dc, ControlFont(s->font));
    }
    // The old font goes back before the DC is released, so that the DC does not keep the control's
    // font selected.
    ~CTabMeasureDC()
    {
        SelectObject(m_dc, m_old);
        ReleaseDC(m_hwnd, m_dc);
    }
    // A copy would release the same DC twice.
    CTabMeasureDC(const CTabMeasureDC&) = delete;
    CTabMeasureDC& operator=(const CTabMeasureDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
    HGDIOBJ m_old;
};

// Text plus padding on both sides: 40 pixels of text with padding 6 make 52. A picture adds its
// width and one more padding as the gap, so 16 pixels of image make 74. A fixed width skips the
// measuring.
int MeasureTab(HDC dc, const CTabState* s, const CTabItem& item)
{
    if (s->fixed.cx > 0)
        return s->fixed.cx;
    SIZE text{};
    GetTextExtentPoint32(dc, item.text.c_str(), int(item.text.size()), &text);
    int width = text.cx + 2 * s->padding.cx;
    if (s->images && item.image >= 0)
        width += ImageSize(s).cx + s->padding.cx;
    return width;
}

// The sums again from the tab at index on: those before it have not changed.
void SumWidths(const CTabState* s, size_t from)
{
    // Widths 50, 60, 40 give starts 0, 50, 110, 150: one entry more than there are tabs, the last
    // being the total. The entries up to index from must already be right, since the loop builds
    // on them.
    s->starts.resize(s->widths.size() + 1);
    s->starts[0] = 0;
    for (size_t i = std::min(from, s->widths.size()); i < s->widths.size(); ++i)
        s->starts[i + 1] = s->starts[i] + s->widths[i];
}

// Only marks the cache as stale; the vectors keep their old content until TabWidths runs again, so
// nothing may read them in between.
void ForgetWidths(CTabState* s)
{
    s->widthsKnown = false;
}

// Returns the cached widths, measuring every tab again if the cache is stale, and leaves starts in
// step with them. The reference is to the cache itself, so a later insertion or deletion changes
// what it shows.
const std::vector<int>& TabWidths(HWND hwnd, const CTabState* s)
{
    // An image list's icon size can change behind the control's back.
    const int imageCx = s->images ? int(ImageSize(s).cx) : 0;
    // The size comparison is a second guard: a cache that does not match the number of items is
    // not used, even if marked as known.
    if (s->widthsKnown && imageCx == s->widthsImageCx && s->widths.size() == s->items.size())
        return s->widths;
    CTabMeasureDC dc(hwnd, s);
    s->widths.clear();
    for (const CTabItem& item : s->items)
        s->widths.push_back(MeasureTab(dc.Get(), s, item));
    SumWidths(s, 0);
    s->widthsKnown = true;
    s->widthsImageCx = imageCx;
    return s->widths;
}

// The widths kept in step with one tab inserted or deleted at index, without measuring the others.
void WidthsAfterInsert(HWND hwnd, CTabState* s, int index)
{
    // Runs after the item is in the list, so a usable cache is exactly one shorter. In any other
    // case it is dropped and TabWidths measures everything later.
    if (!s->widthsKnown || s->widths.size() + 1 != s->items.size()) {
        ForgetWidths(s);
        return;
    }
    CTabMeasureDC dc(hwnd, s);
    s->widths.insert(s->widths.begin() + index, MeasureTab(dc.Get(), s, s->items[size_t(index)]));
    SumWidths(s, size_t(index));
}

void WidthsAfterDelete(CTabState* s, int index)
{
    // The item is already gone here, so a usable cache is one longer than the list.
    if (!s->widthsKnown || s->widths.size() != s->items.size() + 1) {
        ForgetWidths(s);
        return;
    }
    s->widths.erase(s->widths.begin() + index);
    SumWidths(s, size_t(index));
}

// A tab's rectangle; tabs scrolled out to the left have their right edge at or before the row start.
RECT ItemRect(HWND hwnd, const CTabState* s, int index, const std::vector<int>& widths)
{
    const int first = std::clamp(s->first, 0, int(widths.size()));
    // With starts 0, 50, 110, 150 and first 1, tab 2 begins at 2 + 110 - 50 = 62, and tab 0 runs
    // from -48 to 2, outside the row. The index must be valid, as it is not checked here.
    const int left = kRowLeft + s->starts[size_t(index)] - s->starts[size_t(first)];
    return RECT{left, kRowTop, left + widths[size_t(index)], kRowTop + RowHeight(hwnd, s)};
}

// The widths of the tabs from one on (TabWidths has summed them).
int TotalWidth(const CTabState* s, int from)
{
    // Clamped so that a position past the last tab gives a width of 0.
    const size_t at = size_t(std::clamp(from, 0, int(s->widths.size())));
    return s->starts.back() - s->starts[at];
}

// Makes the up-down exactly while the tabs do not fit in the row; keeps the first shown tab valid.
void UpdateScroller(HWND hwnd, CTabState* s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const std::vector<int>& widths = TabWidths(hwnd, s);
    int height = RowHeight(hwnd, s);
    int scrollerWidth = 2 * std::max(height - 4, 8);
    // Measured from tab 0 against the full client width, whatever is scrolled out; otherwise
    // scrolling right could make the row seem to fit and remove the up-down.
    bool overflow = kRowLeft + TotalWidth(s, 0) > client.right;
    if (!overflow) {
        // Once everything fits there is nothing to scroll back with, so the row returns to its
        // start.
        s->first = 0;
        if (s->scroller)
            DestroyWindow(s->scroller);
        s->scroller = nullptr;
        return;
    }
    // The last first tab worth scrolling to: from there on, everything fits beside the up-down.
    int last = int(widths.size()) - 1;
    // Steps back while one more tab would still fit beside the up-down. For widths 50, 60, 40, a
    // client width of 150 and an up-down 40 wide, 110 pixels are free: from tab 1 the row needs
    // 102, from tab 0 it needs 152, so last is 1.
    while (last > 0 && kRowLeft + TotalWidth(s, last - 1) <= client.right - scrollerWidth)
        --last;
    // The inner max covers an empty list, where last is -1 and would put clamp's bounds in the
    // wrong order.
    s->first = std::clamp(s->first, 0, std::max(last, 0));
    RECT place{client.right - scrollerWidth, kRowTop, client.right, kRowTop + height - 2};
    if (!s->scroller) {
        s->scroller = CreateWindowEx(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, place.left, place.top,
                                     place.right - place.left, place.bottom - place.top, hwnd,
                                     reinterpret_cast<HMENU>(UINT_PTR(kScrollerId)), nullptr, nullptr);
    } else {
        SetWindowPos(s->scroller, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // If creation failed the handle is null; the row is then drawn without an up-down, and the
    // next update tries again.
    if (s->scroller) {
        // The range goes before the position, so that the position is set against the new limits.
        SendMessage(s->scroller, UDM_SETRANGE32, 0, last);
        SendMessage(s->scroller, UDM_SETPOS32, 0, s->first);
    }
}

// The common end of a change to items or layout. Stale widths must be forgotten before this call,
// because UpdateScroller measures with the cache.
void Changed(HWND hwnd, CTabState* s)
{
    UpdateScroller(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

int HitTest(HWND hwnd, const CTabState* s, TCHITTESTINFO* info)
{
    info->flags = TCHT_NOWHERE;
    RECT client;
    GetClientRect(hwnd, &client);
    // The up-down covers part of the row, so a point on it must not hit the tab beneath.
    if (s->scroller) {
        RECT own;
        GetWindowRect(s->scroller, &own);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&own), 2);
        if (PtInRect(&own, info->pt))
            return -1;
    }
    const std::vector<int>& widths = TabWidths(hwnd, s);
    for (int i = std::max(s->first, 0); i < int(s->items.size()); ++i) {
        RECT r = ItemRect(hwnd, s, i, widths);
        // Tabs run left to right, so the first one past the client edge ends the search.
        if (r.left >= client.right)
            break;
        if (PtInRect(&r, info->pt)) {
            info->flags = TCHT_ONITEM;
            return i;
        }
    }
    return -1;
}

// Scrolls an overflowing row so that the tab shows whole left of the up-down.
void ScrollIntoView(HWND hwnd, CTabState* s, int index)
{
    if (!s->scroller || !ValidIndex(s, index))
        return;
    RECT own;
    GetWindowRect(s->scroller, &own);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&own), 2);
    // Called to bring starts up to date; the returned widths are not needed.
    TabWidths(hwnd, s);
    // A tab hidden on the left becomes the first one shown at once; otherwise the search starts
    // from the present first tab, so the row moves no further than needed.
    int first = std::min(s->first, index);
    // Drops tabs from the left until the chosen one ends before the up-down. With starts 0, 50,
    // 110, 150 and the up-down at 110, tab 2 ends at 152 from first 0 and at 102 from first 1, so
    // 1 is kept. A tab wider than the room stops at first == index and shows its left part.
    while (first < index && kRowLeft + s->starts[size_t(index) + 1] - s->starts[size_t(first)] > own.left)
        ++first;
    if (first == s->first)
        return;
    s->first = first;
    UpdateScroller(hwnd, s);
}

// A click on a tab, or the keyboard: the parent is asked before and told after; the chosen tab
// is scrolled into view.
void Select(HWND hwnd, CTabState* s, int index)
{
    // Also stops the arrow keys at both ends of the row, since WM_KEYDOWN passes its neighbour
    // index unchecked.
    if (!ValidIndex(s, index) || index == s->selected)
        return;
    NMHDR nm{};
    // A nonzero answer refuses the change; nothing has been altered yet, so there is nothing to
    // undo.
    if (SendNotify(hwnd, TCN_SELCHANGING, &nm))
        return;
    // Stored before TCN_SELCHANGE, so a parent that asks for the selection while handling it gets
    // the new tab.
    s->selected = s->focus = index;
    ScrollIntoView(hwnd, s, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    NMHDR done{};
    SendNotify(hwnd, TCN_SELCHANGE, &done);
}

// Converts between the control's outer rectangle and the display area inside it; the two branches
// undo each other. With a row height of 24 the top moves by 2 + 24 + 4 = 30 and the other sides by
// 4.
void AdjustRect(HWND hwnd, const CTabState* s, BOOL larger, RECT* r)
{
    int top = kRowTop + RowHeight(hwnd, s) + kDisplayMargin;
    if (larger) {
        r->left -= kDisplayMargin;
        r->right += kDisplayMargin;
        r->bottom += kDisplayMargin;
        r->top -= top;
    } else {
        r->left += kDisplayMargin;
        r->right -= kDisplayMargin;
        r->bottom -= kDisplayMargin;
        r->top += top;
    }
}

void PaintTab(HWND hwnd, const CTabState* s, HDC dc, int index, RECT r, bool selected)
{
    const CTabItem& item = s->items[size_t(index)];
    // The selected tab grows over its neighbours and one pixel down across the frame's top line,
    // so that it looks joined to the page. The 2 pixels up and to the sides are the room left by
    // kRowTop and kRowLeft.
    if (selected)
        InflateRect(&r, 2, 0), r.top -= 2, r.bottom += 1;
    // The owner gets the enlarged rectangle and the item's lParam as item data, and draws
    // everything itself.
    if (Style(hwnd) & TCS_OWNERDRAWFIXED) {
        SendDrawItem(hwnd, ODT_TAB, UINT(index), ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0, dc, r,
                     ULONG_PTR(item.lParam));
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    RECT text = r;
    text.left += s->padding.cx;
    if (s->images && item.image >= 0) {
        SIZE image = ImageSize(s);
        ImageList_Draw(s->images, item.image, dc, text.left, (r.top + r.bottom - image.cy) / 2, 0);
        text.left += image.cx + s->padding.cx;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, item.text.c_str(), int(item.text.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND hwnd, CTabState* s, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT frame = client;
    frame.top = kRowTop + RowHeight(hwnd, s);
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
    const std::vector<int>& widths = TabWidths(hwnd, s);
    int clipRight = client.right;
    if (s->scroller) {
        RECT own;
        GetWindowRect(s->scroller, &own);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&own), 2);
        clipRight = own.left;
    }
    for (int i = int(s->items.size()) - 1; i >= std::max(s->first, 0); --i) {
        RECT r = ItemRect(hwnd, s, i, widths);
        // A tab that starts under the up-down is skipped. One that only reaches under it is drawn
        // in full.
        if (i != s->selected && r.left < clipRight)
            PaintTab(hwnd, s, dc, i, r, false);
    }
    // Drawn last, so that its enlarged edges lie over the tabs on both sides; skipped while
    // scrolled out to the left.
    if (ValidIndex(s, s->selected) && s->selected >= s->first)
        PaintTab(hwnd, s, dc, s->selected, ItemRect(hwnd, s, s->selected, widths), true);
    SelectObject(dc, oldFont);
}

void ApplyItem(CTabItem& item, const TCITEMA* in)
{
    // LPSTR_TEXTCALLBACKA is a marker and not a string, so it must not be read; the old text
    // stays. A null pointer clears the text.
    if ((in->mask & TCIF_TEXT) && in->pszText != LPSTR_TEXTCALLBACKA)
        item.text = in->pszText ? in->pszText : "";
    if (in->mask & TCIF_IMAGE)
        item.image = in->iImage;
    if (in->mask & TCIF_PARAM)
        item.lParam = in->lParam;
    // Only bits named in the mask change: state 1 with mask 2 and new value 3 becomes 3, and bits
    // outside the mask keep their old value.
    if (in->mask & TCIF_STATE)
        item.state = (item.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

void FillItem(const CTabItem& item, TCITEMA* out)
{
    if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        // cchTextMax counts the terminator, so a buffer of 5 receives at most 4 characters:
        // "Settings" comes back as "Sett".
        size_t n = std::min(item.text.size(), size_t(out->cchTextMax - 1));
        item.text.copy(out->pszText, n);
        out->pszText[n] = '\0';
    }
    if (out->mask & TCIF_IMAGE)
        out->iImage = item.image;
    if (out->mask & TCIF_PARAM)
        out->lParam = item.lParam;
    if (out->mask & TCIF_STATE)
        out->dwState = item.state & out->dwStateMask;
}

LRESULT InsertItem(HWND hwnd, CTabState* s, int index, const TCITEMA* in)
{
    if (!in || index < 0) {
        LogRefusal("CTab::InsertItem", "bad item or index " + std::to_string(index));
        return -1;
    }
    // An index past the end appends.
    index = std::min(index, int(s->items.size()));
    CTabItem item;
    ApplyItem(item, in);
    s->items.insert(s->items.begin() + index, item);
    // Must follow the insertion into items, whose new length it compares with the cache.
    WidthsAfterInsert(hwnd, s, index);
    // Inserting at or before the selected tab pushes it one to the right: with tab 1 selected, an
    // insertion at 1 makes it 2. No selection (-1) stays as it is.
    if (s->selected >= index)
        ++s->selected;
    if (s->focus >= index)
        ++s->focus;
    Changed(hwnd, s);
    return index;
}

LRESULT DeleteItem(HWND hwnd, CTabState* s, int index)
{
    if (!ValidIndex(s, index)) {
        LogRefusal("CTab::DeleteItem", "no item " + std::to_string(index));
        return FALSE;
    }
    s->items.erase(s->items.begin() + index);
    WidthsAfterDelete(s, index);
    // Deleting the selected tab leaves none selected and sends no notification. With tab 3
    // selected, deleting tab 1 makes it 2.
    s->selected = s->selected == index ? -1 : s->selected - (s->selected > index ? 1 : 0);
    s->focus = s->focus == index ? -1 : s->focus - (s->focus > index ? 1 : 0);
    Changed(hwnd, s);
    return TRUE;
}

LRESULT ItemMessage(HWND hwnd, CTabState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    int index = int(wParam);
    switch (message) {
    case TCM_GETITEMCOUNT:
        return LRESULT(s->items.size());
    case TCM_INSERTITEMA:
        return InsertItem(hwnd, s, index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_DELETEITEM:
        return DeleteItem(hwnd, s, index);
    case TCM_DELETEALLITEMS:
        s->items.clear();
        ForgetWidths(s);
        s->selected = s->focus = -1;
        Changed(hwnd, s);
        return TRUE;
    case TCM_GETITEMA:
    case TCM_SETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        if (!item || !ValidIndex(s, index)) {
            LogRefusal("CTab::Item", "bad item or index " + std::to_string(index));
            return FALSE;
        }
        if (message == TCM_GETITEMA) {
            FillItem(s->items[size_t(index)], item);
            return TRUE;
        }
        ApplyItem(s->items[size_t(index)], item);
        // New text or a new image can change the tab's width, so the row is measured again.
        ForgetWidths(s);
        Changed(hwnd, s);
        return TRUE;
    }
    case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        // TabWidths is evaluated as an argument below, so the sums are fresh by the time ItemRect
        // reads them.
        if (!out || !ValidIndex(s, index))
            return FALSE;
        *out = ItemRect(hwnd, s, index, TabWidths(hwnd, s));
        return TRUE;
    }
    case TCM_GETCURSEL:
        return s->selected;
    case TCM_SETCURSEL: {
        // No notifications: the program changes the selection itself.
        if (!ValidIndex(s, index))
            return -1;
        int old = s->selected;
        s->selected = s->focus = index;
        // The row is not scrolled here, so the newly selected tab may be out of view.
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return info ? HitTest(hwnd, s, info) : -1;
    }
    default:
        return 0;
    }
}

LRESULT LayoutMessage(HWND hwnd, CTabState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TCM_ADJUSTRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            AdjustRect(hwnd, s, BOOL(wParam), r);
        return 0;
    case TCM_SETITEMSIZE: {
        LRESULT old = MAKELONG(WORD(s->fixed.cx), WORD(s->fixed.cy));
        s->fixed = SIZE{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ForgetWidths(s);
        Changed(hwnd, s);
        return old;
    }
    case TCM_SETPADDING:
        // Negative padding is raised to 0, which keeps it from shrinking tabs below their text.
        s->padding = SIZE{std::max(0, GET_X_LPARAM(lParam)), std::max(0, GET_Y_LPARAM(lParam))};
        ForgetWidths(s);
        Changed(hwnd, s);
        return 0;
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        ForgetWidths(s);
        Changed(hwnd, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_GETCURFOCUS:
        return s->focus;
    case TCM_SETCURFOCUS:
        // Unlike TCM_SETCURSEL this takes the path of a click: the parent is asked and may refuse.
        if (ValidIndex(s, int(wParam)))
            Select(hwnd, s, int(wParam));
        return 0;
    default:
        return 0;
    }
}

} // namespace

LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        AttachControlState<CTabState>(hwnd, kProp);
    CTabState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        DropControlState<CTabState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Changed(hwnd, s);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        ForgetWidths(s);
        Changed(hwnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN: {
        TCHITTESTINFO info{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0};
        int index = HitTest(hwnd, s, &info);
        // A click beside the tabs neither takes the focus nor changes the selection.
        if (index >= 0) {
            if (!(Style(hwnd) & TCS_FOCUSNEVER))
                SetFocus(hwnd);
            Select(hwnd, s, index);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            NMHDR nm{};
            SendNotify(hwnd, TCN_KEYDOWN, &nm);
            // With nothing selected, the right key gives index 0 and picks the first tab, while
            // the left key gives -2 and is ignored by Select.
            Select(hwnd, s, s->selected + (wParam == VK_RIGHT ? 1 : -1));
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_HSCROLL:
        // From the up-down: its position is the first tab shown.
        if (s->scroller && reinterpret_cast<HWND>(lParam) == s->scroller && LOWORD(wParam) == SB_THUMBPOSITION) {
            // The position comes in the high word as a signed 16-bit value; UpdateScroller then
            // clamps it and hands the accepted one back to the up-down.
            s->first = SHORT(HIWORD(wParam));
            UpdateScroller(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_NOTIFY:
        return 0;  // the up-down's questions: every move is allowed
    default:
        if (message >= TCM_FIRST && message <= TCM_HITTEST)
            return ItemMessage(hwnd, s, message, wParam, lParam);
        if (message >= TCM_ADJUSTRECT && message <= TCM_SETCURFOCUS)
            return LayoutMessage(hwnd, s, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
