/*
 * Flattens one chair's live hand into the judge's record, splitting off a single winning or drawn
 * tile from the rest.
 */
#include "server/HandRecords.h"

#include "rules/FanJudge.h"

#include <cstring>

bool BuildHandRecord(const CMahJongObj& model, int chair, const TileInfo* offered, DWORD winFlags, HandRecord* out)
{
    const CMahjongPlayer* player = model.GetSeatPlayer(chair);
    if (player == nullptr || out == nullptr)
        return false;
    std::memset(out, 0, sizeof(*out));
    player->GetHandInfo(out);  // melds, flowers and seat wind; the tiles are listed again below
    std::memset(out->hand, 0, sizeof(out->hand));
    out->drawn = TileInfo{};
    const int count = player->GetHandCount();
    const CMahjongTile* drawn = nullptr;
    // Full groups leave a remainder of 2 only while an extra tile is held: 14 or 11 tiles split
    // one off, 13 or 10 do not.
    if (offered == nullptr && count % 3 == 2) {
        drawn = player->GetDrawnTile();
        if (drawn == nullptr || !player->IsInHand(drawn))
            drawn = player->GetHandTile(count - 1);
        drawn->GetTileInfo(&out->drawn);
    }
    int listed = 0;
    for (int i = 0; i < count; ++i) {
        const CMahjongTile* tile = player->GetHandTile(i);
        // Compared by pointer, so a second tile of the same code stays listed.
        if (tile == drawn)
            continue;
        // A failure here leaves the record partly filled, so callers must check the return value.
        if (listed >= kHandRecordTiles)
            return false;
        tile->GetTileInfo(&out->hand[listed++]);
    }
    // The count includes the split-off tile: 14 held lists 13 but stores 14.
    out->handCount = count;
    if (offered != nullptr) {
        out->drawn = *offered;
        out->handCount = count + 1;
    }
    out->winFlags = winFlags;
    out->handOption = model.GetGameRule(kRuleHandOption);
    out->prevailingWind = MakeWindKindCode(model.GetPrevailingWind());
    out->seatWind = MakeWindKindCode(player->GetSeatWind());
    return true;
}
