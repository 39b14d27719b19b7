/*
 * Runs a skinned header on top of the system header control, with a vector of column records that
 * runs parallel to the system's items. DefWindowProc keeps the two in step on insert and delete,
 * corrects the layout and starts refits, while two free functions compute widths and column moves
 * without a window. The mouse handlers form a small state machine: a press on a divider becomes a
 * track the system carries out with a clamped pointer, and a press on an item can become a drag
 * run here. Release, lost capture, cancel and destruction all clear those states. Item indexes
 * select records, while drops and moves use visual positions; GetOrder maps a position to its item
 * index.
 */
#include "odctrl/controls/ODHeaderCtrl.h"
#include "odctrl/controls/ODHeaderDragWnd.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr char kSection[] = "ODHeaderCtrl";

// One set of values shared by all headers. Each header copies the colours into its own members, so
// a change here shows up after ApplySkin. An image id of 0 means no picture.
struct HeaderSkin {
    COLORREF text;
    COLORREF dividerLight;
    COLORREF dividerDark;
    int imageId;
    int shadowId;
};

HeaderSkin StartSkin()
{
    return HeaderSkin{0xAFC8D4, 0x00598096, 0x0000020A, 0, 0};
}

HeaderSkin& Skin()  // UI thread only
{
    // A local static is built at its first use, so it is ready even when the first call comes
    // during static initialisation.
    static HeaderSkin skin = StartSkin();
    return skin;
}

// Runs during static initialisation and hands LoadSkin to the skin registry before any header is
// constructed by ordinary code.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_HEADERCTRL, &CODHeaderCtrl::LoadSkin);

// Turns "no maximum" (0 or less) into a large number, so callers can compare and add maximums
// without a special case: 0 gives 16384, 300 stays 300.
int Limit(int max)
{
    return max > 0 ? max : ODHD_NOLIMIT;
}

}  // namespace

// ---- Pure rules ----

std::vector<int> ODFitWidths(const std::vector<int>& widths, const std::vector<int>& mins,
                             const std::vector<int>& maxs, int target)
{
    const size_t n = widths.size();
    // Lists of unequal length, an empty list or a target of 0 or less give the widths back
    // unchanged, without applying the limits.
    if (n == 0 || mins.size() != n || maxs.size() != n || target <= 0)
        return widths;
    // The sums and the product below use 64 bits, because width times target can exceed an int.
    long long sumMin = 0;
    long long sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sumMin += mins[i];
        sum += std::max(0, widths[i]);
    }
    // A target below the sum of the minimums cannot be met, so it is raised to that sum and the
    // result may be wider than asked.
    target = int(std::max<long long>(target, sumMin));
    std::vector<int> out(n);
    long long total = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each column gets its share of the target, rounded down. Widths {100, 50} with target 300
        // give 200 and 100; with a maximum of 60 on the second they become 200 and 60, and the
        // rounds below raise the first to 240. The divisor of at least 1 covers columns that are
        // all 0 wide.
        long long w = std::max(0, widths[i]) * static_cast<long long>(target) / std::max<long long>(sum, 1);
        // The upper bound is never below the minimum, which std::clamp requires; where the two
        // limits conflict the minimum wins.
        out[i] = int(std::clamp<long long>(w, mins[i], std::max(mins[i], Limit(maxs[i]))));
        total += out[i];
    }
    // One-pixel steps round the columns until the sum meets the target or nothing can move.
    bool moved = true;
    // The spare or missing pixels are spread one per column per round, which keeps the columns
    // even. A round that moves nothing means every column is at its limit, and the sum then stays
    // off the target.
    while (total != target && moved) {
        moved = false;
        for (size_t i = 0; i < n && total != target; ++i) {
            if (total < target && out[i] < Limit(maxs[i])) {
                ++out[i], ++total, moved = true;
            } else if (total > target && out[i] > mins[i]) {
                --out[i], --total, moved = true;
            }
        }
    }
    return out;
}

std::vector<int> ODMoveInOrder(const std::vector<int>& order, int from, int dropIndex)
{
    const int n = int(order.size());
    // A position equal to the count is what a failed search for the column yields, so it is
    // refused as `from`. A drop just before or just after the column itself changes nothing.
    if (from < 0 || from >= n || dropIndex < 0 || dropIndex > n || dropIndex == from || dropIndex == from + 1)
        return order;
    std::vector<int> out;
    out.reserve(order.size());
    // Runs one past the last column so that a drop at the end is reached. Order {3, 1, 2, 0} with
    // from 0 and dropIndex 3 gives {1, 2, 3, 0}: dropIndex counts positions before the column is
    // taken out.
    for (int pos = 0; pos <= n; ++pos) {
        if (pos == dropIndex)
            out.push_back(order[size_t(from)]);
        if (pos < n && pos != from)
            out.push_back(order[size_t(pos)]);
    }
    return out;
}

// ---- Construction and skin ----

IMPLEMENT_DYNCREATE(CODHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CODHeaderCtrl, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CODHeaderCtrl::CODHeaderCtrl()
{
    (void)s_skinJoined;
    // These four colours have no initial value in the class. The GUI font stands in until
    // WM_SETFONT brings another.
    m_clrBack = ::GetSysColor(COLOR_BTNFACE);
    m_clrText = Skin().text;
    m_clrDividerLight = Skin().dividerLight;
    m_clrDividerDark = Skin().dividerDark;
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_font, &m_font);
}

CODHeaderCtrl::~CODHeaderCtrl()
{
    if (m_pGhost != nullptr)
        m_pGhost->DestroyWindow();
    if (m_pDropWnd != nullptr)
        m_pDropWnd->DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (m_hBkImage != nullptr)
        ::DeleteObject(m_hBkImage);
    if (m_hShadow != nullptr)
        ::DeleteObject(m_hShadow);
}

void CODHeaderCtrl::LoadSkin()
{
    // Changes the shared values and no header: each lookup is passed the current value, and
    // existing headers pick up the result in ApplySkin.
    HeaderSkin& s = Skin();
    s.text = ODCtrlGetThemeColor(kSection, "ColorText", s.text);
    s.dividerLight = ODCtrlGetThemeColor(kSection, "ColorDividerLight", s.dividerLight);
    s.dividerDark = ODCtrlGetThemeColor(kSection, "ColorDividerDark", s.dividerDark);
    s.imageId = ODCtrlGetThemeInt(kSection, "HeaderImageID", s.imageId);
    s.shadowId = ODCtrlGetThemeInt(kSection, "LeftShadowImageID", s.shadowId);
}

void CODHeaderCtrl::ResetClassSkin()
{
    // Headers that exist already keep their copied colours and pictures until ApplySkin runs on
    // them.
    Skin() = StartSkin();
}

void CODHeaderCtrl::ApplySkin()
{
    ApplySkinImages(2);
}

// A theme change stretches the background picture; a new window tiles it.
void CODHeaderCtrl::ApplySkinImages(int mode)
{
    // Replaces any colours set through SetTextColor and SetDividerColors.
    m_clrText = Skin().text;
    m_clrDividerLight = Skin().dividerLight;
    m_clrDividerDark = Skin().dividerDark;
    // An id of 0 leaves the bitmap null, which removes a picture left by the previous skin. The
    // first argument below hands the loaded bitmap over to be deleted.
    HBITMAP image = Skin().imageId != 0 ? ODCtrlGetThemeBitmap(Skin().imageId, "KQImage") : nullptr;
    SetBkImage(TRUE, image, mode, TRUE);
    HBITMAP shadow = Skin().shadowId != 0 ? ODCtrlGetThemeBitmap(Skin().shadowId, "KQImage") : nullptr;
    SetLeftShadowImage(TRUE, shadow, TRUE);
}

// A header put over one that has items already gets a blank record for each of them (one being
// made has none yet) and is one of the library's windows from now on.
void CODHeaderCtrl::PreSubclassWindow()
{
    CHeaderCtrl::PreSubclassWindow();
    m_records.assign(size_t(std::max(0, GetItemCount())), ODHDCOLUMN{});
    ODSetWindowProps(m_hWnd, OD_TYPE_HEADERCTRL);
}

LRESULT CODHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The record goes in before the system acts, so a message or notice sent during the insert
    // already finds a record for the new item. An index past the end appends, and the record is
    // taken out again if the system refuses the item.
    case HDM_INSERTITEMA: {
        size_t at = std::min(size_t(wParam), m_records.size());
        m_records.insert(m_records.begin() + long(at), ODHDCOLUMN{});
        LRESULT r = CHeaderCtrl::DefWindowProc(message, wParam, lParam);
        if (r < 0)
            m_records.erase(m_records.begin() + long(at));
        return r;
    }
    // Erasing the record shifts the later ones down by one, as the system does with its items.
    case HDM_DELETEITEM:
        if (wParam < m_records.size())
            m_records.erase(m_records.begin() + long(wParam));
        return CHeaderCtrl::DefWindowProc(message, wParam, lParam);
    // Notes the icon size and still passes the message on. A null list leaves the last size in
    // place.
    case HDM_SETIMAGELIST: {
        int cx = 0, cy = 0;
        if (lParam != 0 && ::ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lParam), &cx, &cy))
            m_image = SIZE{cx, cy};
        break;
    }
    // Answered here in full, so the system control puts up no marker of its own. wParam tells
    // whether lParam holds a screen point or a visual position.
    case HDM_SETHOTDIVIDER:
        return SetHotDivider(BOOL(wParam), DWORD(lParam));
    case WM_SETCURSOR:
        if (SetFixedDividerCursor())
            return TRUE;
        break;
    case WM_SYSCOLORCHANGE:
        m_clrArrowLight = 0x598096;
        m_clrArrowDark = 0x0000020A;
        m_clrBack = ::GetSysColor(COLOR_BTNFACE);
        break;
    case HDM_LAYOUT: {
        // The rectangle has to be widened before the system works from it, while the height is
        // corrected afterwards from its answer.
        auto* in = reinterpret_cast<HDLAYOUT*>(lParam);
        if (m_bWidenLayout && in != nullptr && in->prc != nullptr)
            in->prc->right += 2 * ::GetSystemMetrics(SM_CXBORDER);
        LRESULT r = CHeaderCtrl::DefWindowProc(message, wParam, lParam);
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        // The system has already moved the top down by its own height, so the difference is added:
        // with a system height of 20 and a fixed height of 26, the top moves 6 further and cy
        // becomes 26.
        if (r && layout && layout->pwpos && layout->prc && m_nFixedHeight > 0) {
            layout->prc->top += m_nFixedHeight - layout->pwpos->cy;
            layout->pwpos->cy = m_nFixedHeight;
        }
        // Layout is where a changed parent width reaches the columns. During a track the refit
        // waits for the release, otherwise it would work against the divider being moved.
        if (m_nFitMode == 1 && !m_bTracking)
            FitColumns(-1);
        return r;
    }
    default:
        break;
    }
    if (message == WM_CREATE || message == WM_SETFONT) {
        // The system handles both messages first: the pictures are applied to a window whose
        // creation succeeded. A null font handle leaves m_font as it was.
        LRESULT r = CHeaderCtrl::DefWindowProc(message, wParam, lParam);
        if (message == WM_SETFONT && wParam != 0)
            ::GetObject(HGDIOBJ(wParam), sizeof m_font, &m_font);
        else if (message == WM_CREATE && r != -1)
            ApplySkinImages(3), ODSetWindowProps(m_hWnd, OD_TYPE_HEADERCTRL);
        return r;
    }
    // The theme message's number comes from a call, so it cannot be a case label. The test for 0
    // keeps WM_NULL from matching.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
    }
    return CHeaderCtrl::DefWindowProc(message, wParam, lParam);
}

// ---- Column records ----

BOOL CODHeaderCtrl::GetColumnInfo(int index, ODHDCOLUMN* out) const
{
    if (index < 0 || index >= GetRecordCount() || out == nullptr)
        return FALSE;
    *out = m_records[size_t(index)];
    // A fixed column reports its present width as both limits, so FitColumns cannot change it.
    // Just the caller's copy is altered; the stored limits stay.
    if (out->flags & ODHDF_FIXED) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        if (m_hWnd != nullptr && GetItem(index, &item))
            out->minWidth = out->maxWidth = item.cxy;
    }
    return TRUE;
}

BOOL CODHeaderCtrl::SetColumnInfo(int index, const ODHDCOLUMN* rec)
{
    if (index < 0 || index >= GetRecordCount() || rec == nullptr)
        return FALSE;
    // Room for 79 bytes of text and the terminator; CalcItemWidth measures what this read returns.
    char text[80] = {};
    HDITEMA item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = int(sizeof text);
    if (!GetItem(index, &item)) {
        TheLog().Printf("【CODHeaderCtrl::SetColumnInfo】item %d cannot be read", index);
        return FALSE;
    }
    int width = item.cxy;
    // The content width replaces the current one first and the limits apply to the result, so an
    // automatic width can still be cut. With limits 40 and 300, a content width of 350 ends as
    // 300. A fixed column skips the limits.
    if (rec->flags & ODHDF_AUTOWIDTH)
        width = CalcItemWidth(&item, (rec->flags & ODHDF_AUTOSORTROOM) != 0);
    if (!(rec->flags & ODHDF_FIXED)) {
        width = std::max(width, rec->minWidth);
        if (rec->maxWidth > 0)
            width = std::min(width, rec->maxWidth);
    }
    // An unchanged width is not written, which spares the system a change and its notices.
    if (width != item.cxy) {
        HDITEMA set{};
        set.mask = HDI_WIDTH;
        set.cxy = width;
        SetItem(index, &set);
    }
    m_records[size_t(index)] = *rec;
    // The cut counts bytes. SetColumnRecord stores the tip at its full length.
    if (m_records[size_t(index)].tip.size() > 79)
        m_records[size_t(index)].tip.resize(79);
    return TRUE;
}

BOOL CODHeaderCtrl::SetColumnRecord(int index, const ODHDCOLUMN* rec)
{
    if (index < 0 || index >= GetRecordCount() || rec == nullptr)
        return FALSE;
    // Stores the record as given, without reading the item or changing its width, so new limits
    // take effect at the next fit or track.
    m_records[size_t(index)] = *rec;
    return TRUE;
}

UINT CODHeaderCtrl::GetColumnFlags(int index) const
{
    // An index out of range gives 0, so callers can test a flag on a hit-test result or m_nPressed
    // without checking it first.
    return index >= 0 && index < GetRecordCount() ? m_records[size_t(index)].flags : 0;
}

BOOL CODHeaderCtrl::SetColumnFlags(int index, UINT flags)
{
    if (index < 0 || index >= GetRecordCount())
        return FALSE;
    // Setting the automatic width or fixed flag here does not resize the column; SetColumnInfo
    // does that.
    m_records[size_t(index)].flags = flags;
    return TRUE;
}

DWORD CODHeaderCtrl::GetColumnValue(int index) const
{
    return index >= 0 && index < GetRecordCount() ? m_records[size_t(index)].value : 0;
}

// ---- Look ----

void CODHeaderCtrl::SetSortColumn(int column, BOOL ascending)
{
    // The column is stored unchecked; -1 is the starting value.
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

int CODHeaderCtrl::GetSortColumn(BOOL* ascending) const
{
    if (ascending != nullptr)
        *ascending = m_bSortAscending;
    return m_nSortColumn;
}

void CODHeaderCtrl::ShowSortArrow(BOOL show, BOOL repaint)
{
    m_bShowSortArrow = show;
    if (repaint && m_hWnd != nullptr)
        Invalidate(FALSE);
}

COLORREF CODHeaderCtrl::SetTextColor(COLORREF colour, BOOL repaint)
{
    COLORREF old = m_clrText;
    m_clrText = colour;
    if (repaint && m_hWnd != nullptr)
        Invalidate(FALSE);
    return old;
}

void CODHeaderCtrl::SetDividerColors(COLORREF dark, COLORREF light, BOOL repaint)
{
    m_clrDividerDark = dark;
    m_clrDividerLight = light;
    if (repaint && m_hWnd != nullptr)
        Invalidate(FALSE);
}

int CODHeaderCtrl::GetHeight() const
{
    // A fixed height is reported even before the window exists. Without either the result is 0.
    if (m_nFixedHeight > 0)
        return m_nFixedHeight;
    RECT rc{};
    if (m_hWnd != nullptr)
        ::GetWindowRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}

std::vector<int> CODHeaderCtrl::GetOrder() const
{
    // Element i is the item index of the column at visual position i. The result is empty both for
    // a header without items and when the system cannot give the order.
    std::vector<int> order(size_t(std::max(0, GetItemCount())));
    if (!order.empty() && !GetOrderArray(order.data(), int(order.size())))
        order.clear();
    return order;
}

// ---- Fitting ----

void CODHeaderCtrl::FitColumns(int anchor)
{
    CWnd* parent = GetParent();
    // The SetItem calls below can cause a layout, which calls this method again in fit mode; the
    // flag stops that recursion.
    if (parent == nullptr || m_bFitting)
        return;
    std::vector<int> order = GetOrder();
    int from = 0;
    int anchorRight = 0;
    auto at = std::find(order.begin(), order.end(), anchor);
    // With an anchor, the columns to its right are fitted and the rest keep their widths. With -1,
    // an unknown item or the last column as anchor, all columns are fitted from position 0.
    if (anchor >= 0 && at != order.end() && at + 1 != order.end()) {
        from = int(at - order.begin()) + 1;
        RECT rc{};
        GetItemRect(anchor, &rc);
        anchorRight = rc.right;
    }
    std::vector<int> widths, mins, maxs;
    for (size_t pos = size_t(from); pos < order.size(); ++pos) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        GetItem(order[pos], &item);
        ODHDCOLUMN rec;
        GetColumnInfo(order[pos], &rec);
        widths.push_back(item.cxy);
        mins.push_back(rec.minWidth);
        maxs.push_back(rec.maxWidth);
    }
    RECT client{};
    parent->GetClientRect(&client);
    // A parent without client width, such as a minimised one, would squeeze the columns to their
    // minimums, so the widths are left alone.
    if (client.right - client.left <= 0)
        return;
    long long sumMin = 0;
    for (int m : mins)
        sumMin += m;
    // The space left after the anchor: a client width of 500 and an anchor ending at 200 leave
    // 300. If it ends at 460 and the rest need 100, the target is 40, which ODFitWidths raises to
    // 100, so the columns run past the parent's edge. A target of 0 or less leaves them unchanged.
    int target = int(std::max<long long>(client.right - client.left, sumMin)) - anchorRight;
    std::vector<int> fitted = ODFitWidths(widths, mins, maxs, target);
    m_bFitting = TRUE;
    for (size_t i = 0; i < fitted.size(); ++i) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = fitted[i];
        SetItem(order[size_t(from) + i], &item);
    }
    m_bFitting = FALSE;
}

// ---- Drag and drop ----

int CODHeaderCtrl::DropIndexAt(POINT client)
{
    HDHITTESTINFO info{client, 0, -1};
    HitTest(&info);
    // Gives a visual position from 0 to the item count, or -1 when the point is over no item.
    if (info.iItem < 0 || !(info.flags & (HHT_ONHEADER | HHT_ONDIVIDER | HHT_ONDIVOPEN)))
        return -1;
    RECT rc{};
    GetItemRect(info.iItem, &rc);
    std::vector<int> order = GetOrder();
    int pos = int(std::find(order.begin(), order.end(), info.iItem) - order.begin());
    // The item's midpoint decides the side: for an item from 100 to 180 at position 2, x = 140
    // gives 2 and x = 141 gives 3.
    return client.x > (rc.left + rc.right) / 2 ? pos + 1 : pos;
}

int CODHeaderCtrl::SetHotDivider(BOOL point, DWORD value)
{
    int index = int(value);
    if (point) {
        // The casts to short keep the sign: screen coordinates are negative on a monitor left of
        // or above the primary one.
        POINT pt{short(LOWORD(value)), short(HIWORD(value))};
        ::ScreenToClient(m_hWnd, &pt);
        index = DropIndexAt(pt);
    }
    const int n = GetItemCount();
    // The count itself is valid and means after the last column.
    m_nDropIndex = index < 0 || index > n ? -1 : index;
    if (m_nDropIndex < 0 || m_hWnd == nullptr) {
        if (m_pDropWnd != nullptr)
            m_pDropWnd->DestroyWindow();
        // The marker deletes itself with its window, so the pointer is cleared and not deleted.
        m_pDropWnd = nullptr;
        return m_nDropIndex;
    }
    RECT client{};
    GetClientRect(&client);
    if (m_pDropWnd == nullptr) {
        m_pDropWnd = new CODFHDropWnd(m_clrDropArrow);
        if (!m_pDropWnd->Create(client.bottom - client.top)) {
            // No window was made that could delete the object, so it is deleted here. The drop
            // index stays valid without a marker.
            delete m_pDropWnd;
            m_pDropWnd = nullptr;
            return m_nDropIndex;
        }
    }
    std::vector<int> order = GetOrder();
    RECT rc{};
    POINT at{0, (client.top + client.bottom) / 2};
    // The marker sits at the left edge of the column now at the drop position, or at the right
    // edge of the last one for a drop at the end.
    if (m_nDropIndex < int(order.size()) && GetItemRect(order[size_t(m_nDropIndex)], &rc))
        at.x = rc.left - 1;
    else if (!order.empty() && GetItemRect(order.back(), &rc))
        at.x = rc.right;
    ::ClientToScreen(m_hWnd, &at);
    m_pDropWnd->MoveTo(at.x, at.y);
    return m_nDropIndex;
}

LRESULT CODHeaderCtrl::NotifyParent(UINT code, int item)
{
    CWnd* parent = GetParent();
    // No parent counts as consent, since a result other than 0 is read as a veto.
    if (parent == nullptr)
        return 0;
    // The parent reads (and may change) a copy: the header's own stays as it was at the press.
    HDITEMA hd = m_pressedItem;
    // Copying the structure alone would leave pszText pointing at the header's own buffer, so the
    // text is copied and the pointer redirected.
    char text[sizeof m_szPressedText];
    std::memcpy(text, m_szPressedText, sizeof text);
    hd.pszText = text;
    hd.cchTextMax = int(sizeof text);
    NMHEADERA nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = code;
    nm.iItem = item;
    nm.pitem = &hd;
    return parent->SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm));
}

void CODHeaderCtrl::CopyPressedItem(int item)
{
    m_pressedItem = HDITEMA{};
    m_szPressedText[0] = '\0';
    m_pressedItem.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE | HDI_ORDER;
    m_pressedItem.pszText = m_szPressedText;
    m_pressedItem.cchTextMax = int(sizeof m_szPressedText);
    if (!GetItem(item, &m_pressedItem)) {
        // If the item cannot be read, the mask becomes 0, so a notice carries no fields marked as
        // valid.
        m_pressedItem = HDITEMA{};
        m_szPressedText[0] = '\0';
    }
    m_szPressedText[sizeof m_szPressedText - 1] = '\0';
}

void CODHeaderCtrl::EndDrag(BOOL drop)
{
    if (drop) {
        // Taken before the notice: a parent that takes the mouse while it answers cancels the
        // drag under it.
        const int dropIndex = m_nDropIndex;
        const int dropMode = m_nDropMode;
        const BOOL vetoed = m_bDragVetoed;
        // Sent while the drag state still stands, and also after a vetoed start, so a begin notice
        // is matched by an end notice on a drop.
        LRESULT veto = NotifyParent(HDN_ENDDRAG, m_nPressed);
        std::vector<int> order = GetOrder();
        int from = int(std::find(order.begin(), order.end(), m_nPressed) - order.begin());
        // Just a drop within the header reorders columns; for the other drop modes the notice is
        // all that happens. If the pressed item is no longer in the order, `from` equals the count
        // and ODMoveInOrder returns the order as it was.
        if (veto == 0 && !vetoed && dropMode == DROP_HEADER && dropIndex >= 0) {
            std::vector<int> moved = ODMoveInOrder(order, from, dropIndex);
            SetOrderArray(int(moved.size()), moved.data());
        }
    }
    // The flags are cleared before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED at once and OnCaptureChanged would otherwise end the drag a second time.
    m_bDragging = FALSE;
    m_bPressed = FALSE;
    if (m_pGhost != nullptr)
        m_pGhost->DestroyWindow();
    m_pGhost = nullptr;
    SetHotDivider(FALSE, DWORD(-1));
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate(FALSE);
}

// The drop target's screen rectangle for a drag that starts now: empty while the target or its
// parent is hidden, so that a column is never dropped onto a window the user cannot see.
RECT CODHeaderCtrl::DropTargetRect() const
{
    RECT rc{0, 0, 0, 0};
    if (m_hDropTarget == nullptr || !::IsWindow(m_hDropTarget) || !::IsWindowVisible(m_hDropTarget))
        return rc;
    HWND parent = ::GetParent(m_hDropTarget);
    if (parent != nullptr && !::IsWindowVisible(parent))
        return rc;
    ::GetWindowRect(m_hDropTarget, &rc);
    return rc;
}

void CODHeaderCtrl::TrackRange(int item, int left, int* minWidth, int* maxWidth)
{
    // An item without a record has no limits.
    const ODHDCOLUMN rec = item >= 0 && item < GetRecordCount() ? m_records[size_t(item)] : ODHDCOLUMN{};
    long long low = rec.minWidth;
    long long high = Limit(rec.maxWidth);
    std::vector<int> order = GetOrder();
    auto at = std::find(order.begin(), order.end(), item);
    // The last column in visual order has none after it to make room for, so its record's limits
    // are enough.
    if (m_nFitMode == 1 && at != order.end() && at + 1 != order.end()) {
        RECT client{};
        GetClientRect(&client);
        long long restMin = 0, restMax = 0;
        for (auto it = at + 1; it != order.end(); ++it) {
            if (*it < 0 || *it >= GetRecordCount())
                continue;
            restMin += m_records[size_t(*it)].minWidth;
            restMax += Limit(m_records[size_t(*it)].maxWidth);
        }
        // With a client edge of 500, a left edge of 100 and later columns needing at least 110,
        // the width may reach 500 - 110 + 1 - 100 = 291. If those columns can take at most 150, it
        // must be at least 500 - 150 + 1 - 100 = 251.
        high = std::min(high, client.right - restMin + 1 - left);
        low = std::max(low, client.right - restMax + 1 - left);
    }
    *minWidth = int(std::clamp<long long>(low, INT_MIN / 2, INT_MAX / 2));
    *maxWidth = int(std::clamp<long long>(high, INT_MIN / 2, INT_MAX / 2));
}

void CODHeaderCtrl::LimitTrack(CPoint& point)
{
    if (m_nTrackItem < 0 || m_nTrackItem >= GetRecordCount())
        return;
    // The system sizes the column by the distance from the press: keep that distance in the range
    // worked out at the press (while the divider moves, the column's width and right edge change).
    const int left = m_down.x + m_nTrackMin - m_nTrackWidth;
    const int right = m_down.x + m_nTrackMax - m_nTrackWidth;
    // A press at x = 200 on an 80 wide column with range 40 to 300 keeps the pointer between 160
    // and 420; at 420 the width is 80 + 220 = 300. If the range is reversed, the lower bound wins.
    point.x = std::clamp(int(point.x), left, std::max(left, right));
}

void CODHeaderCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    HDHITTESTINFO info{point, 0, -1};
    HitTest(&info);
    m_down = point;
    if (info.iItem >= 0 && (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) {
        // Returning before the system sees the press means no track starts.
        if (GetColumnFlags(info.iItem) & ODHDF_FIXED)
            return;  // a fixed column's divider does not move
        CopyPressedItem(info.iItem);
        RECT rc{};
        GetItemRect(info.iItem, &rc);
        // Set before the system gets the press, so layouts and notices it causes already find the
        // track under way.
        m_bTracking = TRUE;
        m_nTrackItem = info.iItem;
        m_nTrackWidth = m_pressedItem.cxy;
        TrackRange(info.iItem, rc.left, &m_nTrackMin, &m_nTrackMax);
    } else if (info.iItem >= 0 && (info.flags & HHT_ONHEADER)) {
        CopyPressedItem(info.iItem);
        m_bPressed = TRUE;
        m_nPressed = info.iItem;
    }
    // Comes after the state is filled in, because the system starts its own track and asks the
    // parent inside this call.
    CHeaderCtrl::DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    // A parent that refused the track (HDN_BEGINTRACK) leaves the header without the mouse.
    if (m_bTracking && ::GetCapture() != m_hWnd)
        m_bTracking = FALSE;
}

void CODHeaderCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bTracking) {
        LimitTrack(point);
        CHeaderCtrl::DefWindowProc(WM_MOUSEMOVE, flags, MAKELPARAM(point.x, point.y));
        return;
    }
    // The button is checked as well as the flag, so a press whose release went unseen does not
    // start a drag.
    if (m_bPressed && (GetStyle() & HDS_DRAGDROP) && (flags & MK_LBUTTON)) {
        if (!m_bDragging) {
            // The drag starts once either axis passes half the system's drag size: with a size of
            // 4, at 3 pixels.
            if (std::abs(point.x - m_down.x) <= ::GetSystemMetrics(SM_CXDRAG) / 2 &&
                std::abs(point.y - m_down.y) <= ::GetSystemMetrics(SM_CYDRAG) / 2)
                return;
            // After a veto the header still counts as dragging, but without ghost, marker or
            // target, until the release ends it through EndDrag.
            m_bDragVetoed = NotifyParent(HDN_BEGINDRAG, m_nPressed) != 0;
            m_bDragging = TRUE;
            m_rcDropTarget = m_bDragVetoed ? RECT{0, 0, 0, 0} : DropTargetRect();
            RECT item{};
            if (!m_bDragVetoed && GetItemRect(m_nPressed, &item)) {
                ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
                m_pGhost = new CODFHDragWnd;
                if (!m_pGhost->Create(item, this, m_nPressed)) {
                    // As with the marker, an object whose window was not made has to be deleted by
                    // hand.
                    delete m_pGhost;
                    m_pGhost = nullptr;
                }
            }
            ::SetCapture(m_hWnd);
        }
        if (m_bDragVetoed)
            return;
        if (m_pGhost != nullptr) {
            RECT g{};
            m_pGhost->GetWindowRect(&g);
            POINT screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            // Centres the ghost on the pointer without activating it, so the focus stays where it
            // was.
            m_pGhost->SetWindowPos(&CWnd::wndTopMost, screen.x - (g.right - g.left) / 2, screen.y - (g.bottom - g.top) / 2,
                                   0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        // Over an item the column moves within the header; anywhere else, the empty part of the
        // header included, it is outside.
        int index = DropIndexAt(point);
        if (index >= 0) {
            m_nDropMode = DROP_HEADER;
        } else {
            // A column that may not leave gets DROP_STAY, and the drop target is then not looked
            // at.
            m_nDropMode = (GetColumnFlags(m_nPressed) & ODHDF_NODRAGOUT) ? DROP_STAY : DROP_NONE;
            if (m_nDropMode == DROP_NONE) {
                POINT screen = point;
                ::ClientToScreen(m_hWnd, &screen);
                if (::PtInRect(&m_rcDropTarget, screen))
                    m_nDropMode = DROP_TARGET;
            }
        }
        std::vector<int> order = GetOrder();
        int from = int(std::find(order.begin(), order.end(), m_nPressed) - order.begin());
        // Both sides of the dragged column mean no move, so the marker is hidden. The mode stays
        // DROP_HEADER, and EndDrag then does nothing because the drop index is -1.
        if (index == from || index == from + 1)
            index = -1;
        // The marker is touched when the position changes, not at every mouse move.
        if (index != m_nDropIndex)
            SetHotDivider(FALSE, DWORD(index));
        ApplyDragCursor();
        return;
    }
    CHeaderCtrl::DefWindowProc(WM_MOUSEMOVE, flags, MAKELPARAM(point.x, point.y));
}

void CODHeaderCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bDragging) {
        EndDrag(TRUE);
        return;
    }
    m_bPressed = FALSE;
    BOOL tracked = m_bTracking;
    // The release carries its own position, which the system uses for the final width, so it needs
    // the same limits as the moves.
    if (m_bTracking)
        LimitTrack(point);
    // The system lets the mouse go in here: that is the release, not a loss.
    m_bReleasing = TRUE;
    CHeaderCtrl::DefWindowProc(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
    m_bReleasing = FALSE;
    m_bTracking = FALSE;
    // The tracked column keeps its new width and the columns after it take up the rest. This needs
    // m_nTrackItem, which is reset afterwards.
    if (tracked && m_nFitMode == 1)
        FitColumns(m_nTrackItem);
    m_nTrackItem = -1;
}

void CODHeaderCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    HDHITTESTINFO info{point, 0, -1};
    HitTest(&info);
    // Swallowed so that the system sends no divider double-click notice, which a parent could
    // answer by resizing the fixed column.
    if (info.iItem >= 0 && (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && (GetColumnFlags(info.iItem) & ODHDF_FIXED))
        return;
    CHeaderCtrl::DefWindowProc(WM_LBUTTONDBLCLK, flags, MAKELPARAM(point.x, point.y));
}

void CODHeaderCtrl::OnCancelMode()
{
    Default();
    EndMouseStates();
}

// Another window took the mouse (a modal box opening over the dialog takes it without
// WM_CANCELMODE reaching the header), or it was let go: the header cannot see the release.
void CODHeaderCtrl::OnCaptureChanged(CWnd* wnd)
{
    Default();
    // A capture that goes to the header itself is no loss. A release during a normal button-up is
    // left to OnLButtonUp, which still has to finish the track.
    if (!m_bReleasing && (wnd == nullptr || wnd->GetSafeHwnd() != m_hWnd))
        EndMouseStates();
}

// The drag windows are top-level: they would stay on screen after the header's window.
void CODHeaderCtrl::OnDestroy()
{
    // Runs before the system's handling, while the window still exists for the end of the drag to
    // use.
    if (m_bDragging)
        EndDrag(FALSE);
    SetHotDivider(FALSE, DWORD(-1));  // a marker another window put up (the column chooser's drag)
    // Cleared directly and not through EndTrack, which could refit the columns of a window that is
    // going away.
    m_bTracking = FALSE;
    m_bPressed = FALSE;
    m_nTrackItem = -1;
    Default();
}

// A drag ends without a drop, a track as at a release, a press is forgotten.
void CODHeaderCtrl::EndMouseStates()
{
    // A drag also has m_bPressed set, so it must be tested first; otherwise the ghost and marker
    // would be left behind.
    if (m_bDragging) {
        EndDrag(FALSE);
    } else if (m_bTracking) {
        EndTrack();
    } else if (m_bPressed) {
        m_bPressed = FALSE;
        Invalidate(FALSE);
    }
}

// The system has let go of the divider: the header's own track ends too, and in fit mode the
// columns after it fill the header again, as at a release.
void CODHeaderCtrl::EndTrack()
{
    // Kept in a local because the member is reset before FitColumns needs the item as its anchor.
    const int item = m_nTrackItem;
    m_bTracking = FALSE;
    m_bPressed = FALSE;
    m_nTrackItem = -1;
    if (m_nFitMode == 1)
        FitColumns(item);
}
