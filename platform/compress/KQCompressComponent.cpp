/*
 * Wraps zlib's one-call functions so that a single int carries the result, with 0 for failure, and
 * lists them in a table for the registry. Callers must cast an export back to its exact signature
 * before calling it.
 */
#include "platform/compress/KQCompressComponent.h"

#include <climits>
#include <zlib.h>

int KQ_ZIPCompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length, int level)
{
    if (!dst || !src || length == 0 || capacity == 0 || level < -1 || level > 9)
        return 0;
    // The result is an int, so a capacity of 3000000000 is cut to 2147483647 to keep the count
    // positive.
    if (capacity > DWORD(INT_MAX))
        capacity = DWORD(INT_MAX);
    uLongf written = capacity;
    if (compress2(dst, &written, src, length, level) != Z_OK)
        return 0;
    return int(written);
}

int KQ_ZIPUncompress(BYTE* dst, DWORD capacity, const BYTE* src, DWORD length)
{
    if (!dst || !src || length == 0 || capacity == 0)
        return 0;
    if (capacity > DWORD(INT_MAX))
        capacity = DWORD(INT_MAX);
    uLongf written = capacity;
    uLong consumed = length;
    // uncompress2 reports how much input it used, which is how bytes after the stream's end are
    // noticed.
    if (uncompress2(dst, &written, src, &consumed) != Z_OK || consumed != length)
        return 0;
    return int(written);
}

namespace {

const BuiltinExport kExports[] = {
    {"KQ_ZIPCompress", reinterpret_cast<BUILTINPROC>(&KQ_ZIPCompress)},
    {"KQ_ZIPUncompress", reinterpret_cast<BUILTINPROC>(&KQ_ZIPUncompress)},
};

}  // namespace

const BuiltinExport* GetKQCompressExports()
{
    return kExports;
}

int GetKQCompressExportCount()
{
    return int(sizeof(kExports) / sizeof(kExports[0]));
}
