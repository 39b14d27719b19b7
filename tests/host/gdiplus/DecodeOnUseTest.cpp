// Pictures kept encoded until first drawn: the size comes from the PNG header, the decoder runs
// once on first use (also when two threads ask at once), and a file whose chunks are not whole is
// decoded where it is loaded, so that it fails there as before.
#include "host/gdiplus/gdiplus.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

using namespace Gdiplus;

namespace {

std::atomic<int> g_decodes{0};

void PutBig(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBig(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A PNG container whose pixels ride in a private "raWd" chunk as BGRA words: the chunk structure
// is real, the decoding is the test's own.
std::string ChunkedPng(uint32_t w, uint32_t h, const std::vector<DWORD>& argb)
{
    std::string out("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    PutBig(header, w);
    PutBig(header, h);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "raWd", std::string(reinterpret_cast<const char*>(argb.data()), argb.size() * 4));
    PutChunk(out, "IEND", "");
    return out;
}

uint32_t ReadBig(const BYTE* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Refuses a wrong header chunk, a short pixel chunk and a wrong CRC, as a real decoder does.
bool ChunkDecoder(const BYTE* data, size_t size, std::vector<DWORD>& pixels, int& width, int& height)
{
    ++g_decodes;
    if (size < 8 + 25 + 12 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = int(ReadBig(data + 16));
    height = int(ReadBig(data + 20));
    const BYTE* raw = data + 8 + 25;
    const size_t bytes = ReadBig(raw);
    if (std::memcmp(raw + 4, "raWd", 4) != 0 || bytes != size_t(width) * size_t(height) * 4 || bytes + 12 > size - 33)
        return false;
    if (crc32(0, raw + 4, uInt(bytes + 4)) != ReadBig(raw + 8 + bytes))
        return false;
    pixels.resize(bytes / 4);
    if (bytes != 0)
        std::memcpy(pixels.data(), raw + 8, bytes);
    return true;
}

class DecodeOnUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGdiplusImageDecoder(&ChunkDecoder);
        g_decodes = 0;
    }
    void TearDown() override { SetGdiplusImageDecoder(nullptr); }
    CTempDir m_dir;
};

}  // namespace

TEST_F(DecodeOnUseTest, AWholePngIsMeasuredAtOnceAndDecodedOnceOnFirstUse)
{
    const std::vector<DWORD> argb = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF102030, 0x40FFFFFF, 0xFF000000};
    const std::string path = m_dir.Write("pic.png", ChunkedPng(3, 2, argb));
    std::unique_ptr<Bitmap> image(Bitmap::FromFileDecodedOnUse(path.c_str()));
    ASSERT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetWidth(), 3u);
    EXPECT_EQ(image->GetHeight(), 2u);
    EXPECT_EQ(g_decodes, 0);
    Color c;
    ASSERT_EQ(image->GetPixel(2, 1, &c), Ok);
    EXPECT_EQ(c.GetValue(), argb[5]);
    EXPECT_EQ(std::vector<DWORD>(image->Pixels(), image->Pixels() + 6), argb);
    ASSERT_EQ(image->SetPixel(0, 0, Color(0xFF123456)), Ok);
    ASSERT_EQ(image->GetPixel(0, 0, &c), Ok);
    EXPECT_EQ(c.GetValue(), 0xFF123456u);
    EXPECT_EQ(g_decodes, 1);
}

TEST_F(DecodeOnUseTest, TwoThreadsAskingAtOnceDecodeOnce)
{
    std::vector<DWORD> argb(64 * 64, 0xFF336699);
    const std::string path = m_dir.Write("big.png", ChunkedPng(64, 64, argb));
    std::unique_ptr<Bitmap> image(Bitmap::FromFileDecodedOnUse(path.c_str()));
    ASSERT_EQ(image->GetLastStatus(), Ok);
    const DWORD* seen[2] = {};
    std::thread other([&] { seen[1] = image->Pixels(); });
    seen[0] = image->Pixels();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0][64 * 64 - 1], 0xFF336699u);
    EXPECT_EQ(g_decodes, 1);
}

// Whatever is not a whole PNG goes to the decoder where it is loaded and fails there.
TEST_F(DecodeOnUseTest, FilesThatAreNotWholePngsAreDecodedWhereLoaded)
{
    const std::string whole = ChunkedPng(2, 2, {1, 2, 3, 4});
    std::string badCrc = whole;
    badCrc[8 + 25 + 8] ^= 0x01;  // a pixel byte under the raWd chunk's CRC
    std::string noHeader = whole;
    std::memcpy(&noHeader[12], "IHDX", 4);
    std::string zeroWidth = ChunkedPng(0, 2, {});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() - 16)},
        {"bad CRC", badCrc},
        {"first chunk not IHDR", noHeader},
        {"zero width", zeroWidth},
        {"not a PNG", std::string("GIF89a") + std::string(40, '\0')},
    };
    for (const auto& c : cases) {
        g_decodes = 0;
        const std::string path = m_dir.Write("bad.png", c.bytes);
        std::unique_ptr<Bitmap> image(Bitmap::FromFileDecodedOnUse(path.c_str()));
        EXPECT_EQ(g_decodes, 1) << c.name;
        EXPECT_NE(image->GetLastStatus(), Ok) << c.name;
        EXPECT_EQ(image->GetWidth(), 0u) << c.name;
    }
    std::unique_ptr<Bitmap> missing(Bitmap::FromFileDecodedOnUse(m_dir.File("none.png").c_str()));
    EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
    EXPECT_EQ(g_decodes, 1);  // not tried again for a missing file
}

// Chunks whole but a body the decoder refuses: the size is already given out, so the picture
// stays that size and draws clear.
TEST_F(DecodeOnUseTest, ABodyThatWillNotDecodeDrawsClearAtItsSize)
{
    std::string bytes = ChunkedPng(2, 2, {1, 2, 3, 4});
    std::string header;
    PutBig(header, 3);  // the header says 3 wide: the private chunk holds too few pixels
    PutBig(header, 2);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string fixed("\x89PNG\r\n\x1A\n", 8);
    PutChunk(fixed, "IHDR", header);
    fixed += bytes.substr(8 + 25);
    const std::string path = m_dir.Write("short.png", fixed);
    std::unique_ptr<Bitmap> image(Bitmap::FromFileDecodedOnUse(path.c_str()));
    ASSERT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetWidth(), 3u);
    Color c;
    ASSERT_EQ(image->GetPixel(2, 1, &c), Ok);
    EXPECT_EQ(c.GetValue(), 0u);
    EXPECT_EQ(g_decodes, 1);
}
