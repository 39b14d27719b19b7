// The frame's handlers of the game actions during play: dice, flower, discard, draw, declaration,
// chow, pong, kong, shown triple and shown tile. Each applies the action to the table model under
// the table lock, plays its voice and counts the tiles that have just become visible. A tile the
// rules engine does not return (the message could not be applied) gets no voice, count or mark.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/CtrlTimer.h"
#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "platform/net/ServerMessage.h"
#include "platform/util/KQRandom.h"
#include "rules/MessageView.h"

#include <cstring>

namespace {

// The first two constants are the action argument of ActionVoice. With kVoiceDiscard the
// accompanying code is the discarded tile's own code; with kVoiceAction it is one of the voice
// codes from kVoiceChow to kVoiceTriple. The banner kinds are a separate numbering, so a pong is 2
// in both while a kong is voice 4 but banner 3.
constexpr int kVoiceDiscard = 2;
constexpr int kVoiceAction = 4;
constexpr int kVoiceChow = 1;
constexpr int kVoicePong = 2;
constexpr int kVoiceKong = 4;
constexpr int kVoiceDeclare = 8;
constexpr int kVoiceFlower = 64;
constexpr int kVoiceTriple = 128;
constexpr int kBannerChow = 1;
constexpr int kBannerPong = 2;
constexpr int kBannerKong = 3;
constexpr DWORD kDieFlag = 1u << 27;
constexpr DWORD kDeclareDiscardPauseMs = 500;

// k counts 32-bit words of the body, not bytes: word 3 is read at byte offset 12.
DWORD Word(const ServerMessage& message, int k)
{
    return CBodyReader(&message).U32Or(DWORD(k) * 4);
}

// The whole message (header and body) as the rules engine reads it.
CMessageView ViewOf(const ServerMessage& message)
{
    return CMessageView(&message, size_t(message.TotalSize()));
}

}  // namespace

// Dice enter from the middle of one edge of the given area. For the area {left 100, top 200, right
// 300, bottom 400}, position 0 gives (300, 300), position 1 gives (200, 400), position 2 gives
// (-100, 300) because of the extra 200 to the left, and position 3 gives (200, 200).
POINT CMainFrame::DiceStartPoint(int position, const RECT& rect)
{
    switch (position) {
    case 0:
        return {rect.right, (rect.top + rect.bottom) / 2};
    case 1:
        return {(rect.left + rect.right) / 2, rect.bottom};
    case 2:
        return {rect.left - 200, (rect.top + rect.bottom) / 2};
    case 3:
        return {(rect.left + rect.right) / 2, rect.top};
    default:
        return {0, 0};
    }
}

// Body words: 0 is the chair, 1 carries the flag bit, 2 holds the count in its low four bits, and
// the faces follow from word 3. The record of throws is cleared before the checks, so a refused
// message leaves it empty rather than showing the previous throw.
void CMainFrame::ThrowDice(ServerMessage& message)
{
    const LONG chair = LONG(Word(message, 0));
    const DWORD dieFlag = Word(message, 1) & kDieFlag;
    const int count = int(Word(message, 2) & 0xF);
    m_diceThrows.clear();
    // The mask lets through counts up to 15, while the speed arrays are sized by kMaxDice; this
    // check keeps the indexes in the loops below within them.
    if (count > kMaxDice)
        return;
    // The faces must be in the body: a die without one is not thrown.
    if (message.m_dwLength < DWORD(12 + 4 * count)) {
        TheLog().Printf("【CMainFrame::ThrowDice】%d dice but %u body bytes; refused", count, message.m_dwLength);
        return;
    }
    CKQRandom random;
    const int base = 6 + random.NextBelow(5);
    const int step = 4 + random.NextBelow(2);
    int xs[kMaxDice], ys[kMaxDice];
    // Each axis gets its own rising series, so that no two dice share a path. With base 8, step 4
    // and draws of 3, 0 and 5, the first three speeds are 11, 15 and 24.
    for (int* speeds : {xs, ys}) {
        speeds[0] = base + random.NextBelow(base);
        for (int k = 1; k < kMaxDice; ++k)
            speeds[k] = speeds[k - 1] + step + random.NextBelow(base);
    }
    // The speeds are magnitudes and these tables give them direction: dice 0 and 3 move towards
    // negative x and positive y, dice 1 and 2 the opposite way.
    static const int kSignX[kMaxDice] = {-1, 1, 1, -1};
    static const int kSignY[kMaxDice] = {1, -1, -1, 1};
    const int position = GetDisplayPositionOf(chair);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    // Without a theme, or with a position outside 0 to 3, the river array is not indexed and the
    // start point is worked out from an empty rectangle.
    const RECT area = (theme != nullptr && position >= 0 && position < 4) ? theme->m_rcRiver[position] : RECT{};
    const POINT start = DiceStartPoint(position, area);
    DWORD last = 0;
    for (int i = 0; i < count; ++i) {
        DiceThrow die{start, double(kSignX[i] * xs[i]), double(kSignY[i] * ys[i]), Word(message, 3 + i), dieFlag};
        m_diceThrows.push_back(die);
        CDiceSprite& sprite = m_dice[i];
        sprite.Attach(&m_canvas.Sprites(), theme, &m_windowHost);
        if (theme != nullptr)
            sprite.SetArea(theme->m_rcTableCentre);
        last = DWORD(sprite.Start(int(die.start.x), int(die.start.y), die.vx, die.vy, int(die.face), die.flag != 0));
    }
    // The pause is what Start returned for the last die thrown; with a count of zero it is 0.
    PauseServerInput(int(last));
}

// Falls back to position 0 when there is no game or no player at the chair, so callers cannot tell
// that case from a real position 0.
int CMainFrame::GetDisplayPositionOf(int chair) const
{
    const CMahjongClientPlayer* player = m_pGame ? m_pGame->ClientPlayer(chair) : nullptr;
    return player ? player->GetDisplayPosition() : 0;
}

// Own tiles are passed over because OnDrawMessage already counts them when they are drawn. A null
// tile is accepted, so handlers can pass unfilled array entries. Call it with the table lock held
// and after RequireGame has succeeded, since m_pGame is used unchecked.
void CMainFrame::CountSeen(const CMahjongClientPlayer* player, const CMahjongTile* tile)
{
    if (player != nullptr && !player->IsOwnSeat() && tile != nullptr)
        m_pGame->AddSeenTile(static_cast<const CMahjongClientTile*>(tile));
}

// Returns PlayVoice's result, which OnDeclareMessage uses to decide whether to pause. Without a
// player the variant is -1.
int CMainFrame::ActionVoice(const CMahjongClientPlayer* player, int action, int code)
{
    m_lastVoice = {action, code};
    // The acting player's voice field picks the speaker.
    const int variant = player != nullptr ? int(player->GetInfoWord(0)) : -1;
    m_nLastVoiceVariant = variant;
    return PlayVoice(action, code, variant, theApp.GetSettings()->Language, 0);
}

void CMainFrame::OnFlowerMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnFlowerMessage") == nullptr)
        return;
    CMahjongClientPlayer* player = MessagePlayer(message, LONG(Word(message, 0)), "OnFlowerMessage");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    CMahjongTile* tile = m_pGame->OnFlower(ViewOf(message));
    if (tile != nullptr)
        CountSeen(player, tile);
    TheTableLock().Unlock();
    if (tile != nullptr)
        ActionVoice(player, kVoiceAction, kVoiceFlower);
}

// Reached both for a discard message and from OnDeclareMessage, which builds a record with the
// same layout. It takes the table lock itself.
void CMainFrame::OnDiscardMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnDiscardMessage") == nullptr)
        return;
    const LONG chair = LONG(Word(message, 0));
    CMahjongClientPlayer* player = MessagePlayer(message, chair, "OnDiscardMessage");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    if (chair == OwnChair()) {
        if (theApp.m_bWatcher && m_pClock != nullptr)
            m_pClock->Start(4, 0);
        // Word 3 is cleared before the engine views the message and before the flag is read below.
        // An own discard therefore never becomes the current discard and is voiced at once.
        std::memset(message.Body() + 12, 0, 4);
    } else if (CMahjongClientPlayer* own = m_pGame->OwnPlayer()) {
        if (own->GetDrawnTile() == nullptr)
            own->SnapHand();
    }
    CMahjongTile* tile = m_pGame->OnDiscardTile(ViewOf(message));
    const DWORD flag = Word(message, 3);
    if (tile != nullptr) {
        // The old mark is dropped only once the new discard has been applied; a message that fails
        // leaves the current discard as it was.
        ForgetCurrentDiscard();
        if (flag != 0)
            m_pCurDiscard = static_cast<CMahjongClientTile*>(tile);
        CountSeen(player, tile);
    }
    TheTableLock().Unlock();
    if (tile == nullptr)
        return;
    // A flagged discard is kept in m_pCurDiscard and gets no voice here; an unflagged one is
    // spoken immediately.
    if (flag == 0)
        ActionVoice(player, kVoiceDiscard, int(tile->GetCode()));
    m_pGame->OnDiscardShown(chair, Word(message, 2), flag);
}

// The hint is reset before the pointer is dropped, as afterwards this frame would have no way to
// reach the tile through it.
void CMainFrame::ForgetCurrentDiscard()
{
    if (m_pCurDiscard != nullptr)
        m_pCurDiscard->m_nHint = 0;
    m_pCurDiscard = nullptr;
}

void CMainFrame::OnDrawMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnDrawMessage") == nullptr)
        return;
    CMahjongClientPlayer* player = MessagePlayer(message, LONG(Word(message, 0)), "OnDrawMessage");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    CMahjongTile* tile = m_pGame->OnDrawTile(ViewOf(message));
    // Only the own draw shows its face; the others stay unseen.
    if (tile != nullptr && player->IsOwnSeat())
        m_pGame->AddSeenTile(static_cast<const CMahjongClientTile*>(tile));
    TheTableLock().Unlock();
}

// A declaration may carry a discard: word 2 is the tile code, zero for none, and word 6 its flag.
// The lock is held only around the claim state and the hints, and released for the voice, the
// pause and the nested discard.
void CMainFrame::OnDeclareMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnDeclareMessage") == nullptr)
        return;
    const LONG chair = LONG(Word(message, 0));
    CMahjongClientPlayer* player = MessagePlayer(message, chair, "OnDeclareMessage");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    player->SetClaimState(int(Word(message, 5)), int(Word(message, 3)), int(Word(message, 4)));
    TheTableLock().Unlock();
    const bool spoke = ActionVoice(player, kVoiceAction, kVoiceDeclare) != 0;
    const DWORD code = Word(message, 2);
    if (code != 0) {
        // The pause separates the declaration's voice from the discard that follows; when no voice
        // played there is nothing to wait for.
        if (spoke)
            PauseDeclaration(kDeclareDiscardPauseMs);
        // Laid out as OnDiscardMessage reads it: chair in word 0, code in word 2, flag in word 3.
        // Chair 2 discarding code 17 unflagged becomes {2, 0, 17, 0}.
        const DWORD discard[4] = {DWORD(chair), 0, code, Word(message, 6)};
        FramePtr record = MakeFrame(0xB016, discard, sizeof(discard));
        if (record)
            OnDiscardMessage(*record);
    }
    TheTableLock().Lock();
    // The last hand index is left out: with 14 tiles, indexes 0 to 12 are cleared and 13 keeps its
    // hint. A count of 0 or 1 clears nothing.
    for (int i = 0; i + 1 < player->GetHandCount(); ++i)
        if (CMahjongClientTile* tile = player->HandTile(i))
            tile->m_nHint = 0;
    TheTableLock().Unlock();
}

// An installed callback replaces the wait entirely; otherwise Sleep blocks the calling thread, so
// call this without the table lock.
void CMainFrame::PauseDeclaration(DWORD ms)
{
    if (m_pfnSendPause)
        m_pfnSendPause(ms);
    else
        Sleep(ms);
}

// Serves chow and pong alike. Message id 0xB019 means chow and any other id is handled as a pong;
// that one choice selects the engine call, the banner and the voice.
void CMainFrame::OnClaimMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnClaimMessage") == nullptr)
        return;
    const LONG chair = LONG(Word(message, 0));
    CMahjongClientPlayer* player = MessagePlayer(message, chair, "OnClaimMessage");
    if (player == nullptr)
        return;
    const bool chow = message.m_dwId == 0xB019;
    CMahjongTile* tiles[3] = {};
    TheTableLock().Lock();
    CMahjongTile* claimed = chow ? m_pGame->OnChow(ViewOf(message), tiles) : m_pGame->OnPong(ViewOf(message), tiles);
    if (claimed != nullptr) {
        // The claimed tile was counted as a discard.
        for (CMahjongTile* tile : tiles)
            if (tile != claimed)
                CountSeen(player, tile);
    }
    TheTableLock().Unlock();
    if (claimed == nullptr)
        return;
    ShowBanner(chair, chow ? kBannerChow : kBannerPong);
    ActionVoice(player, kVoiceAction, chow ? kVoiceChow : kVoicePong);
}

void CMainFrame::OnKongMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnKongMessage") == nullptr)
        return;
    const LONG chair = LONG(Word(message, 0));
    CMahjongClientPlayer* player = MessagePlayer(message, chair, "OnKongMessage");
    if (player == nullptr)
        return;
    CMahjongTile* tiles[4] = {};
    int count = 0;
    TheTableLock().Lock();
    CMahjongTile* kong = m_pGame->OnKong(ViewOf(message), tiles, &count);
    // Bit 0 of word 3 decides only whether the tiles are counted. When it is clear, the kong still
    // gets its banner and voice.
    if (kong != nullptr && (Word(message, 3) & 1) != 0) {
        // The second bound protects the four-entry array whatever count the engine reports. The
        // returned tile itself is skipped, so a full set of four adds at most three.
        for (int i = 0; i < count && i < 4; ++i)
            if (tiles[i] != kong)
                CountSeen(player, tiles[i]);
    }
    TheTableLock().Unlock();
    if (kong == nullptr)
        return;
    ShowBanner(chair, kBannerKong);
    ActionVoice(player, kVoiceAction, kVoiceKong);
}

// The engine reports failure here as a negative number instead of a null tile, so 0 is a success.
// No tile is excluded from counting, unlike in a claim.
void CMainFrame::OnShownTripleMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnShownTripleMessage") == nullptr)
        return;
    CMahjongClientPlayer* player = MessagePlayer(message, LONG(Word(message, 0)), "OnShownTripleMessage");
    if (player == nullptr)
        return;
    CMahjongTile* tiles[3] = {};
    TheTableLock().Lock();
    const int done = m_pGame->OnShowTriple(ViewOf(message), tiles);
    if (done >= 0)
        for (CMahjongTile* tile : tiles)
            CountSeen(player, tile);
    TheTableLock().Unlock();
    if (done >= 0)
        ActionVoice(player, kVoiceAction, kVoiceTriple);
}

void CMainFrame::OnShownTileMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnShownTileMessage") == nullptr)
        return;
    CMahjongClientPlayer* player = MessagePlayer(message, LONG(Word(message, 0)), "OnShownTileMessage");
    if (player == nullptr)
        return;
    TheTableLock().Lock();
    CMahjongTile* tile = m_pGame->OnShowTile(ViewOf(message));
    // No null test is needed before this call, because CountSeen ignores a null tile; only the
    // redraw depends on one having been returned.
    CountSeen(player, tile);
    TheTableLock().Unlock();
    if (tile != nullptr)
        Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::ShowBanner(int chair, int kind)
{
    // Chair and kind are packed into one number, which works because the kinds stay below 16: a
    // kong by chair 2 is stored as 35.
    m_nLastBanner = chair * 16 + kind;
    ShowClaimBanner(chair, kind);
}
