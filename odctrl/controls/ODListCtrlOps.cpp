// The list control's operations on rows (plain, tree and owner data, each keeping the scroll
// range and the picture up to date), cell images and checks, selection by position or node,
// visibility and pages, sorting, column-wide operations, text measures and the clipboard.
#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/PaintDC.h"
#include "host/afx/WinApp.h"
#include "host/kernel/globalmem.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the request for one cell that the image and check methods hand to the model. Setters name
// the part they write in the mask; getters pass 0 and test the mask after the model's GetItem, so
// a part the cell lacks can be told from a value.
ODLCItem CellItem(int pos, int col, uint32_t mask)
{
    ODLCItem item;
    item.mask = mask;
    item.iItem = pos;
    item.iSubItem = col;
    return item;
}

}  // namespace

// A negative position means that nothing was inserted, so the scroll range and picture are left
// alone and the value goes back to the caller.
int CODListCtrl::InsertItem(const ODLCItem* item)
{
    const int pos = m_model.InsertItem(item);
    if (pos >= 0)
        Refresh();
    return pos;
}

BOOL CODListCtrl::SetItem(const ODLCItem* item)
{
    if (!m_model.SetItem(item))
        return FALSE;
    // A new extra height changes the page: the range is refitted with the repaint.
    if (m_bRedrawScrollBars)
        Refresh();
    return TRUE;
}

BOOL CODListCtrl::SetItemData(int pos, DWORD data)
{
    return m_model.SetItemData(pos, data);
}

int CODListCtrl::DeleteAllItems()
{
    // An open edit is ended first, while the row it belongs to still exists.
    EndEdit(FALSE, nullptr);
    const int done = m_model.DeleteAllItems();
    if (done && m_hWnd != nullptr) {
        // Back to the top before the refit, so that the view does not stay at a row that is gone.
        ScrollTo(SB_VERT, 0);
        Refresh();
    }
    return done;
}

ODLCTreeNode* CODListCtrl::InsertTreeItem(const char* text, uintptr_t parent, uintptr_t after, int sortKey)
{
    ODLCTreeNode* node = m_model.InsertTreeItem(text, parent, after, sortKey);
    if (node != nullptr)
        Refresh();
    return node;
}

ODLCTreeNode* CODListCtrl::InsertTreeItem(const ODLCItem* item, uintptr_t parent, uintptr_t after, int sortKey)
{
    ODLCTreeNode* node = m_model.InsertTreeItem(item, parent, after, sortKey);
    if (node != nullptr)
        Refresh();
    return node;
}

BOOL CODListCtrl::DeleteTreeItem(ODLCTreeNode* node)
{
    if (!m_model.DeleteTreeItem(node))
        return FALSE;
    Refresh();
    return TRUE;
}

BOOL CODListCtrl::ExpandAll(ODLCTreeNode* node, int code, int maxDepth)
{
    if (!m_model.ExpandAll(node, code, maxDepth))
        return FALSE;
    Refresh();
    return TRUE;
}

void CODListCtrl::SetItemCount(int count)
{
    m_model.SetItemCount(count);
    Refresh();
}

ODLCTreeNode* CODListCtrl::GetNextNode(ODLCTreeNode* node, int code)
{
    // Code 5 is the one code that depends on the view: the model does not know the scroll
    // position, so the top row is passed along. For other codes the argument is 0.
    return m_model.GetNextNode(node, code, code == 5 ? GetTopPosition() : 0);
}

void CODListCtrl::SelectRows(const int* positions, int count, BOOL keep)
{
    m_model.SelectRows(positions, count, keep != FALSE);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::SelectRow(int pos, BOOL keep)
{
    // The single position is passed as an array of one, so both methods share one path.
    SelectRows(&pos, 1, keep);
}

void CODListCtrl::SelectAll()
{
    m_model.SelectAll();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::InvertSelection()
{
    m_model.InvertSelection();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::ClearSelection()
{
    m_model.ClearSelection();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

int CODListCtrl::InsertTopRowCopy()
{
    int pos = m_model.InsertTopRowCopy();
    if (pos >= 0)
        Refresh();
    return pos;
}

int CODListCtrl::GetItemImage(int pos, int col)
{
    ODLCItem item = CellItem(pos, col, 0);
    // -1 stands both for a cell the model cannot give and for a cell without an image.
    return m_model.GetItem(&item) && (item.mask & ODLCIF_IMAGE) ? item.iImage : -1;
}

BOOL CODListCtrl::SetItemImage(int pos, int col, int image)
{
    ODLCItem item = CellItem(pos, col, ODLCIF_IMAGE);
    item.iImage = image;
    if (!m_model.SetItem(&item))
        return FALSE;
    // An image leaves the scroll range as it is, so repainting this row is enough.
    InvalidateRow(pos);
    return TRUE;
}

int CODListCtrl::GetItemCheck(int pos, int col)
{
    ODLCItem item = CellItem(pos, col, 0);
    return m_model.GetItem(&item) && (item.mask & ODLCIF_CHECK) ? item.nCheck : -1;
}

BOOL CODListCtrl::SetItemCheck(int pos, int col, int check)
{
    ODLCItem item = CellItem(pos, col, ODLCIF_CHECK);
    item.nCheck = check;
    if (!m_model.SetItem(&item))
        return FALSE;
    InvalidateRow(pos);
    return TRUE;
}

void CODListCtrl::SelectNodes(ODLCTreeNode* const* nodes, int count, BOOL keep)
{
    for (int i = 0; nodes != nullptr && i < count; ++i) {
        int pos = m_model.GetNodeRow(nodes[i]);
        // From the second node on the keep argument is true whatever the caller passed, so that
        // each call adds to the rows selected before it.
        if (pos >= 0)
            m_model.SelectRange(pos, pos, true, keep || i > 0, false, false);
    }
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

BOOL CODListCtrl::EnsureNodeVisible(ODLCTreeNode* node)
{
    // The ancestors are expanded first, because a node under a collapsed one has no row to scroll
    // to. Refresh then fits the scroll range to the new rows before EnsureVisible uses it.
    if (!m_model.ExpandAncestors(node))
        return FALSE;
    Refresh();
    return EnsureVisible(m_model.GetNodeRow(node));
}

BOOL CODListCtrl::IsRowVisible(int pos, BOOL full)
{
    const int first = GetTopPosition();
    // The range is half open: with top row 10 and 5 rows on the page, positions 10 to 14 are
    // visible and 15 is not.
    return pos >= first && pos < first + CountPageRows(full, first);
}

int CODListCtrl::GetPageSize(BOOL full)
{
    return CountPageRows(full, GetTopPosition());
}

void CODListCtrl::PageUp()
{
    const int first = GetTopPosition();
    // The step is at least one row, so a row taller than the page cannot stop the paging. From row
    // 3 with 10 rows to the page the target would be -7 and is raised to 0.
    ScrollTo(SB_VERT, std::max(0, first - std::max(1, CountPageRows(TRUE, first))));
}

void CODListCtrl::PageDown()
{
    const int first = GetTopPosition();
    ScrollTo(SB_VERT, first + std::max(1, CountPageRows(TRUE, first)));
}

BOOL CODListCtrl::HideAllColumns()
{
    // Position 0 is asked for anew on each pass, since hiding a column moves the next one there.
    // If a column refuses, the loop ends with FALSE and those already hidden stay hidden.
    while (GetShownColumnCount() > 0)
        if (!HideColumn(GetColumnAtHeaderPos(0)))
            return FALSE;
    Invalidate(FALSE);
    return TRUE;
}

// All at once, not column by column: each column deleted renumbers every column after it.
BOOL CODListCtrl::DeleteAllColumns()
{
    RemoveGutter();
    if (m_wndHeader.m_hWnd != nullptr) {
        // The sort mark is cleared while the header items still exist.
        m_wndHeader.SetSortColumn(-1, TRUE);
        // Deleted from the last to the first, so the indices still to come stay valid.
        for (int index = m_wndHeader.GetItemCount() - 1; index >= 0; --index)
            m_wndHeader.DeleteItem(index);
    }
    m_model.DeleteAllColumnRecords();
    // The column order is rebuilt only after the records are gone, so it cannot keep deleted
    // columns.
    SyncColumnOrder();
    if (m_hWnd != nullptr) {
        RefitScroll();
        Invalidate(FALSE);
    }
    return TRUE;
}

BOOL CODListCtrl::GetSortInfo(int* col, BOOL* ascending)
{
    BOOL up = TRUE;
    const int index = m_wndHeader.m_hWnd != nullptr ? m_wndHeader.GetSortColumn(&up) : -1;
    // The header knows its items by index, the list its columns by number. The item's lParam holds
    // that column number, which is what callers such as Resort need.
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    const int found = index >= 0 && m_wndHeader.GetItem(index, &hd) ? int(hd.lParam) : -1;
    if (col != nullptr)
        *col = found;
    if (ascending != nullptr)
        *ascending = up;
    return found >= 0;
}

BOOL CODListCtrl::Resort()
{
    int col = -1;
    BOOL ascending = TRUE;
    // Without a sort column GetSortInfo returns FALSE and SortItems is not called, so the rows
    // keep their order.
    return GetSortInfo(&col, &ascending) && SortItems(col, ascending);
}

void CODListCtrl::EnableColumnDrag(BOOL enable)
{
    if (m_wndHeader.m_hWnd == nullptr)
        return;
    // ModifyStyle takes the styles to remove first and those to add second; the unused side is 0.
    m_wndHeader.ModifyStyle(enable ? 0 : HDS_DRAGDROP, enable ? HDS_DRAGDROP : 0);
}

int CODListCtrl::GetStringWidth(const char* text)
{
    if (text == nullptr || m_hWnd == nullptr)
        return 0;
    CClientDC dc(this);
    CFont font;
    font.CreateFontIndirect(&m_lfFont);
    CFont* old = dc.SelectObject(&font);
    SIZE size{};
    ::GetTextExtentPoint32A(dc.GetSafeHdc(), text, int(std::strlen(text)), &size);
    // The font is declared after dc and so destroyed before it; it has to be selected out by then.
    // The other measuring methods do the same.
    dc.SelectObject(old);
    return int(size.cx);
}

// Returns -1 without a window. A null font means the list's own, built for this call.
int CODListCtrl::GetTextLinesHeight(CFont* font, int lines)
{
    if (m_hWnd == nullptr)
        return -1;
    CClientDC dc(this);
    CFont own;
    if (font == nullptr) {
        own.CreateFontIndirect(&m_lfFont);
        font = &own;
    }
    CFont* old = dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // The external leading is counted for every line, the last included: height 16, leading 2 and
    // 3 lines give 54.
    return int(tm.tmHeight + tm.tmExternalLeading) * lines;
}

// Walks the cell from the left in drawing order: spacing, image, check, text. For a cell from 100
// to 200 with spacing 4, a 16 wide image and a 13 wide check, the image is 104 to 120, the check
// 124 to 137 and the text 141 to 196.
BOOL CODListCtrl::GetSubItemRect(int pos, int col, RECT* out, int code)
{
    if (out == nullptr || code < ODLCR_CELL || code > ODLCR_FIRSTTEXT)
        return FALSE;
    // The caller's column is ignored for this code; the column shown first takes its place and
    // then goes through the text branch below.
    if (code == ODLCR_FIRSTTEXT)
        col = GetColumnAtHeaderPos(0);
    const int headerPos = GetHeaderPosOfColumn(col);
    RECT cell{};
    if (headerPos < 0 || !GetRowRect(pos, headerPos, &cell))
        return FALSE;
    if (code == ODLCR_CELL) {
        *out = cell;
        return TRUE;
    }
    ODLCRow* rec = m_model.GetRowRecord(pos, col);
    ODLCCell c;
    const bool has = rec != nullptr && CellStrGet(rec->cells, col, m_model.GetSeparator(), &c);
    // Only the column shown first carries the tree indent, one row height per level: level 2 with
    // rows of 20 moves the parts 40 to the right. ODLCR_CELL has returned by now, so its rectangle
    // includes the indent.
    if (headerPos == 0 && rec != nullptr && m_model.IsTree() && rec->indent >= 0)
        cell.left += m_nRowHeight * rec->indent;
    const bool image = has && c.image >= 0 && m_pImageList != nullptr;
    const bool check = has && c.check != -1;
    int x = cell.left + m_nCellSpacing;
    RECT part{x, cell.top, x, cell.bottom};
    if (code == ODLCR_IMAGE) {
        // A missing image gets zero width, which the test at the end turns into FALSE; a missing
        // check is handled the same way.
        part.right = image ? x + m_cxImage : x;
    } else {
        x += image ? m_cxImage + m_nCellSpacing : 0;
        if (code == ODLCR_CHECK) {
            part = RECT{x, cell.top, check ? x + m_cxCheck : x, cell.bottom};
        } else {
            x += check ? m_cxCheck + m_nCellSpacing : 0;
            part = RECT{x, cell.top, cell.right - m_nCellSpacing, cell.bottom};
        }
    }
    // A part missing, or not fitting before the spacing on the right, is no part.
    if (part.right <= part.left || part.right > cell.right - m_nCellSpacing)
        return FALSE;
    *out = part;
    return TRUE;
}

int CODListCtrl::MeasureTextHeight(CFont* font, const char* text, const RECT* rect)
{
    if (m_hWnd == nullptr)
        return -1;
    CClientDC dc(this);
    CFont own;
    if (font == nullptr) {
        own.CreateFontIndirect(&m_lfFont);
        font = &own;
    }
    CFont* old = dc.SelectObject(font);
    // DT_CALCRECT draws nothing but writes to the rectangle, so a copy is used and the caller's
    // stays unchanged. Without one, the text wraps at the total column width.
    RECT rc = rect != nullptr ? *rect : RECT{0, 0, m_nTotalColumnWidth, 0};
    const int h = ::DrawText(dc.GetSafeHdc(), text != nullptr ? text : "", -1, &rc,
                             DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK);
    dc.SelectObject(old);
    return h;
}

BOOL CODListCtrl::GetCellFitSize(int pos, int col, RECT* out, BOOL textOnly)
{
    if (out == nullptr)
        return FALSE;
    *out = RECT{0, 0, m_model.GetDefColumnWidth(), m_nRowHeight};
    // Column -1 asks for no particular cell and gets the default column width.
    if (col == -1)
        return TRUE;
    ODLCRow* rec = m_model.GetRowRecord(pos, col);
    ODLCCell c;
    const bool has = rec != nullptr && CellStrGet(rec->cells, col, m_model.GetSeparator(), &c);
    // Each part present adds its width and one spacing. With spacing 4, a 16 wide image and a 50
    // wide text the result is 4 + 20 + 54 = 78.
    int width = m_nCellSpacing;
    if (has && !textOnly && c.image >= 0 && m_pImageList != nullptr)
        width += m_cxImage + m_nCellSpacing;
    if (has && !textOnly && c.check != -1)
        width += m_cxCheck + m_nCellSpacing;
    if (has && !c.text.empty() && m_hWnd != nullptr) {
        CClientDC dc(this);
        CFont font;
        // Bold rows are measured with the bold font, since their text takes a different width.
        font.CreateFontIndirect((rec->state & ODLCIS_BOLD) ? &m_lfBoldFont : &m_lfFont);
        CFont* old = dc.SelectObject(&font);
        SIZE size{};
        ::GetTextExtentPoint32(dc.GetSafeHdc(), c.text.c_str(), int(c.text.size()), &size);
        dc.SelectObject(old);
        width += size.cx + m_nCellSpacing;
    }
    out->right = width;
    return TRUE;
}

BOOL CODListCtrl::SetRowHeight(int height)
{
    if (height < 1) {
        TheLog().Printf("【CODListCtrl::SetRowHeight】refused height %d", height);
        return FALSE;
    }
    m_nRowHeight = height;
    // Without a window the height is only stored; there is no client area to lay out yet.
    if (m_hWnd == nullptr)
        return TRUE;
    RECT rc{};
    GetClientRect(&rc);
    RecalcLayout(rc.right, rc.bottom);
    Invalidate();
    return TRUE;
}

void CODListCtrl::SetScrollPosition(int bar, int pos, BOOL redraw)
{
    if (m_hWnd == nullptr)
        return;
    // SIF_POS alone leaves the range and page of the bar unchanged. The thumb goes to the
    // container's bar if there is one, else to the window's own.
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    const BOOL repaint = redraw && m_bRedrawScrollBars;
    if (CSBContainerWnd* box = Container())
        box->SetScrollInfo(bar, &si, repaint);
    else
        ::SetScrollInfo(m_hWnd, bar, &si, repaint);
}

void CODListCtrl::SetRedraw(BOOL redraw)
{
    if (m_hWnd == nullptr)
        return;
    SendMessage(WM_SETREDRAW, redraw, 0);
    // Restored before the scroll calls below, since SetScrollPosition repaints a bar only while
    // this flag is set.
    m_bRedrawScrollBars = redraw ? TRUE : FALSE;
    if (!redraw)
        return;
    // Each bar is scrolled to where it already stands, to bring it up to date after the pause.
    // WM_SETREDRAW does not repaint by itself, hence the Invalidate and UpdateWindow.
    ScrollTo(SB_HORZ, GetScrollPosition(SB_HORZ));
    ScrollTo(SB_VERT, GetScrollPosition(SB_VERT));
    Invalidate();
    UpdateWindow();
}

// ---- Rows ----

int CODListCtrl::InsertItem(const char* text, int image, int check, int valueD)
{
    int pos = m_model.InsertItem(text, image, check, valueD);
    if (pos >= 0)
        Refresh();
    return pos;
}

BOOL CODListCtrl::SetItemText(int pos, int col, const char* text)
{
    if (!m_model.SetItemText(pos, col, text))
        return FALSE;
    InvalidateRow(pos);
    return TRUE;
}

int CODListCtrl::DeleteItem(int pos)
{
    int r = m_model.DeleteItem(pos);
    // Only a result of 1 leads to a refresh; any other is just handed back.
    if (r == 1)
        Refresh();
    return r;
}

BOOL CODListCtrl::SortItems(int col, BOOL ascending)
{
    int pos = GetHeaderPosOfColumn(col);
    // A column that is not shown has no header position and is refused before the rows are
    // touched.
    if (pos < 0 || !m_model.SortRows(col, ascending != FALSE))
        return FALSE;
    // The sort mark is set only after the model has sorted. It goes by header index, so the
    // display position is converted first.
    m_wndHeader.SetSortColumn(m_wndHeader.OrderToIndex(pos), ascending);
    // Sorting may carry the focus row out of view; if the list is set to, it follows the row.
    if (m_bKeepFocusVisible && GetFocusRow() >= 0)
        EnsureVisible(GetFocusRow());
    Invalidate(FALSE);
    return TRUE;
}

BOOL CODListCtrl::Expand(ODLCTreeNode* node, int code)
{
    if (!m_model.Expand(node, code))
        return FALSE;
    Refresh();
    return TRUE;
}

void CODListCtrl::Refresh()
{
    if (m_hWnd == nullptr)
        return;
    // The range is refitted first, so that the repaint uses the final scroll position.
    RefitScroll();
    Invalidate(FALSE);
}

void CODListCtrl::CopyToClipboard()
{
    // The text is built before the clipboard is opened, which keeps the clipboard from other
    // programs for a shorter time.
    std::string text = m_model.GetSelectionText(m_arrColumnOrder);
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    // CF_TEXT needs a terminating zero, hence the extra byte, and the clipboard needs movable
    // memory. Once SetClipboardData has accepted the block it belongs to the system and must not
    // be freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (block != nullptr) {
        if (void* p = ::GlobalLock(block)) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            ::GlobalUnlock(block);
            ::SetClipboardData(CF_TEXT, block);
        } else {
            ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
}
