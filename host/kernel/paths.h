#pragma once
// Files and paths. Program code may write "\" as the separator; a name that does not exist as
// written is looked up without regard to letter case, one folder at a time.

#include "host/base/windef.h"

#include <cstdio>
#include <string>
#include <string_view>

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The POSIX path for a program path: separators turned, each existing component matched
// case-insensitively when the exact name is missing. Components that do not exist stay as written.
std::string HostPath(std::string_view path);

// fopen over HostPath.
FILE* HostFopen(LPCSTR path, const char* mode);

DWORD GetFileAttributesA(LPCSTR path);
inline DWORD GetFileAttributes(LPCSTR path) { return GetFileAttributesA(path); }
BOOL CreateDirectoryA(LPCSTR path, void* securityAttributes);
inline BOOL CreateDirectory(LPCSTR path, void* securityAttributes) { return CreateDirectoryA(path, securityAttributes); }
BOOL DeleteFileA(LPCSTR path);
inline BOOL DeleteFile(LPCSTR path) { return DeleteFileA(path); }

// Reads or writes exactly count bytes on a descriptor, retrying after signals; false on an
// error or an early end of file.
bool ReadFully(int fd, void* buffer, size_t count);
bool WriteFully(int fd, const void* data, size_t count);

// Whole-file helpers for the layer's own stores. The write goes to a temporary file beside the
// target, is flushed to disk, then renamed over it: readers see the old or the new file, never half.
bool ReadWholeFile(LPCSTR path, std::string& contents);
bool WriteFileAtomically(LPCSTR path, std::string_view contents);

// Folder of the running executable, with no trailing separator.
std::string GetModuleFolder();
// The user's documents folder (XDG), or the TORVA_HOME folder when that variable is set;
// empty when neither can be found.
std::string GetDocumentsFolder();
