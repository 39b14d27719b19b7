// The built-in "KQPNG.dll": PNG decoding and encoding over libpng's simplified interface.
#include "uikit/images/ImageComponents.h"

#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"

#include <cstring>
#include <vector>

#include <png.h>

namespace {

// Longest accepted side, 32767, which keeps a 32-bit row at 131068 bytes and so within a signed
// 32-bit stride.
constexpr png_uint_32 kMaxSide = 0x7FFF;
// A second limit on the area, because two sides that each pass could still ask for about a billion
// pixels. At 4 bytes each, this many pixels take 256 MiB.
constexpr unsigned long long kMaxPixels = 64ULL * 1024 * 1024;

// The caller owns the returned block. A moveable block has no fixed address, hence the lock around
// the copy, undone before the block is handed over.
HGLOBAL CopyToGlobal(const void* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
}

// Reads the header and checks the size; image is freed on failure.
bool BeginPngRead(const void* data, DWORD size, png_image& image)
{
    if (!data || size == 0)
        return false;
    // libpng's simplified reader needs a zeroed structure with the version set before the first
    // call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        TheLog().Printf("【KQPNG::LoadPNGFromMem】%s", image.message);
        return false;
    }
    // Checked before the callers allocate room for the pixels, with the product taken in 64 bits
    // so that it cannot wrap.
    if (image.width < 1 || image.height < 1 || image.width > kMaxSide || image.height > kMaxSide ||
        (unsigned long long)image.width * image.height > kMaxPixels) {
        TheLog().Printf("【KQPNG::LoadPNGFromMem】picture of %u x %u refused", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    // Straight (not premultiplied) alpha in byte 3, blue first as a DIB keeps it.
    image.format = PNG_FORMAT_BGRA;
    // From here the caller must end with png_image_finish_read or png_image_free, or the state
    // held behind image leaks.
    return true;
}

// Decodes straight into the bits of a 32-bit section, whose rows of width * 4 bytes need no
// padding and so match the stride given to libpng. On failure bitmap, width and height are not
// written; palette is nulled either way, since a 32-bit picture has none.
int PngLoadFromMem(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    if (palette)
        *palette = nullptr;
    png_image image;
    if (!BeginPngRead(data, size, image))
        return 0;
    void* bits = nullptr;
    HBITMAP section = CreateTopDownDIBSection(int(image.width), int(image.height), 32, &bits);
    if (!section || !bits) {
        png_image_free(&image);
        if (section)
            DeleteObject(section);
        return 0;
    }
    if (!png_image_finish_read(&image, nullptr, bits, png_int_32(image.width * 4), nullptr)) {
        TheLog().Printf("【KQPNG::LoadPNGFromMem】%s", image.message);
        png_image_free(&image);
        DeleteObject(section);
        return 0;
    }
    if (width) *width = int(image.width);
    if (height) *height = int(image.height);
    // The caller now owns the section. With nowhere to store it, it is deleted and the call yields
    // only the size.
    if (bitmap)
        *bitmap = section;
    else
        DeleteObject(section);
    return 1;
}

}  // namespace

// Takes the same header check as PngLoadFromMem but makes no GDI object. The outputs change only
// after a full decode, because the pixels are built in rows and swapped in at the end.
bool DecodePngPixels(const void* data, DWORD size, std::vector<DWORD>& pixels, int& width, int& height)
{
    png_image image;
    if (!BeginPngRead(data, size, image))
        return false;
    // BGRA bytes are 0xAARRGGBB words on this little-endian machine.
    std::vector<DWORD> rows(size_t(image.width) * size_t(image.height));
    if (!png_image_finish_read(&image, nullptr, rows.data(), png_int_32(image.width * 4), nullptr)) {
        TheLog().Printf("【KQPNG::LoadPNGFromMem】%s", image.message);
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    pixels.swap(rows);
    return true;
}

namespace {

int PngLoadFile(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    std::vector<BYTE> data;
    return path && ReadWholeFile(path, data) ? PngLoadFromMem(data.data(), DWORD(data.size()), bitmap, palette, width, height) : 0;
}

// Top-down rows of 24 or 32 bits into PNG bytes.
bool EncodePng(const void* pixels, int width, int height, int pitch, int bpp, std::vector<BYTE>& out)
{
    // pitch may exceed the row because of padding but not fall short: 3 pixels of 24 bits need at
    // least 9 bytes, and a DIB row has 12.
    if (!pixels || width < 1 || height < 1 || (bpp != 24 && bpp != 32) || pitch < width * (bpp / 8))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = bpp == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    // Without a buffer this call only measures; the second one writes into the sized vector.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, pitch, nullptr))
        return false;
    out.resize(size);
    return png_image_write_to_memory(&image, out.data(), &size, 0, pixels, pitch, nullptr) != 0;
}

// A device bitmap's pixels as 32-bit top-down rows with opaque alpha.
bool BitmapPixels(HBITMAP bitmap, std::vector<BYTE>& rows, int& width, int& height)
{
    if (!bitmap || !GetBitmapSize(bitmap, &width, &height) || width < 1 || height < 1)
        return false;
    void* bits = nullptr;
    HBITMAP copy = CreateTopDownDIBSection(width, height, 32, &bits);
    const bool ok = copy && bits && BlitBitmap(copy, bitmap, nullptr, nullptr, nullptr);
    if (ok) {
        // GDI may batch its drawing, so it is flushed before the bits are read directly.
        GdiFlush();
        rows.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + size_t(width) * size_t(height) * 4);
        // A GDI copy does not reliably fill the alpha byte; left at 0, the pixels would be
        // invisible in the PNG.
        for (size_t i = 3; i < rows.size(); i += 4)
            rows[i] = 255;
    }
    if (copy)
        DeleteObject(copy);
    return ok;
}

// Returns the PNG's length, since a global block can be larger than the size asked for; 0 means
// failure. The caller owns the block in out.
int PngWriteImageDataMem(const void* pixels, int width, int height, int pitch, int bpp, HGLOBAL* out, int)
{
    std::vector<BYTE> png;
    if (!out || !EncodePng(pixels, width, height, pitch, bpp, png))
        return 0;
    *out = CopyToGlobal(png.data(), png.size());
    return *out ? int(png.size()) : 0;
}

int PngWriteBmpMem(HBITMAP bitmap, HGLOBAL* out)
{
    std::vector<BYTE> rows;
    int w = 0, h = 0;
    return BitmapPixels(bitmap, rows, w, h) ? PngWriteImageDataMem(rows.data(), w, h, w * 4, 32, out, 0) : 0;
}

int PngWriteBmpFile(HBITMAP bitmap, LPCSTR path)
{
    std::vector<BYTE> rows, png;
    int w = 0, h = 0;
    // Encoding comes before the open, so a picture that cannot be encoded does not truncate an
    // existing file.
    if (!path || !BitmapPixels(bitmap, rows, w, h) || !EncodePng(rows.data(), w, h, w * 4, 32, png))
        return 0;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return 0;
    const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose is evaluated first, so the file is closed even after a short write, and a failed last
    // flush counts as an error.
    return std::fclose(file) == 0 && ok ? 1 : 0;
}

// Drops the signature so that functions of different shapes fit one table. Callers must cast back
// to the exact type before calling.
template <typename F>
BUILTINPROC Proc(F f)
{
    return reinterpret_cast<BUILTINPROC>(f);
}

// With the types erased by Proc, the compiler cannot check callers against this table: a changed
// parameter list must be changed at the callers too.
const BuiltinExport kExports[] = {
    {"LoadPNGFile", Proc(&PngLoadFile)},
    {"LoadPNGFromMem", Proc(&PngLoadFromMem)},
    {"WriteBmpToPNGMem", Proc(&PngWriteBmpMem)},
    {"WriteBmpToPNGFile", Proc(&PngWriteBmpFile)},
    {"WriteImageDataToPNGMem", Proc(&PngWriteImageDataMem)},
};

}  // namespace

const BuiltinExport* GetKQPngExports()
{
    return kExports;
}

// The table has no end marker, so a walk over it needs this count.
int GetKQPngExportCount()
{
    return int(sizeof(kExports) / sizeof(kExports[0]));
}
