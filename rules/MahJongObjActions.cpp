// The game actions: each applies one server message to the table and its players. Every action
// first checks the whole message against the table (length, chair, codes, tiles in the hand,
// room in the target store) and changes nothing when it cannot be applied, so the client can
// skip the animation.

#include "rules/MahJongObj.h"

#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

// The null outputs mean only the verdict of the decode is wanted, not the suit and rank.
bool IsTileCode(TileCode code)
{
    return DecodeTileCode(code, nullptr, nullptr);
}

bool IsSameCode(TileCode a, TileCode b)
{
    // Bits above the low 16 are ignored, so two values that differ only up there name the same
    // tile.
    return (a & 0xFFFF) == (b & 0xFFFF);
}

// Every tile has its own code (the copy nibble tells copies apart), so a message that names one
// code twice names one tile twice.
bool HasRepeatedCode(const TileCode* codes, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int k = i + 1; k < n; ++k) {
            if (IsSameCode(codes[i], codes[k]))
                return true;
        }
    }
    return false;
}

} // namespace

// The length check comes before any body read. After a non-null return the caller may read body
// words 0 to words - 1 without checking again.
CMahjongPlayer* CMahJongObj::MessagePlayer(const CMessageView& msg, int words, LPCSTR action) const
{
    if (!msg.HasBodyWords(words)) {
        TheLog().Printf("【CMahJongObj::%s】message of %u bytes too short, %d body words needed", action,
                        unsigned(msg.GetLength()), words);
        return nullptr;
    }
    LONG chair = msg.GetBodyLong(0);
    // GetPlayer would wrap a bad chair round to a real one, such as 5 to 1 at a table of four.
    // GetSeatPlayer answers null instead, and the message is refused.
    CMahjongPlayer* player = GetSeatPlayer(chair);
    if (player == nullptr)
        TheLog().Printf("【CMahJongObj::%s】no player in chair %d", action, chair);
    return player;
}

// Finds n distinct hand tiles for the codes, without changing anything.
bool CMahJongObj::FindHandTiles(CMahjongPlayer* player, const TileCode* codes, int n, bool fromEnd,
                                CMahjongTile** out, LPCSTR action) const
{
    if (HasRepeatedCode(codes, n)) {
        TheLog().Printf("【CMahJongObj::%s】a tile code is named twice", action);
        return false;
    }
    // The entries of out are input as well as output: a non-null one is kept as already found.
    // Callers must therefore null the array first, or a leftover pointer would pass for a hand
    // tile. After a failure out may be partly filled and means nothing.
    for (int i = 0; i < n; ++i) {
        if (out[i] != nullptr)
            continue;  // already given (the claimed tile)
        if (!IsTileCode(codes[i])) {
            TheLog().Printf("【CMahJongObj::%s】bad tile code 0x%X", action, unsigned(codes[i]));
            return false;
        }
        // Passing out along keeps a tile picked for an earlier code from being picked again for
        // this one.
        out[i] = player->FindTileExcept(codes[i], fromEnd, out, n);
        if (out[i] == nullptr) {
            TheLog().Printf("【CMahJongObj::%s】tile 0x%03X not in the hand of chair %d", action, unsigned(codes[i]),
                            player->GetChair());
            return false;
        }
    }
    return true;
}

// The claimed tile is the discarding player's newest river tile; the other codes come from the hand.
bool CMahJongObj::TakeClaimedTiles(CMahjongPlayer* player, const TileCode* codes, int n, TileCode claimed,
                                   CMahjongTile** out, CMahjongTile** claimedTile, LPCSTR action) const
{
    // The discard chair is -1 when there is no discard. That gives a null discarder, which passes
    // the own-discard test and is refused below for having no last tile.
    const CMahjongPlayer* discarder = GetSeatPlayer(m_nDiscardChair);
    if (discarder == player) {
        TheLog().Printf("【CMahJongObj::%s】chair %d cannot claim its own discard", action, player->GetChair());
        return false;
    }
    CMahjongTile* last = discarder ? discarder->GetRiverTile(discarder->GetRiverCount() - 1) : nullptr;
    if (last == nullptr || !last->IsCode(claimed)) {
        TheLog().Printf("【CMahJongObj::%s】claimed 0x%03X is not the last discard of chair %d", action,
                        unsigned(claimed), m_nDiscardChair);
        return false;
    }
    // The claimed tile may stand anywhere in the meld. If it is the second of three codes, found -
    // codes is 1, so out[1] gets the river tile and FindHandTiles looks up entries 0 and 2 in the
    // hand.
    const TileCode* found = std::find_if(codes, codes + n, [&](TileCode c) { return IsSameCode(c, claimed); });
    if (found == codes + n) {
        TheLog().Printf("【CMahJongObj::%s】claimed 0x%03X is not in the meld", action, unsigned(claimed));
        return false;
    }
    // Clearing has to come before the claimed tile is placed, and both before FindHandTiles, which
    // skips filled entries. The tile itself stays in the river here; the caller takes it out once
    // its remaining checks pass.
    std::fill(out, out + n, nullptr);
    out[found - codes] = last;
    *claimedTile = last;
    return FindHandTiles(player, codes, n, false, out, action);
}

// Hidden seats learn the codes of the tiles they lay open; then the tiles leave the hand.
void CMahJongObj::LayOpen(CMahjongPlayer* player, CMahjongTile* const* tiles, const TileCode* codes, int n, int seenEach)
{
    // A tile that is not in the hand is neither recoded, removed nor counted. A claimed discard
    // was already counted as seen in OnDiscardTile, so counting it here would count it twice.
    for (int i = 0; i < n; ++i) {
        if (!player->IsInHand(tiles[i]))
            continue;  // the claimed tile
        if (!player->IsOwnSeat())
            tiles[i]->SetCode(codes[i]);
        player->RemoveHandTile(tiles[i]);
        // Callers pass 0 when they count the whole group with one AddSeenTile call of their own.
        if (seenEach > 0)
            AddSeenTile(codes[i], seenEach);
    }
}

void CMahJongObj::EndFirstGoForAll()
{
    // Clears the flag of all four chairs, not just the acting one. A claim or a kong thus ends the
    // first-go wins in GetWinFlags for players who have not discarded yet too.
    std::fill(std::begin(m_bFirstGo), std::end(m_bFirstGo), 0);
}

CMahjongTile* CMahJongObj::MoveOutOfHand(const CMessageView& msg, bool shown)
{
    LPCSTR action = shown ? "OnShowTile" : "OnFlower";
    CMahjongPlayer* player = MessagePlayer(msg, 3, action);
    if (player == nullptr)
        return nullptr;
    TileCode code = msg.GetBodyWord(2);
    CMahjongTile* tile = nullptr;
    if (!FindHandTiles(player, &code, 1, true, &tile, action))
        return nullptr;
    // Room is checked before the tile gets its code or the last kong is cleared, so a full store
    // leaves the table as it was.
    bool full = shown ? player->GetShownCount() >= kMaxShownTiles : player->GetFlowerCount() >= kMaxFlowers;
    if (full) {
        TheLog().Printf("【CMahJongObj::%s】chair %d has no room left", action, player->GetChair());
        return nullptr;
    }
    if (!player->IsOwnSeat())
        tile->SetCode(code);
    // From here on a win no longer counts as won on, or by robbing, the last kong.
    ClearLastKong();
    int moved = shown ? player->AddShownTile(tile) : player->AddFlower(tile);
    return moved ? tile : nullptr;
}

CMahjongTile* CMahJongObj::OnFlower(const CMessageView& msg)
{
    return MoveOutOfHand(msg, false);
}

CMahjongTile* CMahJongObj::OnShowTile(const CMessageView& msg)
{
    return MoveOutOfHand(msg, true);
}

CMahjongTile* CMahJongObj::OnDrawTile(const CMessageView& msg)
{
    CMahjongPlayer* player = MessagePlayer(msg, 5, "OnDrawTile");
    if (player == nullptr)
        return nullptr;
    int kind = msg.GetBodyLong(1);
    bool fromFront = msg.GetBodyWord(2) != 0;
    int skip = msg.GetBodyLong(3);
    TileCode code = msg.GetBodyWord(4);
    // Code 0 is accepted as a draw whose tile is not named. The tile then carries 0 until a later
    // action, such as a discard from a hidden seat, sets its real code.
    if ((code != 0 && !IsTileCode(code)) || player->GetHandCount() >= kMaxHandTiles) {
        TheLog().Printf("【CMahJongObj::OnDrawTile】chair %d: code 0x%X, %d tiles in hand", player->GetChair(),
                        unsigned(code), player->GetHandCount());
        return nullptr;
    }
    // The wall is touched only after the code and hand size have passed, because nothing here
    // could put the tile back.
    CMahjongTile* tile = TakeWallTile(fromFront, skip);
    if (tile == nullptr)
        return nullptr;
    tile->SetCode(code);
    // A draw of kind 1 leaves the drawing chair as it was, while the draw kind below is stored for
    // all draws.
    if (kind != 1)
        m_nDrawingChair = player->GetChair();
    m_nDrawKind = kind;
    player->DrawTile(tile, kind);
    return tile;
}

void CMahJongObj::TrackOpeningDiscard(CMahjongTile* tile)
{
    if (!m_bTrackOpening)
        return;
    // Discards are judged in groups of four, and a decision falls only when a group is complete.
    // Each group is compared within itself: after four equal discards the run count is 1, and
    // discards 5 to 8 need only match each other to make it 2.
    m_openingDiscards.push_back(tile);
    size_t n = m_openingDiscards.size();
    if (n % 4 != 0)
        return;
    const CMahjongTile* first = m_openingDiscards[n - 4];
    bool same = std::all_of(m_openingDiscards.end() - 3, m_openingDiscards.end(),
                            [&](const CMahjongTile* t) { return t->IsSameKind(*first); });
    if (same && n < size_t(kMaxTiles)) {
        ++m_nOpeningRuns;
    } else {
        // The first mixed group ends tracking for good, as does reaching kMaxTiles discards. The
        // count becomes -1, which tells a broken sequence from 0, where no group is complete yet.
        m_bTrackOpening = 0;
        m_nOpeningRuns = -1;
    }
}

CMahjongTile* CMahJongObj::OnDiscardTile(const CMessageView& msg)
{
    CMahjongPlayer* player = MessagePlayer(msg, 3, "OnDiscardTile");
    if (player == nullptr)
        return nullptr;
    TileCode code = msg.GetBodyWord(2);
    CMahjongTile* tile = nullptr;
    if (!FindHandTiles(player, &code, 1, true, &tile, "OnDiscardTile"))
        return nullptr;
    if (player->GetRiverCount() >= kMaxRiverTiles) {
        TheLog().Printf("【CMahJongObj::OnDiscardTile】chair %d: the river is full", player->GetChair());
        return nullptr;
    }
    int chair = player->GetChair();
    // A hidden seat's tile must have its code before TrackOpeningDiscard runs, since that compares
    // kinds.
    if (!player->IsOwnSeat())
        tile->SetCode(code);
    m_pCurDiscardTile = tile;
    m_nDiscardChair = chair;
    // This must read the banker's first-go flag before it is cleared below, or tracking would
    // never start. It also comes before the tracking call so that the banker's own first discard
    // opens the first group.
    if (chair == m_nBanker && IsFirstGo(m_nBanker))
        m_bTrackOpening = 1;
    TrackOpeningDiscard(tile);
    ClearLastKong();
    // Puts the tile in the river, where TakeClaimedTiles expects it as the newest one when another
    // player claims it.
    player->DiscardTile(tile, 0);
    AddSeenTile(code, 1);
    m_bFirstGo[chair] = 0;
    m_bFirstDiscard[chair] = 0;
    return tile;
}

int CMahJongObj::OnShowTriple(const CMessageView& msg, CMahjongTile* out[3])
{
    CMahjongPlayer* player = MessagePlayer(msg, 5, "OnShowTriple");
    if (player == nullptr || out == nullptr)
        return -1;
    TileCode codes[3] = {msg.GetBodyWord(2), msg.GetBodyWord(3), msg.GetBodyWord(4)};
    std::fill(out, out + 3, nullptr);
    // Both checks come before LayOpen, which takes tiles out of the hand and cannot be undone
    // here. On failure only out has been written.
    if (!FindHandTiles(player, codes, 3, false, out, "OnShowTriple") || !HasMeldRoom(player, "OnShowTriple"))
        return -1;
    // All three tiles come from the hand and none has been counted yet, so each counts once.
    // Unlike a chow or pong, this leaves the first-go flags alone.
    LayOpen(player, out, codes, 3, 1);
    player->AddTriple(out);
    m_nDrawKind = 0;
    return TileSuitOf(codes[0]);
}

bool CMahJongObj::HasMeldRoom(const CMahjongPlayer* player, LPCSTR action) const
{
    if (player->GetMeldCount() < kMaxMelds)
        return true;
    TheLog().Printf("【CMahJongObj::%s】chair %d: no room for another meld", action, player->GetChair());
    return false;
}

// A chow or a pong of the current discard.
CMahjongTile* CMahJongObj::ClaimMeld(const CMessageView& msg, CMahjongTile* out[3], LONG kind)
{
    LPCSTR action = kind == kMeldChow ? "OnChow" : "OnPong";
    CMahjongPlayer* player = MessagePlayer(msg, 6, action);
    if (player == nullptr || out == nullptr)
        return nullptr;
    // Word 2 names the claimed tile, and words 3 to 5 the whole meld including it.
    TileCode claimedCode = msg.GetBodyWord(2);
    TileCode codes[3] = {msg.GetBodyWord(3), msg.GetBodyWord(4), msg.GetBodyWord(5)};
    CMahjongTile* claimed = nullptr;
    if (!TakeClaimedTiles(player, codes, 3, claimedCode, out, &claimed, action) || !HasMeldRoom(player, action))
        return nullptr;
    if (kind == kMeldChow) {
        LayOpen(player, out, codes, 3, 1);
    } else {
        // The three tiles of a pong share one kind, so the two from the hand are counted in one
        // call. With the discard counted earlier the kind gains 1 + 2 = 3. A chow spans different
        // kinds and counts tile by tile.
        LayOpen(player, out, codes, 3, 0);
        AddSeenTile(claimedCode, 2);
    }
    int from = m_nDiscardChair;
    // The discarder cannot be null here, because TakeClaimedTiles has just matched that player's
    // last river tile.
    GetSeatPlayer(from)->TakeLastDiscard(claimedCode);
    if (kind == kMeldChow)
        player->Chow(claimed, out, from);
    else
        player->Pong(claimed, out, from);
    EndFirstGoForAll();
    // Only the claiming player loses the first-discard flag; the others keep theirs until they
    // discard or claim.
    m_bFirstDiscard[player->GetChair()] = 0;
    m_nDrawKind = 0;
    return claimed;
}

CMahjongTile* CMahJongObj::OnChow(const CMessageView& msg, CMahjongTile* out[3])
{
    return ClaimMeld(msg, out, kMeldChow);
}

CMahjongTile* CMahJongObj::OnPong(const CMessageView& msg, CMahjongTile* out[3])
{
    return ClaimMeld(msg, out, kMeldPong);
}

namespace {

bool HasKongCodes(const CMessageView& msg)
{
    // OnKong itself asks for just four words, since an added kong names a single tile. The other
    // two kinds also read words 4 to 7 and so need eight.
    if (msg.HasBodyWords(8))
        return true;
    TheLog().Printf("【CMahJongObj::OnKong】message of %u bytes too short for four kong codes", unsigned(msg.GetLength()));
    return false;
}

} // namespace

// A fourth tile from the hand added to the player's pong of its kind.
CMahjongTile* CMahJongObj::AddedKong(CMahjongPlayer* player, TileCode code, CMahjongTile* out[4])
{
    CMahjongTile* tile = nullptr;
    if (!FindHandTiles(player, &code, 1, false, &tile, "OnKong"))
        return nullptr;
    // The tile joins an existing meld, so a pong of its kind is required and HasMeldRoom is not
    // asked.
    if (player->FindPongMeld(TileSuitOf(code), TileRankOf(code)) < 0) {
        TheLog().Printf("【CMahJongObj::OnKong】chair %d has no pong for 0x%03X", player->GetChair(), unsigned(code));
        return nullptr;
    }
    // Counts one more tile, which brings the kind to four after the three counted for the pong.
    LayOpen(player, &tile, &code, 1, 1);
    out[0] = tile;
    m_nKongSourceChair = player->GetChair();
    player->Kong(tile, out, 1, player->GetChair());
    return tile;
}

CMahjongTile* CMahJongObj::ConcealedKong(CMahjongPlayer* player, const CMessageView& msg, CMahjongTile* out[4])
{
    if (!HasKongCodes(msg))
        return nullptr;
    TileCode codes[4] = {msg.GetBodyWord(4), msg.GetBodyWord(5), msg.GetBodyWord(6), msg.GetBodyWord(7)};
    // Relies on OnKong having nulled out, so all four codes are looked up in the hand.
    if (!FindHandTiles(player, codes, 4, false, out, "OnKong") || !HasMeldRoom(player, "OnKong"))
        return nullptr;
    LayOpen(player, out, codes, 4, 0);
    int chair = player->GetChair();
    m_nKongSourceChair = chair;
    // Tested after LayOpen, when a hidden seat's tile has its revealed code.
    if (out[3]->IsWildcard())
        m_nWildcardKongChair = chair;
    player->Kong(nullptr, out, 4, chair);
    // None of the four was seen before, so the kind is counted four times at once; LayOpen was
    // told to count nothing.
    AddSeenTile(msg.GetBodyWord(2), 4);
    return out[3];
}

CMahjongTile* CMahJongObj::ClaimedKong(CMahjongPlayer* player, const CMessageView& msg, CMahjongTile* out[4])
{
    if (!HasKongCodes(msg))
        return nullptr;
    TileCode kongCode = msg.GetBodyWord(2);
    TileCode codes[4] = {msg.GetBodyWord(4), msg.GetBodyWord(5), msg.GetBodyWord(6), msg.GetBodyWord(7)};
    CMahjongTile* claimed = nullptr;
    if (!TakeClaimedTiles(player, codes, 4, kongCode, out, &claimed, "OnKong") || !HasMeldRoom(player, "OnKong"))
        return nullptr;
    LayOpen(player, out, codes, 4, 0);
    int from = m_nDiscardChair;
    GetSeatPlayer(from)->TakeLastDiscard(kongCode);
    // The source is the discarder here, while for added and concealed kongs it is the player's own
    // chair.
    m_nKongSourceChair = from;
    player->Kong(claimed, out, 4, from);
    // Three from the hand, plus the one counted at the discard, make four.
    AddSeenTile(kongCode, 3);
    return claimed;
}

CMahjongTile* CMahJongObj::OnKong(const CMessageView& msg, CMahjongTile* out[4], int* count)
{
    if (count)
        *count = 0;
    CMahjongPlayer* player = MessagePlayer(msg, 4, "OnKong");
    if (player == nullptr || out == nullptr)
        return nullptr;
    std::fill(out, out + 4, nullptr);
    DWORD flags = msg.GetBodyWord(3);
    // The added flag wins over the concealed one: flags 3 means an added kong, 1 a concealed one,
    // and neither bit a claim of the current discard.
    bool added = (flags & kKongAdded) != 0;
    bool concealed = !added && (flags & kKongConcealed) != 0;
    CMahjongTile* tile = added ? AddedKong(player, msg.GetBodyWord(2), out)
                       : concealed ? ConcealedKong(player, msg, out)
                                   : ClaimedKong(player, msg, out);
    // A refused kong returns before any last-kong state, kong count or first-go flag is changed.
    if (tile == nullptr)
        return nullptr;
    // The last-kong state stays until the next flower, shown tile or discard, so a win declared
    // in between is a win on (or robbing) this kong.
    m_nLastKongChair = player->GetChair();
    m_dwLastKongFlags = flags;
    m_pLastKongTile = tile;
    ++m_nKongCount;
    EndFirstGoForAll();
    // A concealed kong keeps the player's first-discard flag; the other two kinds end it.
    if (!concealed)
        m_bFirstDiscard[player->GetChair()] = 0;
    m_nDrawKind = 0;
    if (count)
        *count = added ? 1 : 4;
    return tile;
}

bool CMahJongObj::IsSelfDrawRestricted(int chair) const
{
    const CMahjongPlayer* player = GetSeatPlayer(chair);
    // Both must hold: the table's rule bit is on and the player carries the restriction mark.
    return player != nullptr && (DWORD(m_nGameRules[kRuleFlags]) & kRuleFlagSelfDrawRestriction) != 0 &&
           player->GetSelfDrawRestricted() != 0;
}

DWORD CMahJongObj::GetWinFlags(int chair, int fromChair, TileCode tileCode) const
{
    const CMahjongPlayer* player = GetSeatPlayer(chair);
    if (player == nullptr) {
        TheLog().Printf("【CMahJongObj::GetWinFlags】no player in chair %d", chair);
        return 0;
    }
    // fromChair is the chair the winning tile came from, so a win with both chairs equal is
    // self-drawn.
    bool selfDrawn = chair == fromChair;
    bool banker = chair == m_nBanker;
    DWORD flags = 0;
    // The kong state is still set only if no flower, shown tile or discard followed the kong. If
    // chair 2 made it, a win by chair 2 is on its own kong and a win by another chair robs it.
    if (m_nLastKongChair != -1)
        flags |= m_nLastKongChair == chair ? kWinOnOwnKong : kWinRobbingKong;
    if (IsLastOfKind(tileCode, selfDrawn))
        flags |= kWinLastOfKind;
    if (m_bWallEnd)
        flags |= kWinLastTile;
    if (selfDrawn)
        flags |= IsSelfDrawRestricted(chair) ? kWinSelfDrawnRestricted : kWinSelfDrawn;
    // The banker's flag takes precedence, whether the tile was drawn or discarded; other chairs
    // get one of two flags by the source of the tile.
    if (IsFirstGo(chair))
        flags |= banker ? kWinBankerFirstGo : selfDrawn ? kWinFirstGoSelfDrawn : kWinFirstGoOnDiscard;
    int state = player->GetClaimState();
    if (state == 2)
        flags |= kWinClaimState2;
    // State 2 sets both flags, state 1 this one alone.
    if (state == 1 || state == 2)
        flags |= kWinDeclared;
    // A discard does not reset the draw kind, so it still tells how the discarder drew. This marks
    // a win on the discard that follows a replacement draw.
    if (!selfDrawn && m_nDrawKind == kDrawAfterKong)
        flags |= kWinAfterReplacement;
    // Without the check for a negative banker, a fromChair of -1 would match an unset banker of
    // -1.
    if (m_nBanker >= 0 && (banker || fromChair == m_nBanker))
        flags |= kWinBankerInvolved;
    return flags;
}
