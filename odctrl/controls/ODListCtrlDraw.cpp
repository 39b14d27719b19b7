// Layout, scroll ranges, hit test and painting of the list control.
#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/PaintDC.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "odctrl/core/ODDrawSurfaces.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws every second pixel of a horizontal or vertical line.
void DottedLine(CDC* dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    if (x0 == x1) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); y += 2)
            ::SetPixel(dc->GetSafeHdc(), x0, y, colour);
    } else {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); x += 2)
            ::SetPixel(dc->GetSafeHdc(), x, y0, colour);
    }
}

}  // namespace

// ---- Layout and scrolling ----

void CODListCtrl::RecalcLayout(int cx, int cy)
{
    m_rcClient = RECT{0, 0, cx, cy};
    if (m_wndHeader.m_hWnd == nullptr)
        return;
    RECT rc = m_rcClient;
    WINDOWPOS wp{};
    HDLAYOUT layout{&rc, &wp};
    m_wndHeader.Layout(&layout);
    int headerHeight = (GetListStyle() & ODLCS_NOHEADER) ? 0 : wp.cy;
    m_rcHeader = RECT{0, 0, cx, headerHeight};
    m_rcClient.top = headerHeight;
    m_rcTopRow = RECT{0, 0, 0, 0};
    if (GetListStyle() & ODLCS_TOPROW) {
        int band = m_nRowHeight + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
        m_rcTopRow = RECT{0, headerHeight, cx, headerHeight + band};
        m_rcClient.top += band;
    }
    if (m_bInLayout)
        return;
    m_bInLayout = TRUE;
    ScrollTo(SB_HORZ, GetScrollPosition(SB_HORZ));
    ScrollTo(SB_VERT, GetScrollPosition(SB_VERT));
    m_bInLayout = FALSE;
}

void CODListCtrl::RefitScroll()
{
    if (m_hWnd == nullptr)
        return;
    ScrollTo(SB_HORZ, GetScrollPosition(SB_HORZ));
    ScrollTo(SB_VERT, GetScrollPosition(SB_VERT));
}

// Inside a scroll-bar container the container's skinned bars are the list's bars.
CSBContainerWnd* CODListCtrl::Container() const
{
    CWnd* parent = m_hWnd != nullptr ? GetParent() : nullptr;
    auto* box = dynamic_cast<CSBContainerWnd*>(parent);
    return box != nullptr && box->GetClient() == this ? box : nullptr;
}

BOOL CODListCtrl::GetBarInfo(int bar, SCROLLINFO* si)
{
    if (m_hWnd == nullptr)
        return FALSE;
    if (CSBContainerWnd* box = Container())
        return box->GetScrollInfo(bar, si, si->fMask);
    return ::GetScrollInfo(m_hWnd, bar, si);
}

void CODListCtrl::SetBarInfo(int bar, SCROLLINFO* si, BOOL show)
{
    if (CSBContainerWnd* box = Container()) {
        box->SetScrollInfo(bar, si, TRUE);
        // Showing or hiding a bar resizes this list, which refits its bars: once is enough.
        if (!m_bInBarShow) {
            m_bInBarShow = TRUE;
            box->ShowScrollBar(bar, show);
            m_bInBarShow = FALSE;
        }
        return;
    }
    // A changed bar is drawn with the rows at the next paint, not at once: rows added one at a
    // time then draw it once, not once for each row.
    SCROLLINFO before{sizeof before, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    const BOOL known = ::GetScrollInfo(m_hWnd, bar, &before);
    ::SetScrollInfo(m_hWnd, bar, si, FALSE);
    SCROLLINFO after{sizeof after, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, bar, &after);
    if (!known || before.nMin != after.nMin || before.nMax != after.nMax || before.nPage != after.nPage ||
        before.nPos != after.nPos)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    ::ShowScrollBar(m_hWnd, bar, show);
}

int CODListCtrl::GetScrollPosition(int bar)
{
    SCROLLINFO si{sizeof si, SIF_POS | SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetBarInfo(bar, &si))
        return 0;
    int limit = bar == SB_VERT ? std::max(0, m_model.GetItemCount() - 1) : m_nTotalColumnWidth;
    return std::clamp(si.nPos, 0, std::max(0, limit));
}

int CODListCtrl::GetTopPosition()
{
    return GetScrollPosition(SB_VERT);
}

int CODListCtrl::CountPageRows(BOOL fullOnly, int first)
{
    first = std::max(0, first);
    return CountPageRows(fullOnly, &first, nullptr, FALSE);
}

int CODListCtrl::CountPageRows(BOOL fullOnly, int* first, int* last, BOOL backward)
{
    const int count = m_model.GetItemCount();
    const int step = backward ? -1 : 1;
    int pos = backward ? (last != nullptr ? *last : count - 1) : (first != nullptr ? *first : GetTopPosition());
    int counted = pos;
    int height = m_rcClient.bottom - m_rcClient.top;
    int n = 0;
    for (; pos >= 0 && pos < count && height > 0; pos += step) {
        // Without variable heights every row is as high as the next: no row needs to be asked for.
        height -= m_nRowHeight + (m_bVariableRowHeight ? RowExtra(m_model.GetRowRecord(pos, -1)) : 0);
        if (fullOnly && height < 0)
            break;
        counted = pos;
        ++n;
    }
    int* end = backward ? first : last;
    if (end != nullptr)
        *end = counted;
    return n;
}

// The first row of the page whose last full row is `last` (the row itself when it alone is
// taller than the page).
int CODListCtrl::FirstOfPageEndingAt(int last)
{
    int first = last;
    CountPageRows(TRUE, &first, &last, TRUE);
    return first;
}

void CODListCtrl::ScrollTo(int bar, int pos)
{
    const int width = m_rcClient.right - m_rcClient.left;
    const int height = m_rcClient.bottom - m_rcClient.top;
    if (width < 1 || height < 1)
        return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (bar == SB_HORZ) {
        si.nPage = UINT(width);
        si.nMax = m_nTotalColumnWidth > width ? m_nTotalColumnWidth - 1 : 0;
        si.nPos = std::clamp(pos, 0, std::max(0, m_nTotalColumnWidth - width));
    } else {
        const int count = m_model.GetItemCount();
        int first = std::clamp(pos, 0, std::max(0, count - 1));
        // The last page is a full one: the first row never goes past the one that shows the end,
        // counted with each row's own height.
        if (count > 0)
            first = std::min(first, FirstOfPageEndingAt(count - 1));
        int page = CountPageRows(TRUE, first);
        si.nPage = UINT(std::max(1, page));
        si.nMax = count > page ? count - 1 : 0;
        si.nPos = first;
    }
    SetBarInfo(bar, &si, m_bScrollBars && si.nMax > si.nMin);
    if (bar == SB_HORZ && m_wndHeader.m_hWnd != nullptr) {
        const int hpos = GetScrollPosition(SB_HORZ);
        const UINT show = (GetListStyle() & ODLCS_NOHEADER) ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
        m_wndHeader.SetWindowPos(nullptr, -hpos, m_rcHeader.top, std::max(width, m_nTotalColumnWidth),
                                 m_rcHeader.bottom - m_rcHeader.top, SWP_NOZORDER | SWP_NOACTIVATE | show);
    }
    Invalidate(FALSE);
}

BOOL CODListCtrl::GetRowRect(int pos, int headerPos, RECT* out)
{
    const int hpos = GetScrollPosition(SB_HORZ);
    RECT rc{};
    if (pos == -1) {
        rc = m_rcTopRow;
        rc.bottom = rc.top + m_nRowHeight;
    } else {
        const int first = GetTopPosition();
        if (pos < first || pos >= m_model.GetItemCount())
            return FALSE;
        int top = m_rcClient.top;
        for (int p = first; p < pos; ++p) {
            ODLCRow* rec = m_model.GetRowRecord(p, -1);
            top += m_nRowHeight + RowExtra(rec);
            if (top >= m_rcClient.bottom)
                return FALSE;
        }
        rc = RECT{m_rcClient.left, top, m_rcClient.right, top + m_nRowHeight};
    }
    ::OffsetRect(&rc, -hpos, 0);
    if (headerPos >= 0) {
        int x = rc.left;
        for (int p = 0; p < headerPos && p < GetShownColumnCount(); ++p)
            x += ColumnSpan(GetColumnAtHeaderPos(p));
        if (headerPos >= GetShownColumnCount())
            return FALSE;
        rc.left = x;
        rc.right = x + ColumnSpan(GetColumnAtHeaderPos(headerPos));
    }
    *out = rc;
    return TRUE;
}

BOOL CODListCtrl::EnsureVisible(int pos)
{
    if (pos < 0 || pos >= m_model.GetItemCount())
        return FALSE;
    const int first = GetTopPosition();
    if (pos < first)
        ScrollTo(SB_VERT, pos);
    else if (pos >= first + CountPageRows(TRUE, first))
        ScrollTo(SB_VERT, FirstOfPageEndingAt(pos));  // the row becomes the last one in view
    return TRUE;
}

BOOL CODListCtrl::GetCellRect(int pos, int headerPos, RECT* out, BOOL needColumn)
{
    if (out == nullptr || (needColumn && headerPos < 0) || pos < -1 || pos >= m_model.GetItemCount())
        return FALSE;
    if (pos == -1)
        return GetRowRect(-1, headerPos, out);
    int top = m_rcClient.top;
    for (int p = 0; p < pos; ++p)
        top += m_nRowHeight + RowExtra(m_model.GetRowRecord(p, -1));
    RECT rc{m_rcClient.left, top, m_rcClient.right, top + m_nRowHeight};
    ::OffsetRect(&rc, -GetScrollPosition(SB_HORZ), 0);
    if (headerPos >= 0) {
        if (headerPos >= GetShownColumnCount())
            return FALSE;
        int x = rc.left;
        for (int hp = 0; hp < headerPos; ++hp)
            x += ColumnSpan(GetColumnAtHeaderPos(hp));
        rc.left = x;
        rc.right = x + ColumnSpan(GetColumnAtHeaderPos(headerPos));
    }
    *out = rc;
    return TRUE;
}

int CODListCtrl::HitTest(ODLCHitTestInfo* info)
{
    const POINT pt = info->pt;
    info->flags = 0;
    info->row = info->position = -2;
    info->column = info->headerPos = -1;
    info->node = nullptr;
    RECT area = m_rcClient;
    if (!::IsRectEmpty(&m_rcTopRow))
        area.top = m_rcTopRow.top;
    if (pt.y < area.top)
        info->flags |= ODLCHT_ABOVE;
    if (pt.y >= area.bottom)
        info->flags |= ODLCHT_BELOW;
    if (pt.x < area.left)
        info->flags |= ODLCHT_LEFT;
    if (pt.x >= area.right)
        info->flags |= ODLCHT_RIGHT;
    if (info->flags != 0)
        return -2;
    int pos = -2;
    RECT rowRect{};
    if (::PtInRect(&m_rcTopRow, pt)) {
        pos = -1;
        info->flags |= ODLCHT_TOPROW;
        GetRowRect(-1, -1, &rowRect);
    } else {
        int top = m_rcClient.top;
        for (int p = GetTopPosition(); p < m_model.GetItemCount() && top < m_rcClient.bottom; ++p) {
            ODLCRow* rec = m_model.GetRowRecord(p, -1);
            int extra = RowExtra(rec);
            if (pt.y < top + m_nRowHeight + extra) {
                pos = p;
                if (pt.y >= top + m_nRowHeight)
                    info->flags |= ODLCHT_EXTRA;
                break;
            }
            top += m_nRowHeight + extra;
        }
        if (pos == -2) {
            info->flags |= ODLCHT_NOWHERE;
            return -2;
        }
        GetRowRect(pos, -1, &rowRect);
    }
    info->position = pos;
    info->row = m_model.PositionToRow(pos);
    info->node = m_model.GetRowNode(pos);
    if (info->flags & ODLCHT_EXTRA)
        return pos;
    // The cells are walked left to right with their edges added up as they go: asking for each
    // cell's rectangle would add up the columns before it again each time.
    RECT band{};
    const BOOL inBand = GetRowRect(pos, -1, &band);
    int right = band.left;
    for (int hp = 0; inBand && hp < GetShownColumnCount(); ++hp) {
        RECT cell = band;
        cell.left = right;
        cell.right = right + ColumnSpan(GetColumnAtHeaderPos(hp));
        right = cell.right;
        if (pt.x < cell.left || pt.x >= cell.right)
            continue;
        info->headerPos = hp;
        info->column = GetColumnAtHeaderPos(hp);
        info->rect = cell;
        ODLCRow* rec = m_model.GetRowRecord(pos, info->column);
        int left = cell.left;
        if (hp == 0 && rec && rec->indent >= 0 && m_model.IsTree()) {
            left += m_nRowHeight * rec->indent;
            if ((rec->state & (ODLCIS_COLLAPSED | ODLCIS_EXPANDED)) && pt.x < left && pt.x >= left - m_nRowHeight) {
                info->flags |= ODLCHT_BUTTON;
                return pos;
            }
        }
        ODLCCell c;
        bool has = rec && CellStrGet(rec->cells, info->column, m_model.GetSeparator(), &c);
        int x = left + m_nCellSpacing;
        if (has && c.image >= 0 && m_pImageList != nullptr) {
            if (pt.x >= x && pt.x < x + m_cxImage) {
                info->flags |= ODLCHT_IMAGE;
                return pos;
            }
            x += m_cxImage + m_nCellSpacing;
        }
        if (has && c.check != -1) {
            if (pt.x >= x && pt.x < x + m_cxCheck) {
                info->flags |= ODLCHT_CHECK;
                return pos;
            }
            x += m_cxCheck + m_nCellSpacing;
        }
        info->flags |= pt.x >= left ? ODLCHT_TEXT : ODLCHT_NOWHERE;
        return pos;
    }
    info->flags |= ODLCHT_NOWHERE;
    return pos;
}

void CODListCtrl::InvalidateRow(int pos)
{
    InvalidateRows(pos, pos, FALSE);
}

void CODListCtrl::InvalidateRows(int from, int to, BOOL update)
{
    if (m_hWnd == nullptr || (from == -2 && to == -2))
        return;
    if (from == to || to == -2) {
        RECT rc{};
        if (!GetRowRect(from, -1, &rc))
            return;
        // The whole width, with the extra height under the row.
        rc.left = m_rcClient.left;
        rc.right = m_rcClient.right;
        if (from >= 0)
            rc.bottom += RowExtra(m_model.GetRowRecord(from, -1));
        InvalidateRect(&rc, FALSE);
    } else {
        RECT area = m_rcClient;
        if (!::IsRectEmpty(&m_rcTopRow))
            area.top = m_rcTopRow.top;
        InvalidateRect(&area, FALSE);
    }
    if (update)
        UpdateWindow();
}

void CODListCtrl::RedrawItems(int first, int last)
{
    InvalidateRows(first, last, FALSE);
}

// ---- Painting ----

BOOL CODListCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CODListCtrl::OnSize(UINT type, int cx, int cy)
{
    EndEdit(TRUE, nullptr);
    CWnd::OnSize(type, cx, cy);
    RecalcLayout(cx, cy);
}

void CODListCtrl::OnPaint()
{
    CPaintDC paint(this);
    PaintInto(&paint, paint.m_ps.rcPaint);
}

void CODListCtrl::PaintInto(CDC* dc, const RECT& area)
{
    if (dc == nullptr || ::IsRectEmpty(&area))
        return;
    SettleColumnOrder();
    // The caller's context comes back as it was (a printer's goes on to other drawing); meanwhile
    // the list draws only inside its client area, never on its header.
    const int saved = dc->SaveDC();
    RECT client{};
    GetClientRect(&client);
    dc->IntersectClipRect(&client);
    // On a palette device the control's palette is realised in the background for the paint.
    CPalette* oldPalette = nullptr;
    if ((dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && GetPalette() != nullptr) {
        oldPalette = dc->SelectPalette(&m_palette, TRUE);
        dc->RealizePalette();
    }
    // The header is kept out first so that painting without the buffer leaves it alone.
    if (!(GetListStyle() & ODLCS_NOHEADER))
        dc->ExcludeClipRect(&m_rcHeader);
    if (!m_bDoubleBuffer) {
        DrawList(dc);
    } else {
        // The buffer is the area's size; a printer is not buffered and gets the drawing itself.
        CODMemDC buffer(dc, &area, FALSE);
        DrawList(buffer.IsBuffering() ? static_cast<CDC*>(&buffer) : dc);
        if (m_hwndEdit != nullptr && ::IsWindow(m_hwndEdit)) {
            RECT edit{};
            ::GetWindowRect(m_hwndEdit, &edit);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
            dc->ExcludeClipRect(&edit);
        }
    }
    if (oldPalette != nullptr)
        dc->SelectPalette(oldPalette, TRUE);
    dc->RestoreDC(saved);
}

COLORREF CODListCtrl::BaseColor() const
{
    return (GetStyle() & WS_DISABLED) ? m_clr[CLR_3DFACE] : m_clr[CLR_BACKGROUND];
}

// Entry n of the colour table; CLR_NONE for a missing entry or a negative index.
COLORREF CODListCtrl::TableEntry(int index) const
{
    return index >= 0 && index < m_model.GetTableColorCount() ? m_model.GetTableColor(index) : CLR_NONE;
}

// The row's own background (its row value indexes the colour table) over the alternate-row
// colour; the selection colours over both.
COLORREF CODListCtrl::RowBackground(int pos, UINT state, int colorIndex, BOOL odd) const
{
    COLORREF c = BaseColor();
    if ((GetListStyle() & ODLCS_ALTROWS) && odd && TableEntry(0) != CLR_NONE)
        c = TableEntry(0);
    if (TableEntry(colorIndex) != CLR_NONE)
        c = TableEntry(colorIndex);
    if (pos >= -1 && (state & ODLCIS_SELECTED)) {
        if (m_bHasFocus)
            c = m_clr[CLR_BKSELECTED];
        else if (GetListStyle() & ODLCS_SHOWSELALWAYS)
            c = m_clr[CLR_BKSELECTEDNOFOCUS];
    }
    return c;
}

// A cell's text colour: its own (value D indexes the colour table) or the list's; a selected row
// takes the selection's text colour, unless ODLCS_OWNTEXTCOLOR keeps a cell's own colour.
COLORREF CODListCtrl::CellText(UINT state, int colorIndex) const
{
    const COLORREF own = TableEntry(colorIndex);
    const COLORREF plain = own != CLR_NONE ? own : m_clr[CLR_TEXT];
    const BOOL keepOwn = own != CLR_NONE && (GetListStyle() & ODLCS_OWNTEXTCOLOR);
    if (!(state & ODLCIS_SELECTED) || keepOwn)
        return plain;
    if (m_bHasFocus)
        return m_clr[CLR_TEXTSELECTED];
    return (GetListStyle() & ODLCS_SHOWSELALWAYS) ? m_clr[CLR_TEXTSELECTEDNOFOCUS] : plain;
}

void CODListCtrl::DrawList(CDC* dc)
{
    RECT clip{};
    if (dc->GetClipBox(&clip) == ERROR)
        return;
    RECT client{};
    GetClientRect(&client);
    const COLORREF base = BaseColor();
    RECT back{};
    if (::IntersectRect(&back, &clip, &client))
        DrawBackground(dc, back, base);
    CFont font;
    font.CreateFontIndirect(&m_lfFont);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    const int hpos = GetScrollPosition(SB_HORZ);
    FillGutter(dc, clip, hpos);
    if (!::IsRectEmpty(&m_rcTopRow)) {
        int edge = 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME);
        RECT sep{client.left, m_rcTopRow.bottom - edge, client.right, m_rcTopRow.bottom};
        dc->FillSolidRect(&sep, m_clr[CLR_3DFACE]);
        dc->Draw3dRect(&sep, m_clr[CLR_3DHILIGHT], m_clr[CLR_3DDARKSHADOW]);
        RECT row{m_rcTopRow.left - hpos, m_rcTopRow.top, m_rcTopRow.left - hpos + std::max(m_nTotalColumnWidth, int(client.right)),
                 m_rcTopRow.bottom - edge};
        DrawRow(dc, row, clip, -1, FALSE);
        if (m_bHasFocus && m_hwndEdit == nullptr && m_model.GetFocusRow() == -1 && m_nFocusColumn < 0)
            DrawFocusFrame(dc, row, TRUE);
    }
    const int count = m_model.GetItemCount();
    if (count == 0 && !m_strEmptyText.empty()) {
        RECT rc{client.left, m_rcClient.top + 2, client.right, m_rcClient.top + 2 + m_nRowHeight};
        if (m_nTotalColumnWidth > 0 && m_nTotalColumnWidth < client.right)
            rc.right = rc.left + m_nTotalColumnWidth;
        dc->SetTextColor(m_clr[CLR_TEXT]);
        dc->DrawText(m_strEmptyText.c_str(), -1, &rc, DT_CENTER | DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX);
    }
    int top = m_rcClient.top;
    CPen grid;
    grid.CreatePen(m_nGridPenStyle, 1, m_clr[CLR_GRID]);
    CPen* oldPen = dc->SelectObject(&grid);
    int pos = GetTopPosition();
    for (; pos < count && top < clip.bottom && top < m_rcClient.bottom; ++pos) {
        ODLCRow* rec = m_model.GetRowRecord(pos, -1);
        const int h = m_nRowHeight + RowExtra(rec);
        // Rows are painted across the columns only; the rest is the list's background.
        RECT row{m_rcClient.left - hpos, top, m_rcClient.left - hpos + m_nTotalColumnWidth, top + h};
        // A tree row (its colour, its focus frame) starts after its indent and expand button.
        RECT shown = row;
        shown.left = std::min(row.left + TreeIndent(rec), int(row.right));
        if (row.bottom > clip.top)
            DrawRow(dc, shown, clip, pos, pos % 2 == 1);
        if (RowExtra(rec) > 0)
            NotifyExtraArea(dc, pos, row);
        if (GetListStyle() & ODLCS_HGRID) {
            dc->MoveTo(row.left, row.bottom - 1);
            dc->LineTo(m_rcClient.left - hpos + m_nTotalColumnWidth, row.bottom - 1);
        }
        if (m_bHasFocus && m_hwndEdit == nullptr && pos == m_model.GetFocusRow() &&
            (!(GetListStyle() & ODLCS_CELLFOCUS) || m_nFocusColumn < 0))
            DrawFocusFrame(dc, shown);
        top += h;
    }
    // Under parent-drawn cells the horizontal grid goes on below the last row.
    const DWORD ruled = ODLCS_HGRID | ODLCS_OWNERDRAWCELLS;
    if ((GetListStyle() & ruled) == ruled && pos >= count) {
        for (; top + m_nRowHeight <= std::min(int(clip.bottom), int(m_rcClient.bottom)); top += m_nRowHeight) {
            dc->MoveTo(m_rcClient.left - hpos, top + m_nRowHeight - 1);
            dc->LineTo(m_rcClient.left - hpos + m_nTotalColumnWidth, top + m_nRowHeight - 1);
        }
    }
    if (GetListStyle() & ODLCS_VGRID) {
        int x = m_rcClient.left - hpos;
        for (int hp = 0; hp < GetShownColumnCount() && x < clip.right; ++hp) {
            x += ColumnSpan(GetColumnAtHeaderPos(hp));
            dc->MoveTo(x - 1, m_rcClient.top);
            dc->LineTo(x - 1, std::min(top, int(m_rcClient.bottom)));
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    DrawTreeLines(dc);
}

void CODListCtrl::DrawRow(CDC* dc, RECT row, const RECT& clip, int pos, BOOL odd)
{
    ODLCRow* rec = m_model.GetRowRecord(pos, -1);
    UINT state = m_model.GetRowState(pos);
    COLORREF bg = RowBackground(pos, state, rec != nullptr ? rec->rowValue : -1, odd);
    RECT fill = row;
    fill.bottom = row.top + m_nRowHeight + (pos >= 0 ? RowExtra(rec) : 0);
    // Over a background picture only rows with a colour of their own hide it.
    const COLORREF base = BaseColor();
    if (!HasBkImage() || bg != base || pos == -1)
        dc->FillSolidRect(&fill, bg);
    dc->SetBkColor(bg);
    CFont bold;
    CFont* oldFont = nullptr;
    if (state & ODLCIS_BOLD) {
        bold.CreateFontIndirect(&m_lfBoldFont);
        oldFont = dc->SelectObject(&bold);
    }
    // The row handed in starts after a tree row's indent; its first cell still ends at its
    // column's right edge, and the expand button stands in the square left of the row.
    const int indent = pos >= 0 ? TreeIndent(rec) : 0;
    int x = row.left - indent;
    for (int hp = 0; hp < GetShownColumnCount() && x < clip.right; ++hp) {
        const int col = GetColumnAtHeaderPos(hp);
        const int w = ColumnSpan(col);
        RECT cell{x, row.top, x + w, row.top + m_nRowHeight};
        x += w;
        if (cell.right <= clip.left)
            continue;
        if (hp == 0 && indent > 0) {
            RECT button{row.left - m_nRowHeight, cell.top, row.left, cell.bottom};
            if (rec->state & (ODLCIS_COLLAPSED | ODLCIS_EXPANDED))
                DrawExpandButton(dc, button, (rec->state & ODLCIS_EXPANDED) != 0);
            cell.left = std::min(cell.right, int(row.left));
        }
        const BOOL focusCell = pos == m_model.GetFocusRow() && hp == m_nFocusColumn &&
                               (pos == -1 || (GetListStyle() & ODLCS_CELLFOCUS));
        ODLCCell c;
        ODLCRow* cellRec = m_model.GetRowRecord(pos, col);
        const int textIndex = cellRec != nullptr && CellStrGet(cellRec->cells, col, m_model.GetSeparator(), &c) ? c.valueD : -1;
        if (focusCell)
            dc->FillSolidRect(&cell, base);
        dc->SetTextColor(focusCell ? CellText(0, textIndex) : CellText(state, textIndex));
        RECT inner{cell.left + m_nCellSpacing, cell.top, cell.right - m_nCellSpacing, cell.bottom};
        DrawCell(dc, inner, pos, col, state);
        if (focusCell && m_bHasFocus && m_hwndEdit == nullptr)
            DrawFocusFrame(dc, cell, pos == -1);
    }
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

int CODListCtrl::DrawCell(CDC* dc, RECT cell, int pos, int col, UINT state)
{
    ODLCRow* rec = m_model.GetRowRecord(pos, col);
    if (rec != nullptr && ((rec->state & ODLCIS_OWNERDRAW) || (GetListStyle() & ODLCS_OWNERDRAWCELLS))) {
        // The parent draws the cell; its answer is the width it used.
        ODLCNMHDR n{};
        n.hdr.code = UINT(-2063);
        n.row = pos;
        n.column = col;
        n.state = rec->state;
        n.node = rec->node;
        n.data = rec->data;
        n.rect = cell;
        n.hdc = dc->GetSafeHdc();
        return int(SendNotify(&n));
    }
    ODLCCell c;
    if (!rec || !CellStrGet(rec->cells, col, m_model.GetSeparator(), &c) || cell.right <= cell.left)
        return 0;
    // Image, check box and text left to right; a part that has no room ends the cell.
    int used = DrawCellImage(dc, cell, c, state | (rec->state & 0x180), col);
    if (used > 0)
        cell.left += used + m_nCellSpacing;
    else if (c.image >= 0 && m_pImageList != nullptr)
        return 0;
    used = DrawCellCheck(dc, cell, c, col);
    if (used > 0)
        cell.left += used + m_nCellSpacing;
    else if (c.check != -1)
        return 0;
    if (c.length < 0 || cell.right <= cell.left)
        return 0;
    const ODLCColumn* column = m_model.GetColumn(col);
    UINT align = column ? (column->fmt & 3) : 0;
    if (align == 3)
        return 0;
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
               (align == 1 ? DT_RIGHT : (align == 2 ? DT_CENTER : DT_LEFT));
    dc->DrawText(c.text.c_str(), -1, &cell, fmt);
    SIZE size{};
    ::GetTextExtentPoint32A(dc->GetSafeHdc(), c.text.c_str(), int(c.text.size()), &size);
    return std::clamp(int(size.cx), 0, int(cell.right - cell.left));
}

void CODListCtrl::DrawCheck(CDC* dc, RECT box, int state)
{
    const BOOL radio = state >= 4 && state <= 7;
    const BOOL checked = state >= 0 && state < 8 && (state & 1);
    const BOOL cross = state >= 0 && state < 8 && (state & 2);
    UINT look = m_nCheckFrameState | (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (checked ? DFCS_CHECKED : 0);
    dc->DrawFrameControl(&box, DFC_BUTTON, look);
    if (!cross)
        return;
    CPen red;
    red.CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&red);
    RECT in{box.left + 1 + (radio ? 1 : 0), box.top + 1, box.right - 1 + (radio ? 1 : 0), box.bottom - 1};
    dc->MoveTo(in.left, in.top);
    dc->LineTo(in.right, in.bottom);
    dc->MoveTo(in.right, in.top);
    dc->LineTo(in.left, in.bottom);
    dc->SelectObject(old);
}

void CODListCtrl::DrawExpandButton(CDC* dc, RECT rect, BOOL expanded)
{
    if (rect.right < rect.left)
        return;
    const int cx = rect.left + (rect.bottom - rect.top) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    RECT outer{cx - 4, cy - 4, cx + 5, cy + 5};
    dc->FillSolidRect(&outer, m_clr[CLR_3DSHADOW]);
    RECT inner{cx - 3, cy - 3, cx + 4, cy + 4};
    dc->FillSolidRect(&inner, BaseColor());
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_clr[CLR_TEXT]);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(cx - 2, cy);
    dc->LineTo(cx + 3, cy);
    if (!expanded) {
        dc->MoveTo(cx, cy - 2);
        dc->LineTo(cx, cy + 3);
    }
    dc->SelectObject(old);
}

// The parent paints the extra area under a row (from its normal bottom to its full bottom).
void CODListCtrl::NotifyExtraArea(CDC* dc, int pos, const RECT& row)
{
    ODLCNMHDR n{};
    n.hdr.code = UINT(-2048);
    n.row = pos;
    n.column = -1;
    n.node = m_model.GetRowNode(pos);
    n.state = m_model.GetRowState(pos);
    n.rect = RECT{row.left, row.top + m_nRowHeight, row.right, row.bottom};
    n.hdc = dc->GetSafeHdc();
    SendNotify(&n);
}

void CODListCtrl::DrawFocusFrame(CDC* dc, RECT rect, BOOL topRow)
{
    if (m_nFocusFrameStyle == PS_NULL || m_clrFocusFrame == 0xFFFFFFFF)
        return;
    // Off the grid lines: in by a pixel at the sides and (except on the top row) at the bottom.
    if (GetListStyle() & (ODLCS_HGRID | ODLCS_VGRID)) {
        rect.left += 1;
        rect.right -= 1;
        if (!topRow)
            rect.bottom -= 1;
    }
    dc->SetBkColor(BaseColor());
    dc->SetTextColor(m_clr[CLR_TEXT]);
    CPen pen;
    pen.CreatePen(m_nFocusFrameStyle, 1, m_clrFocusFrame);
    CPen* old = dc->SelectObject(&pen);
    HGDIOBJ oldBrush = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
    dc->Rectangle(&rect);
    ::SelectObject(dc->GetSafeHdc(), oldBrush);
    dc->SelectObject(old);
}

void CODListCtrl::DrawTreeLines(CDC* dc)
{
    if (!(GetListStyle() & ODLCS_TREELINES) || !m_bTreeLines)
        return;
    const int hpos = GetScrollPosition(SB_HORZ);
    const int first = GetTopPosition();
    const int half = m_nRowHeight / 2;
    DrawTrunksFromAbove(dc, first);
    for (int pos = first; pos < m_model.GetItemCount(); ++pos) {
        ODLCRow* rec = m_model.GetRowRecord(pos, -1);
        RECT row{};
        if (!rec || rec->indent < 0 || !GetRowRect(pos, -1, &row))
            break;
        const int indent = m_rcClient.left - hpos + m_nRowHeight * rec->indent;
        const int cx = indent - half;
        const int cy = (row.top + row.bottom) / 2;
        DottedLine(dc, cx, cy, indent + half - 2, cy, m_clr[CLR_TREELINES]);
        ODLCTreeNode* node = rec->node;
        ODLCTreeNode* next = node ? node->nextSibling : nullptr;
        if (next != nullptr) {
            int nextPos = m_model.GetNodeRow(next);
            RECT sib{};
            int bottom = nextPos >= 0 && GetRowRect(nextPos, -1, &sib) ? sib.top + 10 : m_rcClient.bottom;
            DottedLine(dc, cx, row.top, cx, std::min(bottom, int(m_rcClient.bottom)), m_clr[CLR_TREELINES]);
        }
    }
}

// The vertical lines of the nodes scrolled above the view that still run through it: each
// ancestor of the first row shown with a next sibling, down to that sibling; and the line of the
// first row's previous sibling, down into the first row.
void CODListCtrl::DrawTrunksFromAbove(CDC* dc, int first)
{
    ODLCRow* rec = m_model.GetRowRecord(first, -1);
    ODLCTreeNode* node = rec != nullptr && rec->indent >= 0 ? rec->node : nullptr;
    RECT top{};
    if (node == nullptr || first <= 0 || !GetRowRect(first, -1, &top))
        return;
    const int hpos = GetScrollPosition(SB_HORZ);
    const int half = m_nRowHeight / 2;
    const int bottom = int(m_rcClient.bottom);
    auto trunk = [&](int indent, int to) {
        const int cx = m_rcClient.left - hpos + m_nRowHeight * indent - half;
        DottedLine(dc, cx, top.top, cx, std::min(to, bottom), m_clr[CLR_TREELINES]);
    };
    // The row above is the parent itself unless the first row has a sibling before it.
    if (m_model.GetRowNode(first - 1) != node->parent)
        trunk(rec->indent, top.top + 10);
    for (ODLCTreeNode* a = node->parent; a != nullptr && a->parent != nullptr; a = a->parent) {
        if (a->nextSibling == nullptr)
            continue;
        const int nextPos = m_model.GetNodeRow(a->nextSibling);
        RECT sib{};
        trunk(rec->indent - (node->depth - a->depth), nextPos >= 0 && GetRowRect(nextPos, -1, &sib) ? sib.top + 10 : bottom);
    }
}
