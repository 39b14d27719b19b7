// The control library's skin of the fuzzer's bytes: the skin ini loaded by the theme store beside
// a small resource module, then every key of every section read in every form the control
// classes use (colour, integer, point, string, image spec, image number, cursor and dialog
// number), and the image specs split and loaded into an image that checks what it is given.
//
// Input: one byte of choices (bit 0: read the text as a resource package's ini instead), then
// the ini text.

#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/kernel/resource.h"
#include "host/kernel/respack.h"
#include "odctrl/core/ODImageSpec.h"
#include "odctrl/core/ODTheme.h"
#include "odctrl/package/KQResPackage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A 2 x 2 BMP file.
std::vector<BYTE> SmallBmp()
{
    std::vector<BYTE> bmp(54 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, uint32_t(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, 16);
    return bmp;
}

// The module the seeds' ini names: image 1 of type "KQImage" and bitmap 2.
void WriteModule(const std::string& path)
{
    CResourcePackWriter writer;
    std::vector<BYTE> bmp = SmallBmp();
    writer.Add(ResKey::Name("KQImage"), ResKey::Id(1), 0, bmp);
    writer.Add(ResKey::Id(RT_ID_BITMAP), ResKey::Id(2), 0, std::vector<BYTE>(bmp.begin() + 14, bmp.end()));
    std::vector<BYTE> image = writer.Build();
    if (!FuzzWriteFile(path, image.data(), image.size()))
        std::abort();
}

// Checks what a spec hands over: a real bitmap, in the ranges the parser promises.
class CCheckingImage : public CODImageSpecTarget {
public:
    BOOL LoadBitmap(CBitmap* bitmap, int, int, int, int, int, BOOL grid) override
    {
        BITMAP info{};
        if (bitmap == nullptr || grid || GetObject(bitmap->GetSafeHandle(), sizeof(info), &info) == 0)
            std::abort();
        return TRUE;
    }
    BOOL LoadAnimatedImage(LPCSTR fileName) override
    {
        if (fileName == nullptr || std::strlen(fileName) > size_t(OD_FIELD_MAX))
            std::abort();
        return FALSE;
    }
};

void ReadKey(CODTheme& theme, const char* section, const char* key)
{
    char value[OD_VALUE_BUFFER] = {};
    theme.GetString(section, key, "", value, sizeof(value));
    theme.GetColor(section, key, 0);
    POINT pt{};
    theme.GetPoint(section, key, &pt);
    CCheckingImage image;
    theme.LoadImageSpec(value, &image);
    char fields[3][OD_SPEC_FIELD_SIZE];
    ODSplitString(',', value, 3, fields[0], fields[1], fields[2]);
    const int n = theme.GetInt(section, key, 0);
    DeleteObject(theme.GetBitmapByKey(section, key, "KQImage"));
    DeleteObject(theme.GetBitmap(n, "GIF"));
    if (HCURSOR cursor = theme.GetCursor(n))
        DestroyCursor(cursor);
    std::free(theme.GetDialogTemplate(n));
}

void ReadEverything(CODTheme& theme)
{
    char sections[4096] = {};
    theme.GetSectionNames(sections, sizeof(sections));
    for (const char* section = sections; *section; section += std::strlen(section) + 1) {
        char keys[4096] = {};
        theme.GetKeyNames(section, keys, sizeof(keys));
        for (const char* key = keys; *key; key += std::strlen(key) + 1)
            ReadKey(theme, section, key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CODTheme::s_pfnReport = nullptr;
    static const std::string iniPath = FuzzScratchPath("skin.ini");
    static const std::string packagePath = FuzzScratchPath("skin.pkg");
    static const bool moduleWritten = (WriteModule(FuzzScratchPath(OD_DEFAULT_RESFILE)), true);
    (void)moduleWritten;
    CFuzzInput input(data, size);
    const bool package = input.Bool();
    std::vector<uint8_t> text = input.Rest();

    CODTheme theme;
    if (package) {
        std::remove(packagePath.c_str());
        CKQResPackage writer;
        if (!writer.Open(packagePath.c_str(), TRUE))
            std::abort();
        writer.AddFile(OD_PACKAGE_INI, text.data(), DWORD(text.size()), 1);
        writer.AddFile("one.bmp", SmallBmp().data(), DWORD(SmallBmp().size()), 1);
        writer.Close();
        theme.Load(packagePath.c_str(), OD_MODE_PACKAGE);
    } else {
        FuzzWriteFile(iniPath, text.data(), text.size());
        theme.Load(iniPath.c_str(), OD_MODE_INI);
    }
    ReadEverything(theme);
    theme.Unload();
    return 0;
}
