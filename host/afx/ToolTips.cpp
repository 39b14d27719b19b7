// The framework's tooltips: a window that enables them gets one tooltip control per thread,
// fed with the mouse messages before they are dispatched. OnToolHitTest names the tool under the
// pointer; when it changes, the old tool goes and the new one is added (its text asked of the
// window with TTN_NEEDTEXT when the tip shows).

#include "host/afx/CommonControls.h"

#include <memory>
#include <set>

namespace {

struct CThreadToolTips {
    std::set<HWND> enabled;  // windows with tooltips on
    std::unique_ptr<CToolTipCtrl> tip;
    HWND owner = nullptr;  // the window the current tool belongs to
    INT_PTR hit = -1;
    TOOLINFOA tool{};
};

thread_local CThreadToolTips t_tips;

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// The window with tooltips on that the message's window belongs to (itself or a parent).
HWND EnabledOwner(HWND hwnd)
{
    for (; hwnd; hwnd = ::GetParent(hwnd)) {
        if (t_tips.enabled.count(hwnd))
            return hwnd;
        if (!(::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

CToolTipCtrl* TipFor(HWND owner)
{
    // A window of the same handle that is not ours means the old tip is gone.
    if (t_tips.tip && ::IsWindow(t_tips.tip->m_hWnd) && CWnd::FromHandlePermanent(t_tips.tip->m_hWnd) == t_tips.tip.get())
        return t_tips.tip.get();
    t_tips.tip = std::make_unique<CToolTipCtrl>();
    if (!t_tips.tip->Create(CWnd::FromHandle(owner), TTS_ALWAYSTIP)) {
        t_tips.tip.reset();
        return nullptr;
    }
    t_tips.hit = -1;
    t_tips.owner = nullptr;
    return t_tips.tip.get();
}

void DropTool()
{
    if (t_tips.owner && t_tips.tip && ::IsWindow(t_tips.tip->m_hWnd)) {
        ::SendMessage(t_tips.tip->m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&t_tips.tool));
        t_tips.tip->Pop();
    }
    t_tips.owner = nullptr;
    t_tips.hit = -1;
}

} // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (!m_hWnd)
        return FALSE;
    if (bEnable) {
        t_tips.enabled.insert(m_hWnd);
        return TipFor(m_hWnd) != nullptr;
    }
    t_tips.enabled.erase(m_hWnd);
    if (t_tips.owner == m_hWnd)
        DropTool();
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd || !pTI)
        return -1;
    pTI->hwnd = m_hWnd;
    pTI->uId = reinterpret_cast<UINT_PTR>(child);
    pTI->uFlags |= TTF_IDISHWND;
    pTI->lpszText = LPSTR_TEXTCALLBACKA;
    return ::GetDlgCtrlID(child);
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    if (!pMsg || !pMsg->hwnd || !IsMouseMessage(pMsg->message) || t_tips.enabled.empty())
        return;
    HWND ownerWnd = EnabledOwner(pMsg->hwnd);
    CWnd* owner = ownerWnd ? CWnd::FromHandlePermanent(ownerWnd) : nullptr;
    if (!owner) {
        DropTool();
        return;
    }
    CToolTipCtrl* tip = TipFor(ownerWnd);
    if (!tip)
        return;
    POINT pt{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
    ::MapWindowPoints(pMsg->hwnd, ownerWnd, &pt, 1);
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    INT_PTR hit = owner->OnToolHitTest(CPoint(pt), &info);
    bool same = hit == t_tips.hit && ownerWnd == t_tips.owner && info.hwnd == t_tips.tool.hwnd &&
                info.uId == t_tips.tool.uId;
    if (!same) {
        DropTool();
        if (hit != -1 && info.hwnd) {
            if (!info.lpszText)
                info.lpszText = LPSTR_TEXTCALLBACKA;
            tip->AddTool(&info);
            t_tips.tool = info;
            t_tips.owner = ownerWnd;
            t_tips.hit = hit;
        }
    }
    tip->RelayEvent(pMsg);
}
