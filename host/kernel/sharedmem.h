#pragma once
// Named shared memory (file mappings backed by memory, not by a file), over POSIX shared memory.
// A program name "X" is the POSIX object "/torva.X" with "/" and "\" turned into "_"; another
// process of ours that creates a block of the same name shares it. As with the system it stands in
// for, the block lives while its creating handle is open: closing that handle removes the name.

#include "host/base/windef.h"

#include <string>

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;

// file must be INVALID_HANDLE_VALUE (memory-backed). A block that already exists is opened
// instead, with ERROR_ALREADY_EXISTS as the last error. Null on failure.
HANDLE CreateFileMappingA(HANDLE file, void* securityAttributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
inline HANDLE CreateFileMapping(HANDLE file, void* securityAttributes, DWORD protect, DWORD maximumSizeHigh,
                                DWORD maximumSizeLow, LPCSTR name)
{
    return CreateFileMappingA(file, securityAttributes, protect, maximumSizeHigh, maximumSizeLow, name);
}

// Null with ERROR_FILE_NOT_FOUND when no block of that name exists.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
inline HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenFileMappingA(desiredAccess, inheritHandle, name);
}

// bytes 0 maps from the offset to the end. A view that would reach past the end of the block is
// refused (ERROR_ACCESS_DENIED) instead of faulting on first touch; so is a write view of a block
// opened for reading. The offset must be a multiple of the page size.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// The POSIX object name for a program block name (exposed for tests and diagnostics).
std::string SharedMemoryObjectName(LPCSTR name);
