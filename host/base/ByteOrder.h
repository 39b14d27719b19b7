#pragma once
// Little-endian fields of file and resource formats, read from bytes the caller has bounds-checked.

#include "host/base/windef.h"

inline WORD U16At(const BYTE* p)
{
    return WORD(p[0] | p[1] << 8);
}

inline DWORD U32At(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
