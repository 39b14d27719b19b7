/*
 * Checks the GIF code decoder and the frame reader against streams whose pixels are known
 * beforehand, either built with CGifBuilder or written out byte by byte. A stream is opened first,
 * where 0 means success and 3 a refusal. GetNextImage then steps through the frames, returning 1
 * for a frame, 2 at the end and 0 for damaged data, until Reset goes back to the first. Decoded
 * bitmaps are compared index by index with the pattern that was encoded. Each bitmap, palette or
 * mask handed out belongs to the test, which deletes it.
 */
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/GifBuilder.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/GifLzwDecoder.h"
#include "uikit/images/KQGifImage.h"

#include <gtest/gtest.h>

namespace {

// Colours are 0xRRGGBB, the reverse of COLORREF's byte order. Four entries take 12 bytes in the
// file, and the offsets in the damaged-input test depend on that size.
const std::vector<uint32_t> kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The 8-bit DIB's index at (x, y) (top-down rows).
int IndexAt(HBITMAP bitmap, int x, int y)
{
    // The row step comes from the DIB section itself because rows are padded to four bytes: a
    // 5-pixel row takes 8.
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(bitmap, sizeof(ds), &ds), int(sizeof(ds)));
    const BYTE* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    return bits[size_t(y) * size_t(ds.dsBm.bmWidthBytes) + size_t(x)];
}

// Gives repeatable indices below colors, which must lie between 1 and 256 for the values to fit a
// byte. With 4 colours, pixel (2, 1) is (6 + 5 + 2) % 4 = 1.
std::vector<uint8_t> Pattern(int w, int h, int colors)
{
    std::vector<uint8_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y * w + x)] = uint8_t((x * 3 + y * 5 + (x * y) % 7) % colors);
    return p;
}

}  // namespace

TEST(GifLzwDecoder, RoundTripsLongRunsAndTableResets)
{
    // Long runs grow the code width to 12 and fill the table, so the encoder resets it.
    std::vector<uint8_t> data;
    // Values stay below 16, so they fit the 4-bit literals given to the encoder and decoder.
    for (int i = 0; i < 60000; ++i)
        data.push_back(uint8_t((i / 3 + (i % 97) * (i % 89) % 13) % 16));
    const auto coded = CGifBuilder::Lzw(data, 4);
    // 0xEE can't occur in the data, so a byte the decoder leaves unwritten fails the comparison.
    std::vector<BYTE> out(data.size(), 0xEE);
    CGifLzwDecoder decoder;
    ASSERT_TRUE(decoder.Decode(4, coded.data(), coded.size(), out.data(), out.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
}

TEST(GifLzwDecoder, RefusesCodesOutsideTheTable)
{
    // At minimum code size 2, codes start 3 bits wide: 0 to 3 are literals, 4 is clear, 5 is end
    // and 6 is the first free entry.
    CGifLzwDecoder decoder;
    BYTE out[16] = {};
    // Clear (4), then code 7: the table holds entries up to 5 and nothing at 6 yet.
    const BYTE firstNotLiteral[] = {0x3C, 0x00};  // 100 111 ...
    EXPECT_FALSE(decoder.Decode(2, firstNotLiteral, sizeof(firstNotLiteral), out, sizeof(out)));
    // Clear, literal 1, then code 7 while the next free entry is 6.
    const BYTE beyond[] = {0xCC, 0x01};  // codes 4, 1, 7, low bits first
    // After a literal, code 6 would still be valid, since it may name the entry just being formed.
    // Code 7 is one past that.
    EXPECT_FALSE(decoder.Decode(2, beyond, sizeof(beyond), out, sizeof(out)));
    // The minimum code size has limits of its own: 12 would make the first codes 13 bits wide,
    // while GIF codes stop at 12.
    EXPECT_FALSE(decoder.Decode(0, beyond, sizeof(beyond), out, sizeof(out)));
    EXPECT_FALSE(decoder.Decode(12, beyond, sizeof(beyond), out, sizeof(out)));
}

TEST(KQGifImage, KnownSinglePixelFile)
{
    // A 1 x 1 picture with a white and black table, background 0 and transparent index 0. The data
    // bytes 0x44 0x01 hold three 3-bit codes, low bits first: 4 (clear), 0 (the pixel) and 5
    // (end).
    const BYTE gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                        0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    CKQGifImage image;
    ASSERT_EQ(image.LoadGifFromMem(gif, sizeof(gif), 0), 0);
    int w = 0, h = 0;
    COLORREF back = 0;
    ASSERT_TRUE(image.GetImageSize(&w, &h, &back));
    EXPECT_EQ(w, 1);
    // The high byte 0x02 is the PALETTERGB mark; the rest is white, table entry 0.
    EXPECT_EQ(back, 0x02FFFFFFu);
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    BOOL transparent = FALSE;
    COLORREF key = 0;
    int delay = 0, disposal = -1;
    ASSERT_EQ(image.GetNextImage(nullptr, nullptr, &w, &h, &bitmap, &transparent, &key, &palette, &disposal, &delay), 1);
    EXPECT_TRUE(transparent);
    EXPECT_EQ(key, 0x02FFFFFFu);
    EXPECT_EQ(delay, 50);  // 0 in the file
    EXPECT_EQ(IndexAt(bitmap, 0, 0), 0);
    DeleteObject(bitmap);
    DeleteObject(palette);
    // Every output may be null. The cast picks the palette overload, as a bare nullptr would fit
    // the mask overload too. The second call shows that the end result repeats.
    EXPECT_EQ(image.GetNextImage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 static_cast<HPALETTE*>(nullptr), nullptr, nullptr), 2);
    EXPECT_EQ(image.GetNextImage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 static_cast<HPALETTE*>(nullptr), nullptr, nullptr), 2);
}

TEST(KQGifImage, TwoFramesWithDelaysDisposalAndTransparency)
{
    CGifBuilder gif(8, 6, kFour, 3);
    gif.Comment("made for a test");
    gif.GraphicControl(2, 7, false, 0);
    const auto first = Pattern(8, 6, 4);
    gif.Image(0, 0, 8, 6, first);
    // Disposal 1, delay 0, transparent index 2. The 3 x 2 image below holds 0, 0, 0 and then 2, 0,
    // 1, so one pixel is transparent, and it brings its own colour table.
    gif.GraphicControl(1, 0, true, 2);
    const auto second = Pattern(3, 2, 3);
    gif.Image(4, 3, 3, 2, second, {0x111111, 0x222222, 0x333333, 0x444444});
    const auto bytes = gif.Finish();

    CKQGifImage image;
    ASSERT_EQ(image.LoadGifFromMem(bytes.data(), DWORD(bytes.size()), 1), 0);
    EXPECT_EQ(image.GetGlobalColorIndexTotal(nullptr), 4);
    BYTE table[12] = {};
    // The buffer must hold the whole table, 4 entries of 3 bytes; one byte less is refused.
    EXPECT_FALSE(image.GetGlobalColorIndexData(table, 11));
    ASSERT_TRUE(image.GetGlobalColorIndexData(table, 12));
    EXPECT_EQ(table[3 * 3], 0xFF);

    int l = -1, t = -1, w = 0, h = 0, disposal = -1, delay = -1;
    HBITMAP bitmap = nullptr;
    BOOL transparent = TRUE;
    COLORREF key = 0;
    HPALETTE palette = nullptr;
    ASSERT_EQ(image.GetNextImage(&l, &t, &w, &h, &bitmap, &transparent, &key, &palette, &disposal, &delay), 1);
    // The file counts in hundredths of a second and the reader returns milliseconds, so 7 becomes
    // 70.
    EXPECT_EQ(delay, 70);
    EXPECT_EQ(disposal, 2);
    EXPECT_FALSE(transparent);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(IndexAt(bitmap, x, y), first[size_t(y * 8 + x)]);
    DeleteObject(bitmap);
    DeleteObject(palette);

    // Without a palette out, the transparent value is the index.
    ASSERT_EQ(image.GetNextImage(&l, &t, &w, &h, &bitmap, &transparent, &key, static_cast<HPALETTE*>(nullptr),
                                 &disposal, &delay),
              1);
    EXPECT_EQ(l, 4);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(w, 3);
    EXPECT_TRUE(transparent);
    // The bare index, without the 0x02 colour mark seen when a palette is requested.
    EXPECT_EQ(key, 2u);
    EXPECT_EQ(delay, 50);
    EXPECT_EQ(disposal, 1);
    DeleteObject(bitmap);

    // The control library's form hands out a mask of the transparent index.
    image.Reset();
    // The type of this pointer selects the mask overload. The first frame has no transparent
    // index, so its mask stays null; only the second frame yields one to delete.
    HBITMAP mask = nullptr;
    ASSERT_EQ(image.GetNextImage(&l, &t, &w, &h, &bitmap, &transparent, &key, &mask, &disposal, &delay), 1);
    EXPECT_EQ(mask, nullptr);
    DeleteObject(bitmap);
    ASSERT_EQ(image.GetNextImage(&l, &t, &w, &h, &bitmap, &transparent, &key, &mask, &disposal, &delay), 1);
    ASSERT_NE(mask, nullptr);
    DeleteObject(bitmap);
    DeleteObject(mask);

    // Raw records come in file order after a reset.
    image.Reset();
    // The caller owns each raw record, hence the unique_ptr.
    std::unique_ptr<CGifRawFrame> raw(image.GetNextRawFrameData());
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->delay, 70);
    // Null means the frame has no colour table of its own and uses the global one.
    EXPECT_EQ(raw->palette, nullptr);
    raw.reset(image.GetNextRawFrameData());
    ASSERT_TRUE(raw);
    EXPECT_NE(raw->palette, nullptr);
    // One byte per pixel without row padding: 3 x 2 = 6.
    EXPECT_EQ(raw->indices.size(), 6u);
    EXPECT_EQ(image.GetNextRawFrameData(), nullptr);
}

TEST(KQGifImage, InterlacedRowsComeBackInDisplayOrder)
{
    CGifBuilder gif(5, 11, {}, 0);
    // Interlaced data stores rows 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9. If the reader
    // kept that order, row 1 would show row 8, and the row number in the first column would give
    // it away.
    auto rows = Pattern(5, 11, 200);
    for (int y = 0; y < 11; ++y)
        rows[size_t(y * 5)] = uint8_t(y);  // row number in the first column
    gif.Image(0, 0, 5, 11, rows, {}, true, 8);
    const auto bytes = gif.Finish();
    CKQGifImage image;
    ASSERT_EQ(image.LoadGifFromMem(bytes.data(), DWORD(bytes.size()), 0), 0);
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    ASSERT_EQ(image.GetNextImage(nullptr, nullptr, nullptr, nullptr, &bitmap, nullptr, nullptr, &palette, nullptr, nullptr), 1);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(IndexAt(bitmap, x, y), rows[size_t(y * 5 + x)]) << x << "," << y;
    // No table anywhere: the fixed system palette.
    PALETTEENTRY e{};
    ASSERT_EQ(GetPaletteEntries(palette, 215, 1, &e), 1u);
    EXPECT_EQ(e.peRed, 255);
    EXPECT_EQ(e.peBlue, 255);
    DeleteObject(bitmap);
    DeleteObject(palette);
}

TEST(KQGifImage, DamagedInputsAreRefused)
{
    // The edits below rely on this layout: 13 bytes of header and screen, 12 of colour table, 8 of
    // graphic control, 10 of image descriptor, then the code size byte at offset 43.
    CGifBuilder good(8, 6, kFour);
    good.GraphicControl(0, 10, false, 0);
    good.Image(0, 0, 8, 6, Pattern(8, 6, 4));
    const auto valid = good.Finish();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int open;  // expected open result
        int next;  // expected first GetNextImage result
    };
    std::vector<Case> cases;
    cases.push_back({"12 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 12), 3, 0});
    cases.push_back({"bad signature", valid, 3, 0});
    // Makes the version 88a, which is neither 87a nor 89a.
    cases.back().bytes[4] = '8';
    cases.push_back({"table cut", std::vector<uint8_t>(valid.begin(), valid.begin() + 20), 3, 0});
    // Opening succeeds for this and the following damaged frames, because the fault lies past the
    // colour table and only shows when the frame is read.
    cases.push_back({"data cut", std::vector<uint8_t>(valid.begin(), valid.end() - 6), 0, 0});
    cases.push_back({"descriptor cut", std::vector<uint8_t>(valid.begin(), valid.begin() + 13 + 12 + 8 + 5), 0, 0});
    auto unknownExt = valid;
    // Offset 26 is the extension's label, right after its 0x21 introducer; offset 27, changed
    // next, is its block size, which must be 4.
    unknownExt[13 + 12 + 1] = 0x77;
    cases.push_back({"unknown extension", unknownExt, 0, 0});
    auto badBlock = valid;
    badBlock[13 + 12 + 2] = 5;
    cases.push_back({"graphic control size", badBlock, 0, 0});
    auto offScreen = valid;
    offScreen[13 + 12 + 8 + 1] = 3;  // left 3: 3 + 8 > 8
    cases.push_back({"outside the screen", offScreen, 0, 0});
    auto zeroWidth = valid;
    zeroWidth[13 + 12 + 8 + 5] = 0;
    cases.push_back({"zero width", zeroWidth, 0, 0});
    auto badCodeSize = valid;
    badCodeSize[13 + 12 + 8 + 10] = 12;
    cases.push_back({"code size 12", badCodeSize, 0, 0});
    auto bigBackground = valid;
    // A background index outside the table is tolerated: the file opens and its frame decodes.
    bigBackground[11] = 200;  // past the 4-entry table
    cases.push_back({"background past the table", bigBackground, 0, 1});
    // The screen's size bounds every image's allocation: sides past what a table shows (4096)
    // are refused at once (a 40-byte file once claimed 11522 x 53250).
    auto setScreen = [&](const char* name, int w, int h, int open) {
        // Sizes are stored low byte first: 4097 is 0x1001, written as 0x01, 0x10. The expected
        // frame result of 1 only matters when the file opens.
        auto bytes = valid;
        bytes[6] = uint8_t(w);
        bytes[7] = uint8_t(w >> 8);
        bytes[8] = uint8_t(h);
        bytes[9] = uint8_t(h >> 8);
        cases.push_back({name, bytes, open, 1});
    };
    setScreen("screen 0x8000 wide", 0x8000, 6, 3);
    setScreen("screen 11522 x 53250", 11522, 53250, 3);
    setScreen("screen of 8192 x 8192", 8192, 8192, 3);
    setScreen("screen 4097 wide", 4097, 6, 3);
    setScreen("screen 4097 high", 6, 4097, 3);
    // The limit is inclusive, and the 8 x 6 image inside still decodes.
    setScreen("screen of 4096 x 4096", 4096, 4096, 0);
    // Must exist before the loop to catch its messages. The check at the end asks for at least one
    // entry, not one per case.
    CLogCapture log;
    for (const Case& c : cases) {
        CKQGifImage image;
        EXPECT_EQ(image.LoadGifFromMem(c.bytes.data(), DWORD(c.bytes.size()), 0), c.open) << c.name;
        if (c.open != 0)
            continue;
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        EXPECT_EQ(image.GetNextImage(nullptr, nullptr, nullptr, nullptr, &bitmap, nullptr, nullptr, &palette, nullptr,
                                     nullptr),
                  c.next)
            << c.name;
        // A refused frame may leave the handles null, so each is tested before deletion.
        if (bitmap)
            DeleteObject(bitmap);
        if (palette)
            DeleteObject(palette);
    }
    EXPECT_FALSE(log.Entries().empty());
}

TEST(KQGifImage, FilesAndTheFreeLoader)
{
    CTempDir dir;
    CGifBuilder gif(4, 4, kFour);
    gif.Image(0, 0, 4, 4, Pattern(4, 4, 4));
    const auto bytes = gif.Finish();
    const std::string path = dir.Write("a.gif", std::string(bytes.begin(), bytes.end()));
    CKQGifImage image;
    EXPECT_EQ(image.LoadGifFile(path.c_str()), 0);
    // A failed load also closes the picture that was open before.
    EXPECT_EQ(image.LoadGifFile(dir.File("missing.gif").c_str()), 3);
    EXPECT_FALSE(image.IsOpen());
    const std::string twelve = dir.Write("short.gif", std::string(bytes.begin(), bytes.begin() + 12));
    EXPECT_EQ(image.LoadGifFile(twelve.c_str()), 3);

    HBITMAP first = LoadGifImage(nullptr, path.c_str(), nullptr, 0);
    ASSERT_NE(first, nullptr);
    CKQMemBitmap m;
    // The copy has 16-bit pixels, but the four colours use only channel values 0 and 255, so they
    // can be compared exactly.
    ASSERT_TRUE(m.LoadFromBitmap(first));
    const auto p = Pattern(4, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(m.GetPixelColor(x, y) & 0xFFFFFF,
                      RGB(kFour[p[size_t(y * 4 + x)]] >> 16, (kFour[p[size_t(y * 4 + x)]] >> 8) & 0xFF,
                          kFour[p[size_t(y * 4 + x)]] & 0xFF));
    DeleteObject(first);
    EXPECT_EQ(LoadGifImage(nullptr, twelve.c_str(), nullptr, 0), nullptr);
}

TEST(KQGifImage, DecodedFramesSaved)
{
    // A 48 x 32 two-frame picture: a gradient, then a square over it; each frame saved.
    std::vector<uint32_t> ramp;
    // Red rises as green falls: entry 0 is 0x00FF40 and entry 15 is 0xF00F40.
    for (int i = 0; i < 16; ++i)
        ramp.push_back(uint32_t(i * 16) << 16 | uint32_t(255 - i * 16) << 8 | 0x40);
    CGifBuilder gif(48, 32, ramp);
    std::vector<uint8_t> first(48 * 32);
    // Sixteen vertical bands, each 3 pixels wide, use every entry of the ramp.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            first[size_t(y * 48 + x)] = uint8_t(x / 3);
    gif.GraphicControl(1, 20, false, 0);
    gif.Image(0, 0, 48, 32, first, {}, false, 4);
    gif.GraphicControl(1, 20, true, 0);
    // A solid square of index 15 with a diagonal of index 0, which the graphic control above marks
    // as transparent.
    std::vector<uint8_t> square(16 * 16, 15);
    for (int i = 0; i < 16; ++i)
        square[size_t(i * 16 + i)] = 0;
    gif.Image(16, 8, 16, 16, square, {}, true, 4);
    const auto bytes = gif.Finish();
    CKQGifImage image;
    ASSERT_EQ(image.LoadGifFromMem(bytes.data(), DWORD(bytes.size()), 0), 0);
    for (int frame = 0; frame < 2; ++frame) {
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        ASSERT_EQ(image.GetNextImage(nullptr, nullptr, nullptr, nullptr, &bitmap, nullptr, nullptr, &palette, nullptr,
                                     nullptr),
                  1);
        CKQMemBitmap m;
        ASSERT_TRUE(m.LoadFromBitmap(bitmap));
        // Enlarged four times for viewing; the pixels themselves are not compared here.
        SaveMemBitmap(m, "gif-frame-" + std::to_string(frame), 4);
        DeleteObject(bitmap);
        DeleteObject(palette);
    }
}
