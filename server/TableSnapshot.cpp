/*
 * Copies the comparable state of a table model into plain values, so that two snapshots can be
 * compared with == and printed when they differ. The per-chair lists grow together, one entry per
 * chair even for a missing player, and Describe relies on that when it indexes them all by the
 * same chair.
 */
#include "server/TableSnapshot.h"

#include <cstdio>

TableSnapshot TakeSnapshot(const CMahJongObj& model)
{
    TableSnapshot snapshot;
    snapshot.wallHead = model.GetWallHead();
    snapshot.wallTail = model.GetWallTail();
    snapshot.wallLimit = model.GetWallLimit();
    snapshot.wallEnd = model.IsWallEnd();
    snapshot.banker = model.GetBanker();
    for (int chair = 0; chair < model.GetPlayerCount(); ++chair) {
        const CMahjongPlayer* player = model.GetPlayer(chair);
        std::vector<DWORD> melds;
        std::vector<DWORD> river;
        for (int m = 0; player && m < player->GetMeldCount(); ++m) {
            melds.push_back(DWORD(player->GetMeldKind(m)));
            for (int t = 0; t < kMeldTiles; ++t) {
                const CMahjongTile* tile = player->GetMeldTile(m, t);
                // An absent tile is stored as 0, which keeps every meld at one kind plus
                // kMeldTiles words and later melds aligned.
                melds.push_back(tile ? tile->GetCode() : 0);
            }
        }
        for (int r = 0; player && r < player->GetRiverCount(); ++r)
            river.push_back(player->GetRiverTile(r)->GetCode());
        snapshot.melds.push_back(melds);
        snapshot.rivers.push_back(river);
        // -1 tells a missing player from one with an empty hand.
        snapshot.handCounts.push_back(player ? player->GetHandCount() : -1);
    }
    return snapshot;
}

std::string TableSnapshot::Describe() const
{
    char line[128];
    std::snprintf(line, sizeof(line), "wall %d/%d/%d end %d banker %d;", wallHead, wallTail, wallLimit, int(wallEnd),
                  banker);
    std::string text = line;
    for (size_t chair = 0; chair < melds.size(); ++chair) {
        std::snprintf(line, sizeof(line), " chair %zu: hand %d melds", chair, handCounts[chair]);
        text += line;
        for (DWORD word : melds[chair]) {
            // Kinds and codes alike are printed in hex, padded to three digits: 0x31 appears as
            // 031.
            std::snprintf(line, sizeof(line), " %03X", unsigned(word));
            text += line;
        }
        text += " river";
        for (DWORD code : rivers[chair]) {
            std::snprintf(line, sizeof(line), " %03X", unsigned(code));
            text += line;
        }
        text += ";";
    }
    return text;
}
