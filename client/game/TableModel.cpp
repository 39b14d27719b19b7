/*
 * Supplies the client's own tile and player classes to the rules model, then places and paints
 * what it holds. Display positions have to be assigned before the wall is laid out, because each
 * wall tile's view is derived from its player's position.
 */
#include "client/game/TableModel.h"

#include "client/game/TableEnv.h"

CMahjongTile* CTableModel::CreateTile(int /*index*/)
{
    return new CMahjongClientTile(this);
}

CMahjongPlayer* CTableModel::CreatePlayer(int chair, int count)
{
    return new CMahjongClientPlayer(this, chair, count);
}

// Null when the seat has no player or one of another class, so callers test the result.
CMahjongClientPlayer* CTableModel::ClientPlayer(int chair) const
{
    return dynamic_cast<CMahjongClientPlayer*>(GetSeatPlayer(chair));
}

void CTableModel::AssignDisplayPositions(int ownChair)
{
    CMahjongClientPlayer* own = ClientPlayer(ownChair);
    // Without a player at the user's chair, the positions are counted from turn 0.
    const int ownTurn = own != nullptr ? own->GetTurnPosition() : 0;
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        if (CMahjongClientPlayer* player = ClientPlayer(chair)) {
            player->SetDisplayPosition(ownTurn);
            player->Reset();
        }
}

void CTableModel::PaintWalls(HDC dc)
{
    for (int slot = 0; slot < GetWallSize(); ++slot) {
        auto* tile = static_cast<CMahjongClientTile*>(GetWallTile(slot));
        // Slots are skipped when their tile is in flight or its view is no longer one of the wall
        // views.
        if (tile != nullptr && !tile->IsAnimating() && tile->GetView() >= kViewWall && tile->GetView() < kViewRiver)
            tile->Draw(dc);
    }
}

void CTableModel::PaintTable(HDC dc)
{
    TheTableLock().Lock();
    PaintWalls(dc);
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        if (CMahjongClientPlayer* player = ClientPlayer(chair))
            player->Paint(dc);
    TheTableLock().Unlock();
}

void CTableModel::LayoutWall()
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player == nullptr)
            continue;
        const int offset = GetWallOffset(player);
        const int stacks = player->GetStackCount();
        for (int i = 0; i < 2 * stacks; ++i) {
            // The slot wraps round the end: in a wall of 136, offset 130 reaches slot 0 at i 6.
            // The divisor 1 avoids a division by zero for an empty wall.
            auto* tile = static_cast<CMahjongClientTile*>(GetWallTile((offset + i) % (GetWallSize() > 0 ? GetWallSize() : 1)));
            if (tile == nullptr)
                continue;
            POINT pt{};
            // Tiles 4 and 5 both belong to stack 2, with the flag true for 4 only.
            player->GetWallTilePos(&pt, i / 2, i % 2 == 0);
            tile->SetView(kViewWall + player->GetDisplayPosition());
            tile->SetPos(pt.x, pt.y);
        }
    }
}
