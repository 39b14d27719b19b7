/*
 * Offers zlib's compress and uncompress with DWORD lengths and passes zlib's result codes through
 * unchanged. The export table hands both functions to the registry.
 */
#include "platform/compress/KQZipComponent.h"

#include <zlib.h>

int KQZipCompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength)
{
    if (!dst || !dstLength || !src)
        return Z_STREAM_ERROR;
    // uLongf can be wider than DWORD, so zlib gets a local; *dstLength changes only on success.
    uLongf written = *dstLength;
    int result = compress2(dst, &written, src, srcLength, Z_DEFAULT_COMPRESSION);
    if (result == Z_OK)
        *dstLength = DWORD(written);
    return result;
}

int KQZipUncompress(BYTE* dst, DWORD* dstLength, const BYTE* src, DWORD srcLength)
{
    if (!dst || !dstLength || !src)
        return Z_STREAM_ERROR;
    uLongf written = *dstLength;
    // Unlike the sibling component, this does not check for input left over after the stream.
    int result = uncompress(dst, &written, src, srcLength);
    if (result == Z_OK)
        *dstLength = DWORD(written);
    return result;
}

namespace {

const BuiltinExport kExports[] = {
    {"compress", reinterpret_cast<BUILTINPROC>(&KQZipCompress)},
    {"uncompress", reinterpret_cast<BUILTINPROC>(&KQZipUncompress)},
};

}  // namespace

const BuiltinExport* GetKQZipExports()
{
    return kExports;
}

int GetKQZipExportCount()
{
    return int(sizeof(kExports) / sizeof(kExports[0]));
}
