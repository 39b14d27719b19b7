// The frame after a theme change or a new size class: every picture and font a table button or a
// child window took from the theme is taken again from the live one (ApplyTheme), and every child
// is placed for the frame's size (LayoutChildren). The theme has swapped its pictures in under the
// table lock before; the pictures of the earlier set are gone by the time these run, so nothing
// here may draw before it has its new pictures.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/theme/Theme.h"
#include "client/windows/AvartNull.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/HelpWnd.h"
#include "client/windows/OptionCheckDlg.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/SkinStyleWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "host/kernel/clock.h"
#include "host/user/winuser.h"

namespace {

constexpr int kSeatButton = 5;
constexpr int kMaximiseButton = 10;

} // namespace

void CMainFrame::ApplyTheme()
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (theme == nullptr)
        return;
    ApplyButtonTheme(theme);
    ApplyChildTheme(theme);
    ApplyTableTheme();
    if (m_tipHtml.GetSafeHwnd())
        m_tipHtml.GetCheckBox().SetBitmaps(theme->Bmp("CheckOut.bmp"), theme->Bmp("CheckIn.bmp"));
    UpdateWindow();
}

void CMainFrame::ApplyButtonTheme(CTheme* theme)
{
    for (int i = 0; i < kTableButtons; ++i)
        RethemeTableButton(theme, i);
    // The seat button's pictures follow the watch setting, the maximise button's the window.
    const int ones[4] = {1, 1, 1, 1};
    const int first[4] = {0, 1, 2, 3};
    const int second[4] = {4, 5, 6, 7};
    m_buttons[kSeatButton].SetStateFrames(theApp.GetSettings()->Watchable ? first : second, ones);
    m_buttons[kMaximiseButton].SetStateFrames(IsZoomed() ? second : first, ones);
    for (CSkinButton& button : m_buttons) {
        if (button.GetSafeHwnd())
            button.Invalidate(FALSE);
    }
}

void CMainFrame::RethemeTableButton(CTheme* theme, int index)
{
    CSkinButton& button = m_buttons[index];
    if (button.GetSafeHwnd() == nullptr)
        return;
    // A new picture starts the button over: the frames each state showed are kept.
    int firsts[CSkinButton::kStateCount], counts[CSkinButton::kStateCount];
    button.GetStateFrames(firsts, counts);
    SetTableButtonImage(theme, index);
    button.SetStateFrames(firsts, counts);
}

void CMainFrame::ApplyChildTheme(CTheme* theme)
{
    if (m_pScoreWnd != nullptr)
        m_pScoreWnd->ApplyTheme();
    if (m_pHelpWnd != nullptr)
        m_pHelpWnd->ApplySkin(theme);
    if (m_pResultWnd != nullptr)
        m_pResultWnd->ApplyTheme();
    if (m_pAvatarWnd != nullptr)
        m_pAvatarWnd->ApplyTheme();
    if (m_pSkinStyle != nullptr)
        static_cast<CSkinStyleWnd*>(m_pSkinStyle)->ApplyTheme();
    if (m_pClock != nullptr)
        m_pClock->ApplyTheme();
    for (CAvartNull* placeholder : m_pAvartNull) {
        if (placeholder != nullptr)
            placeholder->Rebuild();
    }
    if (m_pOptionCheck != nullptr)
        m_pOptionCheck->ApplyTheme();
    if (m_pMultipleScore != nullptr)
        m_pMultipleScore->ApplyTheme();
    if (m_pThemeSoundWnd != nullptr)
        m_pThemeSoundWnd->ApplyTheme(theme);
    if (m_pWinFail != nullptr)
        m_pWinFail->Redraw(0);
}

void CMainFrame::ApplyTableTheme()
{
    // The seats' names take the skin's colours; the tiles stand where the new layout puts them.
    TheTableLock().Lock();
    TheTableEnv().skinBack = SkinBack();
    TheTableLock().Unlock();
    if (m_pGame != nullptr)
        m_pGame->RelayoutSeats(true);
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE);
}

void CMainFrame::LayoutChildren()
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (theme == nullptr)
        return;
    for (int i = 0; i < kTableButtons; ++i) {
        if (m_buttons[i].GetSafeHwnd())
            m_buttons[i].SetWindowPos(nullptr, theme->m_rcMainButton[i].left, theme->m_rcMainButton[i].top, 0, 0,
                                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_chat.GetSafeHwnd()) {
        const RECT& rc = theme->m_rcChat;
        m_chat.MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    // Offered option groups move with the new layout.
    if (m_nGroupCount > 0) {
        const POINT* places = theme->LayoutShowGroups(m_nGroupCount);
        TheTableLock().Lock();
        m_groups.Move(m_nGroupCount, places);
        TheTableLock().Unlock();
    }
    // Where a result shown on this table stands, as the hands revealed with it are laid out anew.
    if (m_pResultWnd != nullptr)
        m_pResultWnd->PlaceOnTable();
    if (m_pHelpWnd != nullptr && m_pHelpWnd->GetSafeHwnd() && m_pHelpWnd->IsWindowVisible())
        m_pHelpWnd->CenterWindow(this);
    if (m_pClock != nullptr && m_pClock->GetSafeHwnd()) {
        const RECT& rc = theme->m_rcTimer;
        m_pClock->SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_pMultipleScore != nullptr && m_pMultipleScore->GetSafeHwnd())
        m_pMultipleScore->PlaceOnTable();
    if (m_pThemeSoundWnd != nullptr && m_pThemeSoundWnd->GetSafeHwnd() && m_pThemeSoundWnd->IsWindowVisible())
        m_pThemeSoundWnd->ShowPanel();
    if (m_pSkinStyle != nullptr && m_pSkinStyle->GetSafeHwnd() && m_pSkinStyle->IsWindowVisible()) {
        // Shown again below the skin button's new place.
        m_pSkinStyle->ShowWindow(SW_HIDE);
        static_cast<CSkinStyleWnd*>(m_pSkinStyle)->ShowPanel();
    }
    if (m_pWinFail != nullptr)
        m_pWinFail->Redraw(0);
    FollowWelcomeTip();
    for (int position = 0; position < kThemeSeats; ++position) {
        if (m_pAvartNull[position] != nullptr)
            m_pAvartNull[position]->MoveTo(theme->m_mainWnd.rcAvatar[position].left,
                                           theme->m_mainWnd.rcAvatar[position].top);
    }
}

void CMainFrame::RelayoutForSize(int width, int height)
{
    m_nFrameState = 50;
    if (CTheme* theme = theApp.GetTableTheme().GetTheme())
        theme->Relayout(width, height);
    m_nDragSeconds = m_bDragging ? int((GetTickCount() - m_dwDragStart) / 1000) : 0;
    ApplyTheme();
    LayoutChildren();
    Redraw(ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE);
    m_nFrameState = 0;
}

void CMainFrame::FollowClientSize()
{
    RECT client{};
    GetClientRect(&client);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (theme == nullptr || IsIconic() || (client.right == theme->m_nWidth && client.bottom == theme->m_nHeight))
        return;
    RelayoutForSize(client.right, client.bottom);
}
