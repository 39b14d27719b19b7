// The own seat's trusteeship: the table's notices and states, the button that shows it, and the
// taking back of the seat, from the click that asks for it to the table's answer (or to the end of
// the wait for one), with the offer the table made while it held the seat.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/ServerMessage.h"

namespace {

constexpr DWORD kStatusTrustee = 4;
constexpr DWORD kStatusTrusteeReply = 64;
constexpr DWORD kStatusTrusteeState = 32;
constexpr int kTrusteeshipButton = 14;  // command 183
constexpr UINT kTrusteeOffTip = 13250;
constexpr UINT kTrusteeOnTip = 13256;
// How long the table may stay silent after a request for the seat back before the seat is played
// again as before the click. Frames still coming (the moves the client catches up on, before the
// answer in the same stream) are no silence.
constexpr UINT kSeatBackWaitMs = 5000;

}  // namespace

void CMainFrame::OnTrusteeNotice(ServerMessage& message)
{
    if (RequireGame(message, "OnTrusteeNotice") == nullptr)
        return;
    const CString name = CBodyReader(&message).Text(0, kPlayerNameSize);
    TheTableLock().Lock();
    CMahjongClientPlayer* player = static_cast<CMahjongClientPlayer*>(m_pGame->FindPlayerByName(name));
    if (player != nullptr) {
        if (message.m_dwId == 0x229)
            player->SetStatusBit(kStatusTrustee, 0, nullptr, 0);
        else if (message.m_dwId == 0x22A)
            player->ClearStatus(kStatusTrustee);
        else
            player->SetStatusBit(kStatusTrusteeReply, 0, nullptr, 0);
    }
    TheTableLock().Unlock();
    if (player == nullptr)
        return;
    FillChatUserList();
    Redraw(ANIM_LAYER_SCENE);
    if (!theApp.m_bWatcher && player->GetChair() == OwnChair())
        ShowKeptOffer();
}

void CMainFrame::OnTrusteeState(ServerMessage& message)
{
    if (message.Extra() == 0) {
        // The table refused the user's own request and keeps the seat: a turn the click left to
        // the player goes to the automatic step after all.
        if (IsTakingSeatBack())
            KeepSeatWithTable();
        return;
    }
    if (RequireGame(message, "OnTrusteeState") == nullptr)
        return;
    const CBodyReader body(&message);
    WORD state = 0;
    body.U16(0, &state);
    const CString name = body.Text(4, kPlayerNameSize);
    TheTableLock().Lock();
    CMahjongClientPlayer* player = static_cast<CMahjongClientPlayer*>(m_pGame->FindPlayerByName(name));
    if (player != nullptr) {
        if (state == 0)
            player->ClearStatus(kStatusTrusteeState);
        else
            player->SetStatusBit(kStatusTrusteeState, state, nullptr, 0);
    }
    TheTableLock().Unlock();
    if (player == nullptr)
        return;
    PlayVoice(6, state == 0 ? 39 : 38, -1, 0, 0);
    if (!theApp.m_bWatcher && player->GetChair() == OwnChair())
        TakeOwnTrusteeState(*player, state);
    FillChatUserList();
    Redraw(ANIM_LAYER_SCENE);
}

void CMainFrame::TakeOwnTrusteeState(CMahjongClientPlayer& own, WORD state)
{
    // The table plays the seat now: an end of its countdown still on its way is no time-out of
    // the player's, who may take the seat back before it arrives.
    if (state != 0) {
        StopCountdown();
        KillTimer(kTimerCountdown);
    }
    m_nTrusteeTip = state == 0 ? kTrusteeOffTip : kTrusteeOnTip;
    SetTrusteeshipButton(state != 0);
    // While the seat is asked back, only the seat handed back answers the request: a state the
    // table sent before it read the request leaves the turn with the player and the wait on.
    if (IsTakingSeatBack() && state != 0)
        return;
    EndTakingSeatBack();
    EnableTableButton(kTrusteeshipButton, TRUE);
    if (state == 0)
        ShowKeptOffer();
    else if (own.QueryFlag())
        AutoAct();
}

void CMainFrame::BeginTakingSeatBack()
{
    SetTakingSeatBack(true);
    WaitForSeatBack();
}

void CMainFrame::WaitForSeatBack()
{
    if (m_hWnd)
        SetTimer(kTimerSeatBack, kSeatBackWaitMs, nullptr);
}

void CMainFrame::EndTakingSeatBack()
{
    SetTakingSeatBack(false);
    if (m_hWnd)
        KillTimer(kTimerSeatBack);
}

// The table refused the seat back, or never answered: the seat is played as before the click
// (the automatic step plays the turn the click left to the player), and the button asks again.
void CMainFrame::KeepSeatWithTable()
{
    EndTakingSeatBack();
    EnableTableButton(kTrusteeshipButton, TRUE);
    ShowOwnTrusteeship();
    if (CMahjongClientPlayer* own = OwnPlayer(); own != nullptr && own->QueryFlag())
        AutoAct();
}

void CMainFrame::OnSeatBackTimeout()
{
    KillTimer(kTimerSeatBack);
    if (!IsTakingSeatBack())
        return;
    TheLog().Printf("【CMainFrame::OnSeatBackTimeout】the table, silent for %u ms, did not answer the request for "
                    "the seat: it stays with the table",
                    kSeatBackWaitMs);
    KeepSeatWithTable();
}

// The seat is the player's again: the offer the table made while it held the seat, still open,
// is shown now.
void CMainFrame::ShowKeptOffer()
{
    CMahjongClientPlayer* own = OwnPlayer();
    if (!m_keptOffer || own == nullptr || own->IsAutoPlay())
        return;
    FramePtr offer = std::move(m_keptOffer);
    TheLog().Printf("【CMainFrame::ShowKeptOffer】the seat is back: offer %u, made while the table held it, shown",
                    CBodyReader(offer.get()).U32Or(4));
    OnReqRequest(*offer);
}

void CMainFrame::SetTrusteeshipButton(bool on)
{
    const int ones[4] = {1, 1, 1, 1};
    const int offFrames[4] = {0, 1, 2, 3};
    const int onFrames[4] = {4, 5, 6, 7};
    CSkinButton& button = m_buttons[kTrusteeshipButton];
    button.SetStateFrames(on ? onFrames : offFrames, ones);
    CString tip;
    tip.LoadString(m_nTrusteeTip);
    if (button.GetSafeHwnd()) {
        theApp.GetToolTipRelay().AddTool(button.GetSafeHwnd(), tip, nullptr);
        button.Invalidate(FALSE);
    }
}

void CMainFrame::ShowOwnTrusteeship()
{
    const CMahjongPlayer* own = m_pGame != nullptr ? m_pGame->GetSeatPlayer(OwnChair()) : nullptr;
    const bool on = own != nullptr && (own->GetStatus() & kStatusTrusteeState) != 0;
    m_nTrusteeTip = on ? kTrusteeOnTip : kTrusteeOffTip;
    SetTrusteeshipButton(on);
}
