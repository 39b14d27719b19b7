#pragma once
// Helpers of the skin picture tests: PNG bytes with alpha, and where PNGs for looking at go.

#include "host/gdi/png.h"
#include "tests/uikit/PictureFolder.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A PNG of w x h from 0xAARRGGBB pixels, rows top first; empty when it cannot be written.
inline std::string MakeArgbPng(int w, int h, const std::vector<uint32_t>& argb)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), w * 4, nullptr))
        return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), w * 4, nullptr))
        return {};
    out.resize(size);
    return out;
}

// Saves the DC's picture as <name>.png in $TORVA_PNG_DIR when that is set (for looking at
// what was drawn); otherwise nothing is written.
inline void SaveSkinPicture(HDC dc, const std::string& name)
{
    const std::string folder = KeptPictureFolder();
    if (!folder.empty())
        GdiSaveDCPng(dc, (folder + "/" + name + ".png").c_str());
}
