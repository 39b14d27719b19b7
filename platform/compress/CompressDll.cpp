/*
 * Loads the compression component on first use and puts a length-prefixed block format on top of
 * its two functions. CompressBuffer and UncompressBuffer go through the CallZip wrappers, which
 * call LoadCompressDll each time; after the first attempt this costs just a flag check. The
 * outcome, good or bad, stays in process-wide atomics until ResetCompressDll clears it.
 */
#include "platform/compress/CompressDll.h"

#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/compress/KQCompressComponent.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_loadLock;                       // guards the load and g_folder
std::string g_folder;
std::atomic<HMODULE> g_module{nullptr};
std::atomic<bool> g_loadFailed{false};
std::atomic<PFN_KQ_ZIPCompress> g_compress{nullptr};
std::atomic<PFN_KQ_ZIPUncompress> g_uncompress{nullptr};

// Reads g_folder without locking; LoadCompressDll calls it with g_loadLock held.
std::string ComponentPath()
{
    if (g_folder.empty())
        return KQCOMPRESS_MODULE_NAME;
    return g_folder + "\\" KQCOMPRESS_MODULE_NAME;
}

DWORD ReadU32(const BYTE* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

void WriteU32(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

}  // namespace

// Affects the next load only; a component already loaded, or a failed load, stays as it is until
// ResetCompressDll.
void SetCompressDllFolder(LPCSTR folder)
{
    std::lock_guard<std::mutex> guard(g_loadLock);
    g_folder = folder ? std::string(folder).substr(0, MAX_PATH - 1) : std::string();
}

std::string GetCompressDllFolder()
{
    std::lock_guard<std::mutex> guard(g_loadLock);
    return g_folder;
}

BOOL LoadCompressDll()
{
    if (g_module.load())
        return TRUE;
    if (g_loadFailed.load())
        return FALSE;
    std::lock_guard<std::mutex> guard(g_loadLock);
    // Checked again under the lock, because another thread may have finished or failed the load
    // while this one waited.
    if (g_module.load())
        return TRUE;
    if (g_loadFailed.load())
        return FALSE;
    CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
    HMODULE module = registry.Load(ComponentPath().c_str());
    if (!module) {
        g_loadFailed = true;
        return FALSE;
    }
    BUILTINPROC compress = registry.GetExport(module, "KQ_ZIPCompress");
    BUILTINPROC uncompress = registry.GetExport(module, "KQ_ZIPUncompress");
    if (!compress || !uncompress) {
        g_loadFailed = true;
        return FALSE;
    }
    g_compress = reinterpret_cast<PFN_KQ_ZIPCompress>(compress);
    g_uncompress = reinterpret_cast<PFN_KQ_ZIPUncompress>(uncompress);
    // Stored last: the check at the top runs without the lock, and a thread that sees a module
    // there goes on to use both function pointers.
    g_module = module;
    return TRUE;
}

void ResetCompressDll()
{
    std::lock_guard<std::mutex> guard(g_loadLock);
    g_module = nullptr;
    g_compress = nullptr;
    g_uncompress = nullptr;
    g_loadFailed = false;
}

int CallZipCompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length, int level)
{
    if (!LoadCompressDll())
        return 0;
    return g_compress.load()(dst, capacity, src, length, level);
}

int CallZipUncompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length)
{
    if (!LoadCompressDll())
        return 0;
    return g_uncompress.load()(dst, capacity, src, length);
}

BYTE* CompressBuffer(const BYTE* src, DWORD* length, int level, DWORD prefix)
{
    if (!src || !length || *length <= 100 || level == -2)
        return nullptr;
    // Room for data that grows when compressed: 1000 bytes get 1000 + 10 + 12 = 1022. The sums use
    // 64 bits so that they cannot wrap before the range check.
    const std::uint64_t capacity = std::uint64_t(*length) + *length / 100 + 12;
    const std::uint64_t total = std::uint64_t(prefix) + capacity + 4;
    if (total > 0xFFFFFFFFu)
        return nullptr;
    BYTE* block = static_cast<BYTE*>(std::malloc(size_t(total)));
    if (!block)
        return nullptr;
    // With prefix 8 and a body of 300 bytes, the length field takes bytes 8 to 11, the body starts
    // at 12 and *length becomes 304, which leaves out the prefix.
    int written = CallZipCompress(block + prefix + 4, DWORD(capacity), src, *length, level);
    if (written <= 0) {
        std::free(block);
        return nullptr;
    }
    // Must come before *length is overwritten, as it still holds the uncompressed length here.
    WriteU32(block + prefix, *length);
    *length = DWORD(written) + 4;
    return block;
}

BYTE* UncompressBuffer(const BYTE* block, DWORD* length, DWORD maxLength)
{
    if (!block || !length || *length <= 4)
        return nullptr;
    // The length comes from the data itself, so it is checked against the limit before it decides
    // the size of an allocation.
    const DWORD stated = ReadU32(block);
    if (stated == 0 || stated > maxLength)
        return nullptr;
    BYTE* out = static_cast<BYTE*>(std::malloc(stated));
    if (!out)
        return nullptr;
    int written = CallZipUncompress(out, stated, block + 4, *length - 4);
    // A body shorter than stated would leave the tail of the buffer unwritten, so it counts as a
    // failure.
    if (written <= 0 || DWORD(written) != stated) {
        std::free(out);
        return nullptr;
    }
    *length = stated;
    return out;
}
