// A burst of frames read by one notification: every whole frame handed on in order, one per
// handler call; a pause between two of them holds the rest until the resume; a partial frame waits
// for its rest; a message loop inside a handler still sees the frames behind it.

#include "tests/platform/net/KQSocketFixture.h"

#include "host/user/hostwait.h"

#include <algorithm>
#include <string>
#include <time.h>

using namespace testnet;

namespace {

// Real seconds, for a bound that must not dispatch messages while it waits.
double RealSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Frames 0x2100, 0x2101, ... with bodies that name their place.
std::string Burst(int count, DWORD firstId = 0x2100)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += BuildFrame(firstId + DWORD(i), "frame " + std::to_string(i));
    return bytes;
}

std::vector<DWORD> Ids(int count, DWORD firstId = 0x2100)
{
    std::vector<DWORD> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(firstId + DWORD(i));
    return ids;
}

class KQSocketBurstTest : public KQSocketTest {
protected:
    // Connects with the server held before its first step, lets it send, and waits (bounded, in
    // real time) until the socket holds bytes bytes, so one notification finds them all. A
    // receiveBuffer (bytes) lets the socket hold more than it would by default.
    void ConnectAndWaitFor(CFakeGameServer& server, size_t bytes, int receiveBuffer = 0)
    {
        server.Start();
        ASSERT_TRUE(ConnectTo(server));
        if (receiveBuffer > 0) {
            ASSERT_TRUE(m_socket.SetSockOpt(SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer)));
        }
        server.Continue();
        const double deadline = RealSeconds() + 5;
        DWORD available = 0;
        while ((!m_socket.IOCtl(FIONREAD_REQUEST, &available) || available < bytes) &&
               RealSeconds() < deadline)
            WaitForThreadMessage(10);
        ASSERT_EQ(available, bytes);
    }

    // Dispatches the thread's messages one at a time until one of them handed a frame on (the
    // socket's read notification); the test then checks what that one message did.
    void DispatchOne()
    {
        const size_t before = m_socket.m_passedOn.size();
        const double deadline = RealSeconds() + 5;
        while (m_socket.m_passedOn.size() == before && RealSeconds() < deadline) {
            MSG msg;
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                WaitForThreadMessage(10);
                continue;
            }
            DispatchMessage(&msg);
        }
        ASSERT_GT(m_socket.m_passedOn.size(), before);
    }
};

} // namespace

TEST_F(KQSocketBurstTest, OneNotificationHandsOnTheWholeBurstInOrderOneFramePerCall)
{
    const std::string bytes = Burst(200);
    CFakeGameServer server;
    server.Pause().Send(bytes);
    int depth = 0;
    int deepest = 0;
    ConnectAndWaitFor(server, bytes.size());
    // The handler records its depth on entry; it never returns into a nested call of itself.
    m_socket.m_onFrame = [&](ServerMessage*) {
        deepest = std::max(deepest, ++depth);
        --depth;
    };

    DispatchOne();
    ASSERT_EQ(m_socket.PassedOnIds(), Ids(200));
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(WireBytes(m_socket.m_passedOn[size_t(i)].get()), BuildFrame(0x2100 + DWORD(i), "frame " + std::to_string(i)));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(m_socket.GetBufferedSize(nullptr), 0u);
    PumpPending();
    EXPECT_EQ(m_socket.m_passedOn.size(), 200u) << "nothing handed on twice";
    EXPECT_TRUE(m_socket.IsOpen());
}

TEST_F(KQSocketBurstTest, InputSwitchedOffAndOnInsideEachHandlerNeverNestsTheNextFrame)
{
    // As a notice does: input off for the handler's box, on again before the handler returns. The
    // frames behind follow from the loop that called the handler, one level deep however many.
    struct Case {
        const char* what;
        std::function<void(CKQSocket&)> offAndOn;
    };
    const Case cases[] = {
        {"pause", [](CKQSocket& s) { s.PauseNotify(); s.ResumeNotify(); }},
        {"hold", [](CKQSocket& s) { s.HoldNotify(); s.ReleaseNotify(); }},
        {"both", [](CKQSocket& s) { s.PauseNotify(); s.HoldNotify(); s.ReleaseNotify(); s.ResumeNotify(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_socket.m_passedOn.clear();
        const std::string bytes = Burst(300);
        CFakeGameServer server;
        server.Pause().Send(bytes);
        ConnectAndWaitFor(server, bytes.size());
        int depth = 0;
        int deepest = 0;
        m_socket.m_onFrame = [&](ServerMessage*) {
            deepest = std::max(deepest, ++depth);
            c.offAndOn(m_socket);
            --depth;
        };

        DispatchOne();
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(300));
        EXPECT_EQ(deepest, 1);
        PumpPending();
        EXPECT_EQ(m_socket.m_passedOn.size(), 300u) << "nothing handed on twice";
        m_socket.m_onFrame = nullptr;
        m_socket.Close();
    }
}

TEST_F(KQSocketBurstTest, APauseInsideTheBurstHoldsTheRestUntilTheResume)
{
    struct Case {
        const char* what;
        std::function<void(CKQSocket&)> off;
        std::function<void(CKQSocket&)> on;
    };
    const Case cases[] = {
        {"pause", [](CKQSocket& s) { s.PauseNotify(); }, [](CKQSocket& s) { s.ResumeNotify(); }},
        {"hold", [](CKQSocket& s) { s.HoldNotify(); }, [](CKQSocket& s) { s.ReleaseNotify(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_socket.m_passedOn.clear();
        m_socket.m_onFrame = nullptr;
        const std::string first = Burst(30);
        const std::string later = Burst(5, 0x2200);
        CFakeGameServer server;
        server.Pause().Send(first).Pause().Send(later);
        ConnectAndWaitFor(server, first.size());
        // The handler of the tenth frame switches notifications off, as an animation does.
        m_socket.m_onFrame = [&](ServerMessage* frame) {
            if (frame->m_dwId == 0x2109)
                c.off(m_socket);
        };

        DispatchOne();
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(10));
        // More data and every message the thread has: nothing is handed on while it lasts.
        server.Continue();
        ASSERT_TRUE(PumpUntil([&] {
            DWORD available = 0;
            return m_socket.IOCtl(FIONREAD_REQUEST, &available) && available == later.size();
        }));
        PumpPending();
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(10));

        c.on(m_socket);
        std::vector<DWORD> all = Ids(30);
        const std::vector<DWORD> after = Ids(5, 0x2200);
        all.insert(all.end(), after.begin(), after.end());
        EXPECT_EQ(m_socket.PassedOnIds(), all) << "the rest at the resume, in order, each once";
        PumpPending();
        EXPECT_EQ(m_socket.m_passedOn.size(), all.size());
        m_socket.Close();
    }
}

TEST_F(KQSocketBurstTest, PackedFramesWaitPackedAndUnpackInTheirTurn)
{
    // Each frame is about a kilobyte on the wire and a megabyte unpacked; a plain frame between
    // them keeps its place.
    constexpr int kPacked = 24;
    const DWORD bodyLength = KQ_MAX_UNPACKED_FRAME - 8;
    std::string bytes;
    std::vector<DWORD> ids;
    for (int i = 0; i < kPacked; ++i) {
        std::string body(bodyLength, '\0');
        body[0] = char(i);
        bytes += BuildCompressedFrame(0x2700 + DWORD(i), body);
        ids.push_back(0x2700 + DWORD(i));
        if (i == kPacked / 2) {
            bytes += BuildFrame(0x2780, "plain");
            ids.push_back(0x2780);
        }
    }
    CFakeGameServer server;
    server.Pause().Send(bytes);
    ConnectAndWaitFor(server, bytes.size());
    DWORD mostQueued = 0;
    std::vector<DWORD> seen;
    m_socket.m_onFrame = [&](ServerMessage* frame) {
        mostQueued = std::max(mostQueued, m_socket.GetQueuedBytes());
        seen.push_back(frame->m_dwId);
        if (frame->m_dwId != 0x2780) {
            EXPECT_EQ(frame->m_dwLength, bodyLength);
            EXPECT_EQ(frame->Body()[0], BYTE(frame->m_dwId - 0x2700));
        }
        m_socket.m_passedOn.back().reset();  // the test keeps no megabytes either
    };

    DispatchOne();
    EXPECT_EQ(seen, ids);
    EXPECT_GT(mostQueued, 0u);
    EXPECT_LE(mostQueued, bytes.size()) << "no more than was read waits in the queue";
    EXPECT_EQ(m_socket.GetQueuedBytes(), 0u);
    EXPECT_TRUE(m_socket.IsOpen());
}

TEST_F(KQSocketBurstTest, APartialFrameWaitsForItsRest)
{
    const std::string whole = Burst(3);
    const std::string last = BuildFrame(0x2300, std::string(500, 'p'));
    const size_t cut = 100;
    CFakeGameServer server;
    server.Pause().Send(whole + last.substr(0, cut)).Pause().Send(last.substr(cut));
    ConnectAndWaitFor(server, whole.size() + cut);

    DispatchOne();
    EXPECT_EQ(m_socket.PassedOnIds(), Ids(3));
    DWORD expected = 0;
    EXPECT_EQ(m_socket.GetBufferedSize(&expected), cut);
    EXPECT_EQ(expected, last.size());
    PumpPending();
    EXPECT_EQ(m_socket.m_passedOn.size(), 3u);

    server.Continue();
    ASSERT_TRUE(WaitPassedOn(4));
    EXPECT_EQ(WireBytes(m_socket.m_passedOn[3].get()), last);
    EXPECT_EQ(m_socket.GetBufferedSize(nullptr), 0u);
}

TEST_F(KQSocketBurstTest, AWaitInsideAHandlerGetsItsReplyFromTheFramesBehind)
{
    // The reply the first frame's handler waits for is already read, behind another frame.
    const std::string bytes = BuildFrame(0x2400, "asks") + BuildFrame(0x2401, "between") +
                              BuildFrame(0x80002402, "the answer", 1);
    CFakeGameServer server;
    server.Pause().Send(bytes).ExpectFrame(0x2402);
    ConnectAndWaitFor(server, bytes.size());
    FramePtr reply;
    BOOL answered = FALSE;
    std::vector<DWORD> seenInsideTheWait;
    m_socket.m_onFrame = [&](ServerMessage* frame) {
        if (frame->m_dwId != 0x2400)
            return;
        FramePtr request = MakeFrame(0x2402, "q", 1);
        answered = m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep, &reply);
        seenInsideTheWait = m_socket.PassedOnIds();
    };

    DispatchOne();
    EXPECT_TRUE(answered);
    ASSERT_TRUE(reply);
    EXPECT_EQ(WireBytes(reply.get()), BuildFrame(0x80002402, "the answer", 1));
    EXPECT_EQ(seenInsideTheWait, (std::vector<DWORD>{0x2400, 0x2401}));
    EXPECT_EQ(m_socket.PassedOnIds(), (std::vector<DWORD>{0x2400, 0x2401}));
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(KQSocketBurstTest, TheEndOfTheStreamComesAfterTheFramesBeforeIt)
{
    struct Case {
        const char* what;
        std::string tail;
        int closeError;
    };
    const Case cases[] = {
        {"the server closes", "", 0},
        {"a frame too long follows", U32Bytes(0x2500) + U32Bytes(KQ_MAX_FRAME), WSAEMSGSIZE},
        {"a frame that does not unpack follows",
         BuildCompressedFrame(0x2501, std::string(500, 'c'), {}, 501) + BuildFrame(0x2502, "never"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_socket.m_passedOn.clear();
        m_socket.m_closes.clear();
        m_socket.m_onFrame = nullptr;
        const std::string bytes = Burst(8) + c.tail;
        CFakeGameServer server;
        server.Pause().Send(bytes).Close();
        ConnectAndWaitFor(server, bytes.size());
        m_socket.m_onFrame = [&](ServerMessage* frame) {
            if (frame->m_dwId == 0x2102)
                m_socket.PauseNotify();
        };

        DispatchOne();
        // The stream's end is known now, but the frames still held keep the connection open.
        PumpPending();
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(3));
        EXPECT_TRUE(m_socket.IsOpen());
        m_socket.ResumeNotify();
        ASSERT_TRUE(PumpUntil([&] { return !m_socket.IsOpen(); }));
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(8));
        EXPECT_EQ(m_socket.m_closes, std::vector<int>{c.closeError});
        m_socket.Close();
    }
}

TEST_F(KQSocketBurstTest, AnEndAfterTheFramesReceivedClosesOnceTheSocketHoldsNothingMore)
{
    // This side can send no more (a write found the connection gone), but what the server sent
    // before its end still counts: the frames already read and those still in the socket (the
    // queue was at its bound) are handed on, a pause honoured, and the socket closes with the
    // error given once it holds nothing more, whether the server closed or is still there. With
    // nothing left to hand on, a pause has nothing to hold back: the close comes at once.
    struct Case {
        const char* what;
        int count;  // the third frame's handler pauses input
        bool serverCloses;
    };
    const Case cases[] = {
        {"queued, the server closed", 8, true},
        {"queued, the server still there", 8, false},
        {"past the queue's bound, the rest still in the socket", 20000, true},
        {"nothing left, the server closed", 3, true},
        {"nothing left, the server still there", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_socket.m_passedOn.clear();
        m_socket.m_closes.clear();
        m_socket.m_onFrame = nullptr;
        const std::string bytes = Burst(c.count);
        CFakeGameServer server;
        server.Pause().Send(bytes);
        if (c.serverCloses)
            server.Close();
        else
            server.Pause();
        ConnectAndWaitFor(server, bytes.size(), 4 << 20);
        m_socket.m_onFrame = [&](ServerMessage* frame) {
            if (frame->m_dwId == 0x2102)
                m_socket.PauseNotify();
        };

        DispatchOne();
        ASSERT_EQ(m_socket.PassedOnIds(), Ids(3));
        DWORD held = 0;
        ASSERT_TRUE(m_socket.IOCtl(FIONREAD_REQUEST, &held));
        EXPECT_EQ(held > 0, c.count > 8) << "what the queue's bound left in the socket";
        m_socket.EndAfterReceived(WSAECONNRESET);
        m_socket.EndAfterReceived(WSAECONNABORTED);  // a second write's error changes nothing
        PumpPending();
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(3)) << "nothing while input is paused";
        if (c.count > 3) {
            EXPECT_TRUE(m_socket.m_closes.empty());
            EXPECT_TRUE(m_socket.IsOpen());
            m_socket.ResumeNotify();
            ASSERT_TRUE(PumpUntil([&] { return !m_socket.IsOpen(); }));
            PumpPending();
        }
        EXPECT_FALSE(m_socket.IsOpen());
        EXPECT_EQ(m_socket.PassedOnIds(), Ids(c.count));
        EXPECT_EQ(m_socket.m_closes, std::vector<int>{WSAECONNRESET});
        m_socket.Close();
        if (!c.serverCloses)
            server.Continue();
    }
}

TEST_F(KQSocketBurstTest, FramesBehindAReplyWaitForTheRequestThatGotIt)
{
    // The login's case: the reply and the first game frames come in one read, and the request
    // switches notifications off as soon as it has its answer.
    const std::string bytes = BuildFrame(0x80002600, "answer", 1) + Burst(3);
    CFakeGameServer server;
    server.ExpectFrame(0x2600).Send(bytes);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    FramePtr request = MakeFrame(0x2600, "q", 1);
    FramePtr reply;
    ASSERT_TRUE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep, &reply));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(m_socket.m_passedOn.empty()) << "nothing after the reply before the request returned";
    m_socket.PauseNotify();
    PumpPending();
    EXPECT_TRUE(m_socket.m_passedOn.empty());
    m_socket.ResumeNotify();
    EXPECT_EQ(m_socket.PassedOnIds(), Ids(3));
}
