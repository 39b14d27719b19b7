#pragma once
// The loader of the message-body compression component: loaded once, on first need, from the
// library folder (see SetCompressDllFolder) or by its bare name; both exports must be there, else
// compression stays unavailable for the rest of the process. Any thread may call.

#include "host/base/windef.h"

// 1 when both exports are available.
BOOL LoadZipDll();
// Forgets the component and a failed load (tests).
void ResetZipDll();
// The component's calls; a non-zero result (also when it is not available) is a failure.
int ZipCompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength);
int ZipUncompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength);
