/*
 * Replaces the GDI+ image decoder with one that turns a nine-byte tile into a block of one colour,
 * so tests need no real picture data.
 */
#include "tests/host/ole/TestTileDecoder.h"

#include "host/gdiplus/gdiplus.h"

#include <cstring>

namespace {

bool DecodeTestTile(const BYTE* data, size_t size, std::vector<DWORD>& pixels, int& width, int& height)
{
    // The size is tested first, so memcmp never reads past a shorter buffer.
    if (size != 9 || std::memcmp(data, "TILE", 4) != 0)
        return false;
    width = data[4];
    height = data[5];
    // Bytes 6-8 are red, green and blue; the tile is opaque.
    const DWORD colour = 0xFF000000u | DWORD(data[6]) << 16 | DWORD(data[7]) << 8 | data[8];
    pixels.assign(size_t(width) * size_t(height), colour);
    return true;
}

}  // namespace

void InstallTestTileDecoder(bool on)
{
    SetGdiplusImageDecoder(on ? &DecodeTestTile : nullptr);
}
