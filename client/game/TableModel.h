#pragma once
// The table model with the client's tiles and players: the base the client game object derives
// from. It creates drawable tiles and players, gives the players their display positions and
// paints the seats, each under the table lock.
#include "client/game/ClientPlayer.h"
#include "client/game/ClientTile.h"
#include "rules/MahJongObj.h"

class CTableModel : public CMahJongObj {
public:
    CTableModel() = default;
    ~CTableModel() override = default;

    CMahjongTile* CreateTile(int index) override;
    CMahjongPlayer* CreatePlayer(int chair, int count) override;

    CMahjongClientPlayer* ClientPlayer(int chair) const;
    CMahjongClientTile* ClientTile(int index) const { return static_cast<CMahjongClientTile*>(GetTile(index)); }
    // Display positions from the user's chair.
    void AssignDisplayPositions(int ownChair);
    // Gives every wall tile its view and place on its seat's side of the wall.
    void LayoutWall();
    // Walls, then every seat's tiles, flowers and marks (table lock taken here).
    void PaintTable(HDC dc);
    void PaintWalls(HDC dc);
};
