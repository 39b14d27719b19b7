/*
 * Takes one movable block through locking, resizing and freeing, then checks that its stale handle
 * and an oversized request are refused.
 */
#include "host/base/lasterror.h"
#include "host/kernel/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMem, BlocksAreZeroedLockedAndResized)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 8u);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // The flags do not include GMEM_ZEROINIT, yet the block is expected to start as zeros.
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0\0\0\0", 8), 0);
    std::memcpy(bytes, "abcdefgh", 8);
    // A locked block keeps its place.
    EXPECT_EQ(GlobalReAlloc(block, 16, GMEM_MOVEABLE), nullptr);
    // FALSE is the normal result here: it means the lock count has reached zero.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));  // not locked any more
    ASSERT_EQ(GlobalReAlloc(block, 16, GMEM_MOVEABLE), block);
    // The block is locked again because a resize may move its memory, which makes the earlier
    // pointer stale.
    bytes = static_cast<char*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "abcdefgh\0\0\0\0\0\0\0\0", 16), 0);
    GlobalUnlock(block);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), nullptr);
    // A freed or made-up handle is refused everywhere.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, kGlobalMaxBytes + 1), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    EXPECT_NE(GlobalLock(empty), nullptr);
    GlobalUnlock(empty);
    GlobalFree(empty);
}
