#pragma once
// The built-in component "KQZip.dll" that unpacks the game server's compressed message bodies:
// exports "compress" and "uncompress" with the deflate library's calling contract (destination,
// destination length in and out, source, source length; 0 = success).

#include "platform/compress/BuiltinModuleRegistry.h"

#define KQZIP_MODULE_NAME "KQZip.dll"

using PFN_KQZipCompress = int (*)(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength);
using PFN_KQZipUncompress = int (*)(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength);

// 0 on success with *dstLength the bytes written; non-zero when the output does not fit in
// *dstLength bytes, the arguments are bad or (uncompress) the stream is damaged or incomplete.
int KQZipCompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength);
int KQZipUncompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength);

const BuiltinExport* GetKQZipExports();
int GetKQZipExportCount();
