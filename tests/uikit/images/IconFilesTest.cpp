/*
 * Exercises icons on their way between ICO bytes, icon handles, files and module resources.
 * Pictures are described by per-pixel functions, turned into ICO bytes and loaded; the resulting
 * icon is then drawn on a canvas of known colour and judged by its pixels. That way colour, alpha
 * and mask are tested together through what a user would see. Damaged input is made by changing
 * single fields of a good file.
 */
#include "host/gdi/SurfaceDC.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/host/gdi/IconBuilder.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/IconFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Magenta is used by none of the pictures drawn on it, so a pixel that still has it was left to
// the background.
constexpr DWORD kBackground = 0x00FF00FF;  // canvas pixels are 0x00RRGGBB

// Four coloured quarters, and a see-through square in the middle.
CIconPicture Quarters(int size, bool withAlpha)
{
    CIconPicture p;
    p.size = size;
    const int half = size / 2;
    // For size 16 the hole covers 4 to 11 in both directions.
    auto hole = [size](int x, int y) { return x >= size / 4 && x < size * 3 / 4 && y >= size / 4 && y < size * 3 / 4; };
    p.clear = hole;
    // Captures by value, as the function outlives this call inside the returned picture.
    p.pixel = [=](int x, int y) -> DWORD {
        if (hole(x, y))
            return 0;
        // Without alpha the top byte is 0 in every pixel, so the shape rests on the mask alone.
        const DWORD alpha = withAlpha ? 0xFF000000 : 0;
        if (y < half)
            return alpha | (x < half ? 0x00C80000u : 0x0000C800u);
        return alpha | (x < half ? 0x000000C8u : 0x00C8C800u);
    };
    return p;
}

std::vector<BYTE> ReadBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector; callers check the size before indexing.
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The icon drawn at its own size on the background colour.
std::vector<DWORD> Drawn(HICON icon, int size)
{
    CCanvas canvas(size, size);
    canvas.Fill32(kBackground);
    // Zero width and height without DI_DEFAULTSIZE ask for the icon's own size.
    EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    std::vector<DWORD> pixels;
    // Row by row from the top, so (x, y) is at y * size + x. The top byte is masked off because
    // only the colour is compared.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels.push_back(canvas.Px32(x, y) & 0xFFFFFF);
    return pixels;
}

HICON FromBytes(const std::vector<BYTE>& bytes)
{
    return LoadIconFromIcoData(bytes.data(), DWORD(bytes.size()));
}

// Little-endian, as ICO fields are stored. The four bytes from at must lie inside the vector.
void PutU32At(std::vector<BYTE>& bytes, size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = BYTE(value >> (8 * i));
}

}  // namespace

TEST(IconFiles, IcoDataGivesTheImageNearest32AndMonochromeIcons)
{
    // The 32 pixel image comes last, so picking the first or the largest would give the wrong size
    // and colour.
    HICON icon = FromBytes(IconFileBytes({SolidPicture(16, 0x000000FF), SolidPicture(48, 0x00FF0000),
                                          SolidPicture(32, 0x0000FF00)}));
    ASSERT_NE(icon, nullptr);
    SIZE size{};
    ASSERT_TRUE(GdiIconSize(icon, &size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(Drawn(icon, 32)[5], 0x00FF00u);
    DestroyIcon(icon);

    // One bit: white where the XOR bit is set; a set AND bit lets the background through.
    CIconPicture mono;
    mono.size = 16;
    mono.bpp = 1;
    mono.pixel = [](int x, int) { return x < 8 ? 1u : 0u; };
    mono.clear = [](int, int y) { return y >= 12; };
    icon = FromBytes(IconFileBytes({mono}));
    ASSERT_NE(icon, nullptr);
    const std::vector<DWORD> pixels = Drawn(icon, 16);
    // (3, 2) has its XOR bit set, (12, 2) has neither bit, and (12, 14) has only the AND bit.
    EXPECT_EQ(pixels[2 * 16 + 3], 0xFFFFFFu);
    EXPECT_EQ(pixels[2 * 16 + 12], 0x000000u);
    EXPECT_EQ(pixels[14 * 16 + 12], kBackground);
    DestroyIcon(icon);
}

// Offsets used below: reserved word at 0, type at 2, entry count at 4; the single entry starts at
// 6 with its byte size at +8 and image offset at +12; the image's info header starts at 22. Each
// case alters one good file, so a refusal can be put down to that change.
TEST(IconFiles, DamagedIcoDataIsRefusedCleanly)
{
    const std::vector<BYTE> good = IconFileBytes({SolidPicture(16, 0x000000FF)});
    auto changed = [&](size_t at, DWORD value) {
        std::vector<BYTE> b = good;
        PutU32At(b, at, value);
        return b;
    };
    // The mask is the last part of an icon image, so dropping 3 bytes from the end cuts into it.
    auto cut = [&](size_t length) { return std::vector<BYTE>(good.begin(), good.begin() + long(length)); };
    std::vector<BYTE> compressed = good;
    const BYTE png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Puts a PNG signature where the info header should begin.
    std::copy(png, png + 8, compressed.begin() + 22);
    std::vector<BYTE> cursorType = good;
    cursorType[2] = 2;
    std::vector<BYTE> noEntries = good;
    noEntries[4] = 0;
    std::vector<BYTE> manyEntries = good;
    // 255 entries would need 6 + 255 * 16 = 4086 bytes for the directory alone.
    manyEntries[4] = 0xFF;
    std::vector<BYTE> reserved = good;
    reserved[0] = 1;
    struct CCase {
        const char* what;
        std::vector<BYTE> data;
    };
    // Two of the numbers are less plain. The size equal to the whole file overruns because the
    // image starts at 22, not 0. The height field counts colour and mask rows together, 32 for a
    // 16 pixel icon, so 33 cannot be halved.
    const CCase cases[] = {
        {"five bytes", cut(5)},
        {"no entry table", cut(10)},
        {"cut inside the mask", cut(good.size() - 3)},
        {"reserved word set", reserved},
        {"a cursor file", cursorType},
        {"no entries", noEntries},
        {"more entries than bytes", manyEntries},
        {"image past the end", changed(6 + 12, DWORD(good.size()))},
        {"image larger than the data", changed(6 + 8, DWORD(good.size()))},
        {"offset and size that wrap", [&] {
             // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which looks like an end inside the file; a
             // bounds check that adds in 32 bits would accept it.
             std::vector<BYTE> b = changed(6 + 12, 0xFFFFFFF0);
             PutU32At(b, 6 + 8, 0x20);
             return b;
         }()},
        {"empty image", changed(6 + 8, 0)},
        {"header size beyond the image", changed(22, 0x7FFFFFFF)},
        {"height not a colour and mask pair", changed(22 + 8, 33)},
        {"a compressed image", compressed},
    };
    // An unchanged count after the refusals shows that none of them left a bitmap or icon behind.
    // It is compared before the good icon is loaded, which would add objects.
    const size_t before = GdiObjectCount();
    for (const CCase& c : cases)
        EXPECT_EQ(LoadIconFromIcoData(c.data.data(), DWORD(c.data.size())), nullptr) << c.what;
    EXPECT_EQ(LoadIconFromIcoData(nullptr, 100), nullptr);
    EXPECT_EQ(GdiObjectCount(), before);
    // The unaltered bytes do load, so the refusals above are not due to the base file.
    HICON icon = FromBytes(good);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
}

// A colourless icon: its one mask bitmap holds the AND rows over the XOR rows.
HICON MonochromeIcon(int size)
{
    // Rows of a 1-bit bitmap are padded to 16 bits: size 16 gives 2 bytes a row, and 32 rows of
    // AND and XOR make 64 bytes.
    std::vector<BYTE> rows(size_t(size) * 2 * size_t((size + 15) / 16) * 2, 0);
    const size_t stride = size_t((size + 15) / 16) * 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool clear = x >= size * 3 / 4;
            const bool white = (x + y) % 3 == 0;  // inverts the background where clear
            // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1.
            if (clear)
                rows[size_t(y) * stride + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
            if (white)
                rows[size_t(y + size) * stride + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        }
    }
    HBITMAP mask = CreateBitmap(size, size * 2, 1, 1, rows.data());
    // With no colour bitmap, the mask has to be twice the icon's height.
    ICONINFO info{TRUE, 0, 0, mask, nullptr};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmap, so the caller still owns this one and deletes it.
    DeleteObject(mask);
    return icon;
}

TEST(IconFiles, SavedIconsReadBackAsTheyDraw)
{
    CTempDir dir;
    // Only the pixel function is replaced; the mask keeps the hole in the middle, where the
    // diagonal's white pixels fall.
    CIconPicture inverting = Quarters(16, false);
    inverting.pixel = [](int x, int y) { return x == y ? 0x00FFFFFFu : 0x00400000u; };  // white inverts under the mask
    struct CCase {
        const char* what;
        HICON icon;
        int size;
        int bitCount;
    };
    // The last column is the expected depth of the saved file: 32 for icons with colour, even
    // without alpha, and 1 for the colourless one.
    const CCase cases[] = {
        {"alpha", FromBytes(IconFileBytes({Quarters(16, true)})), 16, 32},
        {"mask only", FromBytes(IconFileBytes({Quarters(32, false)})), 32, 32},
        {"inverting", FromBytes(IconFileBytes({inverting})), 16, 32},
        {"monochrome", MonochromeIcon(16), 16, 1},
    };
    for (const CCase& c : cases) {
        HICON icon = c.icon;
        ASSERT_NE(icon, nullptr) << c.what;
        const std::string path = dir.Path() + "/" + c.what + ".ico";
        ASSERT_TRUE(SaveIconToFile(icon, path.c_str())) << c.what;
        const std::vector<BYTE> file = ReadBytes(path);
        // Directory header, entry and info header take 6 + 16 + 40 bytes; the indexing below
        // relies on them being there.
        ASSERT_GE(file.size(), 22u + 40u) << c.what;
        // One icon image right after its directory entry.
        EXPECT_EQ(std::vector<BYTE>(file.begin(), file.begin() + 6), (std::vector<BYTE>{0, 0, 1, 0, 1, 0}));
        EXPECT_EQ(file[6], BYTE(c.size));
        EXPECT_EQ(file[6 + 6], BYTE(c.bitCount)) << c.what;
        // Two bytes of the size field are enough: the largest image here, 32 x 32 at 32 bits,
        // takes 40 + 4096 + 128 = 4264 bytes.
        EXPECT_EQ(DWORD(file[6 + 8] | file[6 + 9] << 8), DWORD(file.size() - 22)) << c.what;
        EXPECT_EQ(file[6 + 12], 22);
        HICON back = FromBytes(file);
        ASSERT_NE(back, nullptr) << c.what;
        // Both are drawn over the background colour, so a mask lost in saving would show up in the
        // hole.
        EXPECT_EQ(Drawn(back, c.size), Drawn(icon, c.size)) << c.what;
        DestroyIcon(back);
        DestroyIcon(icon);
    }
    EXPECT_FALSE(SaveIconToFile(nullptr, (dir.Path() + "/none.ico").c_str()));
    HICON icon = FromBytes(IconFileBytes({Quarters(16, true)}));
    EXPECT_FALSE(SaveIconToFile(icon, (dir.Path() + "/no/such/folder/x.ico").c_str()));
    DestroyIcon(icon);
}

TEST(IconFiles, GreyAndResizedCopiesKeepTheShape)
{
    CIconPicture p;
    p.size = 16;
    p.clear = [](int x, int y) { return x < 4 && y < 4; };
    // (200, 100, 50) and blue; black under the mask, so the background shows there unchanged.
    p.pixel = [&](int x, int y) { return p.clear(x, y) ? 0u : x < 8 ? 0x00C86432u : 0x000000FFu; };
    // The list holds a copy of p, but its pixel function still refers to this p for the mask, so p
    // must be alive during the call.
    HICON icon = FromBytes(IconFileBytes({p}));
    ASSERT_NE(icon, nullptr);
    HICON grey = CreateGrayIcon(icon);
    ASSERT_NE(grey, nullptr);
    const std::vector<DWORD> g = Drawn(grey, 16);
    // Whole-number weights, rounded down: 12450 / 100 = 124, and for blue 2805 / 100 = 28.
    const DWORD y1 = (200 * 30 + 100 * 59 + 50 * 11) / 100;  // luminance of (200, 100, 50)
    const DWORD y2 = (255 * 11) / 100;
    EXPECT_EQ(g[8 * 16 + 5], y1 << 16 | y1 << 8 | y1);
    EXPECT_EQ(g[8 * 16 + 12], y2 << 16 | y2 << 8 | y2);
    EXPECT_EQ(g[1 * 16 + 1], kBackground);  // the mask still lets the background through
    EXPECT_EQ(CreateGrayIcon(nullptr), nullptr);

    HICON large = CopyIcon(icon, 32, 32);
    ASSERT_NE(large, nullptr);
    SIZE size{};
    ASSERT_TRUE(GdiIconSize(large, &size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
    // Zero sizes keep the icon's own 16 x 16.
    HICON same = CopyIcon(icon, 0, 0);
    DestroyIcon(icon);  // the copies are their own
    const std::vector<DWORD> l = Drawn(large, 32);
    // Doubling maps (10, 20) back to source pixel (5, 10) and (30, 20) to (15, 10), one on each
    // side of the colour border.
    EXPECT_EQ(l[20 * 32 + 10], 0xC86432u);
    EXPECT_EQ(l[20 * 32 + 30], 0x0000FFu);
    EXPECT_EQ(l[6 * 32 + 6], kBackground);  // the mask's corner doubled too
    // The 4 x 4 corner becomes 8 x 8, so (9, 9) lies just outside it.
    EXPECT_EQ(l[9 * 32 + 9], 0xC86432u);
    ASSERT_TRUE(GdiIconSize(same, &size));
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(Drawn(same, 16)[8 * 16 + 12], 0x0000FFu);
    DestroyIcon(large);
    DestroyIcon(same);
    DestroyIcon(grey);
}

TEST(IconFiles, IconsDrawnNormalGreyAndCopied)
{
    HICON icon = FromBytes(IconFileBytes({Quarters(32, true)}));
    ASSERT_NE(icon, nullptr);
    HICON grey = CreateGrayIcon(icon);
    HICON copy = CopyIcon(icon, 64, 64);
    // Two 32 pixel icons and a 64 pixel one with gaps of 8 start at x = 0, 40 and 80. The small
    // ones sit at y = 16 to be centred in the height.
    CCanvas canvas(32 + 8 + 32 + 8 + 64, 64);
    canvas.Fill32(0x00E0E0E0);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 16, icon));
    ASSERT_TRUE(DrawIcon(canvas.dc(), 40, 16, grey));
    ASSERT_TRUE(DrawIcon(canvas.dc(), 80, 0, copy));
    EXPECT_EQ(canvas.Px32(16, 32) & 0xFFFFFF, 0xE0E0E0u);  // the holes
    EXPECT_EQ(canvas.Px32(112, 32) & 0xFFFFFF, 0xE0E0E0u);
    EXPECT_EQ(canvas.Px32(2, 18) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(canvas.Px32(82, 2) & 0xFFFFFF, 0xC80000u);
    // The red quarter is 200, so its grey is 60 in each channel.
    const DWORD red = (200 * 30) / 100;
    EXPECT_EQ(canvas.Px32(42, 18) & 0xFFFFFF, red << 16 | red << 8 | red);
    EXPECT_TRUE(GdiSaveDCPng(canvas.dc(), PicturePath("icons-normal-grey-copied").c_str()));
    DestroyIcon(copy);
    DestroyIcon(grey);
    DestroyIcon(icon);
}

TEST(IconFiles, IconResourcesOfOtherModules)
{
    CTempDir dir;
    const std::vector<BYTE> blue = IconFileBytes({SolidPicture(32, 0x000000FF)});
    std::vector<BYTE> damaged = blue;
    PutU32At(damaged, 6 + 12, 0x10000);  // the image lies past the end
    CResourcePackWriter writer;
    // The entries hold whole ICO files, which is why the extracted file can be compared byte for
    // byte.
    writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Id(5), 0x0804, blue);
    writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Id(7), 0x0804, IconFileBytes({SolidPicture(32, 0x0000FF00)}));
    writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Name("RED"), 0x0804,
               IconFileBytes({SolidPicture(32, 0x00FF0000)}));
    writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Id(9), 0x0804, damaged);
    const std::string module = dir.Write("icons.dll", ImageText(writer.Build()));

    const std::string out = dir.Path() + "/five.ico";
    ASSERT_TRUE(ExtractIconResourceToFile(module.c_str(), MAKEINTRESOURCE(5), out.c_str()));
    EXPECT_EQ(ReadBytes(out), blue);
    // 9 exists but its data is damaged, 6 does not exist, and the last call names a module that is
    // not there.
    EXPECT_FALSE(ExtractIconResourceToFile(module.c_str(), MAKEINTRESOURCE(9), (dir.Path() + "/nine.ico").c_str()));
    EXPECT_FALSE(ExtractIconResourceToFile(module.c_str(), MAKEINTRESOURCE(6), (dir.Path() + "/six.ico").c_str()));
    EXPECT_FALSE(ExtractIconResourceToFile((dir.Path() + "/none.dll").c_str(), MAKEINTRESOURCE(5), out.c_str()));

    // Without an array the call counts resources, and the damaged one is included.
    EXPECT_EQ(ExtractIconsFromModule(module.c_str(), 0, nullptr, 0), 4u);
    HICON icons[4] = {};
    // From the second on: 7, "RED", and 9, which is damaged and left out.
    ASSERT_EQ(ExtractIconsFromModule(module.c_str(), 1, icons, 4), 2u);
    EXPECT_EQ(Drawn(icons[0], 32)[0], 0x00FF00u);
    EXPECT_EQ(Drawn(icons[1], 32)[0], 0xFF0000u);
    // Icons are packed to the front of the array, so the skipped resource leaves the slot after
    // them untouched.
    EXPECT_EQ(icons[2], nullptr);
    DestroyIcon(icons[0]);
    DestroyIcon(icons[1]);
    // Room for one icon stops the extraction after the first, although more would load.
    ASSERT_EQ(ExtractIconsFromModule(module.c_str(), 0, icons, 1), 1u);
    EXPECT_EQ(Drawn(icons[0], 32)[0], 0x0000FFu);
    DestroyIcon(icons[0]);
    // A start equal to the count is already past the last icon.
    EXPECT_EQ(ExtractIconsFromModule(module.c_str(), 4, icons, 4), 0u);
    EXPECT_EQ(ExtractIconsFromModule(module.c_str(), -1, icons, 4), 0u);
}
