/*
 * Holds the owner-draw routing of the header and tab controls and the tool bookkeeping of the
 * tooltip. A WM_DRAWITEM handed back by the parent reaches the control's virtual DrawItem through
 * OnChildNotify, while other messages go on to CWnd. The tooltip methods identify a tool by its
 * window and id, so the pair given to AddTool must be repeated to change or delete it.
 */
#include "host/afx/CommonControls.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// The parent's WM_DRAWITEM for an owner-drawn control goes to the control's DrawItem.
template <class Control>
BOOL DrawRequest(Control* control, UINT message, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    // The call is virtual, so a derived class's override does the drawing. The message counts as
    // handled even when the empty default runs.
    control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

} // namespace

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return DrawRequest(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return DrawRequest(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD style)
{
    // For a WS_POPUP window this handle is the owner, not a parent. The zero size is enough
    // because a tooltip sizes itself when shown.
    HWND owner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, 0, 0, 0, 0, owner, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR text, LPCRECT rect, UINT_PTR nIDTool)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    // Zeroed so that uFlags stays 0: uId is then a plain number, not a window handle, and the tool
    // gets no automatic mouse tracking.
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    info.hwnd = pWnd->m_hWnd;
    info.uId = nIDTool;
    // The rectangle is copied at this call. A tool covering the whole client area does not grow
    // when the window is resized later.
    if (rect)
        info.rect = *rect;
    else
        ::GetClientRect(pWnd->m_hWnd, &info.rect);
    info.lpszText = const_cast<LPSTR>(text);
    return AddTool(&info);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    // The window and the id are enough to find the tool, so the other fields stay zero.
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    info.hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    info.uId = nIDTool;
    Send(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    info.hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    info.uId = nIDTool;
    info.lpszText = const_cast<LPSTR>(text);
    Send(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}
