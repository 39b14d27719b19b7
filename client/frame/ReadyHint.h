#pragma once
// The ready-hand hint beside the lifted tile: for the discard that tile would be, the tiles that
// would then win, each with its fan value and the number of its kind still unseen, on the
// theme's hint panel ("calltip.bmp" and the lCalltip layout record).

#include "client/theme/ThemeRecords.h"
#include "host/base/handles.h"
#include "host/base/windef.h"
#include "rules/JudgeRecords.h"

#include <vector>

class CMahjongClientObj;
class CMahjongClientTile;
class CTheme;

// Where the panel of n entries goes for a lifted tile at (tileX, tileY) on a view viewWidth wide.
struct ReadyHintPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int cellWidth = 0;
    // The left edge of entry i's tile.
    int TileLeft(int i, int n, const ThemeCallTipInfo& tip) const
    {
        return n == 1 ? left + kSingleTileInset : left + tip.firstTipLeft + i * cellWidth + kCellTileInset;
    }
    static constexpr int kSingleTileInset = 39;
    static constexpr int kCellTileInset = 3;
};

ReadyHintPlace PlaceReadyHint(const ThemeCallTipInfo& tip, int n, int tileX, int tileY, int viewWidth);

// The option whose discard is that code, or null.
const WaitingRecord* FindReadyOption(const std::vector<WaitingRecord>& options, DWORD discardCode);

// Draws the panel of the option for the tile at (tileX, tileY), each winning tile with the frame's
// tile (its code and place change, its view stays); the table lock is held.
void PaintReadyHintPanel(HDC dc, CTheme& theme, const CMahjongClientObj& game, const WaitingRecord& option,
                         CMahjongClientTile& tile, int tileX, int tileY, int viewWidth);
