// The frame's keyboard filter and its reactions to the system: the application coming to the
// front, the screen changing size, the chat panel's list refresh command, the welcome tip making
// way for a panel the player opens, the stored pages, the seat marks and the help window's fan
// entries.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/windows/HelpWnd.h"
#include "host/kernel/resource.h"
#include "host/user/accelerator.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/OpenPage.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kScreenshotKey = 'S';
constexpr UINT kScreenshotCommand = 176;
// The animations a display change keeps: the turn's countdown and its hold.
constexpr DWORD kKeptAnimations[2] = {51, 52};

// The table buttons' commands that open a panel or a dialog over the table: the skin chooser, the
// options, the help, the exchange, the phrase panel and the score history.
constexpr UINT kPanelCommands[] = {173, 175, 177, 181, 182, 184};

// Set while Ctrl+S is held, so that one press takes one screenshot however long the key repeats.
// Process-wide, as the key is; UI thread only.
BOOL g_bScreenshotKeyHeld = FALSE;

bool IsKeyDown(const MSG& msg)
{
    return msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
}

bool IsKeyUp(const MSG& msg)
{
    return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
}

}  // namespace

void CMainFrame::LoadAcceleratorTable()
{
    if (m_hAccel != nullptr)
        return;
    LPCSTR name = MAKEINTRESOURCE(kAcceleratorTable);
    m_hAccel = LoadAccelerators(AfxFindResourceHandle(name, RT_ACCELERATOR), name);
    if (m_hAccel == nullptr)
        TheLog().Printf("【CMainFrame::OnCreate】accelerator table %u cannot be loaded: the table's keys do nothing",
                        kAcceleratorTable);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    if (msg == nullptr)
        return FALSE;
    if (msg->wParam == kScreenshotKey && IsKeyDown(*msg) && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        !g_bScreenshotKeyHeld) {
        g_bScreenshotKeyHeld = TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(kScreenshotCommand, 1), 0);
        return TRUE;
    }
    if (msg->wParam == kScreenshotKey && IsKeyUp(*msg))
        g_bScreenshotKeyHeld = FALSE;
    if (m_hAccel != nullptr && m_hWnd != nullptr && ::TranslateAccelerator(m_hWnd, m_hAccel, msg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnActivateApp(BOOL active, DWORD threadId)
{
    CFrameWnd::OnActivateApp(active, threadId);
    if (active)
        RecalcLayout();
    m_bActive = active;
    m_canvas.PostDirty(ANIM_LAYER_SPRITES);
}

LRESULT CMainFrame::OnDisplayChange(WPARAM, LPARAM)
{
    SetServerInput(FALSE);
    // The removed sprites' sinks land tiles and stand hands up: under the table lock, taken
    // before the sprite-list lock as the render thread takes them.
    TheTableLock().Lock();
    m_canvas.Sprites().RemoveExcept(kKeptAnimations, 2);
    TheTableLock().Unlock();
    ShowWindow(SW_SHOWMAXIMIZED);
    RecalcLayout();
    // The deal gives input back itself when its last tile has landed.
    if (m_pGame == nullptr || !m_pGame->IsDealing())
        SetServerInput(TRUE);
    return 0;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kChatUsersCommand && lParam == 0) {
        FillChatUserList();
        SendChatUsers();
        return TRUE;
    }
    // The welcome tip stands above every window: a panel the player opens comes up whole and
    // takes its first click only once the tip has gone.
    const UINT id = LOWORD(wParam);
    if (std::find(std::begin(kPanelCommands), std::end(kPanelCommands), id) != std::end(kPanelCommands) &&
        IsWelcomeTipShown())
        m_tipHtml.Pop();
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::OpenStoredFolder(int index)
{
    if (index != 0 && index != 1) {
        TheLog().Printf("【CMainFrame::OpenStoredFolder】no stored page %d", index);
        return FALSE;
    }
    // Pages only: an address of another scheme (a file, a share) is logged and refused.
    const CString& page = index == 0 ? m_strBuyUrl : m_strBuyPageUrl;
    return OpenPageURL(page);
}

BOOL CMainFrame::OpenStoredTarget()
{
    return OpenPageURL(m_strRulesUrl);
}

void CMainFrame::ClearSeatMark(int chair, int dim)
{
    CMahjongClientObj* game = ClientGame();
    CMahjongClientPlayer* player = game != nullptr ? game->ClientPlayer(chair) : nullptr;
    if (player == nullptr) {
        TheLog().Printf("【CMainFrame::ClearSeatMark】chair %d is not at the table", chair);
        return;
    }
    const int position = player->GetDisplayPosition();
    if (position >= 0 && position < 4)
        m_dwSeatMark[position] = 0;
    // The seat's avatar is drawn by the render thread under the table lock.
    TheTableLock().Lock();
    player->SetAvatarAlpha(dim, 1);
    TheTableLock().Unlock();
    Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::ForwardToHelp(int fanIndex)
{
    if (m_pHelpWnd != nullptr && m_pHelpWnd->GetSafeHwnd())
        m_pHelpWnd->Show(fanIndex);
}
