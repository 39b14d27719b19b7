/*
 * Finds a file's version block, checks it and gives callers a copy. The size and copy calls each
 * read the file anew through ReadVersionBlock, which takes the block from the executable, from a
 * library opened as data, or from the installed provider when that library does not load.
 * VerQueryValueA works only on the caller's copy, so the file is no longer needed by then.
 */
#include "host/kernel/version.h"

#include "host/base/lasterror.h"
#include "host/kernel/modtable.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

std::atomic<IBuiltinVersionProvider*> g_versionProvider{nullptr};

// The file's version block, validated, copied out of its module.
bool ReadVersionBlock(LPCSTR file, std::vector<BYTE>& block)
{
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    bool executable = IsExecutablePath(file);
    HMODULE module = executable ? nullptr : LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!executable && module == nullptr) {
        IBuiltinVersionProvider* provider = g_versionProvider.load();
        if (provider && provider->VersionBlock(file, block) && ValidateVersionBlock(block.data(), block.size(), nullptr)) {
            // Replaces whatever error the failed load left behind.
            SetLastError(ERROR_SUCCESS);
            return true;
        }
        // The provider may have written a block that failed the check.
        block.clear();
        return false;
    }
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCE(1), RT_VERSION);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    DWORD size = SizeofResource(module, resource);
    bool valid = data != nullptr && ValidateVersionBlock(data, size, nullptr);
    // data points into the module, so the copy must come before FreeLibrary.
    if (valid)
        block.assign(data, data + size);
    if (!executable)
        FreeLibrary(module);
    // Only a block that was found but failed the check is reported here; with null data this step
    // leaves the last error alone.
    if (!valid && data != nullptr)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return valid;
}

}  // namespace

void SetBuiltinVersionProvider(IBuiltinVersionProvider* provider)
{
    g_versionProvider.store(provider);
}

DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle)
{
    if (handle != nullptr)
        *handle = 0;
    std::vector<BYTE> block;
    return ReadVersionBlock(file, block) ? DWORD(block.size()) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, LPVOID data)
{
    std::vector<BYTE> block;
    if (data == nullptr || !ReadVersionBlock(file, block))
        return FALSE;
    if (size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    // Locals let the caller pass null for value or length, which QueryVersionBlock refuses.
    const void* found = nullptr;
    UINT foundLength = 0;
    if (!QueryVersionBlock(static_cast<const BYTE*>(block), subBlock, &found, &foundLength))
        return FALSE;
    if (value != nullptr)
        *value = const_cast<void*>(found);
    if (length != nullptr)
        *length = foundLength;
    return TRUE;
}
