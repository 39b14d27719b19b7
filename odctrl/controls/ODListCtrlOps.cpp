// The list control's smaller operations: cell images and checks, node selection and visibility,
// page moves, sorting again, column-wide operations and text measures.
#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/PaintDC.h"

#include <algorithm>
#include <cstring>

namespace {

ODLCItem CellItem(int pos, int col, uint32_t mask)
{
    ODLCItem item;
    item.mask = mask;
    item.iItem = pos;
    item.iSubItem = col;
    return item;
}

}  // namespace

int CODListCtrl::GetItemImage(int pos, int col)
{
    ODLCItem item = CellItem(pos, col, 0);
    return m_model.GetItem(&item) && (item.mask & ODLCIF_IMAGE) ? item.iImage : -1;
}

BOOL CODListCtrl::SetItemImage(int pos, int col, int image)
{
    ODLCItem item = CellItem(pos, col, ODLCIF_IMAGE);
    item.iImage = image;
    if (!m_model.SetItem(&item))
        return FALSE;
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
        if (pos >= 0)
            m_model.SelectRange(pos, pos, true, keep || i > 0);
    }
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

BOOL CODListCtrl::EnsureNodeVisible(ODLCTreeNode* node)
{
    if (!m_model.ExpandAncestors(node))
        return FALSE;
    Refresh();
    return EnsureVisible(m_model.GetNodeRow(node));
}

BOOL CODListCtrl::IsRowVisible(int pos, BOOL full)
{
    const int first = GetTopPosition();
    return pos >= first && pos < first + CountPageRows(full, first);
}

int CODListCtrl::GetPageSize(BOOL full)
{
    return CountPageRows(full, GetTopPosition());
}

void CODListCtrl::PageUp()
{
    const int first = GetTopPosition();
    ScrollTo(SB_VERT, std::max(0, first - std::max(1, CountPageRows(TRUE, first))));
}

void CODListCtrl::PageDown()
{
    const int first = GetTopPosition();
    ScrollTo(SB_VERT, first + std::max(1, CountPageRows(TRUE, first)));
}

BOOL CODListCtrl::HideAllColumns()
{
    while (GetShownColumnCount() > 0)
        if (!HideColumn(GetColumnAtHeaderPos(0)))
            return FALSE;
    Invalidate(FALSE);
    return TRUE;
}

BOOL CODListCtrl::DeleteAllColumns()
{
    while (m_model.GetColumnCount() > 0)
        if (!DeleteColumn(0))
            return FALSE;
    return TRUE;
}

BOOL CODListCtrl::GetSortInfo(int* col, BOOL* ascending)
{
    BOOL up = TRUE;
    const int index = m_wndHeader.m_hWnd != nullptr ? m_wndHeader.GetSortColumn(&up) : -1;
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
    return GetSortInfo(&col, &ascending) && SortItems(col, ascending);
}

void CODListCtrl::EnableColumnDrag(BOOL enable)
{
    if (m_wndHeader.m_hWnd == nullptr)
        return;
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
    dc.SelectObject(old);
    return int(size.cx);
}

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
    return int(tm.tmHeight + tm.tmExternalLeading) * lines;
}
