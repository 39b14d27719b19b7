#pragma once
// Global memory blocks: the movable heap blocks the clipboard takes and gives. A handle names a
// block; the data is reached through GlobalLock. A handle that is not a live block is refused.

#include "host/base/handles.h"
#include "host/base/windef.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Blocks larger than this are refused.
constexpr SIZE_T kGlobalMaxBytes = SIZE_T(256) << 20;

// The block's bytes are always zeroed at first; null on a refused size.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Grows or shrinks the block, keeping its bytes (new ones zeroed); refused while it is locked.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
// FALSE once the block is no longer locked.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Null when freed; the handle itself when it was not a block.
HGLOBAL GlobalFree(HGLOBAL block);
