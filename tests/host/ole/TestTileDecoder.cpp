#include "tests/host/ole/TestTileDecoder.h"

#include "host/gdiplus/gdiplus.h"

#include <cstring>

namespace {

bool DecodeTestTile(const BYTE* data, size_t size, std::vector<BYTE>& bgra, int& width, int& height)
{
    if (size != 9 || std::memcmp(data, "TILE", 4) != 0)
        return false;
    width = data[4];
    height = data[5];
    bgra.clear();
    for (int i = 0; i < width * height; ++i)
        bgra.insert(bgra.end(), {data[8], data[7], data[6], 0xFF});
    return true;
}

}  // namespace

void InstallTestTileDecoder(bool on)
{
    SetGdiplusImageDecoder(on ? &DecodeTestTile : nullptr);
}
