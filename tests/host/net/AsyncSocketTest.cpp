/*
 * Runs real TCP connections over loopback and checks which notifications a socket delivers, in
 * what order and with which error number. A helper connects the client, accepts on the server side
 * and pumps messages until the connect is reported; a test then writes or closes on the server
 * descriptor and pumps again, because the handlers run from messages taken on this thread. The
 * recording socket turns each call into a text entry, so order and counts are read from one list.
 * The tests at the end use the blocking kind of socket, whose Send waits for room while its own
 * notifications are held back.
 */
#include "host/net/AsyncSocket.h"
#include "host/net/Socket.h"
#include "host/net/SocketPoller.h"
#include "host/user/hostwait.h"
#include "host/user/winuser.h"

#include "tests/support/LoopbackListener.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace testnet;

namespace {

// Records every notification; reads at most m_nChunk bytes per OnReceive (0: reads nothing).
class CRecordingSocket : public CAsyncSocket {
public:
    // One entry per handler call in order of arrival: the event's name, a space and the error
    // number, such as "receive 0".
    std::vector<std::string> m_events;
    std::string m_received;
    int m_nChunk = 1024;

    void OnReceive(int error) override
    {
        m_events.push_back("receive " + std::to_string(error));
        // The entry is already recorded here, so a handler that leaves the data unread still shows
        // that it was called.
        if (m_nChunk == 0)
            return;
        std::string buffer(size_t(m_nChunk), '\0');
        int got = Receive(buffer.data(), m_nChunk);
        // Zero (end of stream) and SOCKET_ERROR add nothing, which also keeps a negative count out
        // of the size_t cast.
        if (got > 0)
            m_received.append(buffer.data(), size_t(got));
    }
    void OnSend(int error) override { m_events.push_back("send " + std::to_string(error)); }
    void OnConnect(int error) override { m_events.push_back("connect " + std::to_string(error)); }
    void OnClose(int error) override { m_events.push_back("close " + std::to_string(error)); }

    // Compares whole entries, so "close 0" does not count a close that carries an error.
    int Count(const std::string& event) const
    {
        int n = 0;
        for (const std::string& e : m_events)
            n += e == event;
        return n;
    }
};

// A listener on loopback and the server side of one connection to it.
struct CServerEnd {
    // Must stay declared before the listener: members initialize in this order, and Listen writes
    // the chosen port here.
    uint16_t port = 0;
    int listener = Listen(&port);
    int fd = -1;

    ~CServerEnd()
    {
        // Tests may close fd early to signal end of stream, and it is still -1 when nothing was
        // accepted; CloseFd gets it in either case.
        CloseFd(fd);
        CloseFd(listener);
    }
    bool Accept() { return (fd = testnet::Accept(listener, nullptr)) >= 0; }
};

// Connects the socket to the server end and runs messages until the connect is told.
bool ConnectPair(CRecordingSocket& socket, CServerEnd& server, long events = FD_ALL_EVENTS)
{
    if (!socket.Create(0, SOCK_STREAM, events))
        return false;
    // A connect still under way returns FALSE with WSAEWOULDBLOCK, which is the normal course
    // here; another error ends the setup.
    if (!socket.Connect("127.0.0.1", server.port) && CAsyncSocket::GetLastError() != WSAEWOULDBLOCK)
        return false;
    // Accept alone is not enough: the client learns of the connection only from a message, so the
    // queue runs until that entry is there.
    return server.Accept() && PumpUntil([&] { return socket.Count("connect 0") == 1; });
}

} // namespace

TEST(AsyncSocket, ConnectIsToldThenRoomToSend)
{
    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server));
    // The default event mask includes FD_WRITE, so the first room to send is announced without a
    // Send having failed before.
    ASSERT_TRUE(PumpUntil([&] { return socket.Count("send 0") == 1; }));
    EXPECT_EQ(socket.m_events[0], "connect 0");
    EXPECT_EQ(socket.Send("abc", 3), 3);
    char got[3];
    ASSERT_TRUE(ReadExact(server.fd, got, 3));
    EXPECT_EQ(std::string(got, 3), "abc");
}

TEST(AsyncSocket, RefusedConnectCarriesTheWinSockError)
{
    uint16_t port = 0;
    int listener = Listen(&port);
    // Listening first and closing again yields a port number that was just free, so the connect is
    // refused rather than answered.
    CloseFd(listener);  // nobody listens there now
    CRecordingSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.Connect("127.0.0.1", port));
    ASSERT_TRUE(PumpUntil([&] { return !socket.m_events.empty(); }));
    EXPECT_EQ(socket.m_events[0], "connect " + std::to_string(WSAECONNREFUSED));
}

TEST(AsyncSocket, UnreadDataIsAnnouncedAgainAfterEachRead)
{
    CServerEnd server;
    CRecordingSocket socket;
    // FD_WRITE is left out so that no "send 0" entries mix with the ones under test.
    ASSERT_TRUE(ConnectPair(socket, server, FD_READ | FD_CLOSE | FD_CONNECT));
    socket.m_nChunk = 3;
    ASSERT_TRUE(WriteAll(server.fd, std::string("0123456789")));
    ASSERT_TRUE(PumpUntil([&] { return socket.m_received.size() == 10; }));
    EXPECT_EQ(socket.m_received, "0123456789");
    // Ten bytes in reads of at most 3 make 3 + 3 + 3 + 1, so four notifications although the
    // server wrote once.
    EXPECT_EQ(socket.Count("receive 0"), 4);
    EXPECT_EQ(socket.Count("close 0"), 0);
}

TEST(AsyncSocket, EndOfStreamComesAfterTheData)
{
    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server, FD_READ | FD_CLOSE | FD_CONNECT));
    socket.m_nChunk = 4;
    ASSERT_TRUE(WriteAll(server.fd, std::string("last words")));
    // The end of stream is now pending behind ten unread bytes, which take three reads of 4, 4 and
    // 2; the close must wait for the last of them.
    CloseFd(server.fd);
    ASSERT_TRUE(PumpUntil([&] { return socket.Count("close 0") == 1; }));
    EXPECT_EQ(socket.m_received, "last words");
    EXPECT_EQ(socket.m_events.back(), "close 0");
    // Handles whatever is still queued, so a second close notification would show up in the count
    // below.
    PumpPending();
    EXPECT_EQ(socket.Count("close 0"), 1) << "the end is told once";
}

TEST(AsyncSocket, AHandlerThatReadsNothingIsNotToldAgainUntilItReads)
{
    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server, FD_READ | FD_CLOSE | FD_CONNECT));
    socket.m_nChunk = 0;
    ASSERT_TRUE(WriteAll(server.fd, std::string("held")));
    ASSERT_TRUE(PumpUntil([&] { return socket.Count("receive 0") == 1; }));
    ASSERT_TRUE(WriteAll(server.fd, std::string(" more")));
    // New data alone must not repeat the notification; the 100 ms limit bounds the wait for
    // something that should not happen.
    EXPECT_FALSE(PumpUntil([&] { return socket.Count("receive 0") > 1; }, 100));
    char buffer[16];
    EXPECT_EQ(socket.Receive(buffer, 2), 2);  // reading enables the notification again
    // Seven of the nine bytes are still unread. The handler again reads nothing, so the count
    // stops at two.
    EXPECT_TRUE(PumpUntil([&] { return socket.Count("receive 0") == 2; }));
}

TEST(AsyncSocket, EventsSwitchedOffHoldTheDataUntilSwitchedOn)
{
    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server, FD_READ | FD_CLOSE | FD_CONNECT));
    // A mask of 0 turns off all notifications while the connection stays open and the system keeps
    // buffering.
    ASSERT_TRUE(socket.AsyncSelect(0));
    ASSERT_TRUE(WriteAll(server.fd, std::string("waiting")));
    CloseFd(server.fd);
    // "connect 0" is already in the list, so a size above 1 would mean that the data or the close
    // got through.
    EXPECT_FALSE(PumpUntil([&] { return socket.m_events.size() > 1; }, 100));
    ASSERT_TRUE(socket.AsyncSelect(FD_READ | FD_CLOSE));
    // Both the data and the end arrived while events were off; switching them on must report what
    // is already pending, not just later changes.
    ASSERT_TRUE(PumpUntil([&] { return socket.Count("close 0") == 1; }));
    EXPECT_EQ(socket.m_received, "waiting");
}

TEST(AsyncSocket, ErrorsAreWinSockNumbers)
{
    CAsyncSocket closed;
    char buffer[4];
    // No Create was called, so there is no handle and the error is about the socket itself, not
    // about missing data.
    EXPECT_EQ(closed.Receive(buffer, 4), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAENOTSOCK);

    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server));
    // The server has sent nothing, so a non-blocking read has to fail instead of waiting.
    EXPECT_EQ(socket.Receive(buffer, 4), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    // Starts at a value other than 0, so the 0 expected below proves that IOCtl stored a result.
    DWORD available = 99;
    ASSERT_TRUE(socket.IOCtl(FIONREAD_REQUEST, &available));
    EXPECT_EQ(available, 0u);
    EXPECT_FALSE(socket.IOCtl(FIONREAD_REQUEST, nullptr));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEFAULT);

    CRecordingSocket unnamed;
    ASSERT_TRUE(unnamed.Create());
    // An empty host name fails in the lookup, before a connection is tried.
    EXPECT_FALSE(unnamed.Connect("", 80));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAHOST_NOT_FOUND);
}

TEST(AsyncSocket, NotificationsOfAClosedSocketAreDropped)
{
    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server, FD_READ | FD_CLOSE | FD_CONNECT));
    ASSERT_TRUE(WriteAll(server.fd, std::string("late")));
    CString address;
    UINT port = 0;
    ASSERT_TRUE(socket.GetPeerName(address, port));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, server.port);
    // Let the poller post, then close before the message is taken.
    ASSERT_TRUE(WaitForThreadMessage(2000));
    // Taken after the message is queued but before it is dispatched, so the count holds what was
    // delivered so far.
    size_t before = socket.m_events.size();
    socket.Close();
    // Dispatches the message that was queued for the handle closed above; it must reach no
    // handler.
    PumpPending();
    EXPECT_EQ(socket.m_events.size(), before);
}

TEST(AsyncSocket, ThePollerStopsWithTheLastSocket)
{
    {
        CRecordingSocket a;
        CRecordingSocket b;
        ASSERT_TRUE(a.Create());
        ASSERT_TRUE(b.Create());
        EXPECT_TRUE(CSocketPoller::Instance().IsRunning());
        // One socket is still open, so the poller has to keep running.
        a.Close();
        EXPECT_TRUE(CSocketPoller::Instance().IsRunning());
    }
    // The second socket was never closed explicitly: leaving the scope destroys it, and that must
    // release the poller too.
    EXPECT_FALSE(CSocketPoller::Instance().IsRunning());
}

TEST(AsyncSocket, DetachKeepsTheConnectionOpen)
{
    CServerEnd server;
    CRecordingSocket socket;
    ASSERT_TRUE(ConnectPair(socket, server));
    // From here the test owns the handle and has to close it, since the object no longer refers to
    // it.
    SOCKET raw = socket.Detach();
    ASSERT_NE(raw, INVALID_SOCKET);
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(send(raw, "x", 1, MSG_NOSIGNAL), 1);
    char got = 0;
    ASSERT_TRUE(ReadExact(server.fd, &got, 1));
    EXPECT_EQ(got, 'x');
    closesocket(raw);
}

namespace {

class CBlockingSocket : public CSocket {
public:
    int m_nReceivesDuringSend = 0;
    int m_nReceives = 0;
    void OnReceive(int) override
    {
        ++m_nReceives;
        // Counts calls that arrive inside a blocking operation; the test expects none, as a
        // handler run there would re-enter the socket in the middle of a Send.
        if (IsBlocking())
            ++m_nReceivesDuringSend;
        char buffer[64];
        // Takes the data out, so the notification is not left waiting for a read.
        Receive(buffer, sizeof(buffer));
    }
};

} // namespace

TEST(Socket, SendWaitsForRoomAndKeepsItsOwnNotificationsForAfterwards)
{
    CServerEnd server;
    CBlockingSocket socket;
    ASSERT_TRUE(socket.Create());
    // Can come before Accept on the same thread: the system completes a loopback connection as
    // soon as it is in the listener's queue.
    socket.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(server.Accept());
    int small = 4096;
    socket.SetSockOpt(SO_SNDBUF, &small, sizeof(small));
    // One MiB is far beyond the small send buffer requested above, so Send cannot hand everything
    // over at once and has to wait.
    const std::string payload(1024 * 1024, 'p');
    // The server answers first, then drains everything the client sends.
    ASSERT_TRUE(WriteAll(server.fd, std::string("hello")));
    size_t drained = 0;
    // The draining needs its own thread because Send blocks this one. The counter needs no lock:
    // it is read here only after the join.
    std::thread reader([&] {
        std::string buffer(65536, '\0');
        while (drained < payload.size()) {
            ssize_t got = recv(server.fd, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return;
            drained += size_t(got);
        }
    });
    ASSERT_TRUE(WaitForThreadMessage(2000));  // the answer's notification is queued
    EXPECT_EQ(socket.Send(payload.data(), int(payload.size())), int(payload.size()));
    reader.join();
    EXPECT_EQ(drained, payload.size());
    EXPECT_EQ(socket.m_nReceivesDuringSend, 0);
    // The notification held back during Send must not be lost; it arrives once the normal loop
    // runs.
    EXPECT_TRUE(PumpUntil([&] { return socket.m_nReceives > 0; }));
}

TEST(Socket, QuitDuringABlockedSendEndsItAndStaysForTheLoop)
{
    CServerEnd server;
    CBlockingSocket socket;
    ASSERT_TRUE(socket.Create());
    socket.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(server.Accept());
    // Queued before Send starts, so the wait inside Send finds it. The exit code 3 identifies this
    // message again below.
    PostQuitMessage(3);
    const std::string payload(16 * 1024 * 1024, 'q');  // more than the system buffers hold
    // Nobody reads on the server side, so only the quit message can end this call.
    EXPECT_EQ(socket.Send(payload.data(), int(payload.size())), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEINTR);
    MSG msg;
    // The interrupted Send must leave WM_QUIT, exit code included, for the program's outer loop;
    // otherwise the program would not end.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}
