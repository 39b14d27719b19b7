#pragma once
// Modules. A library name the program loads is either a component built into this executable
// (answered by the built-in module provider, when one is installed) or a resource module: a
// resource-pack file. The executable itself is a module too: GetModuleHandle(nullptr) gives it,
// with the resources compiled into the program (RegisterExecutableResources).

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <cstddef>

using FARPROC = void (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x01;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x02;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x20;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x40;

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

// Components that are code, not files. The platform installs the registry of its built-in
// components here; without a provider only resource modules load.
class IBuiltinModuleProvider {
public:
    virtual ~IBuiltinModuleProvider() = default;
    // Null when no component of that library name exists.
    virtual HMODULE LoadBuiltin(LPCSTR path) = 0;
    virtual FARPROC GetBuiltinExport(HMODULE module, LPCSTR name) = 0;
};
void SetBuiltinModuleProvider(IBuiltinModuleProvider* provider);

// A bare name is looked for in the executable's folder, then as given; a name with a folder
// only there. Loading the same file again returns the same handle and counts a reference.
// Null on failure with the last error (ERROR_MOD_NOT_FOUND, ERROR_BAD_EXE_FORMAT) and a reason
// in GetModuleLoadError().
HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
// With LOAD_LIBRARY_AS_DATAFILE or LOAD_LIBRARY_AS_IMAGE_RESOURCE only resource modules load.
HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
inline HMODULE LoadLibraryEx(LPCSTR name, HANDLE reserved, DWORD flags) { return LoadLibraryExA(name, reserved, flags); }
// Drops one reference; the module's memory goes with the last. The executable is never freed.
BOOL FreeLibrary(HMODULE module);
// Exports exist only on built-in components; resource modules have none.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Null: the executable. A loaded resource module by its file name (folder and case ignored).
HMODULE GetModuleHandleA(LPCSTR name);
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }
// The file of a module (null: the executable). Cut to size - 1 with a zero; returns the length
// copied, size itself when cut (last error ERROR_INSUFFICIENT_BUFFER), 0 for an unknown module.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) { return GetModuleFileNameA(module, buffer, size); }

// The reason the last failed load on this thread gave (empty after a success).
LPCSTR GetModuleLoadError();

// Gives the executable module its resources: a resource-pack image, copied. Called from the
// code the resource compiler generates for a program; tests call it to stand in for a program.
// False (and the executable keeps no resources) when the image is not a sound pack.
bool RegisterExecutableResources(const void* image, size_t size);

// True when path names the running executable: its file name, with or without ".exe", in its
// folder or with no folder.
bool IsExecutablePath(LPCSTR path);
