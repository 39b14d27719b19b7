/*
 * Reads the SOCKS proxy settings from the current user's registry and finds the ini that maps a
 * server port to its substitute. The proxy part yields one struct whose m_bEnabled decides whether
 * the rest counts. The port part looks the ini up again on each call, first beside the program and
 * then in the shared folder, so nothing is cached between calls.
 */
#include "platform/net/ProxySettings.h"

#include "host/kernel/profile.h"
#include "host/kernel/registry.h"
#include "platform/settings/LangRsc.h"
#include "platform/settings/SharedRegistry.h"
#include "platform/util/FileUtil.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

bool ReadDword(HKEY key, LPCSTR name, DWORD* value)
{
    DWORD type = 0;
    DWORD size = sizeof(*value);
    // The type is checked as well, since a short value of another type would also fit the four
    // bytes.
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

// The part of the program's folder (lower-cased) that holds the platform: before its last
// "\share", else before its last separator.
std::string PlatformRoot()
{
    char folder[MAX_PATH] = {};
    if (!GetModuleFolder(folder))
        return std::string();
    std::string lower(folder);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : lower) {
        if (c == '/')
            c = '\\';
    }
    // Case and slashes are evened out first, so "C:/Games/Share/Chess" matches and gives
    // "c:\games".
    size_t share = lower.rfind("\\share");
    if (share != std::string::npos)
        return lower.substr(0, share);
    size_t last = lower.rfind('\\');
    return last == std::string::npos ? std::string() : lower.substr(0, last);
}

} // namespace

ProxySettings ReadProxySettings()
{
    ProxySettings settings;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return settings;
    DWORD enable = 0;
    // Reading stops at the first value that fails, and what was read before it stays in the
    // struct, so a filled server name alone does not mean the proxy is on.
    bool read = ReadDword(key, "ProxyEnable", &enable) &&
                QueryRegString(key, "SocksServer", settings.m_szServer, sizeof(settings.m_szServer)) &&
                ReadDword(key, "SocksPort", &settings.m_dwPort) && ReadDword(key, "SocksVersion", &settings.m_dwVersion);
    settings.m_bEnabled = read && enable != 0 && settings.m_szServer[0] != 0 && settings.m_dwPort != 0 &&
                          (settings.m_dwVersion == 4 || settings.m_dwVersion == 5);
    if (settings.m_bEnabled) {
        // A missing name or password does not switch the proxy off, as the results are not looked
        // at.
        QueryRegString(key, "UserName", settings.m_szUserName, sizeof(settings.m_szUserName));
        QueryRegString(key, "Password", settings.m_szPassword, sizeof(settings.m_szPassword));
    }
    RegCloseKey(key);
    return settings;
}

CString FindLangRscIni()
{
    std::string root = PlatformRoot();
    if (!root.empty()) {
        std::string beside = root + "\\Share\\LangRsc.ini";
        if (FileExists(beside.c_str()))
            return CString(beside.c_str());
    }
    CString shared = LangRscPath(GetSharePath());
    if (!shared.IsEmpty() && FileExists(shared))
        return shared;
    return CString();
}

int LookupPort80(UINT port)
{
    CString ini = FindLangRscIni();
    if (ini.IsEmpty())
        return 0;
    // The largest 32-bit port value takes 10 digits and the zero, so 16 bytes are enough.
    char key[16];
    std::snprintf(key, sizeof(key), "%u", port);
    return int(GetPrivateProfileIntA("P80Port", key, 0, ini));
}
