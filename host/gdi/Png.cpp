/*
 * Saves a surface, or a part of one, as an 8-bit RGB PNG through libpng. The bitmap and DC entry
 * points look up their surface and call SaveSurfacePng, which converts the pixels in memory before
 * it opens the file and lets WriteRows do the encoding. Every failure comes back as false, and one
 * after the file was opened leaves that file on disk.
 */
#include "host/gdi/png.h"

#include "host/gdi/DeviceContext.h"
#include "host/gdi/SurfaceDC.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Owns the file and the libpng structures, so each early return in SaveSurfacePng releases just
// what had been created by then.
struct CPngFile {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~CPngFile()
    {
        if (png != nullptr)
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (file != nullptr)
            std::fclose(file);
    }
};

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool WriteRows(png_structp png, png_infop info, FILE* file, int width, int height, std::vector<png_bytep>& rows)
{
    // Must run before the write calls below: a libpng error jumps back here with a nonzero value,
    // which is valid only while this frame is active.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool SaveSurfacePng(const CSurface& s, const char* path, const RECT* area)
{
    if (path == nullptr || s.Empty())
        return false;
    RECT r{0, 0, s.Width(), s.Height()};
    // Clipping to the surface keeps ReadRow in range; an area entirely outside leaves no width or
    // height and is refused below.
    if (area != nullptr)
        r = RectIntersect(r, *area);
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return false;
    std::vector<BYTE> pixels(size_t(width) * size_t(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    std::vector<DWORD> native(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        s.ReadRow(r.left, r.top + y, width, native.data());
        BYTE* out = pixels.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            COLORREF c = s.ColorFromNative(native[size_t(x)]);
            out[3 * x] = GetRValue(c);
            out[3 * x + 1] = GetGValue(c);
            out[3 * x + 2] = GetBValue(c);
        }
        // These pointers stay valid because pixels is never resized after its allocation.
        rows[size_t(y)] = out;
    }
    CPngFile f;
    f.file = std::fopen(path, "wb");
    if (f.file == nullptr)
        return false;
    f.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (f.png == nullptr)
        return false;
    f.info = png_create_info_struct(f.png);
    if (f.info == nullptr)
        return false;
    return WriteRows(f.png, f.info, f.file, width, height, rows);
}

BOOL GdiSaveBitmapPng(HBITMAP bitmap, const char* path)
{
    CSurface* s = GdiBitmapSurface(bitmap);
    return s != nullptr && SaveSurfacePng(*s, path) ? TRUE : FALSE;
}

BOOL GdiSaveDCPng(HDC dc, const char* path)
{
    CSurface* s = GdiDCSurface(dc);
    return s != nullptr && SaveSurfacePng(*s, path) ? TRUE : FALSE;
}
