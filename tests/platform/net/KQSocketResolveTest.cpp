// Connecting by host name: the name is looked up by a worker while the UI thread keeps handling
// its messages, so the time-out question and the cancel flag act during a slow lookup too.

#include "tests/platform/net/KQSocketFixture.h"

#include "host/kernel/sync.h"

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace testnet;

namespace {

// A name service that answers (with the loopback address) only once the test lets it; it gives
// up by itself after a few seconds so a broken client cannot hang the test run.
std::mutex g_gateLock;
std::condition_variable g_gateOpened;
bool g_gateOpen = false;                 // guarded by g_gateLock
std::atomic<DWORD> g_lookupThread{0};

void SetGate(bool open)
{
    std::lock_guard<std::mutex> guard(g_gateLock);
    g_gateOpen = open;
    g_gateOpened.notify_all();
}

int GatedLookup(LPCSTR, in_addr_t* address)
{
    g_lookupThread = GetCurrentThreadId();
    std::unique_lock<std::mutex> lock(g_gateLock);
    if (!g_gateOpened.wait_for(lock, std::chrono::seconds(3), [] { return g_gateOpen; }))
        return WSATRY_AGAIN;
    *address = htonl(INADDR_LOOPBACK);
    return 0;
}

class KQSocketResolveTest : public KQSocketTest {
protected:
    void SetUp() override
    {
        KQSocketTest::SetUp();
        SetGate(false);
        g_lookupThread = 0;
        m_socket.SetHostLookup(GatedLookup);
    }
    void TearDown() override
    {
        SetGate(true);  // a lookup still waiting ends, so its worker is joined at once
        m_socket.SetCancelFlag(nullptr);
        KQSocketTest::TearDown();
    }
};

} // namespace

TEST_F(KQSocketResolveTest, TheNameIsLookedUpWhileTheThreadKeepsItsMessagesGoing)
{
    CFakeGameServer server;
    server.ExpectFrame(0x301);
    server.Start();
    bool handled = false;
    // This posted message can only run while the connect waits for the lookup.
    AtNextMessage([&] {
        handled = true;
        SetGate(true);
    });
    ASSERT_TRUE(m_socket.Connect("game.example", server.Port(), TRUE));
    EXPECT_TRUE(handled);
    EXPECT_NE(g_lookupThread.load(), GetCurrentThreadId());
    FramePtr frame = AllocFrame(0x301, 0);
    EXPECT_TRUE(m_socket.SendRequest(frame.get()));
    EXPECT_TRUE(server.WaitDone());
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(KQSocketResolveTest, DecliningTheTimeOutQuestionGivesASlowLookupUp)
{
    AtNextMessage([&] { m_clock.Advance(30 * 1000); });
    m_answers = {IDNO};
    EXPECT_FALSE(m_socket.Connect("slow.example", 80, TRUE));
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29910", 0x24, -1}, {"29907", 0x30, -1}}));
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_FALSE(m_socket.IsOpen());
}

TEST_F(KQSocketResolveTest, TheCancelFlagGivesASlowLookupUp)
{
    volatile LONG cancel = 0;
    m_socket.SetCancelFlag(&cancel);
    AtNextMessage([&] { cancel = 1; });
    EXPECT_FALSE(m_socket.Connect("slow.example", 80, TRUE));
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{KQ_ERR_CANCELLED});
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(KQSocketResolveTest, AFailedLookupShowsTheHostText)
{
    m_socket.SetHostLookup([](LPCSTR, in_addr_t*) { return int(WSAHOST_NOT_FOUND); });
    EXPECT_FALSE(m_socket.Connect("nowhere.example", 80, TRUE));
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29909", 0x30, -1}}));
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{WSAHOST_NOT_FOUND});
}
