#pragma once
// A frame driven through its window, against a scripted server, the host clock held by a manual
// clock; and a game on it: the client game object with the own seat 0 holding OwnHand, the frame
// as its action interface, the frame's canvas running the tiles' flights.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientTile.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "host/user/screen.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/game/TableTestSupport.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The socket's own frame that follows the login.
constexpr DWORD kLoginReady = 0x208;
constexpr size_t kHandshakeFrames = 2;

class MainFrameMouseTest : public AppTest {
protected:
    // The handshake, then the requests the test expects in order. The frame comes back once the
    // server has read the handshake (with the game window set-up held, StartGame waits for it),
    // so a case counts from there.
    CMainFrame* Start(int seat, const std::vector<DWORD>& expected = {})
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        // The game window set-up (table notification 16) waits until the test's game is in place.
        if (m_bSetUpWindows) {
            const DWORD setUp = 16;
            server.Pause().SendFrame(0xB021, std::string(reinterpret_cast<const char*>(&setUp), sizeof(setUp)));
        }
        if (expected.size() > 0)
            server.ExpectFrame(kLoginReady);
        for (DWORD id : expected)
            server.ExpectFrame(id);
        if (m_bHoldOpen)
            server.Pause();
        server.Start();
        SetLaunchRecord(seat, server.Port());
        // Without requests to expect, the server reads the login and nothing after it.
        m_nHandshake = expected.empty() ? 1 : kHandshakeFrames;
        if (!RunInitInstance())
            return nullptr;
        if (!m_bSetUpWindows && !WaitForHandshake())
            return nullptr;
        return theApp.GetMainFrame();
    }
    // The loopback socket delivers the handshake in its own time: until the server has read it,
    // a count of what it received says nothing.
    bool WaitForHandshake()
    {
        const bool read = PumpUntil([&] { return server.FrameCount() >= m_nHandshake; }, 30000);
        EXPECT_TRUE(read) << "the server read " << server.FrameCount() << " of the handshake's " << m_nHandshake
                          << " frames";
        return read;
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
    bool m_bHoldOpen = false;
    bool m_bSetUpWindows = false;
    size_t m_nHandshake = kHandshakeFrames;
};

// The own seat's hand: pairs and runs in the three suits and one east wind, 14 tiles.
inline std::vector<TileCode> OwnHand()
{
    std::vector<TileCode> codes;
    for (int rank = 0; rank < 4; ++rank)
        codes.push_back(MakeTileCode(0, rank, 1));
    for (int rank = 2; rank < 6; ++rank)
        codes.push_back(MakeTileCode(1, rank, 1));
    for (int rank = 4; rank < 8; ++rank)
        codes.push_back(MakeTileCode(2, rank, 1));
    codes.push_back(MakeTileCode(2, 4, 2));
    codes.push_back(MakeTileCode(3, 0, 1));
    return codes;
}

// A game on the frame: the client game object with the own seat 0 holding OwnHand, the frame as
// its action interface, the frame's canvas running the tiles' flights.
class MainFrameTableTest : public MainFrameMouseTest {
protected:
    // The game goes before the frame's canvas, whose sprites its tiles may still hold.
    void DropGame()
    {
        if (!game)
            return;
        if (CMainFrame* frame = theApp.GetMainFrame()) {
            // As the frame changes the game: under the table lock its render thread paints under.
            TheTableLock().Lock();
            frame->m_pGame = nullptr;
            frame->GetCanvas().Sprites().Remove(ANIM_ALL);
            TheTableLock().Unlock();
        }
        game.reset();
        TheTableEnv() = m_savedEnv;
    }
    void EndGame()
    {
        DropGame();
        EndRun();
    }
    void TearDown() override
    {
        DropGame();
        MainFrameMouseTest::TearDown();
    }
    // The table as the render thread paints it, into a surface of the frame's size that `read`
    // looks at; kept as a picture too when one is named.
    void ReadPaintedTable(CMainFrame* frame, const char* picture, const std::function<void(HDC)>& read)
    {
        HWND hwnd = frame->GetSafeHwnd();
        RECT client{};
        ::GetClientRect(hwnd, &client);
        HDC window = ::GetDC(hwnd);
        HDC surface = ::CreateCompatibleDC(window);
        HBITMAP bits = ::CreateCompatibleBitmap(window, client.right, client.bottom);
        HGDIOBJ old = ::SelectObject(surface, bits);
        TheTableLock().Lock();
        frame->GetCanvas().DrawBackground(surface, client, 0);
        game->PaintTable(surface);
        TheTableLock().Unlock();
        read(surface);
        if (picture != nullptr) {
            ::BitBlt(window, 0, 0, client.right, client.bottom, surface, 0, 0, SRCCOPY);
            EXPECT_TRUE(SaveWindowPng(hwnd, PicturePath(picture).c_str()));
        }
        ::SelectObject(surface, old);
        ::DeleteObject(bits);
        ::DeleteDC(surface);
        ::ReleaseDC(hwnd, window);
    }
    CMainFrame* StartGame(const std::vector<DWORD>& expected)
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
        MahJongInitParam param = FourSeatParam(0);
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
        frame->m_pGame = game.get();
        TheTableLock().Unlock();
        frame->SetForegroundWindow();
        if (m_bSetUpWindows) {
            server.Continue();
            const auto& handled = frame->GetDispatchCounts().handled;
            if (!PumpUntil([&] { return handled.count(0xB021) > 0; }, 30000) || !WaitForHandshake())
                return nullptr;
        }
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
