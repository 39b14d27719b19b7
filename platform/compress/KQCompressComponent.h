#pragma once
// The built-in compression component: a deflate codec (zlib stream format, so every body carries
// its own checksum) behind the two exports the loader looks up by name.

#include "platform/compress/BuiltinModuleRegistry.h"

#define KQCOMPRESS_MODULE_NAME "KQCompress.dll"

using PFN_KQ_ZIPCompress = int (*)(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length, int level);
using PFN_KQ_ZIPUncompress = int (*)(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length);

// Bytes written, 0 on failure (bad arguments, level outside -1..9, output over capacity).
int KQ_ZIPCompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length, int level);
// Bytes written, 0 on failure: a damaged stream, output over capacity, or input left over
// after the end of the stream.
int KQ_ZIPUncompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length);

const BuiltinExport* GetKQCompressExports();
int GetKQCompressExportCount();
