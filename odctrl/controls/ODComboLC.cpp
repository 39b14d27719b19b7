#include "odctrl/controls/ODComboLC.h"

#include "host/afx/MessageMap.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "platform/log/LogFile.h"

namespace {

// Posted when a press on the drop-down's scroll bar ends: the bar took the keys with the press.
constexpr UINT kTakeFocusBack = WM_APP + 0x2D3;

}  // namespace

IMPLEMENT_DYNCREATE(CODComboLC, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboLC, CODNcMgrWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEWHEEL, OnWheelMsg)
ON_MESSAGE(kTakeFocusBack, OnTakeFocusBack)
END_MESSAGE_MAP()

CODComboLC::CODComboLC() = default;

CODComboLC::~CODComboLC()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pList;
    delete m_pContainer;
}

int CODComboLC::OnCreate(LPCREATESTRUCT cs)
{
    if (CODNcMgrWnd::OnCreate(cs) == -1 || m_pContainer != nullptr || m_pList != nullptr)
        return -1;
    RECT rc{};
    GetClientRect(&rc);
    m_pContainer = new CSBContainerWnd();
    if (!m_pContainer->Create(rc, this, 0, WS_CHILD | WS_VISIBLE)) {
        TheLog().Printf("【CODComboLC::OnCreate】the scroll-bar container was not made");
        return -1;
    }
    m_pContainer->GetClientRect(&rc);
    m_pList = new CODListCtrl();
    // Single selection, selection shown without focus; the one column is added by the owner.
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE, rc, m_pContainer, 0, ODLCS_SINGLESEL | ODLCS_SHOWSELALWAYS)) {
        TheLog().Printf("【CODComboLC::OnCreate】the list was not made");
        return -1;
    }
    m_pContainer->SetClient(m_pList);
    return 0;
}

void CODComboLC::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    Default();
    if (m_pContainer != nullptr && m_pContainer->GetSafeHwnd() != nullptr)
        m_pContainer->MoveWindow(0, 0, cx, cy, TRUE);
}

void CODComboLC::Close(BOOL cancel, BOOL focusLeaving)
{
    // Closed with the keys in it (a key, a choice), the drop-down hands them back to the combo;
    // the focus leaving for another window goes where it was going.
    const HWND focus = ::GetFocus();
    const BOOL hadFocus = !focusLeaving && focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    ShowWindow(SW_HIDE);
    if (m_pOwner == nullptr)
        return;
    if (hadFocus)
        m_pOwner->TakeFocusBack();
    m_pOwner->SetDroppedState(FALSE, cancel);
}

BOOL CODComboLC::IsOwnWindow(HWND hwnd, BOOL* isBar) const
{
    *isBar = FALSE;
    if (hwnd == nullptr)
        return FALSE;
    if (m_pList != nullptr && hwnd == m_pList->GetSafeHwnd())
        return TRUE;
    if (m_pContainer == nullptr)
        return FALSE;
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        CWnd* scroll = m_pContainer->GetScrollBarWnd(bar);
        if (scroll != nullptr && scroll->GetSafeHwnd() == hwnd) {
            *isBar = TRUE;
            return TRUE;
        }
    }
    return FALSE;
}

void CODComboLC::OnKillFocus(CWnd* newWnd)
{
    BOOL isBar = FALSE;
    // The focus going to the list (which takes the keys) or to the scroll bars keeps the
    // drop-down open; it is already on its way there, so it is not set again here.
    if (IsOwnWindow(newWnd != nullptr ? newWnd->GetSafeHwnd() : nullptr, &isBar))
        return;
    Default();
    if (m_pOwner != nullptr && IsWindowVisible())
        Close(TRUE, TRUE);
}

// The list takes the keys again once a press on a scroll bar ended.
LRESULT CODComboLC::OnTakeFocusBack(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    BOOL isBar = FALSE;
    if (IsWindowVisible() && m_pList != nullptr && IsOwnWindow(::GetFocus(), &isBar) && isBar)
        m_pList->SetFocus();
    return 0;
}

BOOL CODComboLC::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

LRESULT CODComboLC::OnWheelMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_pContainer == nullptr || m_pContainer->GetSafeHwnd() == nullptr)
        return Default();
    m_pContainer->SendMessage(WM_MOUSEWHEEL, wParam, lParam);
    return 1;
}

BOOL CODComboLC::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && msg->message == WM_KEYDOWN && HandleKey(UINT(msg->wParam)))
        return TRUE;
    BOOL isBar = FALSE;
    if (msg != nullptr && msg->message == WM_LBUTTONUP && IsOwnWindow(msg->hwnd, &isBar) && isBar)
        PostMessage(kTakeFocusBack, 0, 0);
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

BOOL CODComboLC::HandleKey(UINT key)
{
    if (key == VK_ESCAPE) {
        Close(TRUE);
        return TRUE;
    }
    if (key != VK_RETURN)
        return FALSE;
    if (m_pOwner != nullptr && m_pList != nullptr && m_pList->GetSafeHwnd() != nullptr)
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pList->GetDlgCtrlID(), CMD_RETURN),
                              reinterpret_cast<LPARAM>(m_pList->GetSafeHwnd()));
    Close(FALSE);
    return TRUE;
}

BOOL CODComboLC::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CODNcMgrWnd::OnNotify(wParam, lParam, result);
    CWnd* to = m_pOwner != nullptr && m_pList != nullptr ? static_cast<CWnd*>(m_pOwner) : GetParent();
    if (to == nullptr || to->GetSafeHwnd() == nullptr)
        return FALSE;
    *result = to->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}
