// The relay's speed tests: the parameters, the room samples and the switch they lead to, the
// statistics message and the background test of the test thread, byte for byte against the
// fake server; the thread stops when asked.

#include "tests/platform/net/RelayProxyFixture.h"

#include "tests/support/FakeSocksProxy.h"

#include <cstring>

using namespace testnet;

namespace {

// The log is on so that LogHas has something to read, and encoding is off so that the tests can
// write records under plain names. It ends inside the Debug section, so lines appended directly
// after it still belong there.
const char kDebugPlain[] = "[Debug]\nlog=1\nEncrypt=0\n";

std::string U16Bytes(uint16_t value)
{
    // Low byte first: 70 becomes the bytes 46 00 in hex.
    return {char(value & 0xFF), char(value >> 8)};
}

// A server step: reads one speed-test request, lets the given milliseconds pass on the manual
// clock, and echoes the body in the reply 0x80000110.
std::function<bool(int)> EchoSpeedTest(CManualClock& clock, DWORD elapsed, std::vector<std::string>* bodies)
{
    // The step keeps a reference to the clock and a bare pointer to the list, so both must still
    // exist when the server runs it. A frame with another id, or with a length other than 8, ends
    // the step with false.
    return [&clock, elapsed, bodies](int fd) {
        char head[8];
        if (!ReadExact(fd, head, sizeof(head)) || GetU32(std::string(head, 8), 0) != kRelaySpeedTestId ||
            GetU32(std::string(head, 8), 4) != 8)
            return false;
        std::string body(8, '\0');
        if (!ReadExact(fd, body.data(), body.size()))
            return false;
        bodies->push_back(body);
        // The clock moves before the reply is written, so by the time the client has the echo the
        // full delay has passed and its measurement is exact.
        clock.Advance(elapsed);
        return WriteAll(fd, BuildFrame(kRelaySpeedTestId | 0x80000000u, body, 0u));
    };
}

} // namespace

class RelaySpeedTest : public RelayProxyTest {
protected:
    // A relay connection (type 9) through a fake relay to the server; the relay is asked for
    // gamePort (the port direct tests then go to).
    void ConnectThroughRelay(CFakeGameServer& server, uint16_t gamePort, const std::string& debug = kDebugPlain)
    {
        // The fake relay passes the connection on to the server's own port, whatever gamePort is.
        // A test can therefore give a gamePort where nothing needs to listen, or that of a second
        // server for the direct tests. Method 2 is username and password in SOCKS5.
        SocksBehaviour behaviour;
        behaviour.relayMode = true;
        behaviour.socks5Method = 0x02;
        behaviour.forwardPort = server.Port();
        m_relay = std::make_unique<CFakeSocksProxy>(behaviour);
        std::string port = std::to_string(gamePort);
        m_share.Write("LangRsc.ini", "[RelayProxy]\nPort=" + std::to_string(m_relay->Port()) + "\n1=127.0.0.1;" +
                                         port + "\n");
        // The stored record for this server and port is what makes the connection one of type
        // RELAY_CONN_RECORD. The debug text must end with a line end, since the section head
        // follows it directly.
        m_share.Write("RelayProxy.dat", debug + "[" + port + "]\n127.0.0.1=1\n");
        UseShareFolder(m_share);
        ASSERT_TRUE(MakeSocket().Connect("127.0.0.1", gamePort, TRUE));
        ASSERT_EQ(m_pRelay->GetConnType(), RELAY_CONN_RECORD);
        ASSERT_TRUE(m_pRelay->IsRelayInUse());
    }

    std::unique_ptr<CFakeSocksProxy> m_relay;
};

// The arguments are the enable flag, valve, room count, direct count, test interval and statistics
// interval. Valve 10 is raised to 30, room count 0 to 1 and statistics interval 100 to 300, while
// the direct count 4 stays.
TEST_F(RelaySpeedTest, ParametersAreRaisedToTheirMinimaAndTheDebugOverridesWin)
{
    CFakeGameServer server;
    server.Start();
    // The two overrides land in the Debug section: 2 replaces the interval 5 passed below, and -5
    // is ignored.
    ConnectThroughRelay(server, 9000, std::string(kDebugPlain) + "gstick=2\nsendstat=-5\n");
    m_pRelay->SetSpeedTestParams(1, 10, 0, 4, 5, 100);
    const RelaySpeedParams& params = m_pRelay->GetSpeedParams();
    EXPECT_EQ(params.valve, 30);
    EXPECT_EQ(params.roomAvg, 1);
    EXPECT_EQ(params.gsAvg, 4);
    EXPECT_EQ(params.gsTick, 2) << "the override is taken as it is";
    EXPECT_EQ(params.sendStat, 300) << "a value not above 0 does not override";
    EXPECT_TRUE(LogHas(m_share, "[调试]重新设置直连测速间隔"));
    EXPECT_FALSE(LogHas(m_share, "[调试]重新设置发送统计数据时间间隔"));
    EXPECT_TRUE(LogHas(m_share, "[设置]测速参数：Valve=30, RoomAvgCnt=1, GSAvgCnt=4, GSTestTick=2, nSendStat=300"));
    EXPECT_TRUE(m_pRelay->IsTestThreadRunning()) << "on the relay the test thread runs";
    HWND window = m_pRelay->GetProxyWindow();
    ASSERT_NE(window, nullptr);
    char name[32] = {};
    GetWindowText(window, name, sizeof(name));
    EXPECT_STREQ(name, "RelayProxyWnd");
    EXPECT_FALSE(IsWindowVisible(window));
    // Close ends both the thread and its window, so the handle saved above is only good for asking
    // whether the window still exists.
    m_pRelay->Close();
    EXPECT_FALSE(m_pRelay->IsTestThreadRunning());
    EXPECT_FALSE(IsWindow(window)) << "the window goes with the thread";
}

// A first argument of 0 turns the relay off for the next login: the record goes, the other
// parameters are not stored and valve keeps its unset value of -1.
TEST_F(RelaySpeedTest, DisablingDeletesTheRecordAndTestsNothing)
{
    CFakeGameServer server;
    server.Start();
    ConnectThroughRelay(server, 9000);
    ASSERT_TRUE(m_pRelay->Settings().HasRecord("127.0.0.1", 9000));
    m_pRelay->SetSpeedTestParams(0, 30, 1, 1, 30, 300);
    EXPECT_FALSE(m_pRelay->Settings().HasRecord("127.0.0.1", 9000));
    EXPECT_FALSE(m_pRelay->IsTestThreadRunning());
    EXPECT_EQ(m_pRelay->GetSpeedParams().valve, -1);
    EXPECT_TRUE(LogHas(m_share, "[设置]游戏服务器设置了下次登录禁用互联代理标志，则本次不进行任何测速操作"));
}

TEST_F(RelaySpeedTest, ParametersNeedAConnectionThatMayUseTheRelay)
{
    CFakeGameServer server;
    server.Start();
    // The list names port 1 only, yet the type below comes out as switched off, not as a missing
    // relay; UseRelayNet=0 is what counts here.
    m_share.Write("LangRsc.ini", "[RelayProxy]\n1=127.0.0.1;1\n");
    m_share.Write("RelayProxy.dat", std::string(kDebugPlain) + "[Setting]\nUseRelayNet=0\n");
    UseShareFolder(m_share);
    ASSERT_TRUE(MakeSocket().Connect("127.0.0.1", server.Port(), TRUE));
    ASSERT_EQ(m_pRelay->GetConnType(), RELAY_CONN_SWITCHED_OFF);
    // In this state the call has no effect at all, so even its log line is missing.
    m_pRelay->SetSpeedTestParams(1, 30, 1, 1, 30, 300);
    EXPECT_EQ(m_pRelay->GetSpeedParams().valve, -1);
    EXPECT_FALSE(LogHas(m_share, "[设置]Room设置测速参数"));
}

// Room samples alone lead to one statistics frame here. The direct test interval of 3000 seconds
// keeps the background test from starting when the clock is moved on by 300.
TEST_F(RelaySpeedTest, StatisticsFrameIsByteExact)
{
    CFakeGameServer live;
    live.ExpectFrame(kRelayStatisticsId);
    live.Start();
    ConnectThroughRelay(live, 9001);
    m_pRelay->SetSpeedTestParams(1, 30, 4, 1, 3000, 300);
    for (int sample : {500, 500, 500})  // the first three are ignored
        m_pRelay->OnRoomSpeed(sample);
    EXPECT_TRUE(m_pRelay->RoomSamples().empty());
    EXPECT_TRUE(LogHas(m_share, "[切换]第[3]个Room单次测速传入值 = 500，忽略"));
    m_pRelay->OnRoomSpeed(100);  // starts the statistics clock only
    EXPECT_EQ(live.FrameCount(), 0u);
    // The statistics interval is in seconds and the clock in milliseconds. The next sample is the
    // first one to find the interval over, so it triggers the frame.
    m_clock.Advance(300 * 1000);
    m_pRelay->OnRoomSpeed(40);
    m_pRelay->OnRoomSpeed(70);  // not again before the interval
    ASSERT_TRUE(live.WaitDone());
    std::vector<FakeFrame> frames = live.Frames();
    ASSERT_EQ(frames.size(), 1u);
    // Four 16-bit fields: the room average (100 + 40) / 2 = 70, the direct average 0 for none, the
    // connection type 9, and 0.
    EXPECT_EQ(frames[0].body, U16Bytes(70) + U16Bytes(0) + U16Bytes(RELAY_CONN_RECORD) + U16Bytes(0))
        << "room average of 100 and 40; no direct measurement yet";
    EXPECT_TRUE(LogHas(m_share, "[切换]向游戏服务器发送了统计消息 wRelayNetSpeed=70, wDCSpeed=0, nConnType=9"));
    EXPECT_EQ(m_pRelay->GetSwitchState(), 0) << "no direct measurement: no switch";
}

// Two servers keep the paths apart: the game connection goes through the relay to one, and the
// direct test goes to the other, whose port is the gamePort. One test sends two requests; the
// first echo, at 250 ms, gives no sample and only the second counts.
TEST_F(RelaySpeedTest, TheThreadRunsTheBackgroundTestOnTheClockAndStopsWhenAsked)
{
    CFakeGameServer relayed;
    relayed.ExpectFrame(0x760);
    relayed.Start();
    CFakeGameServer direct;
    std::vector<std::string> bodies;
    direct.Then(EchoSpeedTest(m_clock, 250, &bodies), "first echo")
        .Then(EchoSpeedTest(m_clock, 370, &bodies), "second echo");
    direct.Start();
    ConnectThroughRelay(relayed, direct.Port());
    m_pRelay->SetSpeedTestParams(1, 30, 1, 2, 30, 300);
    ASSERT_TRUE(m_pRelay->IsTestThreadRunning());
    PumpPending();
    EXPECT_TRUE(direct.FrameCount() == 0 && bodies.empty()) << "nothing before the interval";

    // Worked out before the clock moves. The clock is a manual one, so the first request carries
    // exactly this time, and the second carries it plus the 250 ms of the first echo.
    const DWORD sentAt = GetTickCount() + 30 * 1000;
    m_clock.Advance(30 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return !m_pRelay->BackgroundSamples().empty(); })) << ::testing::PrintToString(LogMessages(m_share));
    ASSERT_TRUE(direct.WaitDone());
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], U32Bytes(0) + U32Bytes(sentAt));
    EXPECT_EQ(bodies[1], U32Bytes(0) + U32Bytes(sentAt + 250));
    ASSERT_EQ(m_pRelay->BackgroundSamples().size(), 1u);
    EXPECT_EQ(m_pRelay->BackgroundSamples()[0].value, 37) << "the second echo: 370 ms / 10";
    EXPECT_EQ(m_pRelay->GetLastResult(), 37);
    EXPECT_TRUE(m_pRelay->IsRelayInUse()) << "the game's own connection is untouched";
    // A frame sent now still reaches the relayed server, which shows that the test used a
    // connection of its own.
    ASSERT_TRUE(SendProbeFrame(0x760));
    EXPECT_TRUE(relayed.WaitDone());

    m_pRelay->Close();
    EXPECT_FALSE(m_pRelay->IsTestThreadRunning());
    EXPECT_EQ(m_pRelay->GetProxyWindow(), nullptr);
    // Twice the test interval passes, so a thread still running would have had reason to test
    // again.
    m_clock.Advance(60 * 1000);
    PumpPending();
    EXPECT_TRUE(m_pRelay->BackgroundSamples().empty()) << "no test after the stop";
    EXPECT_TRUE(LogHas(m_share, "[线程]测速线程已停止"));
}

// On a relay connection the room average is set against the direct average: below it the relay
// stays and the record is kept, at or above it the record is deleted.
TEST_F(RelaySpeedTest, OnTheRelayTheRoomAverageAgainstTheDirectOneDecidesTheRecord)
{
    CFakeGameServer relayed;
    relayed.Start();
    CFakeGameServer direct;
    std::vector<std::string> bodies;
    direct.Then(EchoSpeedTest(m_clock, 0, &bodies)).Then(EchoSpeedTest(m_clock, 500, &bodies));
    direct.Start();
    ConnectThroughRelay(relayed, direct.Port());
    m_pRelay->SetSpeedTestParams(1, 30, 1, 1, 30, 300);
    // Closing stops the thread, so it cannot use up the two scripted echoes; the parameters and
    // the server's address remain for the call below.
    m_pRelay->Close();  // the test is run by hand below, not by the thread
    ASSERT_EQ(m_pRelay->OnSpeedTestMessage(0, 1), 50) << "the second echo: 500 ms / 10";
    ASSERT_EQ(m_pRelay->BackgroundSamples().size(), 1u);
    // The three samples of 1 are the ignored ones, so the average is 30 and not a lower number.
    for (int sample : {1, 1, 1, 30})
        m_pRelay->OnRoomSpeed(sample);
    EXPECT_EQ(m_pRelay->GetSwitchState(), 1) << "the relay (30) is faster than direct (50)";
    EXPECT_TRUE(m_pRelay->Settings().HasRecord("127.0.0.1", direct.Port()));
    m_pRelay->OnRoomSpeed(50);  // a window of one sample: 50, not below the direct average
    EXPECT_EQ(m_pRelay->GetSwitchState(), 2);
    EXPECT_FALSE(m_pRelay->Settings().HasRecord("127.0.0.1", direct.Port()));
}

// On a direct connection the average is compared with valve, here 50, and reaching it is enough.
// The first three samples are ignored, then 40 and 30 average 35 and write nothing.
TEST_F(RelaySpeedTest, OnDirectAnAverageAtTheThresholdWritesTheRecord)
{
    CFakeGameServer server;
    server.Start();
    std::string port = std::to_string(server.Port());
    m_share.Write("LangRsc.ini", "[RelayProxy]\n1=127.0.0.1;" + port + "\n");
    m_share.Write("RelayProxy.dat", kDebugPlain);
    UseShareFolder(m_share);
    ASSERT_TRUE(MakeSocket().Connect("127.0.0.1", server.Port(), TRUE));
    ASSERT_EQ(m_pRelay->GetConnType(), RELAY_CONN_DIRECT_FIRST);
    m_pRelay->SetSpeedTestParams(1, 50, 2, 1, 30, 300);
    EXPECT_FALSE(m_pRelay->IsTestThreadRunning()) << "on direct the thread waits for a slow room";
    for (int sample : {1, 1, 1, 40, 30})
        m_pRelay->OnRoomSpeed(sample);
    EXPECT_FALSE(m_pRelay->Settings().HasRecord("127.0.0.1", server.Port()));
    EXPECT_FALSE(m_pRelay->IsTestThreadRunning());
    m_pRelay->OnRoomSpeed(70);  // the window of two: 30 and 70, average 50
    EXPECT_TRUE(m_pRelay->Settings().HasRecord("127.0.0.1", server.Port()));
    EXPECT_TRUE(m_pRelay->IsTestThreadRunning()) << "the background relay test starts once";
    EXPECT_EQ(m_pRelay->GetSwitchState(), 1);
    // The record follows the latest average in both directions, so a single fast sample is enough
    // to remove it again.
    m_pRelay->OnRoomSpeed(10);  // 70 and 10: 40, below the threshold
    EXPECT_FALSE(m_pRelay->Settings().HasRecord("127.0.0.1", server.Port()));
}

// An empty list gives -1, which cannot be mistaken for a measured 0. Up to two samples all count;
// from three on one highest and one lowest are dropped, so 9999, 10, 20, 30, 0 gives (10 + 20 +
// 30) / 3 = 20.
TEST(RelayAverageTest, HighestAndLowestAreLeftOutFromThreeSamples)
{
    auto samples = [](std::initializer_list<int> values) {
        std::deque<RelaySpeedSample> out;
        int sequence = 0;
        for (int v : values)
            out.push_back({v, ++sequence});
        return out;
    };
    EXPECT_EQ(RelayAverage(samples({})), -1);
    EXPECT_EQ(RelayAverage(samples({7})), 7);
    EXPECT_EQ(RelayAverage(samples({10, 20})), 15);
    EXPECT_EQ(RelayAverage(samples({100, 1, 40})), 40);
    EXPECT_EQ(RelayAverage(samples({9999, 10, 20, 30, 0})), 20);
}
