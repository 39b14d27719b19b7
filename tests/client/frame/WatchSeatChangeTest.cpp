// A spectator changes the chair it watches in the middle of a hand: once the server has named the
// new seat, every tile of the table stands where the new seat puts it (hands, melds, rivers, the
// wall), the claim marks and the pick panel point at the same players as before, and the table's
// picture is painted that way. The frames come over the socket from a scripted server.
// The same watcher's table also shows that a discard's flight holds the frames behind it.

#include "client/game/ClientTile.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "tests/client/PictureShot.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/support/ManualClock.h"

#include <string>
#include <vector>

namespace {

constexpr size_t kHeader = 8;  // the record's offsets count from the frame's start
constexpr size_t kGameInfoFrame = 0x8D8;
constexpr DWORD kStateDiscarded = 6;

// A little-endian body of a fixed size, written at frame offsets or body words.
class CInfoBody {
public:
    CInfoBody() : m_bytes(kGameInfoFrame - kHeader, '\0') {}
    CInfoBody& At(size_t frameOffset, DWORD value) { return Put(frameOffset - kHeader, value); }
    CInfoBody& Word(int word, DWORD value) { return Put(size_t(word) * 4, value); }
    const std::string& Bytes() const { return m_bytes; }

private:
    CInfoBody& Put(size_t offset, DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + size_t(i)] = char(BYTE(value >> (8 * i)));
        return *this;
    }
    std::string m_bytes;
};

struct SeatPlan {
    DWORD hand;
    std::vector<DWORD> river;
};

// The hand as it stands: chair 0 has ponged a tile of chair 2 and discarded twice, chair 2
// discarded last (the pick panel shows its tile), the watched chair 1 holds 13 known tiles.
std::string MidHandInfo()
{
    const SeatPlan seats[4] = {{10, {0x301, 0x312}}, {13, {0x323}}, {13, {0x334, 0x021}}, {13, {}}};
    CInfoBody info;
    info.Word(0, kStateDiscarded).Word(5, 136).Word(7, 2).Word(8, 0x021).Word(9, DWORD(-1));
    info.Word(13, 0).Word(14, 7);
    for (size_t c = 0; c < 4; ++c) {
        info.Word(15 + int(c), 17);
        info.At(0xA0 + 4 * c, seats[c].hand);
        info.At(0x450 + 4 * c, DWORD(seats[c].river.size()));
        for (size_t i = 0; i < seats[c].river.size(); ++i)
            info.At(0x460 + 0xC0 * c + 4 * i, seats[c].river[i]);
        info.At(0x830 + 4 * c, DWORD(-1));
    }
    // Chair 0's pong (kind 2) of 0x072, taken from chair 2.
    info.At(0x100, 1).At(0x110, 0x071).At(0x110 + 12, 0x072).At(0x110 + 24, 0x073).At(0x110 + 48, 2);
    info.At(0x840, 0x072).At(0x844, 2);
    for (size_t i = 0; i < 13; ++i)
        info.At(0xB0 + 4 * i, DWORD(0x111 + 0x10 * (i % 9)));
    info.At(0x8C, 1);
    return info.Bytes();
}

std::string SeatReply(int seat, bool watcher, const std::string& name)
{
    std::string body = Words({DWORD(seat), watcher ? 1u : 0u});
    std::string field(40, '\0');
    field.replace(0, name.size(), name);
    return body + field;
}

class WatchSeatChangeTest : public TableGameTest {
protected:
    // A spectator of chair 1 (launch seat 5) sees the hand, then asks to watch chair 0.
    CMainFrame* Start()
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u).Pause();
        server.SendFrame(0xB005, Words({0, 1, 2, 3, 0, 0}));
        server.SendFrame(0xB01D, MidHandInfo());
        server.SendFrame(0x66100, Words({1})).Pause();
        server.SendFrame(0x800001AB, SeatReply(4, true, "robot"), 1u);
        server.SendFrame(0xB067, Words({0}));
        server.SendFrame(0x66100, Words({2}));
        if (StartTable(5) == nullptr)
            return nullptr;
        // The table the frame set up for its game object: the theme the tiles are placed with.
        TableEnv& env = TheTableEnv();
        env.theme = theApp.GetTableTheme().GetTheme();
        env.canvas = &frame->GetCanvas();
        env.sprites = &frame->GetCanvas().Sprites();
        env.ownChair = 1;
        env.watcher = true;
        const char* names[4] = {"robot", "cpu2", "cpu3", "cpu4"};
        for (int chair = 0; chair < 4; ++chair)
            Seat(chair, names[chair]);
        return frame;
    }
    // The table as the game object paints it (background, then seats), saved for looking at.
    void SavePicture(const std::string& name)
    {
        CTheme* theme = TheTableEnv().theme;
        CPictureShot shot(theme->m_nWidth, theme->m_nHeight);
        HBRUSH felt = CreateSolidBrush(RGB(20, 96, 60));
        RECT all{0, 0, theme->m_nWidth, theme->m_nHeight};
        FillRect(shot.Dc(), &all, felt);
        DeleteObject(felt);
        TheTableLock().Lock();
        game->PaintBackground(shot.Dc());
        game->PaintTable(shot.Dc());
        TheTableLock().Unlock();
        EXPECT_FALSE(shot.Save(name).empty());
    }
    // The tiles of the chair that do not stand where its seat's place puts them, or not in that
    // seat's pictures; empty when every one does.
    std::vector<std::string> Misplaced(int chair)
    {
        std::vector<std::string> out;
        const auto check = [&](const std::string& what, const CMahjongClientTile* tile, int view, int x, int y) {
            if (tile != nullptr && (tile->GetView() != view || tile->X() != x || tile->Y() != y))
                out.push_back(what + " view " + std::to_string(tile->GetView()) + " at " + std::to_string(tile->X()) +
                              "," + std::to_string(tile->Y()) + ", wanted view " + std::to_string(view) + " at " +
                              std::to_string(x) + "," + std::to_string(y));
        };
        CMahjongClientPlayer* player = game->ClientPlayer(chair);
        const int p = player->GetDisplayPosition();
        const POINT hand = TheTableEnv().theme->m_ptHand[p];
        for (int i = 0; i < player->GetHandCount(); ++i) {
            // The row runs along x for the top and bottom seats, along y for the sides.
            const CMahjongClientTile* tile = player->HandTile(i);
            check("hand " + std::to_string(i), tile, kViewStanding + p, p % 2 == 1 ? tile->X() : hand.x,
                  p % 2 == 1 ? hand.y : tile->Y());
        }
        int x = 0, y = 0;
        for (int i = 0; i < player->GetRiverCount(); ++i) {
            player->GetRiverTilePos(i, &x, &y);
            check("discard " + std::to_string(i), player->RiverTile(i), kViewRiver + p, x, y);
        }
        for (int m = 0; m < player->GetMeldCount(); ++m)
            for (int k = 0; k < 3; ++k) {
                player->GetMeldTilePos(k, &x, &y, m);
                check("meld tile " + std::to_string(k), player->MeldTile(m, k), kViewFaceUp + p, x, y);
            }
        CMahjongClientTile* wall[kMaxTiles] = {};
        const int n = game->GetSeatWall(chair, wall, kMaxTiles);
        for (int i = 0; i < n; ++i) {
            POINT at{};
            player->GetWallTilePos(&at, i / 2, i % 2 == 0);
            check("wall " + std::to_string(i), wall[i], kViewWall + p, at.x, at.y);
        }
        return out;
    }
};

TEST_F(WatchSeatChangeTest, EveryTileFollowsTheNewlyWatchedSeatAtOnce)
{
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(Deliver(1));
    // Watching chair 1: it sits at the bottom, chair 0 at the left, chair 2 at the right.
    ASSERT_EQ(game->ClientPlayer(1)->GetDisplayPosition(), 3);
    ASSERT_EQ(game->ClientPlayer(0)->GetMeldCount(), 1);
    ASSERT_EQ(game->ClientPlayer(2)->GetRiverCount(), 2);
    EXPECT_EQ(game->GetPickOwner(), 2u);
    SavePicture("watch_seat_change_before");

    ASSERT_TRUE(Deliver(2));
    // Watching chair 0: chair 0 at the bottom, then by turn order chair 1 right, 2 top, 3 left.
    const int expected[4] = {3, 2, 1, 0};
    for (int chair = 0; chair < 4; ++chair) {
        ASSERT_EQ(game->ClientPlayer(chair)->GetDisplayPosition(), expected[chair]);
        const std::vector<std::string> wrong = Misplaced(chair);
        EXPECT_TRUE(wrong.empty()) << "chair " << chair << ": " << wrong.size() << " tiles, the first: " << (wrong.empty() ? "" : wrong[0]);
    }
    // The pong's mark and the pick panel still point at chair 2, now at the top.
    EXPECT_EQ(game->ClientPlayer(0)->MeldTile(0, 1)->m_nSourceMark, 1);
    EXPECT_EQ(game->GetPickOwner(), 1u);
    SavePicture("watch_seat_change_after");
}

// The discard's flight pauses server input from inside its handler, with the frame the server
// sent right behind it already received: that frame waits until the flight has landed, not just
// until the handler returns. The game object is made by the base information, as in a real run.
class DiscardFlightTest : public AppTest {
protected:
    int Relays() const
    {
        const auto& handled = theApp.GetMainFrame()->GetDispatchCounts().handled;
        const auto it = handled.find(0x66100);
        return it == handled.end() ? 0 : it->second;
    }
    CFakeGameServer server;
};

TEST_F(DiscardFlightTest, FramesBehindADiscardWaitForItsFlight)
{
    server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u).Pause();
    server.SendFrame(0xB001, Words({1, 0, 4, 0x1F, 0, 2, 3, 0}));
    server.SendFrame(0xB005, Words({0, 1, 2, 3, 0, 0}));
    server.SendFrame(0xB01D, MidHandInfo());
    server.SendFrame(0x66100, Words({1})).Pause();
    server.SendFrame(0xB016, Words({2, 0, 0x122, 1}));
    server.SendFrame(0x66100, Words({2}));
    server.Start();
    SetLaunchRecord(5, server.Port());
    ASSERT_TRUE(RunInitInstance());
    CMainFrame* frame = theApp.GetMainFrame();
    server.Continue();
    ASSERT_TRUE(PumpUntil([&] { return Relays() == 1; }, 30000));
    ASSERT_NE(frame->m_pGame, nullptr);
    CManualClock clock;
    server.Continue();
    ASSERT_TRUE(PumpUntil([&] { return frame->m_pGame->ClientPlayer(2)->GetRiverCount() == 3; }, 30000));
    PumpPending();
    EXPECT_EQ(Relays(), 1) << "the next frame came in during the flight";
    clock.Advance(5000);
    EXPECT_TRUE(PumpUntil([&] { return Relays() == 2; }, 30000));
    EndRun();
}

}  // namespace
