#include "odctrl/controls/ODListDragBox.h"

#include "odctrl/controls/ODHeaderDragWnd.h"
#include "odctrl/controls/ODListCtrl.h"

CODListDragBox::CODListDragBox() = default;

CODListDragBox::~CODListDragBox()
{
    Forget();
}

BOOL CODListDragBox::SetListCtrl(CODListCtrl* list)
{
    if (list == nullptr)
        return FALSE;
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
    ResetContent();
    if (m_pList == nullptr)
        return;
    CODListModel& model = m_pList->Model();
    for (int col = 0; col < model.GetColumnCount(); ++col) {
        if (m_pList->IsColumnShown(col) || !IncludeColumn(col))
            continue;
        const int row = AddString(model.GetColumn(col)->text.c_str());
        if (row >= 0)
            SetItemData(row, DWORD_PTR(col));
    }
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
