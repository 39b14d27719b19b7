/*
 * Runs a two-box popup that CreatePopup makes hidden and that is afterwards only moved, shown and
 * hidden. Show resets the boxes, applies the lock and places the popup over the frame; GetChecks
 * reads the ticks straight from the controls. CreatePopup must come first: without a window Show
 * and ApplyTheme do nothing, and GetChecks writes zeros.
 */
#include "client/windows/OptionCheckDlg.h"

#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"

namespace {

constexpr int kCorner = 63;
constexpr int kReadyButton = 3;

} // namespace

COptionCheckDlg::COptionCheckDlg() : CThemedDialog(IDD, nullptr) {}

BOOL COptionCheckDlg::CreatePopup(CWnd* frame)
{
    m_pFrame = frame;
    if (!Create(IDD, frame)) {
        TheLog().Printf("【COptionCheckDlg::CreatePopup】dialog %d cannot be made", IDD);
        return FALSE;
    }
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL COptionCheckDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    if (theme == nullptr || !PrepareImage(theme->Bmp("MessageDlg3.bmp"), kCorner))
        return FALSE;
    return TRUE;
}

void COptionCheckDlg::MoveToAnchor()
{
    CTheme* theme = Theme();
    if (theme == nullptr || m_pFrame == nullptr || m_pFrame->GetSafeHwnd() == nullptr)
        return;
    // With the button at (500, 600) the popup's corner is (489, 517) in the frame's coordinates,
    // which ClientToScreen then turns into screen ones.
    POINT at{theme->m_rcMainButton[kReadyButton].left + kOffsetX, theme->m_rcMainButton[kReadyButton].top + kOffsetY};
    m_pFrame->ClientToScreen(&at);
    SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void COptionCheckDlg::Show(int show, int option)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (show == 0) {
        ShowWindow(SW_HIDE);
        return;
    }
    if (m_pFrame && m_pFrame->GetSafeHwnd() && m_pFrame->IsIconic())
        m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    if (option) {
        CString text;
        if (text.LoadString(kOptionTextId))
            SetDlgItemText(kSecondBoxId, text);
    }
    MoveToAnchor();
    // Ticks left from an earlier offer must not carry over into the next declaration.
    CheckDlgButton(kFirstBoxId, BST_UNCHECKED);
    CheckDlgButton(kSecondBoxId, BST_UNCHECKED);
    // Without a connected query the box counts as unlocked.
    const bool locked = m_lockQuery && m_lockQuery();
    if (CWnd* second = GetDlgItem(kSecondBoxId)) {
        if (locked)
            CheckDlgButton(kSecondBoxId, BST_CHECKED);
        // Set on each show, so a box disabled under an earlier lock can be changed again once the
        // lock is off.
        second->EnableWindow(!locked);
    }
    ShowWindow(SW_SHOWNOACTIVATE);
    if (CTheme* theme = Theme())
        CopyBackground(theme->Bmp("MessageDlg3.bmp"));
}

void COptionCheckDlg::ApplyTheme()
{
    CTheme* theme = Theme();
    if (GetSafeHwnd() == nullptr || theme == nullptr || !PrepareImage(theme->Bmp("MessageDlg3.bmp"), kCorner))
        return;
    if (!IsWindowVisible())
        return;
    MoveToAnchor();
    CopyBackground(theme->Bmp("MessageDlg3.bmp"));
}

void COptionCheckDlg::GetChecks(DWORD* record) const
{
    if (record == nullptr)
        return;
    const bool created = GetSafeHwnd() != nullptr;
    record[0] = created && IsDlgButtonChecked(kSecondBoxId) == BST_CHECKED ? 1 : 0;
    record[1] = created && IsDlgButtonChecked(kFirstBoxId) == BST_CHECKED ? 1 : 0;
}
