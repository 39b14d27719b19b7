#include "odctrl/controls/ODComboLB.h"

#include "host/afx/MessageMap.h"
#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/SBContainerWnd.h"

IMPLEMENT_DYNCREATE(CODComboLB, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboLB, CODNcMgrWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEWHEEL, OnWheelMsg)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CODComboLB::CODComboLB() = default;

CODComboLB::~CODComboLB()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pList;
    delete m_pContainer;
}

int CODComboLB::OnCreate(LPCREATESTRUCT cs)
{
    if (CODNcMgrWnd::OnCreate(cs) == -1 || m_pContainer != nullptr || m_pList != nullptr)
        return -1;
    RECT rc{};
    GetClientRect(&rc);
    m_pContainer = new CSBContainerWnd();
    if (!m_pContainer->Create(rc, this, 0, WS_CHILD | WS_VISIBLE))
        return -1;
    m_pContainer->GetClientRect(&rc);
    m_pList = new CODListBox();
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE, rc, m_pContainer, 0))
        return -1;
    m_pContainer->SetClient(m_pList);
    return 0;
}

void CODComboLB::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    Default();
    if (m_pContainer != nullptr && m_pContainer->GetSafeHwnd() != nullptr)
        m_pContainer->MoveWindow(0, 0, cx, cy, TRUE);
}

void CODComboLB::Close(BOOL cancel)
{
    ShowWindow(SW_HIDE);
    if (m_pOwner != nullptr)
        m_pOwner->SetDroppedState(FALSE, cancel);
}

void CODComboLB::OnKillFocus(CWnd* newWnd)
{
    const HWND to = newWnd != nullptr ? newWnd->GetSafeHwnd() : nullptr;
    // A click on a row gives the list the focus; the drop-down stays open and keeps the keys.
    if (m_pList != nullptr && to != nullptr && to == m_pList->GetSafeHwnd()) {
        SetFocus();
        return;
    }
    if (m_pContainer != nullptr && to != nullptr) {
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            CWnd* scroll = m_pContainer->GetScrollBarWnd(bar);
            if (scroll != nullptr && scroll->GetSafeHwnd() == to) {
                // Working the list's own bars keeps the drop-down open.
                SetFocus();
                return;
            }
        }
    }
    Default();
    if (m_pOwner != nullptr && IsWindowVisible())
        Close(TRUE);
}

BOOL CODComboLB::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

LRESULT CODComboLB::OnWheelMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_pContainer == nullptr || m_pContainer->GetSafeHwnd() == nullptr)
        return Default();
    m_pContainer->SendMessage(WM_MOUSEWHEEL, wParam, lParam);
    return 1;
}

void CODComboLB::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat, (void)flags;
    if (!HandleKey(key))
        Default();
}

BOOL CODComboLB::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && msg->message == WM_KEYDOWN && HandleKey(UINT(msg->wParam)))
        return TRUE;
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

BOOL CODComboLB::HandleKey(UINT key)
{
    if (key == VK_ESCAPE) {
        Close(TRUE);
        return TRUE;
    }
    if (key == VK_RETURN) {
        if (m_pOwner != nullptr && m_pList != nullptr) {
            if (m_pList->GetCurSel() < 0 && m_pList->GetCurrentItem() >= 0) {
                m_pList->SetNotify(FALSE);
                m_pList->SetCurSel(m_pList->GetCurrentItem());
                m_pList->SetNotify(TRUE);
            }
            m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pList->GetDlgCtrlID(), LBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(m_pList->GetSafeHwnd()));
        }
        Close(FALSE);
        return TRUE;
    }
    if ((key == VK_UP || key == VK_DOWN) && m_pOwner != nullptr && m_pList != nullptr) {
        m_pList->SetNotify(FALSE);
        m_pList->SendMessage(WM_KEYDOWN, key, 0);
        m_pList->SetNotify(TRUE);
        const int row = m_pList->GetCurSel();
        if (row >= 0) {
            CString text;
            m_pList->GetText(row, text);
            m_pOwner->SetEditText(text);
            if (m_pOwner->IsDropList())
                m_pOwner->Invalidate(TRUE);
            m_pOwner->NotifyParent(CBN_SELCHANGE);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CODComboLB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (m_pOwner != nullptr && m_pList != nullptr) {
        if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && HWND(lParam) == m_pList->GetSafeHwnd()) {
            m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
            Close(FALSE);
        }
    } else if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, wParam, lParam);
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}
