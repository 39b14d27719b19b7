/*
 * Makes the GDI bitmaps the art tool paints on and writes finished ones to disk as BMP files. A
 * caller gets a bitmap and its DC together from NewArtBitmap, paints on that DC with FillArt or
 * other GDI calls, and hands the bitmap to SaveArtBmp.
 */
#include "tools/clientart/ArtBitmap.h"

#include <fstream>
#include <vector>

HBITMAP NewArtBitmap(int width, int height, HDC* dc)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so y 0 is the first row in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *dc = CreateCompatibleDC(nullptr);
    SelectObject(*dc, bitmap);
    return bitmap;
}

void FillArt(HDC dc, RECT rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

bool SaveArtBmp(HBITMAP bitmap, int width, int height, const std::string& path)
{
    // BMP rows are padded to a multiple of four bytes: width 18 needs 54 bytes and takes 56.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height asks GetDIBits for bottom-up rows, which is also what the written header
    // then declares.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<BYTE> pixels(size_t(stride) * size_t(height));
    HDC dc = CreateCompatibleDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != height)
        return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    file.bfSize = file.bfOffBits + DWORD(pixels.size());
    info.bmiHeader.biSizeImage = DWORD(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(BITMAPINFOHEADER));
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    return bool(out);
}
