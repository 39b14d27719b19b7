#pragma once
// Sequential fields of a record being written or read. Each call is given the end of the buffer and
// returns the position after the field, or null when the field does not fit (nothing is written
// then). Numbers are in the machine's order (little-endian).

#include "host/base/windef.h"

BYTE* WriteU32Field(BYTE* position, const BYTE* end, DWORD value);
const BYTE* ReadU32Field(const BYTE* position, const BYTE* end, DWORD* value);
// The text and its terminating zero.
BYTE* CopyTextField(BYTE* position, const BYTE* end, LPCSTR text);
BYTE* WriteBytesField(BYTE* position, const BYTE* end, const void* data, size_t count);

// Sort callbacks over u32 values: -1, 0 or 1 (never a wrapped difference).
int CompareU32Ascending(const void* a, const void* b);
int CompareU32Descending(const void* a, const void* b);
