// The list box's mouse, keys, sizing and scroll notices.

#include "odctrl/controls/ODListBox.h"

#include <algorithm>

void CODListBox::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    Default();
    SetFocus();
    const int row = ItemFromPoint(point.x, point.y);
    if (row < 0) {
        Repaint(FALSE);
        return;
    }
    const DWORD style = GetStyle();
    const BOOL selected = m_items.IsSelected(row);
    if (style & LBS_MULTIPLESEL) {
        MarkSelected(row, !selected);
    } else if (style & LBS_EXTENDEDSEL) {
        if (::GetAsyncKeyState(VK_CONTROL) < 0) {
            MarkSelected(row, !selected);
            m_nAnchor = row;
        } else {
            ClearSelection();
            if (::GetAsyncKeyState(VK_SHIFT) < 0) {
                const int anchor = std::max(m_nAnchor, 0);
                for (int i = std::min(anchor, row); i <= std::max(anchor, row); ++i)
                    MarkSelected(i, TRUE);
            } else {
                MarkSelected(row, TRUE);
                m_nAnchor = row;
            }
        }
    } else {
        ClearSelection();
        MarkSelected(row, TRUE);
    }
    m_nCurrent = row;
    Notify(LBN_SELCANCEL_CLICK);
    Notify(LBN_SELCHANGE);
    Repaint(FALSE);
}

void CODListBox::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags, (void)point;
    Notify(LBN_DBLCLK);
    Default();
}

void CODListBox::OnMouseMove(UINT flags, CPoint point)
{
    (void)flags;
    const int row = ItemFromPoint(point.x, point.y);
    // Hover selects only in a drop-down's single selection: a pass of the pointer must not wipe
    // a multiple one, nor change what a list on its own answers.
    const BOOL single = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0;
    if (row != m_nCurrent && row >= 0 && single && m_bHoverSelects) {
        ClearSelection();
        MarkSelected(row, TRUE);
    }
    if (row != m_nCurrent) {
        m_nCurrent = row;
        Repaint(FALSE);
    }
    if (!m_bHoverSelects && !m_bLeaveTracked) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bLeaveTracked = ::TrackMouseEvent(&track);
    }
}

// The pointer gone, a list on its own lights no row but its selection.
void CODListBox::OnMouseLeave()
{
    m_bLeaveTracked = FALSE;
    if (m_bHoverSelects || m_nCurrent < 0)
        return;
    m_nCurrent = -1;
    Repaint(FALSE);
}

void CODListBox::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat, (void)flags;
    Default();
    // Only the arrows move the selection: Ctrl, Shift and the keys the list has no use for leave
    // a multiple selection, or none, as it is.
    if (key != VK_UP && key != VK_DOWN)
        return;
    const int cur = GetCurSel();
    ClearSelection();
    int next = key == VK_UP ? cur - 1 : cur + 1;
    const int count = GetCount();
    if (count == 0)
        return;
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    m_nCurrent = next;
    MarkSelected(next, TRUE);
    // A row out of view is scrolled in wherever the view was left (the user may have scrolled
    // far from the selection): its top at the top going up, its bottom at the bottom going down.
    // Rows are placed by their own heights, not height x index.
    RECT r{};
    if (!GetItemRect(next, &r, TRUE)) {
        RECT client{};
        GetClientRect(&client);
        const int top = RowTop(next);
        const int pos = key == VK_UP ? top : top + GetItemHeight(next) - int(client.bottom - client.top);
        ScrollToDevicePosition(GetScrollPos(SB_HORZ), std::clamp(pos, 0, GetScrollLimit(SB_VERT)));
    }
    Repaint(FALSE);
    if (next != cur)
        Notify(LBN_SELCHANGE);
}

void CODListBox::Remeasure()
{
    for (int i = 0; i < GetCount(); ++i) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTBOX;
        mis.itemID = UINT(i);
        mis.itemData = m_items.At(i)->data;
        MeasureItem(&mis);
        m_items.At(i)->height = int(mis.itemHeight);
    }
    // After the loop: a MeasureItem that asks for a row's place must not leave old heights kept.
    ForgetTopsFrom(0);
}

void CODListBox::OnSize(UINT type, int cx, int cy)
{
    CODScrollCtrl::OnSize(type, cx, cy);
    if (!IsVariable() || cx == m_nMeasuredWidth)
        return;
    m_nMeasuredWidth = cx;
    Remeasure();
    m_page = SIZE{cx, cy};
    ResizeCanvas();
}

BOOL CODListBox::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

UINT CODListBox::OnGetDlgCode()
{
    return UINT(Default()) | DLGC_WANTARROWS;
}
