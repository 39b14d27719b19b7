// The game socket over a real loopback connection: what reaches the owner through which callback,
// the close with its reason, and the platform's notice 0x234 through the notice rules.

#include "tests/client/app/AppFixture.h"

#include "client/app/GameSocket.h"
#include "client/app/PlatformNotices.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/MessagePump.h"

#include <string>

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
