/*
 * Finds the two exports of the compression module on first use and forwards calls through cached
 * function pointers. Both public calls go through LoadZipDll, which settles on either loaded or
 * failed and afterwards answers from the atomic flags without taking the lock. ResetZipDll clears
 * that outcome, so the next call tries the module again.
 */
#include "platform/compress/ZipDll.h"

#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/compress/CompressDll.h"
#include "platform/compress/KQZipComponent.h"

#include <atomic>
#include <mutex>
#include <string>

namespace {

constexpr int kUnavailable = -1;

std::mutex g_loadLock;  // guards the load
std::atomic<bool> g_loaded{false};
std::atomic<bool> g_loadFailed{false};
std::atomic<PFN_KQZipCompress> g_compress{nullptr};
std::atomic<PFN_KQZipUncompress> g_uncompress{nullptr};

std::string ComponentPath()
{
    std::string folder = GetCompressDllFolder();
    return folder.empty() ? std::string(KQZIP_MODULE_NAME) : folder + "\\" KQZIP_MODULE_NAME;
}

}  // namespace

BOOL LoadZipDll()
{
    if (g_loaded.load())
        return TRUE;
    if (g_loadFailed.load())
        return FALSE;
    std::lock_guard<std::mutex> guard(g_loadLock);
    // Another thread may have settled the load while this one waited for the lock.
    if (g_loaded.load() || g_loadFailed.load())
        return g_loaded.load();
    CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
    HMODULE module = registry.Load(ComponentPath().c_str());
    BUILTINPROC compress = module ? registry.GetExport(module, "compress") : nullptr;
    BUILTINPROC uncompress = module ? registry.GetExport(module, "uncompress") : nullptr;
    // One missing export fails the whole load, so neither pointer is ever stored alone.
    if (!compress || !uncompress) {
        g_loadFailed = true;
        return FALSE;
    }
    g_compress = reinterpret_cast<PFN_KQZipCompress>(compress);
    g_uncompress = reinterpret_cast<PFN_KQZipUncompress>(uncompress);
    // Set after both pointers: a thread that sees this flag without the lock must already find
    // them stored.
    g_loaded = true;
    return TRUE;
}

void ResetZipDll()
{
    std::lock_guard<std::mutex> guard(g_loadLock);
    g_loaded = false;
    g_loadFailed = false;
    g_compress = nullptr;
    g_uncompress = nullptr;
}

int ZipCompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength)
{
    return LoadZipDll() ? g_compress.load()(dst, dstLength, src, srcLength) : kUnavailable;
}

int ZipUncompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength)
{
    return LoadZipDll() ? g_uncompress.load()(dst, dstLength, src, srcLength) : kUnavailable;
}
