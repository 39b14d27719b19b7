// The game actions of a seat: each lets the model change first, then flies the tiles to their new
// places and holds server input back for the flight. Also the automatic discard choice, the
// reveal of hands, the rebuilding of a seat from a resync record and small hand operations.
#include "client/game/ClientPlayer.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"

#include <algorithm>
#include <cstring>

namespace {

// The kind indexes the theme's table unchecked, so pass one of the kCartoon constants. Without a
// theme the caller gets a default CartoonTiming instead of a null access.
CartoonTiming Timing(int kind)
{
    CTheme* theme = TheTableEnv().theme;
    return theme != nullptr ? theme->m_cartoonTiming[kind] : CartoonTiming{};
}

// How long the hand takes to close up, interval times loops, with negative theme values counted as
// 0. The flower and shown-tile actions add it to their pause because the sorting starts only after
// the flight has landed.
DWORD SortTime()
{
    const CartoonTiming t = Timing(kCartoonSort);
    return DWORD(std::max(0, t.interval) * std::max(0, t.loops));
}

// An unchecked downcast: every tile handed to a client seat must have been created as a
// CMahjongClientTile. Null stays null.
CMahjongClientTile* Client(CMahjongTile* tile)
{
    return static_cast<CMahjongClientTile*>(tile);
}

// A little-endian word of a received record; 0 outside it.
LONG Word(const BYTE* record, size_t size, size_t offset)
{
    if (record == nullptr || offset + 4 > size)
        return 0;
    // Copied byte by byte because an offset into a received record need not be aligned for a LONG.
    LONG value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
}

// Counts read from a record pass through here before they drive a loop over a fixed array. With
// limit 4, a count of -1 becomes 0 and 9 becomes 4.
int Bounded(LONG value, int limit)
{
    return value < 0 ? 0 : value > limit ? limit : int(value);
}

}  // namespace

CMahjongClientPlayer::CMahjongClientPlayer(CMahJongObj* game, int chair, int count)
    : CMahjongPlayer(chair, count), m_pGame(game)
{
}

CMahjongClientPlayer::~CMahjongClientPlayer() = default;

void CMahjongClientPlayer::ClearAll(int chair, int count)
{
    CMahjongPlayer::ClearAll(chair, count);
    SetOwnSeat(false);
    m_nAvatarAlpha = 120;
    m_nBankerCounter = 0;
    m_bAlphaOverride = 0;
    m_nSavedAlpha = 120;
    m_bHintMarks = 0;
    m_nWatchValue = m_nWatchNext = 0;
}

void CMahjongClientPlayer::Reset()
{
    CMahjongPlayer::Reset();
    m_nAvatarAlpha = 120;
    // The grid depends on the display position and the game mode, so it is worked out again before
    // the next river is laid.
    SetRiverGridForSeat();
}

// Answers 1 only while the status value is exactly 1. SetStatusBit stores 4 for bit 64, so the
// answer is 0 from then on until the value changes again.
int CMahjongClientPlayer::QueryFlag()
{
    return m_nStatusValue == 1 ? 1 : 0;
}

void CMahjongClientPlayer::PauseInput(DWORD milliseconds)
{
    if (TheTableEnv().frame != nullptr)
        TheTableEnv().frame->PauseServerInput(milliseconds);
}

namespace {

// The record that closes the hand up when it ends; added only (a flight starts it when it lands)
// unless start is set. 0 when the list is full.
DWORD AddCloseUp(CAnimSink* sink, DWORD interval, DWORD loops, bool start)
{
    CAnimSpriteList* sprites = TheTableEnv().sprites;
    if (sprites == nullptr)
        return 0;
    // This sprite serves as a timer: its removal is the one event it reports, and OnAnimEvent
    // answers that by arranging the hand. An interval of 0 is raised to 1, and with animation
    // switched off it runs a single frame, so the hand still closes up.
    AnimSprite s;
    s.nZ = 10;
    s.nInterval = interval > 0 ? interval : 1;
    s.nFrames = TheTableEnv().Animate() && loops > 0 ? loops : 1;
    s.nEndMode = 2;
    s.nAnimId = kPlayerAnimCloseUp;
    s.nEventMask = ANIM_EVENT_REMOVED;
    s.pSink = sink;
    const DWORD id = sprites->Add(s);
    if (id != 0 && start)
        sprites->Start(id);
    return id;
}

}  // namespace

// The end of the chain that AddCloseUp begins: once the timer sprite is removed, the whole hand is
// sorted and slides together. Events of other sprites are ignored here.
void CMahjongClientPlayer::OnAnimEvent(DWORD event, AnimSprite* sprite)
{
    // Render thread, inside the round that holds the table lock.
    if (event == ANIM_EVENT_REMOVED && sprite != nullptr && sprite->nAnimId == kPlayerAnimCloseUp)
        ArrangeHand(true, true);
}

// The model moves the tile first, and a result of 0 means nothing changed, so there is no flight.
// For the own seat a close-up is added but not started; its id travels with the flight, which
// starts it on landing, so the gap in the hand closes only after the tile has left.
int CMahjongClientPlayer::AddFlower(CMahjongTile* tile)
{
    const int done = CMahjongPlayer::AddFlower(tile);
    if (done == 0 || tile == nullptr)
        return done;
    const DWORD closeUp = IsOwnSeat() ? AddCloseUp(this, 31, 1, false) : 0;
    CTheme* theme = TheTableEnv().theme;
    // The tile flies to the top left corner of this seat's panel. The mask keeps the index within
    // four panels.
    const RECT panel = theme != nullptr ? theme->m_rcSeatPanel[m_nPosition & 3] : RECT{};
    const DWORD ms = Client(tile)->LayDown(panel.left, panel.top, closeUp, kTileAnimLayFlower);
    // Input is held for the flight and, at the own seat, also for the sorting that follows.
    // Otherwise the next server action could change the hand while it is still closing up.
    PauseInput(ms + (IsOwnSeat() ? SortTime() : 0));
    return done;
}

// Takes the same course as AddFlower, including the close-up started by the landing, but with the
// shown-tile change in the model and the shown-tile kind of flight.
int CMahjongClientPlayer::AddShownTile(CMahjongTile* tile)
{
    const int done = CMahjongPlayer::AddShownTile(tile);
    if (done == 0 || tile == nullptr)
        return done;
    const DWORD closeUp = IsOwnSeat() ? AddCloseUp(this, 31, 1, false) : 0;
    CTheme* theme = TheTableEnv().theme;
    const RECT panel = theme != nullptr ? theme->m_rcSeatPanel[m_nPosition & 3] : RECT{};
    const DWORD ms = Client(tile)->LayDown(panel.left, panel.top, closeUp, kTileAnimLayShown);
    PauseInput(ms + (IsOwnSeat() ? SortTime() : 0));
    return done;
}

int CMahjongClientPlayer::DrawTile(CMahjongTile* tile, int kind)
{
    const int done = CMahjongPlayer::DrawTile(tile, kind);
    if (done == 0 || tile == nullptr)
        return done;
    CMahjongClientTile* drawn = Client(tile);
    // Judged after the model has added the tile. A remainder of 2, as with 14 tiles, is a hand
    // with a separate drawn tile, which goes to slot 0. With 13 tiles the new one belongs in the
    // row instead.
    const bool normal = m_nHandCount % 3 == 2;
    int x = 0, y = 0;
    if (normal) {
        GetHandTilePos(0, &x, &y, ViewOf(kViewStanding));
    } else if (IsOwnSeat()) {
        Lock();
        SortHandTiles(true);
        const CartoonTiming d = Timing(kCartoonDrawTile), m = Timing(kCartoonMove);
        // Converts five draw intervals into move intervals, so the row waits while the drawn tile
        // is under way. With a draw interval of 40 and a move interval of 20 the delay is 5 * 40 /
        // 20 = 10. Draws of fewer than 9 loops get no delay, and a move interval of 0 must not
        // reach the division.
        const int delay = d.loops >= 9 && m.interval > 0 ? 5 * d.interval / m.interval : 0;
        for (int i = m_nHandCount - 1; i >= 0; --i) {
            int tx = 0, ty = 0;
            GetHandTilePos(SlotOfIndex(i), &tx, &ty, ViewOf(kViewStanding));
            // The new tile's sorted place is only noted here, because DrawTo below flies it there.
            // A MoveTo as well would give it two competing movements.
            if (HandTile(i) == drawn)
                x = tx, y = ty;
            else
                HandTile(i)->MoveTo(tx, ty, delay);
        }
        Unlock();
    } else {
        // Another seat's row is not sorted, so the tile takes slot 1, the slot SlotOfIndex gives
        // the last tile of a hand without a separate drawn tile.
        GetHandTilePos(1, &x, &y, ViewOf(kViewStanding));
    }
    drawn->DrawTo(x, y, ViewOf(kViewStanding), normal ? 0 : 1);
    // Input is shut without a time limit and comes back when the tile lands. A tile that did not
    // start moving has no landing to wait for, so input must stay open then.
    if (TheTableEnv().frame != nullptr && drawn->IsAnimating())
        TheTableEnv().frame->SetServerInput(FALSE);
    return done;
}

int CMahjongClientPlayer::DiscardTile(CMahjongTile* tile, int flag)
{
    // Read before the model call, which can change m_pDrawnTile.
    const bool wasDrawn = tile != nullptr && tile == m_pDrawnTile;
    const int done = CMahjongPlayer::DiscardTile(tile, flag);
    if (done == 0 || tile == nullptr)
        return done;
    // Throwing the drawn tile leaves no gap in the row, so no close-up is needed. A discard with a
    // nonzero flag, which also shows its back, gets none either.
    const DWORD closeUp = flag == 0 && IsOwnSeat() && !wasDrawn ? AddCloseUp(this, 31, 1, false) : 0;
    CMahjongClientTile* discard = Client(tile);
    discard->m_bShowBack = flag;
    int x = 0, y = 0;
    // The model has already appended the discard, so its place is the last index of the river:
    // with 5 discards now lying there, index 4.
    GetRiverTilePos(m_nRiverCount - 1, &x, &y);
    PauseInput(discard->DiscardTo(x, y, ViewOf(kViewRiver), closeUp));
    return done;
}

// Shows the tiles of a meld at their places and returns the flight time of the last one shown,
// which the callers use for the input pause. The model must hold the meld already, since places
// are looked up by its index.
DWORD CMahjongClientPlayer::MeldFlight(int meld, int tiles)
{
    DWORD last = 0;
    for (int k = 0; k < tiles; ++k) {
        CMahjongClientTile* tile = MeldTile(meld, k);
        if (tile == nullptr)
            continue;
        int x = 0, y = 0;
        GetMeldTilePos(k, &x, &y, meld);
        last = tile->ShowTo(x, y, ViewOf(kViewFaceUp));
    }
    // Started at once, unlike the close-up of a discard, because several tiles leave the hand
    // together and no single landing triggers it. A show interval of 30 gives two frames of 90
    // each. It runs for every seat, but ArrangeHand sorts only an own one.
    AddCloseUp(this, DWORD(3 * std::max(0, Timing(kCartoonShowTile).interval)), 2, true);
    return last;
}

// A negative index from the model means the claim was refused, and it is passed on without a
// flight.
int CMahjongClientPlayer::Chow(CMahjongTile* claimed, CMahjongTile* tiles[3], int fromChair)
{
    const int meld = CMahjongPlayer::Chow(claimed, tiles, fromChair);
    if (meld < 0)
        return meld;
    PauseInput(MeldFlight(meld, 3));
    auto* from = m_pGame != nullptr ? dynamic_cast<CMahjongClientPlayer*>(m_pGame->GetSeatPlayer(fromChair)) : nullptr;
    // The mark goes on the claimed tile itself, since that can be any of the three in a run. It
    // holds the giver's display position, not the chair, so it must be remapped when seats move;
    // -1 means no mark.
    if (claimed != nullptr)
        Client(claimed)->m_nSourceMark = from != nullptr ? from->GetDisplayPosition() : -1;
    return meld;
}

int CMahjongClientPlayer::Pong(CMahjongTile* claimed, CMahjongTile* tiles[3], int fromChair)
{
    const int meld = CMahjongPlayer::Pong(claimed, tiles, fromChair);
    if (meld < 0)
        return meld;
    PauseInput(MeldFlight(meld, 3));
    auto* from = m_pGame != nullptr ? dynamic_cast<CMahjongClientPlayer*>(m_pGame->GetSeatPlayer(fromChair)) : nullptr;
    // In a pong the middle tile carries the mark. Kong relies on this place when a fourth tile is
    // added later.
    if (MeldTile(meld, 1) != nullptr)
        MeldTile(meld, 1)->m_nSourceMark = from != nullptr ? from->GetDisplayPosition() : -1;
    return meld;
}

int CMahjongClientPlayer::AddTriple(CMahjongTile* tiles[3])
{
    const int meld = CMahjongPlayer::AddTriple(tiles);
    if (meld >= 0)
        PauseInput(MeldFlight(meld, 3));
    return meld;
}

int CMahjongClientPlayer::Kong(CMahjongTile* claimed, CMahjongTile* tiles[], int n, int fromChair)
{
    const int meld = CMahjongPlayer::Kong(claimed, tiles, n, fromChair);
    if (meld < 0)
        return meld;
    DWORD last = 0;
    int x = 0, y = 0;
    // A single tile extends a pong that already lies on the table, so only the fourth tile flies.
    // Otherwise all four tiles of the meld are shown.
    if (n == 1) {
        GetMeldTilePos(3, &x, &y, meld);
        if (MeldTile(meld, 3) != nullptr)
            last = MeldTile(meld, 3)->ShowTo(x, y, ViewOf(kViewFaceUp));
    } else {
        const bool concealed = claimed == nullptr;
        const bool ownFourth = GetChair() == TheTableEnv().ownChair && IsOwnSeat();
        for (int k = 0; k < kMeldTiles; ++k) {
            CMahjongClientTile* tile = MeldTile(meld, k);
            if (tile == nullptr)
                continue;
            // A concealed kong lies face down, except for wildcards and, at the own chair, the
            // fourth tile, which lets the player see what the kong is made of.
            const bool faceUp = !concealed || tile->IsWildcard() || (k == 3 && ownFourth);
            GetMeldTilePos(k, &x, &y, meld);
            last = tile->ShowTo(x, y, ViewOf(faceUp ? kViewFaceUp : kViewFaceDown));
        }
    }
    AddCloseUp(this, DWORD(3 * std::max(0, Timing(kCartoonShowTile).interval)), 2, true);
    PauseInput(last);
    CMahjongClientTile* middle = MeldTile(meld, 1);
    CMahjongClientTile* fourth = MeldTile(meld, 3);
    // An exposed kong carries its mark on the fourth tile. If the pong's middle tile was marked 0,
    // the fourth takes the 0 and the middle goes to -1, so the meld still points to the seat that
    // gave the pong. Without an earlier mark it points to fromChair.
    if (GetMeldKind(meld) == kMeldExposedKong && middle != nullptr && fourth != nullptr) {
        if (middle->m_nSourceMark >= 0) {
            fourth->m_nSourceMark = middle->m_nSourceMark;
            middle->m_nSourceMark = -1;
        } else {
            auto* from = m_pGame != nullptr ? dynamic_cast<CMahjongClientPlayer*>(m_pGame->GetSeatPlayer(fromChair))
                                            : nullptr;
            fourth->m_nSourceMark = from != nullptr ? from->GetDisplayPosition() : -1;
        }
    }
    return meld;
}

// ---- Automatic discard ----

CMahjongClientTile* CMahjongClientPlayer::ChooseDiscard()
{
    Lock();
    // A discard is due only with one tile more than full sets of three plus one, as with 14 or 11
    // tiles, and only at an own seat.
    if (m_nHandCount % 3 != 2 || !IsOwnSeat()) {
        Unlock();
        return nullptr;
    }
    // Sorted in a copy: the hand keeps its drawn tile last.
    CMahjongTile* sorted[kMaxHandTiles];
    const int n = std::min(m_nHandCount, kMaxHandTiles);
    std::copy(m_pHand, m_pHand + n, sorted);
    std::stable_sort(sorted, sorted + n,
                     [](CMahjongTile* a, CMahjongTile* b) { return CMahjongTile::CompareTiles(a, b) < 0; });
    CMahjongTile* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < n; ++i) {
        // A wildcard is not offered for discard, yet it still counts as a neighbour when the tiles
        // beside it are scored.
        if (sorted[i] == nullptr || sorted[i]->IsWildcard())
            continue;
        // The score is the distance to both sorted neighbours, so the most isolated tile wins; a
        // missing neighbour counts 500. Three tiles with distances 2 and 4 between them score 502,
        // 6 and 504, and the third is chosen. On a tie the later tile wins. A sum below 1 is
        // skipped, so the result can be null.
        const int left = i > 0 && sorted[i - 1] != nullptr ? CMahjongTile::GetDistance(*sorted[i - 1], *sorted[i]) : 500;
        const int right =
            i + 1 < n && sorted[i + 1] != nullptr ? CMahjongTile::GetDistance(*sorted[i], *sorted[i + 1]) : 500;
        if (left + right >= 1 && left + right >= bestScore)
            best = sorted[i], bestScore = left + right;
    }
    Unlock();
    return Client(best);
}

// ---- Status and reveals ----

void CMahjongClientPlayer::SetStatusBit(DWORD bit, int value, const LONG* record, int words)
{
    // Bits are only added here. Bit 64 forces the status value to 4 whatever was passed, bit 32
    // stores the passed value, and bit 2 reads words 4 to 6, so it needs a record of at least
    // seven words.
    m_dwStatus |= bit;
    if (bit == 64)
        m_nStatusValue = 4;
    else if (bit == 32)
        m_nStatusValue = value;
    else if (bit == 2 && record != nullptr && words > 6) {
        m_nWatchValue = record[5];
        m_nWatchNext = record[6];
        m_nClientWord = record[4];
    }
}

void CMahjongClientPlayer::ShowHand(const LONG* record, int words, TileCode drawnCode)
{
    if (record == nullptr || words < 4)
        return;
    // Must come before the arranging, because ArrangeHand sorts only an own seat.
    SetOwnSeat(true);
    // Word 3 is the tile count and the codes begin at word 4. The count is limited by the hand's
    // capacity and by the words present: a count of 14 in a record of 10 words gives 6 tiles.
    const int n = std::min(Bounded(record[3], kMaxHandTiles), words - 4);
    TileCode codes[kMaxHandTiles] = {};
    for (int i = 0; i < n; ++i)
        codes[i] = TileCode(record[4 + i]);
    SetHandTiles(codes, n, drawnCode);
    // The order matters: this gives each tile its slot along the row, and AlignHand then turns the
    // tiles face up and corrects only the coordinate across the row.
    ArrangeHand(false, true);
    AlignHand(false, true);
}

namespace {

// The result rows come one per chair; the winner's row is the one with a win value. Only the first
// row used to be read, so a winner in any other chair lost the winning tile's place.
int ResultWinner(const BYTE* result, size_t size, TileCode* winCode)
{
    constexpr size_t kFirstRow = 0x188, kRowSize = 0x290, kWinValue = 8, kWinningTile = 0x214;
    for (size_t row = 0; row < 4; ++row) {
        const size_t at = kFirstRow + kRowSize * row;
        // Word yields 0 past the end, so a row cut off by a short record counts as no win. Row 2
        // begins at 0x188 + 2 * 0x290 = 0x6A8.
        if (Word(result, size, at + kWinValue) < 1)
            continue;
        *winCode = TileCode(Word(result, size, at + kWinningTile));
        // The chair is taken from the row's first word, not from the row number, so the rows may
        // come in any order.
        return int(Word(result, size, at));
    }
    return -1;
}

}  // namespace

void CMahjongClientPlayer::ShowWinningHand(const BYTE* result, size_t size)
{
    SetOwnSeat(true);
    const int c = m_nChair & 3;
    TileCode winCode = 0;
    const int winner = ResultWinner(result, size, &winCode);
    // Only the winner's hand has a winning tile to set apart; for the other seats code 0 is passed
    // on.
    if (winner != m_nChair)
        winCode = 0;
    // Each chair has one count word and a block of 0x50 bytes of codes. For chair 2 the count is
    // at 0x38 and the codes start at 0xE0.
    const int n = Bounded(Word(result, size, 0x30 + 4 * size_t(c)), kMaxHandTiles);
    TileCode codes[kMaxHandTiles] = {};
    for (int i = 0; i < n; ++i)
        codes[i] = TileCode(Word(result, size, 0x40 + 0x50 * size_t(c) + 4 * size_t(i)));
    SetHandTiles(codes, n, winCode);
    ArrangeHand(false, true);
    // ArrangeHand has sorted the winning tile into the row, so it is taken out again and put in
    // the drawn tile's slot. This has to follow the arranging, which would otherwise undo it.
    if (winner == m_nChair && n > 0)
        MoveTileToDrawnSlot(winCode);
    AlignHand(false, true);
}

// ---- Rebuilding a seat ----

CMahjongClientTile* CMahjongClientPlayer::TakeWallTile()
{
    // Null when there is no game or no tile left. Callers must check and stop filling the group
    // they are working on.
    CMahjongTile* tile = m_pGame != nullptr ? m_pGame->TakeWallTile(true, 0) : nullptr;
    if (tile == nullptr)
        TheLog().Printf("【CMahjongClientPlayer::TakeWallTile】chair %d: the wall is empty", m_nChair);
    return Client(tile);
}

namespace {

// Enters a visible tile both in the count of its kind and in the game's seen tiles. Code 0 is a
// tile whose face is not known, so it is left out.
void CountSeen(CMahJongObj* game, const CMahjongTile* tile)
{
    if (game == nullptr || tile == nullptr || tile->GetCode() == 0)
        return;
    if (TileKindEntry* entry = game->GetKindEntry(CMahJongObj::GetTileKindEntry(tile->GetSuit(), tile->GetRank())))
        ++entry->seen;
    game->AddSeenTile(tile->GetCode(), 1);
}

}  // namespace

bool CMahjongClientPlayer::RestoreFromGameInfo(const BYTE* R, size_t size, int ownChair)
{
    const size_t c = size_t(m_nChair);
    // The last words read are the four shown counts at 0x8C4, which end exactly at kGameInfoSize.
    // One size check therefore covers every fixed offset below for chairs 0 to 3.
    if (R == nullptr || m_nChair < 0 || m_nChair > 3 || size < kGameInfoSize) {
        TheLog().Printf("【CMahjongClientPlayer::RestoreFromGameInfo】record of %zu bytes too short", size);
        return false;
    }
    m_nShownCount = Bounded(Word(R, size, 0x8C4 + 4 * c), kMaxShownTiles);
    m_dwStatus = DWORD(Word(R, size, 0x5C + 4 * c));
    m_nClaim[1] = int(Word(R, size, 0x6C + 4 * c));
    const int p = m_nPosition;
    int x = 0, y = 0;
    // With bit 2 set the seat's hand, river, melds and flowers are not rebuilt; only its avatar is
    // updated. The tallies further down are read in both cases.
    if ((m_dwStatus & 2) != 0) {
        SetAvatarAlpha(0, 0);
    } else {
        Lock();
        // Hand: hidden tiles at their slots, from the far end.
        const int n = Bounded(Word(R, size, 0xA0 + 4 * c), kMaxHandTiles);
        // Gives the same places as SlotOfIndex: 14 tiles take slots 13 down to 0, while 13 tiles
        // take 13 down to 1 and leave the drawn tile's slot free.
        const int first = n % 3 == 2 ? n - 1 : n;
        for (int i = 0; i < n; ++i) {
            CMahjongClientTile* tile = TakeWallTile();
            if (tile == nullptr)
                break;
            tile->SetView(p);
            GetHandTilePos(first - i, &x, &y, p);
            tile->SetPos(x, y);
            AddHandTile(tile);
        }
        // River.
        const int discards = Bounded(Word(R, size, 0x450 + 4 * c), kMaxRiverTiles);
        const int claimState = GetClaimState();
        const LONG lastMarked = Word(R, size, 0x830 + 4 * c);
        for (int i = 0; i < discards; ++i) {
            CMahjongClientTile* tile = TakeWallTile();
            if (tile == nullptr)
                break;
            tile->SetView(kViewRiver + p);
            tile->SetCode(TileCode(Word(R, size, 0x460 + 0xC0 * c + 4 * size_t(i))));
            GetRiverTilePos(i, &x, &y);
            tile->SetPos(x, y);
            AddDiscard(tile);
            CountSeen(m_pGame, tile);
            // lastMarked is an inclusive index: a value of 3 disables discards 0 to 3, and -1
            // disables none.
            if ((claimState == 1 || claimState == 2) && i <= lastMarked)
                tile->m_bEnabled = 0;
        }
        // Melds: four records of 52 bytes per chair.
        const int melds = Bounded(Word(R, size, 0x100 + 4 * c), 4);
        for (int m = 0; m < melds; ++m) {
            // A meld record holds three tile codes 12 bytes apart, the fourth at 36 and the kind
            // at 48. Meld 2 of chair 1 starts at 0x110 + 0xD0 + 104 = 0x248.
            const size_t base = 0x110 + 0xD0 * c + 52 * size_t(m);
            const LONG kind = Word(R, size, base + 48);
            const TileCode claimedCode = TileCode(Word(R, size, 0x840 + 0x20 * c + 8 * size_t(m)));
            const int fromChair = int(Word(R, size, 0x840 + 0x20 * c + 8 * size_t(m) + 4));
            auto* from = m_pGame != nullptr ? dynamic_cast<CMahjongClientPlayer*>(m_pGame->GetSeatPlayer(fromChair))
                                            : nullptr;
            const int mark = from != nullptr ? from->GetDisplayPosition() : -1;
            CMahjongTile* tiles[kMeldTiles] = {};
            int count = 0;
            for (int k = 0; k < 3; ++k) {
                CMahjongClientTile* tile = TakeWallTile();
                if (tile == nullptr)
                    break;
                tile->SetCode(TileCode(Word(R, size, base + 12 * size_t(k))));
                tile->SetView((kind == kMeldConcealedKong ? kViewFaceDown : kViewFaceUp) + p);
                tiles[count++] = tile;
                CountSeen(m_pGame, tile);
            }
            if (count < 3)
                break;
            const bool kong = kind == kMeldExposedKong || kind == kMeldConcealedKong;
            if (kong) {
                CMahjongClientTile* fourth = TakeWallTile();
                if (fourth == nullptr)
                    break;
                const TileCode code = TileCode(Word(R, size, base + 36));
                fourth->SetCode(code);
                // The fourth tile's view follows its own code, not the meld kind, so in a
                // concealed kong it lies face up when the record reveals it.
                fourth->SetView((code == 0 ? kViewFaceDown : kViewFaceUp) + p);
                tiles[count++] = fourth;
                CountSeen(m_pGame, fourth);
            }
            const int index = AddMeld(kind, tiles, count);
            if (index < 0)
                break;
            for (int k = 0; k < count; ++k) {
                // Places can be set only after AddMeld, because they depend on the index it
                // returns.
                GetMeldTilePos(k, &x, &y, index);
                Client(tiles[k])->SetPos(x, y);
            }
            // The marks go where the live actions put them: on the claimed tile of a chow, the
            // middle tile of a pong and the fourth tile of an exposed kong.
            if (kind == kMeldChow) {
                for (int k = 0; k < 3; ++k)
                    if (tiles[k]->IsCode(claimedCode)) {
                        Client(tiles[k])->m_nSourceMark = mark;
                        break;
                    }
            } else if (kind == kMeldPong) {
                Client(tiles[1])->m_nSourceMark = mark;
            } else if (kind == kMeldExposedKong) {
                Client(tiles[3])->m_nSourceMark = mark;
            }
        }
        // Flowers.
        const int flowers = Bounded(Word(R, size, 0x760 + 4 * c), kMaxFlowers);
        for (int i = 0; i < flowers; ++i) {
            CMahjongClientTile* tile = TakeWallTile();
            if (tile == nullptr)
                break;
            tile->SetCode(TileCode(Word(R, size, 0x770 + 0x20 * c + 4 * size_t(i))));
            PushFlower(tile);
            CountSeen(m_pGame, tile);
        }
        Unlock();
    }
    m_nScore = int(Word(R, size, 0x7F0 + 4 * c));
    m_nWins = int(Word(R, size, 0x800 + 4 * c));
    m_nLosses = int(Word(R, size, 0x810 + 4 * c));
    m_nDraws = int(Word(R, size, 0x820 + 4 * c));
    // The record has a single banker counter, so only the banker's seat takes it and the others
    // show 0.
    m_nBankerCounter = m_pGame != nullptr && m_pGame->GetBanker() == m_nChair ? int(Word(R, size, 0x8C0)) : 0;
    // The fields below exist once in the record and describe the own chair, so the other seats are
    // finished here.
    if (m_nChair != ownChair) {
        if (TheTableEnv().watcher)
            SetOwnSeat(false);
        return true;
    }
    TileCode codes[kMaxHandTiles] = {};
    for (int i = 0; i < m_nHandCount && i < kMaxHandTiles; ++i)
        codes[i] = TileCode(Word(R, size, 0xB0 + 4 * size_t(i)));
    // The hand was built above from tiles without codes; now they receive their faces.
    SetHandTiles(codes, m_nHandCount, 0);
    m_nWatchValue = int(Word(R, size, 0x8C));
    m_nWatchNext = int(Word(R, size, 0x94));
    m_nClaim[2] = int(Word(R, size, 0x98));
    m_nClaim[3] = int(Word(R, size, 0x9C));
    // A watcher whose watch value is 0 does not get this hand as an own one, so its tiles are
    // neither sorted nor counted as seen.
    if (m_nWatchValue == 0 && TheTableEnv().watcher) {
        SetOwnSeat(false);
    } else {
        SetOwnSeat(true);
        for (int i = 0; i < m_nHandCount; ++i)
            CountSeen(m_pGame, m_pHand[i]);
    }
    // Runs after the own-seat flag is settled, since that decides whether the hand is sorted.
    ArrangeHand(false, true);
    return true;
}

// ---- Small hand operations ----

void CMahjongClientPlayer::DealTiles(CMahjongClientTile* const* tiles, int n)
{
    if (tiles == nullptr)
        return;
    Lock();
    // Dealing fills the row from its far end towards the drawn slot and continues after the tiles
    // already held. With 14 slots and 4 tiles in hand the next ones take slots 9, 8 and so on. The
    // slot is computed before the loop because AddHandTile changes the count.
    int slot = TableMaxSlots() - m_nHandCount - 1;
    for (int i = 0; i < n && m_nHandCount < kMaxHandTiles; ++i, --slot) {
        if (tiles[i] == nullptr || !AddHandTile(tiles[i]))
            break;
        tiles[i]->SetView(ViewOf(kViewStanding));
        int x = 0, y = 0;
        GetHandTilePos(slot, &x, &y, ViewOf(kViewStanding));
        tiles[i]->SetPos(x, y);
    }
    Unlock();
}

// Enables only the hand tiles whose code is listed; an empty list enables all and returns 1.
// Otherwise the result is 1 when the number of matching tiles equals n. Tiles are counted, not
// codes: one code that matches two tiles gives 2 against 1, and so 0.
int CMahjongClientPlayer::MarkTiles(const TileCode* codes, int n)
{
    Lock();
    int matched = 0;
    for (int i = 0; i < m_nHandCount; ++i) {
        CMahjongClientTile* tile = HandTile(i);
        if (codes == nullptr || n <= 0) {
            tile->m_bEnabled = 1;
            continue;
        }
        const bool listed = std::any_of(codes, codes + n, [&](TileCode c) { return tile->IsCode(c); });
        tile->m_bEnabled = listed ? 1 : 0;
        matched += listed ? 1 : 0;
    }
    const int handCount = m_nHandCount;
    Unlock();
    if (codes == nullptr || n <= 0)
        return 1;
    return handCount > 0 && matched == n ? 1 : 0;
}

// Only the first tile with the code gets the value, even if the hand holds several. The flag lets
// ClearHintMarks return at once when no mark was set.
void CMahjongClientPlayer::SetHintMark(TileCode code, DWORD value)
{
    for (int i = 0; i < m_nHandCount; ++i)
        if (HandTile(i)->IsCode(code)) {
            HandTile(i)->m_nHint = value;
            m_bHintMarks = 1;
            return;
        }
}

void CMahjongClientPlayer::ClearHintMarks()
{
    if (m_bHintMarks == 0)
        return;
    for (int i = 0; i < m_nHandCount; ++i)
        HandTile(i)->m_nHint = 0;
    m_bHintMarks = 0;
}

// Adds to the given counts without clearing them, so the caller must pass a zeroed array or one it
// wants to extend. Codes without a valid kind index are skipped.
void CMahjongClientPlayer::CountHandKinds(int counts[kSeenKinds]) const
{
    for (int i = 0; i < m_nHandCount; ++i) {
        const int kind = GetTileKindIndex(m_pHand[i]->GetCode());
        if (kind >= 0 && kind < kSeenKinds)
            ++counts[kind];
    }
}
