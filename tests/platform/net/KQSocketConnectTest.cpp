// Connecting: directly, through SOCKS4, 4a and 5 proxies (byte for byte), with the port-80
// substitute, and every failure with the text the user sees.

#include "tests/platform/net/KQSocketFixture.h"

#include "host/kernel/environment.h"
#include "host/kernel/registry.h"
#include "platform/settings/SharedRegistry.h"
#include "tests/support/FakeSocksProxy.h"

#include <fstream>

using namespace testnet;

namespace {

// High byte first, as SOCKS carries a port: 1080 (0x0438) gives 04 38. The braces build a string
// of exactly two chars, so a zero byte in either half is kept.
std::string PortBytes(uint16_t port)
{
    return {char(port >> 8), char(port & 0xFF)};
}

// The name a SOCKS4 request is expected to carry as its user id, read from the system so that the
// byte comparison holds on any account. A failed lookup gives an empty name.
std::string LocalUser()
{
    char name[257] = {};
    DWORD size = sizeof(name);
    return GetUserNameA(name, &size) ? name : "";
}

} // namespace

TEST_F(KQSocketTest, ConnectingStraightToTheServer)
{
    CFakeGameServer server;
    server.ExpectFrame(0x700);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    EXPECT_TRUE(m_socket.IsOpen());
    EXPECT_TRUE(m_socket.GetShowMessages()) << "the flag given to the connect is given back";
    // A body length of 0 makes this a bare header; the server's script is done once it has seen
    // that id.
    FramePtr request = AllocFrame(0x700, 0);
    EXPECT_TRUE(m_socket.SendRequest(request.get()));
    EXPECT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty());
}

TEST_F(KQSocketTest, ConnectFailuresShowTheirText)
{
    // Listening once and closing again yields a port number that was just free, so the connect is
    // refused at once instead of running into the time-out.
    uint16_t closedPort = 0;
    int listener = Listen(&closedPort);
    CloseFd(listener);
    struct Case {
        const char* what;
        const char* host;
        uint16_t port;
        BOOL show;
        int error;
        std::vector<CShown> shown;
    };
    const Case cases[] = {
        {"refused", "127.0.0.1", closedPort, TRUE, WSAECONNREFUSED, {{"29901", 0x30, -1}}},
        {"refused, messages off", "127.0.0.1", closedPort, FALSE, WSAECONNREFUSED, {}},
        {"no host", "", 80, TRUE, WSAHOST_NOT_FOUND, {{"29909", 0x30, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shown boxes and the close errors pile up on the fixture, so each case starts from
        // empty lists.
        m_shown.clear();
        m_socket.m_closes.clear();
        EXPECT_FALSE(m_socket.Connect(c.host, c.port, c.show));
        EXPECT_EQ(m_socket.m_closes, std::vector<int>{c.error});
        EXPECT_EQ(m_shown, c.shown);
        // The flag reads TRUE even after the case that connected with FALSE: a connect's choice to
        // stay silent does not outlast its failure.
        EXPECT_TRUE(m_socket.GetShowMessages());
    }
}

TEST_F(KQSocketTest, DecliningTheTimeOutQuestionGivesTheConnectUp)
{
    uint16_t port = 0;
    int filler = -1;
    int listener = ListenFull(&port, &filler);
    ASSERT_GE(listener, 0);
    // Starts as TRUE so that the FALSE checked below proves the nested connect really ran and was
    // turned down.
    BOOL second = TRUE;
    // Both steps are queued before the outer connect because they run from the message loop it
    // waits in. Their order matters: the second connect must come while the first is still
    // pending, before the clock moves.
    AtNextMessage([&] { second = m_socket.Connect("127.0.0.1", port, TRUE); });
    // Moves the test's clock 30 seconds on, so the time-out question comes up without a real wait.
    AtNextMessage([&] { m_clock.Advance(30 * 1000); });
    m_answers = {IDNO};
    EXPECT_FALSE(m_socket.Connect("127.0.0.1", port, TRUE));
    EXPECT_FALSE(second) << "a second connect while one runs";
    // The question comes first, then the text for giving up. The refused second connect adds no
    // box here and no close error to the list below.
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29910", 0x24, -1}, {"29907", 0x30, -1}}));
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_FALSE(m_socket.IsOpen());
    CloseFd(filler);
    CloseFd(listener);
}

TEST_F(KQSocketTest, Socks4And4aHandshakesByteForByte)
{
    const std::string user = LocalUser();
    struct Case {
        const char* host;
        std::string address;
        std::string tail;
    };
    const Case cases[] = {
        {"127.0.0.1", std::string("\x7F\x00\x00\x01", 4), ""},
        {"game.test", std::string("\x00\x00\x00\x01", 4), std::string("game.test") + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        CFakeGameServer server;
        // The server speaks first, so the frame can follow right behind the proxy's reply and
        // arrives whole only if the handshake read no more than its own bytes.
        server.SendFrame(0x710, "through the proxy");
        server.Start();
        CFakeSocksProxy proxy;
        SetProxy(4, proxy.Port());
        m_socket.m_passedOn.clear();
        ASSERT_TRUE(m_socket.Connect(c.host, server.Port(), TRUE));
        ASSERT_TRUE(WaitPassedOn(1));
        EXPECT_EQ(proxy.HandshakeBytes(),
                  std::string("\x04\x01", 2) + PortBytes(server.Port()) + c.address + user + '\0' + c.tail);
        EXPECT_EQ(m_socket.PassedOnIds(), std::vector<DWORD>{0x710});
        m_socket.Close();
    }
}

TEST_F(KQSocketTest, Socks5HandshakesByteForByte)
{
    struct Case {
        const char* what;
        const char* host;
        uint8_t method;
        // Sets the form, and so the length, of the bound address in the proxy's reply: 4 bytes for
        // type 1, a length byte and a name for 3, 16 bytes for 4. The client has to read exactly
        // that much.
        uint8_t replyAddressType;
        std::string login;
        // Address type and address as sent: type 1 with 4 bytes makes 5, type 3 with a length byte
        // and the 9 letters of game.test makes 11.
        std::string target;
    };
    const Case cases[] = {
        {"no authentication", "127.0.0.1", 0x00, 1, "", std::string("\x01\x7F\x00\x00\x01", 5)},
        {"user and password", "127.0.0.1", 0x02, 1, std::string("\x01\x04user\x06secret", 13),
         std::string("\x01\x7F\x00\x00\x01", 5)},
        {"a host name, bound name in the reply", "game.test", 0x00, 3, "", std::string("\x03\x09game.test", 11)},
        {"bound IPv6 address in the reply", "127.0.0.1", 0x00, 4, "", std::string("\x01\x7F\x00\x00\x01", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeGameServer server;
        server.SendFrame(0x720, "after the reply");
        server.Start();
        SocksBehaviour behaviour;
        behaviour.socks5Method = c.method;
        behaviour.socks5ReplyAddressType = c.replyAddressType;
        CFakeSocksProxy proxy(behaviour);
        SetProxy(5, proxy.Port(), "user", "secret");
        m_socket.m_passedOn.clear();
        ASSERT_TRUE(m_socket.Connect(c.host, server.Port(), TRUE));
        ASSERT_TRUE(WaitPassedOn(1));
        // The greeting offers both methods, 0 and 2, in every case; the login bytes follow only
        // where the proxy picks 2.
        EXPECT_EQ(proxy.HandshakeBytes(), std::string("\x05\x02\x00\x02", 4) + c.login +
                                              std::string("\x05\x01\x00", 3) + c.target + PortBytes(server.Port()));
        EXPECT_EQ(WireBytes(m_socket.m_passedOn[0].get()), BuildFrame(0x720, "after the reply"))
            << "nothing of the reply is left in the stream";
        m_socket.Close();
    }
}

TEST_F(KQSocketTest, ProxyRefusalsShowTheHandshakeText)
{
    struct Case {
        const char* what;
        DWORD version;
        SocksBehaviour behaviour;
    };
    SocksBehaviour socks4Refused;
    socks4Refused.socks4Reply = 0x5B;
    SocksBehaviour noMethod;
    noMethod.socks5Method = 0xFF;
    SocksBehaviour badLogin;
    // The proxy has to ask for a login first, or the refusing status would never be sent.
    badLogin.socks5Method = 0x02;
    badLogin.socks5AuthStatus = 1;
    SocksBehaviour connectRefused;
    connectRefused.socks5Reply = 5;
    SocksBehaviour unknownAddress;
    // Without a known type the length of the address is unknown, so the end of the reply cannot be
    // found and the handshake has to fail.
    unknownAddress.socks5ReplyAddressType = 9;
    const Case cases[] = {
        {"SOCKS4 request rejected", 4, socks4Refused},
        {"SOCKS5 no acceptable method", 5, noMethod},
        {"SOCKS5 login refused", 5, badLogin},
        {"SOCKS5 connect refused", 5, connectRefused},
        {"SOCKS5 reply of an unknown address type", 5, unknownAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_shown.clear();
        m_socket.m_closes.clear();
        CFakeSocksProxy proxy(c.behaviour);
        SetProxy(c.version, proxy.Port(), "user", "wrong");
        // No game server is started for this target; the error expected is the proxy's, the same
        // for every stage of the handshake.
        EXPECT_FALSE(m_socket.Connect("127.0.0.1", 9, TRUE));
        EXPECT_EQ(m_socket.m_closes, std::vector<int>{KQ_ERR_PROXY_HANDSHAKE});
        EXPECT_EQ(m_shown, (std::vector<CShown>{{"29905", 0x30, -1}}));
    }
}

TEST_F(KQSocketTest, AProxyThatCannotBeReachedHasItsOwnText)
{
    uint16_t port = 0;
    int listener = Listen(&port);
    CloseFd(listener);
    SetProxy(5, port);
    EXPECT_FALSE(m_socket.Connect("127.0.0.1", 9, TRUE));
    // A different error from a failed handshake, so the user can tell an unreachable proxy from
    // one that refuses.
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{KQ_ERR_PROXY_CONNECT});
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29904", 0x30, -1}}));
}

TEST_F(KQSocketTest, IncompleteProxySettingsConnectStraight)
{
    CFakeGameServer server;
    server.ExpectFrame(0x730);
    server.Start();
    SetProxy(6, 1080);  // no such version: the proxy is off
    // No proxy is running, so only a straight connect can reach the server.
    ASSERT_TRUE(ConnectTo(server));
    FramePtr request = AllocFrame(0x730, 0);
    EXPECT_TRUE(m_socket.SendRequest(request.get()));
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(KQSocketTest, ThePort80SubstituteGoesWithItsHeader)
{
    CFakeGameServer server;
    // The test itself sends only 0x740; the frame 0x663 before it has to come from the connect.
    server.ExpectFrame(0x663).ExpectFrame(0x740);
    server.Start();
    const uint16_t given = 8123;
    std::string share = m_registry.Dir().Path();
    {
        // The inner scope closes the stream, so the file is written out before the connect looks
        // up the port.
        std::ofstream ini(share + "/LangRsc.ini");
        ini << "[P80Port]\n" << given << "=" << server.Port() << "\n";
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating zero, which belongs to the data of a REG_SZ value.
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(share.c_str()), DWORD(share.size() + 1));
    RegCloseKey(key);
    // Set before the connect, since the header goes out ahead of the first request.
    m_socket.SetPort80Override(0, 0x2A);
    ASSERT_TRUE(m_socket.Connect("127.0.0.1", given, TRUE));
    FramePtr request = AllocFrame(0x740, 0);
    EXPECT_TRUE(m_socket.SendRequest(request.get()));
    ASSERT_TRUE(server.WaitDone());
    ASSERT_EQ(server.Frames().size(), 2u);
    // The header names the port asked for, 8123, not the one the file put in its place, followed
    // by the second value given to the override.
    EXPECT_EQ(server.Frames()[0].body, U32Bytes(given) + U32Bytes(0x2A));
}
