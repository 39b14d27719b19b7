/*
 * Checks named shared memory behind the Win32 mapping calls: one handle creates a block, another
 * opens it by name, and views mapped through both must show the same bytes. It also follows the
 * lifetime of views, handles and the name, and the errors given for requests that cannot be met.
 */
#include "host/kernel/sharedmem.h"

#include "host/base/lasterror.h"
#include "host/kernel/kobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The process id keeps test runs going on at the same time apart, while equal bases within one
// process still meet.
std::string UniqueName(const char* base)
{
    return std::string("Local\\") + base + "." + std::to_string(getpid());
}

} // namespace

TEST(SharedMemory, NamedBlockIsSharedAndMappedReadOnly)
{
    std::string name = UniqueName("launch");
    HANDLE created = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 496, name.c_str());
    ASSERT_NE(created, nullptr);
    // A size of zero maps the whole block.
    auto* writer = static_cast<char*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(writer, nullptr);
    // Seven bytes take in the closing zero, so the reader can compare it as a string.
    std::memcpy(writer + 4, "player", 7);

    HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    auto* reader = static_cast<const char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 496));
    ASSERT_NE(reader, nullptr);
    EXPECT_STREQ(reader + 4, "player");
    // Write access is not granted through a read-only opening.
    EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A view larger than the block is refused instead of faulting when read.
    EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 497), nullptr);

    // Creating the same name again opens the existing block.
    HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 496, name.c_str());
    ASSERT_NE(again, nullptr);
    // The call succeeds either way, so the last error is the only sign of an existing block and
    // must be read before another call.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(again));

    EXPECT_TRUE(UnmapViewOfFile(reader));
    // The address is no longer a view after the first unmap, so a repeat is refused.
    EXPECT_FALSE(UnmapViewOfFile(reader));
    EXPECT_TRUE(UnmapViewOfFile(writer));
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_TRUE(CloseHandle(created));
    EXPECT_FALSE(CloseHandle(created));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The creator's close removed the name.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(SharedMemory, BadRequestsFail)
{
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, UniqueName("missing").c_str()), nullptr);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, nullptr), nullptr);
    // A block with no file behind it needs a size, so zero is refused.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "x"), nullptr);
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
    HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
    ASSERT_NE(block, nullptr);
    // Bytes 1 to 10 lie inside the 100-byte block; only the unaligned offset is wrong.
    EXPECT_EQ(MapViewOfFile(block, FILE_MAP_READ, 0, 1, 10), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
    EXPECT_TRUE(CloseHandle(block));
    // Both separators become underscores, leaving the leading slash as the only one.
    EXPECT_EQ(SharedMemoryObjectName("Local\\a/b"), "/torva.Local_a_b");
}
