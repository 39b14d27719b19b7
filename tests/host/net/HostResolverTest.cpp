// The name lookup worker: its answer arrives through polling and a posted wake-up, and a lookup
// given up drops its answer.

#include "host/net/HostResolver.h"

#include "host/user/hostwait.h"
#include "host/user/winuser.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex g_lock;
std::condition_variable g_changed;
bool g_open = false;  // guarded by g_lock
int g_calls = 0;      // guarded by g_lock

void SetOpen(bool open)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_open = open;
    g_changed.notify_all();
}

int GatedLookup(LPCSTR host, in_addr_t* address)
{
    std::unique_lock<std::mutex> lock(g_lock);
    ++g_calls;
    g_changed.notify_all();
    if (!g_changed.wait_for(lock, std::chrono::seconds(3), [] { return g_open; }))
        return WSATRY_AGAIN;
    if (std::string(host) != "known.example")
        return WSAHOST_NOT_FOUND;
    *address = htonl(0x0A000001);
    return 0;
}

struct CGate {
    CGate()
    {
        SetOpen(false);
        std::lock_guard<std::mutex> guard(g_lock);
        g_calls = 0;
    }
    ~CGate() { SetOpen(true); }
};

CHostResolver::State PollUntilDone(CHostResolver& resolver, int* error, in_addr_t* address)
{
    CHostResolver::State state = CHostResolver::State::Running;
    PumpUntil([&] { return (state = resolver.Poll(error, address)) != CHostResolver::State::Running; });
    return state;
}

} // namespace

TEST(HostResolver, TheAnswerComesThroughPollingAndWakesTheThread)
{
    CGate gate;
    CHostResolver resolver(GatedLookup);
    EXPECT_EQ(resolver.Poll(nullptr, nullptr), CHostResolver::State::Idle);
    ASSERT_TRUE(resolver.Start("known.example"));
    EXPECT_EQ(resolver.Poll(nullptr, nullptr), CHostResolver::State::Running);
    PumpPending();
    SetOpen(true);
    // The worker's wake-up is what ends a wait that sleeps on the queue.
    EXPECT_TRUE(WaitForThreadMessage(5000));
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_NULL, WM_NULL, PM_REMOVE));
    int error = -1;
    in_addr_t address = 0;
    ASSERT_EQ(PollUntilDone(resolver, &error, &address), CHostResolver::State::Done);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ntohl(address), 0x0A000001u);
    EXPECT_EQ(resolver.Poll(nullptr, nullptr), CHostResolver::State::Idle) << "an answer is handed out once";

    ASSERT_TRUE(resolver.Start("unknown.example"));
    ASSERT_EQ(PollUntilDone(resolver, &error, &address), CHostResolver::State::Done);
    EXPECT_EQ(error, WSAHOST_NOT_FOUND);
}

TEST(HostResolver, AStoppedLookupDropsItsAnswer)
{
    CGate gate;
    CHostResolver resolver(GatedLookup);
    ASSERT_TRUE(resolver.Start("known.example"));
    resolver.Stop();
    EXPECT_EQ(resolver.Poll(nullptr, nullptr), CHostResolver::State::Idle);
    // A new lookup while the stopped one still waits: only the new one's answer counts.
    ASSERT_TRUE(resolver.Start("unknown.example"));
    {
        // Both lookups must be waiting at the gate, or the stopped one could answer last.
        std::unique_lock<std::mutex> lock(g_lock);
        ASSERT_TRUE(g_changed.wait_for(lock, std::chrono::seconds(5), [] { return g_calls == 2; }));
    }
    SetOpen(true);
    int error = 0;
    ASSERT_EQ(PollUntilDone(resolver, &error, nullptr), CHostResolver::State::Done);
    EXPECT_EQ(error, WSAHOST_NOT_FOUND);
}

TEST(HostResolver, TheDefaultLookupTakesDottedAddresses)
{
    CHostResolver resolver;
    ASSERT_TRUE(resolver.Start("127.0.0.1"));
    int error = -1;
    in_addr_t address = 0;
    ASSERT_EQ(PollUntilDone(resolver, &error, &address), CHostResolver::State::Done);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ntohl(address), 0x7F000001u);
}
