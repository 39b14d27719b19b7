/*
 * Builds bitmap, icon and cursor data byte by byte, stores it as module resources or .bmp files,
 * and checks what the image loaders make of it. The helpers at the top produce headers, pixel rows
 * and masks, which PackedDib8 and IconFile join into complete images. The fixture writes them into
 * a resource module in a temporary directory and loads it as data. Sound images are checked by
 * size and pixels, and damaged variants, made by changing or cutting a few bytes, must load as
 * null.
 */
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Appends the value in the machine's byte order, little-endian on Windows, which is the order
// these image formats use.
void Put32(std::string& out, DWORD value)
{
    out.append(reinterpret_cast<const char*>(&value), 4);
}

void Put16(std::string& out, WORD value)
{
    out.append(reinterpret_cast<const char*>(&value), 2);
}

// The positive height given by the callers means that rows are stored bottom-up. The size of the
// pixel data stays 0, which BI_RGB allows.
std::string InfoHeader(int width, int height, int bpp, DWORD coloursUsed)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bpp);
    header.biCompression = BI_RGB;
    header.biClrUsed = coloursUsed;
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}

// Bottom-up 24-bit rows, DWORD-aligned, of the colour pixel(x, y) gives (y counted from the top).
std::string Rows24(int width, int height, const std::function<COLORREF(int, int)>& pixel)
{
    std::string rows;
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            COLORREF c = pixel(x, y);
            // Pixels of 24 bits are stored blue, green, red, the reverse of a COLORREF's bytes.
            row += char(GetBValue(c));
            row += char(GetGValue(c));
            row += char(GetRValue(c));
        }
        // Rounds the row up to a multiple of 4 bytes: 3 pixels take 9 bytes and are padded to 12.
        // The sizes 16 and 32 give 48 and 96, which need no padding.
        row.resize((row.size() + 3) & ~size_t(3), '\0');
        rows += row;
    }
    return rows;
}

// Bottom-up AND-mask rows: bit set where transparent(x, y).
std::string MaskRows(int width, int height, const std::function<bool(int, int)>& transparent)
{
    std::string rows;
    // Mask rows hold one bit per pixel and are also rounded up to 4 bytes: widths 16 and 32 both
    // give 4, and 33 would give 8.
    size_t pitch = size_t((width + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(pitch, '\0');
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in
            // byte 1.
            if (transparent(x, y))
                row[size_t(x / 8)] = char(BYTE(row[size_t(x / 8)]) | (0x80 >> (x % 8)));
        }
        rows += row;
    }
    return rows;
}

// A 4 x 2 picture with a three-colour table: the top row 0 1 2 0, the bottom row 2 2 1 1.
const COLORREF kTable[3] = {RGB(10, 20, 30), RGB(200, 0, 0), RGB(0, 0, 250)};
// Indexed as [y][x] with y counted from the top, so PackedDib8 writes row 1 before row 0.
const int kIndex[2][4] = {{0, 1, 2, 0}, {2, 2, 1, 1}};

// Gives 60 bytes: a 40-byte header, 3 table entries of 4 bytes and 8 pixels. Rows of 4 one-byte
// pixels need no padding. Table entries hold blue in the low byte, so RGB(10, 20, 30) is written
// as 0x000A141E. The tests cut and patch the result at fixed offsets, which depend on this layout.
std::string PackedDib8()
{
    std::string dib = InfoHeader(4, 2, 8, 3);
    for (COLORREF c : kTable)
        Put32(dib, DWORD(GetBValue(c)) | DWORD(GetGValue(c)) << 8 | DWORD(GetRValue(c)) << 16);
    for (int y = 1; y >= 0; --y) {
        for (int x = 0; x < 4; ++x)
            dib += char(kIndex[y][x]);
    }
    return dib;
}

// An .ico (type 1) or .cur (type 2) file of 24-bit images; each image has its colour where opaque
// and black where its mask makes it transparent (the top-left quarter).
struct IconImage {
    // Width and height alike. The directory stores it in a single byte, so it has to stay below
    // 256.
    int size;
    WORD hotX;
    WORD hotY;
    COLORREF colour;
};

// Builds the bodies first, because the directory in front of them needs their lengths and offsets.
// The result is the whole file, and the tests store it unchanged as the group resource.
std::string IconFile(WORD type, const std::vector<IconImage>& images)
{
    std::vector<std::string> bodies;
    for (const IconImage& image : images) {
        auto transparent = [&](int x, int y) { return x < image.size / 2 && y < image.size / 2; };
        // The height is doubled because the header counts the colour rows and the mask rows that
        // follow them.
        std::string body = InfoHeader(image.size, image.size * 2, 24, 0);
        body += Rows24(image.size, image.size,
                       [&](int x, int y) { return transparent(x, y) ? RGB(0, 0, 0) : image.colour; });
        body += MaskRows(image.size, image.size, transparent);
        bodies.push_back(body);
    }
    std::string file;
    Put16(file, 0);
    Put16(file, type);
    Put16(file, WORD(images.size()));
    // The first image comes after the 6-byte file header and 16 bytes for each entry. With images
    // of 16 and 32 pixels that is 38; the first body takes 40 + 768 + 64 = 872 bytes, so the
    // second starts at 910.
    DWORD offset = DWORD(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file += char(images[i].size);
        file += char(images[i].size);
        file += '\0';
        file += '\0';
        // These two words mean different things by type: planes and bits per pixel for an icon,
        // the hot spot for a cursor.
        Put16(file, type == 1 ? 1 : images[i].hotX);
        Put16(file, type == 1 ? 24 : images[i].hotY);
        Put32(file, DWORD(bodies[i].size()));
        Put32(file, offset);
        offset += DWORD(bodies[i].size());
    }
    for (const std::string& body : bodies)
        file += body;
    return file;
}

// Fixture that packs resources into a module file and keeps its handle for the test. TearDown
// frees the handle stored last, so a test should call Module once.
class ResourceImages : public ::testing::Test {
protected:
    // Resources by id: (type id, bytes).
    HMODULE Module(const std::map<int, std::pair<WORD, std::string>>& resources)
    {
        CResourcePackWriter writer;
        for (const auto& [id, resource] : resources)
            writer.Add(ResKey::Id(resource.first), ResKey::Id(WORD(id)), 0x0804, Bytes(resource.second));
        std::string path = m_dir.Write("images" + std::to_string(++m_modules) + ".dll", ImageText(writer.Build()));
        // Loaded as a data file, the module gives access to its resources without running any code
        // from it.
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        return m_module;
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }

    // Destroyed after TearDown has run, so the module is freed before its directory object goes.
    CTempDir m_dir;
    HMODULE m_module = nullptr;
    int m_modules = 0;
};

// The colour of (x, y) of a bitmap, read through a memory DC.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    // Taking the bitmap out again leaves it free to be selected by the next call and to be deleted
    // by the caller.
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

}  // namespace

TEST_F(ResourceImages, BitmapsFromPackedDibsAndBmpFiles)
{
    ASSERT_NE(Module({{300, {RT_ID_BITMAP, PackedDib8()}}}), nullptr);
    std::string file = "BM";
    const std::string dib = PackedDib8();
    const DWORD gap = 6;  // the rows need not follow the colours directly
    Put32(file, DWORD(14 + dib.size() + gap));
    Put32(file, 0);
    // The offset of the rows: 14 bytes of file header, 40 of info header, 12 of colours and the
    // gap, 72 in all.
    Put32(file, DWORD(14 + 40 + 12 + gap));
    // Splits the picture after byte 52, where the colour table ends. The filler 0x7f is an index
    // beyond the three colours, so rows read from the wrong place would not match.
    file += dib.substr(0, 52) + std::string(gap, '\x7f') + dib.substr(52);
    const std::string bmp = m_dir.Write("pic.bmp", file);

    struct Case {
        const char* what;
        HANDLE image;
    } cases[] = {
        {"LoadBitmap", LoadBitmapA(m_module, MAKEINTRESOURCE(300))},
        {"as a DIB section", LoadImageA(m_module, MAKEINTRESOURCE(300), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)},
        {"from a .bmp file", LoadImageA(nullptr, bmp.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)},
    };
    // The three ways of loading must give the same picture, so they share these checks. Comparing
    // every pixel also shows a wrong row order or swapped red and blue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP bitmap = static_cast<HBITMAP>(c.image);
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof(info), &info), int(sizeof(info)));
        EXPECT_EQ(info.bmWidth, 4);
        EXPECT_EQ(info.bmHeight, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelOf(bitmap, x, y), kTable[kIndex[y][x]]) << x << "," << y;
        }
        DeleteObject(bitmap);
    }
}

TEST_F(ResourceImages, DamagedBitmapsAreRefused)
{
    const std::string dib = PackedDib8();
    std::string tooManyColours = dib;
    // Byte 32 is the low byte of biClrUsed. A table of 200 entries would take 800 bytes, but the
    // whole resource has 60.
    tooManyColours[32] = char(200);  // 200 colours named, 3 there
    std::string wideHeader = dib;
    wideHeader[0] = char(120);  // a header running into the rows
    // Resource 1 lacks its last pixel byte, and resource 3 ends inside the 40-byte header.
    ASSERT_NE(Module({{1, {RT_ID_BITMAP, dib.substr(0, dib.size() - 1)}},
                      {2, {RT_ID_BITMAP, tooManyColours}},
                      {3, {RT_ID_BITMAP, dib.substr(0, 30)}},
                      {4, {RT_ID_BITMAP, wideHeader.substr(0, 100)}}}),
              nullptr);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(LoadBitmapA(m_module, MAKEINTRESOURCE(id)), nullptr) << id;

    std::string file = "BM";
    Put32(file, 0);
    Put32(file, 0);
    // The file is just 14 + 60 = 74 bytes long.
    Put32(file, 4000);  // rows beyond the end of the file
    const std::string bmp = m_dir.Write("far.bmp", file + dib);
    EXPECT_EQ(LoadImageA(nullptr, bmp.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(ResourceImages, IconsPickTheNearestSizeAndKeepTheBackgroundUnderTheMask)
{
    // The two images differ in colour, so a drawn pixel tells which of them was picked.
    const std::string icon = IconFile(1, {{16, 0, 0, RGB(0, 0, 255)}, {32, 0, 0, RGB(0, 255, 0)}});
    ASSERT_NE(Module({{128, {RT_ID_GROUP_ICON, icon}}}), nullptr);
    struct Case {
        const char* what;
        HANDLE image;
        int size;
        COLORREF opaque;
    } cases[] = {
        {"LoadIcon takes the default size", LoadIconA(m_module, MAKEINTRESOURCE(128)), 32, RGB(0, 255, 0)},
        {"a small size asked for", LoadImageA(m_module, MAKEINTRESOURCE(128), IMAGE_ICON, 16, 16, 0), 16,
         RGB(0, 0, 255)},
        {"no size: the first image", LoadImageA(m_module, MAKEINTRESOURCE(128), IMAGE_ICON, 0, 0, 0), 16,
         RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HICON loaded = static_cast<HICON>(c.image);
        SIZE size{};
        ASSERT_TRUE(GdiIconSize(loaded, &size));
        EXPECT_EQ(size.cx, c.size);
        EXPECT_EQ(size.cy, c.size);
        // Larger than either icon, so that pixels beyond the icon's edge can be checked too.
        CCanvas canvas(40, 40);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT all{0, 0, 40, 40};
        FillRect(canvas.dc(), &all, red);
        DeleteObject(red);
        // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size.
        ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, loaded, 0, 0, 0, nullptr, DI_NORMAL));
        // Lies in the transparent top-left quarter. The next two points are near the bottom, where
        // the mask is 0: for size 16 they are (1, 14) and (15, 14).
        EXPECT_EQ(GetPixel(canvas.dc(), 1, 3), RGB(255, 0, 0));  // under the mask
        EXPECT_EQ(GetPixel(canvas.dc(), 1, c.size - 2), c.opaque);
        EXPECT_EQ(GetPixel(canvas.dc(), c.size - 1, c.size - 2), c.opaque);
        EXPECT_EQ(GetPixel(canvas.dc(), c.size + 1, 1), RGB(255, 0, 0));  // beyond the icon
        DestroyIcon(loaded);
    }
}

TEST_F(ResourceImages, CursorsKeepTheirHotSpot)
{
    // The hot spot is off the centre (16, 16) and has two different numbers, so a centred default
    // or swapped coordinates would fail.
    const std::string cursor = IconFile(2, {{32, 5, 9, RGB(255, 255, 255)}});
    ASSERT_NE(Module({{129, {RT_ID_GROUP_CURSOR, cursor}}}), nullptr);
    HCURSOR loaded = LoadCursorA(m_module, MAKEINTRESOURCE(129));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(loaded, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 9u);
    // GetIconInfo hands out new bitmaps, which the caller must delete.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(loaded);
}

TEST_F(ResourceImages, DamagedOrCompressedIconsAreRefused)
{
    const std::string icon = IconFile(1, {{32, 0, 0, RGB(0, 255, 0)}});
    std::string png = icon;
    // Byte 22 is where the only image begins, after 6 bytes of file header and one 16-byte entry.
    png.replace(22, 8, "\x89PNG\r\n\x1a\n");  // a compressed image where the header should be
    std::string farEntry = icon;
    // The offset fills bytes 18..21 with the low byte first, so changing the last one turns 22
    // into 0x7F000016.
    farEntry[21] = char(0x7f);  // the image's offset beyond the file
    std::string badType = icon;
    // Byte 2 is the low byte of the type, which is 1 for icons and 2 for cursors.
    badType[2] = 3;
    ASSERT_NE(Module({{1, {RT_ID_GROUP_ICON, icon.substr(0, icon.size() - 1)}},  // mask cut short
                      {2, {RT_ID_GROUP_ICON, png}},
                      {3, {RT_ID_GROUP_ICON, farEntry}},
                      {4, {RT_ID_GROUP_ICON, badType}},
                      {5, {RT_ID_GROUP_ICON, icon.substr(0, 5)}}}),
              nullptr);
    // Resource 5 has 5 bytes, less than the file header alone.
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(LoadIconA(m_module, MAKEINTRESOURCE(id)), nullptr) << id;
}
