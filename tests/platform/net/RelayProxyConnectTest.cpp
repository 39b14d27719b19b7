// The relay connection decision: from the settings to the connection type, and to what the
// relay and the game server see on the wire; the fall-backs and the cancel.

#include "tests/platform/net/RelayProxyFixture.h"

#include "tests/support/FakeSocksProxy.h"

#include <functional>

using namespace testnet;

namespace {

// Id of the frame sent once connected. Its arrival at the game server proves that the chosen path
// really carries data.
constexpr DWORD kAfterConnect = 0x750;

std::string PortBytes(uint16_t port)
{
    // High byte first, as SOCKS expects: 9000 is 0x2328 and gives 0x23, 0x28.
    return {char(port >> 8), char(port & 0xFF)};
}

// The ports a case is built from.
struct Ports {
    uint16_t server;  // the fake game server
    uint16_t relay;   // the fake relay
    uint16_t closed;  // nobody listens
    uint16_t proxy;   // the user's own SOCKS proxy
};

// The text of LangRsc.ini and of RelayProxy.dat for one case.
struct Files {
    std::string langRsc;
    std::string state;
};

// A relayPort of 0 means the fake relay's own port; another value sends the client elsewhere, such
// as to the closed port. The lists come last and stay inside [RelayProxy], so a caller that adds
// more settings must open a new section.
std::string RelaySection(const Ports& p, const std::string& lists, uint16_t relayPort = 0)
{
    return "[RelayProxy]\nPort=" + std::to_string(relayPort ? relayPort : p.relay) +
           "\nRelayUser=relay\nRelayPwd=secret\n" + lists;
}

// Anything appended to this text must start with its own section header, or it would fall under
// [Debug].
const char kDebugPlain[] = "[Debug]\nlog=1\nEncrypt=0\n";

} // namespace

TEST_F(RelayProxyTest, FromTheSettingsToTheConnectionAndTheWire)
{
    // One row holds the settings, the target, and what must then be seen by the socket, the relay,
    // the game server and the log.
    struct Case {
        const char* what;
        DWORD port80Mode;
        bool ownProxy;
        std::function<Files(const Ports&)> files;
        const char* host;
        std::function<uint16_t(const Ports&)> gamePort;
        int type;
        // Separate from the relay being in use: a relay that refuses the login was contacted, yet
        // the connection ends up direct.
        bool relayContacted;
        // The port the relay is asked for (0: the game port) and the header the server gets.
        std::function<uint16_t(const Ports&)> requestedPort;
        // The game port that the header frame must carry, which differs from the port really
        // connected to.
        int headerPort;  // -1: no 0x663
        // Only the start of the line, because several of them go on with a port that changes from
        // run to run.
        const char* decisiveLine;
    };
    auto serverPort = [](const Ports& p) { return p.server; };
    const Case cases[] = {
        {"own SOCKS proxy", 1, true,
         [](const Ports& p) {
             // The list names this server's port and port-80 mode is on, so nothing but the user's
             // own proxy keeps the relay out.
             return Files{RelaySection(p, "80PortIP=127.0.0.1\n1=127.0.0.1;" + std::to_string(p.server) + "\n"),
                          kDebugPlain};
         },
         "127.0.0.1", serverPort, 1, false, nullptr, -1, "[连接]当前使用了其它代理服务器，互联代理不启用。"},
        {"port-80 mode without 80PortIP", 1, false,
         [](const Ports& p) { return Files{RelaySection(p, ""), kDebugPlain}; }, "127.0.0.1", serverPort, 2, false,
         nullptr, -1, "[连接]当前使用了破突防火墙功能，但配置中没有找到对应的互联代理IP地址"},
        {"port-80 mode, game port 80", 1, false,
         [](const Ports& p) {
             // [P80Port] maps game port 80 to the fake server's port. The relay is asked for that
             // port, and no header is sent for port 80.
             return Files{RelaySection(p, "80PortIP=127.0.0.1\n") + "[P80Port]\n80=" + std::to_string(p.server) + "\n",
                          kDebugPlain};
         },
         "127.0.0.1", [](const Ports&) { return uint16_t(80); }, 3, true, serverPort, -1,
         "[连接]当前使用了破突防火墙功能，但GameList中配置还是使用了80端口"},
        {"port-80 mode, game port 9000", 1, false,
         [](const Ports& p) {
             // The same mapping for 9000, but here a header must tell the server which game port
             // was meant.
             return Files{RelaySection(p, "80PortIP=127.0.0.1\n") + "[P80Port]\n9000=" + std::to_string(p.server) +
                              "\n",
                          kDebugPlain};
         },
         "127.0.0.1", [](const Ports&) { return uint16_t(9000); }, 4, true, serverPort, 9000,
         "[连接]发送了P80服务使用的消息头9000"},
        {"relay switched off", 0, false,
         [](const Ports& p) {
             // The list does match the port, so only the switch can explain the direct connection.
             return Files{RelaySection(p, "1=127.0.0.1;" + std::to_string(p.server) + "\n"),
                          std::string(kDebugPlain) + "[Setting]\nUseRelayNet=0\n"};
         },
         "127.0.0.1", serverPort, 5, false, nullptr, -1, "[连接]当前手动禁用了互联代理功能"},
        {"port in no list", 0, false,
         [](const Ports& p) { return Files{RelaySection(p, "1=127.0.0.1;1234;5678\n"), kDebugPlain}; }, "127.0.0.1",
         serverPort, 6, false, nullptr, -1, "[连接]当前游戏没有配置支持互联代理，127.0.0.1:"},
        {"a record for the server", 0, false,
         [](const Ports& p) {
             // A record is an entry host=1 in a section named after the game port. It makes the
             // relay the first choice.
             std::string port = std::to_string(p.server);
             return Files{RelaySection(p, "1=127.0.0.1;" + port + "\n"),
                          std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n"};
         },
         "127.0.0.1", serverPort, 9, true, serverPort, -1, "[连接]此游戏服务器连接使用互联代理方式"},
        {"no record: direct", 0, false,
         [](const Ports& p) { return Files{RelaySection(p, "1=127.0.0.1;" + std::to_string(p.server) + "\n"),
                                           kDebugPlain}; },
         "127.0.0.1", serverPort, 7, false, nullptr, -1, "[连接]直连方式连接成功 GSIP:127.0.0.1:"},
        {"no record, direct refused: relay", 0, false,
         [](const Ports& p) { return Files{RelaySection(p, "1=127.0.0.1;" + std::to_string(p.closed) + "\n"),
                                           kDebugPlain}; },
         "127.0.0.1", [](const Ports& p) { return p.closed; }, 8, true, [](const Ports& p) { return p.closed; }, -1,
         "[连接]直连游戏服务器失败，使用互联代理再次尝试连接，127.0.0.1:"},
        {"relay refused: direct", 0, false,
         [](const Ports& p) {
             // The record picks the relay, but its port is the closed one, so the connection to it
             // is refused.
             std::string port = std::to_string(p.server);
             return Files{RelaySection(p, "1=127.0.0.1;" + port + "\n", p.closed),
                          std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n"};
         },
         "127.0.0.1", serverPort, 10, false, nullptr, -1, "[连接]连接互联代理服务器失败切回直连方式 127.0.0.1:"},
        {"relay login refused: direct", 0, false,
         [](const Ports& p) {
             std::string port = std::to_string(p.server);
             // The relay accepts the connection but not this password, so it counts as contacted
             // while the game is reached directly.
             std::string lists = "1=127.0.0.1;" + port + "\n";
             return Files{"[RelayProxy]\nPort=" + std::to_string(p.relay) + "\nRelayUser=relay\nRelayPwd=wrong\n" +
                              lists,
                          std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n"};
         },
         "127.0.0.1", serverPort, 11, true, nullptr, -1, "[连接]Socket5代理协议发送失败切回直连方式 127.0.0.1:"},
        {"a host name goes to the relay as a name", 0, false,
         [](const Ports& p) {
             // The record is stored under the host name, and the relay must receive that name
             // instead of an address resolved here.
             std::string port = std::to_string(p.server);
             return Files{RelaySection(p, "1=127.0.0.1;" + port + "\n"),
                          std::string(kDebugPlain) + "[" + port + "]\ngame.test=1\n"};
         },
         "game.test", serverPort, 9, true, serverPort, -1, "[连接]此游戏服务器连接使用互联代理方式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Registry, folder and servers are new in each round, so no setting or log line carries
        // over from the case before.
        CRegistrySandbox registry;
        CTempDir share;
        CFakeGameServer server;
        // The header is queued first because it must reach the server before any other frame.
        if (c.headerPort >= 0)
            server.ExpectFrame(kRelayPort80HeaderId);
        server.ExpectFrame(kAfterConnect);
        server.Start();
        uint16_t closed = 0;
        // Opening and closing a listener yields a port number on which a connection is refused.
        int listener = Listen(&closed);
        CloseFd(listener);
        SocksBehaviour relayBehaviour;
        relayBehaviour.relayMode = true;
        relayBehaviour.socks5Method = 0x02;
        relayBehaviour.relayUser = "relay";
        relayBehaviour.relayPassword = "secret";
        // The relay passes data to the fake server whatever it was asked for. That is how the case
        // asking for the closed port still delivers its frame.
        relayBehaviour.forwardPort = server.Port();
        CFakeSocksProxy relay(relayBehaviour);
        CFakeSocksProxy ownProxy;
        Ports ports{server.Port(), relay.Port(), closed, ownProxy.Port()};
        Files files = c.files(ports);
        share.Write("LangRsc.ini", files.langRsc);
        share.Write("RelayProxy.dat", files.state);
        UseShareFolder(share);
        SetPort80Mode(c.port80Mode);
        if (c.ownProxy)
            SetProxy(5, ownProxy.Port());
        CRelayProxySocket& socket = MakeSocket();
        uint16_t gamePort = c.gamePort(ports);

        ASSERT_TRUE(socket.Connect(c.host, gamePort, TRUE));
        EXPECT_EQ(socket.GetConnType(), c.type);
        // A case has a requested port exactly when the relay ends up carrying the connection.
        EXPECT_EQ(socket.IsRelayInUse(), c.requestedPort != nullptr);
        EXPECT_EQ(relay.WasContacted(), c.relayContacted);
        EXPECT_EQ(ownProxy.WasContacted(), c.ownProxy);
        ASSERT_TRUE(SendProbeFrame(kAfterConnect));
        ASSERT_TRUE(server.WaitDone());
        std::vector<FakeFrame> frames = server.Frames();
        // The exact count also catches a header sent when none is due.
        ASSERT_EQ(frames.size(), c.headerPort >= 0 ? 2u : 1u) << "no 0x663 unless the header is due";
        if (c.headerPort >= 0) {
            EXPECT_EQ(frames[0].id, kRelayPort80HeaderId);
            // Two 32-bit values: the original game port, then 0.
            EXPECT_EQ(frames[0].body, U32Bytes(uint32_t(c.headerPort)) + U32Bytes(0));
        }
        EXPECT_EQ(frames.back().id, kAfterConnect);
        if (c.requestedPort) {
            EXPECT_EQ(relay.LoginUser(), "relay");
            EXPECT_EQ(relay.LoginPassword(), "secret");
            EXPECT_EQ(relay.RequestedPort(), c.requestedPort(ports));
            bool named = std::string(c.host) == "game.test";
            // The relay reports a host only for a request by name; for a numeric address it stays
            // empty.
            EXPECT_EQ(relay.RequestedHost(), named ? "game.test" : "");
            std::string target = named ? std::string("\x03\x09game.test", 11) : std::string("\x01\x7F\x00\x00\x01", 5);
            // The whole exchange in order: the greeting offering no login or login, the login with
            // its length bytes, then the connect request. "game.test" goes as type 3 with length
            // 9, a numeric address as type 1 with four bytes.
            EXPECT_EQ(relay.HandshakeBytes(), std::string("\x05\x02\x00\x02", 4) + "\x01\x05relay\x06secret" +
                                                  std::string("\x05\x01\x00", 3) + target +
                                                  PortBytes(c.requestedPort(ports)));
        }
        bool found = false;
        for (const std::string& line : LogMessages(share))
            found = found || line.rfind(c.decisiveLine, 0) == 0;
        EXPECT_TRUE(found) << "log line: " << c.decisiveLine;
        // The fixture owns this object, which would outlive the round, so it is dropped before the
        // servers and the folder it used go away.
        m_pRelay.reset();
    }
}

TEST_F(RelayProxyTest, Port80ModeWithoutAnAddressNeverReadsTheStateFile)
{
    CFakeGameServer server;
    server.Start();
    // The key is there but blank, which must count as no address, like the table's case without
    // the key.
    m_share.Write("LangRsc.ini", "[RelayProxy]\n80PortIP=\n");
    UseShareFolder(m_share);
    SetPort80Mode(1);
    CRelayProxySocket& socket = MakeSocket();
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), TRUE));
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_P80_NO_ADDRESS);
    EXPECT_EQ(StateFileText(m_share), "") << "the switch was neither read nor written back";
}

TEST_F(RelayProxyTest, TheWholeDecisionIsLoggedLineByLine)
{
    CFakeGameServer server;
    server.Start();
    std::string port = std::to_string(server.Port());
    // An entry is the relay's address followed by the game ports it serves. The port is listed but
    // the server has no record, so the direct way is tried first.
    m_share.Write("LangRsc.ini", "[RelayProxy]\n1=10.1.2.3;" + port + "\n");
    m_share.Write("RelayProxy.dat", kDebugPlain);
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), TRUE));
    const std::string at = "127.0.0.1:" + port;
    // Compares the complete list, so an extra, missing or reordered line fails the test.
    EXPECT_EQ(LogMessages(m_share), (std::vector<std::string>{
                                        std::string(85, '-'),
                                        "[连接]客户端创建连接，" + at,
                                        "[连接]当前没有使用其它代理服务器",
                                        "[连接]当前没有使用突破防火墙功能",
                                        "[连接]当前没有手动禁用互联代理功能",
                                        "[连接]当前游戏配置了支持互联代理",
                                        "[连接]游戏配置了支持互联代理，但此台游戏服务器不支持，" + at,
                                        "[连接]当前使用直连方式连接 GSIP:" + at,
                                        "[连接]直连方式连接成功 GSIP:" + at,
                                    }));
    // The relay's address is taken from the matching entry even though the connection went direct.
    EXPECT_STREQ(socket.Settings().GetRelayAddress(), "10.1.2.3");
}

TEST_F(RelayProxyTest, ARelayThatAnswersMethodNoneSkipsTheLogin)
{
    CFakeGameServer server;
    server.Start();
    SocksBehaviour behaviour;
    // The relay picks the method without login, so the configured user and password must not be
    // sent.
    behaviour.socks5Method = 0x00;
    CFakeSocksProxy relay(behaviour);
    std::string port = std::to_string(server.Port());
    m_share.Write("LangRsc.ini",
                  "[RelayProxy]\nPort=" + std::to_string(relay.Port()) + "\nRelayUser=u\nRelayPwd=p\n1=127.0.0.1;" +
                      port + "\n");
    m_share.Write("RelayProxy.dat", std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n");
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), TRUE));
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_RECORD);
    // The connect request follows the four greeting bytes at once, with no login between them.
    EXPECT_EQ(relay.HandshakeBytes(), std::string("\x05\x02\x00\x02\x05\x01\x00\x01\x7F\x00\x00\x01", 12) +
                                          PortBytes(server.Port()));
}

TEST_F(RelayProxyTest, ARelayReplyCodeOtherThanZeroFallsBackToDirect)
{
    CFakeGameServer server;
    server.Start();
    SocksBehaviour behaviour;
    behaviour.relayMode = true;
    behaviour.socks5Method = 0x02;
    // The greeting is answered normally and the refusal comes only in the connect reply, a later
    // stage than the refused login in the table.
    behaviour.socks5Reply = 5;
    CFakeSocksProxy relay(behaviour);
    std::string port = std::to_string(server.Port());
    m_share.Write("LangRsc.ini", "[RelayProxy]\nPort=" + std::to_string(relay.Port()) + "\n1=127.0.0.1;" + port + "\n");
    m_share.Write("RelayProxy.dat", std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n");
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), TRUE));
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_SOCKS_FAILED);
    EXPECT_FALSE(socket.IsRelayInUse());
    EXPECT_TRUE(m_shown.empty()) << "the failed relay attempt shows nothing";
    // Checked after the fall-back, so that the quiet relay attempt cannot leave later messages
    // switched off.
    EXPECT_TRUE(socket.GetShowMessages());
}

TEST_F(RelayProxyTest, ACancelledDirectAttemptDoesNotFallBackToTheRelay)
{
    uint16_t port = 0;
    int filler = -1;
    // The listener's queue is already full, so a connect stays pending, neither accepted nor
    // refused, which leaves time to cancel.
    int listener = ListenFull(&port, &filler);
    ASSERT_GE(listener, 0);
    SocksBehaviour behaviour;
    behaviour.relayMode = true;
    behaviour.socks5Method = 0x02;
    CFakeSocksProxy relay(behaviour);
    m_share.Write("LangRsc.ini", "[RelayProxy]\nPort=" + std::to_string(relay.Port()) + "\n1=127.0.0.1;" +
                                     std::to_string(port) + "\n");
    m_share.Write("RelayProxy.dat", kDebugPlain);
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    volatile LONG cancel = 0;
    // The socket is given the address of the flag, so the variable has to live as long as the
    // attempt.
    socket.SetCancelFlag(&cancel);
    // Set up beforehand because Connect does not return while it waits; the callback runs from
    // inside that wait.
    AtNextMessage([&] { cancel = 1; });
    EXPECT_FALSE(socket.Connect("127.0.0.1", port, TRUE));
    // The type stays at the direct attempt. A cancel is not a failed connection, so the relay must
    // not be tried although it is configured and listening.
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_DIRECT_FIRST);
    EXPECT_FALSE(relay.WasContacted());
    EXPECT_TRUE(LogHas(m_share, "[连接]手动取消了与游戏服务器直连操作，127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(LogHas(m_share, "[连接]收到OnClose消息网络断开"));
    CloseFd(filler);
    CloseFd(listener);
}

TEST_F(RelayProxyTest, ACancelledRelayAttemptDoesNotFallBackToDirect)
{
    CFakeGameServer server;
    server.Start();
    uint16_t relayPort = 0;
    int filler = -1;
    int listener = ListenFull(&relayPort, &filler);
    ASSERT_GE(listener, 0);
    std::string port = std::to_string(server.Port());
    m_share.Write("LangRsc.ini",
                  "[RelayProxy]\nPort=" + std::to_string(relayPort) + "\n1=127.0.0.1;" + port + "\n");
    // The record makes the relay the first choice, so the pending connect is the one to the relay.
    m_share.Write("RelayProxy.dat", std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n");
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    volatile LONG cancel = 0;
    socket.SetCancelFlag(&cancel);
    AtNextMessage([&] { cancel = 1; });
    EXPECT_FALSE(socket.Connect("127.0.0.1", server.Port(), TRUE));
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_RECORD);
    EXPECT_TRUE(LogHas(m_share, "[连接]手动取消了与互联代理服务器连接操作，127.0.0.1:" + std::to_string(relayPort)));
    // The game server is listening and would accept, so the missing log line shows that no direct
    // attempt was begun.
    EXPECT_FALSE(LogHas(m_share, "[连接]当前使用直连方式连接 GSIP:127.0.0.1:" + port));
    CloseFd(filler);
    CloseFd(listener);
}

TEST_F(RelayProxyTest, ADirectConnectionAfterARelayOneLooksThePort80SubstituteUpAgain)
{
    CFakeGameServer relayed;
    relayed.ExpectFrame(kRelayPort80HeaderId);
    relayed.Start();
    CFakeGameServer substitute;
    substitute.ExpectFrame(kRelayPort80HeaderId);
    substitute.Start();
    SocksBehaviour behaviour;
    behaviour.relayMode = true;
    behaviour.socks5Method = 0x02;
    // The relay leads to a different server than the substitute port does, so the two routes can
    // be told apart.
    behaviour.forwardPort = relayed.Port();
    CFakeSocksProxy relay(behaviour);
    const uint16_t game = 9100;
    // Port 9100 is listed for the relay and also has a substitute port, so both routes have to
    // translate it.
    m_share.Write("LangRsc.ini", "[RelayProxy]\nPort=" + std::to_string(relay.Port()) + "\n1=127.0.0.1;9100\n" +
                                     "[P80Port]\n9100=" + std::to_string(substitute.Port()) + "\n");
    m_share.Write("RelayProxy.dat", std::string(kDebugPlain) + "[9100]\n127.0.0.1=1\n");
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();

    ASSERT_TRUE(socket.Connect("127.0.0.1", game, TRUE));
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_RECORD);
    EXPECT_EQ(relay.RequestedPort(), substitute.Port()) << "the relay is asked for the substitute port";
    ASSERT_TRUE(relayed.WaitDone());
    EXPECT_EQ(relayed.Frames()[0].body, U32Bytes(game) + U32Bytes(0)) << "the header carries the game port";

    // Without the record, the same socket decides for the direct way on its next connect.
    ASSERT_TRUE(socket.Settings().DeleteRecord("127.0.0.1", game));
    ASSERT_TRUE(socket.Connect("127.0.0.1", game, TRUE));
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_DIRECT_FIRST);
    // The second connect starts from 9100 again. Reusing the outcome of the first could miss the
    // substitute port or leave out the header.
    ASSERT_TRUE(substitute.WaitDone()) << "direct goes to the substitute port with its own header";
    EXPECT_EQ(substitute.Frames()[0].body, U32Bytes(game) + U32Bytes(0));
}

TEST_F(RelayProxyTest, ACancelDuringTheRelayHandshakeDoesNotFallBackToDirect)
{
    CFakeGameServer server;
    server.Start();
    SocksBehaviour behaviour;
    behaviour.relayMode = true;
    // The relay receives the greeting but holds back its answer, which keeps Connect waiting in
    // the middle of the handshake.
    behaviour.holdGreeting = true;
    CFakeSocksProxy relay(behaviour);
    std::string port = std::to_string(server.Port());
    std::string relayPort = std::to_string(relay.Port());
    m_share.Write("LangRsc.ini", "[RelayProxy]\nPort=" + relayPort + "\n1=127.0.0.1;" + port + "\n");
    m_share.Write("RelayProxy.dat", std::string(kDebugPlain) + "[" + port + "]\n127.0.0.1=1\n");
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    volatile LONG cancel = 0;
    socket.SetCancelFlag(&cancel);
    // The user cancels once the relay has the greeting; a second connect meanwhile is refused.
    BOOL second = TRUE;
    int secondAt = 0;
    // A callback runs once, so it re-arms itself until the four greeting bytes have arrived. It
    // needs a named variable because a lambda cannot refer to itself.
    std::function<void()> cancelWhenGreeted = [&] {
        if (relay.HandshakeBytes().size() < 4) {
            AtNextMessage(cancelWhenGreeted);
            return;
        }
        // Called from inside the running Connect. It must fail without changing the connection
        // type, which is noted right afterwards.
        second = socket.Connect("127.0.0.1", server.Port(), TRUE);
        secondAt = socket.GetConnType();
        // Set last, so the second connect is refused because another is running and not because of
        // the cancel.
        cancel = 1;
    };
    AtNextMessage(cancelWhenGreeted);
    EXPECT_FALSE(socket.Connect("127.0.0.1", server.Port(), TRUE));
    // The variable starts as TRUE, so this also fails if the callback never got as far as the
    // second connect.
    EXPECT_FALSE(second);
    EXPECT_EQ(secondAt, RELAY_CONN_RECORD) << "the running decision is left alone";
    EXPECT_EQ(socket.GetConnType(), RELAY_CONN_RECORD);
    // The link to the relay was already up when the cancel came, so it has to be closed again.
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_TRUE(LogHas(m_share, "[连接]手动取消了向互联代理服务发送Socket5消息操作，127.0.0.1:" + relayPort));
    EXPECT_FALSE(LogHas(m_share, "[连接]当前使用直连方式连接 GSIP:127.0.0.1:" + port));
    // The user asked for the cancel, so no message is shown for it.
    EXPECT_TRUE(m_shown.empty());
}
