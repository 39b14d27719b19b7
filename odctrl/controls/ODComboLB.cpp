/*
 * Runs the drop-down window of a combo box: a scroll-bar container fills it and the list box sits
 * inside the container. Keys end in HandleKey and the list's clicks in OnCommand; both hand the
 * row to the owner combo first and close afterwards, so the combo has its new choice before it
 * hears of the close. Close hides the window, which is kept for the next drop, and tells the owner
 * whether it was a cancel. Focus going to a window outside the drop-down closes it as a cancel,
 * while a press on the list or its bars only borrows the focus.
 */
#include "odctrl/controls/ODComboLB.h"

#include "host/afx/MessageMap.h"
#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/SBContainerWnd.h"

namespace {

// Posted when a press on the drop-down's list or scroll bar ends: it took the keys with the press.
constexpr UINT kTakeFocusBack = WM_APP + 0x2D3;

}  // namespace

IMPLEMENT_DYNCREATE(CODComboLB, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboLB, CODNcMgrWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEWHEEL, OnWheelMsg)
ON_WM_KEYDOWN()
ON_MESSAGE(kTakeFocusBack, OnTakeFocusBack)
END_MESSAGE_MAP()

CODComboLB::CODComboLB() = default;

CODComboLB::~CODComboLB()
{
    // The child windows go down with this one, while the objects behind them still exist.
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pList;
    delete m_pContainer;
}

int CODComboLB::OnCreate(LPCREATESTRUCT cs)
{
    // A list or container left from an earlier creation makes this one fail. After a failure
    // further down, the objects made so far stay in the members for the destructor to delete.
    if (CODNcMgrWnd::OnCreate(cs) == -1 || m_pContainer != nullptr || m_pList != nullptr)
        return -1;
    RECT rc{};
    GetClientRect(&rc);
    m_pContainer = new CSBContainerWnd();
    if (!m_pContainer->Create(rc, this, 0, WS_CHILD | WS_VISIBLE))
        return -1;
    // The list is sized to the container's client area, not to the popup's.
    m_pContainer->GetClientRect(&rc);
    m_pList = new CODListBox();
    m_pList->SetHoverSelects(TRUE);  // Enter takes the row under the pointer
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

void CODComboLB::Close(BOOL cancel, BOOL focusLeaving)
{
    // Closed with the keys in it (a key, a choice), the drop-down hands them back to the combo;
    // the focus leaving for another window goes where it was going.
    const HWND focus = ::GetFocus();
    // Read before hiding, because hiding the window can move the focus.
    const BOOL hadFocus = !focusLeaving && focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    // Hidden before the focus goes back: the WM_KILLFOCUS this brings then finds the window
    // invisible and does not close it again as a cancel.
    ShowWindow(SW_HIDE);
    if (m_pOwner == nullptr)
        return;
    if (hadFocus)
        m_pOwner->TakeFocusBack();
    m_pOwner->SetDroppedState(FALSE, cancel);
}

void CODComboLB::OnKillFocus(CWnd* newWnd)
{
    // A press on the list (between its rows or below them) or on its own bars gives it the focus:
    // the drop-down stays open and takes the keys back once the press ends (a focus set while
    // it is being taken would not hold).
    if (IsInside(newWnd != nullptr ? newWnd->GetSafeHwnd() : nullptr))
        return;
    Default();
    if (m_pOwner != nullptr && IsWindowVisible())
        Close(TRUE, TRUE);
}

// True for the list and the container's two scroll bars, not for the popup itself. The null test
// comes first so that a bar without a window does not match a null handle.
BOOL CODComboLB::IsInside(HWND hwnd) const
{
    if (hwnd == nullptr)
        return FALSE;
    if (m_pList != nullptr && hwnd == m_pList->GetSafeHwnd())
        return TRUE;
    for (int bar = SB_HORZ; m_pContainer != nullptr && bar <= SB_VERT; ++bar) {
        CWnd* scroll = m_pContainer->GetScrollBarWnd(bar);
        if (scroll != nullptr && scroll->GetSafeHwnd() == hwnd)
            return TRUE;
    }
    return FALSE;
}

LRESULT CODComboLB::OnTakeFocusBack(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    // Checked again on arrival: the same press may have chosen a row and closed the drop-down, or
    // the focus may have moved on.
    if (IsWindowVisible() && IsInside(::GetFocus()))
        SetFocus();
    return 0;
}

BOOL CODComboLB::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    // Reported as erased without painting, since the container covers the whole client area.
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
    // Posted, not done here, so that the list or bar handles the button's release first.
    if (msg != nullptr && msg->message == WM_LBUTTONUP && IsInside(msg->hwnd))
        PostMessage(kTakeFocusBack, 0, 0);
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
            // With no row selected, Enter takes the list's current item. Notices are off because
            // the owner is told once, just below.
            if (m_pList->GetCurSel() < 0 && m_pList->GetCurrentItem() >= 0) {
                m_pList->SetNotify(FALSE);
                m_pList->SetCurSel(m_pList->GetCurrentItem());
                m_pList->SetNotify(TRUE);
            }
            // Sent straight to the owner as if the list had reported it, so it takes the same path
            // there as a click: text into the field, then CBN_SELCHANGE.
            m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pList->GetDlgCtrlID(), LBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(m_pList->GetSafeHwnd()));
        }
        Close(FALSE);
        return TRUE;
    }
    if ((key == VK_UP || key == VK_DOWN) && m_pOwner != nullptr && m_pList != nullptr) {
        // With notices on, the list's LBN_SELCHANGE would reach OnCommand and close the drop-down
        // at the first arrow key.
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
            // This makes the row the choice, so a later Escape does not undo it: opened on row 2,
            // Down then Escape leaves row 3 chosen.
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
            // Closed after the owner has the row, so the parent gets CBN_SELCHANGE before
            // CBN_SELENDOK and CBN_CLOSEUP.
            Close(FALSE);
        }
    } else if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, wParam, lParam);
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}
