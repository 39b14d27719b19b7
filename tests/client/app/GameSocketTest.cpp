// The game socket over a real loopback connection: what reaches the owner through which callback,
// the close with its reason, and the platform's notice 0x234 through the notice rules.

#include "tests/client/app/AppFixture.h"

#include "client/app/GameSocket.h"
#include "client/app/PlatformNotices.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/MessagePump.h"

#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace {

std::string U32(uint32_t value)
{
    return {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF), char(value >> 24)};
}

// An owner that records what reaches it.
class CRecordingOwner : public CGameSocketOwner {
public:
    std::vector<std::string> m_calls;

    void Register(CGameSocket& socket)
    {
        socket.m_pOwner = this;
        socket.m_pfnClose = [this](int reason) { return Record("close " + std::to_string(reason)); };
        socket.m_pfnDefault = [this](const ServerMessage* f) { return Record("message", f); };
        socket.m_pfnPlayerDropped = [this](const ServerMessage* f) { return Record("dropped", f); };
        socket.m_pfnPlayerBack = [this](const ServerMessage* f) { return Record("back", f); };
        socket.m_pfnTrusteeshipCancel = [this](const ServerMessage* f) { return Record("cancel", f); };
        socket.m_pfnTrusteeship = [this](const ServerMessage* f) { return Record("trustee", f); };
    }

private:
    int Record(const std::string& what, const ServerMessage* frame = nullptr)
    {
        char id[16] = "";
        if (frame)
            std::snprintf(id, sizeof(id), " 0x%X", unsigned(frame->m_dwId));
        m_calls.push_back(what + id);
        return 7;
    }
};

class GameSocketTest : public AppTest {
protected:
    void Connect(CFakeGameServer& server)
    {
        server.Start();
        ASSERT_TRUE(m_socket.Connect("127.0.0.1", server.Port(), FALSE));
        m_socket.SetCallbacks(ShowPlatformTextNotice, ShowPlatformStringNotice);
    }
    bool WaitCalls(size_t count)
    {
        return PumpUntil([&] { return m_owner.m_calls.size() >= count; });
    }

    void TearDown() override
    {
        theApp.ExitInstance();  // the connection goes with the run
        AppTest::TearDown();
    }

    // The application's own socket: a notice that ends the game closes it.
    CGameSocket& m_socket = theApp.GetSocket();
    CRecordingOwner m_owner;
};

} // namespace

TEST_F(GameSocketTest, EveryFrameTheGameOwnsReachesTheOwnerUntilTheClose)
{
    CFakeGameServer server;
    server.SendFrame(0xB001, U32(1))
        .SendFrame(0x229, std::string(20, '\0') + U32(2))
        .SendFrame(0x22A, std::string(20, '\0') + U32(2))
        .SendFrame(0x8000021B, U32(0), 0u)
        .SendFrame(0xB0A2, "")
        .Close();
    m_owner.Register(m_socket);
    Connect(server);
    ASSERT_TRUE(WaitCalls(6)) << m_owner.m_calls.size();
    const std::vector<std::string> expected = {"message 0xB001", "dropped 0x229", "back 0x22A",
                                               "cancel 0x8000021B", "message 0xB0A2", "close 0"};
    EXPECT_EQ(m_owner.m_calls, expected);
    EXPECT_EQ(m_socket.GetLastTrusteeshipResult(), 7);
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(GameSocketTest, WithoutAnOwnerTheGameLeavesFramesToThePlatform)
{
    CFakeGameServer server;
    // Behind the game's frame, a platform message the socket shows in its flags: once it is
    // handled, the two frames before it were too.
    server.SendFrame(0x8000021B, U32(0), 0u).SendFrame(0xB001, U32(1)).SendFrame(0x22D, U32(0)).Pause();
    m_socket.m_bCloseAllowed = TRUE;
    Connect(server);
    ASSERT_TRUE(PumpUntil([&] { return !m_socket.m_bCloseAllowed; }));
    EXPECT_TRUE(m_owner.m_calls.empty());
    EXPECT_EQ(m_socket.GetLastTrusteeshipResult(), 1);
    server.Continue();
}

TEST_F(GameSocketTest, DroppedConnectionTakesTheOwnersWayWhenRegistered)
{
    CFakeGameServer server;
    server.Pause();
    m_owner.Register(m_socket);
    int drops = 0;
    m_socket.m_pfnDropConnection = [&drops](int) { return ++drops; };
    Connect(server);
    m_socket.DropConnection(0);
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(m_socket.IsOpen());  // the owner decides
    m_socket.m_pfnDropConnection = nullptr;
    m_socket.DropConnection(0);
    EXPECT_FALSE(m_socket.IsOpen());
    server.Continue();
}

TEST_F(GameSocketTest, TextNoticeFromTheServerIsShownThroughTheRules)
{
    CFakeGameServer server;
    server.SendFrame(0x234, U32(0) + U32(0x40) + U32(0) + std::string("[张三]说：你好") + std::string(1, '\0')).Pause();
    m_owner.Register(m_socket);
    Connect(server);
    ASSERT_TRUE(PumpUntil([&] { return !m_notices.m_shown.empty(); }));
    EXPECT_EQ(m_notices.m_shown[0].text, "张三[张三]说：你好");
    EXPECT_EQ(m_notices.m_shown[0].style, 0x40u);
    EXPECT_TRUE(m_socket.IsOpen());
    server.Continue();
}

TEST_F(GameSocketTest, NoticeThatEndsTheGameSaysGoodbyeAndCloses)
{
    CFakeGameServer server;
    server.SendFrame(0x234, U32(0) + U32(0x30) + U32(0xFFFFFFFF) + std::string("请您离开") + std::string(1, '\0'))
        .ExpectFrame(0x202)
        .ExpectClose();
    m_owner.Register(m_socket);
    Connect(server);
    ASSERT_TRUE(PumpUntil([&] { return !m_socket.IsOpen(); }));
    ASSERT_TRUE(server.WaitDone());
    ASSERT_EQ(m_notices.m_shown.size(), 1u);
    EXPECT_EQ(m_notices.m_shown[0].text, "请您离开");
    EXPECT_FALSE(g_bShowNotice);
    EXPECT_FALSE(m_socket.IsOpen());
    // After the game ended, the platform's connection notices are not shown any more.
    ShowPlatformStringNotice(29900, 0x30, -1);
    EXPECT_EQ(m_notices.m_shown.size(), 1u);
}

namespace {

// The last frames of a game as the server sends them before it closes: the winning move (its
// animation pauses server input), the hand's results (their window pauses it too) and the end of
// the game (whose handler answers the server).
constexpr DWORD kWin = 0xB201;
constexpr DWORD kResults = 0xB202;
constexpr DWORD kGameEnd = 0xB203;

std::string Hex(DWORD id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", unsigned(id));
    return text;
}

// A game socket whose owner records each frame and the close (with the socket's error), and
// switches input and answers as the table does for the frames above.
class CEndingGameSocket : public CGameSocket {
public:
    CEndingGameSocket()
    {
        SetShowMessages(FALSE);
        m_pOwner = &m_owner;
        m_pfnDefault = [this](const ServerMessage* frame) {
            m_calls.push_back(Hex(frame->m_dwId));
            if (frame->m_dwId == kWin || frame->m_dwId == kResults)
                PauseNotify();
            if (frame->m_dwId == kGameEnd)
                m_bAnswered = SendReady();
            return 0;
        };
        m_pfnClose = [this](int) {
            m_calls.push_back("close");
            return 0;
        };
    }
    ~CEndingGameSocket() override
    {
        m_pfnDefault = nullptr;
        m_pfnClose = nullptr;
    }
    void OnClose(int nErrorCode) override
    {
        m_closeErrors.push_back(nErrorCode);
        CGameSocket::OnClose(nErrorCode);
    }
    DWORD Held()
    {
        DWORD held = 0;
        return IOCtl(FIONREAD_REQUEST, &held) ? held : 0;
    }

    CGameSocketOwner m_owner;
    std::vector<std::string> m_calls;
    std::vector<int> m_closeErrors;
    BOOL m_bAnswered = TRUE;
};

} // namespace

// The server ends the game and closes right after the last hand's frames, while the client still
// shows the win with server input paused; its next keep-alive finds the connection reset. Nothing
// more can be sent, but every frame the server sent before its end is still handed on, in order,
// pauses honoured, and only then the close, once. The frames may wait in the socket's queue (read
// before the pause) or still in the socket itself.
TEST(GameSocketEndTest, AResetWriteClosesOnlyAfterTheFramesTheServerSentBeforeItsEnd)
{
    const struct {
        const char* what;
        bool readBeforeThePause;  // else the frames are still in the socket
        bool resetAtOnce;         // else the server closes and the client's first write is reset
    } cases[] = {
        {"queued, reset", true, true},
        {"queued, closed and then reset", true, false},
        {"in the socket, reset", false, true},
        {"in the socket, closed and then reset", false, false},
    };
    const std::string results = BuildFrame(kResults, std::string(600, 'r'));
    const std::string end = BuildFrame(kGameEnd, "end of the game");
    const std::string bytes = BuildFrame(kWin, "win") + results + end;
    const std::vector<std::string> all = {Hex(kWin), Hex(kResults), Hex(kGameEnd), "close"};
    auto firstOf = [&all](size_t count) { return std::vector<std::string>(all.begin(), all.begin() + long(count)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t port = 0;
        int listener = testnet::Listen(&port);
        ASSERT_GE(listener, 0);
        CEndingGameSocket socket;
        ASSERT_TRUE(socket.Create());
        socket.CAsyncSocket::Connect("127.0.0.1", port);
        int server = testnet::Accept(listener, nullptr);
        testnet::CloseFd(listener);
        ASSERT_GE(server, 0);
        // Input off (a deal's animation) while the frames come, so that they wait in the socket.
        socket.PauseNotify();
        ASSERT_TRUE(testnet::WriteAll(server, bytes));
        ASSERT_TRUE(PumpUntil([&] { return socket.Held() == bytes.size(); }));
        if (c.readBeforeThePause) {
            // Read at once: the win's handler pauses input again, with the rest queued behind it.
            socket.ResumeNotify();
            ASSERT_TRUE(PumpUntil([&] { return !socket.m_calls.empty(); }));
            ASSERT_EQ(socket.m_calls, firstOf(1));
            ASSERT_EQ(socket.GetQueuedBytes(), results.size() + end.size());
            ASSERT_EQ(socket.Held(), 0u);
        }
        if (c.resetAtOnce) {
            const linger reset{1, 0};
            setsockopt(server, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            testnet::CloseFd(server);
        } else {
            testnet::CloseFd(server);
            ASSERT_TRUE(socket.SendKeepAlive()) << "the closed side takes the bytes and answers with a reset";
        }
        // The reset has come once the connection is shut both ways (a close alone shuts one).
        pollfd fd{socket.m_hSocket, 0, 0};
        ASSERT_EQ(poll(&fd, 1, testnet::kWaitMs), 1);
        ASSERT_TRUE(fd.revents & (POLLERR | POLLHUP));

        EXPECT_FALSE(socket.SendKeepAlive());
        EXPECT_EQ(socket.GetLostError(), WSAECONNRESET);
        EXPECT_FALSE(socket.IsOpenLocked());
        PumpPending();
        const size_t before = c.readBeforeThePause ? 1 : 0;
        EXPECT_EQ(socket.m_calls, firstOf(before)) << "nothing handed on, and no close, while input is paused";
        EXPECT_TRUE(socket.IsOpen());
        // Each resume hands on the next frame, whose handler pauses input again, until the last.
        for (size_t shown = before + 1; shown <= 3; ++shown) {
            socket.ResumeNotify();
            ASSERT_TRUE(PumpUntil([&] { return socket.m_calls.size() >= shown; }));
            if (shown == 3)
                break;
            PumpPending();
            EXPECT_EQ(socket.m_calls, firstOf(shown));
            EXPECT_TRUE(socket.IsOpen());
        }
        ASSERT_TRUE(PumpUntil([&] { return !socket.IsOpen(); }));
        PumpPending();
        EXPECT_EQ(socket.m_calls, all) << "every frame, in order, then the close once";
        EXPECT_EQ(socket.m_closeErrors, std::vector<int>{WSAECONNRESET});
        EXPECT_FALSE(socket.m_bAnswered) << "the game end's answer fails at once";
        EXPECT_EQ(socket.GetLostError(), 0) << "a new connection starts afresh";
    }
}
