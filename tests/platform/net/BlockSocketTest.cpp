/*
 * Exercises the blocking socket class over real loopback connections within one process.
 * LoopbackPair supplies a connected client and the accepted peer as a bare descriptor, so a test
 * can play the other side with plain send, recv and close. The tests pin down the result codes: a
 * byte count for success, -2 for a time-out, 0 when the peer has closed and -1 for refused
 * arguments. The last one checks that a long send keeps the thread's messages moving.
 */
#include "platform/net/BlockSocket.h"
#include "host/user/winuser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// A listening socket on a free loopback port and the client connected to it.
struct LoopbackPair {
    CBlockSocket listener;
    CBlockSocket client;
    // Owned by the pair. A test that closes it early must set it to -1, or the destructor would
    // close the same number a second time.
    int server = -1;
    UINT port = 0;

    LoopbackPair()
    {
        EXPECT_EQ(listener.Create(), 0);
        // Port 0 lets the system pick a free one; GetSockName below then tells which it was.
        EXPECT_EQ(listener.Bind("127.0.0.1", 0), 0);
        EXPECT_EQ(listener.Listen(1), 0);
        char address[32];
        EXPECT_EQ(listener.GetSockName(address, sizeof(address), &port), 0);
        EXPECT_EQ(client.Create(), 0);
        // Connecting before accept works on a single thread, because the system completes the
        // connection into the listen queue.
        EXPECT_EQ(client.Connect("127.0.0.1", port), 0);
        server = accept(listener.GetHandle(), nullptr, nullptr);
        EXPECT_GE(server, 0);
    }
    ~LoopbackPair()
    {
        if (server >= 0)
            close(server);
    }
};

} // namespace

TEST(BlockSocket, SendsAndReceivesEverything)
{
    LoopbackPair pair;
    EXPECT_TRUE(pair.client.IsConnected());
    const char request[] = "hello over loopback";
    // sizeof counts the terminating zero, so the peer receives a complete string that can be
    // compared as it stands.
    EXPECT_EQ(pair.client.SendAll(request, sizeof(request), 1000), int(sizeof(request)));
    char got[sizeof(request)] = {};
    ASSERT_EQ(recv(pair.server, got, sizeof(got), MSG_WAITALL), ssize_t(sizeof(got)));
    EXPECT_STREQ(got, request);

    // The reply arrives in two pieces; ReceiveAll assembles them.
    std::thread writer([&] {
        send(pair.server, "abc", 3, 0);
        send(pair.server, "defg", 4, 0);
    });
    // One byte longer than the reply and zeroed, so the seven received bytes end up terminated.
    char reply[8] = {};
    EXPECT_EQ(pair.client.ReceiveAll(reply, 7, 2000), 7);
    writer.join();
    EXPECT_STREQ(reply, "abcdefg");
}

TEST(BlockSocket, ReceiveReportsTimeOutAndPeerClose)
{
    LoopbackPair pair;
    char buffer[4];
    EXPECT_EQ(pair.client.ReceiveAll(buffer, 4, 1), -2);
    EXPECT_EQ(pair.client.ReceiveTimeout(buffer, 4, 1), -2);
    EXPECT_FALSE(pair.client.IsReadable(1));
    send(pair.server, "ab", 2, 0);
    close(pair.server);
    pair.server = -1;
    // Two of the four bytes did arrive, yet the result is 0: a close before the full count is
    // reported as a close and not as a short read.
    EXPECT_EQ(pair.client.ReceiveAll(buffer, 4, 2000), 0);
}

TEST(BlockSocket, PeerNameNeedsRoomForTheTerminator)
{
    LoopbackPair pair;
    char address[16];
    UINT port = 0;
    EXPECT_EQ(pair.client.GetPeerName(address, 9, &port), -1);
    ASSERT_EQ(pair.client.GetPeerName(address, 10, &port), 0);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, pair.port);
    EXPECT_EQ(pair.client.GetPeerName(nullptr, 10, &port), -1);
}

TEST(BlockSocket, OptionsRefuseBadArguments)
{
    CBlockSocket socket;
    EXPECT_EQ(socket.SetSendBufferSize(4096), -1);  // no socket yet
    EXPECT_EQ(socket.Close(), 0);
    EXPECT_FALSE(socket.IsReadable(1));
    ASSERT_EQ(socket.Create(), 0);
    EXPECT_EQ(socket.SetSendBufferSize(0), -1);
    EXPECT_EQ(socket.SetReceiveBufferSize(8192), 0);
    int size = 0;
    EXPECT_EQ(socket.GetReceiveBufferSize(&size), 0);
    // At least, not exactly: the system may grant more than was asked for, as Linux does by
    // doubling the value.
    EXPECT_GE(size, 8192);
    EXPECT_EQ(socket.GetSendBufferSize(nullptr), -1);
    // Starts at 7 so that the 0 below proves the value was really written.
    DWORD available = 7;
    EXPECT_EQ(socket.GetBytesAvailable(&available), 0);
    EXPECT_EQ(available, 0u);
    EXPECT_EQ(socket.Bind("not.an.address", 0), -1);
    EXPECT_EQ(socket.Abort(), 0);
    EXPECT_FALSE(socket.IsValid());
}

TEST(BlockSocket, ConnectFailsWithTheWinSockError)
{
    // Binding and closing a probe yields a port number that was free a moment ago, so the
    // connection below is refused.
    CBlockSocket probe;
    ASSERT_EQ(probe.Create(), 0);
    ASSERT_EQ(probe.Bind("127.0.0.1", 0), 0);
    char address[32];
    UINT port = 0;
    ASSERT_EQ(probe.GetSockName(address, sizeof(address), &port), 0);
    probe.Close();  // nobody listens on that port now

    CBlockSocket socket;
    ASSERT_EQ(socket.Create(), 0);
    EXPECT_EQ(socket.Connect("127.0.0.1", port), SOCKET_ERROR);
    EXPECT_EQ(CBlockSocket::GetLastError(), WSAECONNREFUSED);
    EXPECT_FALSE(socket.IsConnected());
}

TEST(BlockSocket, AddressConversions)
{
    EXPECT_TRUE(CBlockSocket::IsDottedAddress("10.1.2.3"));
    EXPECT_FALSE(CBlockSocket::IsDottedAddress("host.example"));
    EXPECT_FALSE(CBlockSocket::IsDottedAddress(nullptr));
    // The first number lands in the highest byte, and AddressToText reads it the same way:
    // 0x7F000001 gives 127.0.0.1.
    EXPECT_EQ(CBlockSocket::TextToAddress("1.2.3.4"), 0x01020304u);
    EXPECT_EQ(CBlockSocket::AddressToText(0x7F000001), "127.0.0.1");
    char out[16];
    // The result is the length of the text without its zero, nine characters here.
    EXPECT_EQ(CBlockSocket::ResolveToDotted("127.0.0.1", out, sizeof(out)), 9);
    EXPECT_EQ(CBlockSocket::ResolveToDotted("localhost", out, sizeof(out)), 9);
    EXPECT_STREQ(out, "127.0.0.1");
    char name[64];
    char alias[64];
    // A size of 0 for the name buffer fails the whole call, although the host itself resolves.
    EXPECT_EQ(CBlockSocket::LookupHost("localhost", name, 0, alias, sizeof(alias), out, sizeof(out)), -1);
}

TEST(BlockSocket, StartUpOncePerProcessWhileObjectsLive)
{
    // Remembered because earlier tests in the same process have already raised the counts; what
    // matters is the difference.
    int startups = WSAStartupCount();
    int cleanups = WSACleanupCount();
    {
        CBlockSocket first;
        CBlockSocket second;
        EXPECT_EQ(WSAStartupCount(), startups + 1);
        ASSERT_NE(CBlockSocket::GetWSAData(), nullptr);
        EXPECT_EQ(CBlockSocket::GetWSAData()->wVersion, 0x0101);
    }
    // Two objects lead to one clean-up, made when the last of them is gone. A socket object still
    // alive elsewhere in the process would hold it back.
    EXPECT_EQ(WSACleanupCount(), cleanups + 1);
    EXPECT_EQ(CBlockSocket::GetWSAData(), nullptr);
}

TEST(BlockSocket, ReadablePairReportsEachSide)
{
    LoopbackPair one;
    LoopbackPair two;
    EXPECT_EQ(CBlockSocket::SelectReadablePair(&one.client, &two.client, 1), 0);
    send(two.server, "x", 1, 0);
    // 0 means that neither side became readable in time, 2 stands for the second socket, and a
    // missing socket gives -1.
    EXPECT_EQ(CBlockSocket::SelectReadablePair(&one.client, &two.client, 2000), 2);
    EXPECT_EQ(CBlockSocket::SelectReadablePair(&one.client, nullptr, 1), -1);
}

TEST(BlockSocket, SelectTimeOutSplitsSecondsAndMicroseconds)
{
    timeval wait{};
    // 1500 milliseconds become 1 second and 500000 microseconds. The result is the pointer to hand
    // to select, which takes null as no limit.
    ASSERT_EQ(CBlockSocket::SelectTimeout(1500, &wait), &wait);
    EXPECT_EQ(wait.tv_sec, 1);
    EXPECT_EQ(wait.tv_usec, 500000);
    EXPECT_EQ(CBlockSocket::SelectTimeout(0, &wait), nullptr) << "0 waits without limit";
}

namespace {

int g_timerCalls = 0;

// Removes its own timer at the first call, so a repeating timer is counted once.
void CountTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ++g_timerCalls;
    KillTimer(nullptr, id);
}

} // namespace

TEST(BlockSocket, PumpingSendDeliversEverythingOrResetsWhenTheBudgetRunsOut)
{
    LoopbackPair pair;
    const std::string small = "pumped";
    EXPECT_EQ(pair.client.SendAllPumping(small.data(), int(small.size()), 0), int(small.size()));
    char got[6];
    ASSERT_EQ(recv(pair.server, got, sizeof(got), MSG_WAITALL), ssize_t(sizeof(got)));

    // The peer reads nothing: once the buffers are full the messages keep moving while the
    // budget runs out, and the connection is reset. (Non-blocking, so a send takes what fits.)
    ASSERT_EQ(pair.client.SetBlocking(FALSE), 0);
    g_timerCalls = 0;
    // A timer without a window is delivered through the thread's message queue, so its callback
    // runs only if the send below dispatches messages.
    SetTimer(nullptr, 0, 0, CountTimer);
    // 32 MB, meant to be far more than the buffers of the two sockets take while nobody reads.
    const std::string big(32 * 1024 * 1024, 'b');
    EXPECT_EQ(pair.client.SendAllPumping(big.data(), int(big.size()), 100), -1);
    EXPECT_FALSE(pair.client.IsValid());
    EXPECT_EQ(g_timerCalls, 1);
}
