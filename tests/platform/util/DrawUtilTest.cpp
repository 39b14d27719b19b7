/*
 * Exercises the drawing, bitmap-file and shell helpers by running them on small canvases, windows
 * and temporary files, then reading back pixels, bytes and positions. Bitmap tests build a picture
 * with known pixels, pass it through a helper and compare single pixels, masking off the unused
 * top byte of canvas values. File tests chain BitmapToDib, SaveDib and LoadBmpDib, or feed
 * hand-made BMP images to DibFromBmpMemory to check what is refused. Bitmaps and fonts are
 * selected out of their device context before they are deleted or converted, an order GDI needs.
 */
#include "host/kernel/globalmem.h"
#include "host/user/winuser.h"
#include "platform/util/BitmapDrawUtil.h"
#include "platform/util/BlitUtil.h"
#include "platform/util/DibUtil.h"
#include "platform/util/ShellUtil.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/png.h"
#include "host/gdi/text.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DrawUtil, AlphaBlendRectWeightsTheSource)
{
    // An odd width: every pixel of the rectangle is blended.
    for (int percent : {100, 0, 50, 37}) {
        CCanvas dest(5, 2), src(5, 2);
        dest.Fill32(0x00204060);
        src.Fill32(0x00F0A010);
        ASSERT_TRUE(AlphaBlendRect(dest.dc(), 0, 0, 5, 2, src.dc(), 0, 0, percent));
        // The percentage becomes a weight out of 256, rounded: 37 gives (9472 + 50) / 100 = 95,
        // and 100 gives exactly 256, so a full blend reproduces the source without loss.
        const int a = (percent * 256 + 50) / 100;
        // Each channel is mixed alone and shifted down by 8 bits. At 50 percent red is (240*128 +
        // 32*128) >> 8 = 136.
        auto mix = [a](int s, int d) { return DWORD((s * a + d * (256 - a)) >> 8); };
        const DWORD want = mix(0xF0, 0x20) << 16 | mix(0xA0, 0x40) << 8 | mix(0x10, 0x60);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(dest.Px32(x, y) & 0xFFFFFF, want) << percent << " at " << x << "," << y;
        // The two ends are also compared with literal colours, so a mistake in the formula above
        // cannot hide there.
        if (percent == 100) {
            EXPECT_EQ(dest.Px32(4, 1) & 0xFFFFFF, 0xF0A010u);
        }
        if (percent == 0) {
            EXPECT_EQ(dest.Px32(4, 1) & 0xFFFFFF, 0x204060u);
        }
    }
    CCanvas dest(3, 1), src(3, 1);
    dest.Fill32(0x00000000);
    src.Fill32(0x00FFFFFF);
    // Canvas pixels are 0x00RRGGBB while RGB() builds 0x00BBGGRR. Magenta reads the same both
    // ways, so it works as a key in either form.
    src.Px32(1, 0) = 0x00FF00FF;
    ASSERT_TRUE(AlphaBlendRectKeyed(dest.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 100, RGB(255, 0, 255)));
    EXPECT_EQ(dest.Px32(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The key pixel leaves the black destination showing even at 100 percent.
    EXPECT_EQ(dest.Px32(1, 0) & 0xFFFFFF, 0u);
    // 101 is past the accepted range and the call is refused.
    EXPECT_FALSE(AlphaBlendRect(dest.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 101));
}

TEST(DrawUtil, TransparentBlitIsTheSharedKeyedCopy)
{
    CCanvas dest(4, 1), src(4, 1);
    dest.Fill32(0x00111111);
    src.Fill32(0x00FF00FF);
    src.Px32(2, 0) = 0x00ABCDEF;
    ASSERT_TRUE(TransparentBlit(dest.dc(), RECT{0, 0, 4, 1}, src.dc(), POINT{0, 0}, RGB(255, 0, 255)));
    EXPECT_EQ(dest.Px32(0, 0) & 0xFFFFFF, 0x111111u);
    EXPECT_EQ(dest.Px32(2, 0) & 0xFFFFFF, 0xABCDEFu);
    dest.Fill32(0x00111111);
    // Here the key is not passed as a colour but read from the source at the last point, (0,0),
    // which holds magenta. The result must match the call above.
    ASSERT_TRUE(TransparentBlitKeyAt(dest.dc(), RECT{0, 0, 4, 1}, src.dc(), POINT{0, 0}, POINT{0, 0}));
    EXPECT_EQ(dest.Px32(3, 0) & 0xFFFFFF, 0x111111u);
    EXPECT_EQ(dest.Px32(2, 0) & 0xFFFFFF, 0xABCDEFu);
}

TEST(DrawUtil, CreateDibDepthsAndColourCounts)
{
    HBITMAP b16 = CreateDIB(5, 3, 16);
    ASSERT_NE(b16, nullptr);
    // GetObject returns the number of bytes it filled; the full DIBSECTION size shows that the
    // bitmap has directly accessible bits and not just a BITMAP description.
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(b16, sizeof(ds), &ds), int(sizeof(ds)));
    // Sixteen bits are laid out as 5-6-5, so pure red is stored as 0xF800, which the first word in
    // memory confirms below.
    EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
    EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
    // Top-down: the top-left pixel is the first in memory (the description gives the height
    // as a positive number either way).
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, b16);
    SetPixel(mem, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(static_cast<const WORD*>(ds.dsBm.bmBits)[0], 0xF800);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(b16);
    // Three bits is not a bitmap depth, so no bitmap is made.
    EXPECT_EQ(CreateDIB(5, 3, 3), nullptr);
    // (2 bits: the drawing layer keeps no 2-bit pictures, so that depth is not listed here.)
    for (int bpp : {1, 4, 8, 24, 32}) {
        HBITMAP b = CreateDIB(7, 2, bpp);
        EXPECT_NE(b, nullptr) << bpp;
        DeleteObject(b);
    }
    // A count of 0 means the full table up to 8 bits (2, 16 or 256 entries) and no table above. A
    // given count is used as it is, at 4 bytes an entry: 17 colours take 68 bytes. At 24 bits a
    // table is optional but allowed, hence 300 giving 1200.
    struct Row {
        DWORD size;
        WORD bits;
        DWORD used;
        int count;
        int bytes;
    } rows[] = {{40, 1, 0, 2, 8}, {40, 4, 0, 16, 64}, {40, 8, 0, 256, 1024}, {40, 8, 17, 17, 68},
                {40, 24, 0, 0, 0}, {40, 16, 0, 0, 0}, {40, 8, 256, 256, 1024}, {40, 24, 300, 300, 1200},
                // Counts no table can have: the int they were cut to went negative or wrapped.
                {40, 8, 257, -1, -1}, {40, 4, 0x40000001, -1, -1}, {40, 24, 0xFFFFFFF4, -1, -1},
                {40, 24, 0x80000000, -1, -1}, {40, 32, 65537, -1, -1}};
    for (const Row& r : rows) {
        BITMAPINFOHEADER h{};
        h.biSize = r.size;
        h.biBitCount = r.bits;
        h.biClrUsed = r.used;
        EXPECT_EQ(DibColorCount(&h), r.count);
        EXPECT_EQ(DibPaletteSize(&h), r.bytes);
    }
    // A 12-byte core header: 3 bytes an entry.
    BYTE core[12] = {12, 0, 0, 0, 4, 0, 4, 0, 1, 0, 8, 0};
    // The array ends after 12 bytes, so the header size has to be looked at before any field that
    // exists just in the 40-byte form. Depth 8 gives 256 entries, 768 bytes in all.
    EXPECT_EQ(DibPaletteSize(reinterpret_cast<const BITMAPINFOHEADER*>(core)), 256 * 3);
}

TEST(DrawUtil, SaveDibWritesHeaderThenDib)
{
    CTempDir dir;
    // The header and 41 * 30 pixels of 4 bytes need 4960 bytes. The block is larger on purpose of
    // the check: SaveDib writes the whole block, not the computed picture size.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5000);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER h{40, 41, 30, 1, 32, 0, 0, 0, 0, 0, 0};
    std::memcpy(p, &h, 40);
    p[4999] = 0x5A;
    GlobalUnlock(dib);
    const std::string path = dir.File("out.bmp");
    ASSERT_TRUE(SaveDib(dib, path.c_str()));
    const std::string file = dir.Read("out.bmp");
    // The 14-byte file header comes before the 5000 bytes of the block.
    ASSERT_EQ(file.size(), 5014u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    DWORD size = 0, offset = 0;
    // The file size sits at offset 2 and the offset of the pixels at 10, neither aligned for a
    // DWORD, so they are copied out. With no colour table the pixels start at 14 + 40 = 54.
    std::memcpy(&size, file.data() + 2, 4);
    std::memcpy(&offset, file.data() + 10, 4);
    EXPECT_EQ(size, 5014u);
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(BYTE(file[14]), 40);
    // Byte 4999 of the block lands at 14 + 4999, so its marker proves that the tail was written.
    EXPECT_EQ(BYTE(file[5013]), 0x5A);
    EXPECT_FALSE(SaveDib(dib, dir.File("no/such/folder/x.bmp").c_str()));
    FreeDib(dib);
    // FreeDib accepts null.
    FreeDib(nullptr);
}

TEST(DrawUtil, BmpMemoryRoundTripAndRefusals)
{
    CTempDir dir;
    CCanvas canvas(6, 4);
    canvas.Fill32(0x00123456);
    HBITMAP copy = CreateDIB(6, 4, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, 6, 4, canvas.dc(), 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The bitmap is out of its device context by now, which reading its bits requires.
    HGLOBAL dib = BitmapToDib(copy, BI_RGB, nullptr);
    ASSERT_NE(dib, nullptr);
    // Asking for bit-field compression gives null; plain BI_RGB is accepted for the same bitmap.
    EXPECT_EQ(BitmapToDib(copy, BI_BITFIELDS, nullptr), nullptr);
    const std::string path = dir.File("round.bmp");
    ASSERT_TRUE(SaveDib(dib, path.c_str()));
    FreeDib(dib);
    HBITMAP loaded = LoadBmpDib(nullptr, nullptr, path.c_str(), 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GetBitmapSize(loaded).cx, 6);
    // The bottom right pixel is the far corner of the 6 by 4 picture; x = 6 is one past the edge
    // and gives CLR_INVALID.
    EXPECT_EQ(GetBitmapPixel(loaded, 5, 3), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(GetBitmapPixel(loaded, 6, 0), CLR_INVALID);
    DeleteObject(loaded);
    DeleteObject(copy);

    const std::string file = dir.Read("round.bmp");
    // Each entry damages one property of a good file. The length is given for the size field's
    // four bytes because the text contains zeros and would otherwise end after the first byte.
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"gif", "GIF89a" + file.substr(6)},
        {"png", "\x89PNG" + file.substr(4)},
        {"size field", file.substr(0, 2) + std::string("\x01\x00\x00\x00", 4) + file.substr(6)},
        {"cut", file.substr(0, file.size() - 1)},
        {"short", file.substr(0, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DibFromBmpMemory(c.data.data(), DWORD(c.data.size())), nullptr) << c.name;
    std::string wide = file;
    // Offset 18 is the low byte of the width: 14 bytes of file header, then 4 of biSize.
    wide[18] = char(0x7F);  // width 127: rows beyond the data, size field still right
    EXPECT_EQ(DibFromBmpMemory(wide.data(), DWORD(wide.size())), nullptr);
}

namespace {

// A bottom-up BMP file image: file header, 40-byte header, a colour table of tableEntries (whatever the
// header's count says), then rows of zeros.
std::string BmpImage(int width, int height, int bpp, DWORD used, size_t tableEntries)
{
    // BMP rows are padded to 4 bytes: 4 pixels of 24 bits are 96 bits, or 12 bytes, and 5 such
    // pixels would take 16 instead of 15.
    const size_t row = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
    const size_t offBits = 14 + 40 + tableEntries * 4;
    std::string out(offBits + row * size_t(height), '\0');
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bpp);
    h.biClrUsed = used;
    // Stored low byte first, this is the text "BM".
    const WORD type = 0x4D42;
    const DWORD size = DWORD(out.size()), off = DWORD(offBits);
    std::memcpy(&out[0], &type, 2);
    std::memcpy(&out[2], &size, 4);
    std::memcpy(&out[10], &off, 4);
    std::memcpy(&out[14], &h, 40);
    // Entries are ordered blue, green, red, reserved, so byte 1 of entry i gets i as its green.
    // The table starts at 54, right after both headers.
    for (size_t i = 0; i < tableEntries; ++i)
        out[54 + i * 4 + 1] = char(i);  // green ramp
    return out;
}

}  // namespace

// A colour count is checked against the depth and the table against the bytes before either
// sizes anything: a count that wrapped a size computation used to throw out of the reader.
TEST(DrawUtil, BmpColourCountsAreCheckedAgainstDepthAndData)
{
    CTempDir dir;
    // The refused counts would look harmless in 32 bits: 0x80000002 * 4 wraps to 8, and 0x40000000
    // * 4 wraps to 0. The last row is a plausible count whose 4000 bytes of table do not fit in a
    // 90-byte file.
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"8 bits, 2 colours", BmpImage(4, 2, 8, 2, 2), true},
        {"8 bits, 256 colours", BmpImage(4, 2, 8, 256, 256), true},
        {"24 bits, a table of 3", BmpImage(4, 2, 24, 3, 3), true},
        {"8 bits, 257 colours", BmpImage(4, 2, 8, 257, 257), false},
        {"4 bits, 17 colours", BmpImage(4, 2, 4, 17, 17), false},
        {"8 bits, count past int", BmpImage(4, 2, 8, 0x80000002, 2), false},
        {"24 bits, count wrapping the offset", BmpImage(4, 2, 24, 0xFFFFFFF4, 0), false},
        {"24 bits, count of 2^30", BmpImage(4, 2, 24, 0x40000000, 0), false},
        {"24 bits, table beyond the data", BmpImage(4, 2, 24, 1000, 3), false},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from an earlier refusal from satisfying the
        // log check of this one.
        CLogCapture log;
        HBITMAP fromMemory = nullptr;
        EXPECT_NO_THROW(fromMemory = DibFromBmpMemory(c.bytes.data(), DWORD(c.bytes.size()))) << c.name;
        EXPECT_EQ(fromMemory != nullptr, c.loads) << c.name;
        // The same bytes also go through the file reader, which has to reach the same verdict as
        // the memory reader.
        const std::string path = dir.Write("colours.bmp", c.bytes);
        HBITMAP fromFile = nullptr;
        EXPECT_NO_THROW(fromFile = LoadBmpDib(nullptr, nullptr, path.c_str(), 0)) << c.name;
        EXPECT_EQ(fromFile != nullptr, c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(GetBitmapSize(fromMemory).cx, 4) << c.name;
        } else {
            EXPECT_TRUE(log.Contains("【DibFromBmpMemory】")) << c.name;
        }
        // Refused cases leave null here, and either handle may be null when an expectation has
        // failed.
        for (HBITMAP b : {fromMemory, fromFile})
            if (b)
                DeleteObject(b);
    }
    // The palette a 2-colour table gives is the table's.
    const std::string two = BmpImage(4, 2, 8, 2, 2);
    HBITMAP bitmap = DibFromBmpMemory(two.data(), DWORD(two.size()));
    ASSERT_NE(bitmap, nullptr);
    // The pixel rows are zeros, so each pixel uses entry 0, whose green is 0: black.
    EXPECT_EQ(GetBitmapPixel(bitmap, 0, 0), RGB(0, 0, 0));
    DeleteObject(bitmap);
}

// Heights are negated for top-down headers; the one height without a positive twin is refused.
TEST(DrawUtil, SizeFromBitmapInfoRefusesTheHeightWithoutANegation)
{
    // A 32-bit LONG reaches from -2147483648 to 2147483647, so -2147483647 can still be turned
    // positive but the lowest value cannot; it gives an empty size.
    struct Case {
        LONG width, height;
        SIZE want;
    } cases[] = {{5, 7, {5, 7}}, {5, -7, {5, 7}}, {5, -2147483647, {5, 2147483647}}, {5, LONG(0x80000000), {0, 0}}};
    for (const Case& c : cases) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = c.width;
        h.biHeight = c.height;
        const SIZE got = SizeFromBitmapInfo(&h);
        EXPECT_EQ(got.cx, c.want.cx) << c.height;
        EXPECT_EQ(got.cy, c.want.cy) << c.height;
    }
    // A null header gives an empty size as well.
    EXPECT_EQ(SizeFromBitmapInfo(nullptr).cy, 0);
    std::string bmp = BmpImage(4, 1, 24, 0, 0);
    const LONG lowest = LONG(0x80000000);
    // Offset 22 is the height: 14 bytes of file header plus 8. The image is otherwise well formed,
    // so the height is what gets it refused.
    std::memcpy(&bmp[22], &lowest, 4);
    EXPECT_EQ(DibFromBmpMemory(bmp.data(), DWORD(bmp.size())), nullptr);
}

TEST(DrawUtil, WrappedTextMeasuresLines)
{
    CCanvas canvas(200, 100);
    // The rectangle starts empty, so the extents checked below come from the call.
    RECT r{0, 0, 0, 0};
    const int lines = DrawTextWrapped(canvas.dc(), "one two three four\nfive", 60, &r, TRUE);
    // The line break alone gives two lines; a third appears when the first four words are wrapped
    // at 60 pixels.
    EXPECT_GE(lines, 3);
    EXPECT_LE(r.right, 60);
    EXPECT_GT(r.bottom, 0);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc(), &tm);
    // The returned count and the measured height have to agree, one font height a line.
    EXPECT_EQ(r.bottom, lines * tm.tmHeight);
}

TEST(ShellUtil, SlideEndsAtTheFinalRectangle)
{
    CManualClock clock;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SlideTest";
    // The class must be registered before a window can be created by its name.
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "SlideTest", "", WS_POPUP, 100, 50, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Both target rectangles are 40 by 30, the size of the window, so the slides change its
    // position alone.
    const RECT final{10, 20, 50, 50};
    SlideWindowOut(window, 1, final, 0);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    const RECT other{5, 6, 45, 36};
    SlideWindowIn(window, 3, other, 200);
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    // The wait asked for is 200; the bound allows it to fall short by up to 10.
    EXPECT_GE(clock.SleptTotal(), 190u);  // the slide waited on the clock, not in a busy loop
    DestroyWindow(window);
}

TEST(ShellUtil, SmallServices)
{
    CRegistrySandbox sandbox;
    ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, "Software\\Test\\Util", "Count", 0x1234));
    HKEY key = nullptr;
    // RegOpenKeyEx does not create keys, so opening this one shows that the write made the whole
    // path.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Util", 0, KEY_READ, &key), LONG(ERROR_SUCCESS));
    // The size goes in as the room available and comes back as the bytes stored.
    DWORD value = 0, type = 0, size = sizeof(value);
    ASSERT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), LONG(ERROR_SUCCESS));
    RegCloseKey(key);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 0x1234u);

    char text[] = "abc";
    // A length of -1 takes the whole text and 1 just its first character. In ASCII, 0x20 is the
    // difference between the cases, so the second call turns "ABC" into "aBC".
    XorText(text, -1, 0x20);
    EXPECT_STREQ(text, "ABC");
    XorText(text, 1, 0x20);
    EXPECT_STREQ(text, "aBC");
    EXPECT_EQ(GetUtilityTag(), 0x04000001u);
    EXPECT_EQ(Identity(77), 77u);
    EXPECT_EQ(GetScreenSize().cx, GetScreenWidth());
}

TEST(DrawUtil, MaskedDimmedAndStripHelpers)
{
    HBITMAP bitmap = CreateDIB(4, 2, 32);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof(ds), &ds), int(sizeof(ds)));
    // Four pixels of 32 bits fill a row without padding, so index = y * 4 + x: entry 1 is (1,0)
    // and entry 6 is (2,1). The pointer stays usable while the bitmap exists.
    DWORD* px = static_cast<DWORD*>(ds.dsBm.bmBits);
    for (int i = 0; i < 8; ++i)
        px[i] = 0x00FF00FF;
    px[1] = 0x00FFFFFF;
    px[6] = 0x00000000;

    CCanvas canvas(10, 6);
    canvas.Fill32(0x00204060);
    // Drawn at (2,2) with sizes of 0, the picture keeps its own size: source (1,0) lands on (3,2)
    // and (2,1) on (4,3), while magenta leaves the background.
    ASSERT_TRUE(DrawBitmapMasked(canvas.dc(), bitmap, RGB(255, 0, 255), 1, 2, 2, 0, 0, FALSE));
    EXPECT_EQ(canvas.Px32(2, 2) & 0xFFFFFF, 0x204060u);
    EXPECT_EQ(canvas.Px32(3, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Px32(4, 3) & 0xFFFFFF, 0u);
    // Sizes are taken by their magnitude; the lowest int has none.
    EXPECT_FALSE(DrawBitmapMasked(canvas.dc(), bitmap, 0, 1, 0, 0, 4, int(0x80000000), FALSE));
    EXPECT_FALSE(DrawBitmapMasked(canvas.dc(), bitmap, 0, 1, 0, 0, int(0x80000000), 4, FALSE));

    // A white background tells dimming from blending: a half blend over white would leave white at
    // 255 and turn black grey, but the results are 127 and 0.
    canvas.Fill32(0x00FFFFFF);
    ASSERT_TRUE(DrawDimmed(canvas.dc(), bitmap, 0, 0));
    EXPECT_EQ(canvas.Px32(1, 0) & 0xFFFFFF, 0x7F7F7Fu);  // white halved
    EXPECT_EQ(canvas.Px32(2, 1) & 0xFFFFFF, 0u);

    HIMAGELIST list = ImageListFromStrip(bitmap, 2, 0, TRUE);
    ASSERT_NE(list, nullptr);
    // The strip is 4 pixels wide, so 2 gives two images; 5 is more than its width and gives no
    // list.
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    ImageList_Destroy(list);
    EXPECT_EQ(ImageListFromStrip(bitmap, 5, 0, TRUE), nullptr);

    HBITMAP big = CreateDIB(8, 4, 32);
    // The copy doubles both directions, so (2,0) comes from source (1,0) and (5,3) from (2,1).
    ASSERT_TRUE(CopyBitmapRect(big, RECT{0, 0, 8, 4}, bitmap, RECT{0, 0, 4, 2}, nullptr));
    EXPECT_EQ(GetBitmapPixel(big, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetBitmapPixel(big, 5, 3), RGB(0, 0, 0));
    DeleteObject(big);
    DeleteObject(bitmap);
}

TEST(DrawUtil, FittedText3DFillsItsRectangle)
{
    CCanvas canvas(160, 60);
    canvas.Fill32(0x00C0C0C0);
    HFONT font = CreateFont(12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    const RECT rect{10, 5, 150, 55};
    ASSERT_TRUE(DrawFittedText3D(canvas.dc(), "KQ", rect, RGB(200, 30, 30)));
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
    // The face colour appears, and the scaled text reaches well beyond a 12-pixel line.
    int face = 0, top = 60, bottom = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x)
            if ((canvas.Px32(x, y) & 0xFFFFFF) == 0xC81E1Eu) {
                ++face;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(face, 50);
    EXPECT_GT(bottom - top, 20);
    // The picture is saved for viewing; no expectation depends on it.
    GdiSaveDCPng(canvas.dc(), (std::string(std::getenv("TORVA_HOME") ? std::getenv("TORVA_HOME") : "/tmp") +
                               "/fitted-text-3d.png").c_str());
    // Empty text has nothing to scale and the call returns false.
    EXPECT_FALSE(DrawFittedText3D(canvas.dc(), "", rect, 0));
}

TEST(DrawUtil, SixteenBitDeviceBitmapsPackAs555)
{
    // The depth is set before the screen context is made, because the compatible bitmap takes its
    // depth from there. It goes back to 32 before the file is loaded.
    ASSERT_TRUE(GdiSetScreenDepth(16));
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 3, 2);
    DeleteDC(screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ddb);
    // 248 is 31 * 8, the top value of a 5-bit channel, so the colours pack without losing
    // anything.
    SetPixel(dc, 1, 1, RGB(248, 0, 248));
    SetPixel(dc, 0, 0, RGB(0, 248, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    HGLOBAL dib = BitmapToDib(ddb, BI_RGB, nullptr);
    ASSERT_NE(dib, nullptr);
    const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(h->biBitCount, 16);
    GlobalUnlock(dib);
    CTempDir dir;
    ASSERT_TRUE(SaveDib(dib, dir.File("d.bmp").c_str()));
    FreeDib(dib);
    GdiSetScreenDepth(32);
    HBITMAP back = LoadBmpDib(nullptr, nullptr, dir.File("d.bmp").c_str(), 0);
    ASSERT_NE(back, nullptr);
    // The top 5-bit value expands to 255, not 248. Read as 5-6-5, the green word 0x03E0 would give
    // 31 of 63, about half brightness, so a mix-up of the layouts is noticed.
    EXPECT_EQ(GetBitmapPixel(back, 1, 1), RGB(255, 0, 255));
    EXPECT_EQ(GetBitmapPixel(back, 0, 0), RGB(0, 255, 0));
    DeleteObject(back);
    DeleteObject(ddb);
}
