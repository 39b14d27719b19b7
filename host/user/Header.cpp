// The header control ("SysHeader32"): a row of column titles whose dividers the user drags to
// change widths and, with HDS_DRAGDROP, whose titles are dragged to reorder the columns. Items keep
// their index for the program; the order array says where each one shows from left to right.

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/CommonKit.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Keeps the columns in two lists: the items by program index, and an order array that maps each
// place from left to right to an index. Painting and item rectangles take their left edges from a
// lazily extended table of running width sums, so a change to width or order must call
// ForgetStarts. Mouse input runs a small state machine, in which ButtonDown picks tracking or
// pressing, MouseMove turns a press into a drag, and ButtonUp or a loss of capture ends it. The
// parent is asked by notification along the way and can refuse or adjust the steps. HeaderProc
// dispatches to all of this.
constexpr const char* kProp = "TorvaHeaderState";
constexpr int kDividerGrip = 4;  // how far either side of a divider the pointer grabs it
constexpr int kTextMargin = 6;

// One column as the program set it. ApplyItem stores a negative width as 0, so the edge sums never
// run backwards; an image of -1 draws none.
struct CHeaderItem {
    int width = 0;
    std::string text;
    HBITMAP bitmap = nullptr;
    int format = 0;
    LPARAM lParam = 0;
    int image = -1;
};

// Idle goes to Tracking on a divider or to Pressed on a title. Pressed becomes Dragging once the
// pointer has moved far enough under HDS_DRAGDROP.
enum class CMode { Idle, Pressed, Tracking, Dragging };

// The order always holds each item index exactly once, so items and order have the same length.
// InsertItem, DeleteItem and SetOrderArray have to keep it so, since PaintItem and Width index
// items by what the order holds without a check.
struct CHeaderState {
    std::vector<CHeaderItem> items;
    std::vector<int> order;  // order[position] = item index
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    // The order position before which the drop marker is drawn, from 0 to the item count, or -1
    // for no marker.
    int hotDivider = -1;
    int hotItem = -1;        // HDS_HOTTRACK: the item under the pointer
    CMode mode = CMode::Idle;
    int item = -1;           // the item pressed, tracked or dragged
    POINT down{};            // where the button went down
    int startWidth = 0;      // the tracked item's width when tracking began
    int trackWidth = 0;      // its width while tracked
    bool dragVetoed = false; // the parent refused HDN_BEGINDRAG
    // The left edge of each position in the order, one longer for the right edge of the last:
    // the first startsKnown are right, the rest summed again when asked, so an item added at
    // the end costs no walk of the others. Stored widths only: a tracked width is not kept.
    // Summed in 64 bits: widths near INT_MAX add up past an int.
    mutable std::vector<long long> starts{0};
    // Never below 1, because the edge of position 0 is 0 whatever the widths are; StartOf relies
    // on this when it reads the entry before the one it fills.
    mutable size_t startsKnown = 1;
};

// Null until WM_NCCREATE has attached the state, and HeaderProc hands such messages to
// DefWindowProc.
CHeaderState* State(HWND hwnd)
{
    return ControlState<CHeaderState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

int Count(const CHeaderState* s)
{
    return int(s->items.size());
}

bool ValidIndex(const CHeaderState* s, int index)
{
    return index >= 0 && index < Count(s);
}

// Inverse of the order array: finds where an item shows. The search is linear for moved columns,
// and -1 means the index is in no position.
int PositionOf(const CHeaderState* s, int index)
{
    // Columns that were never reordered sit at their own index.
    if (index >= 0 && index < int(s->order.size()) && s->order[size_t(index)] == index)
        return index;
    auto it = std::find(s->order.begin(), s->order.end(), index);
    return it == s->order.end() ? -1 : int(it - s->order.begin());
}

// The width to show now: the tracked item reports its width under the pointer, the others their
// stored one. The index must be valid.
int Width(const CHeaderState* s, int index)
{
    return s->mode == CMode::Tracking && index == s->item ? s->trackWidth : s->items[size_t(index)].width;
}

// Everything from the position on changed place or width; the positions before it did not.
void ForgetStarts(const CHeaderState* s, int position)
{
    // The edge of the position itself stays known, since it depends only on the widths to its
    // left. A change at position 2 keeps starts[0] to starts[2], which is three entries.
    s->startsKnown = std::min(s->startsKnown, size_t(std::max(position, 0)) + 1);
}

// An edge summed in 64 bits, as a coordinate.
LONG Coordinate(long long x)
{
    // Clamping keeps far edges at the end of the range instead of wrapping to the other side: two
    // widths of 2000000000 sum to 4000000000 and come out as 2147483647.
    return LONG(std::clamp<long long>(x, INT_MIN, INT_MAX));
}

// The left edge of the position (0..count), from stored widths.
long long StartOf(const CHeaderState* s, int position)
{
    const size_t to = size_t(std::clamp(position, 0, int(s->order.size())));
    // One entry more than there are positions, for the right edge of the last column. Entries
    // added here are not counted as known until the loop has filled them.
    s->starts.resize(s->order.size() + 1);
    // Continues from the last known edge. Widths 50, 30 and 20 in order give 0, 50, 80 and 100;
    // with two entries known, asking for position 3 adds only the last two.
    for (size_t p = s->startsKnown; p <= to; ++p)
        s->starts[p] = s->starts[p - 1] + s->items[size_t(s->order[p - 1])].width;
    s->startsKnown = std::max(s->startsKnown, to + 1);
    return s->starts[to];
}

// The left edge of the position with the tracked item at its tracked width.
long long LeftOf(const CHeaderState* s, int position)
{
    // The table holds stored widths, so the difference made by the drag is added afterwards. With
    // a stored width of 50 tracked at 70, each position to the right of that item shifts by 20,
    // while its own left edge stays.
    long long left = StartOf(s, position);
    if (s->mode == CMode::Tracking && ValidIndex(s, s->item)) {
        const int tracked = PositionOf(s, s->item);
        if (tracked >= 0 && tracked < position)
            left += (long long)s->trackWidth - s->items[size_t(s->item)].width;
    }
    return left;
}

// The right edge is taken from the 64-bit left edge before clamping, so a column beyond the
// coordinate range collapses to an empty rectangle rather than a reversed one.
RECT PositionRect(const CHeaderState* s, int position, const RECT& client)
{
    const long long left = LeftOf(s, position);
    return RECT{Coordinate(left), 0, Coordinate(left + Width(s, s->order[size_t(position)])), client.bottom};
}

RECT ItemRect(HWND hwnd, const CHeaderState* s, int index)
{
    // An index outside the order gives an empty rectangle instead of reading past the items.
    const int position = PositionOf(s, index);
    if (position < 0)
        return RECT{};
    RECT client;
    GetClientRect(hwnd, &client);
    return PositionRect(s, position, client);
}

// HDM_HITTEST: dividers first (the item whose right edge is near; a zero-width item right of
// such a divider counts as "open"), then the items, then the areas around the control.
int HitTest(HWND hwnd, const CHeaderState* s, HDHITTESTINFO* info)
{
    RECT client;
    GetClientRect(hwnd, &client);
    POINT pt = info->pt;
    info->iItem = -1;
    info->flags = 0;
    // Outside the client area one vertical and one horizontal flag can combine, such as above and
    // to the left, and no item is reported.
    if (pt.y < client.top || pt.y >= client.bottom || pt.x < client.left || pt.x >= client.right) {
        if (pt.y < client.top)
            info->flags |= HHT_ABOVE;
        else if (pt.y >= client.bottom)
            info->flags |= HHT_BELOW;
        if (pt.x < client.left)
            info->flags |= HHT_TOLEFT;
        else if (pt.x >= client.right)
            info->flags |= HHT_TORIGHT;
        return -1;
    }
    // Walks with Width instead of the table, so during tracking the hit areas follow the width on
    // screen.
    long long left = 0;
    for (size_t pos = 0; pos < s->order.size(); ++pos) {
        int index = s->order[pos];
        long long right = left + Width(s, index);
        // Dividers are tested before the title, so the grip takes the outer pixels of both
        // neighbours. For a column from 0 to 50 the divider answers from x 46 to 54, although 50
        // to 54 belong to the next title.
        if (pt.x >= right - kDividerGrip && pt.x <= right + kDividerGrip) {
            size_t next = pos + 1;
            // Only the right half of the grip opens a hidden column. With widths 100, 0 and 60, x
            // 101 gives the zero-width item and x 98 the first one.
            if (pt.x >= right && next < s->order.size() && Width(s, s->order[next]) == 0) {
                // Skips to the last of several hidden columns in a row, so the rightmost one is
                // opened first.
                while (next + 1 < s->order.size() && Width(s, s->order[next + 1]) == 0)
                    ++next;
                info->flags = HHT_ONDIVOPEN;
                info->iItem = s->order[next];
                return info->iItem;
            }
            // Among dividers at one place the rightmost non-empty item owns it.
            if (Width(s, index) > 0 || pos == 0) {
                info->flags = HHT_ONDIVIDER;
                info->iItem = index;
                return index;
            }
        }
        if (pt.x >= left && pt.x < right) {
            info->flags = HHT_ONHEADER;
            info->iItem = index;
            return index;
        }
        left = right;
    }
    info->flags = HHT_NOWHERE;
    return -1;
}

// Copies only the fields named in the mask and leaves the others as the caller had them. The index
// must be valid.
void FillItem(const CHeaderState* s, int index, HDITEMA* out)
{
    const CHeaderItem& item = s->items[size_t(index)];
    if (out->mask & HDI_WIDTH)
        out->cxy = item.width;
    if (out->mask & HDI_FORMAT)
        out->fmt = item.format;
    if (out->mask & HDI_LPARAM)
        out->lParam = item.lParam;
    if (out->mask & HDI_IMAGE)
        out->iImage = item.image;
    if (out->mask & HDI_BITMAP)
        out->hbm = item.bitmap;
    if (out->mask & HDI_ORDER)
        out->iOrder = PositionOf(s, index);
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
        // One byte is kept for the terminator, so longer titles are cut: with cchTextMax 4 the
        // title "Name" arrives as "Nam".
        size_t n = std::min(item.text.size(), size_t(out->cchTextMax - 1));
        item.text.copy(out->pszText, n);
        out->pszText[n] = '\0';
    }
}

// Puts the item at a position counted with the item itself taken out. In the order 0, 1, 2, moving
// item 0 to position 2 first leaves 1, 2 and then gives 1, 2, 0. Positions beyond the ends are
// clamped.
void MoveToPosition(CHeaderState* s, int index, int position)
{
    const int from = PositionOf(s, index);
    position = std::clamp(position, 0, int(s->order.size()) - 1);
    if (from == position)
        return;
    s->order.erase(s->order.begin() + from);
    s->order.insert(s->order.begin() + position, index);
    // Only the places between the old and the new one changed, so the edges up to the leftmost of
    // the two remain valid.
    ForgetStarts(s, std::min(from, position));
}

// Writes the masked fields into a valid item without telling the parent; SetItem wraps it with the
// notifications, InsertItem uses it bare.
void ApplyItem(CHeaderState* s, int index, const HDITEMA* in)
{
    CHeaderItem& item = s->items[size_t(index)];
    // An unchanged width leaves the edge table alone, so setting the same value again costs no new
    // summing.
    if ((in->mask & HDI_WIDTH) && item.width != std::max(0, in->cxy)) {
        item.width = std::max(0, in->cxy);
        ForgetStarts(s, PositionOf(s, index));
    }
    if (in->mask & HDI_FORMAT)
        item.format = in->fmt;
    if (in->mask & HDI_LPARAM)
        item.lParam = in->lParam;
    if (in->mask & HDI_IMAGE)
        item.image = in->iImage;
    if (in->mask & HDI_BITMAP)
        item.bitmap = in->hbm;
    // A null text clears the title, while the callback marker is not a readable string and leaves
    // the stored title as it is.
    if ((in->mask & HDI_TEXT) && in->pszText != LPSTR_TEXTCALLBACKA)
        item.text = in->pszText ? in->pszText : "";
    if (in->mask & HDI_ORDER)
        MoveToPosition(s, index, in->iOrder);
}

// Hands the parent a pointer to the caller's own record and returns its answer. What the parent
// writes there is seen by the caller: MouseMove reads back cxy and ButtonUp reads back iOrder.
LRESULT NotifyItem(HWND hwnd, UINT code, int index, int button, HDITEMA* item)
{
    NMHEADERA nm{};
    nm.iItem = index;
    nm.iButton = button;
    nm.pitem = item;
    return SendNotify(hwnd, code, &nm.hdr);
}

// Returns the index actually used: one past the end is brought back to the item count, a negative
// one is refused with -1.
LRESULT InsertItem(HWND hwnd, CHeaderState* s, int index, const HDITEMA* in)
{
    if (!in || index < 0) {
        LogRefusal("CHeader::InsertItem", "bad item or index " + std::to_string(index));
        return -1;
    }
    index = std::min(index, Count(s));
    // Items from the insertion point on get an index one higher, so the order must be renumbered
    // before the new index enters it. Inserting at 1 into the order 1, 0 gives 2, 0 and then 2, 1,
    // 0.
    if (index < Count(s))
        for (int& i : s->order)
            i += i >= index ? 1 : 0;
    s->items.insert(s->items.begin() + index, CHeaderItem{});
    const int position = std::min(index, int(s->order.size()));
    s->order.insert(s->order.begin() + position, index);
    ForgetStarts(s, position);
    HDITEMA copy = *in;
    ApplyItem(s, index, &copy);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

LRESULT DeleteItem(HWND hwnd, CHeaderState* s, int index)
{
    if (!ValidIndex(s, index)) {
        LogRefusal("CHeader::DeleteItem", "no item " + std::to_string(index));
        return FALSE;
    }
    // Looked up first, because after the erase the order still refers to the old numbering.
    const int position = PositionOf(s, index);
    s->items.erase(s->items.begin() + index);
    s->order.erase(s->order.begin() + position);
    ForgetStarts(s, position);
    // Closes the gap in the numbering. Deleting item 0 from the order 2, 0, 1 leaves 2, 1, which
    // becomes 1, 0.
    for (int& i : s->order)
        if (i > index)
            --i;
    // A press, track or drag on the deleted item has nothing left to act on and is dropped.
    if (s->item == index) {
        s->mode = CMode::Idle;
        s->item = -1;
    }
    // The remembered index may now mean another column; the next mouse move finds the hot item
    // again.
    s->hotItem = -1;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// HDM_SETITEM and the end of a divider drag: HDN_ITEMCHANGING may veto, HDN_ITEMCHANGED follows.
LRESULT SetItem(HWND hwnd, CHeaderState* s, int index, const HDITEMA* in)
{
    if (!in || !ValidIndex(s, index)) {
        LogRefusal("CHeader::SetItem", "bad item or index " + std::to_string(index));
        return FALSE;
    }
    // The parent sees a copy in both notifications, so fields it changes there do not alter what
    // is applied. A nonzero answer to the first one leaves the item untouched.
    HDITEMA change = *in;
    if (NotifyItem(hwnd, HDN_ITEMCHANGINGA, index, 0, &change))
        return FALSE;
    if (!ValidIndex(s, index))  // the parent may have deleted it meanwhile
        return FALSE;
    ApplyItem(s, index, in);
    HDITEMA done = *in;
    NotifyItem(hwnd, HDN_ITEMCHANGEDA, index, 0, &done);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT SetOrderArray(HWND hwnd, CHeaderState* s, int count, const int* order)
{
    if (count != Count(s) || !order) {
        LogRefusal("CHeader::SetOrderArray", "count " + std::to_string(count) + " for " + std::to_string(Count(s)) +
                                                 " items");
        return FALSE;
    }
    std::vector<int> next(order, order + count);
    // Sorting a copy shows whether the array is a true permutation: it must then read 0, 1, 2 and
    // so on. The array 0, 0, 2 fails at the second entry, and the current order is kept.
    std::vector<int> sorted = next;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        if (sorted[size_t(i)] != i) {
            LogRefusal("CHeader::SetOrderArray", "not an order of the items");
            return FALSE;
        }
    s->order = std::move(next);
    ForgetStarts(s, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Font height plus both edges and 4 pixels of air: a 16 pixel font with 2 pixel edges gives 24.
// The old font goes back into the DC before the DC is released.
int HeaderHeight(HWND hwnd, CHeaderState* s)
{
    if (Style(hwnd) & HDS_HIDDEN)
        return 0;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, ControlFont(s->font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
}

// Moves nothing itself: it fills in where the header should go and shrinks the caller's rectangle
// by the same height. With a top of 0 and a height of 24, the header gets y 0 and the rectangle
// then starts at 24.
LRESULT Layout(HWND hwnd, CHeaderState* s, HDLAYOUT* layout)
{
    if (!layout || !layout->prc || !layout->pwpos) {
        LogRefusal("CHeader::Layout", "no layout record");
        return FALSE;
    }
    int height = HeaderHeight(hwnd, s);
    RECT* r = layout->prc;
    *layout->pwpos = WINDOWPOS{hwnd, nullptr, r->left, r->top, r->right - r->left, height, SWP_NOZORDER};
    r->top += height;
    return TRUE;
}

// The position (0..count) in the order before which a column dropped at x goes.
int DropPosition(const CHeaderState* s, int x)
{
    long long left = 0;
    for (size_t pos = 0; pos < s->order.size(); ++pos) {
        // The middle of each column decides the side. With widths 100 and 60, x 49 gives position
        // 0, x 50 to 129 give 1, and from 130 on it is 2, behind the last column.
        int w = s->items[size_t(s->order[pos])].width;
        if (x < left + w / 2)
            return int(pos);
        left += w;
    }
    return int(s->order.size());
}

// The left edge of the divider before the order position (the drop marker).
long long DividerX(const CHeaderState* s, int position)
{
    return StartOf(s, position);
}

// Starts a track or a press; a point on neither a divider nor a title changes nothing.
void ButtonDown(HWND hwnd, CHeaderState* s, POINT pt)
{
    HDHITTESTINFO info{pt, 0, -1};
    HitTest(hwnd, s, &info);
    if (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = s->items[size_t(info.iItem)].width;
        // A nonzero answer refuses the tracking before the mode is changed or the mouse captured,
        // so nothing needs undoing.
        if (NotifyItem(hwnd, HDN_BEGINTRACKA, info.iItem, 0, &item))
            return;
        s->mode = CMode::Tracking;
        s->item = info.iItem;
        s->startWidth = s->trackWidth = s->items[size_t(info.iItem)].width;
    } else if (info.flags & HHT_ONHEADER) {
        s->mode = CMode::Pressed;
        s->item = info.iItem;
        s->dragVetoed = false;
    } else {
        return;
    }
    s->down = pt;
    // With the capture, moves and the release arrive here even when the pointer leaves the
    // control.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Ends a divider drag in one place for release, refusal by the parent and lost capture. Without
// apply the tracked width is thrown away and the item shows its stored width again.
void EndTracking(HWND hwnd, CHeaderState* s, bool apply)
{
    int index = s->item;
    int width = s->trackWidth;
    // The mode must be Idle before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED
    // at once, and its handler would otherwise end the tracking a second time.
    s->mode = CMode::Idle;
    s->item = -1;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!ValidIndex(s, index))
        return;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    // The same record is applied afterwards, so a width the parent writes into it here is the one
    // SetItem receives.
    NotifyItem(hwnd, HDN_ENDTRACKA, index, 0, &item);
    if (apply)
        SetItem(hwnd, s, index, &item);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// What a move means depends on the mode: hot tracking when idle, a new width when tracking, the
// start of a drag when pressed, and the drop marker when dragging.
void MouseMove(HWND hwnd, CHeaderState* s, POINT pt)
{
    if (s->mode == CMode::Idle && (Style(hwnd) & HDS_HOTTRACK)) {
        HDHITTESTINFO info{pt, 0, -1};
        int hot = HitTest(hwnd, s, &info) >= 0 && (info.flags & HHT_ONHEADER) ? info.iItem : -1;
        if (hot != s->hotItem) {
            s->hotItem = hot;
            // A leave request is used up once it has fired, so it is made again whenever the hot
            // item changes; WM_MOUSELEAVE then clears the highlight.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return;
    }
    if (s->mode == CMode::Tracking && ValidIndex(s, s->item)) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        // Measured from where the button went down, not from the last move, so rounding or
        // clamping does not add up. Start width 100, pressed at x 98 and now at 130 gives 132; at
        // x -20 it would be -18 and becomes 0.
        item.cxy = int(std::clamp<long long>((long long)s->startWidth + pt.x - s->down.x, 0, INT_MAX));
        if (NotifyItem(hwnd, HDN_TRACKA, s->item, 0, &item)) {
            EndTracking(hwnd, s, false);
            return;
        }
        // Read after HDN_TRACK, so the parent can hold the width within its own limits by changing
        // cxy.
        s->trackWidth = item.cxy;
        // With HDS_FULLDRAG the width is stored at each move, with the change notifications;
        // otherwise only the release stores it.
        if (Style(hwnd) & HDS_FULLDRAG)
            SetItem(hwnd, s, s->item, &item);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    if (s->mode == CMode::Pressed && (Style(hwnd) & HDS_DRAGDROP) && ValidIndex(s, s->item)) {
        // Small jitters of the hand stay a click. With a drag size of 4, up to 2 pixels in both
        // directions do not start a drag.
        if (std::abs(pt.x - s->down.x) <= GetSystemMetrics(SM_CXDRAG) / 2 &&
            std::abs(pt.y - s->down.y) <= GetSystemMetrics(SM_CYDRAG) / 2)
            return;
        HDITEMA item{};
        item.mask = HDI_ORDER;
        item.iOrder = PositionOf(s, s->item);
        s->dragVetoed = NotifyItem(hwnd, HDN_BEGINDRAG, s->item, 0, &item) != 0;
        // Set even when the parent refused, so that it is not asked again at the next move and the
        // release does not count as a click.
        s->mode = CMode::Dragging;
    }
    if (s->mode == CMode::Dragging && !s->dragVetoed) {
        int position = DropPosition(s, pt.x);
        s->hotDivider = position;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void ButtonUp(HWND hwnd, CHeaderState* s, POINT pt)
{
    // Taken aside because the state is cleared before the parent hears anything. With the mode
    // already Idle, the WM_CAPTURECHANGED caused by the release does nothing.
    CMode mode = s->mode;
    int index = s->item;
    if (mode == CMode::Tracking) {
        EndTracking(hwnd, s, true);
        return;
    }
    s->mode = CMode::Idle;
    s->item = -1;
    s->hotDivider = -1;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    if (!ValidIndex(s, index))
        return;
    if (mode == CMode::Pressed) {
        HDHITTESTINFO info{pt, 0, -1};
        // A click counts only when the button comes up over the title it went down on, not on its
        // divider.
        if (HitTest(hwnd, s, &info) == index && (info.flags & HHT_ONHEADER))
            NotifyItem(hwnd, HDN_ITEMCLICKA, index, 0, nullptr);
        return;
    }
    if (mode != CMode::Dragging)
        return;
    // The new place counts positions with the dragged column taken out.
    int from = PositionOf(s, index);
    // DropPosition counts with the dragged column still in its place. With three columns of 100,
    // item 0 dropped at x 260 gives 3, which becomes 2 and yields the order 1, 2, 0. A refused
    // drag reports the old position.
    int to = s->dragVetoed ? from : DropPosition(s, pt.x);
    if (to > from)
        --to;
    HDITEMA item{};
    item.mask = HDI_ORDER;
    item.iOrder = to;
    // The column moves only when the parent answers zero, and to the iOrder found in the record
    // afterwards, which the parent may have changed.
    if (NotifyItem(hwnd, HDN_ENDDRAG, index, 0, &item) == 0 && !s->dragVetoed && ValidIndex(s, index)) {
        MoveToPosition(s, index, item.iOrder);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void DoubleClick(HWND hwnd, CHeaderState* s, POINT pt)
{
    HDHITTESTINFO info{pt, 0, -1};
    HitTest(hwnd, s, &info);
    if (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))
        NotifyItem(hwnd, HDN_DIVIDERDBLCLICKA, info.iItem, 0, nullptr);
    else if (info.flags & HHT_ONHEADER)
        NotifyItem(hwnd, HDN_ITEMDBLCLICKA, info.iItem, 0, nullptr);
}

// HDM_SETHOTDIVIDER: with a point, the divider nearest to it; else the divider index itself.
LRESULT SetHotDivider(HWND hwnd, CHeaderState* s, BOOL byPoint, LPARAM value)
{
    int divider = byPoint ? DropPosition(s, GET_X_LPARAM(value)) : int(value);
    // The item count itself is allowed and marks the place behind the last column; other values
    // out of range remove the marker.
    if (divider < -1 || divider > Count(s))
        divider = -1;
    s->hotDivider = divider;
    InvalidateRect(hwnd, nullptr, TRUE);
    return divider;
}

// Four lines of 1, 3, 5 and 7 pixels make the triangle. LineTo leaves out its end point, hence the
// + 1. Going up, the tip lies at cy - 2 and the base at cy + 1; going down it is mirrored.
void SortArrow(HDC dc, const RECT& r, bool up)
{
    int cx = r.right - 10;
    int cy = (r.top + r.bottom) / 2;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        MoveToEx(dc, cx - i, y, nullptr);
        LineTo(dc, cx + i + 1, y);
    }
    SelectObject(dc, oldPen);
}

void PaintItem(HWND hwnd, CHeaderState* s, HDC dc, int index, RECT r)
{
    const CHeaderItem& item = s->items[size_t(index)];
    // A dragged column keeps its pressed look until the button is released.
    bool pressed = (s->mode == CMode::Pressed || s->mode == CMode::Dragging) && s->item == index;
    // The owner draws the whole cell, so neither edge, image nor title is drawn here.
    if (item.format & HDF_OWNERDRAW) {
        SendDrawItem(hwnd, ODT_HEADER, UINT(index), ODA_DRAWENTIRE, pressed ? ODS_SELECTED : 0, dc, r,
                     ULONG_PTR(item.lParam));
        return;
    }
    RECT edge = r;
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
    RECT text = r;
    InflateRect(&text, -kTextMargin, 0);
    if (pressed)
        OffsetRect(&text, 1, 1);
    if ((item.format & HDF_IMAGE) && s->images && item.image >= 0) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(s->images, &cx, &cy);
        bool right = (item.format & HDF_BITMAP_ON_RIGHT) != 0;
        int x = right ? text.right - cx : text.left;
        ImageList_Draw(s->images, item.image, dc, x, (r.top + r.bottom - cy) / 2, 0);
        // The image takes its width and a 2 pixel gap from the side it stands on, so that the
        // title does not run over it.
        if (right)
            text.right -= cx + 2;
        else
            text.left += cx + 2;
    }
    if (item.format & (HDF_SORTUP | HDF_SORTDOWN)) {
        SortArrow(dc, r, (item.format & HDF_SORTUP) != 0);
        // Leaves room for the arrow, whose widest line reaches 13 pixels in from the right edge.
        // In an unpressed cell without a right-hand image the text now ends 20 pixels in.
        text.right -= 14;
    }
    // The title shows when the format asks for it, or when the format names neither an image nor a
    // bitmap.
    if (!item.text.empty() && (item.format & HDF_STRING || !(item.format & (HDF_IMAGE | HDF_BITMAP)))) {
        UINT justify = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                       : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                       : DT_LEFT;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(index == s->hotItem ? COLOR_HOTLIGHT : COLOR_BTNTEXT));
        DrawText(dc, item.text.c_str(), int(item.text.size()), &text,
                 justify | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

void Paint(HWND hwnd, CHeaderState* s, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The whole background is filled here because WM_ERASEBKGND reports itself done without
    // drawing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
    for (int position = 0; position < int(s->order.size()); ++position) {
        RECT r = PositionRect(s, position, client);
        // Hidden columns of width 0 are skipped; an owner is not asked to draw them either.
        if (r.right > r.left)
            PaintItem(hwnd, s, dc, s->order[size_t(position)], r);
    }
    // Drawn after the items so that they do not cover it: two pixels, one on either side of the
    // edge.
    if (s->hotDivider >= 0) {
        const long long x = DividerX(s, s->hotDivider);
        RECT mark{Coordinate(x - 1), client.top, Coordinate(x + 1), client.bottom};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SelectObject(dc, oldFont);
}

// Most of these messages carry an item index in wParam, but the two order array messages carry the
// number of entries there.
LRESULT ItemMessage(HWND hwnd, CHeaderState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    int index = int(wParam);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return Count(s);
    case HDM_INSERTITEMA:
        return InsertItem(hwnd, s, index, reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_DELETEITEM:
        return DeleteItem(hwnd, s, index);
    case HDM_GETITEMA: {
        auto* out = reinterpret_cast<HDITEMA*>(lParam);
        if (!out || !ValidIndex(s, index)) {
            LogRefusal("CHeader::GetItem", "bad item or index " + std::to_string(index));
            return FALSE;
        }
        FillItem(s, index, out);
        return TRUE;
    }
    case HDM_SETITEMA:
        return SetItem(hwnd, s, index, reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || !ValidIndex(s, index))
            return FALSE;
        *out = ItemRect(hwnd, s, index);
        return TRUE;
    }
    case HDM_ORDERTOINDEX:
        // An order outside the items comes back as it was given.
        return index >= 0 && index < int(s->order.size()) ? s->order[size_t(index)] : index;
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        // The count must match exactly, since one int for each item is written to the caller's
        // array.
        if (!out || index != Count(s)) {
            LogRefusal("CHeader::GetOrderArray", "count " + std::to_string(index) + " for " + std::to_string(Count(s)));
            return FALSE;
        }
        std::copy(s->order.begin(), s->order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY:
        return SetOrderArray(hwnd, s, index, reinterpret_cast<const int*>(lParam));
    default:
        return 0;
    }
}

} // namespace

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is attached before it is looked up, so WM_NCCREATE itself already runs with it.
    if (message == WM_NCCREATE)
        AttachControlState<CHeaderState>(hwnd, kProp);
    CHeaderState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_NCDESTROY:
        // The state is gone after this call, so s is not used again.
        DropControlState<CHeaderState>(hwnd, kProp);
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
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN:
        ButtonDown(hwnd, s, pt);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, s, pt);
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(hwnd, s, pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        DoubleClick(hwnd, s, pt);
        return 0;
    case WM_MOUSELEAVE:
        if (s->hotItem >= 0) {
            s->hotItem = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse. A track is ended without storing its width, and a press
        // or drag is given up with its marker; a change to this same window is ignored.
        if (HWND(lParam) != hwnd && s->mode == CMode::Tracking)
            EndTracking(hwnd, s, false);
        else if (HWND(lParam) != hwnd && s->mode != CMode::Idle) {
            s->mode = CMode::Idle;
            s->hotDivider = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case HDM_LAYOUT:
        return Layout(hwnd, s, reinterpret_cast<HDLAYOUT*>(lParam));
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        return info ? HitTest(hwnd, s, info) : -1;
    }
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case HDM_SETHOTDIVIDER:
        return SetHotDivider(hwnd, s, BOOL(wParam), lParam);
    default:
        // Messages with a case of their own above never get here; others in the range that
        // ItemMessage does not know are answered with 0.
        if (message >= HDM_FIRST && message <= HDM_SETORDERARRAY)
            return ItemMessage(hwnd, s, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
