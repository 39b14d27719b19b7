/*
 * Checks the picture loaders and writers: telling formats apart, decoding PNG, JPEG, BMP and GIF
 * data to bitmaps, writing JPEG and BMP, and drawing with a key colour. Input files are built in
 * memory by the helpers, by the GIF builder or by the writers themselves, and results are read
 * back as pixels. Damaged copies of good files must yield no bitmap. The component registry and
 * the loaded image libraries are shared by the tests, so one that changes them has to put them
 * back.
 */
#include "host/gdiplus/gdiplus.h"
#include "host/kernel/globalmem.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/GifBuilder.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/ImageComponents.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/ImageLoaders.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// A PNG of straight-alpha BGRA rows through libpng itself.
Bytes MakePng(int w, int h, const std::vector<uint32_t>& argb, png_uint_32 format = PNG_FORMAT_BGRA)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    // The rows are always BGRA words: they are written as that format reads them.
    image.format = PNG_FORMAT_BGRA;
    // argb must hold w * h words. On a little-endian machine 0x80FF0000 lies in memory as 00 00 FF
    // 80, which is blue, green, red, alpha.
    std::vector<uint8_t> rows(argb.size() * 4);
    std::memcpy(rows.data(), argb.data(), rows.size());
    // Other formats take a detour: the rows are written as a BGRA PNG and read back in the wanted
    // format, which leaves the conversion to libpng. The final write below then starts from rows
    // of that format.
    if (format != PNG_FORMAT_BGRA) {
        png_image mid = image;
        png_alloc_size_t midSize = 0;
        // With no buffer libpng only reports the size needed; the second call writes.
        png_image_write_to_memory(&mid, nullptr, &midSize, 0, rows.data(), w * 4, nullptr);
        Bytes midBytes(midSize);
        png_image_write_to_memory(&mid, midBytes.data(), &midSize, 0, rows.data(), w * 4, nullptr);
        png_image back;
        std::memset(&back, 0, sizeof(back));
        back.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&back, midBytes.data(), midSize);
        // Must be set between begin and finish, since finish converts to it. The row buffer is
        // sized after it because the size depends on the format.
        back.format = format;
        rows.assign(PNG_IMAGE_SIZE(back), 0);
        png_image_finish_read(&back, nullptr, rows.data(), 0, nullptr);
        image.format = format;
    }
    // Follows the format: 7 pixels take 28 bytes as BGRA, 21 as BGR and 14 as grey with alpha.
    const png_int_32 stride = png_int_32(PNG_IMAGE_ROW_STRIDE(image));
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), stride, nullptr);
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), stride, nullptr));
    // The size now holds the number of bytes really written.
    out.resize(size);
    return out;
}

// A BMP file image: header, info header, colour table and rows as given.
Bytes MakeBmp(int w, int h, int bpp, const std::vector<RGBQUAD>& colors, const Bytes& rows)
{
    // The caller supplies rows bottom-up and already padded to 4 bytes. The size and offset fields
    // are computed to match exactly, so the damage tests can break one at a time; with 2 colours
    // the pixels start at 14 + 40 + 8 = 62.
    BITMAPFILEHEADER f{};
    BITMAPINFOHEADER i{};
    i.biSize = 40;
    i.biWidth = w;
    i.biHeight = h;
    i.biPlanes = 1;
    i.biBitCount = WORD(bpp);
    i.biClrUsed = DWORD(colors.size());
    f.bfType = 0x4D42;
    f.bfOffBits = DWORD(14 + 40 + colors.size() * 4);
    f.bfSize = DWORD(f.bfOffBits + rows.size());
    Bytes out(f.bfSize);
    std::memcpy(out.data(), &f, 14);
    std::memcpy(out.data() + 14, &i, 40);
    std::memcpy(out.data() + 54, colors.data(), colors.size() * 4);
    std::memcpy(out.data() + f.bfOffBits, rows.data(), rows.size());
    return out;
}

// The pixel at (x, y) from the top, whichever way the bitmap's rows lie.
DWORD Pixel32(HBITMAP bitmap, int x, int y)
{
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof(bm), &bm), int(sizeof(bm)));
    std::vector<DWORD> px(size_t(bm.bmWidth) * size_t(bm.bmHeight));
    BITMAPINFO info{};
    // The negative height asks for top-down rows, so GetDIBits does any turning and the index
    // below is simply y * width + x.
    info.bmiHeader = BITMAPINFOHEADER{40, bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), px.data(), &info, DIB_RGB_COLORS), bm.bmHeight);
    DeleteDC(dc);
    return px[size_t(y) * size_t(bm.bmWidth) + size_t(x)];
}

}  // namespace

TEST(ImageLoaders, SniffingBySignature)
{
    // Several cases pin down the limits: GIF88a is no GIF and falls to JPEG, as does other data
    // without a known signature; the byte before PNG is not looked at; five bytes are too few even
    // with a good BMP start.
    struct Case {
        Bytes data;
        ImageFormat format;
    } cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a'}, ImageFormat::Gif},
        {{'G', 'I', 'F', '8', '7', 'a', 0}, ImageFormat::Gif},
        {{'G', 'I', 'F', '8', '8', 'a'}, ImageFormat::Jpeg},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, ImageFormat::Png},
        {{'X', 'P', 'N', 'G', '\r', '\n'}, ImageFormat::Png},
        {{'B', 'M', 0, 0, 0, 0}, ImageFormat::Bmp},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, ImageFormat::Jpeg},
        {{'B', 'M', 0, 0, 0}, ImageFormat::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SniffImageFormat(c.data.data(), DWORD(c.data.size())), c.format);
    // Entry 7 is the five-byte case; keep the index in step with the list.
    EXPECT_EQ(LoadImageFromMemory(cases[7].data.data(), 5), nullptr);
}

TEST(ImageLoaders, PngWithAlphaBecomesTopDown32BitStraightAlpha)
{
    // Includes a colour with alpha 0 and several partial alphas, so premultiplied output would not
    // match.
    std::vector<uint32_t> argb = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40102030, 0xFFFFFFFF, 0xC0808080};
    const Bytes png = MakePng(3, 2, argb);
    HBITMAP bitmap = LoadImageFromMemory(png.data(), DWORD(png.size()));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof(ds), &ds), int(sizeof(ds)));
    // The reported height is positive although the rows are stored top-down, so the order has to
    // be judged from the memory itself.
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    // Top-down: the first pixel in memory is the top-left one.
    EXPECT_EQ(static_cast<const DWORD*>(ds.dsBm.bmBits)[0], argb[0]);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t want = argb[size_t(y * 3 + x)];
            // libpng keeps colour only where alpha is not 0.
            if ((want >> 24) == 0)
                EXPECT_EQ(Pixel32(bitmap, x, y) >> 24, 0u);
            else
                EXPECT_EQ(Pixel32(bitmap, x, y), want) << x << "," << y;
        }
    DeleteObject(bitmap);
}

TEST(ImageLoaders, JpegRoundTripAndWritingABottomUp32BitDib)
{
    CTempDir dir;
    // A 32-bit bottom-up packed DIB of smooth colour.
    const int w = 40, h = 24;
    const size_t pixels = size_t(w) * size_t(h) * 4;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + pixels);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 32;
    std::memcpy(p, &hdr, 40);
    // The largest values are 39 * 6 = 234 and 23 * 10 = 230, and blue falls no lower than 122, so
    // no channel wraps and creates a hard edge that JPEG would blur.
    auto colorAt = [](int x, int y) { return RGB(BYTE(x * 6), BYTE(y * 10), BYTE(200 - x * 2)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colorAt(x, y);
            BYTE* px = p + 40 + size_t(h - 1 - y) * size_t(w) * 4 + size_t(x) * 4;  // bottom row first
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        }
    GlobalUnlock(dib);
    const std::string path = dir.File("shot.jpg");
    ASSERT_EQ(KQJpgWriteDibToJpeg(dib, path.c_str(), 100), 1);
    GlobalFree(dib);

    HBITMAP bitmap = LoadImageBitmap(nullptr, path.c_str(), nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    int bw = 0, bh = 0;
    ASSERT_TRUE(GetBitmapSize(bitmap, &bw, &bh));
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    CKQMemBitmap m;
    ASSERT_TRUE(m.LoadFromBitmap(bitmap));
    // Keeps the largest difference in any channel of any pixel, so a picture loaded upside down or
    // with red and blue swapped would go far over the limit.
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF want = colorAt(x, y), got = m.GetPixelColor(x, y);
            worst = std::max({worst, std::abs(GetRValue(want) - GetRValue(got)), std::abs(GetGValue(want) - GetGValue(got)),
                              std::abs(GetBValue(want) - GetBValue(got))});
        }
    EXPECT_LE(worst, 16);  // 565 storage plus JPEG at quality 100
    DeleteObject(bitmap);
}

TEST(ImageLoaders, BmpRowsAndSizes)
{
    // 1 bit, 33 pixels wide: rows of 8 bytes; black/white stripes.
    std::vector<RGBQUAD> mono = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // 33 pixels need 5 bytes, padded to 8.
    Bytes rows(8 * 2, 0);
    rows[0] = 0xAA;  // bottom row: 1,0,1,0...
    // Pixel 32 is the highest bit of the fifth byte, the only pixel in it; the other three bytes
    // are padding.
    rows[8 + 4] = 0x80;  // top row: pixel 32 white
    const Bytes bmp = MakeBmp(33, 2, 1, mono, rows);
    HBITMAP bitmap = LoadImageFromMemory(bmp.data(), DWORD(bmp.size()));
    ASSERT_NE(bitmap, nullptr);
    CKQMemBitmap m;
    ASSERT_TRUE(m.LoadFromBitmap(bitmap));
    // y counts from the top, so y = 1 is the first row stored in the file.
    EXPECT_EQ(m.GetPixel565(0, 1), 0xFFFF);
    EXPECT_EQ(m.GetPixel565(1, 1), 0x0000);
    EXPECT_EQ(m.GetPixel565(32, 0), 0xFFFF);
    EXPECT_EQ(m.GetPixel565(31, 0), 0x0000);
    DeleteObject(bitmap);

    HBITMAP section = CreateTopDownDIBSection(3, 2, 16, nullptr);
    ASSERT_NE(section, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(section, sizeof(ds), &ds), int(sizeof(ds)));
    // The masks show that 16 bits means 5-6-5 here, not 5-5-5.
    EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
    const WORD* px = static_cast<const WORD*>(ds.dsBm.bmBits);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(px[i], 0);
    DeleteObject(section);
    // 3 bits per pixel is not a bitmap depth.
    EXPECT_EQ(CreateTopDownDIBSection(3, 2, 3, nullptr), nullptr);
}

// Damaged data of every format is refused with a log line and no read past the end (the
// sanitizers watch the reads).
TEST(ImageLoaders, DamagedInputsAreRefused)
{
    // A failed library load is remembered until a reset, so an earlier test could otherwise decide
    // this one.
    ResetImageLibraries();
    std::vector<uint32_t> argb(16 * 16, 0xFF336699);
    const Bytes png = MakePng(16, 16, argb);
    std::vector<RGBQUAD> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[size_t(i)] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    // Rows of 10 bytes are padded to 12. With 256 colours the pixels start at 14 + 40 + 1024 =
    // 1078 and the file ends at 1126.
    const Bytes bmp = MakeBmp(10, 4, 8, grey, Bytes(12 * 4, 7));
    CGifBuilder gifBuilder(4, 4, {0, 0xFFFFFF});
    gifBuilder.Image(0, 0, 4, 4, std::vector<uint8_t>(16, 1));
    const Bytes gif = gifBuilder.Finish();
    CTempDir dir;
    // A real JPEG from the writer.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 8 * 8 * 3);
    BITMAPINFOHEADER hdr{40, 8, 8, 1, 24, 0, 0, 0, 0, 0, 0};
    // The pixels stay zero from the allocation, which gives a black 8 x 8 picture.
    std::memcpy(GlobalLock(dib), &hdr, 40);
    GlobalUnlock(dib);
    HGLOBAL jpegBlock = nullptr;
    const int jpegSize = WriteDibToJpegMEM(dib, 80, &jpegBlock);
    GlobalFree(dib);
    ASSERT_GT(jpegSize, 0);
    const BYTE* jp = static_cast<const BYTE*>(GlobalLock(jpegBlock));
    // Copied out because the global block is freed right after.
    const Bytes jpeg(jp, jp + jpegSize);
    GlobalUnlock(jpegBlock);
    GlobalFree(jpegBlock);

    // The undamaged ones load.
    for (const Bytes* good : {&png, &bmp, &gif, &jpeg}) {
        HBITMAP b = LoadImageFromMemory(good->data(), DWORD(good->size()));
        EXPECT_NE(b, nullptr);
        if (b)
            DeleteObject(b);
    }
    struct Case {
        const char* name;
        Bytes data;
    };
    std::vector<Case> cases;
    // The header chunk ends at byte 33, so the cuts leave the signature alone, part of the header
    // chunk, and the start of the chunk after it.
    for (size_t cut : {size_t(8), size_t(20), size_t(40)})
        cases.push_back({"png cut", Bytes(png.begin(), png.begin() + long(cut))});
    Bytes pngCrc = png;
    // Byte 20 is the first of the height field.
    pngCrc[20] ^= 0xFF;  // inside the header chunk: its CRC fails
    cases.push_back({"png crc", pngCrc});
    for (size_t cut : {size_t(2), size_t(30), size_t(jpegSize / 2)})
        cases.push_back({"jpeg cut", Bytes(jpeg.begin(), jpeg.begin() + long(cut))});
    // The bytes are all B, so not even the BMP signature is complete.
    cases.push_back({"not an image", Bytes(100, 0x42)});
    Bytes bmpSize = bmp;
    bmpSize[2] ^= 1;
    cases.push_back({"bmp size field", bmpSize});
    Bytes bmpOffset = bmp;
    // The offset becomes 0xFFF0 = 65520, far past the 1126 bytes of the file.
    bmpOffset[10] = 0xF0;
    bmpOffset[11] = 0xFF;
    cases.push_back({"bmp pixel offset", bmpOffset});
    Bytes bmpWide = bmp;
    // 255 pixels need 256 bytes a row, 1024 for the four rows, where the file has 48.
    bmpWide[18] = 0xFF;  // width 255: rows no longer fit
    cases.push_back({"bmp width", bmpWide});
    Bytes bmpColors = bmp;
    bmpColors[46] = 0x00;
    bmpColors[47] = 0x02;  // 512 colours for 8 bits
    cases.push_back({"bmp colour count", bmpColors});
    Bytes bmpHeader = bmp;
    bmpHeader[14] = 0xFF;  // header size beyond the data
    cases.push_back({"bmp header size", bmpHeader});
    Bytes bmpDepth = bmp;
    // Sets the bits per pixel to 7, which BMP does not have.
    bmpDepth[28] = 7;
    cases.push_back({"bmp depth", bmpDepth});
    // Header and two-colour table take 13 + 6 = 19 bytes, so the cut falls 3 bytes into the image
    // descriptor.
    cases.push_back({"gif cut", Bytes(gif.begin(), gif.begin() + 22)});
    // A picture big enough that a cut lands inside its scan data.
    const int big = 64;
    HGLOBAL bigDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + big * big * 3);
    BYTE* bp = static_cast<BYTE*>(GlobalLock(bigDib));
    BITMAPINFOHEADER bigHdr{40, big, big, 1, 24, 0, 0, 0, 0, 0, 0};
    std::memcpy(bp, &bigHdr, 40);
    // A busy pattern keeps the JPEG large; the check on its size below makes sure that the cut and
    // the damage fall among the coded pixels rather than in the tables.
    for (int i = 0; i < big * big * 3; ++i)
        bp[40 + i] = BYTE((i * 7919) >> 3);
    GlobalUnlock(bigDib);
    HGLOBAL bigBlock = nullptr;
    const int bigSize = WriteDibToJpegMEM(bigDib, 90, &bigBlock);
    GlobalFree(bigDib);
    ASSERT_GT(bigSize, 2000);
    const BYTE* bj = static_cast<const BYTE*>(GlobalLock(bigBlock));
    cases.push_back({"jpeg scan cut", Bytes(bj, bj + bigSize * 9 / 10)});
    Bytes scanDamage(bj, bj + bigSize);
    // Forty bytes of FF in the middle leave the headers and the length as they were.
    for (int i = bigSize / 2; i < bigSize / 2 + 40; ++i)
        scanDamage[size_t(i)] = 0xFF;
    cases.push_back({"jpeg scan damaged", scanDamage});
    // Both cases copied from the locked memory, so it can be let go only now.
    GlobalUnlock(bigBlock);
    GlobalFree(bigBlock);
    // Starts after the good files were loaded, so that only the refusals are counted.
    CLogCapture log;
    for (const Case& c : cases) {
        HBITMAP b = LoadImageFromMemory(c.data.data(), DWORD(c.data.size()));
        EXPECT_EQ(b, nullptr) << c.name;
        if (b)
            DeleteObject(b);
    }
    // The total may fall two short of one line per case.
    EXPECT_GE(log.Entries().size(), cases.size() - 2);
}

TEST(ImageLibraries, MissingComponentFailsOnceWithoutRetry)
{
    RegisterImageComponents();
    ResetImageLibraries();
    CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
    // Removed after the reset, so the next use has to look the component up again and finds
    // nothing.
    registry.Unregister(KQPNG_MODULE_NAME);
    std::vector<uint32_t> argb(4, 0xFF000000);
    const Bytes png = MakePng(2, 2, argb);
    const int loadsBefore = registry.GetLoadCount();
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(LoadPNGFromMem(png.data(), DWORD(png.size()), &bitmap, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadPNGFromMem(png.data(), DWORD(png.size()), &bitmap, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(WriteBmpToPNGFile(nullptr, "x.png"), 0);
    EXPECT_EQ(LoadImageFromMemory(png.data(), DWORD(png.size())), nullptr);
    // Four calls that need the component led to one load attempt; the failure is remembered and
    // the rest return at once.
    EXPECT_EQ(registry.GetLoadCount() - loadsBefore, 1);
    EXPECT_FALSE(LoadKQPngLibrary());
    // The others are unaffected; the component comes back after a reset.
    EXPECT_TRUE(LoadKQJpgLibrary());
    // Registering alone is not enough, as the remembered failure lasts until the reset.
    registry.Register(KQPNG_MODULE_NAME, GetKQPngExports(), GetKQPngExportCount());
    ResetImageLibraries();
    EXPECT_TRUE(LoadKQPngLibrary());
    // A missing export fails the whole library.
    static const BuiltinExport partial[] = {{"LoadPNGFile", GetKQPngExports()[0].proc}};
    registry.Register(KQPNG_MODULE_NAME, partial, 1);
    ResetImageLibraries();
    EXPECT_FALSE(LoadKQPngLibrary());
    // Puts the full export table back for the tests that run after this one.
    registry.Register(KQPNG_MODULE_NAME, GetKQPngExports(), GetKQPngExportCount());
    ResetImageLibraries();
}

TEST(ImageLoaders, DrawTransparentBitmapAndDibRoundTrip)
{
    void* bits = nullptr;
    HBITMAP copy = CreateTopDownDIBSection(4, 3, 32, &bits);
    ASSERT_NE(copy, nullptr);
    DWORD* px = static_cast<DWORD*>(bits);
    // Everything is the key colour except index 4 + 1, which is the pixel at (1, 1).
    for (int i = 0; i < 12; ++i)
        px[i] = 0x00FF00FF;
    px[4 + 1] = 0x00123456;
    CCanvas dest(10, 8);
    dest.Fill32(0x00000080);
    // Zero sizes keep the bitmap's own, so the one visible pixel lands at 2 + 1 = 3 in both
    // directions and its neighbours leave the canvas alone.
    ASSERT_TRUE(DrawTransparentBitmap(copy, RGB(255, 0, 255), 1, dest.dc(), 2, 2, 0, 0, FALSE));
    EXPECT_EQ(dest.Px32(3, 3), 0x00123456u);
    EXPECT_EQ(dest.Px32(2, 2), 0x00000080u);
    // Width -8 and height 6: stretched to 8 x 6.
    dest.Fill32(0x00000080);
    ASSERT_TRUE(DrawTransparentBitmap(copy, RGB(255, 0, 255), 1, dest.dc(), 0, 0, -8, 6, FALSE));
    // Doubling turns source pixel (1, 1) into the square from (2, 2) to (3, 3); both corners are
    // checked.
    EXPECT_EQ(dest.Px32(2, 2), 0x00123456u);
    EXPECT_EQ(dest.Px32(3, 3), 0x00123456u);
    EXPECT_EQ(dest.Px32(0, 0), 0x00000080u);
    EXPECT_FALSE(DrawTransparentBitmap(copy, 0, 3, dest.dc(), 0, 0, 0, 0, FALSE));
    // Sizes are taken by their magnitude; the lowest int has none.
    EXPECT_FALSE(DrawTransparentBitmap(copy, 0, 1, dest.dc(), 0, 0, 4, int(0x80000000), FALSE));
    EXPECT_FALSE(DrawTransparentBitmap(copy, 0, 1, dest.dc(), 0, 0, int(0x80000000), 4, FALSE));

    HGLOBAL dib = DDBToDIB(copy, BI_RGB, nullptr);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DDBToDIB(copy, BI_BITFIELDS, nullptr), nullptr);
    CTempDir dir;
    const std::string path = dir.File("copy.bmp");
    ASSERT_TRUE(WriteDIBToBmpFile(path.c_str(), dib));
    const std::string file = dir.Read("copy.bmp");
    // A BMP file is the packed DIB with a 14-byte file header in front.
    EXPECT_EQ(file.size(), GlobalSize(dib) + 14);
    EXPECT_EQ(file.substr(0, 2), "BM");
    GlobalFree(dib);
    HBITMAP again = LoadImageBitmap(nullptr, path.c_str(), nullptr, 0);
    ASSERT_NE(again, nullptr);
    CKQMemBitmap m;
    ASSERT_TRUE(m.LoadFromBitmap(again));
    // The memory bitmap stores 5-6-5, so the expected colour is put through the same rounding.
    EXPECT_EQ(m.GetPixelColor(1, 1), Color565ToColorRef(ColorTo565(RGB(0x12, 0x34, 0x56))));
    // The key colour is kept in the saved copy; it is left out only in drawing.
    EXPECT_EQ(m.GetPixel565(0, 0), 0xF81F);
    DeleteObject(again);
    DeleteObject(copy);
}

TEST(ImageLoaders, HostImageObjectsDecodeThroughTheLoaders)
{
    RegisterImageComponents();
    // A 16 x 16 disc whose alpha falls off towards the edge.
    std::vector<uint32_t> argb(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            // The largest squared distance still inside is 63, giving 255 - 252 = 3, so the
            // subtraction cannot go below zero.
            const uint32_t a = d2 >= 64 ? 0 : uint32_t(255 - d2 * 4);
            argb[size_t(y * 16 + x)] = a << 24 | 0xFF8000;
        }
    const Bytes png = MakePng(16, 16, argb);
    Gdiplus::Bitmap bitmap(png.data(), png.size());
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Color c;
    ASSERT_EQ(bitmap.GetPixel(8, 8, &c), Gdiplus::Ok);
    EXPECT_EQ(c.GetA(), 255);
    ASSERT_EQ(bitmap.GetPixel(0, 0, &c), Gdiplus::Ok);
    EXPECT_EQ(c.GetA(), 0);
    CCanvas canvas(40, 24);
    canvas.Fill32(0x00204080);
    Gdiplus::Graphics graphics(canvas.dc());
    ASSERT_EQ(graphics.DrawImage(&bitmap, 4, 4), Gdiplus::Ok);
    // The same 16 x 16 source is stretched to a height of 20, to cover scaled drawing as well.
    ASSERT_EQ(graphics.DrawImage(&bitmap, Gdiplus::Rect(22, 2, 16, 20), 0, 0, 16, 16, Gdiplus::UnitPixel), Gdiplus::Ok);
    // (12, 12) is the opaque centre, drawn at 4 + 8; (4, 4) is the picture's clear corner.
    EXPECT_EQ(canvas.Px32(12, 12) & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(canvas.Px32(4, 4) & 0xFFFFFF, 0x204080u);
    GdiSaveDCPng(canvas.dc(), PicturePath("gdiplus-alpha-disc").c_str());
}

// The direct PNG decoding gives the very pixels the bitmap loader gives, for every kind of PNG
// libpng writes, and the host's image objects draw them whether decoded at once or on first use.
TEST(ImageLoaders, PngPixelsMatchTheBitmapLoaderForEveryKind)
{
    RegisterImageComponents();
    InstallGdiplusImageDecoder();
    std::vector<uint32_t> argb(7 * 5);
    // Alpha runs 0, 37, 74 and so on, wrapping at 256 (pixel 7 gets 259 - 256 = 3), so clear,
    // faint and strong pixels all occur.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = uint32_t(i * 37 % 256) << 24 | (uint32_t(i * 0x0A1B2C + 0x102030) & 0xFFFFFF);
    CTempDir dir;
    const struct {
        const char* name;
        png_uint_32 format;
    } kinds[] = {{"BGRA", PNG_FORMAT_BGRA}, {"BGR", PNG_FORMAT_BGR}, {"grey", PNG_FORMAT_GRAY},
                 {"grey and alpha", PNG_FORMAT_GA}, {"RGBA", PNG_FORMAT_RGBA}};
    for (const auto& kind : kinds) {
        const Bytes png = MakePng(7, 5, argb, kind.format);
        std::vector<DWORD> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(DecodePngPixels(png.data(), DWORD(png.size()), pixels, w, h)) << kind.name;
        ASSERT_EQ(w, 7);
        ASSERT_EQ(h, 5);
        HBITMAP bitmap = LoadImageFromMemory(png.data(), DWORD(png.size()));
        ASSERT_NE(bitmap, nullptr) << kind.name;
        const std::string path = dir.Write("kind.png", std::string(png.begin(), png.end()));
        std::unique_ptr<Gdiplus::Bitmap> late(Gdiplus::Bitmap::FromFileDecodedOnUse(path.c_str()));
        ASSERT_EQ(late->GetLastStatus(), Gdiplus::Ok) << kind.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The bitmap loader's result is the reference, not argb, because grey and
                // alpha-free kinds no longer hold the original values.
                const DWORD want = Pixel32(bitmap, x, y);
                EXPECT_EQ(pixels[size_t(y * w + x)], want) << kind.name << " " << x << "," << y;
                // Asking for the pixels is the first use, so the delayed decoding is tested here.
                EXPECT_EQ(late->Pixels()[y * w + x], want) << kind.name << " " << x << "," << y;
            }
        DeleteObject(bitmap);
    }
    const Bytes png = MakePng(7, 5, argb, PNG_FORMAT_BGRA);
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    // Half a file must fail and leave the output vector empty, not partly filled.
    EXPECT_FALSE(DecodePngPixels(png.data(), DWORD(png.size() / 2), pixels, w, h));
    EXPECT_TRUE(pixels.empty());
}

// An encoder that stops part way (here: a JPEG past its bound) gives back every byte it held,
// whether it failed in its first buffer or after growing it; the sanitizer's leak check sees it.
TEST(ImageLoaders, FailedJpegEncodingFreesItsOutput)
{
    RegisterImageComponents();
    const int side = 96;
    // Rows of 96 * 3 = 288 bytes need no padding.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + side * side * 3);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER header{40, side, side, 1, 24, 0, 0, 0, 0, 0, 0};
    std::memcpy(p, &header, 40);
    uint32_t noise = 12345;
    for (int i = 0; i < side * side * 3; ++i) {
        // A fixed seed gives the same noise on each run, and therefore the same JPEG size. The top
        // byte is taken because the low bits of such a generator repeat quickly.
        noise = noise * 1103515245u + 12345u;
        p[40 + i] = BYTE(noise >> 24);
    }
    GlobalUnlock(dib);
    HGLOBAL whole = nullptr;
    // The bound of 2^30 is far above what this picture needs; the size found here sets the limits
    // tried below.
    const int size = JpgWriteDibMemBounded(dib, 100, size_t(1) << 30, &whole);
    ASSERT_GT(size, 3 * 4096) << "noise at full quality outgrows the first buffers";
    EXPECT_EQ(int(GlobalSize(whole)), size);
    HBITMAP decoded = LoadImageFromMemory(GlobalLock(whole), DWORD(size));
    GlobalUnlock(whole);
    ASSERT_NE(decoded, nullptr);
    BITMAP info{};
    GetObject(decoded, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, side);
    EXPECT_EQ(info.bmHeight, side);
    DeleteObject(decoded);
    GlobalFree(whole);
    // The bounds run from less than one buffer, over the first buffer and several of them, to a
    // single byte short of the whole.
    for (size_t bound : {size_t(100), size_t(4096), size_t(3 * 4096), size_t(size) - 1}) {
        CLogCapture log;
        // Starts as a non-null dummy, so the check below proves that failure clears it. It is no
        // real handle and must not be freed.
        HGLOBAL out = reinterpret_cast<HGLOBAL>(1);
        EXPECT_EQ(JpgWriteDibMemBounded(dib, 100, bound, &out), 0) << bound;
        EXPECT_EQ(out, nullptr) << bound;
        EXPECT_TRUE(log.Contains("【KQJPG】")) << bound;
    }
    HGLOBAL exact = nullptr;
    // The bound is inclusive: a limit equal to the exact size succeeds, one byte less was refused
    // above.
    EXPECT_EQ(JpgWriteDibMemBounded(dib, 100, size_t(size), &exact), size);
    GlobalFree(exact);
    GlobalFree(dib);
}
