// The popup-menu window: mouse, keyboard, timers and focus.

#include "odctrl/popups/ODMenuWnd.h"

namespace {

// Turns mouse, keyboard, timer and focus messages into a hovered row, opened or closed sub-menus
// and a posted command. Mouse and keys share m_hoverItem and m_hoverColumn, where -1 means no row.
// The pointer opens and closes sub-menus through two delayed timers, while the keyboard opens them
// at once. A chosen command, Escape or focus leaving the menu tree destroys the top window, which
// empties the rows, so handlers return straight after Execute or DestroyTop. The helper here
// yields null for an absent or empty left image, so callers animate only a real one.
CODSkinImage* LeftImage(CODMenuItem* item)
{
    CODSkinImage* image = item ? item->GetImage(CODMenuItem::SLOT_LEFT) : nullptr;
    return (image && !image->IsEmpty()) ? image : nullptr;
}

}  // namespace

CODMenuWnd* CODMenuWnd::TopMenu()
{
    CODMenuWnd* top = this;
    // Follows the parent links SetSubMenu made; a menu without a parent is its own top.
    while (top->m_parentMenu)
        top = top->m_parentMenu;
    return top;
}

bool CODMenuWnd::OwnsWindow(HWND wnd)
{
    if (!wnd)
        return false;
    // The tooltip belongs to the menu as well, so focus passing to it does not count as leaving.
    // The search then descends through the sub-menus at every depth.
    if (wnd == m_hWnd || wnd == m_tooltip.GetSafeHwnd())
        return true;
    for (auto& subs : m_subMenus)
        for (CODMenuWnd* sub : subs)
            if (sub && sub->OwnsWindow(wnd))
                return true;
    return false;
}

// The chain goes with its top window; nothing of this object may be touched afterwards.
void CODMenuWnd::DestroyTop()
{
    CODMenuWnd* top = TopMenu();
    // The m_closing test prevents a second DestroyWindow while the top window is already handling
    // its destruction.
    if (top->GetSafeHwnd() && !top->m_closing)
        top->DestroyWindow();
}

void CODMenuWnd::Execute(CODMenuItem* item)
{
    // The id is read before DestroyTop, which frees the item. Posting instead of sending lets this
    // handler finish closing the menu before the notify window's thread loop delivers the command.
    if (m_notifyHwnd && ::IsWindow(m_notifyHwnd))
        ::PostMessage(m_notifyHwnd, WM_COMMAND, WPARAM(item->GetID()), 0);
    DestroyTop();
}

void CODMenuWnd::ToIdle(int item, int column)
{
    CODMenuItem* it = GetItem(item, column);
    // Disabled rows keep their state, and separators and bad indexes have none to change, so
    // callers may pass -1.
    if (!it || !it->IsEnabled())
        return;
    it->SetState(it->IdleState());
    if (CODSkinImage* image = LeftImage(it))
        image->StopAnimation(TRUE);
}

void CODMenuWnd::SetHover(int item, int column)
{
    // The position is recorded even for a disabled row, which lets the keyboard pass through it;
    // only an enabled row takes the hover state and starts its animation.
    m_hoverItem = item;
    m_hoverColumn = column;
    CODMenuItem* it = GetItem(item, column);
    if (!it || !it->IsEnabled())
        return;
    it->SetState(CODMenuItem::STATE_HOVER);
    if (CODSkinImage* image = LeftImage(it))
        image->StartAnimation();
}

void CODMenuWnd::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    // Windows can send WM_MOUSEMOVE without any motion, for example when windows change under the
    // pointer. Ignoring it keeps a hover chosen by keyboard from being overwritten.
    if (point.x == m_lastMove.x && point.y == m_lastMove.y)
        return;
    m_lastMove = point;
    // The leave reset needs the system to report the leave; ask once per stay.
    if (!m_leaveTracked) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_leaveTracked = ::TrackMouseEvent(&track);
    }
    m_mouseInside = TRUE;
    // The hover is rebuilt from nothing on each real move; a point over no enabled row leaves it
    // at -1.
    m_hoverItem = m_hoverColumn = -1;
    m_currentTip.clear();
    int widths[4];
    m_border.GetBorderWidths(widths);
    const int last = int(m_columns.size()) - 1;
    for (int c = 0; c <= last; ++c) {
        RECT row{};
        for (int i = 0; i < int(m_columns[c].size()); ++i) {
            row = i == 0 ? RowRectInColumn(0, c) : RowRectBelow(row, i, c);
            CODMenuItem* item = m_columns[c][i].get();
            if (!item || !item->IsEnabled())
                continue;
            RECT r = row;
            // The outer columns also react over the border and margin, so the menu's edge is not
            // dead. With a border of 1 and a margin of 2 the first column reaches 3 pixels further
            // left, and 4 after the inflation below.
            if (c == 0)
                r.left -= widths[0] + m_leftMargin;
            if (c == last)
                r.right += widths[2] + m_rightMargin;
            ::InflateRect(&r, 1, 1);
            if (::PtInRect(&r, point)) {
                m_hoverItem = i;
                m_hoverColumn = c;
                m_currentTip = item->GetTip();
                // Staying within a row neither restarts its animation nor repaints it.
                if (item->GetState() != CODMenuItem::STATE_HOVER) {
                    SetHover(i, c);
                    InvalidateRow(i, c);
                }
                CODMenuWnd* sub = m_subMenus[c][i];
                if (!sub)
                    continue;
                // The pointer came back before the closing delay ran out, so the sub-menu stays
                // open.
                if (m_pendingCloseItem == i && m_pendingCloseColumn == c) {
                    KillTimer(TIMER_CLOSE_SUB);
                    m_pendingCloseItem = m_pendingCloseColumn = -1;
                }
                RECT window{};
                GetWindowRect(&window);
                const int columnLeft = ColumnLeft(c) - (c == 0 ? widths[0] : 0);
                // Screen coordinates of the column's right side at the row's top, kept for OnTimer
                // to open the sub-menu there.
                m_subAnchor = POINT{window.left + columnLeft + m_columnWidth, window.top + row.top};
                // Setting a running timer again restarts it, so each real move over the row begins
                // the delay anew.
                SetTimer(TIMER_OPEN_SUB, m_subMenuDelay, nullptr);
            } else if (item->GetState() == CODMenuItem::STATE_HOVER) {
                ToIdle(i, c);
                InvalidateRow(i, c);
                CODMenuWnd* sub = m_subMenus[c][i];
                // An open sub-menu is closed after a delay, not at once, which gives the pointer
                // time to return to the row.
                if (sub && sub->GetSafeHwnd() && sub->IsWindowVisible()) {
                    m_pendingCloseItem = i;
                    m_pendingCloseColumn = c;
                    SetTimer(TIMER_CLOSE_SUB, m_subMenuDelay, nullptr);
                }
            }
        }
    }
    if (m_currentTip.empty())
        m_currentTip = m_defaultTip;
    if (m_hoverItem < 0)
        KillTimer(TIMER_OPEN_SUB);
}

void CODMenuWnd::OnMouseLeave()
{
    m_mouseInside = FALSE;
    // The system reports a leave once per request, so the next move has to ask again. Resetting
    // m_lastMove makes a return to the very same point count as a move.
    m_leaveTracked = FALSE;
    m_lastMove = POINT{-1, -1};
    for (int c = 0; c < int(m_columns.size()); ++c)
        for (int i = 0; i < int(m_columns[c].size()); ++i)
            ToIdle(i, c);
    m_hoverItem = m_hoverColumn = -1;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CODMenuWnd::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    OnClick(point);
}

void CODMenuWnd::OnClick(POINT point)
{
    for (int c = 0; c < int(m_columns.size()); ++c) {
        RECT row{};
        for (int i = 0; i < int(m_columns[c].size()); ++i) {
            row = i == 0 ? RowRectInColumn(0, c) : RowRectBelow(row, i, c);
            CODMenuItem* item = m_columns[c][i].get();
            // Uses the plain row rectangle, without the widening that hovering applies. Separators
            // and disabled rows are passed over.
            if (!item || !item->IsEnabled() || !::PtInRect(&row, point))
                continue;
            // A row with a sub-menu runs a command only if it is marked as direct; otherwise the
            // click does nothing and the hover timer opens the sub-menu.
            if (item->IsDirectCommand() || !m_subMenus[c][i])
                Execute(item);
            // The loop must not go on, because Execute may have emptied the columns it walks.
            return;
        }
    }
}

void CODMenuWnd::OnTimer(UINT_PTR id)
{
    CWnd::OnTimer(id);
    // Low ids are indexes into the owned images; the other ranges start at 60010.
    if (id < m_ownedImages.size()) {
        m_ownedImages[id]->OnAnimationTimer();
        return;
    }
    if (id >= TIMER_STRIP_IMAGE && id < TIMER_STRIP_IMAGE + SIDE_COUNT) {
        CODTxtMov& strip = m_sideStrip[id - TIMER_STRIP_IMAGE];
        if (m_sideEnabled[id - TIMER_STRIP_IMAGE] && !strip.Image().IsEmpty())
            strip.Image().OnAnimationTimer();
        return;
    }
    if (id >= TIMER_STRIP_TEXT && id < TIMER_STRIP_TEXT + SIDE_COUNT) {
        if (m_sideEnabled[id - TIMER_STRIP_TEXT])
            m_sideStrip[id - TIMER_STRIP_TEXT].Mover().Step();
        return;
    }
    if (id >= TIMER_BORDER_IMAGE && id < TIMER_BORDER_IMAGE + IMAGE_SPEC_COUNT) {
        m_border.Image(int(id - TIMER_BORDER_IMAGE)).OnAnimationTimer();
        return;
    }
    if (id == TIMER_OPEN_SUB) {
        // Windows timers repeat, so it is stopped at its first tick to act once.
        KillTimer(TIMER_OPEN_SUB);
        for (auto& subs : m_subMenus)
            for (CODMenuWnd* sub : subs)
                if (sub && sub->GetSafeHwnd() && sub->IsWindowVisible())
                    sub->HideAll();
        // Looked up when the timer fires, not when it was set: if the pointer has moved on to a
        // row without a sub-menu, open ones are hidden and nothing new appears.
        CODMenuWnd* sub = GetSubMenu(m_hoverItem, m_hoverColumn);
        if (sub && IsWindowVisible())
            sub->Popup(0, m_subAnchor.x, m_subAnchor.y, m_notifyWnd);
        return;
    }
    if (id == TIMER_CLOSE_SUB) {
        KillTimer(TIMER_CLOSE_SUB);
        if (CODMenuWnd* sub = GetSubMenu(m_pendingCloseItem, m_pendingCloseColumn))
            sub->HideAll();
        m_pendingCloseItem = m_pendingCloseColumn = -1;
        // Brings the keyboard back to this menu after the sub-menu is gone.
        SetFocus();
    }
}

void CODMenuWnd::OpenSubMenu(int item, int column)
{
    CODMenuItem* it = GetItem(item, column);
    CODMenuWnd* sub = GetSubMenu(item, column);
    if (!it || !it->IsEnabled() || !sub || !sub->GetSafeHwnd())
        return;
    int widths[4];
    m_border.GetBorderWidths(widths);
    const RECT area = ItemArea();
    const RECT row = RowRectInColumn(item, column);
    // With a column width of 120, area.left of 4 and a left border of 1, column 0 gives 4 + 120 -
    // 1 = 123 and column 1 gives 4 + 240 = 244, still in client coordinates.
    POINT anchor{area.left + m_columnWidth * (column + 1) - (column == 0 ? widths[0] : 0),
                 row.top - m_rowSpacing};
    ClientToScreen(&anchor);
    sub->Popup(0, anchor.x, anchor.y, m_notifyWnd);
    // The first row that is not a separator is hovered, so the arrow keys have a starting point.
    // An empty sub-menu, or one of separators only, gets no hover.
    int first = 0;
    sub->SkipSeparators(first, 0, 1);
    if (sub->GetItem(first, 0)) {
        sub->SetHover(first, 0);
        sub->Invalidate(FALSE);
    }
}

void CODMenuWnd::CloseSubMenu()
{
    if (!m_parentMenu)
        return;
    // Focus moves to the parent before hiding, so the system does not have to pick a new window
    // itself. OnKillFocus sees that the parent is in the tree and keeps the menu open.
    m_parentMenu->SetFocus();
    ShowWindow(SW_HIDE);
}

void CODMenuWnd::SkipSeparators(int& row, int column, int step) const
{
    const int count = GetRowCount(column);
    // Stops at the column's end even if that row is a separator, so the caller still has to test
    // the result with GetItem.
    if (step > 0)
        while (row < count - 1 && row >= 0 && !m_columns[column][row])
            ++row;
    else
        while (row > 0 && row < count && !m_columns[column][row])
            --row;
}

// The row after (step 1) or before (step -1) a row in reading order, columns wrapping around.
void CODMenuWnd::StepRow(int& row, int& column, int step) const
{
    const int columns = int(m_columns.size());
    row += step;
    // Needs at least one column, because of the modulo. Adding columns keeps the value from going
    // negative: with two columns, stepping back from column 0 gives (0 + 2 - 1) % 2 = 1. The bound
    // on n ends the loop when all columns are empty.
    for (int n = 0; n <= columns && (row < 0 || row >= GetRowCount(column)); ++n) {
        column = (column + columns + step) % columns;
        row = step > 0 ? 0 : GetRowCount(column) - 1;
    }
}

// Moves the hover by an arrow-like key; false when the key is not one of them. Separators are
// passed over, also at a column's end, so that no key can leave the hover stuck.
bool CODMenuWnd::MoveByKey(UINT key)
{
    const int columns = int(m_columns.size());
    if (columns == 0)
        return false;
    int column = (m_hoverColumn >= 0 && m_hoverColumn < columns) ? m_hoverColumn : 0;
    // Without a hover the row starts at -1, so Down lands on row 0 and Up wraps to the last row of
    // the last column.
    int row = m_hoverColumn == column ? m_hoverItem : -1;
    int step = 1;
    switch (key) {
    case VK_UP:
    case VK_BACK: step = -1; StepRow(row, column, step); break;
    case VK_DOWN:
    case VK_TAB: StepRow(row, column, step); break;
    case VK_HOME: column = 0; row = 0; break;
    case VK_END: step = -1; column = columns - 1; row = GetRowCount(column) - 1; break;
    default: return false;
    }
    int total = 0;
    for (const auto& rows : m_columns)
        total += int(rows.size());
    // The total row count bounds the search, so a menu without a real item ends it.
    for (int n = 0; n < total && !GetItem(row, column); ++n)
        StepRow(row, column, step);
    // A menu of separators only leaves the hover where it was.
    if (GetItem(row, column)) {
        m_hoverItem = row;
        m_hoverColumn = column;
    }
    return true;
}

void CODMenuWnd::SelectDigit(UINT key)
{
    const int column = (m_hoverColumn >= 0 && m_hoverColumn < int(m_columns.size())) ? m_hoverColumn : 0;
    // '1'..'9' are the first nine item rows and '0' the tenth, as on a keyboard's number row.
    const int wanted = key == '0' ? 9 : int(key - '1');
    int counted = -1;
    for (int i = 0; i < GetRowCount(column); ++i) {
        // The short circuit keeps separators out of the count. For item, separator, item, the key
        // '2' wants index 1: row 0 counts 0, row 1 is skipped, row 2 counts 1 and is chosen. A
        // digit beyond the last item changes nothing.
        if (!m_columns[column][i] || ++counted != wanted)
            continue;
        m_hoverItem = i;
        m_hoverColumn = column;
        return;
    }
}

void CODMenuWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CWnd::OnKeyDown(key, repeat, flags);
    // Saved because SelectDigit and MoveByKey overwrite the hover position without touching the
    // state of the row that is left.
    const int oldItem = m_hoverItem, oldColumn = m_hoverColumn;
    if (key == VK_RETURN) {
        CODMenuItem* item = GetItem(m_hoverItem, m_hoverColumn);
        // A disabled row also goes to OpenSubMenu, which refuses it, so Enter has no effect there.
        if (item && item->IsEnabled() && !GetSubMenu(m_hoverItem, m_hoverColumn))
            Execute(item);
        else
            OpenSubMenu(m_hoverItem, m_hoverColumn);
        return;
    }
    if (key == VK_RIGHT) {
        OpenSubMenu(m_hoverItem, m_hoverColumn);
        return;
    }
    if (key == VK_LEFT) {
        CloseSubMenu();
        return;
    }
    if (key == VK_ESCAPE) {
        DestroyTop();
        return;
    }
    if ((key >= '1' && key <= '9') || key == '0') {
        SelectDigit(key);
        CODMenuItem* item = GetItem(m_hoverItem, m_hoverColumn);
        // The high bit of the short result means the key is down, hence the test for a negative
        // value.
        const bool ctrl = ::GetAsyncKeyState(VK_CONTROL) < 0;
        if (ctrl && item && item->IsEnabled() && item->IsDirectCommand() &&
            !GetSubMenu(m_hoverItem, m_hoverColumn)) {
            Execute(item);
            return;
        }
        // A digit alone opens the row's sub-menu if it has one; with Ctrl it runs a direct
        // command, and otherwise just moves the hover.
        if (!ctrl)
            OpenSubMenu(m_hoverItem, m_hoverColumn);
    } else if (!MoveByKey(key)) {
        return;
    }
    // The old row is reset before the new one is set, so when both are the same row it ends up
    // hovered.
    ToIdle(oldItem, oldColumn);
    SetHover(m_hoverItem, m_hoverColumn);
    CODMenuItem* hover = GetItem(m_hoverItem, m_hoverColumn);
    m_currentTip = hover && !hover->GetTip().empty() ? hover->GetTip() : m_defaultTip;
    Invalidate(FALSE);
}

void CODMenuWnd::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    // A hidden menu losing focus must not close the tree.
    if (!m_hWnd || !IsWindowVisible())
        return;
    CODMenuWnd* top = TopMenu();
    if (top->m_closing || !top->GetSafeHwnd())
        return;
    // Focus moving between menus of the same tree, or to a tooltip of theirs, leaves everything
    // open.
    if (top->OwnsWindow(newWnd ? newWnd->GetSafeHwnd() : nullptr))
        return;
    // A known new window keeps the focus it was given. With none, the flag is FALSE and OnDestroy
    // returns the focus to the window the menu was made for.
    top->m_leaveFocus = newWnd != nullptr;
    top->DestroyWindow();
}
