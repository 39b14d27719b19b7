/*
 * Builds the end-of-hand body by laying down zeros at full size and then patching words at fixed
 * offsets. Scores, totals and a no-win mark go into every chair's row first, then the open hands,
 * and last the winner's row over its defaults. That order matters, because the winner's row is
 * copied whole and its own words are then written on top. Without a usable winner the body says
 * the hand was drawn.
 */
#include "server/HandResult.h"

#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The judge's other result type whose hand is shown in groups.
constexpr LONG kResultGroupedOther = 8;

size_t RowOffset(int chair)
{
    // Chair 2 starts at 384 + 2 * 656 = 1696.
    return kResultRowsOffset + size_t(chair) * kResultRowSize;
}

// Every chair's hand as it stands, face up: the clients lay them open at the hand's end.
void WriteHands(const CMahJongObj& model, CBodyWriter& body)
{
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        const CMahjongPlayer* player = model.GetSeatPlayer(chair);
        // An empty seat counts as no tiles, and a longer hand is cut to the slots so that its
        // codes cannot run into the next chair's.
        const int count = player ? std::min(player->GetHandCount(), int(kResultHandSlots)) : 0;
        int written = 0;
        for (int i = 0; i < count; ++i) {
            const CMahjongTile* tile = player->GetHandTile(i);
            // Skipped tiles leave no gap: codes are packed by the written count, which is also the
            // count sent. Chair 1's third code lands at 56 + 80 + 8 = 144.
            if (tile == nullptr)
                continue;
            body.PutU32(kResultHandCodesOffset + size_t(chair) * kResultHandSlots * 4 + size_t(written) * 4,
                        tile->GetCode());
            ++written;
        }
        body.PutU32(kResultHandCountsOffset + size_t(chair) * 4, DWORD(written));
    }
}

// The judge's result in the winner's row. Its counts are bounded to the row's room: groups for
// the kinds shown in groups, plain tiles for the others, the laid-down groups within the groups.
void WriteWinRow(const HandWin& win, CBodyWriter& body)
{
    // A copy, so bounding the counts leaves the caller's result as it was.
    WinCheckResult result = win.result;
    const bool grouped = result.resultType == kResultStandard || result.resultType == kResultGroupedOther;
    const LONG room = grouped ? kResultGroups : kResultTiles;
    const LONG fixed = std::clamp(result.meldCount, LONG(0), LONG(kResultGroups));
    result.groupCount = std::clamp(result.groupCount, LONG(0), room);
    const size_t row = RowOffset(win.chair);
    // This copy has no bounds check of its own; it relies on the body already having its full size
    // and on the size assertion below.
    std::memcpy(body.Raw().data() + row, &result, sizeof(result));
    // The row's words follow the copy, since they overlay parts of it or lie behind it.
    body.PutU32(row + kRowChair, DWORD(win.chair));
    body.PutU32(row + kRowWinValue, DWORD(result.fanTotal));
    body.PutU32(row + kRowWinningCode, win.tile);
    body.PutU32(row + kRowFixedGroups, DWORD(fixed));
    body.PutU32(row + kRowWinFlags, win.flags);
    body.PutU32(row + kRowWindRunValue, DWORD(result.fanFlags[5] > 0 ? result.windRuns : 0));
}

}  // namespace

static_assert(sizeof(WinCheckResult) <= kResultRowSize, "a result row holds the judge's result");
static_assert(kRowWindRunValue + 4 <= kResultRowSize, "the row's own words lie within it");
static_assert(kResultHandCodesOffset + kMaxPlayers * kResultHandSlots * 4 <= kResultRowsOffset,
              "the open hands end before the rows");
static_assert(kResultTotalsOffset + kMaxPlayers * 4 <= kNewHandBody, "the totals end within the body");

CBodyWriter BuildHandResult(const CMahJongObj& model, const HandResultInput& input)
{
    // A winner whose chair is out of range is dropped here, before the chair can be used to
    // compute a row offset.
    const HandWin* win = input.win != nullptr && input.win->chair >= 0 && input.win->chair < kMaxPlayers ? input.win : nullptr;
    if (input.win != nullptr && win == nullptr)
        TheLog().Printf("【BuildHandResult】winner chair %d is no chair; the result goes out as drawn", input.win->chair);
    CBodyWriter body;
    // PutU32 only overwrites existing bytes, so the whole body must exist before the first patch.
    body.Zeros(kNewHandBody);
    body.PutU32(kResultDrawnWord, win == nullptr ? 1 : 0);
    body.PutU32(4, DWORD(input.handNumber));
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        body.PutU32(kResultScoresOffset + size_t(chair) * 4, DWORD(input.scores[chair]));
        body.PutU32(kResultBalancesOffset + size_t(chair) * 4, DWORD(input.totals[chair]));
        body.PutU32(kResultTotalsOffset + size_t(chair) * 4, DWORD(input.totals[chair]));
        body.PutU32(RowOffset(chair) + kRowChair, DWORD(chair));
        body.PutU32(RowOffset(chair) + kRowWinValue, DWORD(kRowNoWin));
    }
    WriteHands(model, body);
    if (win != nullptr)
        WriteWinRow(*win, body);
    return body;
}
