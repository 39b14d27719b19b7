// The loopback fakes that the connection tests rely on, driven by a plain blocking client.

#include "platform/net/BlockSocket.h"

#include "tests/support/FakeGameServer.h"
#include "tests/support/FakeSocksProxy.h"

#include <gtest/gtest.h>

namespace {

// High byte first, as the port stands in a SOCKS request: 1080, which is 0x0438, becomes the bytes
// 04 38.
std::string U16(uint16_t port)
{
    return {char(port >> 8), char(port & 0xFF)};
}

} // namespace

TEST(FakeServers, Socks4aForwardsToTheGameServer)
{
    CFakeGameServer server;
    // The whole script is laid down before Start: wait for one frame, answer it, then wait for the
    // client to close.
    server.ExpectFrame(0x200).SendFrame(0x80000200u, "ok", 1).ExpectClose();
    server.Start();
    CFakeSocksProxy proxy;

    CBlockSocket client;
    ASSERT_EQ(client.Create(), 0);
    ASSERT_EQ(client.Connect("127.0.0.1", proxy.Port()), 0);
    std::string request = std::string("\x04\x01", 2) + U16(server.Port()) + std::string("\0\0\0\x01", 4) + "me" +
                          '\0' + "game.test" + '\0';
    ASSERT_EQ(client.SendAll(request.data(), int(request.size()), 2000), int(request.size()));
    char reply[8];
    ASSERT_EQ(client.ReceiveAll(reply, 8, 2000), 8);
    // 0x5A is the SOCKS4 code for a granted request.
    EXPECT_EQ(reply[1], 0x5A);
    EXPECT_EQ(proxy.HandshakeBytes(), request);
    EXPECT_EQ(proxy.RequestedHost(), "game.test");

    std::string frame = BuildFrame(0x200, "login");
    ASSERT_EQ(client.SendAll(frame.data(), int(frame.size()), 2000), int(frame.size()));
    // A 12-byte header and the two letters of the body. The id has its top bit set, which makes
    // the header four bytes longer to hold the extra value.
    char answer[14];
    ASSERT_EQ(client.ReceiveAll(answer, 14, 2000), 14);
    EXPECT_EQ(std::string(answer, 14), BuildFrame(0x80000200u, "ok", 1));
    // The script ends with ExpectClose, so the client has to close before WaitDone can succeed.
    client.Close();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty());
    ASSERT_EQ(server.Frames().size(), 1u);
    EXPECT_EQ(server.Frames()[0].body, "login");
}

TEST(FakeServers, Socks5RefusalAndSplitSends)
{
    SocksBehaviour refuse;
    // In SOCKS5 this method value says that none of those offered is acceptable.
    refuse.socks5Method = 0xFF;
    CFakeSocksProxy proxy(refuse);
    CBlockSocket client;
    ASSERT_EQ(client.Create(), 0);
    ASSERT_EQ(client.Connect("127.0.0.1", proxy.Port()), 0);
    // Version 5 and two methods: 0 for no login and 2 for user and password.
    ASSERT_EQ(client.SendAll("\x05\x02\x00\x02", 4, 2000), 4);
    char choice[2];
    ASSERT_EQ(client.ReceiveAll(choice, 2, 2000), 2);
    // The cast matters where char is signed: the byte would otherwise compare as -1.
    EXPECT_EQ(BYTE(choice[1]), 0xFF);

    CFakeGameServer server;
    std::string frame = BuildCompressedFrame(0x1234, std::string(300, 'x'));
    // The cuts at 3 and 9 give pieces of 3 bytes, 6 bytes and the rest. With the last argument
    // true, the server holds each later piece back until Continue is called.
    server.Send(frame, {3, 9}, true);
    server.Start();
    CBlockSocket game;
    ASSERT_EQ(game.Create(), 0);
    ASSERT_EQ(game.Connect("127.0.0.1", server.Port()), 0);
    char piece[16];
    ASSERT_EQ(game.ReceiveAll(piece, 3, 2000), 3);
    EXPECT_EQ(game.ReceiveTimeout(piece, 16, 1), -2);  // the rest waits for the go-ahead
    server.Continue();
    ASSERT_EQ(game.ReceiveAll(piece, 6, 2000), 6);
    server.Continue();
    std::string rest(frame.size() - 9, '\0');
    ASSERT_EQ(game.ReceiveAll(rest.data(), int(rest.size()), 2000), int(rest.size()));
    EXPECT_EQ(rest, frame.substr(9));
    // The id is stored low byte first, so byte 3 is its highest. The bit 0x40 there is 0x40000000
    // in the id, the mark of a packed body.
    EXPECT_EQ(frame[3] & 0x40, 0x40);
    ASSERT_TRUE(server.WaitDone());
}

TEST(FakeServers, RelayModeWantsUserAndPassword)
{
    // One run against the relay: the greeting, the method it must choose and, where a login
    // follows, the status it must answer.
    struct Case {
        const char* what;
        std::string greeting;
        std::string login;
        uint8_t method;
        uint8_t status;  // of the login step, when there is one
    };
    const Case cases[] = {
        {"no user/password offered", std::string("\x05\x01\x00", 3), "", 0xFF, 0},
        {"wrong password", std::string("\x05\x02\x00\x02", 4), "\x01\x05relay\x05wrong", 0x02, 1},
        {"right credentials", std::string("\x05\x02\x00\x02", 4), "\x01\x05relay\x06secret", 0x02, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SocksBehaviour relayMode;
        relayMode.relayMode = true;
        relayMode.socks5Method = 0x02;
        relayMode.relayUser = "relay";
        relayMode.relayPassword = "secret";
        // A fresh relay for each case, so the user name checked below cannot stem from an earlier
        // one.
        CFakeSocksProxy relay(relayMode);
        CBlockSocket client;
        ASSERT_EQ(client.Create(), 0);
        ASSERT_EQ(client.Connect("127.0.0.1", relay.Port()), 0);
        ASSERT_EQ(client.SendAll(c.greeting.data(), int(c.greeting.size()), 2000), int(c.greeting.size()));
        char choice[2];
        ASSERT_EQ(client.ReceiveAll(choice, 2, 2000), 2);
        EXPECT_EQ(BYTE(choice[1]), c.method);
        // An empty login marks the case that ends with the choice of method: after a refusal there
        // is no login step.
        if (c.login.empty())
            continue;
        ASSERT_EQ(client.SendAll(c.login.data(), int(c.login.size()), 2000), int(c.login.size()));
        char status[2];
        ASSERT_EQ(client.ReceiveAll(status, 2, 2000), 2);
        EXPECT_EQ(BYTE(status[1]), c.status);
        // The name is recorded even when the password is wrong, so this holds for both cases that
        // get here.
        EXPECT_EQ(relay.LoginUser(), "relay");
    }
}
