// The frame's mouse input driven through its window: mouse messages posted to the frame and run
// by its message loop, the host clock held by a manual clock.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/user/screen.h"
#include "tests/client/app/AppFixture.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string U16(uint16_t value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

// The socket's own frame that follows the login.
constexpr DWORD kLoginReady = 0x208;
constexpr size_t kHandshakeFrames = 2;

const char kTooFrequent[] = "对不起，您换座位太频繁！请稍后再试！";

class MainFrameMouseTest : public AppTest {
protected:
    // The handshake, then the requests the test expects in order.
    CMainFrame* Start(int seat, std::initializer_list<DWORD> expected = {})
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        if (expected.size() > 0)
            server.ExpectFrame(kLoginReady);
        for (DWORD id : expected)
            server.ExpectFrame(id);
        server.Start();
        SetLaunchRecord(seat, server.Port());
        if (!RunInitInstance())
            return nullptr;
        theApp.m_nPlayerCount = 4;
        return theApp.GetMainFrame();
    }
    void Post(CMainFrame* frame, UINT message, POINT pt, UINT keys = 0)
    {
        frame->PostMessage(message, keys, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    }
    int CountNotices(const char* text) const
    {
        int n = 0;
        for (const CShownNotice& shown : m_notices.m_shown)
            n += shown.text == text;
        return n;
    }
    CManualClock clock{100000};
    CFakeGameServer server;
};

std::string Words(std::initializer_list<DWORD> words)
{
    std::string bytes;
    for (DWORD w : words)
        bytes.append(reinterpret_cast<const char*>(&w), 4);
    return bytes;
}

std::vector<DWORD> BodyWords(const FakeFrame& frame)
{
    std::vector<DWORD> words(frame.body.size() / 4);
    std::memcpy(words.data(), frame.body.data(), words.size() * 4);
    return words;
}

[[maybe_unused]] std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

// The own seat's hand: pairs and runs in the three suits and one east wind, 14 tiles.
std::vector<TileCode> OwnHand()
{
    std::vector<TileCode> codes;
    for (int rank = 0; rank < 4; ++rank)
        codes.push_back(MakeTileCode(0, rank, 0));
    for (int rank = 2; rank < 6; ++rank)
        codes.push_back(MakeTileCode(1, rank, 0));
    for (int rank = 4; rank < 8; ++rank)
        codes.push_back(MakeTileCode(2, rank, 0));
    codes.push_back(MakeTileCode(2, 4, 1));
    codes.push_back(MakeTileCode(3, 0, 0));
    return codes;
}

// A game on the frame: the client game object with the own seat 0 holding OwnHand, the frame as
// its action interface, the frame's canvas running the tiles' flights.
class MainFrameTableTest : public MainFrameMouseTest {
protected:
    // The game goes before the frame's canvas, whose sprites its tiles may still hold.
    void EndGame()
    {
        if (CMainFrame* frame = theApp.GetMainFrame()) {
            frame->m_pGame = nullptr;
            frame->GetCanvas().Sprites().Remove(ANIM_ALL);
        }
        game.reset();
        TheTableEnv() = m_savedEnv;
        EndRun();
    }
    CMainFrame* StartGame(std::initializer_list<DWORD> expected)
    {
        CMainFrame* frame = Start(0, expected);
        if (frame == nullptr)
            return nullptr;
        m_savedEnv = TheTableEnv();
        TableEnv& env = TheTableEnv();
        env.theme = theApp.GetTableTheme().GetTheme();
        env.sprites = &frame->GetCanvas().Sprites();
        env.canvas = &frame->GetCanvas();
        env.frame = nullptr;
        env.ownChair = 0;
        env.watcher = false;
        game = std::make_unique<CMahjongClientObj>();
        game->SetActionUi(frame->GetActionUi());
        MahJongInitParam param{};
        param.gameMode = 1;
        param.playerCount = 4;
        param.tileSetFlags = 0x1F;
        param.words4to7[1] = 2;
        param.words4to7[2] = 3;
        if (!game->InitInstance(&param))
            return nullptr;
        Apply(&CMahjongClientObj::OnOrder, 0xB005, {0, 1, 2, 3, 0, 0xFFFFFFFF});
        CMahjongClientPlayer* own = game->OwnPlayer();
        const std::vector<TileCode> codes = OwnHand();
        TheTableLock().Lock();
        for (size_t i = 0; i < codes.size(); ++i) {
            CMahjongTile* tile = game->GetTile(int(i));
            own->AddHandTile(tile);
            tile->SetCode(codes[i]);
        }
        own->ArrangeHand(false, true);
        TheTableLock().Unlock();
        frame->m_pGame = game.get();
        frame->SetForegroundWindow();
        return frame;
    }
    void Apply(void (CMahjongClientObj::*method)(const ServerMessage&), DWORD id, std::initializer_list<DWORD> words)
    {
        const std::string body = Words(words);
        FramePtr msg = MakeFrame(id, body.data(), DWORD(body.size()));
        (game.get()->*method)(*msg);
    }
    void Offer(DWORD counter, DWORD flags)
    {
        const std::string body = Words({0, counter, flags});
        FramePtr msg = MakeFrame(0xB014, body.data(), DWORD(body.size()));
        game->OnActionOffer(*msg);
    }
    CMahjongClientTile* HandTile(int i) { return game->OwnPlayer()->HandTile(i); }
    POINT Centre(CMahjongClientTile* tile) { return POINT{tile->X() + tile->Width() / 2, tile->Y() + tile->Height() / 2}; }
    // The frames the server received after the handshake, once it has them all.
    std::vector<FakeFrame> Received()
    {
        PumpUntil([&] { return server.WaitDone(0); });
        std::vector<FakeFrame> frames = server.Frames();
        frames.erase(frames.begin(), frames.begin() + std::min<size_t>(frames.size(), kHandshakeFrames));
        return frames;
    }

    std::unique_ptr<CMahjongClientObj> game;
    TableEnv m_savedEnv;
};

TEST_F(MainFrameTableTest, ClickOnAHandTileDiscardsItOnlyWithTheDiscardPermission)
{
    CMainFrame* frame = StartGame({0xB016});
    ASSERT_NE(frame, nullptr);
    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    CMahjongClientTile* tile = HandTile(5);
    ASSERT_NE(tile, nullptr);

    // Before the own turn's offer there is no discard permission.
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    EXPECT_EQ(server.FrameCount(), kHandshakeFrames) << "only the handshake";

    Offer(41, 0x20);
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, 0xB016u);
    EXPECT_EQ(frames[0].length, 16u);
    EXPECT_EQ(BodyWords(frames[0]), (std::vector<DWORD>{0, 41, DWORD(tile->GetCode()), 0}));
    // The action step reset the offer and routes the mouse to the hand tiles again.
    EXPECT_EQ(game->GetActionFlags(), 0u);
    EXPECT_TRUE(frame->GetMouseHandler(0) == &CMainFrame::OnHandTileMouse);
    EndGame();
}

TEST_F(MainFrameTableTest, AnEventReachesOnlyTheSlotOfItsBitAndAClearedTableDropsEverything)
{
    CMainFrame* frame = StartGame({0xB016});
    ASSERT_NE(frame, nullptr);
    Offer(7, 0x20);
    frame->SetMouseHandler(nullptr, kMouseAllSlots);
    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_LBUTTON_DOWN);
    CMahjongClientTile* tile = HandTile(2);
    Post(frame, WM_MOUSEMOVE, Centre(tile));
    EXPECT_EQ(frame->GetLiftedTile(), nullptr) << "the move's slot is empty";
    for (int slot = 0; slot < kMouseSlots; ++slot)
        EXPECT_EQ(frame->GetMouseHandler(slot) != nullptr, slot == 1) << slot;

    frame->SetMouseHandler(nullptr, kMouseAllSlots);
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    EXPECT_EQ(server.FrameCount(), kHandshakeFrames) << "no slot: the click is dropped";

    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_LBUTTON_DOWN);
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(BodyWords(frames[0])[2], DWORD(tile->GetCode()));
    EndGame();
}

TEST_F(MainFrameTableTest, MovesWithin30MsLiftTheNewTileThroughTheTimer5MsLater)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    Offer(3, 0x20);
    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    CMahjongClientTile* a = HandTile(1);
    CMahjongClientTile* b = HandTile(4);
    CMahjongClientTile* c = HandTile(8);

    Post(frame, WM_MOUSEMOVE, Centre(a));
    EXPECT_EQ(frame->GetLiftedTile(), a);

    clock.Advance(10);
    Post(frame, WM_MOUSEMOVE, Centre(b));
    EXPECT_EQ(frame->GetLiftedTile(), a) << "within 30 ms the lift waits";
    clock.Advance(4);
    PumpPending();
    EXPECT_EQ(frame->GetLiftedTile(), a);
    // The 5 ms timer fires at the window manager's shortest period, 10 ms.
    clock.Advance(6);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetLiftedTile() == b; }));
    EXPECT_EQ(b->GetAnimKind(), DWORD(kTileAnimLift));

    // The throttled move left the tick alone: 30 ms after the first move a move lifts at once.
    clock.Advance(10);
    Post(frame, WM_MOUSEMOVE, Centre(c));
    EXPECT_EQ(frame->GetLiftedTile(), c);
    clock.Advance(29);
    Post(frame, WM_MOUSEMOVE, Centre(a));
    EXPECT_EQ(frame->GetLiftedTile(), c);
    EndGame();
}

TEST_F(MainFrameMouseTest, SeatClickWithin3000MsShowsTheNoticeAndAt3000MsIsAccepted)
{
    CMainFrame* frame = Start(0);
    ASSERT_NE(frame, nullptr);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    const RECT seat = theme->m_rcSeatClick[0];
    ASSERT_LT(seat.left, seat.right);
    ASSERT_LT(seat.top, seat.bottom);
    const POINT inSeat{(seat.left + seat.right) / 2, (seat.top + seat.bottom) / 2};

    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 0);

    clock.Advance(2999);
    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // The refused click did not count: 3000 ms after the accepted one the seat takes a click.
    clock.Advance(1);
    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // A click away from every seat is never guarded.
    Post(frame, WM_LBUTTONDOWN, POINT{seat.right + 300, seat.bottom + 5});
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // The top seat is clicked on the strip over its avatar.
    const RECT& avatar = theme->m_mainWnd.rcAvatar[1];
    Post(frame, WM_LBUTTONDOWN, POINT{avatar.left - 31, avatar.top - 1});
    EXPECT_EQ(CountNotices(kTooFrequent), 2);
    EndRun();
}

}  // namespace
