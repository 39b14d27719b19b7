// Loading and unloading the store, and the value lookups.

#include "odctrl/core/ODTheme.h"

#include "host/kernel/module.h"
#include "host/user/dialog.h"
#include "host/afx/WinApp.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The texts the user sees when the skin cannot be read.
constexpr char kNoIniText[] = "无法找到配置文件，初始化自绘控件类库失败！";
constexpr char kNoModuleText[] = "无法找到资源文件，初始化自绘控件类库失败！";
constexpr char kNoPackageText[] = "无法找到资源包%s，初始化自绘控件类库失败";
constexpr char kNoPackageIniText[] = "无法在资源包中找到配置文件，初始化自绘控件类库失败！";

void ShowErrorBox(LPCSTR text)
{
    ::MessageBox(nullptr, text, AfxGetAppName(), MB_OK | MB_ICONERROR);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A bare module name is looked for beside the skin ini; a name with a folder is taken as it is.
std::string ModulePath(LPCSTR iniPath, LPCSTR name)
{
    if (std::strpbrk(name, "\\/") != nullptr)
        return name;
    std::string path(iniPath);
    size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    if (cut == 0)
        return name;
    return path.substr(0, cut) + name;
}

// Decimal text as the skin writes it; digits past what 32 bits hold wrap rather than overflow.
long ReadDecimal(const char* text)
{
    return long(int32_t(uint32_t(std::strtoll(text, nullptr, 10))));
}

// "#r#g#b" with each number taken as written; a missing one counts 0.
COLORREF ReadColorForm(const char* text)
{
    uint32_t parts[3] = {};
    const char* at = text;
    for (uint32_t& part : parts) {
        if (*at != '#')
            break;
        char* end = nullptr;
        part = uint32_t(std::strtoll(at + 1, &end, 10));
        at = end;
    }
    return COLORREF(parts[0] + parts[1] * 256u + parts[2] * 65536u);
}

// "(x,y)": reading stops at the first part that does not fit the form; what was not read is 0.
void ReadPointForm(const char* text, POINT* pt)
{
    LONG values[2] = {};
    const char* at = text;
    for (int i = 0; i < 2 && *at == (i == 0 ? '(' : ','); ++i) {
        char* end = nullptr;
        long long value = std::strtoll(at + 1, &end, 10);
        if (end == at + 1)
            break;
        values[i] = LONG(int32_t(uint32_t(value)));
        at = end;
    }
    pt->x = values[0];
    pt->y = values[1];
}

}  // namespace

CODTheme::Reporter CODTheme::s_pfnReport = &ShowErrorBox;

CODTheme& TheODTheme()
{
    static CODTheme theme;
    return theme;
}

CODTheme::CODTheme() = default;

CODTheme::~CODTheme()
{
    Unload();
}

void CODTheme::ReportError(LPCSTR text)
{
    TheLog().Printf("【CODTheme::Load】%s", text);
    if (s_pfnReport != nullptr)
        s_pfnReport(text);
}

BOOL CODTheme::Load(LPCSTR path, int mode)
{
    if (path == nullptr) {
        TheLog().Printf("【CODTheme::Load】no skin path");
        return FALSE;
    }
    Unload();
    m_nMode = mode;
    return mode != OD_MODE_PACKAGE ? LoadIniMode(path) : LoadPackageMode(path);
}

BOOL CODTheme::LoadIniMode(LPCSTR path)
{
    // Without the ini every key reads as missing and the classes keep their values.
    if (!m_ini.LoadFile(path, FALSE))
        ReportError(kNoIniText);
    char name[OD_VALUE_BUFFER];
    m_ini.GetString("Resource", "ResFile", OD_DEFAULT_RESFILE, name, sizeof(name));
    std::string module = ModulePath(path, name);
    FreeModule();
    m_hModule = LoadLibrary(module.c_str());
    if (m_hModule == nullptr) {
        TheLog().Printf("【CODTheme::Load】resource module %s: %s", module.c_str(), GetModuleLoadError());
        ReportError(kNoModuleText);
        return FALSE;
    }
    return TRUE;
}

BOOL CODTheme::LoadPackageMode(LPCSTR path)
{
    if (!m_package.Open(path, FALSE)) {
        char text[OD_NAME_BUFFER + sizeof(kNoPackageText)];
        std::snprintf(text, sizeof(text), kNoPackageText, path);
        ReportError(text);
        return FALSE;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!m_package.LoadFile(OD_PACKAGE_INI, &data, &size)) {
        ReportError(kNoPackageIniText);
        return FALSE;
    }
    BOOL parsed = m_ini.Parse(data, size, FALSE);
    std::free(data);
    if (!parsed)
        TheLog().Printf("【CODTheme::Load】%s in %s does not parse", OD_PACKAGE_INI, path);
    return parsed;
}

void CODTheme::FreeModule()
{
    if (m_hModule == nullptr)
        return;
    FreeLibrary(m_hModule);
    m_hModule = nullptr;
}

void CODTheme::Unload()
{
    FreeModule();
    // Closed too: a package kept open after the library stopped would hold its file for nothing.
    m_package.Close();
    m_ini.Clear();
}

DWORD CODTheme::GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size)
{
    return m_ini.GetString(section, key, def, buffer, size);
}

int CODTheme::GetInt(LPCSTR section, LPCSTR key, int def)
{
    return m_ini.GetInt(section, key, def);
}

DWORD CODTheme::GetSectionNames(LPSTR buffer, DWORD size)
{
    return m_ini.GetSectionNames(buffer, size);
}

DWORD CODTheme::GetKeyNames(LPCSTR section, LPSTR buffer, DWORD size)
{
    return m_ini.GetKeyNames(section, buffer, size);
}

COLORREF CODTheme::GetColor(LPCSTR section, LPCSTR key, COLORREF def)
{
    char value[OD_VALUE_BUFFER] = {};
    GetString(section, key, "", value, sizeof(value));
    if (value[0] == '#')
        return ReadColorForm(value);
    if (value[0] == '\0')
        return def;
    return COLORREF(ReadDecimal(value));
}

BOOL CODTheme::GetPoint(LPCSTR section, LPCSTR key, POINT* pt)
{
    char value[OD_VALUE_BUFFER] = {};
    GetString(section, key, "", value, sizeof(value));
    if (value[0] == '\0' || pt == nullptr)
        return FALSE;
    ReadPointForm(value, pt);
    return TRUE;
}
