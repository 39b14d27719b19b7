/*
 * Follows a connection attempt that is polled rather than announced through handlers: start it,
 * poll until it leaves Pending, then take the socket, read the error or give it up. Loopback
 * listeners supply the three outcomes of accepted, refused and never answered.
 */
#include "host/net/ConnectAttempt.h"

#include "tests/support/LoopbackListener.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace testnet;

namespace {

// The last polled state is kept outside the lambda, so after the 5000 ms limit the caller gets
// Pending and its comparison fails instead of hanging.
CConnectAttempt::State PollUntilEnded(CConnectAttempt& attempt)
{
    CConnectAttempt::State state = CConnectAttempt::State::Pending;
    PumpUntil([&] { return (state = attempt.Poll()) != CConnectAttempt::State::Pending; }, 5000);
    return state;
}

} // namespace

TEST(ConnectAttempt, ConnectsAndHandsTheSocketOver)
{
    uint16_t port = 0;
    int listener = Listen(&port);
    CConnectAttempt attempt;
    ASSERT_TRUE(attempt.Start("127.0.0.1", port));
    ASSERT_EQ(PollUntilEnded(attempt), CConnectAttempt::State::Connected);
    SOCKET s = attempt.TakeSocket();
    ASSERT_NE(s, INVALID_SOCKET);
    // The first call passed ownership to the test, so a second one has nothing left to give.
    EXPECT_EQ(attempt.TakeSocket(), INVALID_SOCKET);
    int server = Accept(listener, nullptr);
    EXPECT_EQ(send(s, "k", 1, MSG_NOSIGNAL), 1);
    char got = 0;
    ASSERT_TRUE(ReadExact(server, &got, 1));
    EXPECT_EQ(got, 'k');
    closesocket(s);
    CloseFd(server);
    CloseFd(listener);
}

TEST(ConnectAttempt, FailuresCarryTheirWinSockError)
{
    uint16_t port = 0;
    int listener = Listen(&port);
    CloseFd(listener);
    CConnectAttempt refused;
    // A refusal may show at once in Start or later in Poll; the error number must be the same
    // either way.
    if (refused.Start("127.0.0.1", port)) {
        EXPECT_EQ(PollUntilEnded(refused), CConnectAttempt::State::Failed);
    }
    EXPECT_EQ(refused.GetError(), WSAECONNREFUSED);

    CConnectAttempt unnamed;
    EXPECT_FALSE(unnamed.Start("", 80));
    EXPECT_EQ(unnamed.GetError(), WSAHOST_NOT_FOUND);
    EXPECT_EQ(unnamed.Poll(), CConnectAttempt::State::Failed);
}

TEST(ConnectAttempt, AnAttemptThatHangsCanBeGivenUp)
{
    uint16_t port = 0;
    int filler = -1;
    int listener = ListenFull(&port, &filler);
    ASSERT_GE(listener, 0);
    CConnectAttempt attempt;
    ASSERT_TRUE(attempt.Start("127.0.0.1", port));
    EXPECT_FALSE(PumpUntil([&] { return attempt.Poll() != CConnectAttempt::State::Pending; }, 200));
    attempt.Abandon();
    // Giving up returns the attempt to Idle, not Failed.
    EXPECT_EQ(attempt.Poll(), CConnectAttempt::State::Idle);
    CloseFd(filler);
    CloseFd(listener);
}
