// A server that sends faster than the game handles frames: every handler switches input off until
// the next turn of the message loop, as an animation or a notice does. The frames read ahead wait
// in the queue only up to its bound; the rest waits with the system until the queue drains, and
// every frame still arrives, once and in order.

#include "tests/platform/net/KQSocketFixture.h"

#include <algorithm>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator interface (their header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace testnet;

namespace {

constexpr DWORD kFirstId = 0x00100000;

// Heap bytes the process's threads hold now, as its allocator counts them.
long long HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// count frames kFirstId, kFirstId + 1, ... whose bodies repeat the low byte of their place.
std::string Flood(DWORD bodyLength, int count)
{
    std::string bytes;
    bytes.reserve(size_t(count) * (8 + bodyLength));
    for (int i = 0; i < count; ++i)
        bytes += BuildFrame(kFirstId + DWORD(i), std::string(bodyLength, char(i)));
    return bytes;
}

class KQSocketBackPressureTest : public KQSocketTest {};

} // namespace

TEST_F(KQSocketBackPressureTest, AServerFasterThanTheHandlersFillsTheQueueOnlyUpToItsBound)
{
    struct Case {
        const char* what;
        DWORD bodyLength;
        int count;
    };
    // Both far past the bound: small frames cost mostly their bookkeeping (100,000 of them hold
    // 800 KB of wire and about 7 MB as queued frames), large ones mostly their bytes (8 MiB).
    const Case cases[] = {
        {"header-only frames", 0, 100000},
        {"4 KiB frames", 4096 - 8, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Flood(c.bodyLength, c.count);
        CFakeGameServer server;
        server.Then([&bytes](int fd) { return WriteAll(fd, bytes); }, "flood");
        server.Start();
        ASSERT_TRUE(ConnectTo(server));

        const long long baseline = HeapInUse();
        long long mostGrowth = 0;
        DWORD mostQueued = 0;
        int received = 0;
        bool inOrder = true;
        m_socket.m_onFrame = [&](ServerMessage* frame) {
            const bool expected = frame->m_dwId == kFirstId + DWORD(received) && frame->m_dwLength == c.bodyLength &&
                                  (c.bodyLength == 0 || frame->Body()[c.bodyLength - 1] == BYTE(received));
            EXPECT_TRUE(expected) << "frame " << received << " came as 0x" << std::hex << frame->m_dwId;
            inOrder = inOrder && expected;
            ++received;
            mostQueued = std::max(mostQueued, m_socket.GetQueuedCost());
            if (received % 64 == 0)
                mostGrowth = std::max(mostGrowth, HeapInUse() - baseline);
            m_socket.m_passedOn.clear();  // the test keeps none of them either
            m_socket.PauseNotify();
            AtNextMessage([this] { m_socket.ResumeNotify(); });
        };

        // The bound is a safety net for a broken run, not a measure.
        ASSERT_TRUE(PumpUntil([&] { return received == c.count || !inOrder; }, 300000)) << received << " frames";
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(received, c.count);
        EXPECT_LE(mostQueued, CKQSocket::kQueueBound);
        EXPECT_LE(mostGrowth, 2LL * CKQSocket::kQueueBound) << "the process grew by what waits unread";
        EXPECT_EQ(m_socket.GetQueuedCost(), 0u);
        EXPECT_TRUE(server.WaitDone());
        EXPECT_TRUE(m_socket.IsOpen());
        m_socket.m_onFrame = nullptr;
        m_socket.Close();
        PumpPending();
    }
}
