#pragma once
// A folder tree packed into one byte stream: per file a byte 1, its name and zero, a u32 size and
// the contents; per sub-folder a byte 0, its name and zero and its own entries; a byte 2 ends each
// folder. An archive is a marker byte (0xFE: stored as is) or a compressed block of such a stream.

#include "host/base/windef.h"

constexpr BYTE kArchiveStoredMarker = 0xFE;

// Appends the folder's entries to a malloc'ed buffer (growing it by what is needed plus 1024).
// With countOnly nothing is written and *used only grows by the length the entries need.
BOOL PackFolderTree(LPCSTR folder, BYTE** buffer, DWORD* used, DWORD* capacity, BOOL countOnly);
BOOL UnpackFolderArchive(LPCSTR folder, const BYTE* archive, DWORD length);
// Writes the entries at *position (up to end) under folder and moves *position past them. Names
// that would leave the folder (separators, "." and "..") and entries that run past end fail.
BOOL ExtractFolderTree(LPCSTR folder, const BYTE** position, const BYTE* end);
