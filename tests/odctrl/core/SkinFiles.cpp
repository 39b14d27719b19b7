/*
 * Produces the bytes of test skins in memory and, for modules and packages, puts them on disk. Bmp
 * and Cursor append fields in file order through the little-endian Put helpers and share one info
 * header writer. WriteModule and WritePackage hand their input to the resource compiler and the
 * package class. Failures come back as an empty path or false, so callers must check the result.
 */
#include "tests/odctrl/core/SkinFiles.h"

#include "odctrl/package/KQResPackage.h"
#include "tools/rc/ResourceCompiler.h"

#include <gtest/gtest.h>

namespace skinfiles {

namespace {

// Low byte first: 0x1234 is stored as 34 12. Higher bits are dropped.
void PutU16(std::string& out, unsigned value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void PutU32(std::string& out, unsigned value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Writes the 40-byte BITMAPINFOHEADER. A positive height means the rows follow bottom-up.
void PutInfoHeader(std::string& out, int width, int height, int bits, unsigned imageSize)
{
    PutU32(out, 40);
    PutU32(out, unsigned(width));
    PutU32(out, unsigned(height));
    PutU16(out, 1);
    PutU16(out, unsigned(bits));
    PutU32(out, 0);
    PutU32(out, imageSize);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
}

}  // namespace

std::string Bmp(int width, int height, COLORREF color, COLORREF topLeft)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const unsigned stride = (unsigned(width) * 3 + 3) & ~3u;
    const unsigned imageSize = stride * unsigned(height);
    std::string out = "BM";
    PutU32(out, 54 + imageSize);
    PutU32(out, 0);
    PutU32(out, 54);
    PutInfoHeader(out, width, height, 24, imageSize);
    for (int row = height - 1; row >= 0; --row) {  // bottom-up
        std::string line;
        for (int x = 0; x < width; ++x) {
            COLORREF c = row == 0 && x == 0 ? topLeft : color;
            // BMP stores blue first, while a COLORREF has red in its low byte.
            line.push_back(char((c >> 16) & 0xFF));
            line.push_back(char((c >> 8) & 0xFF));
            line.push_back(char(c & 0xFF));
        }
        line.resize(stride, '\0');
        out += line;
    }
    return out;
}

std::string Cursor(int hotX, int hotY)
{
    constexpr int kSize = 16;
    const unsigned pixels = kSize * kSize * 4;
    // One bit per pixel: 16 pixels take 2 bytes, padded to 4, for 16 rows.
    const unsigned mask = kSize * 4;
    const unsigned imageSize = 40 + pixels + mask;
    std::string out;
    PutU16(out, 0);
    PutU16(out, 2);  // cursor
    PutU16(out, 1);
    out.push_back(char(kSize));
    out.push_back(char(kSize));
    out.push_back(0);
    out.push_back(0);
    PutU16(out, unsigned(hotX));
    PutU16(out, unsigned(hotY));
    PutU32(out, imageSize);
    // The image starts after the 6-byte directory header and one 16-byte entry.
    PutU32(out, 22);
    // The height is doubled because it counts the colour rows and the mask rows together.
    PutInfoHeader(out, kSize, kSize * 2, 32, pixels + mask);
    for (int i = 0; i < kSize * kSize; ++i)
        PutU32(out, 0xFF202020);
    out.append(mask, '\0');
    return out;
}

std::string WriteModule(const CTempDir& dir, const std::string& name, const std::string& script)
{
    CResourceCompiler compiler;
    if (!compiler.CompileText(script, dir.Path(), name)) {
        ADD_FAILURE() << compiler.GetError();
        return {};
    }
    std::vector<BYTE> bytes = compiler.Build();
    // Building the string from a range keeps zero bytes inside the module.
    return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

bool WritePackage(const std::string& path, const std::map<std::string, std::string>& files)
{
    CKQResPackage package;
    if (!package.Open(path.c_str(), TRUE))
        return false;
    for (const auto& [name, bytes] : files) {
        if (!package.AddFile(name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), 1))
            return false;
    }
    package.Close();
    return true;
}

}  // namespace skinfiles
