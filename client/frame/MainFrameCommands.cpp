// The frame's command buttons (169-184), the control skin with the chat control around the
// control library's restart, the chat control's two messages and the frame's own layout and
// non-client answers.

#include "client/app/MahJongApp.h"
#include "client/app/Notices.h"
#include "client/frame/ChatBalloon.h"
#include "client/frame/ChatTicket.h"
#include "client/frame/MainFrame.h"
#include "client/frame/SeatChoices.h"
#include "client/frame/TableRequests.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/AvartNull.h"
#include "client/windows/BalloonTip.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/HelpWnd.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "client/windows/VoicePackDlg.h"
#include "client/theme/Theme.h"
#include "host/kernel/profile.h"
#include "host/user/winuser.h"
#include "odctrl/core/ODCtrl.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// These index m_buttons, and the command is the index plus 169: 171 gives 2, 174 gives 5 and 183
// gives 14.
constexpr int kButtonWin = 2;           // command 171
constexpr int kButtonOption = 5;        // command 174
constexpr int kButtonTrusteeship = 14;  // command 183
constexpr UINT kOptionOnTip = 13120;
constexpr UINT kOptionOffTip = 13128;
constexpr UINT kTrusteeshipRefusedText = 13210;
constexpr UINT kScoreCaption = 13233;
constexpr LONG kChatOwnTextCode = 4;
constexpr DWORD kTrusteeshipBit = 32;
constexpr int kCaptionIconWidth = 20;
// The ready notice when the server sent none: a random tip of the table canvas.
constexpr const char* kDefaultReadyNotice = "X";

// Where a seat's speech balloon stands: beside the avatar at its top, on the side the style
// (the balloon's body mode) opens to, with the tail pointing at the avatar's centre.
struct BalloonAnchor {
    POINT reference;
    POINT tail;
};

// Bit 0 of the style picks the side. For an avatar with left 10, top 20, right 90 and bottom 120,
// style 1 puts the reference at (10, 20), while styles 0 and 2 put it at (90, 20); the tail is at
// (50, 70) in each case.
BalloonAnchor BalloonAnchorOf(const RECT& avatar, int style)
{
    BalloonAnchor anchor{};
    anchor.reference.x = (style & 1) ? avatar.left : avatar.right;
    anchor.reference.y = avatar.top;
    anchor.tail.x = (avatar.left + avatar.right) / 2;
    anchor.tail.y = (avatar.top + avatar.bottom) / 2;
    return anchor;
}

}  // namespace

// The one place where a builder's null request is caught, so callers can pass a builder's result
// straight in. The result is FALSE then, and otherwise whatever SendMsg returns.
BOOL CMainFrame::SendTableRequest(FramePtr request)
{
    if (!request) {
        TheLog().Printf("【CMainFrame::SendTableRequest】no memory for the request");
        return FALSE;
    }
    return SendMsg(request.get(), 0);
}

void CMainFrame::OnReady()
{
    // The words stay zero when there is no game object, and the ready request goes out all the
    // same.
    DWORD words[3] = {};
    if (CMahjongClientObj* game = ClientGame()) {
        game->ResetActionState();
        game->FillReadyWords(words);
    }
    SendTableRequest(BuildReadyRequest(OwnChair(), DWORD(theApp.GetSettings()->Watchable), words[0], words[1], words[2]));
    // In state 5, or with notes turned off, the canvas text is left alone; on both paths the frame
    // state ends at 0.
    if (m_nFrameState == 5 || !m_bShowNote) {
        m_nFrameState = 0;
        return;
    }
    m_canvas.SetText(m_szNoticeText[0] ? m_szNoticeText : kDefaultReadyNotice);
    m_nFrameState = 0;
}

void CMainFrame::OnPass()
{
    CMahjongClientObj* game = ClientGame();
    if (game == nullptr)
        return;
    const DWORD counter = game->GetActionSeq();
    // With a sequence of 0 there is nothing to pass on, so the button is only hidden and no
    // request leaves. Otherwise the request carries the sequence number it answers.
    if (counter == 0) {
        ShowActionButton(1, FALSE);
        return;
    }
    SendAction(BuildPassRequest(DWORD(OwnChair()), counter));
    m_canvas.PostDirty(ANIM_LAYER_SCENE);
    Invalidate(FALSE);
}

void CMainFrame::OnWin()
{
    CMahjongClientObj* game = ClientGame();
    if (game == nullptr)
        return;
    if (CMahjongClientPlayer* own = game->OwnPlayer()) {
        // The lock covers only the change to the tile marks and is released before the request is
        // built and sent.
        TheTableLock().Lock();
        own->ClearHintMarks();
        TheTableLock().Unlock();
    }
    // Built before ResetActionState, while the action state is still in place. The reset follows
    // even if no request could be made.
    FramePtr request = game->BuildWinRequest();
    game->ResetActionState();
    if (!request) {
        TheLog().Printf("【CMainFrame::OnWin】no memory for the request");
        return;
    }
    SendAction(std::move(request));
}

void CMainFrame::OnSkinStyle()
{
    ToggleSkinStyle();
}

// The setting picks both the pictures and the tip: nonzero takes frames 0 to 3 and the first text,
// zero takes frames 4 to 7 and the second. The tip is registered only once the button has a
// window, since the relay is keyed by its handle.
void CMainFrame::SetOptionButton(int optionWord)
{
    const int ones[4] = {1, 1, 1, 1};
    const int on[4] = {0, 1, 2, 3};
    const int off[4] = {4, 5, 6, 7};
    CSkinButton& button = m_buttons[kButtonOption];
    button.SetStateFrames(optionWord ? on : off, ones);
    button.EnableWindow(TRUE);
    CString tip;
    tip.LoadString(optionWord ? kOptionOnTip : kOptionOffTip);
    if (button.GetSafeHwnd())
        theApp.GetToolTipRelay().AddTool(button.GetSafeHwnd(), tip, nullptr);
    button.Invalidate(FALSE);
}

void CMainFrame::OnToggleOption()
{
    GameSettings* settings = theApp.GetSettings();
    // Any nonzero value becomes 0 and 0 becomes 1. OnReady sends the same setting with the next
    // ready request.
    settings->Watchable = settings->Watchable ? 0 : 1;
    SetOptionButton(settings->Watchable);
    SendTableRequest(BuildOptionToggle(OwnChair(), DWORD(settings->Watchable)));
}

void CMainFrame::OnOptions()
{
    // The options belong to a seated player of a normal launch (m_bPlayer), once the game's windows
    // are set up.
    if (!theApp.m_bPlayer || !m_bReady)
        return;
    // The dialog edits a copy, so cancelling leaves the live settings untouched. After OK the
    // frame's own m_bShowNote must be refreshed too, as OnReady reads that and not the settings.
    GameSettings copy = *theApp.GetSettings();
    CVoicePackDlg dialog(&copy, this);
    if (dialog.DoModal() != IDOK)
        return;
    *theApp.GetSettings() = copy;
    theApp.SaveSettings(&copy);
    m_bShowNote = copy.ShowNote;
}

void CMainFrame::OnScreenshot()
{
    SaveWindowSnapshot(theApp.m_strPhotoPath);
}

void CMainFrame::OnHelp()
{
    if (m_pHelpWnd == nullptr || !m_pHelpWnd->GetSafeHwnd())
        return;
    if (m_pHelpWnd->IsWindowVisible())
        m_pHelpWnd->ShowWindow(SW_HIDE);
    else
        m_pHelpWnd->Show(-1);
}

void CMainFrame::OnMinimize()
{
    ShowWindow(SW_SHOWMINIMIZED);
}

void CMainFrame::OnMaximize()
{
    if (IsZoomed()) {
        ShowWindow(SW_SHOWNORMAL);
        return;
    }
    RECT work{};
    // Asked before the window is touched, so a failure leaves it at its present size.
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        return;
    ShowWindow(SW_SHOWMAXIMIZED);
    // Maximizing alone could let the frame cover the taskbar, so it is then fitted to the work
    // area: a 1920 by 1080 screen with a 40 pixel taskbar at the bottom gives 1920 by 1040.
    SetWindowPos(nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CMainFrame::OnExit()
{
    // Posted, not sent, so the button's handler has returned before the frame starts to close.
    PostMessage(WM_CLOSE);
}

void CMainFrame::OnExchange()
{
    RunExchangeDialog(nullptr);
}

void CMainFrame::OnPhrasePanel()
{
    if (m_pThemeSoundWnd == nullptr || m_pThemeSoundWnd->GetSafeHwnd() == nullptr)
        return;
    if (m_pThemeSoundWnd->IsWindowVisible())
        m_pThemeSoundWnd->ShowWindow(SW_HIDE);
    else
        m_pThemeSoundWnd->ShowPanel();
}

void CMainFrame::OnTrusteeship()
{
    if (m_pGame == nullptr)
        return;
    // Bit 0 of the exit result must be set for the table to play a seat; without it the user gets
    // a message and no request is sent.
    if ((theApp.GetSocket().m_dwExitResult & 1) == 0) {
        CString text;
        text.LoadString(kTrusteeshipRefusedText);
        ShowMessage(text, 0);
        return;
    }
    const CMahjongPlayer* own = m_pGame->GetSeatPlayer(OwnChair());
    const DWORD status = own ? own->GetStatus() : 0;
    // The seat's status decides the direction: 33 has bit 32 set, so the request is to leave,
    // while 1 asks to enter. With no player in the seat the status counts as 0.
    const DWORD mode = (status & kTrusteeshipBit) ? kTrusteeshipLeave : kTrusteeshipEnter;
    // Taking the seat back begins only when a leave request was really sent; entering needs no
    // such step here.
    if (SendTableRequest(BuildTrusteeshipRequest(mode, own ? own->GetName() : "")) && mode == kTrusteeshipLeave)
        BeginTakingSeatBack();
    // Disabled after a request so that a second press cannot repeat it.
    m_buttons[kButtonTrusteeship].EnableWindow(FALSE);
}

void CMainFrame::OnScoreWindow()
{
    CString caption;
    caption.LoadString(kScoreCaption);
    // An empty caption is not searched for, because it could match some unrelated window without a
    // title.
    HWND titled = caption.IsEmpty() ? nullptr : ::FindWindow(nullptr, caption);
    if (!m_pScoreWnd || !m_pScoreWnd->GetSafeHwnd())
        return;
    const bool resultVisible = m_pResultWnd && m_pResultWnd->GetSafeHwnd() && m_pResultWnd->IsWindowVisible();
    // The decision is made from the state before any window changes, and the steps below only
    // carry it out. m_bResultHiddenByScore is set when the result window is hidden here and
    // cleared when it is shown again, so the next press knows of it.
    const ScoreToggle toggle = DecideScoreToggle(m_pScoreWnd->IsWindowVisible(), resultVisible, titled != nullptr,
                                                 m_bResultHiddenByScore);
    if (toggle.showScore)
        m_pScoreWnd->Show();
    if (toggle.hideScore)
        m_pScoreWnd->ShowWindow(SW_HIDE);
    if (toggle.hideResult) {
        m_pResultWnd->ShowWindow(SW_HIDE);
        m_bResultHiddenByScore = TRUE;
    }
    if (toggle.showResult) {
        if (m_pResultWnd && m_pResultWnd->GetSafeHwnd())
            m_pResultWnd->ShowWindow(SW_SHOW);
        m_bResultHiddenByScore = FALSE;
    }
    if (toggle.raiseTitled)
        ::SetWindowPos(titled, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The order matters: the chat panel goes before the control library shuts down, the library starts
// again with the new skin, and only then is the panel made and configured. If the skin cannot be
// loaded, the method returns with no chat panel.
void CMainFrame::ApplySkin(int skin)
{
    // The chat panel is made again below: its look comes from the control skin loaded meanwhile.
    if (m_chat.GetSafeHwnd())
        m_chat.DestroyWindow();
    m_bChatCreated = FALSE;
    char name[32];
    std::snprintf(name, sizeof(name), "TORVA_skn%d.ini", skin);
    WritePrivateProfileString("skin", "dll", name, ".//KQChatSkin.ini");
    ODCtrlExit();
    LPCTSTR ownProfile = theApp.m_pszProfileName;
    // GetProfileString reads under the application's current profile name, so the name is swapped
    // for this one read. It must be put back before any return, or later settings would be read
    // from and written to the shared profile.
    theApp.m_pszProfileName = "Share";
    const CString share = theApp.GetProfileString("", "Path", nullptr);
    theApp.m_pszProfileName = ownProfile;
    CString path;
    // Skin n itself: a background change calls this before it stores n in the settings.
    path.Format("%s%s\\TORVA_skn%d.ini", LPCSTR(share), "\\odctrls", skin);
    if (!ODCtrlInit(path, 1)) {
        TheLog().Printf("【CMainFrame::ApplySkin】control skin %s cannot be loaded", LPCSTR(path));
        return;
    }
    if (m_chat.GetSafeHwnd() == nullptr && !CreateChatControl())
        return;
    // The panel made anew above takes no input until it is configured: a player's is configured
    // at once, from the first set-up on; a watcher's waits for the watched seat's name.
    if (theApp.m_bWatcher && !m_bRebuildChat && m_nFrameState != 200) {
        const CMahjongPlayer* watched = m_pGame ? m_pGame->GetSeatPlayer(OwnChair()) : nullptr;
        if (watched == nullptr || watched->GetName()[0] == '\0')
            return;
    }
    m_bRebuildChat = FALSE;
    if (m_nFrameState == 200)
        m_nFrameState = 0;
    const CMahjongPlayer* watched = m_pGame ? m_pGame->GetSeatPlayer(OwnChair()) : nullptr;
    // The name matters only for a watcher; ConfigureChat uses the launch record's name for a
    // player, and also when this one is null or empty.
    ConfigureChat(watched ? watched->GetName() : nullptr);
}

LRESULT CMainFrame::OnChatOwnText(WPARAM wParam, LPARAM lParam)
{
    const std::string taken = ChatMessageText(wParam, lParam);
    const char* text = taken.c_str();
    if (text[0] == '\0')
        return 0;
    // A watcher has no seat to speak from, so the text gets no balloon, though it still goes to
    // the control and the chat lines.
    if (!theApp.m_bWatcher)
        ShowBalloon(3, text, 2);
    if (m_chat.GetSafeHwnd())
        m_chat.Invoke52(kChatOwnTextCode, text);
    // Symbol font text is kept out of the chat lines, but the balloon and the control have already
    // received it.
    if (!IsSymbolFontText(text))
        AppendChatLine(text, RGB(0, 0, 0), 9);
    return 0;
}

LRESULT CMainFrame::OnChatText(WPARAM wParam, LPARAM lParam)
{
    const std::string taken = ChatMessageText(wParam, lParam);
    const char* text = taken.c_str();
    if (text[0] == '\0' || IsSymbolFontText(text))
        return 0;
    // The line is added before it is parsed, so text that names no speaker at the table is still
    // listed and only lacks a balloon.
    AppendChatLine(text, RGB(0, 0, 0), 9);
    std::vector<std::string> names;
    const int count = m_pGame ? m_pGame->GetPlayerCount() : 0;
    for (int chair = 0; chair < count && chair < 4; ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        // An empty seat adds an empty name, which keeps each index equal to its chair; the parsed
        // speaker is used as a chair below.
        names.emplace_back(player ? player->GetName() : "");
    }
    ChatBalloon balloon;
    if (!ParseChatBalloon(text, names, &balloon))
        return 0;
    const int position = DisplayPositionOfChair(balloon.speaker);
    // Position 2 takes style 1, which anchors the balloon at the avatar's left edge; the others
    // open from the right edge.
    ShowBalloon(position, balloon.text, position == 2 ? 1 : 0);
    return 0;
}

void CMainFrame::ShowBalloon(int position, const std::string& text, int style)
{
    // The mask keeps the index within 0 to 3, so 5 becomes 1 and -1 becomes 3. The text is stored
    // even when the position has no balloon to show it.
    m_balloonText[position & 3] = text;
    CBalloonTip* balloon = m_pBalloon[position & 3];
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (balloon == nullptr || balloon->GetSafeHwnd() == nullptr || theme == nullptr) {
        TheLog().Printf("【CMainFrame::ShowBalloon】position %d has no balloon: %s", position, text.c_str());
        return;
    }
    const BalloonAnchor anchor = BalloonAnchorOf(theme->m_mainWnd.rcAvatar[position & 3], style);
    balloon->ShowTip(text.c_str(), anchor.reference.x, anchor.reference.y, anchor.tail.x, anchor.tail.y, style);
}

void CMainFrame::RecalcLayout()
{
    int width = 0, height = 0;
    GetDesignSize(&width, &height);
    // Nearly every call ends here, as OnMouseActivate asks for a layout on each activating click;
    // the rest runs only when the design size differs from the current one.
    if (width == m_nWidth && height == m_nHeight)
        return;
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    // Read before Relayout, which can move the theme into the other size class. ApplyTheme runs
    // only if the class did change, and before the children are placed.
    const bool large = theme != nullptr && theme->IsLargeClass();
    if (theme)
        theme->Relayout(width, height);
    MoveWindow(0, 0, width, height, TRUE);
    CenterWindow();
    if (theme != nullptr && theme->IsLargeClass() != large)
        ApplyTheme();
    LayoutChildren();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
    UpdateWindow();
}

void CMainFrame::ResetButtonImages()
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (theme == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
        RethemeTableButton(theme, i);
}

// Cuts the visible buttons and child windows out of the clip region, so what is painted on this
// context afterwards does not draw over them. Hidden ones stay in, and the table fills their
// place.
void CMainFrame::PaintControls(CDC* dc)
{
    for (CSkinButton& button : m_buttons) {
        if (button.GetSafeHwnd() && button.IsWindowVisible())
            button.ExcludeFromClip(dc);
    }
    ExcludeChildrenFromClip(dc);
}

LRESULT CMainFrame::OnNcHitTest(CPoint point)
{
    POINT client = point;
    ScreenToClient(&client);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    const int caption = theme ? theme->m_mainWnd.rcCaption.bottom : 0;
    // The strip is client area made to act as a title bar, so the frame can be dragged by it. With
    // a caption bottom of 30, the point (19, 5) opens the system menu, (20, 5) drags, and y 30
    // goes to the default answer. Without a theme the strip has no height.
    if (client.y >= 0 && client.y < caption)
        return client.x < kCaptionIconWidth ? HTSYSMENU : HTCAPTION;
    return CFrameWnd::OnNcHitTest(point);
}

int CMainFrame::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message)
{
    RecalcLayout();
    return CFrameWnd::OnMouseActivate(topParent, hitTest, message);
}
