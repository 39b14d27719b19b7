// The frame's send operation: the spectator's one request, the retries with their growing pauses
// while the socket stays open, and whole frames on the wire when two threads send at once.

#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"

#include "client/app/GameSocket.h"
#include "client/frame/MainFrame.h"
#include "platform/net/ServerMessage.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// A socket whose sends fail a set number of times; a real handle, so that it counts as open
// until the test closes it.
class CScriptedSocket : public CGameSocket {
public:
    BOOL SendRequest(const ServerMessage* frame, ReplyWait, FramePtr*, DWORD) override
    {
        m_sent.push_back(frame->m_dwId);
        return int(m_sent.size()) > m_nFailures;
    }
    std::vector<DWORD> m_sent;
    int m_nFailures = 0;
};

class MainFrameSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_socket.Create());
        m_frame.SetRequestSocket(&m_socket);
        m_frame.SetSendPause([this](DWORD ms) {
            m_pauses.push_back(ms);
            if (int(m_pauses.size()) == m_nCloseAtPause)
                m_socket.Close();
        });
    }
    void TearDown() override
    {
        theApp.m_bWatcher = FALSE;
        m_socket.Close();
    }
    BOOL Send(DWORD id)
    {
        FramePtr request = AllocFrame(id, 8);
        return m_frame.SendMsg(request.get());
    }

    CScriptedSocket m_socket;
    CMainFrame m_frame;
    std::vector<DWORD> m_pauses;
    int m_nCloseAtPause = 0;
};

TEST_F(MainFrameSendTest, SpectatorSendsOnlyTheSeatRequestAndNeverRetries)
{
    theApp.m_bWatcher = TRUE;
    EXPECT_FALSE(Send(0xB016));
    EXPECT_FALSE(Send(0x21B));
    EXPECT_TRUE(Send(0x1AB));
    EXPECT_EQ(m_socket.m_sent, (std::vector<DWORD>{0x1AB}));
    m_socket.m_nFailures = 5;
    EXPECT_FALSE(Send(0x1AB));
    EXPECT_TRUE(m_pauses.empty());
    // A player sends everything.
    theApp.m_bWatcher = FALSE;
    m_socket.m_sent.clear();
    m_socket.m_nFailures = 0;
    EXPECT_TRUE(Send(0xB016));
    EXPECT_TRUE(Send(0x1AB));
    EXPECT_EQ(m_socket.m_sent, (std::vector<DWORD>{0xB016, 0x1AB}));
}

TEST_F(MainFrameSendTest, RetriesWithGrowingPausesUntilOneSendGoesThrough)
{
    const struct {
        int failures;
        BOOL result;
        size_t sends;
        std::vector<DWORD> pauses;
    } cases[] = {
        {0, TRUE, 1, {}},
        {3, TRUE, 4, {100, 200, 300}},
        {10, TRUE, 11, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {50, FALSE, 11, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
    };
    for (const auto& c : cases) {
        m_socket.m_sent.clear();
        m_pauses.clear();
        m_socket.m_nFailures = c.failures;
        EXPECT_EQ(Send(0xB019), c.result) << c.failures;
        EXPECT_EQ(m_socket.m_sent.size(), c.sends) << c.failures;
        EXPECT_EQ(m_pauses, c.pauses) << c.failures;
    }
}

TEST_F(MainFrameSendTest, RetriesStopAtOnceWhenTheSocketCloses)
{
    m_socket.m_nFailures = 50;
    m_nCloseAtPause = 3;
    EXPECT_FALSE(Send(0xB01A));
    EXPECT_EQ(m_pauses, (std::vector<DWORD>{100, 200, 300}));
    EXPECT_EQ(m_socket.m_sent.size(), 4u);  // the first send and the three retries before the close
    // A socket closed before the first failure is not tried again.
    m_pauses.clear();
    m_socket.m_sent.clear();
    EXPECT_FALSE(Send(0xB01A));
    EXPECT_TRUE(m_pauses.empty());
    EXPECT_EQ(m_socket.m_sent.size(), 1u);
}

TEST_F(MainFrameSendTest, TooLongARequestIsRefusedBeforeTheSocket)
{
    FramePtr request = AllocFrame(0xB016, KQ_MAX_FRAME);
    EXPECT_FALSE(m_frame.SendMsg(request.get()));
    EXPECT_TRUE(m_socket.m_sent.empty());
    EXPECT_FALSE(m_frame.SendMsg(nullptr));
}

// A request whose every body byte tells its sender and number, so a frame cut into by another
// thread's bytes shows.
FramePtr StampedRequest(DWORD sender, DWORD number)
{
    const DWORD length = 1000 + (number * 7919) % 60000;
    FramePtr request = AllocFrame(0xB100 + sender, length);
    for (DWORD i = 0; i < length; ++i)
        request->Body()[i] = BYTE(sender * 16 + number % 16);
    return request;
}

// A server that resets the connection while the client has not yet read to its end (the client far
// behind a table that ended): the first failed write marks the connection gone, no request is
// tried again on either thread, and the close reaches the owner once, from the message loop.
TEST(MainFrameSendLostTest, AConnectionResetEndsTheRetriesAndClosesFromTheMessageLoop)
{
    uint16_t port = 0;
    int listener = testnet::Listen(&port);
    ASSERT_GE(listener, 0);
    CGameSocket socket;
    socket.SetShowMessages(FALSE);
    ASSERT_TRUE(socket.Create());
    socket.CAsyncSocket::Connect("127.0.0.1", port);
    int server = testnet::Accept(listener, nullptr);
    ASSERT_GE(server, 0);
    // Unread bytes on the client's side, then a reset.
    ASSERT_TRUE(testnet::WriteAll(server, std::string(64, 'x')));
    const linger reset{1, 0};
    setsockopt(server, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    testnet::CloseFd(server);
    testnet::CloseFd(listener);
    pollfd fd{socket.m_hSocket, POLLIN, 0};
    ASSERT_EQ(poll(&fd, 1, testnet::kWaitMs), 1);
    ASSERT_TRUE(fd.revents & (POLLERR | POLLHUP));

    CGameSocketOwner owner;
    int closes = 0;
    socket.m_pOwner = &owner;
    socket.m_pfnClose = [&](int) { return ++closes; };
    CMainFrame frame;
    frame.SetRequestSocket(&socket);
    std::atomic<int> pauses{0};
    frame.SetSendPause([&](DWORD) { ++pauses; });
    EXPECT_FALSE(frame.SendMsg(AllocFrame(0xB016, 8).get()));
    EXPECT_EQ(socket.GetLostError(), WSAECONNRESET);
    EXPECT_FALSE(socket.IsOpenLocked());
    BOOL workerSent = TRUE;
    std::thread worker([&] { workerSent = frame.SendMsg(AllocFrame(0x8000B012, 8).get()); });
    worker.join();
    EXPECT_FALSE(workerSent);
    EXPECT_EQ(pauses.load(), 0) << "a gone connection is not tried again";
    // Not inside the sending handler: the close waits for the message loop.
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(PumpUntil([&] { return closes > 0; }));
    PumpPending();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.GetLostError(), 0) << "a new connection starts afresh";
    socket.m_pfnClose = nullptr;
}

// A server that stops reading while a worker thread writes a frame too large for the buffers: the
// worker gives up after its wait, with part of the frame on the wire. That connection can never
// carry a whole frame again, so it is closed, and the frame is not tried again: the server sees
// the cut frame end with the connection instead of a whole frame after it.
TEST(MainFrameSendLostTest, AFrameCutByAStalledWriteClosesTheConnectionInsteadOfBeingSentAgain)
{
    uint16_t port = 0;
    int listener = testnet::Listen(&port);
    ASSERT_GE(listener, 0);
    // Small buffers on both sides, set before the connection exists (the server's comes from
    // its listener): the frame is far more than they hold together.
    const int small = 4096;
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    CGameSocket socket;
    socket.SetShowMessages(FALSE);
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.SetSockOpt(SO_SNDBUF, &small, sizeof(small)));
    socket.CAsyncSocket::Connect("127.0.0.1", port);
    int server = testnet::Accept(listener, nullptr);
    ASSERT_GE(server, 0);
    socket.SetWorkerWriteLimit(100);

    CGameSocketOwner owner;
    int closes = 0;
    socket.m_pOwner = &owner;
    socket.m_pfnClose = [&](int) { return ++closes; };
    CMainFrame frame;
    frame.SetRequestSocket(&socket);
    std::atomic<int> pauses{0};
    frame.SetSendPause([&](DWORD) { ++pauses; });
    constexpr DWORD kBody = KQ_MAX_FRAME - 8;
    BOOL sent = TRUE;
    std::thread worker([&] { sent = frame.SendMsg(AllocFrame(0xB016, kBody).get()); });
    worker.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(pauses.load(), 0) << "a cut frame is not sent again";
    EXPECT_NE(socket.GetLostError(), 0);
    EXPECT_FALSE(socket.IsOpenLocked());
    EXPECT_TRUE(PumpUntil([&] { return closes > 0; }));
    EXPECT_FALSE(socket.IsOpen());
    // The server reads what came, and then the end of the connection, before the frame's end.
    std::string got;
    char buffer[65536];
    for (;;) {
        pollfd fd{server, POLLIN, 0};
        if (poll(&fd, 1, testnet::kWaitMs) != 1)
            break;
        const ssize_t n = recv(server, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        got.append(buffer, size_t(n));
    }
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), size_t(kBody) + 8);
    testnet::CloseFd(server);
    testnet::CloseFd(listener);
    socket.m_pfnClose = nullptr;
}

class MainFrameSendWireTest : public AppTest {
protected:
    void TearDown() override
    {
        theApp.ExitInstance();
        AppTest::TearDown();
    }
};

TEST_F(MainFrameSendWireTest, TwoThreadsSendingAtOnceGiveTheServerOnlyWholeFrames)
{
    constexpr int kEach = 150;
    CFakeGameServer server;
    server.ExpectFrames(2 * kEach);
    server.Start();
    CGameSocket& socket = theApp.GetSocket();
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), FALSE));
    // A small send buffer: most frames go out in pieces, with waits for room between them.
    const int sendBuffer = 4096;
    ASSERT_TRUE(socket.SetSockOpt(SO_SNDBUF, &sendBuffer, sizeof(sendBuffer)));
    CMainFrame frame;
    frame.SetRequestSocket(&socket);
    frame.SetSendPause([](DWORD) {});
    int workerSent = 0;
    std::thread worker([&] {
        for (int n = 0; n < kEach; ++n)
            workerSent += frame.SendMsg(StampedRequest(2, DWORD(n)).get()) ? 1 : 0;
    });
    int ownSent = 0;
    for (int n = 0; n < kEach; ++n)
        ownSent += frame.SendMsg(StampedRequest(1, DWORD(n)).get()) ? 1 : 0;
    worker.join();
    EXPECT_EQ(ownSent, kEach);
    EXPECT_EQ(workerSent, kEach);
    ASSERT_TRUE(server.WaitDone(10000));
    EXPECT_TRUE(server.Failures().empty());
    int next[3] = {};
    for (const FakeFrame& got : server.Frames()) {
        const DWORD sender = got.id - 0xB100;
        ASSERT_TRUE(sender == 1 || sender == 2) << std::hex << got.id;
        const FramePtr expected = StampedRequest(sender, DWORD(next[sender]++));
        ASSERT_EQ(got.length, expected->m_dwLength);
        EXPECT_EQ(got.body, std::string(reinterpret_cast<const char*>(expected->Body()), expected->m_dwLength))
            << "sender " << sender << " frame " << next[sender] - 1;
    }
    EXPECT_EQ(next[1], kEach);
    EXPECT_EQ(next[2], kEach);
}

}  // namespace

namespace {

class MainFrameServerInputTest : public AppTest {
protected:
    CMainFrame* Start()
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        server.Start();
        SetLaunchRecord(0, server.Port());
        if (!RunInitInstance())
            return nullptr;
        return theApp.GetMainFrame();
    }
    CFakeGameServer server;
};

TEST_F(MainFrameServerInputTest, PauseTurnsInputOffUntilTimerOneAndAnyThreadMaySwitchIt)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CGameSocket& socket = theApp.GetSocket();
    ASSERT_TRUE(socket.IsNotifyOn());
    {
        CManualClock clock;
        frame->PauseServerInput(700);
        EXPECT_FALSE(socket.IsNotifyOn());
        // A second pause replaces the first; nothing at all for 0 ms.
        frame->PauseServerInput(900);
        frame->PauseServerInput(0);
        clock.Advance(899);
        PumpPending();
        EXPECT_FALSE(socket.IsNotifyOn());
        clock.Advance(2);
        PumpPending();
        EXPECT_TRUE(socket.IsNotifyOn());
    }
    // Another thread's switch runs on the frame's thread, and the caller goes on once it did.
    std::atomic<bool> offSeen{false}, done{false};
    std::thread worker([&] {
        frame->SetServerInput(FALSE);
        offSeen = !socket.IsNotifyOn();
        frame->SetServerInput(TRUE);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(offSeen);
    EXPECT_TRUE(socket.IsNotifyOn());
    EXPECT_EQ(frame->SendMessage(WM_SET_SERVER_INPUT, 0, 0), 1);
    EXPECT_FALSE(socket.IsNotifyOn());
    EXPECT_EQ(frame->SendMessage(WM_SET_SERVER_INPUT, 1, 0), 1);
    EXPECT_TRUE(socket.IsNotifyOn());
    EndRun();
}

}  // namespace
