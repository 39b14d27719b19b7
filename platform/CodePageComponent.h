#pragma once
// The built-in code-page converter component ("codecvt.dll"): text conversion between the
// double-byte code pages over the host's iconv conversion, behind the three exports the loader
// looks up by name. Characters the target code page cannot hold become the default character,
// a double-byte code given as a word (0x5F5F writes "__"); its high byte is written first, and a
// zero high byte gives one byte. Results are always zero-terminated, cut to the destination
// without splitting a double-byte character.

#include "platform/compress/BuiltinModuleRegistry.h"

#define CODECVT_MODULE_NAME "codecvt.dll"

// srcLength bytes (or up to the zero when -1) into dst; returns the bytes written without the
// zero, 0 when a code page is not supported or the arguments are bad.
using PFN_TranCodePage = int (*)(LPCSTR src, int srcLength, LPSTR dst, int dstSize, UINT fromCodePage,
                                 UINT toCodePage, WORD defaultChar);
// The zero-terminated text in a field of size bytes, converted in place; the rest of the field
// is zero-filled. Returns the new text length; the field is left as it was on failure (0).
using PFN_TranDatCodePage = int (*)(LPSTR field, int size, UINT fromCodePage, UINT toCodePage, WORD defaultChar);
// The zero-terminated text src into dst of dstSize bytes.
using PFN_TranStrCodePage = int (*)(LPCSTR src, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage,
                                    WORD defaultChar);

int TranCodePage(LPCSTR src, int srcLength, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage,
                 WORD defaultChar);
int TranDatCodePage(LPSTR field, int size, UINT fromCodePage, UINT toCodePage, WORD defaultChar);
int TranStrCodePage(LPCSTR src, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage, WORD defaultChar);

const BuiltinExport* GetCodePageExports();
int GetCodePageExportCount();
