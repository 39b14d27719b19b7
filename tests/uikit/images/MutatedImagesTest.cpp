// Every decoder meets many damaged copies of a good picture (bytes changed and files cut at
// positions from a fixed sequence): each load ends with a bitmap of a sane size or a refusal,
// and the sanitizers watch every read.
#include "host/kernel/globalmem.h"
#include "tests/uikit/images/GifBuilder.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQGifImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// A fixed linear congruential sequence, so every run damages the same bytes.
class CSequence {
public:
    uint32_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    uint32_t m_state = 12345;
};

Bytes Mutate(const Bytes& good, CSequence& seq)
{
    Bytes out = good;
    const uint32_t kind = seq.Next() % 3;
    if (kind == 0) {
        out.resize(seq.Next() % good.size());
        return out;
    }
    const int changes = 1 + int(seq.Next() % 6);
    for (int i = 0; i < changes; ++i)
        out[seq.Next() % out.size()] = uint8_t(kind == 1 ? seq.Next() : (seq.Next() & 1 ? 0xFF : 0x00));
    return out;
}

void ExpectSaneOrNull(HBITMAP bitmap)
{
    if (!bitmap)
        return;
    int w = 0, h = 0;
    EXPECT_TRUE(GetBitmapSize(bitmap, &w, &h));
    EXPECT_GE(w, 1);
    EXPECT_LE(w, 0x7FFF);
    EXPECT_GE(h, 1);
    EXPECT_LE(h, 0x7FFF);
    DeleteObject(bitmap);
}

Bytes EncodeJpeg()
{
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 24 * 16 * 3);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER h{40, 24, 16, 1, 24, 0, 0, 0, 0, 0, 0};
    std::memcpy(p, &h, 40);
    for (int i = 0; i < 24 * 16 * 3; ++i)
        p[40 + i] = BYTE(i * 13);
    GlobalUnlock(dib);
    HGLOBAL out = nullptr;
    const int size = WriteDibToJpegMEM(dib, 75, &out);
    GlobalFree(dib);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(out));
    Bytes result(bytes, bytes + size);
    GlobalUnlock(out);
    GlobalFree(out);
    return result;
}

}  // namespace

TEST(MutatedImages, EveryDecoderRefusesOrDecodesSanely)
{
    RegisterImageComponents();
    // GIF: two frames, a local table, an interlaced image and a comment.
    CGifBuilder gif(20, 12, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
    gif.Comment("x");
    gif.GraphicControl(2, 5, true, 0);
    std::vector<uint8_t> first(20 * 12);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = uint8_t(i % 4);
    gif.Image(0, 0, 20, 12, first);
    gif.Image(2, 2, 8, 8, std::vector<uint8_t>(64, 1), {0x123456, 0x654321}, true);
    const Bytes gifBytes = gif.Finish();
    // BMP: 8 bits with a table.
    Bytes bmp(14 + 40 + 256 * 4 + 12 * 6, 0);
    BITMAPFILEHEADER f{0x4D42, DWORD(bmp.size()), 0, 0, 14 + 40 + 256 * 4};
    BITMAPINFOHEADER bh{40, 10, 6, 1, 8, 0, 0, 0, 0, 0, 0};
    std::memcpy(bmp.data(), &f, 14);
    std::memcpy(bmp.data() + 14, &bh, 40);
    // PNG through the library writer of the toolkit.
    std::vector<uint32_t> argb(12 * 9, 0x80336699);
    HGLOBAL pngBlock = nullptr;
    const int pngSize = WriteImageDataToPNGMem(argb.data(), 12, 9, 48, 32, &pngBlock, 0);
    ASSERT_GT(pngSize, 0);
    const BYTE* pp = static_cast<const BYTE*>(GlobalLock(pngBlock));
    const Bytes png(pp, pp + pngSize);
    GlobalUnlock(pngBlock);
    GlobalFree(pngBlock);
    const Bytes jpeg = EncodeJpeg();

    CSequence seq;
    int refused = 0, decoded = 0;
    for (const Bytes* good : std::initializer_list<const Bytes*>{&gifBytes, &bmp, &png, &jpeg}) {
        for (int round = 0; round < 800; ++round) {
            const Bytes damaged = Mutate(*good, seq);
            HBITMAP b = LoadImageFromMemory(damaged.data(), DWORD(damaged.size()));
            (b ? decoded : refused)++;
            ExpectSaneOrNull(b);
            if (good == &gifBytes) {
                // Every image of the damaged GIF, until the end or a refusal.
                CKQGifImage image;
                if (image.LoadGifFromMem(damaged.data(), DWORD(damaged.size()), 0) != 0)
                    continue;
                for (int i = 0; i < 10; ++i) {
                    HBITMAP frame = nullptr;
                    HPALETTE palette = nullptr;
                    const int r = image.GetNextImage(nullptr, nullptr, nullptr, nullptr, &frame, nullptr, nullptr,
                                                     &palette, nullptr, nullptr);
                    EXPECT_TRUE(r == 0 || r == 1 || r == 2);
                    ExpectSaneOrNull(frame);
                    if (palette)
                        DeleteObject(palette);
                    if (r != 1)
                        break;
                }
            }
        }
    }
    EXPECT_GT(refused, 400);
    EXPECT_GT(decoded, 40);
}
