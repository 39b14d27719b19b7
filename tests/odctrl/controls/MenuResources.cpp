/*
 * Builds test bitmaps byte by byte and turns a resource script with its files into a module on
 * disk, which is loaded as data and made the current resource module. Load keeps the former
 * handle, and the destructor puts it back.
 */
#include "tests/odctrl/controls/MenuResources.h"

#include "host/kernel/resource.h"
#include "host/kernel/module.h"
#include "tools/rc/ResourceCompiler.h"

namespace {

void PutLE(std::string& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string CellsBmp(const std::vector<COLORREF>& colours)
{
    // A cell row takes 16 * 3 = 48 bytes, a multiple of four, so the rows need none of the padding
    // BMP otherwise asks for.
    const int width = 16 * int(colours.size()), height = 15, row = width * 3;
    std::string bmp = "BM";
    PutLE(bmp, unsigned(54 + row * height), 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, unsigned(width), 4);
    PutLE(bmp, height, 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, unsigned(row * height), 4);
    for (int i = 0; i < 4; ++i)
        PutLE(bmp, 0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cx = x % 16;
            // Columns 3 to 12 and rows 3 to 11 make the 10 x 9 block. Three grey rows lie above
            // and below it, so the bottom-up row order of BMP does not show.
            const bool block = cx > 2 && cx < 13 && y > 2 && y < 12;
            const COLORREF c = block ? colours[size_t(x / 16)] : RGB(192, 192, 192);
            bmp += char(GetBValue(c));
            bmp += char(GetGValue(c));
            bmp += char(GetRValue(c));
        }
    return bmp;
}

CMenuResources::~CMenuResources()
{
    // Still null when Load failed or was not called; no handle was replaced then.
    if (m_module == nullptr)
        return;
    // Restored before the module is freed, so the resource handle does not name an unloaded
    // module.
    AfxSetResourceHandle(m_previous);
    FreeLibrary(m_module);
}

std::string CMenuResources::Load(const char* script, const std::vector<std::pair<std::string, std::string>>& files)
{
    for (const auto& file : files)
        m_dir.Write(file.first, file.second);
    CResourceCompiler compiler;
    if (!compiler.CompileText(script, m_dir.Path()))
        return compiler.GetError();
    const std::vector<BYTE> bytes = compiler.Build();
    const std::string path = m_dir.Write("menus.dll", std::string(bytes.begin(), bytes.end()));
    m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (m_module == nullptr)
        return "module not loaded";
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
    return {};
}
