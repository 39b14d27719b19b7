/*
 * Drives the compression wrapper through the real built-in component and through fakes that record
 * how they were called. The fixture puts the real exports back and resets the wrapper around each
 * test, because the registry, the folder and the remembered load result are process-wide. A test
 * that swaps the exports therefore has to reset the wrapper again before its first call. The cases
 * check the block layout, the refusals, the size limits and when the component is loaded.
 */
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/compress/CompressDll.h"
#include "platform/compress/KQCompressComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Blocks come back as raw pointers and are released with free, so the default deleter of
// unique_ptr, which calls delete, would be undefined behaviour here.
struct FreeDeleter {
    void operator()(BYTE* p) const { std::free(p); }
};
using Block = std::unique_ptr<BYTE, FreeDeleter>;

// The same seed gives the same bytes on each run, so a failure can be repeated. The bytes have no
// pattern to exploit, which pushes the compressor towards its worst-case output size.
std::vector<BYTE> Noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<BYTE> v(n);
    for (BYTE& b : v)
        b = BYTE(rng());
    return v;
}

// Leaving out the terminating zero through sizeof - 1 makes the phrase repeat without a gap, which
// gives highly compressible input.
std::vector<BYTE> Text(size_t n)
{
    static const char kWords[] = "east south west north wind dragon bamboo circle character ";
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = BYTE(kWords[i % (sizeof(kWords) - 1)]);
    return v;
}

// Reads the field byte by byte, lowest first, so the pointer may be unaligned, as it is after a
// prefix of 7. Each byte is widened to DWORD before the shift because shifting a promoted int by
// 24 could reach the sign bit.
DWORD U32At(const BYTE* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

// A stand-in component that records what it was offered and fills the whole capacity.
DWORD g_offeredCapacity = 0;
// Restore does not clear this counter, so a test that checks it sets it to zero first.
int g_uncompressCalls = 0;

// Reports the full capacity as the produced size, which lets a test read the wrapper's size
// arithmetic from the resulting length.
int FillingCompress(BYTE* dst, DWORD capacity, const BYTE*, DWORD, int)
{
    g_offeredCapacity = capacity;
    std::memset(dst, 0xAB, capacity);
    return int(capacity);
}

int CountingUncompress(BYTE*, DWORD, const BYTE*, DWORD)
{
    ++g_uncompressCalls;
    return 0;
}

// The order matters: passing a count of 1 registers the compressor alone, which is how the missing
// export is simulated.
const BuiltinExport kFakeExports[] = {
    {"KQ_ZIPCompress", reinterpret_cast<BUILTINPROC>(&FillingCompress)},
    {"KQ_ZIPUncompress", reinterpret_cast<BUILTINPROC>(&CountingUncompress)},
};

class CompressDll : public ::testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    // The reset comes last so that the next call loads from the registration and folder just set.
    // Running it after a test as well keeps a fake or a folder from leaking into other tests.
    static void Restore()
    {
        CBuiltinModuleRegistry::Instance().Register(KQCOMPRESS_MODULE_NAME, GetKQCompressExports(),
                                                    GetKQCompressExportCount());
        SetCompressDllFolder(nullptr);
        ResetCompressDll();
    }
    // A load result is remembered, so without the reset a component that was already loaded would
    // stay in use.
    static void UseFake(const BuiltinExport* exports, int count)
    {
        CBuiltinModuleRegistry::Instance().Register(KQCOMPRESS_MODULE_NAME, exports, count);
        ResetCompressDll();
    }
};

TEST_F(CompressDll, BlocksRoundTripWithPrefix)
{
    struct Case {
        std::vector<BYTE> data;
        DWORD prefix;
    };
    // 101 bytes is the smallest input the compressor accepts; the other cases mix compressible and
    // random data with odd and even prefixes.
    const Case cases[] = {
        {Text(101), 0}, {Text(1000), 7}, {Noise(1000, 1), 0}, {Noise(70000, 2), 3}, {Text(300000), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.data.size() << " prefix " << c.prefix);
        DWORD length = DWORD(c.data.size());
        Block block(CompressBuffer(c.data.data(), &length, -1, c.prefix));
        ASSERT_TRUE(block);
        // The original size is stored right after the prefix, ahead of the compressed body.
        EXPECT_EQ(U32At(block.get() + c.prefix), DWORD(c.data.size()));
        // The returned length leaves out the prefix. For 1000 bytes the bound is 1000 + 10 + 12,
        // plus 4 for the size field, so 1026.
        EXPECT_LE(length, c.data.size() + c.data.size() / 100 + 12 + 4);
        // The length goes in as the block size and comes out as the restored size.
        DWORD outLength = length;
        Block out(UncompressBuffer(block.get() + c.prefix, &outLength));
        ASSERT_TRUE(out);
        ASSERT_EQ(outLength, DWORD(c.data.size()));
        EXPECT_EQ(0, std::memcmp(out.get(), c.data.data(), c.data.size()));
    }
}

TEST_F(CompressDll, CompressRefusesSmallInputsAndLevelMinusTwo)
{
    std::vector<BYTE> data = Text(200);
    struct Case {
        DWORD length;
        int level;
        bool produced;
    };
    // The pairs straddle both borders: 100 bytes against 101, and level 9 against 10. Level 0 is
    // accepted and still yields a block.
    const Case cases[] = {{100, -1, false}, {101, -1, true}, {200, -2, false},
                          {200, 9, true},   {200, 0, true},  {200, 10, false}};
    for (const Case& c : cases) {
        DWORD length = c.length;
        Block block(CompressBuffer(data.data(), &length, c.level, 0));
        EXPECT_EQ(bool(block), c.produced) << c.length << " level " << c.level;
        if (!c.produced) {
            EXPECT_EQ(length, c.length) << "length must stay as it was on refusal";
        }
    }
    DWORD length = 200;
    EXPECT_EQ(CompressBuffer(nullptr, &length, -1, 0), nullptr);
}

TEST_F(CompressDll, CapacityBoundAndBlockSizeOffered)
{
    UseFake(kFakeExports, 2);
    std::vector<BYTE> data = Noise(1000, 3);
    DWORD length = 1000;
    // The fake fills the whole capacity, so an allocation short of prefix + 1026 trips ASan.
    Block block(CompressBuffer(data.data(), &length, -1, 5));
    ASSERT_TRUE(block);
    // 1022 is 1000 + 1000 / 100 + 12, the room for the body alone. The length below adds the
    // 4-byte size field but not the prefix of 5.
    EXPECT_EQ(g_offeredCapacity, 1022u);
    EXPECT_EQ(length, 1026u);
    EXPECT_EQ(U32At(block.get() + 5), 1000u);
    EXPECT_EQ(block.get()[5 + 4], 0xAB);
}

TEST_F(CompressDll, UncompressRefusesEveryLengthMismatch)
{
    std::vector<BYTE> data = Text(5000);
    DWORD length = 5000;
    Block block(CompressBuffer(data.data(), &length, -1, 0));
    ASSERT_TRUE(block);
    const std::vector<BYTE> good(block.get(), block.get() + length);

    // Rewrites only the size field of a valid block, low byte first, so the body still unpacks to
    // 5000 bytes and just the stated size disagrees.
    auto withStated = [&](DWORD stated) {
        std::vector<BYTE> v = good;
        v[0] = BYTE(stated);
        v[1] = BYTE(stated >> 8);
        v[2] = BYTE(stated >> 16);
        v[3] = BYTE(stated >> 24);
        return v;
    };
    std::vector<BYTE> damaged = good;
    // XOR with a non-zero value is certain to change the byte, whatever the compressor put there.
    damaged[good.size() / 2] ^= 0x5A;
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);

    struct Case {
        const char* what;
        std::vector<BYTE> block;
        DWORD length;
        DWORD limit;
    };
    // Each row breaks one thing. The row over the limit uses an intact block, so only the limit of
    // 4999 can cause its refusal.
    const Case cases[] = {
        {"stated longer than the body", withStated(5001), DWORD(good.size()), KQ_MAX_UNCOMPRESSED},
        {"stated shorter than the body", withStated(4999), DWORD(good.size()), KQ_MAX_UNCOMPRESSED},
        {"stated zero", withStated(0), DWORD(good.size()), KQ_MAX_UNCOMPRESSED},
        {"stated over the limit", good, DWORD(good.size()), 4999},
        {"damaged body", damaged, DWORD(damaged.size()), KQ_MAX_UNCOMPRESSED},
        {"bytes after the stream", trailing, DWORD(trailing.size()), KQ_MAX_UNCOMPRESSED},
        {"body cut short", good, DWORD(good.size() - 1), KQ_MAX_UNCOMPRESSED},
        {"length field only", good, 4, KQ_MAX_UNCOMPRESSED},
        {"shorter than the length field", good, 3, KQ_MAX_UNCOMPRESSED},
    };
    for (const Case& c : cases) {
        DWORD len = c.length;
        Block out(UncompressBuffer(c.block.data(), &len, c.limit));
        EXPECT_FALSE(out) << c.what;
        // A refusal leaves the caller's length as it was passed in.
        EXPECT_EQ(len, c.length) << c.what;
    }
    DWORD len = DWORD(good.size());
    Block out(UncompressBuffer(good.data(), &len, 5000));
    EXPECT_TRUE(out) << "a stated length equal to the limit is allowed";
}

TEST_F(CompressDll, OverLimitIsRefusedBeforeTheComponentRuns)
{
    UseFake(kFakeExports, 2);
    g_uncompressCalls = 0;
    // The first four bytes state a size of 0x7FFFFFFF, or 2147483647. The counter shows that the
    // size is checked before the body is handed over.
    const BYTE block[8] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
    DWORD len = sizeof(block);
    EXPECT_EQ(UncompressBuffer(block, &len), nullptr);
    EXPECT_EQ(g_uncompressCalls, 0);
}

TEST_F(CompressDll, FailedLoadIsFinalUntilReset)
{
    CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
    registry.Unregister(KQCOMPRESS_MODULE_NAME);
    ResetCompressDll();
    std::vector<BYTE> data = Text(500);
    // The count is taken relative to this point because the registry is shared by the whole
    // process. A failed attempt counts as well, hence before + 1.
    const int before = registry.GetLoadCount();
    DWORD length = 500;
    EXPECT_EQ(CompressBuffer(data.data(), &length, -1, 0), nullptr);
    EXPECT_EQ(registry.GetLoadCount(), before + 1);

    // Back in place, but the failure is remembered: no second attempt.
    registry.Register(KQCOMPRESS_MODULE_NAME, GetKQCompressExports(), GetKQCompressExportCount());
    EXPECT_EQ(CompressBuffer(data.data(), &length, -1, 0), nullptr);
    EXPECT_FALSE(LoadCompressDll());
    EXPECT_EQ(registry.GetLoadCount(), before + 1);

    ResetCompressDll();
    Block block(CompressBuffer(data.data(), &length, -1, 0));
    EXPECT_TRUE(block);
}

TEST_F(CompressDll, MissingExportFailsTheLoad)
{
    UseFake(kFakeExports, 1);  // only the compressor
    EXPECT_FALSE(LoadCompressDll());
    BYTE dst[16];
    const BYTE src[16] = {};
    // When the load fails, the direct call returns 0, although the compressor itself was
    // registered.
    EXPECT_EQ(CallZipCompress(dst, sizeof(dst), src, sizeof(src), -1), 0);
}

TEST_F(CompressDll, LoadsFromAFolderByFileName)
{
    SetCompressDllFolder("C:\\Games\\Torva");
    ResetCompressDll();
    EXPECT_TRUE(LoadCompressDll());
}

TEST_F(CompressDll, ConcurrentFirstUseLoadsOnce)
{
    CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
    // SetUp has just reset the wrapper, so the threads below compete for a real first load.
    const int before = registry.GetLoadCount();
    std::vector<std::thread> threads;
    // Each thread writes its own int. A vector of bool packs its elements into shared words, so
    // the same writes would be a data race.
    std::vector<int> ok(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&ok, i] { ok[i] = LoadCompressDll(); });
    for (std::thread& t : threads)
        t.join();
    for (int v : ok)
        EXPECT_TRUE(v);
    EXPECT_EQ(registry.GetLoadCount(), before + 1);
}

}  // namespace
