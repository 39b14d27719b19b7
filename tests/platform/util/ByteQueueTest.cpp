/*
 * Checks a byte queue that is filled at the back and emptied from the front. SetGrowth gives the
 * spare room added when the memory is too small, and the capacity from which Reset frees the
 * memory. The tests follow size and capacity separately, since emptying the queue need not free
 * anything.
 */
#include "platform/util/ByteQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(ByteQueue, AppendReadConsume)
{
    CByteQueue queue;
    queue.SetGrowth(8, 0);
    EXPECT_TRUE(queue.Append("hello", 5));
    EXPECT_EQ(queue.GetCapacity(), 13u);  // used + grow step + count
    EXPECT_TRUE(queue.Append(" world", 6));
    EXPECT_EQ(queue.GetSize(), 11u);
    EXPECT_EQ(queue.GetCapacity(), 13u);
    // 11 + 3 = 14 no longer fits in 13, so the capacity is worked out anew, as 22.
    EXPECT_TRUE(queue.Append("!!!", 3));
    EXPECT_EQ(queue.GetCapacity(), 11u + 8 + 3);

    // Six zeroed bytes, so the five that are read form a terminated string.
    char out[6] = {};
    EXPECT_TRUE(queue.Read(out, 5));
    EXPECT_STREQ(out, "hello");
    EXPECT_FALSE(queue.Read(out, 10));  // only 9 held: nothing taken
    EXPECT_EQ(queue.GetSize(), 9u);
    queue.Consume(100);  // more than held: emptied
    EXPECT_EQ(queue.GetSize(), 0u);
    EXPECT_NE(queue.GetData(), nullptr);  // no shrink limit: the memory stays

    // Null data adds a single zero byte, whatever the count says; plain Append refuses it.
    EXPECT_TRUE(queue.AppendOrZero(nullptr, 4));
    EXPECT_EQ(queue.GetSize(), 1u);
    EXPECT_EQ(queue.GetData()[0], 0);
    EXPECT_FALSE(queue.Append(nullptr, 4));
}

TEST(ByteQueue, ResetAndDetach)
{
    CByteQueue queue;
    queue.SetGrowth(4, 16);
    queue.Append("12345678", 8);
    queue.Reset();
    EXPECT_NE(queue.GetData(), nullptr);  // capacity 12 is below the shrink limit
    // The 12 bytes kept are too few, so the capacity becomes 0 + 4 + 16 = 20, past the limit of
    // 16.
    queue.Append("1234567890123456", 16);
    queue.Reset();
    EXPECT_EQ(queue.GetData(), nullptr);  // capacity reached the limit: freed
    queue.Append("ab", 2);
    // TRUE frees the memory even though the capacity is below the limit.
    queue.Reset(TRUE);
    EXPECT_EQ(queue.GetCapacity(), 0u);

    queue.Append("xyz", 3);
    size_t size = 0;
    BYTE* data = queue.Detach(&size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(data, "xyz", 3), 0);
    EXPECT_EQ(queue.GetSize(), 0u);
    EXPECT_EQ(queue.GetData(), nullptr);
    // Detach hands the memory over: the queue no longer holds it, and the caller must release it
    // with free.
    std::free(data);
}
