// Mouse, keys, wheel, scroll messages, focus and header notifications of the list control.
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListEdit.h"

#include "host/afx/PaintDC.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

bool Down(int vk)
{
    return ::GetKeyState(vk) < 0;
}

}  // namespace

void CODListCtrl::SelectRange(int focus, int other, BOOL select, BOOL keepOthers, BOOL toggle, BOOL notify)
{
    m_model.SelectRange(focus, other, select != FALSE, keepOthers != FALSE, toggle != FALSE, notify != FALSE);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

BOOL CODListCtrl::SetFocusCell(int pos, int headerPos)
{
    if (pos < -2 || pos >= m_model.GetItemCount() || headerPos < -1 || headerPos >= GetShownColumnCount())
        return FALSE;
    if (headerPos >= 0 && !CanTakeFocus(headerPos))
        return FALSE;
    m_model.SetFocusRow(pos);
    m_nFocusColumn = headerPos;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

// Up, Down, Page Up and Page Down: with Ctrl the focus moves alone (the anchor follows), with
// Shift the rows from the anchor are selected, else the row alone; then it is scrolled into view.
void CODListCtrl::KeyToRow(int target, UINT flags)
{
    if (flags & MK_CONTROL) {
        SelectRange(target, target, FALSE, FALSE);
        m_nAnchorRow = target;
    } else if (flags & MK_SHIFT) {
        SelectRange(target, m_nAnchorRow, TRUE, FALSE);
    } else {
        SelectRange(target, target, TRUE, FALSE);
        m_nAnchorRow = target;
    }
    EnsureVisible(target);
}

void CODListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    ODLCHitTestInfo info;
    info.pt = point;
    int pos = HitTest(&info);
    if (m_model.IsTree() && pos >= 0 && (info.flags & ODLCHT_BUTTON)) {
        // The parent may refuse the toggle (-2064 answered nonzero).
        if (NotifyHit(-2064, info) == 0 && Expand(info.node, 2))
            NotifyCode(-2065, pos, info.column);
        return;
    }
    ClickRow(pos, info, flags);
    // The parent hears of the click after the selection moved; a nonzero answer lets the click
    // go on to the default handling.
    if (NotifyHit(-2049, info) != 0)
        Default();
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
    const int oldFocus = m_model.GetFocusRow();
    const int oldColumn = m_nFocusColumn;
    const BOOL cellFocus = (GetListStyle() & ODLCS_CELLFOCUS) != 0;
    m_nFocusColumn = cellFocus && info.headerPos >= 0 && CanTakeFocus(info.headerPos) ? info.headerPos : -1;
    if (pos == -2) {
        // Below the rows: the selection goes, without row notices.
        ClearSelection();
        return;
    }
    const BOOL ctrl = (flags & MK_CONTROL) != 0;
    const BOOL shift = (flags & MK_SHIFT) != 0;
    if (ctrl && shift) {
        SelectRange(pos, m_nAnchorRow, TRUE, TRUE);  // the range from the anchor joins the selection
        m_nAnchorRow = pos;
    } else if (ctrl) {
        SelectRange(pos, pos, TRUE, TRUE, TRUE);
        m_nAnchorRow = pos;
    } else if (shift) {
        SelectRange(pos, m_nAnchorRow, TRUE, FALSE);
    } else {
        SelectRange(pos, pos, TRUE, FALSE);
        m_nAnchorRow = pos;
        // A second click on the focused cell edits it.
        if (pos == oldFocus && m_nFocusColumn == oldColumn && (pos == -1 || cellFocus))
            BeginEdit(pos, m_nFocusColumn, VK_LBUTTON);
    }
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
// row to select is returned; -4 when the row opened, closed or had nowhere to go); in cell focus
// mode they move the focus column; otherwise they scroll by an eighth of the width (-3).
int CODListCtrl::KeySideways(UINT key, int focus)
{
    ODLCTreeNode* node = m_model.GetRowNode(focus);
    if (node != nullptr && m_nFocusColumn < 0) {
        if (key == VK_RIGHT && node->firstChild != nullptr && !node->expanded)
            Expand(node, 1);
        else if (key == VK_RIGHT && node->firstChild != nullptr)
            return m_model.GetNodeRow(node->firstChild);
        else if (key == VK_LEFT && node->firstChild != nullptr && node->expanded)
            Expand(node, 0);
        else if (key == VK_LEFT && node->parent != nullptr && node->parent->parent != nullptr)
            return m_model.GetNodeRow(node->parent);
        else if (key == VK_LEFT && (GetListStyle() & ODLCS_TOPROW))
            return -1;
        return -4;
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

// The first row in view, or the last one wholly in view.
int CODListCtrl::PageEdgeRow(BOOL bottom)
{
    const int top = GetTopPosition();
    return bottom ? top + std::max(1, CountPageRows(TRUE, top)) - 1 : top;
}

void CODListCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    const int count = m_model.GetItemCount();
    const int focus = m_model.GetFocusRow();
    const UINT flags = (Down(VK_CONTROL) ? MK_CONTROL : 0) | (Down(VK_SHIFT) ? MK_SHIFT : 0);
    const BOOL ctrl = (flags & MK_CONTROL) != 0;
    const BOOL topRow = (GetListStyle() & ODLCS_TOPROW) != 0;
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
    case VK_SPACE:
        if (focus >= -1)
            SelectRange(focus, focus, TRUE, TRUE, ctrl);  // Ctrl+Space toggles the focus row
        return;
    case VK_PRIOR:
    case VK_NEXT: {
        if (count <= 0)
            break;
        // At the page's edge the page turns first; the focus goes to the edge of the page shown.
        const BOOL down = key == VK_NEXT;
        if (focus == PageEdgeRow(down))
            SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        KeyToRow(PageEdgeRow(down), flags);
        return;
    }
    case VK_END:
    case VK_HOME: {
        if (count <= 0)
            break;
        const BOOL end = key == VK_END;
        const int target = end ? count - 1 : 0;
        if (end || focus > 0)
            SendMessage(WM_VSCROLL, end ? SB_BOTTOM : SB_TOP, 0);
        if (!(flags & MK_SHIFT))
            m_nAnchorRow = target;
        SelectRange(target, m_nAnchorRow, !ctrl, FALSE);
        break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        const int target = KeySideways(key, focus);
        if (target >= -1) {
            KeyToRow(target, 0);
            break;
        }
        if (target == -4)
            break;  // a tree row opened or closed
        return;
    }
    case VK_UP:
        if (focus < (topRow ? 0 : 1))
            break;
        KeyToRow(focus - 1, flags);
        return;
    case VK_DOWN: {
        if (focus >= count - 1)
            break;
        const int from = focus == -2 && !topRow ? -1 : focus;
        if (from + 1 < (topRow ? -1 : 0))
            break;
        KeyToRow(from + 1, flags);
        return;
    }
    case 'A':
        if (ctrl) {
            SelectAll();
            return;
        }
        m_bCharEdits = TRUE;
        break;
    case 'C':
        if (ctrl) {
            CopyToClipboard();
            return;
        }
        m_bCharEdits = TRUE;
        break;
    case VK_ESCAPE:
        break;
    default:
        m_bCharEdits = !ctrl;
        break;
    }
    Default();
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
    const UINT state = m_model.IsOwnerData() ? rec->state : m_model.GetRowState(pos);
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
        m_model.SetEditRow(m_model.PositionToRow(pos));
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
    // The editor is told its row, not a position: rows inserted or deleted meanwhile do not move
    // the text to another row.
    m_model.SetEditRow(m_model.PositionToRow(pos));
    m_nEditColumn = col;
    m_hwndEdit = edit->m_hWnd;
    CFont& font = (state & ODLCIS_BOLD) ? m_fontBold : m_fontNormal;
    edit->SendMessage(WM_SETFONT, WPARAM(HFONT(font.GetSafeHandle())), TRUE);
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
    const int row = m_model.GetEditRow();  // -2: the row was deleted meanwhile
    m_model.SetEditRow(-2);
    const int pos = row == -1 ? -1 : (row >= 0 ? m_model.RowToPosition(row) : -2);
    if (save && !(GetListStyle() & ODLCS_OWNERDATA) && pos >= -1) {
        if (text != nullptr) {
            SetItemText(pos, m_nEditColumn, text);
        } else {
            // Without a text of its own the editor's is taken; an editor that has none to give
            // (its window already gone) writes nothing.
            char buffer[256] = {};
            ::SetLastError(0);
            const int length = ::IsWindow(editor) ? ::GetWindowText(editor, buffer, int(sizeof buffer)) : -1;
            if (length > 0 || (length == 0 && ::GetLastError() == 0))
                SetItemText(pos, m_nEditColumn, buffer);
            else
                TheLog().Printf("【CODListCtrl::EndEdit】the editor gave no text; the cell is kept");
        }
    }
    if (::IsWindow(editor))
        ::PostMessage(editor, WM_CLOSE, 0, 0);
    m_bHasFocus = ::GetFocus() == m_hWnd;
    m_nEditColumn = -1;
    Invalidate(FALSE);
}

void CODListCtrl::OnEditEnd(const ODLCEditEnd* rec)
{
    if (rec == nullptr || rec->sender != m_hwndEdit || m_hwndEdit == nullptr)
        return;
    const int row = m_model.GetEditRow();
    const int pos = row == -1 ? -1 : (row >= 0 ? m_model.RowToPosition(row) : -2);
    ODLCItem item;
    item.mask = ODLCIF_TEXT;
    item.iItem = pos;
    item.iSubItem = m_nEditColumn;
    item.pszText = const_cast<char*>(rec->text != nullptr ? rec->text : "");
    ODLCNMHDR n{};
    n.hdr.code = UINT(ODLC_NOTIFY_EDITEND);
    n.row = pos;
    n.column = m_nEditColumn;
    n.nParam = int(rec->lastKey);
    n.node = m_model.GetRowNode(pos);
    n.item = &item;
    if (SendNotify(&n) != 0) {
        EndEdit(FALSE, nullptr);
        return;
    }
    EndEdit(rec->lastKey != VK_ESCAPE, rec->text);
}

// The first row a vertical scroll request leads to: pages are counted with each row's own
// height, and the last page is a full one. -1 for a request that moves nothing.
int CODListCtrl::VScrollTarget(UINT code)
{
    const int first = GetTopPosition();
    const int count = m_model.GetItemCount();
    if (count <= 0)
        return 0;
    const int page = CountPageRows(TRUE, first);
    // Forward from a row, then back from the last row that fits: a page at the end stays full.
    auto settle = [this, count](int from) {
        int top = std::clamp(from, 0, count - 1);
        int last = top;
        CountPageRows(TRUE, &top, &last, FALSE);
        return FirstOfPageEndingAt(last);
    };
    switch (code) {
    case SB_LINEUP:
        return first >= 1 ? first - 1 : first;
    case SB_LINEDOWN:
        return first + page < count ? first + 1 : first;
    case SB_PAGEUP:
        return std::max(0, FirstOfPageEndingAt(first) - 1);
    case SB_PAGEDOWN:
        return settle(first + std::max(1, page));
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetBarInfo(SB_VERT, &si);
        return settle(si.nTrackPos);
    }
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return FirstOfPageEndingAt(count - 1);
    default:
        return -1;
    }
}

LRESULT CODListCtrl::OnVScrollMsg(WPARAM wParam, LPARAM)
{
    EndEdit(TRUE, nullptr);
    const int pos = VScrollTarget(LOWORD(wParam));
    if (pos >= 0)
        ScrollTo(SB_VERT, pos);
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
    if (m_bRenumbering)
        return;
    EndEdit(TRUE, nullptr);
    HDITEMA hd{};
    hd.mask = HDI_LPARAM;
    const int col = m_wndHeader.GetItem(nm->iItem, &hd) ? int(hd.lParam) : -1;
    const ODLCColumn* c = m_model.GetColumn(col);
    if (c != nullptr && nm->pitem != nullptr && (nm->pitem->mask & HDI_FORMAT)) {
        // A new alignment in the header is the column's alignment.
        ODLCColumn rec = *c;
        rec.fmt = (rec.fmt & ~3u) | (uint32_t(nm->pitem->fmt) & 3u);
        m_model.SetColumnRecord(col, rec);
    }
    // The widths (and their total) are read back from the header. While a divider is dragged
    // the bars wait: the refit is posted and done once the drag is over.
    SyncColumnOrder();
    if (!m_wndHeader.IsTracking()) {
        RefitScroll();
    } else if (!m_bRefitPosted) {
        m_bRefitPosted = TRUE;
        PostMessage(kRefitAfterTrack, 0, 0);
    }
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
