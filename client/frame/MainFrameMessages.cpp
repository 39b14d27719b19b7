// The frame's entry for game-server messages: the silence counter, the unscrambling of the three
// scrambled payloads and the routing to one handler per id; and the handlers of the small
// table-level messages.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "platform/log/LogFile.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "platform/net/ServerMessage.h"
#include "platform/sound/KQSoundDll.h"
#include "rules/MahjongPlayer.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>


// Each game-server record is copied, and the copy goes through one routing step: find the route by
// id, check the length, unscramble the body in place if the route and the application ask for it,
// then call the route's handler. The outcome is counted, and the caller gets 1 only for a handled
// record; a null, unknown, short or ignored one gives 0. The handlers below read words and texts
// from the body, change players under the table lock and ask for a redraw or write chat after
// releasing it.
int CMainFrame::OnServerMessage(const ServerMessage* frame)
{
    if (frame == nullptr)
        return 0;
    // A handler's notice may close the table; the object stays until this call has returned.
    CHandlerScope scope(this);
    m_dwLastMessageId = frame->m_dwId;
    ++m_nMessagesReceived;
    // The socket's record is only lent for the call; the handlers work on a copy they may change.
    const size_t size = size_t(frame->TotalSize());
    // Rounded up to whole DWORDs, so the copy is aligned for a ServerMessage and holds every byte:
    // a record of 13 bytes takes (13 + 3) / 4 = 4 words.
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    std::memcpy(copy.data(), frame, size);
    const DispatchOutcome outcome = DispatchServerMessage(*reinterpret_cast<ServerMessage*>(copy.data()));
    ++m_dispatchCounts.outcomes[int(outcome)];
    if (outcome == DispatchOutcome::Handled)
        ++m_dispatchCounts.handled[frame->m_dwId];
    return outcome == DispatchOutcome::Handled;
}

DispatchOutcome CMainFrame::DispatchServerMessage(ServerMessage& message)
{
    // Cleared before any check, so an unknown or too short record also counts as a sign that the
    // server is alive.
    m_nSilentSeconds = 0;
    if (IsTakingSeatBack())
        WaitForSeatBack();
    // What comes next meets the hand the deal's last step leaves, not one half-way through it.
    FinishDealEnd();
    const ServerRoute* route = FindServerRoute(message.m_dwId);
    if (route == nullptr)
        return DispatchOutcome::Unknown;
    // Checked before the unscrambling and the handler, so neither works on a record shorter than
    // its route's minimum.
    if (message.m_dwLength < route->minLength) {
        TheLog().Printf("【CMainFrame::OnServerMessage】0x%08X (%s): %u bytes, at least %u needed; dropped",
                        message.m_dwId, route->role, message.m_dwLength, route->minLength);
        return DispatchOutcome::TooShort;
    }
    if (route->scrambled && theApp.m_bIsEncode)
        UnscramblePayload(message.Body(), message.m_dwId, int(message.m_dwLength));
    if (message.m_dwId == 0xB01D)
        TheLog().Printf("KQID_MAHJONG_GAME_INFO:theApp.m_bIsEncode = %d", int(theApp.m_bIsEncode));
    switch (route->kind) {
    case ServerRouteKind::Ignored:
        return DispatchOutcome::Ignored;
    case ServerRouteKind::Handled:
        break;
    }
    if (MovesHandOn(message.m_dwId))
        ForgetOwnOffer();
    (this->*route->handler)(message);
    return DispatchOutcome::Handled;
}

// ---- Small table-level messages: texts, scores, per-player words, hand code changes ----

namespace {

constexpr DWORD kUpdateTextField = 1024;
constexpr UINT kScoreChangedText = 13191;
constexpr COLORREF kNoticeColour = 0xFF0000;
constexpr int kNoticeSize = 8;
constexpr DWORD kFieldUpdateKind = 3;
constexpr DWORD kDeclaredWin = 3;
constexpr DWORD kHintNewCode = 2;

std::mutex g_updateTextLock;
std::string g_updateText;  // g_updateTextLock: the last text of 0x23D, for the whole program

// Words are counted from the start of the body: index 2 reads the four bytes at offset 8.
DWORD BodyWord(const ServerMessage& message, DWORD index)
{
    return CBodyReader(&message).U32Or(index * 4);
}

} // namespace

std::string CMainFrame::GetUpdateText()
{
    std::lock_guard<std::mutex> hold(g_updateTextLock);
    return g_updateText;
}

void CMainFrame::OnTextUpdate(ServerMessage& message)
{
    const CBodyReader body(&message);
    m_dwUpdateWord = body.U32Or(0);
    // A body of four bytes or fewer has no text part; the word is stored all the same and the
    // previous text stays.
    if (body.Length() <= 4)
        return;
    const CString text = body.Text(4, kUpdateTextField);
    std::lock_guard<std::mutex> hold(g_updateTextLock);
    g_updateText.assign(LPCSTR(text), size_t(text.GetLength()));
}

void CMainFrame::OnScoreNotice(ServerMessage& message)
{
    if (RequireGame(message, "OnScoreNotice") == nullptr)
        return;
    const CString name = CBodyReader(&message).Text(0, kPlayerNameSize);
    const int score = int(BodyWord(message, 5));
    TheTableLock().Lock();
    CMahjongClientPlayer* player = static_cast<CMahjongClientPlayer*>(m_pGame->FindPlayerByName(name));
    if (player != nullptr)
        player->SetScoreWord(score);
    TheTableLock().Unlock();
    if (player == nullptr) {
        TheLog().Printf("【CMainFrame::OnScoreNotice】no player named %s: ignored", LPCSTR(name));
        return;
    }
    FillChatUserList();
    CString format, line;
    // A text from the resources must take a string and then an int, like the fallback, because
    // Format is given exactly these two.
    if (!format.LoadString(kScoreChangedText))
        format = "%s: %d";
    line.Format(format, LPCSTR(name), score);
    AppendChatLine(line, kNoticeColour, kNoticeSize);
}

void CMainFrame::OnPlayerField(ServerMessage& message)
{
    if (BodyWord(message, 1) != kFieldUpdateKind || RequireGame(message, "OnPlayerField") == nullptr)
        return;
    CMahjongClientPlayer* player = MessagePlayer(message, int(BodyWord(message, 0)), "OnPlayerField");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    player->SetPlayerField(BodyWord(message, 2));
    TheTableLock().Unlock();
}

void CMainFrame::OnHandCodesChanged(ServerMessage& message)
{
    CMahjongClientPlayer* own = OwnPlayer();
    if (own == nullptr || (theApp.m_bWatcher && !own->IsOwnSeat()))
        return;
    const CBodyReader body(&message);
    // For n = 2 the old codes lie at offsets 4 and 8, the new ones at 12 and 16. The limit on n is
    // tested before n * 8 is formed, since a count of 0x20000000 would wrap that product to 0.
    const DWORD n = body.U32Or(0);
    // n old codes, then n new ones: both lists must lie inside the body and fit a hand.
    if (n > DWORD(kMaxHandTiles) || !body.Has(4, n * 8)) {
        TheLog().Printf("【CMainFrame::OnHandCodesChanged】%u codes in %u bytes: ignored", n, body.Length());
        return;
    }
    TileCode oldCodes[kMaxHandTiles] = {};
    TileCode newCodes[kMaxHandTiles] = {};
    for (DWORD i = 0; i < n; ++i) {
        oldCodes[i] = TileCode(body.U32Or(4 + i * 4));
        newCodes[i] = TileCode(body.U32Or(4 + (n + i) * 4));
    }
    TheTableLock().Lock();
    own->ReplaceHandCodes(oldCodes, newCodes, int(n));
    own->ArrangeHand(false, false);
    if (!theApp.m_bWatcher) {
        for (DWORD i = 0; i < n; ++i)
            own->SetHintMark(newCodes[i], kHintNewCode);
    }
    TheTableLock().Unlock();
    Redraw(ANIM_LAYER_SCENE);
}

void CMainFrame::OnDeclaredStateCheck(ServerMessage& message)
{
    if (BodyWord(message, 1) != 0 || RequireGame(message, "OnDeclaredStateCheck") == nullptr)
        return;
    CMahjongClientPlayer* player = MessagePlayer(message, int(BodyWord(message, 0)), "OnDeclaredStateCheck");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    // Word 2 is compared with 1 for a claim state of 3 and with 0 for any other. A mismatch in
    // either direction only clears the state: with state 3 and word 2 at 0 it is reset, but a 1
    // never sets it to 3.
    const DWORD won = player->GetClaimState() == int(kDeclaredWin) ? 1 : 0;
    if (won != BodyWord(message, 2))
        player->SetClaimState(0, 0, 0);
    TheTableLock().Unlock();
    Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::OnSoundRelay(ServerMessage& message)
{
    IKQSoundObject* sound = theApp.GetSoundObject();
    if (sound == nullptr)
        return;
    // Hands over the working copy itself, which is freed when OnServerMessage returns, so the
    // pointer must not be kept beyond that.
    sound->Notify(IKQSoundObject::kNotifyServerRecord, LPARAM(message.TotalSize()), &message);
}
