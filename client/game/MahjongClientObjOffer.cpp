// The server's action offer (0xB014): what the user may do now, answered here where nothing is
// to be chosen; the claim permissions, the win check with its request and the passed-win rule,
// and the ready-hand test.
#include "client/game/MahjongClientObj.h"

#include "client/game/GameActionUi.h"
#include "client/game/MsgSender.h"
#include "client/game/TableEnv.h"
#include "platform/log/LogFile.h"
#include "rules/FanJudge.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kReadyWinFlags = 0x500;
constexpr DWORD kRuleReadyTest = 0x2;    // rule flag: the ready test asks the judge
constexpr DWORD kRuleOptionCheck = 0x400;
constexpr DWORD kClaimMaskOffTurn = kOfferChow | kOfferPong | kOfferKong;
constexpr DWORD kClaimFlags = kOfferChow | kOfferPong | kOfferKong | kOfferOwnKong;
constexpr int kResultWords = int(sizeof(WinCheckResult) / sizeof(LONG));

// In states 1 and 2 the hand is declared: the offer steps then answer for the user instead of
// showing buttons.
bool IsDeclared(int state)
{
    return state == 1 || state == 2;
}

// The record's tile entries: the drawn (or offered) tile, then the hand.
TileInfo* Entries(HandRecord& record)
{
    // The drawn tile and the hand are walked as one array, entry 0 being the drawn tile. That
    // holds only if the hand follows it without a gap, which the assertion checks at compile time.
    static_assert(offsetof(HandRecord, hand) == sizeof(TileInfo));
    return &record.drawn;
}

}  // namespace

// ---- Action state ----

void CMahjongClientObj::ResetActionState()
{
    // The ready hint the render thread paints reads the ready options.
    TheTableLock().Lock();
    // Clears the sequence number and the flags as well, so a request that needs them must be built
    // before this call. The passed wins stay, since they outlive a single offer.
    m_nActionSeq = 0;
    m_nActionFlags = 0;
    m_nWinResult = kCheckFailed;
    m_nReadyResult = kCheckFailed;
    m_readyOptions.clear();
    m_nClaimCount = 0;
    std::memset(m_aClaimOptions, 0, sizeof(m_aClaimOptions));
    TheTableLock().Unlock();
}

// ---- Claim permissions ----

BOOL CMahjongClientObj::CanClaim(int kind, int chair) const
{
    // The action mask holds one byte for each kind, with a bit for each chair: chow in the lowest,
    // then pong, kong and win. A pong from chair 2 is bit 8 + 2 = 10. Chairs above 7 would reach
    // into the next byte, so they are refused.
    CMahjongClientPlayer* own = OwnPlayer();
    if (own == nullptr || chair < 0 || chair > 7)
        return FALSE;
    const DWORD word = own->GetActionMask();
    const DWORD bit = 1u << chair;
    const int state = own->GetClaimState();
    switch (kind) {
    case kClaimKindChow:
    case kClaimKindPong:
        if (IsDeclared(state))
            return FALSE;
        return (word >> (kind == kClaimKindChow ? 0 : 8) & bit) != 0;
    case kClaimKindKong:
        // After a declaration the mask alone isn't enough: a kong or a win must also be allowed by
        // the player for that chair, while chow and pong are ruled out altogether.
        if (IsDeclared(state) && !own->IsActionAllowed(kActionKong, chair))
            return FALSE;
        return (word >> 16 & bit) != 0;
    case kClaimKindWin:
        if (state == 3)
            return FALSE;
        if (IsDeclared(state) && !own->IsActionAllowed(kActionWin, chair))
            return FALSE;
        return (word >> 24 & bit) != 0;
    default:
        return (word & bit) != 0;
    }
}

// ---- Hand records ----

void CMahjongClientObj::BuildOwnHandRecord(HandRecord* record) const
{
    // With no own player the caller gets a record of zeros, not an error.
    std::memset(record, 0, sizeof(*record));
    CMahjongClientPlayer* own = OwnPlayer();
    if (own == nullptr)
        return;
    own->Lock();
    own->GetHandInfo(record);
    own->Unlock();
    record->handOption = GetGameRule(kRuleHandOption);
    record->prevailingWind = MakeWindKindCode(GetPrevailingWind());
    record->seatWind = MakeWindKindCode(own->GetSeatWind());
}

bool CMahjongClientObj::AddDiscardToRecord(HandRecord& record) const
{
    if (m_pCurDiscardTile == nullptr) {
        TheLog().Printf("不是自摸的,别人打的牌或杠的牌 m_pCurDiscardTile == NUL TYPE( %d )", int(m_nActionFlags));
        return false;
    }
    // The offered tile goes into the slot of the drawn one, so it is added only while that slot is
    // empty and the count has room. The count includes the slot and goes up with it.
    if (record.drawn.code != 0 || record.handCount >= kHandRecordTiles + 1)
        return false;
    m_pCurDiscardTile->GetTileInfo(&record.drawn);
    ++record.handCount;
    return true;
}

// ---- The win check ----

CMahjongTile* CMahjongClientObj::WinTile(int* sourceChair) const
{
    // Chooses the tile a win would be made on: the drawn tile on the user's turn, otherwise the
    // current discard, and the last kong's tile when there is no discard. The result may be null,
    // which CheckWin tests for.
    CMahjongClientPlayer* own = OwnPlayer();
    if (IsOwnTurn()) {
        *sourceChair = GetOwnChair();
        return own != nullptr ? own->GetDrawnTile() : nullptr;
    }
    if (m_pCurDiscardTile != nullptr) {
        *sourceChair = GetDiscardChair();
        return m_pCurDiscardTile;
    }
    *sourceChair = GetLastKongChair();
    return GetLastKongTile();
}

bool CMahjongClientObj::IsPassedWin(TileCode code) const
{
    // The lowest four bits are left out of the comparison, so 0x123 and 0x127 count as the same
    // tile.
    return std::any_of(m_passedWins.begin(), m_passedWins.end(),
                       [code](const PassedWin& e) { return (e.code & 0xFF0) == (DWORD(code) & 0xFF0); });
}

LONG CMahjongClientObj::CheckWin(HandRecord* record)
{
    // Set to failed first, so each early return leaves a valid answer for OfferReady and
    // BuildWinRequest.
    m_nWinResult = kCheckFailed;
    int source = -1;
    CMahjongTile* tile = WinTile(&source);
    m_nWinSource = source;
    m_nWinTileCode = tile != nullptr ? tile->GetCode() : 0;
    CFanJudge* judge = GetJudge();
    if (record == nullptr || tile == nullptr || judge == nullptr)
        return m_nWinResult;
    // The check works on a copy; the caller goes on to use its record for the ready test and the
    // claims.
    HandRecord hand = *record;
    if (!IsOwnTurn()) {
        // OfferOwn may have put the discard into the record already. The count grows only if the
        // slot is empty, so 13 tiles become 14 and not 15.
        if (hand.drawn.code == 0)
            ++hand.handCount;
        tile->GetTileInfo(&hand.drawn);
    }
    hand.winFlags = GetWinFlags(GetOwnChair(), source, tile->GetCode());
    std::memset(&m_winResult, 0, sizeof(m_winResult));
    LONG result = judge->CheckWin(&hand, &m_winResult) == 0 ? kCheckPassed : kCheckFailed;
    // Applies to a tile from another seat only; a self-drawn win is accepted whatever was passed
    // before.
    if (result == kCheckPassed && source != GetOwnChair() && IsPassedWin(tile->GetCode())) {
        TheLog().Printf("【CMahjongClientObj::CheckWin】a win on 0x%03X was passed: refused", unsigned(tile->GetCode()));
        result = kCheckFailed;
    }
    m_nWinResult = result;
    // Recorded as soon as the check succeeds, before the user has chosen. A later check on the
    // same tile from another seat then fails until OnUserDiscard has emptied the list.
    if (result == kCheckPassed)
        m_passedWins.push_back(PassedWin{DWORD(tile->GetCode()), m_winResult.fanTotal,
                                         source == GetOwnChair() ? 1u : 0u, source != GetOwnChair() ? 1u : 0u});
    return m_nWinResult;
}

void CMahjongClientObj::FillWinRequestBody(DWORD (&body)[kWinRequestBody / 4], int ownChair, DWORD seq, int source,
                                           TileCode code, LONG result, const WinCheckResult& block)
{
    std::memset(body, 0, sizeof(body));
    body[0] = DWORD(ownChair);
    body[1] = seq;
    body[2] = DWORD(source);
    body[3] = code;
    if (result != kCheckPassed) {
        // A failed check is sent as -1 here, with the rest of the body left at zero.
        body[4] = DWORD(-1);
        return;
    }
    // The result block is copied into plain words so that it can be picked by index. Words 12 to
    // 89 go to body words 7 to 84, and 90 to 131 to 85 to 126.
    LONG words[kResultWords];
    std::memcpy(words, &block, sizeof(words));
    body[4] = DWORD(words[11]);
    body[5] = DWORD(words[132]);
    body[6] = DWORD(words[161]);
    for (int k = 0; k < 78; ++k)
        body[7 + k] = DWORD(words[12 + k]);
    for (int k = 0; k < 42; ++k)
        body[85 + k] = DWORD(words[90 + k]);
}

// Uses the source, tile and result that the latest CheckWin left, and the sequence number of the
// open offer, so it belongs between CheckWin and ResetActionState.
FramePtr CMahjongClientObj::BuildWinRequest()
{
    DWORD body[kWinRequestBody / 4];
    FillWinRequestBody(body, GetOwnChair(), m_nActionSeq, m_nWinSource, m_nWinTileCode, m_nWinResult, m_winResult);
    return MakeFrame(kWinRequestId, body, sizeof(body));
}

void CMahjongClientObj::OnUserDiscard()
{
    if (m_passedWins.empty())
        return;
    // Only the newest entry decides. If its mark is set, this discard empties the whole list; if
    // not, the mark is set now and the list lasts until the next discard.
    if (m_passedWins.back().otherTile != 0)
        m_passedWins.clear();
    else
        m_passedWins.back().otherTile = 1;
}

// ---- Ready hand ----

LONG CMahjongClientObj::ReadyTest(HandRecord& record)
{
    // The judge works on a list of its own; the render thread's ready hint reads the options and
    // the result, so they are handed over under the table lock.
    std::vector<WaitingRecord> options;
    CFanJudge* judge = GetJudge();
    // The judge answers 0 when it finds the hand ready. Without a judge the test fails, and the
    // empty list replaces the old options.
    const LONG result =
        judge != nullptr && judge->ListWaitingTiles(&record, options) == 0 ? kCheckPassed : kCheckFailed;
    TheTableLock().Lock();
    m_readyOptions.swap(options);
    m_nReadyResult = result;
    TheTableLock().Unlock();
    return result;
}

int CMahjongClientObj::CheckReady()
{
    HandRecord record;
    BuildOwnHandRecord(&record);
    // A banker who has not yet made the first go gets two extra win flags. The self-drawn flag is
    // taken off in any case, as the test is about tiles still to come.
    const int own = GetOwnChair();
    if (own == GetBanker() && IsFirstGo(own))
        record.winFlags += kReadyWinFlags;
    record.winFlags &= ~DWORD(kWinSelfDrawn);
    return ReadyTest(record);
}

// ---- The offer ----

int CMahjongClientObj::OnActionOffer(const ServerMessage& msg)
{
    // Returns 1 if the offer was dealt with here and 0 if it waits for the user, isn't the user's
    // or was refused.
    CBodyReader body(&msg);
    DWORD chair = 0, seq = 0, flags = 0;
    if (!body.U32(0, &chair) || !body.U32(4, &seq) || !body.U32(8, &flags) || GetSeatPlayer(LONG(chair)) == nullptr) {
        TheLog().Printf("【CMahjongClientObj::OnActionOffer】offer of %u bytes refused", unsigned(msg.m_dwLength));
        return 0;
    }
    TheTableLock().Lock();
    // Done before the watcher and chair tests, because the table has to follow whose turn it is
    // for every seat.
    if (flags & kOfferOwnTurn)
        SetDiscardChair(LONG(chair));
    TheTableLock().Unlock();
    if (TheTableEnv().watcher)
        return 0;
    CMahjongClientPlayer* own = OwnPlayer();
    if (LONG(chair) != GetOwnChair() || own == nullptr) {
        // An offer to another seat means the user's previous one is over, so its options are
        // dropped.
        ResetActionState();
        return 0;
    }
    TheTableLock().Lock();
    m_nActionSeq = seq;
    m_nActionFlags = flags;
    TheTableLock().Unlock();
    // No table lock around the steps: they may send. Only the UI thread writes what the offer
    // reads (the deal thread has ended: input stays off while it runs); what the render thread
    // reads of them is written under the lock where it changes.
    return OfferOwn(own);
}

int CMahjongClientObj::OfferOwn(CMahjongClientPlayer* own)
{
    // Goes from what must be answered to what may be chosen: forced tiles, win, ready hand,
    // claims. As soon as a step has sent something, the later ones are skipped.
    if (OfferForced(own)) {
        ResetActionState();
        return 1;
    }
    // A local copy, because OfferWin may reset the action state and with it the member.
    const DWORD flags = m_nActionFlags;
    const bool ownTurn = IsOwnTurn();
    HandRecord record;
    BuildOwnHandRecord(&record);
    if (!ownTurn && (flags & kClaimMaskOffTurn) != 0)
        AddDiscardToRecord(record);
    bool offered = false, sent = false;
    if (flags & kOfferWin)
        offered |= OfferWin(own, record, &sent);
    if (!sent && (flags & kOfferReady))
        offered |= OfferReady(own, record);
    if (!sent && (flags & kClaimFlags))
        offered |= OfferClaims(own, record, &sent);
    if (sent)
        return 1;
    // A declared hand can't be changed, so on the user's turn the drawn tile is discarded at once
    // if no win or claim was sent above.
    if (ownTurn && IsDeclared(own->GetClaimState()) && m_pActionUi != nullptr) {
        if (auto* drawn = static_cast<CMahjongClientTile*>(own->GetDrawnTile())) {
            m_pActionUi->DiscardTile(drawn);
            return 1;
        }
    }
    // Off turn, with nothing the user could take, the pass is sent at once so that nobody has to
    // click it.
    if (!offered && !ownTurn) {
        const DWORD words[3] = {DWORD(GetOwnChair()), m_nActionSeq, 0};
        SendAnswer(kPassAnswerId, words, 3);
        return 1;
    }
    if (m_pActionUi != nullptr)
        m_pActionUi->FlashIfInactive();
    return 0;
}

bool CMahjongClientObj::OfferForced(CMahjongClientPlayer* own)
{
    DWORD id = 0;
    CMahjongTile* tile = nullptr;
    if (m_nActionFlags & kOfferFlower) {
        tile = own->FindFlowerInHand();
        id = kFlowerRequestId;
    }
    // Tried only if no flower was found. If neither search gives a tile, the offer goes on to the
    // normal steps.
    if (tile == nullptr && (m_nActionFlags & kOfferShownTile)) {
        tile = own->FindTileMatchingTriple();
        id = kShownTileRequestId;
    }
    if (tile == nullptr)
        return false;
    const DWORD words[3] = {DWORD(GetOwnChair()), m_nActionSeq, DWORD(tile->GetCode())};
    Send(id, words, 3);
    return true;
}

bool CMahjongClientObj::OfferWin(CMahjongClientPlayer* own, HandRecord& record, bool* sent)
{
    if (!CanClaim(kClaimKindWin, GetDiscardChair())) {
        // Must be written here, as CheckWin is not called on this path and OfferReady would read
        // the result of an earlier offer.
        m_nWinResult = kCheckFailed;
        return false;
    }
    if (CheckWin(&record) != kCheckPassed)
        return false;
    if (IsDeclared(own->GetClaimState())) {
        // Built before the reset, which clears the sequence number and the result that go into it.
        FramePtr request = BuildWinRequest();
        if (request && m_pSender != nullptr)
            m_pSender->SendMsg(request.get(), 0);
        ResetActionState();
        *sent = true;
        return true;
    }
    if (m_pActionUi != nullptr) {
        m_pActionUi->ShowActionButton(kActionButtonWin, TRUE);
        if (!IsOwnTurn())
            m_pActionUi->ShowActionButton(kActionButtonPass, TRUE);
    }
    return true;
}

bool CMahjongClientObj::OfferReady(CMahjongClientPlayer* own, HandRecord& record)
{
    const int state = own->GetClaimState();
    if (IsDeclared(state))
        return false;
    const DWORD rules = GetRuleFlags();
    LONG result = kCheckFailed;
    if ((rules & kRuleReadyTest) == 0) {
        // Without the rule flag the judge isn't asked: ready is offered unless the claim state is
        // 3 or the game mode is 1.
        result = state == 3 || m_param.gameMode == 1 ? kCheckFailed : kCheckPassed;
    } else if (m_nWinResult == kCheckPassed) {
        TileInfo* entries = Entries(record);
        int n = 0;
        TileInfo tiles[kHandRecordTiles + 1] = {};
        for (int i = 0; i <= kHandRecordTiles; ++i)
            if (entries[i].code != 0 && n < 4)
                tiles[n++] = entries[i];
        const int held = int(std::count_if(entries, entries + kHandRecordTiles + 1,
                                           [](const TileInfo& t) { return t.code != 0; }));
        // A hand that already wins counts as ready too, except one of fewer than five tiles that
        // IsWildMeld accepts. With so few tiles the four gathered above are the complete hand.
        result = held < 5 && IsWildMeld(tiles, held) ? kCheckFailed : kCheckPassed;
    } else {
        HandRecord test = record;
        const int ownChair = GetOwnChair();
        if (m_param.gameMode == 2 && (m_nActionFlags == kOfferReady || (ownChair == GetBanker() && IsFirstGo(ownChair))))
            test.winFlags = kReadyWinFlags;
        TileInfo* entries = Entries(test);
        // With an empty drawn slot the hand moves down one entry, so its first tile fills entry 0,
        // and the freed last entry is cleared. The ranges overlap, hence memmove. An offer of
        // ready alone keeps the gap.
        if (entries[0].code == 0 && m_nActionFlags != kOfferReady)
            std::memmove(entries, entries + 1, sizeof(TileInfo) * kHandRecordTiles), entries[kHandRecordTiles] = {};
        result = ReadyTest(test);
    }
    TheTableLock().Lock();
    // Written here for all three ways, since only the last one goes through ReadyTest.
    m_nReadyResult = result;
    TheTableLock().Unlock();
    if (result != kCheckPassed)
        return false;
    if (m_pActionUi != nullptr) {
        m_pActionUi->ShowActionButton(kActionButtonReady, TRUE);
        if (!IsOwnTurn()) {
            m_pActionUi->ShowActionButton(kActionButtonPass, TRUE);
            m_pActionUi->ShowOptionCheck(1, (rules & kRuleOptionCheck) != 0);
        } else {
            m_pActionUi->ShowActionButton(kActionButtonPass, FALSE);
        }
    }
    return true;
}

bool CMahjongClientObj::OfferClaims(CMahjongClientPlayer* own, const HandRecord& record, bool* sent)
{
    const DWORD flags = m_nActionFlags;
    const int from = GetDiscardChair();
    DWORD mask = 0;
    if (!IsOwnTurn()) {
        // Off turn each claim needs both the server's flag and the permission for the chair that
        // discarded. On the user's own turn the kong is checked against the own chair, and the
        // own-kong flag goes into the mask as it is.
        if ((flags & kOfferChow) && CanClaim(kClaimKindChow, from))
            mask |= kClaimChow;
        if ((flags & kOfferPong) && CanClaim(kClaimKindPong, from))
            mask |= kClaimPong;
        if ((flags & kOfferKong) && CanClaim(kClaimKindKong, from))
            mask |= kClaimKong;
    } else {
        if ((flags & kOfferKong) && CanClaim(kClaimKindKong, GetOwnChair()))
            mask |= kClaimKong;
        mask |= flags & kOfferOwnKong;
    }
    CFanJudge* judge = GetJudge();
    if (mask == 0 || judge == nullptr)
        return false;
    const int n = judge->ListClaimOptions(&record, mask, m_aClaimOptions, kMaxClaimOptions);
    // Limits the count to the size of the array, so the button step can't read past its end.
    m_nClaimCount = std::min(n, kMaxClaimOptions);
    if (m_nClaimCount <= 0)
        return false;
    if (m_pActionUi != nullptr) {
        m_pActionUi->ShowClaimOptions(m_aClaimOptions, m_nClaimCount);
        if (IsDeclared(own->GetClaimState())) {
            // A declared hand leaves nothing to choose, so the first option is taken for the user.
            m_pActionUi->TakeClaimOption(0);
            *sent = true;
        }
    }
    return true;
}

int CMahjongClientObj::SendAnswer(DWORD id, const DWORD* words, int count)
{
    FramePtr frame = MakeFrame(id, words, DWORD(count) * sizeof(DWORD), 0);
    if (!frame)
        return 0;
    if (m_pActionUi != nullptr)
        return m_pActionUi->SendAction(frame.get());
    // Without a frame's action step the request goes straight out and the offer is over.
    ResetActionState();
    return m_pSender != nullptr ? m_pSender->SendMsg(frame.get(), 0) : 0;
}
