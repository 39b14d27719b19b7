/*
 * Checks that GDI+ pictures load from paths, memory and streams, and that drawing blends them by
 * alpha within the device context's origin and clip. Raw builds a picture in a small test format
 * and RawDecoder turns it back into pixels, so no real image codec is involved. The fixture
 * installs that decoder before GdiplusStartup and removes it after GdiplusShutdown. The last test
 * runs without the fixture and clears the decoder itself.
 */
#include "host/gdiplus/gdiplus.h"
#include "host/kernel/globalmem.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Gdiplus;

namespace {

// A tiny stand-in format for the tests: "RAW", width, height, then BGRA rows.
bool RawDecoder(const BYTE* data, size_t size, std::vector<DWORD>& pixels, int& width, int& height)
{
    // The length is tested first, so the two dimension bytes at offsets 3 and 4 are there to be
    // read.
    if (size < 5 || std::memcmp(data, "RAW", 3) != 0)
        return false;
    width = data[3];
    height = data[4];
    // The length must match exactly: a 2 by 1 picture takes 5 + 2 * 1 * 4 = 13 bytes, and a longer
    // or shorter one is refused.
    if (size != 5 + size_t(width) * size_t(height) * 4)
        return false;
    pixels.resize(size_t(width) * size_t(height));
    std::memcpy(pixels.data(), data + 5, size - 5);
    return true;
}

// The number of pixels is not compared with w and h, which lets a test build a damaged picture.
// Each side has one byte, so it must stay below 256.
std::vector<BYTE> Raw(int w, int h, const std::vector<DWORD>& argb)
{
    std::vector<BYTE> out = {'R', 'A', 'W', BYTE(w), BYTE(h)};
    // The low byte goes first: 0x80FF0000 is stored as 00 00 FF 80, which is blue, green, red,
    // alpha.
    for (DWORD p : argb)
        for (int i = 0; i < 4; ++i)
            out.push_back(BYTE(p >> (8 * i)));
    return out;
}

class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGdiplusImageDecoder(&RawDecoder);
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
    }
    void TearDown() override
    {
        GdiplusShutdown(m_token);
        SetGdiplusImageDecoder(nullptr);
    }
    ULONG_PTR m_token = 0;
};

}  // namespace

TEST_F(GdiplusTest, LoadsFromFilesAndStreams)
{
    CTempDir dir;
    const auto raw = Raw(2, 1, {0x80FF0000, 0xFF00FF00});
    const std::string path = dir.Write("pic.raw", std::string(raw.begin(), raw.end()));
    Bitmap file(path.c_str());
    ASSERT_EQ(file.GetLastStatus(), Ok);
    EXPECT_EQ(file.GetWidth(), 2u);
    Color c;
    ASSERT_EQ(file.GetPixel(0, 0, &c), Ok);
    EXPECT_EQ(c.GetA(), 0x80);  // straight alpha kept
    EXPECT_EQ(c.GetR(), 0xFF);
    // The picture is 2 wide, so x = 2 is the first column outside it.
    EXPECT_EQ(file.GetPixel(2, 0, &c), InvalidParameter);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, raw.size());
    std::memcpy(GlobalLock(block), raw.data(), raw.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release; the test must not
    // call GlobalFree on it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    Image* image = Image::FromStream(stream);
    // The caller's reference is dropped before the image is queried, so the image has to work
    // without it.
    stream->Release();
    ASSERT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetHeight(), 1u);
    delete image;

    Bitmap missing(dir.File("none.raw").c_str());
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    // The header claims 3 by 3 pixels, 41 bytes in all, but only one pixel follows, giving 9.
    const auto bad = Raw(3, 3, {0});
    Bitmap damaged(bad.data(), bad.size());
    EXPECT_NE(damaged.GetLastStatus(), Ok);
    // Each char is widened on its own, which is right only while the path is plain ASCII.
    const std::u16string wide = u"" + std::u16string(path.begin(), path.end());
    Bitmap byWideName(reinterpret_cast<const WCHAR*>(wide.c_str()));
    EXPECT_EQ(byWideName.GetLastStatus(), Ok);
}

TEST_F(GdiplusTest, DrawsWithPerPixelAlphaInsideClipAndOrigin)
{
    // Row: opaque red, half-transparent green, fully transparent blue, opaque white.
    const auto raw = Raw(4, 1, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF});
    Bitmap bitmap(raw.data(), raw.size());
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    CCanvas canvas(12, 4);
    // On black, a blended channel is simply colour times alpha, so green 0xFF at alpha 0x80 should
    // give about 0x80.
    canvas.Fill32(0x00000000);
    Graphics graphics(canvas.dc());
    ASSERT_EQ(graphics.DrawImage(&bitmap, 1, 1), Ok);
    EXPECT_EQ(canvas.Px32(1, 1) & 0xFFFFFF, 0xFF0000u);
    const DWORD half = (canvas.Px32(2, 1) >> 8) & 0xFF;
    EXPECT_NEAR(int(half), 0x80, 2);
    EXPECT_EQ(canvas.Px32(3, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.Px32(4, 1) & 0xFFFFFF, 0xFFFFFFu);

    // A source rectangle, under a moved origin and a clip.
    canvas.Fill32(0x00000000);
    SetViewportOrgEx(canvas.dc(), 5, 0, nullptr);
    IntersectClipRect(canvas.dc(), 0, 0, 1, 4);  // logical x 0 only (device 5)
    // The source rectangle picks the white pixel at x = 3. Logical x 0 plus the origin of 5 puts
    // it at device x 5.
    ASSERT_EQ(graphics.DrawImage(&bitmap, 0, 2, 3, 0, 1, 1, UnitPixel), Ok);
    ASSERT_EQ(graphics.DrawImage(&bitmap, 1, 2, 3, 0, 1, 1, UnitPixel), Ok);  // clipped away
    EXPECT_EQ(canvas.Px32(5, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Px32(6, 2) & 0xFFFFFF, 0u);
    // This pixel would be white if the moved origin were ignored.
    EXPECT_EQ(canvas.Px32(0, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(graphics.DrawImage(nullptr, 0, 0), InvalidParameter);
}

TEST(Gdiplus, WithoutDecoderNothingLoads)
{
    SetGdiplusImageDecoder(nullptr);
    const auto raw = Raw(1, 1, {0xFFFFFFFF});
    Bitmap bitmap(raw.data(), raw.size());
    EXPECT_EQ(bitmap.GetLastStatus(), InvalidParameter);
    GdiplusStartupInput wrong;
    wrong.GdiplusVersion = 2;
    ULONG_PTR token = 0;
    EXPECT_EQ(GdiplusStartup(&token, &wrong, nullptr), InvalidParameter);
}
