#pragma once
// Front-end of the compression component: loads it once per process and wraps its two calls
// into a self-describing block [prefix][u32 uncompressed length, little-endian][compressed body].

#include "host/base/windef.h"

#include <string>

// Largest uncompressed length a block may state; a larger one is refused before allocating.
constexpr DWORD KQ_MAX_UNCOMPRESSED = 64u * 1024u * 1024u;

// Folder the component is loaded from ("" = by its bare name). At most 259 characters.
void SetCompressDllFolder(LPCSTR folder);
std::string GetCompressDllFolder();
// 1 when both exports are available. Loads at most once; a failed load is final.
BOOL LoadCompressDll();
// Forgets the loaded component and a failed load, so the next call loads again.
void ResetCompressDll();

int CallZipCompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length, int level);
int CallZipUncompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length);

// A new block (free it with free) of prefix + 4 + compressed bytes, the prefix left unwritten;
// *length becomes the compressed length + 4. Null for inputs of 100 bytes or less, level -2, or
// when the component fails.
BYTE* CompressBuffer(const BYTE* src, DWORD* length, int level, DWORD prefix);
// A new buffer (free it with free) of the length the block states; *length is the block's length
// on entry and the uncompressed length on return. Null unless the body expands to exactly the
// stated length, and that length is 1..maxLength.
BYTE* UncompressBuffer(const BYTE* block, DWORD* length, DWORD maxLength = KQ_MAX_UNCOMPRESSED);
