// Picture files through the program's decoders: the loader that picks the format by the first
// bytes (GIF, PNG, BMP, JPEG), then the same bytes through the decoder of their kind by its own
// calls: the PNG and JPEG components (and a PNG written back and read again), the GIF decoder
// image by image in both of its forms and through the GIF/TGA component, the layered animation
// (loaded for every GIF, rendered for small screens), the memory bitmap, the platform's BMP
// readers from memory and from a file, and the skin bitmap's BMP file reader at an offset.
//
// Input: one byte of choices, two of offset/size for the BMP slice, then the picture.

#include "fuzz/support/FuzzCanvas.h"
#include "fuzz/support/FuzzSocket.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/afx/afxwin.h"
#include "host/kernel/globalmem.h"
#include "platform/util/DibUtil.h"
#include "uikit/images/AnimImage.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQBitmap.h"
#include "uikit/images/KQGifImage.h"
#include "uikit/images/KQMemBitmap.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Pictures larger than this are decoded but not composed whole (the harness's own memory).
constexpr long long kMaxComposedPixels = 1 << 20;
constexpr int kMaxImages = 64;

// A GIF's screen of more pixels than the harness composes: its images are decoded as raw frames
// only. The loaders turn a screen of up to 64M pixels into whole bitmaps, which takes seconds
// under the sanitizers and says nothing more about the bytes.
bool HugeGif(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 10 && 1LL * (bytes[6] | bytes[7] << 8) * (bytes[8] | bytes[9] << 8) > kMaxComposedPixels;
}

void DrawAndDelete(HBITMAP bitmap)
{
    if (!bitmap)
        return;
    int width = 0, height = 0;
    if (!GetBitmapSize(bitmap, &width, &height) || width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF)
        std::abort();  // a decoder handed out a bitmap of no sane size
    CFuzzCanvas canvas(32, 32);
    DrawBitmapInRect(canvas.dc(), bitmap, 0, 0, 32, 32);
    DeleteObject(bitmap);
}

void Png(const std::vector<uint8_t>& bytes)
{
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    int width = 0, height = 0;
    if (!LoadPNGFromMem(bytes.data(), DWORD(bytes.size()), &bitmap, &palette, &width, &height) || !bitmap)
        return;
    if (palette)
        DeleteObject(palette);
    // Written back and read again: the same size.
    HGLOBAL written = nullptr;
    const int length = (1LL * width * height <= kMaxComposedPixels) ? WriteBmpToPNGMem(bitmap, &written) : 0;
    if (length > 0 && written) {
        HBITMAP again = nullptr;
        int w2 = 0, h2 = 0;
        const void* data = GlobalLock(written);
        if (!LoadPNGFromMem(data, DWORD(length), &again, nullptr, &w2, &h2) || w2 != width || h2 != height)
            std::abort();
        GlobalUnlock(written);
        DeleteObject(again);
    }
    if (written)
        GlobalFree(written);
    DrawAndDelete(bitmap);
}

void Jpeg(const std::vector<uint8_t>& bytes)
{
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    if (LoadJpgFromMem(bytes.data(), DWORD(bytes.size()), &bitmap, nullptr, &width, &height))
        DrawAndDelete(bitmap);
    HGLOBAL pixels = nullptr;
    int bits = 0, pitch = 0;
    if (LoadJpgImageDataFromMem(bytes.data(), DWORD(bytes.size()), &pixels, &width, &height, &bits, &pitch, 0, 0) &&
        pixels) {
        const BYTE* p = static_cast<const BYTE*>(GetPointerFromHandleLock(pixels));
        if (p && width > 0 && height > 0 && pitch >= width * 3) {
            volatile BYTE last = p[size_t(pitch) * size_t(height - 1) + size_t(width) * 3 - 1];  // the whole block is there
            (void)last;
        }
        UnLockDataHandle(pixels);
        FreeDataHandle(pixels);
    }
}

void GifImages(const std::vector<uint8_t>& bytes, bool maskForm)
{
    CKQGifImage gif;
    if (HugeGif(bytes) || gif.LoadGifFromMem(bytes.data(), DWORD(bytes.size()), 0) != CKQGifImage::kOk)
        return;
    int width = 0, height = 0;
    COLORREF background = 0;
    gif.GetImageSize(&width, &height, &background);
    int index = 0;
    const int colours = gif.GetGlobalColorIndexTotal(&index);
    if (colours > 0) {
        std::vector<BYTE> table(size_t(colours) * 3);
        gif.GetGlobalColorIndexData(table.data(), int(table.size()));
    }
    for (int i = 0; i < kMaxImages; ++i) {
        int left = 0, top = 0, w = 0, h = 0, disposal = 0, delay = 0;
        HBITMAP bitmap = nullptr;
        BOOL transparent = FALSE;
        COLORREF key = 0;
        int result;
        if (maskForm) {
            HBITMAP mask = nullptr;
            result = gif.GetNextImage(&left, &top, &w, &h, &bitmap, &transparent, &key, &mask, &disposal, &delay);
            if (mask)
                DeleteObject(mask);
        } else {
            HPALETTE palette = nullptr;
            result = gif.GetNextImage(&left, &top, &w, &h, &bitmap, &transparent, &key, &palette, &disposal, &delay);
            if (palette)
                DeleteObject(palette);
        }
        if (result != CKQGifImage::kImage) {
            if (bitmap)
                std::abort();  // a bitmap handed out with a refusal is lost
            break;
        }
        if (left < 0 || top < 0 || left + w > width || top + h > height)
            std::abort();  // the decoder promises images on the screen
        DrawAndDelete(bitmap);
    }
    if (1LL * width * height <= kMaxComposedPixels) {
        if (HBITMAP current = gif.CreateCurrentBmp())
            DeleteObject(current);
    }
    gif.Reset();
    std::unique_ptr<CGifRawFrame> raw(gif.GetNextRawFrameData());
}

void GifComponent(const std::vector<uint8_t>& bytes)
{
    CGifTgaHandle gif;
    if (gif.LoadGifFromMem(bytes.data(), DWORD(bytes.size()), 0) != 0)
        return;
    const int images = HugeGif(bytes) ? 4 : kMaxImages;
    for (int i = 0; i < images; ++i) {
        std::unique_ptr<CGifRawFrame> raw(static_cast<CGifRawFrame*>(gif.GetNextRawFrameData()));
        if (!raw)
            break;
        if (raw->indices.size() != size_t(raw->width) * size_t(raw->height))
            std::abort();
    }
}

void Animation(const std::vector<uint8_t>& bytes)
{
    // Loading is bounded by the animation itself, whatever the file claims.
    CAnimImage anim;
    if (!anim.LoadFromMemory(bytes.data(), DWORD(bytes.size()), 0))
        return;
    if (anim.GetFrameCount() < 1 || anim.GetWidth() > CKQGifImage::kMaxScreenSide ||
        anim.GetHeight() > CKQGifImage::kMaxScreenSide)
        std::abort();  // a loaded animation has frames on a screen a table can show
    // The layer's canvas is the GIF's whole screen: only small screens are composed here.
    if (HugeGif(bytes))
        return;
    std::vector<WORD> pixels(size_t(anim.GetStride() / 2) * size_t(anim.GetHeight()));
    for (int step = 0; step < 3; ++step)
        anim.RenderFrame(pixels.data(), -1);
    for (int i = 0; i < anim.GetFrameCount() && i < kMaxImages; ++i)
        anim.GetFrameDelay(i);
    if (HBITMAP frame = anim.CreateFrameBitmap(0, anim.GetFrameCount()))
        DeleteObject(frame);
    CFuzzCanvas canvas(32, 32);
    CDC* dc = CDC::FromHandle(canvas.dc());
    anim.DrawCurrentFrame(dc, 0, 0);
    anim.DrawLayer(0, dc, 0, 0, TRUE);
}

// The platform's BMP readers: from memory, and from a file by path; the header's own queries.
void BmpReaders(const std::vector<uint8_t>& bytes)
{
    DrawAndDelete(DibFromBmpMemory(bytes.data(), DWORD(bytes.size())));
    static const std::string path = FuzzScratchPath("platform.bmp");
    if (FuzzWriteFile(path, bytes.data(), bytes.size()))
        DrawAndDelete(LoadBmpDib(nullptr, nullptr, path.c_str(), 0));
    if (bytes.size() >= 14 + sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header{};
        std::memcpy(&header, bytes.data() + 14, sizeof(header));
        SizeFromBitmapInfo(&header);
        const int count = DibColorCount(&header);
        const int palette = DibPaletteSize(&header);
        if (count > 65536 || palette > 65536 * 4 || (count < 0) != (palette < 0))
            std::abort();  // a count that no table can have must not reach a size
    }
}

void BmpSlice(const std::vector<uint8_t>& bytes, uint8_t offset, uint8_t size, bool flag)
{
    static const std::string path = FuzzScratchPath("picture.bmp");
    if (!FuzzWriteFile(path, bytes.data(), bytes.size()))
        return;
    CKQBitmap bitmap;
    if (!bitmap.LoadBmpFile(path.c_str(), flag, offset % 4, size < 14 ? 0 : size))
        return;
    SIZE s{};
    if (!bitmap.GetSize(&s) || s.cx < 1 || s.cy < 1)
        std::abort();
    CFuzzCanvas canvas(32, 32);
    CDC* dc = CDC::FromHandle(canvas.dc());
    bitmap.Draw(dc, 0, 0, 32, 32, CKQBitmap::kStretch);
    const RECT frame{0, 0, 30, 30};
    bitmap.DrawFrame(dc, &frame, 0, TRUE);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    FuzzQuietPlatform();
    static bool registered = (RegisterImageComponents(), true);
    (void)registered;
    CFuzzInput input(data, size);
    const uint8_t choices = input.U8();
    const uint8_t offset = input.U8();
    const uint8_t sliceSize = input.U8();
    const std::vector<uint8_t> bytes = input.Rest();
    // An exact copy without spare room, so a read past the end is caught.
    const DWORD length = DWORD(bytes.size());

    const ImageFormat format = SniffImageFormat(bytes.data(), length);
    const bool whole = !(format == ImageFormat::Gif && HugeGif(bytes));
    if (whole)
        DrawAndDelete(LoadImageFromMemory(bytes.data(), length));
    switch (format) {
    case ImageFormat::Png:
        Png(bytes);
        break;
    case ImageFormat::Jpeg:
        Jpeg(bytes);
        break;
    case ImageFormat::Gif:
        GifImages(bytes, choices & 1);
        GifComponent(bytes);
        Animation(bytes);
        break;
    case ImageFormat::Bmp: {
        CKQBitmap fromDib;
        if (length > 14)
            fromDib.CreateFromDIB(bytes.data() + 14, bytes.size() - 14, choices & 2);
        BmpReaders(bytes);
        break;
    }
    case ImageFormat::Unknown:
        break;
    }
    BmpSlice(bytes, offset, sliceSize, choices & 4);
    if ((choices & 8) && whole) {
        CKQMemBitmap memory;
        memory.LoadFromMemory(bytes.data(), length);
    }
    return 0;
}
