// What the table tells a watcher and a player who comes back during a hand: the game information
// (0xB01D) laid out as the client rebuilds every seat from it, the watched hand (0x8000B007),
// watch mode (0xB069) and the hand's turn order and wind.

#include "server/GameTable.h"

#include "platform/log/LogFile.h"
#include "server/TableProtocol.h"
#include "rules/MahjongTile.h"

#include <algorithm>

using namespace table_ids;

namespace {

// The client reads the game information at offsets from the start of the whole frame (8-byte
// header); the body starts 8 bytes later.
constexpr size_t kHeader = 8;
constexpr size_t kGameInfoFrame = 0x8D8;
constexpr DWORD kStateInHand = 2;
constexpr int kInfoMelds = 4;
constexpr int kInfoRiver = 48;
constexpr int kInfoFlowers = 8;
constexpr int kInfoOwnHand = 14;

class CInfoRecord {
public:
    explicit CInfoRecord(CBodyWriter& body) : m_body(body) {}
    // A word at an offset counted from the frame's start.
    void At(size_t frameOffset, DWORD value) { m_body.PutU32(frameOffset - kHeader, value); }
    void Word(int bodyWord, DWORD value) { m_body.PutU32(size_t(bodyWord) * 4, value); }

private:
    CBodyWriter& m_body;
};

DWORD CodeOf(const CMahjongTile* tile)
{
    return tile ? DWORD(tile->GetCode()) : 0;
}

void PutSeat(CInfoRecord& record, const CMahjongPlayer& player, size_t c)
{
    record.At(0x5C + 4 * c, 0);
    record.At(0x6C + 4 * c, 0);
    record.At(0xA0 + 4 * c, DWORD(player.GetHandCount()));
    const int melds = std::min(player.GetMeldCount(), kInfoMelds);
    record.At(0x100 + 4 * c, DWORD(melds));
    for (int m = 0; m < melds; ++m) {
        const size_t base = 0x110 + 0xD0 * c + 52 * size_t(m);
        for (int k = 0; k < 3; ++k)
            record.At(base + 12 * size_t(k), CodeOf(player.GetMeldTile(m, k)));
        record.At(base + 36, CodeOf(player.GetMeldTile(m, 3)));
        record.At(base + 48, DWORD(player.GetMeldKind(m)));
        record.At(0x840 + 0x20 * c + 8 * size_t(m), CodeOf(player.GetMeldTile(m, 1)));
        record.At(0x840 + 0x20 * c + 8 * size_t(m) + 4, DWORD(c));
    }
    const int discards = std::min(player.GetRiverCount(), kInfoRiver);
    record.At(0x450 + 4 * c, DWORD(discards));
    for (int i = 0; i < discards; ++i)
        record.At(0x460 + 0xC0 * c + 4 * size_t(i), CodeOf(player.GetRiverTile(i)));
    record.At(0x830 + 4 * c, DWORD(-1));
    const int flowers = std::min(player.GetFlowerCount(), kInfoFlowers);
    record.At(0x760 + 4 * c, DWORD(flowers));
    for (int i = 0; i < flowers; ++i)
        record.At(0x770 + 0x20 * c + 4 * size_t(i), CodeOf(player.GetFlower(i)));
    record.At(0x8C4 + 4 * c, DWORD(player.GetShownCount()));
}

}  // namespace

FramePtr CGameTable::BuildGameInfo(int seat) const
{
    CBodyWriter body;
    body.Zeros(kGameInfoFrame - kHeader);
    CInfoRecord record(body);
    record.Word(0, kStateInHand);
    // Words 1-4 are the client's state words; word 1 stays 0 so that no score rows are read.
    record.Word(2, DWORD(m_banker));
    record.Word(3, DWORD(m_wind));
    record.Word(4, DWORD(m_handNumber));
    record.Word(5, DWORD(m_model.GetWallSize()));
    record.Word(13, DWORD(m_model.GetBreakChair()));
    record.Word(14, DWORD(m_model.GetDice()));
    record.Word(33, 1);  // this table lets everyone be watched
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        const CMahjongPlayer* player = m_model.GetSeatPlayer(chair);
        if (player == nullptr)
            continue;
        record.Word(15 + chair, DWORD(player->GetStackCount()));
        PutSeat(record, *player, size_t(chair));
        record.At(0x7F0 + 4 * size_t(chair), DWORD(m_seats[chair].total));
        int wins = 0, losses = 0, draws = 0;
        for (const HandSummary& hand : m_history) {
            wins += hand.scores[chair] > 0;
            losses += hand.scores[chair] < 0;
            draws += hand.scores[chair] == 0 && hand.winner < 0;
        }
        record.At(0x800 + 4 * size_t(chair), DWORD(wins));
        record.At(0x810 + 4 * size_t(chair), DWORD(losses));
        record.At(0x820 + 4 * size_t(chair), DWORD(draws));
    }
    // The seat's own block: its hand's codes and that it may be watched.
    if (const CMahjongPlayer* own = m_model.GetSeatPlayer(seat)) {
        const int n = std::min(own->GetHandCount(), kInfoOwnHand);
        for (int i = 0; i < n; ++i)
            record.At(0xB0 + 4 * size_t(i), CodeOf(own->GetHandTile(i)));
        record.At(0x8C, 1);
        record.At(0x94, DWORD(m_model.GetNextChair(seat)));
    }
    return body.Frame(kGameInfo);
}

FramePtr CGameTable::BuildWatcherView(int chair) const
{
    CBodyWriter body;
    const CMahjongPlayer* player = m_model.GetSeatPlayer(chair);
    const int n = player ? std::min(player->GetHandCount(), kMaxHandTiles) : 0;
    body.U32(DWORD(chair)).U32(0).U32(DWORD(n));
    for (int i = 0; i < n; ++i)
        body.U32(CodeOf(player->GetHandTile(i)));
    return body.Frame(kWatcherView, 1);
}

std::vector<FramePtr> CGameTable::BuildWatchFrames(int chair) const
{
    std::vector<FramePtr> frames = BuildSetup(chair);
    CBodyWriter mode;
    mode.U32(DWORD(chair)).U32(1);
    frames.push_back(mode.Frame(kWatchMode));
    // Watch mode places every seat again, which clears the players the client knew: the list
    // names them once more.
    frames.push_back(BuildPlayerList());
    if (InHand()) {
        // The turn order and the wind, as the players had them at the hand's start: a watcher
        // places the seats by the turn order and shows their winds (watch mode cleared them).
        frames.push_back(BuildOrder(0));
        CBodyWriter wind;
        wind.U32(DWORD(m_wind));
        frames.push_back(wind.Frame(kWind));
        frames.push_back(BuildGameInfo(chair));
        frames.push_back(BuildWatcherView(chair));
        AppendDeclaredStates(frames);
    }
    return frames;
}
