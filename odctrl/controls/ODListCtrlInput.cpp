// Mouse, keys, wheel, scroll messages, focus and header notifications of the list control.
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListEdit.h"

#include "host/afx/PaintDC.h"

#include <algorithm>

namespace {

bool Down(int vk)
{
    return ::GetKeyState(vk) < 0;
}

}  // namespace

void CODListCtrl::SelectRange(int first, int last, BOOL select, BOOL keepOthers)
{
    m_model.SelectRange(first, last, select != FALSE, keepOthers != FALSE);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::SetFocusCell(int pos, int col)
{
    if (pos < -2 || pos >= m_model.GetItemCount())
        return;
    if (col >= 0 && !CanTakeFocus(col))
        return;
    m_model.SetFocusRow(pos);
    if (GetListStyle() & ODLCS_CELLFOCUS)
        m_nFocusColumn = std::clamp(col, -1, GetShownColumnCount() - 1);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

// The plain, Ctrl and Shift forms of moving the focus to a row by click or key.
void CODListCtrl::MoveFocus(int pos, UINT flags)
{
    const BOOL ctrl = (flags & MK_CONTROL) != 0;
    const BOOL shift = (flags & MK_SHIFT) != 0;
    const BOOL single = (GetListStyle() & ODLCS_SINGLESEL) != 0;
    m_model.SetFocusRow(pos);
    if (shift && !single) {
        SelectRange(std::min(m_nAnchorRow, pos), std::max(m_nAnchorRow, pos), TRUE, FALSE);
    } else if (ctrl && !single) {
        m_nAnchorRow = pos;
    } else {
        SelectRange(pos, pos, TRUE, FALSE);
        m_nAnchorRow = pos;
    }
    EnsureVisible(pos);
    Invalidate(FALSE);
}

void CODListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    ODLCHitTestInfo info;
    info.pt = point;
    int pos = HitTest(&info);
    if (pos >= 0 && (info.flags & ODLCHT_BUTTON)) {
        // The parent may refuse the toggle (-2064 answered nonzero).
        if (NotifyHit(-2064, info) == 0 && Expand(info.node, 2))
            NotifyCode(-2065, pos, info.column);
        return;
    }
    ClickRow(pos, info, flags);
    // The parent hears of the click after the selection moved.
    NotifyHit(-2049, info);
}

// A right press selects an unselected row alone (without Shift or Ctrl) before the parent hears
// of it (-2061), so a context menu acts on the row under the pointer.
void CODListCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    ODLCHitTestInfo info;
    info.pt = point;
    int pos = HitTest(&info);
    if (pos >= -1 && !(flags & (MK_SHIFT | MK_CONTROL)) && !(m_model.GetRowState(pos) & ODLCIS_SELECTED)) {
        m_model.SetFocusRow(pos);
        SelectRange(pos, pos, TRUE, FALSE);
        m_nAnchorRow = pos;
    }
    if (NotifyHit(-2061, info) != 0)
        Default();
}

LRESULT CODListCtrl::NotifyHit(int code, const ODLCHitTestInfo& info)
{
    ODLCNMHDR n{};
    n.hdr.code = UINT(code);
    n.pt = info.pt;
    n.nHitFlags = info.flags;
    n.node = info.node;
    n.row = info.position;
    n.column = info.column;
    n.data = info.position >= 0 && !(GetListStyle() & ODLCS_OWNERDATA) ? m_model.GetItemData(info.position) : 0;
    return SendNotify(&n);
}

LRESULT CODListCtrl::OnSetCursorMsg(WPARAM, LPARAM)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return Default();
}

// The wheel's lines follow the system setting when it changes.
LRESULT CODListCtrl::OnSettingChangeMsg(WPARAM, LPARAM)
{
    LRESULT r = Default();
    UINT lines = 3;
    if (::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        m_nWheelLines = int(lines);
    return r;
}

void CODListCtrl::ClickRow(int pos, const ODLCHitTestInfo& info, UINT flags)
{
    if (pos == -2) {
        // Below the rows: the selection goes, without row notices.
        m_model.ClearSelection();
        Invalidate(FALSE);
        return;
    }
    if ((GetListStyle() & ODLCS_CELLFOCUS) && !(flags & (MK_CONTROL | MK_SHIFT)) && pos == m_model.GetFocusRow() &&
        info.headerPos >= 0 && info.headerPos == m_nFocusColumn) {
        // A second click on the focused cell edits it.
        BeginEdit(pos, info.headerPos, VK_LBUTTON);
        return;
    }
    if (GetListStyle() & ODLCS_CELLFOCUS)
        m_nFocusColumn = CanTakeFocus(info.headerPos) ? info.headerPos : -1;
    const BOOL single = (GetListStyle() & ODLCS_SINGLESEL) != 0;
    if ((flags & MK_CONTROL) && !single && !(flags & MK_SHIFT)) {
        BOOL selected = (m_model.GetRowState(pos) & ODLCIS_SELECTED) != 0;
        SelectRange(pos, pos, !selected, TRUE);
        m_model.SetFocusRow(pos);
        m_nAnchorRow = pos;
        Invalidate(FALSE);
        return;
    }
    MoveFocus(pos, flags & ~UINT(MK_CONTROL));
}

void CODListCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    ODLCHitTestInfo info;
    info.pt = point;
    int pos = HitTest(&info);
    ODLCNMHDR n{};
    n.hdr.code = UINT(-2050);
    n.pt = info.pt;
    n.nHitFlags = info.flags;
    n.node = info.node;
    n.row = pos;
    n.column = info.column;
    if (SendNotify(&n) != 0) {
        Default();
        return;
    }
    ODLCRow* rec = pos >= 0 ? m_model.GetRowRecord(pos, -1) : nullptr;
    if (rec && (rec->state & (ODLCIS_COLLAPSED | ODLCIS_EXPANDED)) && Expand(info.node, 2))
        NotifyCode(-2065, pos, info.column);
}

void CODListCtrl::ShowCellTip(const ODLCHoverInfo& hover)
{
    (void)hover;
}

BOOL CODListCtrl::GetCellTextRect(int pos, int headerPos, RECT* out)
{
    return headerPos >= 0 && GetSubItemRect(pos, GetColumnAtHeaderPos(headerPos), out, ODLCR_TEXT);
}

void CODListCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bHasFocus && flags == 0 && (GetListStyle() & ODLCS_CELLTIPS) && m_hwndEdit == nullptr) {
        ODLCHitTestInfo info;
        info.pt = point;
        const int pos = HitTest(&info);
        ODLCHoverInfo hover;
        if (pos >= -1 && (info.flags & ODLCHT_TEXT) && GetCellTextRect(pos, info.headerPos, &hover.rect)) {
            hover.text = m_model.GetItemText(pos, info.column);
            hover.position = pos;
            hover.column = info.column;
            hover.headerPos = info.headerPos;
            if (!hover.text.empty())
                ShowCellTip(hover);
        }
    }
    Default();
}

UINT CODListCtrl::OnGetDlgCode()
{
    return DLGC_WANTARROWS;
}

// Left and Right: on a tree row they collapse, expand or walk to the parent or first child (the
// row to move to is returned); in cell focus mode they move the focus column; otherwise they
// scroll by an eighth of the width. -3 means no row to move to.
int CODListCtrl::KeySideways(UINT key, int focus)
{
    ODLCTreeNode* node = m_model.GetRowNode(focus);
    if (node != nullptr && m_nFocusColumn < 0) {
        if (key == VK_RIGHT && node->firstChild != nullptr && !node->expanded)
            Expand(node, 1);
        else if (key == VK_RIGHT && node->firstChild != nullptr)
            return m_model.RowToPosition(node->firstChild->row);
        else if (key == VK_LEFT && node->firstChild != nullptr && node->expanded)
            Expand(node, 0);
        else if (key == VK_LEFT && node->parent != nullptr && node->parent->parent != nullptr)
            return m_model.RowToPosition(node->parent->row);
        else if (key == VK_LEFT && (GetListStyle() & ODLCS_TOPROW))
            return -1;
        return -3;
    }
    if (!(GetListStyle() & ODLCS_CELLFOCUS)) {
        const int step = std::max(1, int(m_rcClient.right - m_rcClient.left) / 8);
        ScrollTo(SB_HORZ, GetScrollPosition(SB_HORZ) + (key == VK_LEFT ? -step : step));
        return -3;
    }
    MoveFocusColumn(key == VK_LEFT ? -1 : 1);
    return -3;
}

// To the next column that may take the focus; leftward past the first one the whole row takes
// it, rightward past the last the focus stays.
void CODListCtrl::MoveFocusColumn(int step)
{
    int next = -2;
    for (int hp = m_nFocusColumn + step; hp >= 0 && hp < GetShownColumnCount(); hp += step) {
        if (CanTakeFocus(hp)) {
            next = hp;
            break;
        }
    }
    if (next == -2 && step < 0)
        next = -1;
    if (next == -2)
        return;
    m_nFocusColumn = next;
    if (next >= 0)
        EnsureColumnVisible(next);
    InvalidateRow(m_model.GetFocusRow());
}

BOOL CODListCtrl::CanTakeFocus(int headerPos) const
{
    const ODLCColumn* c = m_model.GetColumn(GetColumnAtHeaderPos(headerPos));
    return c != nullptr && !(c->fmt & ODLCCF_NOFOCUS);
}

void CODListCtrl::EnsureColumnVisible(int headerPos)
{
    if (headerPos < 0 || headerPos >= GetShownColumnCount())
        return;
    int left = 0;
    for (int hp = 0; hp < headerPos; ++hp)
        left += ColumnSpan(GetColumnAtHeaderPos(hp));
    const int width = ColumnSpan(GetColumnAtHeaderPos(headerPos));
    const int pos = GetScrollPosition(SB_HORZ);
    const int view = m_rcClient.right - m_rcClient.left;
    if (left < pos || left + width > pos + view)
        ScrollTo(SB_HORZ, left);
}

void CODListCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    const int count = m_model.GetItemCount();
    const int focus = m_model.GetFocusRow();
    const UINT flags = (Down(VK_CONTROL) ? MK_CONTROL : 0) | (Down(VK_SHIFT) ? MK_SHIFT : 0);
    const int lowest = (GetListStyle() & ODLCS_TOPROW) ? -1 : 0;
    int target = -3;
    m_bCharEdits = FALSE;
    // The parent sees the key first; a nonzero answer takes it.
    ODLCNMHDR n{};
    n.hdr.code = UINT(-2059);
    n.nParam = int(key);
    n.row = focus;
    n.column = m_nFocusColumn;
    n.node = m_model.GetRowNode(focus);
    n.data = focus >= 0 && !(GetListStyle() & ODLCS_OWNERDATA) ? m_model.GetItemData(focus) : 0;
    if (SendNotify(&n) != 0) {
        Default();
        return;
    }
    switch (key) {
    case VK_UP:
        if (focus > lowest)
            target = focus - 1;
        break;
    case VK_DOWN:
        if (focus < count - 1)
            target = focus < -1 ? 0 : focus + 1;
        break;
    case VK_HOME:
        if (count > 0)
            target = 0;
        break;
    case VK_END:
        if (count > 0)
            target = count - 1;
        break;
    case VK_PRIOR:
        if (count > 0)
            target = std::max(0, focus - std::max(1, CountPageRows(TRUE, GetTopPosition()) - 1));
        break;
    case VK_NEXT:
        if (count > 0)
            target = std::min(count - 1, std::max(0, focus) + std::max(1, CountPageRows(TRUE, GetTopPosition()) - 1));
        break;
    case VK_LEFT:
    case VK_RIGHT:
        target = KeySideways(key, focus);
        break;
    case VK_SPACE:
        // Space selects the focus row (Ctrl+Space toggles it), keeping the others.
        if (focus >= -1)
            SelectRange(focus, focus, !(flags & MK_CONTROL) || !(m_model.GetRowState(focus) & ODLCIS_SELECTED), TRUE);
        break;
    case 'A':
        if (flags & MK_CONTROL)
            SelectRange(0, count - 1, TRUE, FALSE);
        break;
    case 'C':
        if (flags & MK_CONTROL)
            CopyToClipboard();
        break;
    default:
        m_bCharEdits = !(flags & MK_CONTROL);
        break;
    }
    if (target < -2)
        return;
    if (flags & MK_CONTROL) {
        // Ctrl moves the focus alone.
        m_model.SetFocusRow(target);
        m_nAnchorRow = target;
        EnsureVisible(target);
        Invalidate(FALSE);
        return;
    }
    MoveFocus(target, flags);
}

BOOL CODListCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    if (m_nWheelLines != -1) {
        int k = delta * m_nWheelLines / WHEEL_DELTA;
        for (int i = 0; i < std::abs(k); ++i)
            PostMessage(WM_VSCROLL, k > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    } else {
        int k = delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(k); ++i)
            PostMessage(WM_VSCROLL, k > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    }
    return TRUE;
}

int CODListCtrl::MeasureCellText(int pos, int col, BOOL textOnly)
{
    ODLCRow* rec = m_model.GetRowRecord(pos, col);
    ODLCCell cell;
    if (rec == nullptr)
        return 0;
    int width = m_nCellSpacing;
    if (GetHeaderPosOfColumn(col) == 0 && m_model.IsTree() && rec->indent >= 0)
        width += m_nRowHeight * rec->indent;
    if (!CellStrGet(rec->cells, col, m_model.GetSeparator(), &cell))
        return width;
    if (!textOnly && cell.image >= 0 && m_pImageList != nullptr)
        width += m_cxImage + m_nCellSpacing;
    if (!textOnly && cell.check != -1)
        width += m_cxCheck + m_nCellSpacing;
    if (cell.length >= 0) {
        CClientDC dc(this);
        CFont font;
        font.CreateFontIndirect((rec->state & ODLCIS_BOLD) ? &m_lfBoldFont : &m_lfFont);
        CFont* old = dc.SelectObject(&font);
        SIZE size{};
        ::GetTextExtentPoint32A(dc.GetSafeHdc(), cell.text.c_str(), int(cell.text.size()), &size);
        dc.SelectObject(old);
        width += size.cx + m_nCellSpacing;
    }
    return width;
}

BOOL CODListCtrl::AutoSizeColumn(int col)
{
    if (m_model.GetItemCount() == 0 || GetHeaderPosOfColumn(col) < 0)
        return FALSE;
    int widest = 0;
    for (int pos = 0; pos < m_model.GetItemCount(); ++pos)
        widest = std::max(widest, MeasureCellText(pos, col, FALSE));
    return SetColumnWidth(col, widest);
}

void CODListCtrl::OnChar(UINT ch, UINT, UINT)
{
    const int focus = m_model.GetFocusRow();
    if (m_bCharEdits && m_nFocusColumn >= 0 && (focus == -1 || (GetListStyle() & ODLCS_CELLFOCUS)) &&
        BeginEdit(focus, m_nFocusColumn, ch))
        return;
    Default();
}

BOOL CODListCtrl::BeginEdit(int pos, int headerPos, UINT firstChar)
{
    if (pos == -2 || headerPos < 0 || headerPos >= GetShownColumnCount() || pos >= m_model.GetItemCount() ||
        (pos == -1 && !(GetListStyle() & ODLCS_TOPROW)) || m_hwndEdit != nullptr)
        return FALSE;
    const int col = GetColumnAtHeaderPos(headerPos);
    ODLCRow* rec = m_model.GetRowRecord(pos, col);
    ODLCCell cell;
    if (rec == nullptr || (rec->state & 0x8))
        return FALSE;
    const bool hasText = CellStrGet(rec->cells, col, m_model.GetSeparator(), &cell) && cell.length >= 0;
    const UINT state = rec->state;
    RECT rc{};
    if (!GetRowRect(pos, headerPos, &rc))
        return FALSE;
    ODLCNMHDR n{};
    n.hdr.code = UINT(-2057);
    n.nParam = int(firstChar);
    n.row = pos;
    n.column = col;
    n.state = state;
    n.node = m_model.GetRowNode(pos);
    n.rect = rc;
    if (SendNotify(&n) != 0) {
        // The parent takes the edit; with its own editor window the list works with that one.
        if (n.hwndEditor == nullptr || !::IsWindow(n.hwndEditor))
            return FALSE;
        m_nEditItem = m_model.PositionToRow(pos);
        m_nEditColumn = col;
        m_hwndEdit = n.hwndEditor;
        ::SetFocus(m_hwndEdit);
        return TRUE;
    }
    if (!hasText)
        return FALSE;
    if (headerPos == 0 && m_model.IsTree() && rec->indent >= 0)
        rc.left += m_nRowHeight * rec->indent;
    if (cell.image >= 0 && m_pImageList != nullptr)
        rc.left += m_cxImage + m_nCellSpacing;
    if (cell.check != -1)
        rc.left += m_cxCheck + m_nCellSpacing;
    rc.left += m_nCellSpacing - 2;
    rc.bottom += 2;
    auto* edit = new CODListEdit(m_model.PositionToRow(pos), col, FALSE);
    if (rc.right <= rc.left || !edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rc, this, 0)) {
        if (edit->m_hWnd == nullptr)
            delete edit;
        return FALSE;
    }
    m_nEditItem = m_model.PositionToRow(pos);
    m_nEditColumn = col;
    m_hwndEdit = edit->m_hWnd;
    CFont font;
    font.CreateFontIndirect((state & ODLCIS_BOLD) ? &m_lfBoldFont : &m_lfFont);
    edit->SendMessage(WM_SETFONT, WPARAM(HFONT(font.Detach())), TRUE);
    edit->SetWindowText(cell.text.c_str());
    edit->SetFocus();
    edit->StartEdit(firstChar);
    return TRUE;
}

void CODListCtrl::EndEdit(BOOL save, const char* text)
{
    HWND editor = m_hwndEdit;
    if (editor == nullptr)
        return;
    m_hwndEdit = nullptr;  // first: the closing editor's own report finds no editor
    const int pos = m_nEditItem == -1 ? -1 : m_model.RowToPosition(m_nEditItem);
    if (save && !(GetListStyle() & ODLCS_OWNERDATA) && pos >= -1) {
        if (text != nullptr) {
            m_model.SetItemText(pos, m_nEditColumn, text);
        } else {
            char buffer[256] = {};
            ::GetWindowText(editor, buffer, int(sizeof buffer));
            m_model.SetItemText(pos, m_nEditColumn, buffer);
        }
    }
    if (::IsWindow(editor))
        ::PostMessage(editor, WM_CLOSE, 0, 0);
    m_bHasFocus = ::GetFocus() == m_hWnd;
    m_nEditItem = -2;
    m_nEditColumn = -1;
    Invalidate(FALSE);
}

void CODListCtrl::OnEditEnd(const ODLCEditEnd* rec)
{
    if (rec == nullptr || rec->sender != m_hwndEdit || m_hwndEdit == nullptr)
        return;
    ODLCNMHDR n{};
    n.hdr.code = UINT(ODLC_NOTIFY_EDITEND);
    n.row = m_model.RowToPosition(m_nEditItem);
    n.column = m_nEditColumn;
    n.nParam = int(rec->lastKey);
    if (SendNotify(&n) != 0) {
        EndEdit(FALSE, nullptr);
        return;
    }
    EndEdit(rec->lastKey != VK_ESCAPE, rec->text);
}

LRESULT CODListCtrl::OnVScrollMsg(WPARAM wParam, LPARAM)
{
    EndEdit(TRUE, nullptr);
    const int first = GetTopPosition();
    const int count = m_model.GetItemCount();
    const int page = CountPageRows(TRUE, first);
    int pos = first;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        pos = first - 1;
        break;
    case SB_LINEDOWN:
        if (first + page < count)
            pos = first + 1;
        break;
    case SB_PAGEUP:
        pos = first - std::max(1, page);
        break;
    case SB_PAGEDOWN:
        pos = first + std::max(1, page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetBarInfo(SB_VERT, &si);
        pos = si.nTrackPos;
        break;
    }
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = count;
        break;
    default:
        return 0;
    }
    ScrollTo(SB_VERT, std::max(0, pos));
    return 0;
}

LRESULT CODListCtrl::OnHScrollMsg(WPARAM wParam, LPARAM)
{
    EndEdit(TRUE, nullptr);
    const int w = m_rcClient.right - m_rcClient.left;
    const int p = GetScrollPosition(SB_HORZ);
    int pos = p;
    switch (LOWORD(wParam)) {
    case SB_LINELEFT:
        pos = p - w / 8;
        break;
    case SB_LINERIGHT:
        pos = p + w / 8;
        break;
    case SB_PAGELEFT:
        pos = p - w;
        break;
    case SB_PAGERIGHT:
        pos = p + w;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetBarInfo(SB_HORZ, &si);
        pos = si.nTrackPos;
        break;
    }
    case SB_LEFT:
        pos = 0;
        break;
    case SB_RIGHT:
        pos = m_nTotalColumnWidth;
        break;
    default:
        return 0;
    }
    ScrollTo(SB_HORZ, std::max(0, pos));
    return 0;
}

void CODListCtrl::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    m_bHasFocus = TRUE;
    Invalidate(FALSE);
}

void CODListCtrl::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    // The focus going to the cell editor keeps the list looking focused.
    m_bHasFocus = next != nullptr && ::GetParent(next->m_hWnd) == m_hWnd;
    ODLCNMHDR n{};
    n.hdr.code = UINT(-2067);
    n.nParam = int(reinterpret_cast<intptr_t>(next != nullptr ? next->m_hWnd : nullptr));
    SendNotify(&n);
    Invalidate(FALSE);
}

void CODListCtrl::OnHeaderItemChanged(NMHEADERA* nm)
{
    EndEdit(TRUE, nullptr);
    SyncColumnOrder();
    RefitScroll();
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    int col = m_wndHeader.GetItem(nm->iItem, &hd) ? int(hd.lParam) : -1;
    NotifyCode(-2054, -2, col);
    Invalidate(FALSE);
}

void CODListCtrl::OnHeaderItemClick(NMHEADERA* nm)
{
    EndEdit(TRUE, nullptr);
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    if (!m_wndHeader.GetItem(nm->iItem, &hd))
        return;
    const int col = int(hd.lParam);
    if (NotifyCode(-2053, -2, col) != 0 || (GetListStyle() & (ODLCS_NOSORT | ODLCS_OWNERDATA)))
        return;
    BOOL ascending = TRUE;
    int sorted = m_wndHeader.GetSortColumn(&ascending);
    SortItems(col, sorted == nm->iItem ? !ascending : TRUE);
}

// A drop inside the header reorders the columns (read back at the next paint). A column dropped
// on the column chooser leaves the header; with ODLCS_DRAGCLICK any other drop acts as a click
// on the column. Those answer 1, so the header keeps its order.
LRESULT CODListCtrl::OnHeaderEndDrag(NMHEADERA* nm)
{
    const int mode = m_wndHeader.GetDropMode();
    if (mode != -1 && mode != 1) {
        m_bColumnOrderDirty = TRUE;
        Invalidate(FALSE);
        return 0;
    }
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    const int col = m_wndHeader.GetItem(nm->iItem, &hd) ? int(hd.lParam) : -1;
    if (mode == 1 && m_pChooser != nullptr && col >= 0) {
        HideColumn(col);
        Invalidate(FALSE);
    } else if (GetListStyle() & ODLCS_DRAGCLICK) {
        OnHeaderItemClick(nm);
    }
    return 1;
}

BOOL CODListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr != nullptr && hdr->code == UINT(ODLC_NOTIFY_EDITEND) && hdr->hwndFrom == m_hwndEdit) {
        OnEditEnd(reinterpret_cast<const ODLCEditEnd*>(lParam));
        *result = 0;
        return TRUE;
    }
    if (hdr == nullptr || hdr->hwndFrom != m_wndHeader.m_hWnd)
        return CWnd::OnNotify(wParam, lParam, result);
    auto* nm = reinterpret_cast<NMHEADERA*>(lParam);
    *result = 0;
    switch (hdr->code) {
    case HDN_ITEMCHANGEDA:
        OnHeaderItemChanged(nm);
        return TRUE;
    case HDN_ITEMCLICKA:
        OnHeaderItemClick(nm);
        return TRUE;
    case HDN_BEGINDRAG:
        EndEdit(TRUE, nullptr);
        return TRUE;
    case HDN_ENDDRAG:
        *result = OnHeaderEndDrag(nm);
        return TRUE;
    case HDN_DIVIDERDBLCLICKA: {
        EndEdit(TRUE, nullptr);
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        if (!m_wndHeader.GetItem(nm->iItem, &hd))
            return TRUE;
        const int col = int(hd.lParam);
        const ODLCColumn* c = m_model.GetColumn(col);
        if (NotifyCode(-2060, -2, col) == 0 && !(GetListStyle() & ODLCS_OWNERDATA) && c && !(c->fmt & 0x40000))
            AutoSizeColumn(col);
        return TRUE;
    }
    default:
        return CWnd::OnNotify(wParam, lParam, result);
    }
}
