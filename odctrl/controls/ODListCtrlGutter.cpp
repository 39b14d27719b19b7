// The list control's gutter: extra width at the left of the first shown column, kept out of the
// width the column reports, and the strip painted there.
#include "odctrl/controls/ODListCtrl.h"

#include "platform/log/LogFile.h"

BOOL CODListCtrl::SetGutterWidth(int width)
{
    if (width < 0) {
        TheLog().Printf("【CODListCtrl::SetGutterWidth】refused width %d", width);
        return FALSE;
    }
    RemoveGutter();
    m_nGutterWidth = width;
    ApplyGutter();
    Invalidate(FALSE);
    return TRUE;
}

void CODListCtrl::SetGutterFill(BOOL on)
{
    m_bGutter = on ? TRUE : FALSE;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::ApplyGutter()
{
    if (m_bGutterApplied || m_nGutterWidth <= 0 || m_wndHeader.m_hWnd == nullptr)
        return;
    const int col = GetColumnAtHeaderPos(0);
    const ODLCColumn* c = m_model.GetColumn(col);
    if (c == nullptr)
        return;
    // The limits are raised first so that the header takes the wider column.
    ODLCColumn rec = *c;
    const int width = rec.width + m_nGutterWidth;
    rec.minWidth += m_nGutterWidth;
    if (rec.maxWidth > 0)
        rec.maxWidth += m_nGutterWidth;
    m_model.SetColumnRecord(col, rec);
    m_nGutterHeaderItem = m_wndHeader.OrderToIndex(0);
    m_wndHeader.SetItemExtents(m_nGutterHeaderItem, rec.minWidth, rec.maxWidth);
    m_bGutterApplied = TRUE;
    StoreColumnWidth(col, width);
}

void CODListCtrl::RemoveGutter()
{
    if (!m_bGutterApplied)
        return;
    m_bGutterApplied = FALSE;
    // Taken back from the column it was given to, even when a drag has moved another one first.
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    const int index = m_nGutterHeaderItem;
    m_nGutterHeaderItem = -1;
    const ODLCColumn* c = index >= 0 && m_wndHeader.GetItem(index, &hd) ? m_model.GetColumn(int(hd.lParam)) : nullptr;
    if (c == nullptr)
        return;
    const int col = int(hd.lParam);
    ODLCColumn rec = *c;
    int width = rec.width - m_nGutterWidth;
    rec.minWidth -= m_nGutterWidth;
    if (rec.maxWidth > 0)
        rec.maxWidth -= m_nGutterWidth;
    if (rec.minWidth < 1 && width < 20)
        width = 20;
    rec.width = width;
    m_model.SetColumnRecord(col, rec);
    m_wndHeader.SetItemExtents(index, rec.minWidth, rec.maxWidth);
    StoreColumnWidth(col, width);
}

void CODListCtrl::FillGutter(CDC* dc, const RECT& clip, int hpos)
{
    if (!m_bGutter || m_nGutterWidth <= 0)
        return;
    const RECT strip{m_rcClient.left - hpos, m_rcClient.top, m_rcClient.left - hpos + m_nRowHeight, m_rcClient.bottom};
    if (strip.right > 0 && strip.right > clip.left)
        dc->FillSolidRect(&strip, m_clr[CLR_3DFACE]);
}

int CODListCtrl::GutterColumn() const
{
    if (!m_bGutterApplied || m_nGutterHeaderItem < 0)
        return -1;
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    return m_wndHeader.GetItem(m_nGutterHeaderItem, &hd) ? int(hd.lParam) : -1;
}

void CODListCtrl::SettleColumnOrder()
{
    if (!m_bColumnOrderDirty)
        return;
    RemoveGutter();
    SyncColumnOrder();
    ApplyGutter();
}
