// A re-layout in the middle of a hand (a new size, a maximise, another background or tile style)
// while a tile flies: the flight lands at once with what its landing brings. A draw gives server
// input back, so the frame the server sent behind it comes in without waiting for the silence
// timer; a discard speaks and its close-up of the hand goes with it; no flight is left in the
// sprite list, and each tile stands where the new layout puts it. The frames come over the socket
// from a scripted server; the host clock is held, so no flight ends by itself.

#include "client/canvas/AnimSpriteList.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/ClientTile.h"
#include "client/game/GameVoice.h"
#include "client/game/MahjongClientObj.h"
#include "client/windows/SkinStyleWnd.h"
#include "host/kernel/paths.h"
#include "host/user/winuser.h"
#include "platform/sound/KQMusicClient.h"
#include "rules/TileCode.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/main/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kOwnChair = 0;
constexpr int kBoundMs = 30000;
constexpr size_t kHeader = 8;  // the record's offsets count from the frame's start
constexpr size_t kGameInfoFrame = 0x8D8;

// The hand in play: every seat holds 13 tiles, the wall stands, nobody has discarded. The own
// hand is the first suit's nine ranks and the second suit's first four.
std::string HandInPlay()
{
    std::string body(kGameInfoFrame - kHeader, '\0');
    const auto put = [&](size_t offset, DWORD value) {
        for (int i = 0; i < 4; ++i)
            body[offset + size_t(i)] = char(BYTE(value >> (8 * i)));
    };
    put(0, 2);          // playing
    put(5 * 4, 136);    // wall size
    put(14 * 4, 7);     // the wall breaks at stack 7
    for (size_t c = 0; c < 4; ++c) {
        put((15 + c) * 4, 17);                   // stacks per seat
        put(0xA0 - kHeader + 4 * c, 13);         // hand count
        put(0x830 - kHeader + 4 * c, DWORD(-1));
    }
    for (size_t i = 0; i < 13; ++i)
        put(0xB0 - kHeader + 4 * i, i < 9 ? MakeTileCode(0, int(i), 1) : MakeTileCode(1, int(i) - 9, 1));
    return body;
}

std::vector<std::string> g_played;  // the files the music player was asked to play

LRESULT MusicWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_played.push_back(static_cast<const KQMusicCommand*>(data->lpData)->text);
        return TRUE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool Played(const std::string& file)
{
    return std::any_of(g_played.begin(), g_played.end(), [&](const std::string& path) {
        return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
    });
}

// What moves the table's layout in the middle of a hand.
struct Relayout {
    const char* name;
    std::function<void(CMainFrame*)> run;
};

CSkinStyleWnd* Chooser(CMainFrame* frame)
{
    return static_cast<CSkinStyleWnd*>(frame->GetSkinStyle());
}

const Relayout kRelayouts[] = {
    {"a new size",
     [](CMainFrame* frame) { frame->SetWindowPos(nullptr, 0, 0, 1250, 960, SWP_NOMOVE | SWP_NOZORDER); }},
    {"a maximise", [](CMainFrame* frame) { frame->ShowWindow(SW_MAXIMIZE); }},
    {"a background",
     [](CMainFrame* frame) { Chooser(frame)->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + 1); }},
    {"a tile style",
     [](CMainFrame* frame) {
         Chooser(frame)->SendMessage(WM_COMMAND, CSkinStyleWnd::kTileTab);
         Chooser(frame)->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstTile + 3);
     }},
};

class RelayoutFlightTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Skins 1-3 of the control library, as the platform's share folder has them.
        for (int skin = 1; skin <= 3; ++skin)
            std::filesystem::copy_file(m_share.Path() + "/odctrls/TORVA_skn0.ini",
                                       m_share.Path() + "/odctrls/TORVA_skn" + std::to_string(skin) + ".ini");
        // The voices go to a music player window, from the voice pack the build lays out.
        WNDCLASS wc{};
        wc.lpfnWndProc = MusicWindowProc;
        wc.lpszClassName = "RelayoutFlightMusic";
        RegisterClass(&wc);
        m_hMusic = CreateWindowEx(0, "RelayoutFlightMusic", CKQMusicClient::kWindowTitle, WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, nullptr, nullptr);
        TheGameVoice().SetProgramFolder(TORVA_SHARE_DIR);
        g_played.clear();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        TheGameVoice().SetProgramFolder(GetModuleFolder());
        if (m_hMusic != nullptr)
            DestroyWindow(m_hMusic);
    }
    // The own seat 0 in a hand in play with its game windows set up; then, for each re-layout,
    // a draw and a discard of the own seat (the drawn tile when discardDrawn is set, else one of
    // the hand), each with a frame right behind it.
    CMainFrame* Start(bool discardDrawn)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u).Pause();
        server.SendFrame(0xB001, Words({1, 0, 4, 0x1F, 0, 2, 3, 0}));
        server.SendFrame(0xB005, Words({0, 1, 2, 3, 0, 0}));
        server.SendFrame(0xB01D, HandInPlay());
        server.SendFrame(0xB021, Words({16}));
        server.SendFrame(0x66100, Words({0}));
        for (size_t k = 0; k < std::size(kRelayouts); ++k) {
            server.Pause().SendFrame(0xB017, Words({kOwnChair, 0, 1, 0, DrawnCode(k)}));
            server.SendFrame(0x66100, Words({1}));
            server.Pause().SendFrame(0xB016, Words({kOwnChair, 0, discardDrawn ? DrawnCode(k) : DiscardCode(k), 0}));
            server.SendFrame(0x66100, Words({2}));
        }
        server.Start();
        SetLaunchRecord(kOwnChair, server.Port());
        m_notices.m_answers.push_back(2);  // no trusteeship
        if (!RunInitInstance())
            return nullptr;
        frame = theApp.GetMainFrame();
        theApp.GetSettings()->EnableSound = 1;
        server.Continue();
        if (!PumpUntil([&] { return Relays() == 1; }, kBoundMs) || frame->m_pGame == nullptr || !frame->m_bReady)
            return nullptr;
        own = frame->m_pGame->ClientPlayer(kOwnChair);
        frame->SetForegroundWindow();
        // The skin chooser stands over the table, as when the user picks from it.
        frame->SendMessage(WM_COMMAND, 173);
        PumpPending();
        return own != nullptr && own->GetHandCount() == 13 && Chooser(frame) != nullptr ? frame : nullptr;
    }
    // The server's next draw, applied: the drawn tile; null when it did not come.
    CMahjongClientTile* Draw()
    {
        server.Continue();
        if (!PumpUntil([&] { return own->GetHandCount() == 14; }, kBoundMs))
            return nullptr;
        PumpPending();
        return own->HandTile(13);
    }
    // The server's next discard, the k-th of the own seat, applied: the discarded tile.
    CMahjongClientTile* Discard(size_t k)
    {
        server.Continue();
        if (!PumpUntil([&] { return own->GetRiverCount() == int(k) + 1; }, kBoundMs))
            return nullptr;
        PumpPending();
        return own->RiverTile(int(k));
    }
    static TileCode DrawnCode(size_t k) { return MakeTileCode(2, int(k), 1); }
    static TileCode DiscardCode(size_t k) { return MakeTileCode(0, int(k), 1); }
    int Relays() const
    {
        const auto& handled = frame->GetDispatchCounts().handled;
        const auto it = handled.find(0x66100);
        return it == handled.end() ? 0 : it->second;
    }
    // The sprites of these kinds in the canvas's sprite list.
    int Sprites(std::initializer_list<DWORD> kinds)
    {
        CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
        int n = 0;
        sprites.Lock();
        for (int i = 0; i < sprites.GetCount(); ++i)
            n += std::count(kinds.begin(), kinds.end(), sprites.GetAt(i)->nAnimId) > 0;
        sprites.Unlock();
        return n;
    }
    int Flights() { return Sprites({kTileAnimDraw, kTileAnimDiscard, kPlayerAnimCloseUp}); }
    // Moves the held clock on and waits for the render thread's round that takes the time in (a
    // sprite of one frame ends in it), so no flight that starts afterwards is stepped by it.
    bool Advance(CManualClock& clock, DWORD ms)
    {
        CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
        AnimSprite marker;
        marker.nInterval = 1;
        marker.nFrames = 1;
        const DWORD id = sprites.Add(marker);
        sprites.Start(id);
        clock.Advance(ms);
        return PumpUntil([&] {
            sprites.Lock();
            const bool ended = sprites.Find(id) == nullptr;
            sprites.Unlock();
            return ended;
        }, kBoundMs);
    }
    void ExpectAt(const CMahjongClientTile* tile, int view, int x, int y)
    {
        EXPECT_FALSE(tile->IsAnimating());
        EXPECT_EQ(tile->GetView(), view);
        EXPECT_EQ(tile->X(), x);
        EXPECT_EQ(tile->Y(), y);
    }

    CFakeGameServer server;
    CMainFrame* frame = nullptr;
    CMahjongClientPlayer* own = nullptr;
    HWND m_hMusic = nullptr;
};

}  // namespace

// The draw's landing is what lets the server's next frame in: only the silence timer would,
// seconds later, were it lost.
TEST_F(RelayoutFlightTest, ADrawCutByAReLayoutLandsAndLetsTheFrameBehindItIn)
{
    ASSERT_NE(m_hMusic, nullptr);
    ASSERT_NE(Start(true), nullptr);
    // Held ahead of the system's clock: the render thread's first round under it takes a step
    // forward, never back (a step back would swallow the next advance).
    CManualClock clock(GetTickCount64() + 1000);
    ASSERT_TRUE(Advance(clock, 0));
    CGameSocket& socket = theApp.GetSocket();
    for (size_t k = 0; k < std::size(kRelayouts); ++k) {
        SCOPED_TRACE(kRelayouts[k].name);
        const int relays = Relays();
        CMahjongClientTile* drawn = Draw();
        ASSERT_NE(drawn, nullptr);
        ASSERT_TRUE(drawn->IsAnimating());
        ASSERT_FALSE(socket.IsNotifyOn()) << "the frame behind the draw waits for its landing";
        g_played.clear();
        kRelayouts[k].run(frame);
        PumpPending();
        int x = 0, y = 0;
        own->GetHandTilePos(0, &x, &y, kOwnView);
        ExpectAt(drawn, kOwnView, x, y);
        EXPECT_TRUE(socket.IsNotifyOn());
        EXPECT_TRUE(PumpUntil([&] { return Relays() == relays + 1; }, kBoundMs)) << "the frame behind the draw";
        EXPECT_TRUE(Played("deal.wav"));
        EXPECT_EQ(Flights(), 0);
        // The drawn tile goes again; the held clock moves on past its flight.
        ASSERT_NE(Discard(k), nullptr);
        ASSERT_TRUE(Advance(clock, 5000));
        ASSERT_TRUE(PumpUntil([&] { return Relays() == relays + 2; }, kBoundMs));
    }
}

// A discard of a tile that was not the drawn one: the hand closes up once the discard lands.
TEST_F(RelayoutFlightTest, ADiscardCutByAReLayoutLandsSpeaksAndTakesItsCloseUpAlong)
{
    ASSERT_NE(m_hMusic, nullptr);
    ASSERT_NE(Start(false), nullptr);
    CManualClock clock(GetTickCount64() + 1000);
    ASSERT_TRUE(Advance(clock, 0));
    for (size_t k = 0; k < std::size(kRelayouts); ++k) {
        SCOPED_TRACE(kRelayouts[k].name);
        const int relays = Relays();
        // The draw lands by itself once the held clock moves on.
        ASSERT_NE(Draw(), nullptr);
        ASSERT_TRUE(Advance(clock, 5000));
        ASSERT_TRUE(PumpUntil([&] { return Relays() == relays + 1; }, kBoundMs));
        CMahjongClientTile* discard = Discard(k);
        ASSERT_NE(discard, nullptr);
        ASSERT_TRUE(discard->IsAnimating());
        ASSERT_EQ(Sprites({kPlayerAnimCloseUp}), 1);
        g_played.clear();
        kRelayouts[k].run(frame);
        PumpPending();
        int x = 0, y = 0;
        own->GetRiverTilePos(int(k), &x, &y);
        ExpectAt(discard, kViewRiver + kOwnView, x, y);
        EXPECT_TRUE(Played("discard.wav"));
        EXPECT_EQ(Flights(), 0);
        for (int i = 0; i < own->GetHandCount(); ++i) {
            own->GetHandTilePos(own->GetHandCount() - i, &x, &y, kOwnView);
            ExpectAt(own->HandTile(i), kOwnView, x, y);
        }
        // The discard's own pause lets the next frame in once its flight's time is over.
        ASSERT_TRUE(Advance(clock, 5000));
        EXPECT_TRUE(PumpUntil([&] { return Relays() == relays + 2; }, kBoundMs)) << "the frame behind the discard";
    }
}
