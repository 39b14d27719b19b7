#include "odctrl/controls/ODListDragBox.h"

#include "odctrl/controls/ODHeaderDragWnd.h"
#include "odctrl/controls/ODListCtrl.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

CODListDragBox::CODListDragBox() = default;

CODListDragBox::~CODListDragBox()
{
    // The list must not fill a chooser that is gone.
    if (m_pList != nullptr && m_pList->GetColumnChooser() == this)
        m_pList->SetColumnChooser(nullptr);
    Forget();
}

void CODListDragBox::ListGone(CODListCtrl* list, BOOL listGoing)
{
    if (list == nullptr || list != m_pList)
        return;
    // A list that stays gets its drop marker cleared; a list going away may have no header left
    // to reach.
    if (listGoing)
        m_pList = nullptr;
    Forget();
    m_pList = nullptr;
    if (m_hWnd != nullptr)
        ResetContent();
}

BOOL CODListDragBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~DWORD(LBS_OWNERDRAWVARIABLE)) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    return CDragListBox::PreCreateWindow(cs);
}

// Two pixels more per row than the box would give: room for the raised edges. A box taken over
// has its rows measured already; one being made is taken over before it measures them (no
// height yet) and gets the two pixels when its creation is done.
void CODListDragBox::PreSubclassWindow()
{
    CDragListBox::PreSubclassWindow();
    if (RaiseRows())
        JoinList();
}

BOOL CODListDragBox::RaiseRows()
{
    const LRESULT height = SendMessage(LB_GETITEMHEIGHT, 0, 0);
    if (height == LB_ERR || height <= 0)
        return FALSE;
    SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(height + 2, 0));
    return TRUE;
}

// A chooser attached before it had a window: now the list can fill it and make it its header's
// drop target.
void CODListDragBox::JoinList()
{
    if (m_pList != nullptr && m_pList->GetColumnChooser() == this)
        m_pList->SetColumnChooser(this);
}

void CODListDragBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis == nullptr || dis->itemID == UINT(-1))
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    RECT rc = dis->rcItem;
    // A line of the window colour between the rows; the row itself a raised face, pressed in
    // while selected.
    dc->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    RECT face{rc.left, rc.top, rc.right, rc.bottom - 1};
    dc->FillSolidRect(&face, ::GetSysColor(COLOR_BTNFACE));
    const BOOL pressed = (dis->itemState & ODS_SELECTED) != 0;
    dc->Draw3dRect(&face, ::GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                   ::GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    CString text;
    GetText(int(dis->itemID), text);
    RECT area{face.left + 4 + (pressed ? 1 : 0), face.top + (pressed ? 1 : 0), face.right - 4, face.bottom};
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc->DrawText(static_cast<LPCTSTR>(text), -1, &area,
                 DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}

LRESULT CODListDragBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT r = CDragListBox::WindowProc(message, wParam, lParam);
        if (r != -1 && RaiseRows())
            JoinList();
        return r;
    }
    // Disabled, the whole box is the button face.
    if (message == WM_ERASEBKGND && !IsWindowEnabled() && wParam != 0) {
        RECT rc{};
        GetClientRect(&rc);
        ::FillRect(HDC(wParam), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    return CDragListBox::WindowProc(message, wParam, lParam);
}

// The box paints its empty part with the colours its parent gives: disabled, the face again.
BOOL CODListDragBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_CTLCOLORLISTBOX && !IsWindowEnabled() && result != nullptr) {
        ::SetBkColor(HDC(wParam), ::GetSysColor(COLOR_BTNFACE));
        *result = reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    return CDragListBox::OnChildNotify(message, wParam, lParam, result);
}

BOOL CODListDragBox::SetListCtrl(CODListCtrl* list)
{
    if (list == nullptr)
        return FALSE;
    // The link is made through the list, so that it refills this chooser and lets it go when
    // the list goes; the list then calls back here with the link in place.
    if (list->GetColumnChooser() != this) {
        list->SetColumnChooser(this);
        return m_pList == list;
    }
    if (m_pList != nullptr && m_pList != list && m_pList->GetColumnChooser() == this)
        m_pList->SetColumnChooser(nullptr);  // one list per chooser
    m_pList = list;
    if (m_hWnd != nullptr)
        ResetContent();
    return TRUE;
}

BOOL CODListDragBox::IncludeColumn(int col)
{
    (void)col;
    return TRUE;
}

void CODListDragBox::Fill()
{
    if (m_hWnd == nullptr)
        return;
    if (m_pList == nullptr) {
        ResetContent();
        return;
    }
    CODListModel& model = m_pList->Model();
    // The shown columns marked once: the list refills its chooser at every column change.
    std::vector<char> shown(size_t(model.GetColumnCount()), 0);
    for (int col : m_pList->GetShownColumns())
        if (col >= 0 && col < model.GetColumnCount())
            shown[size_t(col)] = 1;
    std::vector<std::pair<int, std::string>> rows;
    for (int col = 0; col < model.GetColumnCount(); ++col)
        if (shown[size_t(col)] == 0 && IncludeColumn(col))
            rows.emplace_back(col, model.GetColumn(col)->text);
    if (HoldsRows(rows))
        return;  // a shown column resized or moved: the user's view and pick stay as they are
    // Refilled, the box keeps its top row and the column picked, while that is still offered.
    const int top = GetTopIndex();
    const int sel = GetCurSel();
    const int picked = sel >= 0 ? int(GetItemData(sel)) : -1;
    SetRedraw(FALSE);
    ResetContent();
    int pickedRow = -1;
    for (const auto& [col, text] : rows) {
        const int row = AddString(text.c_str());
        if (row < 0)
            continue;
        SetItemData(row, DWORD_PTR(col));
        if (col == picked)
            pickedRow = row;
    }
    if (pickedRow >= 0)
        SetCurSel(pickedRow);
    if (top > 0 && GetCount() > 0)
        SetTopIndex(std::min(top, GetCount() - 1));
    SetRedraw(TRUE);
    Invalidate();
}

BOOL CODListDragBox::HoldsRows(const std::vector<std::pair<int, std::string>>& rows)
{
    if (GetCount() != int(rows.size()))
        return FALSE;
    CString text;
    for (int row = 0; row < int(rows.size()); ++row) {
        if (int(GetItemData(row)) != rows[size_t(row)].first)
            return FALSE;
        GetText(row, text);
        if (rows[size_t(row)].second != static_cast<LPCTSTR>(text))
            return FALSE;
    }
    return TRUE;
}

BOOL CODListDragBox::BeginDrag(CPoint pt)
{
    const int row = ItemFromPt(pt);
    CODListHeaderCtrl* header = m_pList != nullptr ? m_pList->GetHeaderCtrl() : nullptr;
    if (row < 0 || header == nullptr)
        return FALSE;
    Forget();
    m_nColumn = int(GetItemData(row));
    GetWindowRect(&m_rcSelf);
    header->GetWindowRect(&m_rcHeader);
    CString text;
    GetText(row, text);
    RECT rect{};
    GetItemRect(row, &rect);
    const RECT ghost{pt.x - 40, pt.y - 10, pt.x + 40, pt.y + 10};
    m_pGhost = new CODFHDragWnd();
    if (!m_pGhost->CreateText(ghost, header, text)) {
        delete m_pGhost;
        m_pGhost = nullptr;
    }
    return TRUE;
}

UINT CODListDragBox::Dragging(CPoint pt)
{
    if (m_pGhost != nullptr && m_pGhost->GetSafeHwnd() != nullptr) {
        RECT r{};
        m_pGhost->GetWindowRect(&r);
        m_pGhost->SetWindowPos(nullptr, pt.x - (r.right - r.left) / 2, pt.y - (r.bottom - r.top) / 2, 0, 0,
                               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    if (::PtInRect(&m_rcSelf, pt))
        return DL_MOVECURSOR;
    CODListHeaderCtrl* header = m_pList != nullptr ? m_pList->GetHeaderCtrl() : nullptr;
    if (header == nullptr)
        return DL_STOPCURSOR;
    m_nDivider = int(header->SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(pt.x, pt.y)));
    return ::PtInRect(&m_rcHeader, pt) ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CODListDragBox::CancelDrag(CPoint pt)
{
    (void)pt;
    Forget();
}

void CODListDragBox::Dropped(int srcIndex, CPoint pt)
{
    (void)srcIndex;
    const int col = m_nColumn;
    const int divider = m_nDivider;
    const BOOL onHeader = ::PtInRect(&m_rcHeader, pt);
    Forget();
    if (col < 0 || m_pList == nullptr)
        return;
    // Onto an empty header the column becomes the first; otherwise it lands at the divider.
    if (m_pList->GetShownColumnCount() == 0)
        m_pList->ShowColumn(col, 0);
    else if (onHeader && divider >= 0)
        m_pList->ShowColumn(col, divider);
}

void CODListDragBox::Forget()
{
    if (m_pList != nullptr && m_pList->GetHeaderCtrl() != nullptr)
        m_pList->GetHeaderCtrl()->SendMessage(HDM_SETHOTDIVIDER, FALSE, LPARAM(-1));
    if (m_pGhost != nullptr && m_pGhost->GetSafeHwnd() != nullptr)
        m_pGhost->DestroyWindow();
    m_pGhost = nullptr;
    m_nColumn = -1;
    m_nDivider = -1;
}
