// The wall: where it is broken, how its front and back advance, and where it ends.

#include "rules/MahJongObj.h"

#include "platform/log/LogFile.h"

namespace {

int PositiveMod(long long value, int size)
{
    long long r = value % size;
    return int(r < 0 ? r + size : r);
}

} // namespace

int CMahJongObj::GetWallOffset(const CMahjongPlayer* player) const
{
    int count = GetPlayerCount();
    int p = player ? player->GetTurnPosition() : 0;
    if (p < 1 || p + 1 > count)
        return 0;
    long long offset = 0;
    for (int k = p + 1; k <= count; ++k) {
        const CMahjongPlayer* side = GetPlayerByOrder(k % count);
        if (side)
            offset += 2LL * side->GetStackCount();
    }
    return (offset < 0 || offset > kMaxTiles) ? 0 : int(offset);
}

int CMahJongObj::BreakWall(int chair, int dice)
{
    if (chair == -1)
        return -1;
    const CMahjongPlayer* player = GetSeatPlayer(chair);
    if (player == nullptr || m_nWallSize <= 0 || dice < 0 || dice > m_nWallSize) {
        TheLog().Printf("【CMahJongObj::BreakWall】refused: chair %d, dice %d, wall size %d", chair, dice, m_nWallSize);
        return -1;
    }
    m_nBreakChair = chair;
    m_nDice = dice;
    m_nWallHead = GetWallOffset(player) + 2 * dice;
    if (m_nWallHead >= m_nWallSize)
        m_nWallHead = 0;
    m_nWallTail = m_nWallHead - 2;
    if (m_nWallTail < 0)
        m_nWallTail = m_nWallSize - 2;
    m_nDrawingChair = m_nBanker;
    m_nWallLimit = PositiveMod(m_nWallTail + m_nWallSize - 25, m_nWallSize);
    return m_nWallHead;
}

int CMahJongObj::StepFront(int position) const
{
    return position + 1 >= m_nWallSize ? 0 : position + 1;
}

// The back is drawn stack by stack: the even (upper) slot of a stack first, then the odd one.
int CMahJongObj::StepBack(int position) const
{
    if (position % 2 == 0)
        return position + 1 < m_nWallSize ? position + 1 : 0;
    return position < 2 ? m_nWallSize - 2 : position - 3;
}

// The first filled slot from position on in drawing order; -1 when the wall is empty.
int CMahJongObj::FindFilledSlot(int position, bool fromFront) const
{
    for (int step = 0; step < m_nWallSize; ++step) {
        if (m_pWall[position])
            return position;
        position = fromFront ? StepFront(position) : StepBack(position);
    }
    return -1;
}

CMahjongTile* CMahJongObj::TakeWallTile(bool fromFront, int skip)
{
    if (m_nWallSize <= 0 || m_nWallHead < 0 || m_nWallTail < 0) {
        TheLog().Printf("【CMahJongObj::TakeWallTile】no wall to draw from");
        return nullptr;
    }
    int position = fromFront ? m_nWallHead : m_nWallTail;
    for (int step = 0; skip > 0 && step < m_nWallSize; ++step) {
        if (m_pWall[position])
            --skip;
        position = fromFront ? StepFront(position) : StepBack(position);
    }
    // A skip that lands on an empty slot takes the next tile in drawing order.
    position = skip > 0 ? -1 : FindFilledSlot(position, fromFront);
    if (position < 0) {
        TheLog().Printf("【CMahJongObj::TakeWallTile】no tile to draw (front %d, skip left %d)", int(fromFront), skip);
        return nullptr;
    }
    CMahjongTile* tile = m_pWall[position];
    m_pWall[position] = nullptr;
    if (position == m_nWallHead) {
        if (position == m_nWallLimit)
            m_bWallEnd = 1;
        int next = FindFilledSlot(StepFront(position), true);
        m_nWallHead = next < 0 ? position : next;
    }
    if (position == m_nWallTail) {
        int next = FindFilledSlot(StepBack(position), false);
        m_nWallTail = next < 0 ? position : next;
    }
    RecomputeLimit();
    if (m_nWallLimit >= 0 && m_pWall[m_nWallLimit] == nullptr)
        m_bWallEnd = 1;
    return tile;
}

// Each kong moves the end of the wall nearer to the back.
void CMahJongObj::RecomputeLimit()
{
    if (m_nWallSize <= 0 || m_nWallTail < 0)
        return;
    static constexpr int kBackOffsets[3][2] = {{13, 14}, {15, 16}, {25, 26}};
    int kongs = m_nExposedKongs + m_nConcealedKongs;
    if (kongs <= 0)
        return;
    if (kongs >= 4) {
        m_bWallEnd = 1;
        return;
    }
    int back = kBackOffsets[kongs - 1][m_nWallTail % 2];
    m_nWallLimit = PositiveMod(m_nWallTail + m_nWallSize - back, m_nWallSize);
}

void CMahJongObj::UpdateKongCount(DWORD flags)
{
    if (flags & kKongConcealed)
        ++m_nConcealedKongs;
    else
        ++m_nExposedKongs;
    RecomputeLimit();
}

bool CMahJongObj::SetWallTile(int position, CMahjongTile* tile)
{
    if (position < 0 || position >= m_nWallSize) {
        TheLog().Printf("【CMahJongObj::SetWallTile】position %d outside the wall of %d", position, m_nWallSize);
        return false;
    }
    m_pWall[position] = tile;
    return true;
}

CMahjongTile* CMahJongObj::GetWallTile(int position) const
{
    return (position >= 0 && position < m_nWallSize) ? m_pWall[position] : nullptr;
}

void CMahJongObj::FillWall()
{
    for (int i = 0; i < m_nWallSize && i < kMaxTiles; ++i)
        m_pWall[i] = m_pTiles[i];
}
