// The table under a server that floods it or ends the game while a notice is up, through the
// game socket against the real frame: no frame reaches the table while a notice is up (however the
// notice's own message loop runs), buffered frames are handed on by a loop whose stack does not
// grow with the burst, the keep-alive still goes out, and a game that ends behind a notice (or a
// connection lost while it is up) closes the table, whose object goes once the notice's handler
// has returned.

#include "tests/client/frame/MainFrameFixture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr DWORD kGameInfo = 0xB01D;
constexpr DWORD kTableNotify = 0xB021;
constexpr DWORD kTextNoticeCode = 15;
constexpr DWORD kPlatformNotice = 0x234;
constexpr DWORD kGameClosed = 0x80000219;
constexpr DWORD kKeepAlive = 0x201;
constexpr DWORD kQuit = 0x202;
// A loaded machine under the sanitizers takes long for the bursts; nothing waits this out when
// all goes well.
constexpr int kBurstBoundMs = 120000;

// Stands in for the game's notice dialog. Like the real one it runs the thread's messages while
// it is up (whatever the test's step does, by default what is waiting), then answers. It counts
// how many are open at once and notes how deep in the stack each one runs.
class CModalNotice : public INoticeDialog {
public:
    int Run(CWnd*, LPCSTR text, int kind, UINT, int, BOOL) override
    {
        const char here = 0;
        const uintptr_t depth = reinterpret_cast<uintptr_t>(&here);
        m_lowest = std::min(m_lowest, depth);
        m_highest = std::max(m_highest, depth);
        m_texts.emplace_back(text ? text : "");
        ++m_open;
        m_mostOpen = std::max(m_mostOpen, m_open);
        if (m_step)
            m_step();
        else
            PumpPending();
        --m_open;
        return kind == 1 ? m_questionAnswer : 1;
    }
    // How far apart the deepest and the shallowest notice ran, in bytes of stack.
    uintptr_t StackSpread() const { return m_texts.empty() ? 0 : m_highest - m_lowest; }

    std::vector<std::string> m_texts;
    int m_open = 0;
    int m_mostOpen = 0;
    int m_questionAnswer = 2;  // a question is declined (the trusteeship request would wait)
    std::function<void()> m_step;

private:
    uintptr_t m_lowest = UINTPTR_MAX;
    uintptr_t m_highest = 0;
};

class HostileServerTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        SetNoticeDialog(&notices);
    }
    // The table at seat 0; the server has had the ready message when script runs.
    CMainFrame* StartSeat(const std::function<void(CFakeGameServer&)>& script)
    {
        return Start(0, [&](CFakeGameServer& s) {
            s.ExpectFrame(0x208);
            script(s);
        });
    }
    bool TableClosed() const { return theApp.m_pMainWnd == nullptr; }
    int FramesOf(DWORD id)
    {
        int count = 0;
        for (const FakeFrame& f : server.Frames())
            count += f.id == id;
        return count;
    }

    CModalNotice notices;
};

std::string LoadedString(UINT id)
{
    CString text;
    text.LoadString(id);
    return LPCSTR(text);
}

std::string TextNotify(const std::string& text)
{
    return BuildFrame(kTableNotify, Words({kTextNoticeCode}) + text + '\0');
}

std::string PlatformTextNotice(const std::string& text)
{
    return BuildFrame(kPlatformNotice, Words({0, 0x40, 0}) + text + '\0');
}

// A message whose handler puts a notice up, and right behind it the server's end of the game: the
// end waits for the notice, then the table closes as the server asked, sending the quit message.
class GameEndsBehindANotice : public HostileServerTest,
                              public ::testing::WithParamInterface<std::pair<const char*, std::string>> {};

TEST_P(GameEndsBehindANotice, TheTableClosesAfterTheNoticesHandlerReturned)
{
    const std::string& first = GetParam().second;
    CMainFrame* frame = StartSeat([&](CFakeGameServer& s) {
        s.Send(first + BuildFrame(kGameClosed, "", 0u)).ExpectFrame(kQuit);
    });
    ASSERT_NE(frame, nullptr);
    bool gameEndedBeforeTheAnswer = false;
    notices.m_step = [&] {
        PumpPending();
        gameEndedBeforeTheAnswer = TableClosed() || !theApp.GetSocket().IsOpen();
    };
    ASSERT_TRUE(PumpUntil([&] { return TableClosed(); }, kBurstBoundMs)) << GetParam().first;
    EXPECT_FALSE(gameEndedBeforeTheAnswer);
    EXPECT_EQ(notices.m_texts.size(), 1u);
    EXPECT_TRUE(server.WaitDone()) << (server.Failures().empty() ? "" : server.Failures()[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, GameEndsBehindANotice,
    ::testing::Values(std::make_pair("the trusteeship question of the game information",
                                     BuildFrame(kGameInfo, Words({0, 0}))),
                      std::make_pair("a text notice of the table", TextNotify("first"))),
    [](const auto& info) { return info.index == 0 ? std::string("GameInformation") : std::string("TextNotice"); });

TEST_F(HostileServerTest, AConnectionLostWhileAHandlersQuestionIsUpClosesTheTableAfterTheHandler)
{
    // The server goes away behind the question. Input is held, so only the keep-alive finds out;
    // its failed write closes the connection and the table inside the question's message loop.
    CManualClock clock;
    CMainFrame* frame = StartSeat([&](CFakeGameServer& s) { s.Send(BuildFrame(kGameInfo, Words({0, 0}))).Close(); });
    ASSERT_NE(frame, nullptr);
    bool closedWhileAsked = false;
    notices.m_step = [&] {
        PumpPending();
        if (notices.m_open != 1)
            return;  // the lost connection's own notice
        for (int second = 0; second < 60 && !TableClosed(); ++second) {
            clock.Advance(1000);
            PumpUntil([&] { return TableClosed(); }, 50);
        }
        closedWhileAsked = TableClosed();
    };
    ASSERT_TRUE(PumpUntil([&] { return TableClosed(); }, kBurstBoundMs));
    EXPECT_TRUE(closedWhileAsked);
    ASSERT_FALSE(notices.m_texts.empty());
    EXPECT_EQ(notices.m_texts[0], LoadedString(13264));
}

TEST_F(HostileServerTest, ABurstOfPlatformNoticesIsHandedOnByALoopNotByRecursion)
{
    constexpr int kNotices = 25000;
    std::string burst;
    for (int i = 0; i < kNotices; ++i)
        burst += PlatformTextNotice("burst notice " + std::to_string(i));
    ASSERT_GT(burst.size(), 800u * 1024);
    CMainFrame* frame = StartSeat([&](CFakeGameServer& s) { s.Send(burst); });
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return notices.m_texts.size() >= size_t(kNotices); }, kBurstBoundMs))
        << notices.m_texts.size() << " notices shown";
    EXPECT_EQ(notices.m_mostOpen, 1);
    EXPECT_EQ(notices.m_texts.back(), "burst notice " + std::to_string(kNotices - 1));
    // A handler's frame or two apart at most, however long the burst.
    EXPECT_LT(notices.StackSpread(), 64u * 1024);
    EXPECT_FALSE(TableClosed());
}

TEST_F(HostileServerTest, ABurstOfTableNoticesShowsOneAtATimeAndTheKeepAliveGoesOn)
{
    CManualClock clock;
    constexpr int kNotices = 5000;
    std::string burst;
    for (int i = 0; i < kNotices; ++i)
        burst += TextNotify("t" + std::to_string(i));
    CMainFrame* frame = StartSeat([&](CFakeGameServer& s) { s.Send(burst).ExpectFrame(kKeepAlive); });
    ASSERT_NE(frame, nullptr);
    // While the first notice is up a second passes: the frame's keep-alive must reach the server.
    bool keptAlive = false;
    notices.m_step = [&] {
        PumpPending();
        if (notices.m_texts.size() != 1)
            return;
        clock.Advance(1000);
        keptAlive = PumpUntil([&] { return FramesOf(kKeepAlive) > 0; }, kBurstBoundMs);
    };
    ASSERT_TRUE(PumpUntil([&] { return notices.m_texts.size() >= size_t(kNotices); }, kBurstBoundMs))
        << notices.m_texts.size() << " notices shown";
    EXPECT_TRUE(keptAlive);
    EXPECT_EQ(notices.m_mostOpen, 1);
    EXPECT_EQ(notices.m_texts.back(), "t" + std::to_string(kNotices - 1));
    EXPECT_EQ(frame->GetDispatchCounts().handled.at(kTableNotify), kNotices);
    EXPECT_TRUE(server.WaitDone()) << (server.Failures().empty() ? "" : server.Failures()[0]);
}

}  // namespace
