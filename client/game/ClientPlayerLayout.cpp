// Where each tile of a seat goes: hand slots, meld places, the river grid and the wall stacks,
// and the re-arranging and hit testing of the hand.
#include "client/game/ClientPlayer.h"

#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "rules/MahJongObj.h"

#include <algorithm>

namespace {

// A missing theme or an unknown view gives an empty metric, so tiles collapse onto the origin
// instead of the table being read out of bounds.
ThemeTileMetric MetricOf(int view)
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || view < 0 || view >= kThemeTileViews)
        return {};
    return theme->m_tileMetric[view];
}

POINT PointOr0(const POINT* points, int p)
{
    return p >= 0 && p < kThemeSeats ? points[p] : POINT{0, 0};
}

}  // namespace

int CMahjongClientPlayer::SetDisplayPosition(int own)
{
    const int count = m_pGame != nullptr ? m_pGame->GetPlayerCount() : 4;
    const int t = m_nTurnPosition;
    // Positions are 0 left, 1 top, 2 right and 3 bottom, and the own seat is at the bottom. With
    // four players the next in turn sits right, then top, then left: for own 0 and t 1 the result
    // is (0 - 1 + 3) % 4 = 2. Three players leave the top empty, two use only top and bottom.
    // Other counts keep the old position.
    if (count == 2) {
        m_nPosition = own == t ? 3 : 1;
    } else if (count == 3) {
        const int r = ((t - own + 2) % 3 + 3) % 3;
        m_nPosition = own == t ? 3 : r == 1 ? 0 : 2;
    } else if (count == 4) {
        m_nPosition = ((own - t + 3) % 4 + 4) % 4;
    }
    // The result is the seat's turn position; the display position is read with
    // GetDisplayPosition.
    return t;
}

bool CMahjongClientPlayer::GetHandTilePos(int slot, int* x, int* y, int view) const
{
    *x = 0, *y = 0;
    const int slots = TableMaxSlots();
    CTheme* theme = TheTableEnv().theme;
    if (slot < 0 || slot >= slots || theme == nullptr)
        return false;
    const POINT origin = PointOr0(theme->m_ptHand, m_nPosition);
    const int X = origin.x, Y = origin.y;
    // A revealed tile lies in the row of the melds; along the row it keeps the slot it stood in.
    int acrossX = X, acrossY = Y;
    // Only the coordinate across the row is used from this call, and it is the same for every
    // meld, so it is valid even when the seat has none.
    if (view == ViewOf(kViewFaceUp))
        GetMeldTilePos(0, &acrossX, &acrossY, -1);
    // The standing metric is used for every view, so a hand that is turned face up keeps its
    // spacing.
    const ThemeTileMetric m = MetricOf(ViewOf(kViewStanding));
    // Slots count back from the drawn tile, so the highest slot is at the origin. With 14 slots
    // and a width of 40 at the bottom seat, slot 13 is at X, slot 1 at X + 12 * 39 = X + 468, and
    // slot 0 at X + 507 + 5, set apart from the row by the gap.
    const int s = slots - slot - 1;
    const int gap = slot == 0 ? 5 : 0;
    *x = acrossX, *y = acrossY;
    switch (m_nPosition) {
    case 0: *y = Y + s * m.spacing + 10 + gap; break;
    case 1: *x = X - s * (m.width - 1) - gap; break;
    case 2: *y = Y - s * m.spacing - 10 - gap; break;
    default: *x = X + s * (m.width - 1) + gap; break;
    }
    return true;
}

bool CMahjongClientPlayer::GetMeldTilePos(int k, int* x, int* y, int meld) const
{
    *x = 0, *y = 0;
    CTheme* theme = TheTableEnv().theme;
    if (k < 0 || k > 3 || meld < -1 || theme == nullptr)
        return false;
    // Index -1 means the last meld. Without melds this leaves -1, one step before the origin along
    // the row, so such a caller may use only the coordinate across it.
    const int m = meld == -1 ? m_nMeldCount - 1 : meld;
    const POINT origin = PointOr0(theme->m_ptMeld, m_nPosition);
    const ThemeTileMetric t = MetricOf(ViewOf(kViewFaceUp));
    const int w = t.width, h = t.height, d = t.spacing;
    int X = origin.x, Y = origin.y;
    switch (m_nPosition) {
    case 0:
        Y += (3 * h + 3 - 2 * d) * m;
        // The fourth tile lies on the middle one, raised by the spacing d. With h = 50 and d = 12
        // the three tiles are at 0, 38 and 76 and the fourth at 38 - 12 = 26. The next meld
        // follows 3 * 50 + 3 - 24 = 129 further on.
        Y += k == 3 ? h - 2 * d : (h - d) * k;
        break;
    case 1:
        X -= 3 * (w + 1) * m;
        // From the top seat the tiles of a meld run the other way, so k = 0 has the largest x. The
        // right seat reverses its y in the same manner.
        X += k == 3 ? w : (2 - k) * w;
        Y -= k == 3 ? d : 0;
        break;
    case 2:
        Y -= (3 * h + 3 - 2 * d) * m;
        Y += k == 3 ? h - 2 * d : (h - d) * (2 - k);
        break;
    default:
        X += (3 * w + 5) * m;
        X += w * (k == 3 ? 1 : k);
        Y -= k == 3 ? d : 0;
        break;
    }
    *x = X, *y = Y;
    return true;
}

bool CMahjongClientPlayer::GetRiverTilePos(int n, int* x, int* y) const
{
    *x = 0, *y = 0;
    CTheme* theme = TheTableEnv().theme;
    if (n < 0 || theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return false;
    // Guards the divisions below against a grid of zero columns or rows.
    const int C = m_nRiverColumns > 0 ? m_nRiverColumns : 1, R = m_nRiverRows > 0 ? m_nRiverRows : 1;
    const int c = n % C;
    int r = n / C, layer = 0;
    // A river that fills its grid starts again on top, each layer raised by the tile's spacing. In
    // a grid of 11 by 2, discard 25 has column 3 and row 2, which becomes row 0 of layer 1.
    if (r >= R)
        layer = r / R, r = r % R;
    const RECT rc = theme->m_rcRiver[m_nPosition];
    const ThemeTileMetric t = MetricOf(ViewOf(kViewRiver));
    const int w = t.width, h = t.height, d = t.spacing;
    switch (m_nPosition) {
    case 0: *x = rc.left + w * r, *y = rc.top + (h - d) * c; break;
    case 1: *x = rc.right - (c + 1) * w, *y = rc.top + (h - d) * r; break;
    case 2: *x = rc.right - (r + 1) * w, *y = rc.bottom - (h - d) * (c + 1); break;
    default: *x = rc.left + w * c, *y = rc.bottom - (h - d) * (r + 1); break;
    }
    *y -= d * layer;
    return true;
}

void CMahjongClientPlayer::GetWallTilePos(POINT* pt, int stack, bool upper) const
{
    *pt = POINT{0, 0};
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return;
    const RECT rc = theme->m_rcWall[m_nPosition];
    // Left and bottom walls count their stacks from the far end of the rectangle, the top and
    // right ones from its start. With 18 stacks, stack 0 of the bottom wall is drawn at place 17.
    const int i = m_nPosition == 1 || m_nPosition == 2 ? stack : m_nStackCount - stack - 1;
    if (m_nPosition == 0 || m_nPosition == 2) {
        const ThemeTileMetric t = MetricOf(12);
        *pt = POINT{rc.left, rc.top + i * (t.height - t.spacing) - (upper ? t.spacing : 0)};
    } else {
        const ThemeTileMetric t = MetricOf(15);
        *pt = POINT{rc.left + i * t.width, rc.top - (upper ? t.spacing : 0)};
    }
}

void CMahjongClientPlayer::PlaceWallTile(bool upper, int stack, CMahjongClientTile* const* from,
                                         CMahjongClientTile** to, int dx, int dy)
{
    if (from == nullptr || to == nullptr || stack < 0 || stack >= m_nStackCount || stack >= kMaxTiles / 2)
        return;
    const int index = 2 * stack + (upper ? 0 : 1);
    CMahjongClientTile* tile = from[index];
    // Copied even when the entry is null, so the target array matches the source. The check above
    // keeps the index within both the stack count and the array.
    to[index] = tile;
    if (tile == nullptr)
        return;
    POINT pt{};
    GetWallTilePos(&pt, stack, upper);
    tile->SetView(ViewOf(kViewWall));
    tile->SetPos(pt.x + dx, pt.y + dy);
}

void CMahjongClientPlayer::PlaceWallRange(int step, int steps, CMahjongClientTile* const* from,
                                          CMahjongClientTile** to)
{
    const int n = m_nStackCount;
    if (n <= 0 || steps <= 0)
        return;
    // The wall is built from the middle outwards, and the range grows with step. For 17 stacks and
    // 4 steps, step 1 covers stacks 6 to 10; for 18 stacks it covers 6 to 11.
    int first = 0, last = 0;
    if (n % 2 == 1) {
        const int half = (n - 1) / 2;
        first = half - half * step / steps;
        last = half + half * step / steps;
    } else {
        first = (n - 1) / 2 - ((n - 1) / 2) * step / steps;
        last = (n + 1) / 2 + ((n + 1) / 2) * step / steps;
    }
    first = std::max(first, 0);
    // With an even count the last step reaches n itself, 9 + 9 = 18 for 18 stacks, so the range
    // must be cut to the last stack.
    last = std::min(last, n - 1);
    // The stacks start 80 pixels outside their final place, away from the table's middle. The
    // eight steps of NudgeWall add up to the same 80 pixels in the opposite direction.
    const int dx = m_nPosition == 0 ? -80 : m_nPosition == 2 ? 80 : 0;
    const int dy = m_nPosition == 1 ? -80 : m_nPosition == 3 ? 80 : 0;
    for (int stack = first; stack <= last; ++stack) {
        PlaceWallTile(true, stack, from, to, dx, dy);
        PlaceWallTile(false, stack, from, to, dx, dy);
    }
}

void CMahjongClientPlayer::NudgeWall(int step, CMahjongClientTile* const* tiles)
{
    static const int kShare[8] = {15, 15, 10, 10, 10, 10, 5, 5};  // 80 pixels in eight steps
    if (tiles == nullptr || step < 1 || step > 8)
        return;
    // Steps are numbered from 1. The moves are relative, so each step must be applied exactly once
    // or the wall stops short of its place or beyond it.
    const int d = kShare[step - 1];
    const int dx = m_nPosition == 0 ? d : m_nPosition == 2 ? -d : 0;
    const int dy = m_nPosition == 1 ? d : m_nPosition == 3 ? -d : 0;
    for (int i = 0; i < 2 * m_nStackCount && i < kMaxTiles; ++i)
        if (tiles[i] != nullptr)
            tiles[i]->Offset(dx, dy);
}

void CMahjongClientPlayer::OffsetWall(int fx, int fy, CMahjongClientTile* const* tiles)
{
    CTheme* theme = TheTableEnv().theme;
    if (tiles == nullptr || fx == 0 || fy == 0 || theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return;
    const RECT avatar = theme->m_mainWnd.rcAvatar[m_nPosition];
    // Moves the wall by the part of the avatar's coordinate that remains after dividing by the
    // factor: left 300 with fx 3 gives 300 - 100 = 200. A factor of 0 has been turned away above
    // because of this division.
    const int dx = avatar.left - avatar.left / fx, dy = avatar.top - avatar.top / fy;
    for (int i = 0; i < 2 * m_nStackCount && i < kMaxTiles; ++i)
        if (tiles[i] != nullptr)
            tiles[i]->Offset(dx, dy);
}

// ---- The hand ----

void CMahjongClientPlayer::SortHandTiles(bool sortAll)
{
    // Without sortAll the last tile stays where it is, which keeps a drawn or winning tile apart
    // from the sorted row.
    const int n = sortAll ? m_nHandCount : m_nHandCount - 1;
    if (n > 1)
        std::stable_sort(m_pHand, m_pHand + n,
                         [](CMahjongTile* a, CMahjongTile* b) { return CMahjongTile::CompareTiles(a, b) < 0; });
    // The drawn tile is defined by place, not by history: after a full sort it is whichever tile
    // ended up last, and a hand without the extra tile has none.
    m_pDrawnTile = m_nHandCount % 3 == 2 ? m_pHand[m_nHandCount - 1] : nullptr;
}

// Index 0 is the far end of the row and the last index is next to the drawn slot. With 14 tiles
// index 13 gets slot 0; with 13 tiles index 12 gets slot 1. Index 0 has slot 13 in both cases, so
// the row keeps its far end when a tile is drawn.
int CMahjongClientPlayer::SlotOfIndex(int index) const
{
    const int first = m_nHandCount % 3 == 2 ? 0 : 1;
    return first + (m_nHandCount - 1 - index);
}

DWORD CMahjongClientPlayer::ArrangeHand(bool animate, bool sortAll)
{
    Lock();
    // Saved before the sort, which assigns m_pDrawnTile again; the old drawn tile is the one that
    // needs the hop.
    CMahjongTile* drawnBefore = m_pDrawnTile;
    if (IsOwnSeat())
        SortHandTiles(sortAll);
    DWORD longest = 0;
    for (int i = m_nHandCount - 1; i >= 0; --i) {
        CMahjongClientTile* tile = HandTile(i);
        if (tile == nullptr)
            continue;
        const int slot = SlotOfIndex(i);
        int x = 0, y = 0;
        // The tile's own view is passed so that a face-up tile stays in the row of the melds.
        GetHandTilePos(slot, &x, &y, tile->GetView());
        if (!animate) {
            tile->StopAnimation();
            tile->SetPos(x, y);
            if (tile->GetView() != ViewOf(kViewFaceUp))
                tile->SetView(ViewOf(kViewStanding));
            continue;
        }
        // The drawn tile hops over the row into its sorted place; the others slide along it.
        const bool drawn = tile == drawnBefore && slot != 1;
        const DWORD ms = drawn ? tile->SortTo(x, y) : tile->MoveTo(x, y, 0);
        // The tiles move at the same time, so the arranging lasts as long as its slowest tile.
        // Without animation the result is 0.
        longest = std::max(longest, ms);
    }
    Unlock();
    return longest;
}

void CMahjongClientPlayer::AlignHand(bool standing, bool faceUp)
{
    const int view = ViewOf(standing ? kViewStanding : faceUp ? kViewFaceUp : kViewFaceDown);
    Lock();
    for (int i = 0; i < m_nHandCount; ++i) {
        CMahjongClientTile* tile = HandTile(i);
        if (tile == nullptr)
            continue;
        int x = tile->X(), y = tile->Y();
        tile->SetView(view);
        int tx = 0, ty = 0;
        if (standing)
            GetHandTilePos(i, &tx, &ty, view);
        else
            GetMeldTilePos(0, &tx, &ty, -1);
        // Only the coordinate across the row is replaced; the one along it stays. The tiles must
        // therefore already have their slots, normally from ArrangeHand.
        if (m_nPosition == 0 || m_nPosition == 2)
            x = tx;
        else
            y = ty;
        tile->SetPos(x, y);
    }
    Unlock();
}

void CMahjongClientPlayer::MoveTileToDrawnSlot(TileCode code)
{
    Lock();
    int found = -1;
    // Searched from the end, so of several equal tiles the last is taken. If none matches, the
    // hand and its drawn tile stay unchanged.
    for (int i = m_nHandCount - 1; i >= 0 && found < 0; --i)
        if (m_pHand[i] != nullptr && m_pHand[i]->IsCode(code))
            found = i;
    if (found >= 0) {
        CMahjongClientTile* tile = HandTile(found);
        for (int i = found; i + 1 < m_nHandCount; ++i)
            m_pHand[i] = m_pHand[i + 1];
        m_pHand[m_nHandCount - 1] = tile;
        int x = 0, y = 0;
        // Only tiles behind the gap changed their index, so only they need a new place. In a hand
        // of 14 with the tile found at index 10, indices 10 to 12 move up and the found tile takes
        // slot 0.
        for (int i = found; i + 1 < m_nHandCount; ++i) {
            CMahjongClientTile* moved = HandTile(i);
            GetHandTilePos(SlotOfIndex(i), &x, &y, moved->GetView());
            moved->SetPos(x, y);
        }
        GetHandTilePos(0, &x, &y, tile->GetView());
        tile->SetPos(x, y);
        m_pDrawnTile = tile;
    }
    Unlock();
}

CMahjongClientTile* CMahjongClientPlayer::HitTest(int x, int y) const
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return nullptr;
    const POINT o = theme->m_ptHand[m_nPosition];
    const ThemeTileMetric t = MetricOf(ViewOf(kViewStanding));
    // A quick rejection measured to the right and down from the hand's origin, with 16 pixels
    // allowed above the row. The exact answer comes from each tile, and only tiles standing at
    // this seat can be hit.
    if (x < o.x || x > o.x + 5 + TableMaxSlots() * t.width || y < o.y - 16 || y > o.y + t.height)
        return nullptr;
    for (int i = 0; i < m_nHandCount; ++i) {
        CMahjongClientTile* tile = HandTile(i);
        if (tile != nullptr && tile->GetView() == ViewOf(kViewStanding) && tile->HitTest(POINT{x, y}))
            return tile;
    }
    return nullptr;
}

void CMahjongClientPlayer::SnapHand()
{
    // A hand with a separate drawn tile is left alone; the loop below fills from slot 1 and would
    // push that tile into the row.
    if (m_nHandCount % 3 == 2)
        return;
    Lock();
    for (int i = m_nHandCount - 1, slot = 1; i >= 0; --i, ++slot) {
        CMahjongClientTile* tile = HandTile(i);
        if (tile == nullptr)
            continue;
        int x = 0, y = 0;
        GetHandTilePos(slot, &x, &y, tile->GetView());
        if (tile->X() != x)
            tile->SetPos(x, y);
        if (tile->GetView() != ViewOf(kViewStanding))
            tile->SetView(ViewOf(kViewStanding));
    }
    Unlock();
}

void CMahjongClientPlayer::SetRiverGridForSeat()
{
    const bool sides = m_nPosition == 0 || m_nPosition == 2;
    const bool wide = m_pGame != nullptr && m_pGame->GetInitParam().gameMode == 1;
    // One layer holds 30 discards in game mode 1, otherwise 21 at the sides and 22 at the top and
    // bottom. Further discards are stacked by GetRiverTilePos.
    SetRiverGrid(wide ? 6 : sides ? 7 : 11, wide ? 5 : sides ? 3 : 2);
}

// A tile in flight would land where the seat was: it lands now, with what its landing brings (a
// discard's voice), and is placed where the seat is.
void CMahjongClientPlayer::PlaceRiverAndMelds()
{
    int x = 0, y = 0;
    // Must come first, because the river places below are computed from this grid.
    SetRiverGridForSeat();
    for (int i = 0; i < m_nRiverCount; ++i)
        if (CMahjongClientTile* tile = RiverTile(i)) {
            tile->LandNow();
            tile->SetView(ViewOf(kViewRiver));
            GetRiverTilePos(i, &x, &y);
            tile->SetPos(x, y);
        }
    for (int m = 0; m < m_nMeldCount; ++m)
        for (int k = 0; k < kMeldTiles; ++k)
            if (CMahjongClientTile* tile = MeldTile(m, k)) {
                // A meld keeps lying face up or face down, turned to this seat.
                tile->LandNow();
                // Views come in groups of four, one for each position, and only the place within
                // the group changes: view 9 at position 3 becomes 9 / 4 * 4 + 3 = 11.
                tile->SetView(ViewHere(tile->GetView()));
                GetMeldTilePos(k, &x, &y, m);
                tile->SetPos(x, y);
            }
}

void CMahjongClientPlayer::RelayoutTiles()
{
    Lock();
    PlaceRiverAndMelds();
    Unlock();
}

void CMahjongClientPlayer::RelayoutAll()
{
    Lock();
    PlaceRiverAndMelds();
    for (int i = 0; i < m_nHandCount; ++i)
        if (CMahjongClientTile* tile = HandTile(i)) {
            // A tile in flight lands first: a draw cut short here still gives server input back.
            tile->LandNow();
            // A revealed hand keeps lying, turned to this seat; standing tiles are placed by the
            // arranging.
            if (tile->GetView() >= kViewFaceUp)
                tile->SetView(ViewHere(tile->GetView()));
        }
    // A hand revealed at the hand's end keeps its order: the winning tile stays in the drawn
    // tile's slot, where the reveal put it.
    bool revealed = false;
    // This check has to follow the turning above, since it compares with the face-up view of the
    // seat's present position.
    for (int i = 0; i < m_nHandCount && !revealed; ++i)
        revealed = HandTile(i) != nullptr && HandTile(i)->GetView() == ViewOf(kViewFaceUp);
    Unlock();
    ArrangeHand(false, !revealed);
}

// The array is indexed by the old position: with moved = {1, 2, 3, 0} a mark of 3 becomes 0.
// Values outside 0 to 3, such as -1 for no mark, are kept. Call it once for each change of seats,
// because a second call would move the marks again.
void CMahjongClientPlayer::RemapSourceMarks(const int moved[4])
{
    Lock();
    for (int m = 0; m < m_nMeldCount; ++m)
        for (int k = 0; k < kMeldTiles; ++k)
            if (CMahjongClientTile* tile = MeldTile(m, k); tile != nullptr && tile->m_nSourceMark >= 0 &&
                                                            tile->m_nSourceMark < 4)
                tile->m_nSourceMark = moved[tile->m_nSourceMark];
    Unlock();
}
