// Requests that wait for their replies: the reply slots, nested waits, the time-out question and
// cancelling.

#include "tests/platform/net/KQSocketFixture.h"

using namespace testnet;

namespace {

// Sends requests over a real connection to a scripted fake server and checks how each wait ends:
// by a reply, the time-out, the cancel flag or a close. The server's steps are queued before
// Start. SendRequest holds the test's thread until the wait is over, so whatever must happen
// meanwhile is posted with AtNextMessage or done in m_onFrame, both of which run from inside the
// wait. Time passes only by advancing the fixture's clock, so no test sleeps through a time-out.
FramePtr Request(DWORD id, const std::string& body = "")
{
    return MakeFrame(id, body.data(), DWORD(body.size()));
}

std::string BodyOf(const FramePtr& frame)
{
    return frame ? std::string(reinterpret_cast<const char*>(frame->Body()), frame->m_dwLength) : "<none>";
}

} // namespace

TEST_F(KQSocketTest, ReplySlotsKeepOrPassTheReplyOn)
{
    struct Case {
        const char* what;
        CKQSocket::ReplyWait wait;
        DWORD expectedId;
        DWORD replyId;
        bool kept;
        bool passedOn;
    };
    // An expected id of 0 stands for the request's id with the top bit set, so 0x500 waits for
    // 0x80000500. The last row names its reply id itself.
    const Case cases[] = {
        {"kept reply", CKQSocket::ReplyWait::Keep, 0, 0x80000500, true, false},
        {"reply also dispatched", CKQSocket::ReplyWait::Dispatch, 0, 0x80000500, false, true},
        {"reply under another id", CKQSocket::ReplyWait::Keep, 0x80000777, 0x80000777, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_socket.m_passedOn.clear();
        CFakeGameServer server;
        // The unrelated frame arrives before the reply: it must be dispatched and must not end the
        // wait.
        server.ExpectFrame(0x500).SendFrame(0x600, "unrelated").SendFrame(c.replyId, "answer", 1);
        server.Start();
        ASSERT_TRUE(ConnectTo(server));
        FramePtr request = Request(0x500, "ask");
        FramePtr reply;
        ASSERT_TRUE(m_socket.SendRequest(request.get(), c.wait, &reply, c.expectedId));
        EXPECT_EQ(BodyOf(reply), c.kept ? "answer" : "<none>");
        std::vector<DWORD> passed = {0x600};
        if (c.passedOn)
            passed.push_back(c.replyId);
        EXPECT_EQ(m_socket.PassedOnIds(), passed) << "frames during the wait are dispatched";
        EXPECT_EQ(m_socket.GetWaitDepth(), 0);
    }
}

// Two waits for the same id are open at once, and the replies go to the slots in order, not to the
// innermost wait first. The outer reply is therefore stored while the inner wait is still running,
// and the outer call returns only after the inner one has.
TEST_F(KQSocketTest, NestedWaitsForOneIdTakeTheRepliesInSlotOrder)
{
    CFakeGameServer server;
    server.ExpectFrame(0x510)
        .SendFrame(0x511, "start the inner wait")
        .ExpectFrame(0x512)
        .SendFrame(0x80000520, "first", 1)
        .SendFrame(0x80000520, "second", 1);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    FramePtr innerReply;
    int innerDepth = 0;
    BOOL innerResult = FALSE;
    m_socket.m_onFrame = [&](ServerMessage* frame) {
        if (frame->m_dwId != 0x511)
            return;
        // Read before the inner request takes its slot, so the 1 of the outer wait plus one gives
        // the expected 2.
        innerDepth = m_socket.GetWaitDepth() + 1;
        FramePtr inner = Request(0x512);
        innerResult = m_socket.SendRequest(inner.get(), CKQSocket::ReplyWait::Keep, &innerReply, 0x80000520);
    };
    FramePtr outer = Request(0x510);
    FramePtr outerReply;
    ASSERT_TRUE(m_socket.SendRequest(outer.get(), CKQSocket::ReplyWait::Keep, &outerReply, 0x80000520));
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(innerDepth, 2);
    EXPECT_EQ(BodyOf(outerReply), "first") << "the first slot that keeps replies takes the first";
    EXPECT_EQ(BodyOf(innerReply), "second");
    EXPECT_EQ(m_socket.PassedOnIds(), std::vector<DWORD>{0x511});
}

// A dispatching wait does not use its reply up, so the same frame also completes the keeping wait
// inside it. Since that one keeps the frame, the game never sees it and only 0x531 is passed on.
TEST_F(KQSocketTest, OneReplyCompletesADispatchingWaitAndTheKeepingWaitInsideIt)
{
    CFakeGameServer server;
    server.ExpectFrame(0x530).SendFrame(0x531, "start").ExpectFrame(0x532).SendFrame(0x80000540, "only", 1);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    FramePtr innerReply;
    m_socket.m_onFrame = [&](ServerMessage* frame) {
        if (frame->m_dwId != 0x531)
            return;
        FramePtr inner = Request(0x532);
        EXPECT_TRUE(m_socket.SendRequest(inner.get(), CKQSocket::ReplyWait::Keep, &innerReply, 0x80000540));
    };
    FramePtr outer = Request(0x530);
    EXPECT_TRUE(m_socket.SendRequest(outer.get(), CKQSocket::ReplyWait::Dispatch, nullptr, 0x80000540));
    EXPECT_EQ(BodyOf(innerReply), "only");
    EXPECT_EQ(m_socket.PassedOnIds(), std::vector<DWORD>{0x531}) << "a kept reply is not dispatched";
}

TEST_F(KQSocketTest, ElevenNestedWaitsFindNoSlotAndClose)
{
    CFakeGameServer server;
    server.ExpectFrames(KQ_REPLY_SLOTS + 1);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    // Far beyond anything this test needs, so the waits end for want of a slot and not by
    // time-out.
    m_socket.SetReplyTimeout(3600);
    m_socket.SetShowMessages(FALSE);
    int depth = 0;
    int failures = 0;
    // Each wait starts the next one from inside itself.
    std::function<void()> nest = [&] {
        int level = ++depth;
        // Posts the next level before sending, since SendRequest does not return until its wait is
        // over. Levels up to KQ_REPLY_SLOTS each take a slot; the one after that finds none and
        // posts nothing more.
        if (level <= KQ_REPLY_SLOTS)
            AtNextMessage(nest);
        FramePtr request = Request(0x550 + DWORD(level));
        if (!m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep))
            ++failures;
    };
    nest();
    // The request without a slot fails and closes the connection, which makes all the waits around
    // it fail too, hence one failure per level.
    EXPECT_EQ(failures, KQ_REPLY_SLOTS + 1);
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_EQ(depth, KQ_REPLY_SLOTS + 1);
    EXPECT_EQ(m_socket.GetWaitDepth(), 0);
}

TEST_F(KQSocketTest, ReplyTimeOutWithoutThePromptCloses)
{
    CFakeGameServer server;
    server.ExpectFrame(0x560);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    m_socket.SetShowMessages(FALSE);
    // Reaches the default limit of 30 seconds while the wait is running.
    AtNextMessage([&] { m_clock.Advance(30 * 1000); });
    FramePtr request = Request(0x560);
    EXPECT_FALSE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep));
    // The caller's error and the code given to OnClose differ: KQ_ERR_REQUEST_WAIT here,
    // WSAETIMEDOUT in m_closes. It is read right after the call, before other socket calls can
    // replace it.
    EXPECT_EQ(WSAGetLastError(), KQ_ERR_REQUEST_WAIT);
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(KQSocketTest, ReplyTimeOutAsksAndNoEndsTheWait)
{
    CFakeGameServer server;
    server.ExpectFrame(0x570);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    volatile LONG cancel = 5;
    m_socket.SetCancelFlag(&cancel);
    EXPECT_EQ(cancel, 0) << "setting the flag clears it";
    m_answers = {IDNO};
    // After 29 seconds nothing may be asked; the further second makes exactly 30 and brings up the
    // question. Asking too early would leave a second question in m_shown.
    AtNextMessage([&] { m_clock.Advance(29 * 1000); });
    AtNextMessage([&] { m_clock.Advance(1000); });
    FramePtr request = Request(0x570);
    EXPECT_FALSE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep));
    // Answering No sets the caller's own flag, so code that watches it learns that the wait was
    // given up.
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29910", 0x24, -1}, {"29907", 0x30, -1}}));
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{WSAETIMEDOUT});
}

TEST_F(KQSocketTest, ReplyTimeOutAnsweredYesKeepsWaitingForTheReply)
{
    CFakeGameServer server;
    // The pause holds the reply back until the question is on screen, so it cannot arrive before
    // the time-out.
    server.ExpectFrame(0x580).Pause().SendFrame(0x80000580, "late", 1);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    m_answers = {IDYES};
    m_onShown = [&](const CShown&) { server.Continue(); };
    AtNextMessage([&] { m_clock.Advance(31 * 1000); });
    FramePtr request = Request(0x580);
    FramePtr reply;
    EXPECT_TRUE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep, &reply));
    EXPECT_EQ(BodyOf(reply), "late");
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29910", 0x24, -1}}));
    EXPECT_TRUE(m_socket.IsOpen());
}

TEST_F(KQSocketTest, TheCancelFlagEndsAWaitQuietly)
{
    CFakeGameServer server;
    server.ExpectFrame(0x590);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    volatile LONG cancel = 0;
    m_socket.SetCancelFlag(&cancel);
    AtNextMessage([&] { cancel = 1; });
    FramePtr request = Request(0x590);
    EXPECT_FALSE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep));
    // A keeping wait that is cancelled closes the connection, with its own code and without a box.
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{KQ_ERR_CANCELLED});
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(KQSocketTest, ADispatchingWaitThatFailsLeavesTheConnectionOpen)
{
    CFakeGameServer server;
    server.ExpectFrame(0x5A0);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    volatile LONG cancel = 0;
    m_socket.SetCancelFlag(&cancel);
    AtNextMessage([&] { cancel = 1; });
    FramePtr request = Request(0x5A0);
    // The same cancel as in the test above, but with a dispatching wait, which reports the failure
    // and leaves the connection usable.
    EXPECT_FALSE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Dispatch));
    EXPECT_TRUE(m_socket.IsOpen());
    EXPECT_TRUE(m_socket.IsCancelled());
    // The flag is a local variable and the socket outlives it, so the pointer is taken back before
    // the test returns.
    m_socket.SetCancelFlag(nullptr);
}

TEST_F(KQSocketTest, ALoginWaitRefusesOtherRequestsUntilItsReply)
{
    CFakeGameServer server;
    server.ExpectFrame(0x200).SendFrame(0x5B0, "meanwhile").SendFrame(0x80000200, "", 7);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    // Starts as TRUE so that the check for FALSE also proves the handler ran and its request was
    // refused.
    BOOL sentDuringLogin = TRUE;
    m_socket.m_onFrame = [&](ServerMessage*) {
        FramePtr other = Request(0x201);
        sentDuringLogin = m_socket.SendRequest(other.get());
    };
    FramePtr login = Request(0x200);
    EXPECT_TRUE(m_socket.SendRequest(login.get(), CKQSocket::ReplyWait::Keep));
    EXPECT_FALSE(sentDuringLogin);
    EXPECT_TRUE(m_socket.SendKeepAlive()) << "allowed again after the reply";
}

TEST_F(KQSocketTest, AServerCloseDuringAWaitEndsIt)
{
    CFakeGameServer server;
    // The server closes instead of replying. The wait must end by itself, with code 0 in OnClose,
    // one box and its slot given back.
    server.ExpectFrame(0x5C0).Close();
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    FramePtr request = Request(0x5C0);
    EXPECT_FALSE(m_socket.SendRequest(request.get(), CKQSocket::ReplyWait::Keep));
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{0});
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29900", 0x30, -1}}));
    EXPECT_EQ(m_socket.GetWaitDepth(), 0);
}

// The result is the reverse of SendRequest: FALSE means the reply came, TRUE that the request
// failed. The three parts cover a reply, a cancelled wait and a closed socket.
TEST_F(KQSocketTest, TheInvertedSendAndWaitAnswersTrueOnFailure)
{
    CFakeGameServer server;
    server.ExpectFrame(0x520).SendFrame(0x80000520, "answer", 1).ExpectFrame(0x521);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    FramePtr answered = Request(0x520);
    EXPECT_FALSE(m_socket.SendAndWaitFailed(answered.get())) << "the reply came";
    EXPECT_EQ(m_socket.PassedOnIds(), std::vector<DWORD>{0x80000520}) << "the reply is dispatched as usual";

    volatile LONG cancel = 0;
    m_socket.SetCancelFlag(&cancel);
    AtNextMessage([&] { cancel = 1; });
    FramePtr unanswered = Request(0x521);
    EXPECT_TRUE(m_socket.SendAndWaitFailed(unanswered.get())) << "the wait was cancelled";
    EXPECT_TRUE(m_socket.IsOpen()) << "a dispatching wait leaves the connection open";
    m_socket.SetCancelFlag(nullptr);
    EXPECT_TRUE(server.WaitDone());

    m_socket.Close();
    // The frame answered earlier is sent again; with the socket closed the call has to report
    // failure without waiting.
    EXPECT_TRUE(m_socket.SendAndWaitFailed(answered.get())) << "nothing goes out on a closed socket";
}
