/*
 * Turns library names into module handles and answers queries about them. A load asks the built-in
 * provider first, unless the flags want data only, then finds a resource-pack file, parses it and
 * adds it to g_modules with a reference count. A resource module's handle is the address of its
 * CResourceModule; the executable has such an entry too, made on first use. g_tableLock is let go
 * before the provider is called, since a provider calling back into these functions would
 * otherwise deadlock.
 */
#include "host/kernel/module.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/modtable.h"
#include "host/kernel/paths.h"
#include "host/kernel/resource.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>
#include <unistd.h>

namespace {

std::mutex g_tableLock;  // guards g_modules, g_retired, g_executable and every module's refs
std::vector<std::unique_ptr<CResourceModule>> g_modules;
std::vector<std::unique_ptr<CResourceModule>> g_retired;  // replaced executable packs stay readable
CResourceModule* g_executable = nullptr;
IBuiltinModuleProvider* g_provider = nullptr;
thread_local std::string t_loadError;

std::string ExecutablePath()
{
    // readlink writes no terminating zero, so the string is built from the returned length.
    char buffer[PATH_MAX + 1] = {};
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

std::string FilePart(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderPart(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Resolves links and dot segments so that one file reached by two spellings compares equal. A path
// realpath cannot resolve is used as written.
std::string CanonicalPath(const std::string& path)
{
    char resolved[PATH_MAX + 1] = {};
    if (realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// Must hold g_tableLock.
CResourceModule* ExecutableLocked()
{
    // The entry goes into g_modules like the others so that FindLocked also finds it by its
    // handle. RegisterExecutableResources gives it its pack later.
    if (g_executable == nullptr) {
        auto module = std::make_unique<CResourceModule>();
        module->path = ExecutablePath();
        module->executable = true;
        module->refs = 1;
        g_executable = module.get();
        g_modules.push_back(std::move(module));
    }
    return g_executable;
}

// Must hold g_tableLock.
CResourceModule* FindLocked(HMODULE handle)
{
    if (handle == nullptr)
        return ExecutableLocked();
    for (auto& module : g_modules) {
        if (reinterpret_cast<HMODULE>(module.get()) == handle)
            return module.get();
    }
    return nullptr;
}

HMODULE LoadFailure(DWORD error, std::string reason)
{
    t_loadError = std::move(reason);
    SetLastError(error);
    return nullptr;
}

// The file a library name refers to, or empty when none exists.
std::string LocateModuleFile(const std::string& name)
{
    bool hasFolder = name.find_first_of("/\\") != std::string::npos;
    std::vector<std::string> candidates;
    if (!hasFolder)
        candidates.push_back(GetModuleFolder() + "/" + name);
    candidates.push_back(name);
    // For "res.dll" the executable's folder is tried first, then the working directory;
    // "sub/res.dll" is tried only as given. A directory of that name is passed over.
    for (const std::string& candidate : candidates) {
        DWORD attributes = GetFileAttributesA(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return CanonicalPath(HostPath(candidate));
    }
    return {};
}

HMODULE LoadResourceModule(const std::string& name)
{
    std::string path = LocateModuleFile(name);
    if (path.empty())
        return LoadFailure(ERROR_MOD_NOT_FOUND, "module not found: " + name);
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        // Paths of loaded files come from LocateModuleFile in canonical form, so comparing the
        // text finds a file already loaded. The added reference needs its own FreeLibrary.
        for (auto& module : g_modules) {
            if (!module->executable && module->path == path) {
                ++module->refs;
                t_loadError.clear();
                return reinterpret_cast<HMODULE>(module.get());
            }
        }
    }
    std::string bytes;
    if (!ReadWholeFile(path.c_str(), bytes))
        return LoadFailure(ERROR_MOD_NOT_FOUND, "cannot read " + path);
    if (bytes.size() > RESPACK_MAX_SIZE)
        return LoadFailure(ERROR_BAD_EXE_FORMAT, path + ": larger than a resource module may be");
    // The module enters the table only after its pack has parsed, so other threads cannot find a
    // half-built entry. On failure the unique_ptr frees it.
    auto module = std::make_unique<CResourceModule>();
    module->path = path;
    module->refs = 1;
    if (!module->pack.Parse(std::vector<BYTE>(bytes.begin(), bytes.end())))
        return LoadFailure(ERROR_BAD_EXE_FORMAT, path + ": " + module->pack.GetError());
    std::lock_guard<std::mutex> guard(g_tableLock);
    g_modules.push_back(std::move(module));
    t_loadError.clear();
    return reinterpret_cast<HMODULE>(g_modules.back().get());
}

}  // namespace

const CResourceModule* LookupResourceModule(HMODULE module)
{
    // The lock covers the search alone. The pointer stays good afterwards because g_modules holds
    // unique_ptrs: adding or erasing other entries does not move the module.
    std::lock_guard<std::mutex> guard(g_tableLock);
    return FindLocked(module);
}

HMODULE ExecutableModule()
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    return reinterpret_cast<HMODULE>(ExecutableLocked());
}

void SetBuiltinModuleProvider(IBuiltinModuleProvider* provider)
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    g_provider = provider;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    return LoadLibraryExA(name, nullptr, 0);
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags)
{
    if (name == nullptr || *name == 0)
        return LoadFailure(ERROR_INVALID_PARAMETER, "no module name");
    // Only these three flags bypass the provider; with DONT_RESOLVE_DLL_REFERENCES alone (0x01) a
    // built-in component can still answer.
    bool dataOnly = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE |
                              LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE)) != 0;
    IBuiltinModuleProvider* provider = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        provider = g_provider;
    }
    if (!dataOnly && provider != nullptr) {
        if (HMODULE builtin = provider->LoadBuiltin(name)) {
            t_loadError.clear();
            return builtin;
        }
    }
    return LoadResourceModule(name);
}

BOOL FreeLibrary(HMODULE handle)
{
    std::unique_ptr<CResourceModule> released;  // destroyed after the lock is let go
    std::lock_guard<std::mutex> guard(g_tableLock);
    if (handle == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    for (size_t i = 0; i < g_modules.size(); ++i) {
        CResourceModule* module = g_modules[i].get();
        if (reinterpret_cast<HMODULE>(module) != handle)
            continue;
        // The executable is tested first, so its count stays at 1. For a file loaded twice, the
        // first call takes refs from 2 to 1 and the second erases the entry.
        if (!module->executable && --module->refs == 0) {
            released = std::move(g_modules[i]);
            g_modules.erase(g_modules.begin() + long(i));
        }
        return TRUE;
    }
    // A built-in component is part of the program and stays.
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name)
{
    IBuiltinModuleProvider* provider = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        // A handle found in the table is a resource module or the executable, so it fails here and
        // the provider is asked only about the others.
        if (handle == nullptr || name == nullptr || FindLocked(handle) != nullptr) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        provider = g_provider;
    }
    FARPROC proc = provider ? provider->GetBuiltinExport(handle, name) : nullptr;
    if (proc == nullptr)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    if (name == nullptr)
        return reinterpret_cast<HMODULE>(ExecutableLocked());
    // Only the file part counts, so "sub/RES.dll" finds a loaded "/opt/res.dll". With equal file
    // names from two folders the earlier entry wins. No reference is added.
    std::string wanted = FilePart(name);
    for (auto& module : g_modules) {
        if (!module->executable && _stricmp(FilePart(module->path).c_str(), wanted.c_str()) == 0)
            return reinterpret_cast<HMODULE>(module.get());
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE handle, LPSTR buffer, DWORD size)
{
    std::string path;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        CResourceModule* module = FindLocked(handle);
        if (module == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = module->path;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The zero needs a byte too. A 10-byte path with size 10 is cut to 9 bytes and returns 10;
    // with size 11 it fits and also returns 10, so a result equal to size is what marks the cut.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

LPCSTR GetModuleLoadError()
{
    // The pointer leads into this thread's own string, so it must be copied if it is needed after
    // the next load on the thread.
    return t_loadError.c_str();
}

bool RegisterExecutableResources(const void* image, size_t size)
{
    InstallResourceStringLoader();
    CResourcePackReader pack;
    const BYTE* bytes = static_cast<const BYTE*>(image);
    // The null and size tests come first, so a refused image is not copied.
    bool parsed = image != nullptr && size <= RESPACK_MAX_SIZE &&
                  pack.Parse(std::vector<BYTE>(bytes, bytes + size));
    std::lock_guard<std::mutex> guard(g_tableLock);
    CResourceModule* executable = ExecutableLocked();
    // Resource pointers handed out earlier stay valid: the old pack is kept, not freed.
    auto retired = std::make_unique<CResourceModule>();
    retired->pack = std::move(executable->pack);
    g_retired.push_back(std::move(retired));
    executable->pack = parsed ? std::move(pack) : CResourcePackReader();
    return parsed;
}

bool IsExecutablePath(LPCSTR path)
{
    if (path == nullptr || *path == 0)
        return false;
    std::string executable = ExecutablePath();
    std::string name = FilePart(path);
    // The suffix is cut only when something precedes it: "app.exe" becomes "app", while ".exe"
    // stays whole.
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    if (_stricmp(name.c_str(), FilePart(executable).c_str()) != 0)
        return false;
    std::string folder = FolderPart(path);
    // Both folders are made canonical, so a path with backslashes or through a link still matches.
    return folder.empty() || CanonicalPath(HostPath(folder)) == CanonicalPath(FolderPart(executable));
}
