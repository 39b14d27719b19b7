#include "platform/net/RelaySettings.h"

#include "host/base/gbk.h"
#include "host/kernel/profile.h"
#include "host/kernel/registry.h"
#include "platform/log/LogFile.h"
#include "platform/net/ProxySettings.h"
#include "platform/settings/SharedRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kDebugSection[] = "Debug";
constexpr char kSettingSection[] = "Setting";
constexpr char kUseRelayNetKey[] = "UseRelayNet";
constexpr int kListValueBytes = 1024;
constexpr int kRecordValueBytes = 10;

std::string PortName(UINT port)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%lu", static_cast<unsigned long>(port));
    return name;
}

} // namespace

void CRelaySettings::CopyField(char* field, size_t size, LPCSTR src, LPCSTR what)
{
    src = src ? src : "";
    size_t fit = GbkFitLength(src, size - 1);
    std::memcpy(field, src, fit);
    field[fit] = 0;
    if (src[fit] != 0)
        TheLog().Printf("【CRelaySettings::CopyField】%s longer than %zu bytes, cut", what, size - 1);
}

void CRelaySettings::ReadAll()
{
    ReadShareFolder();
    ReadRelayPort();
    ReadPort80Mode();
    ReadOtherProxy();
    ReadRelayCredentials();
    OpenLogAndReadEncrypt();
}

void CRelaySettings::ReadShareFolder()
{
    m_szShareFolder[0] = 0;
    CString path = GetSharePath();
    if (path.IsEmpty())
        return;
    // A cut folder would name another place: refuse it rather than shorten it.
    if (path.GetLength() > MAX_PATH - 1) {
        TheLog().Printf("【CRelaySettings::ReadShareFolder】share folder of %d bytes refused", path.GetLength());
        return;
    }
    std::strcpy(m_szShareFolder, path);
    size_t length = std::strlen(m_szShareFolder);
    if (m_szShareFolder[length - 1] != '\\') {
        m_szShareFolder[length] = '\\';
        m_szShareFolder[length + 1] = 0;
    }
}

CString CRelaySettings::FilePath(LPCSTR name) const
{
    return CString(m_szShareFolder) + name;
}

void CRelaySettings::ReadRelayPort()
{
    UINT port = GetPrivateProfileIntA(kRelayIniSection, "Port", int(kDefaultRelayPort), FilePath(kRelayLangRscFile));
    if (port == 0 || port > 65535) {
        TheLog().Printf("【CRelaySettings::ReadRelayPort】port %u refused, %u kept", port, kDefaultRelayPort);
        port = kDefaultRelayPort;
    }
    m_nRelayPort = port;
}

void CRelaySettings::ReadPort80Mode()
{
    m_dwPort80Mode = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShareKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExA(key, "Use80PortSvr", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD)
        m_dwPort80Mode = value;
    RegCloseKey(key);
}

void CRelaySettings::ReadOtherProxy()
{
    m_dwOtherProxy = ReadProxySettings().m_bEnabled ? 1 : 0;
}

void CRelaySettings::ReadRelayCredentials()
{
    CString ini = FilePath(kRelayLangRscFile);
    char value[256] = {};
    GetPrivateProfileStringA(kRelayIniSection, "RelayUser", "", value, sizeof(value), ini);
    CopyField(m_szRelayUser, sizeof(m_szRelayUser), value, "RelayUser");
    GetPrivateProfileStringA(kRelayIniSection, "RelayPwd", "", value, sizeof(value), ini);
    CopyField(m_szRelayPassword, sizeof(m_szRelayPassword), value, "RelayPwd");
}

int CRelaySettings::ReadDebugInt(LPCSTR key)
{
    return int(GetPrivateProfileIntA(kDebugSection, key, -1, FilePath(kRelayStateFile)));
}

void CRelaySettings::OpenLogAndReadEncrypt()
{
    if (ReadDebugInt("log") > 0)
        m_log.Open(FilePath(kRelayLogFile));
    m_dwEncrypt = ReadDebugInt("Encrypt") == 0 ? 0 : 1;
}

BOOL CRelaySettings::FindRelayAddress(UINT port, BOOL port80Mode)
{
    m_szRelayAddress[0] = 0;
    CString ini = FilePath(kRelayLangRscFile);
    char value[kListValueBytes] = {};
    if (port80Mode) {
        GetPrivateProfileStringA(kRelayIniSection, "80PortIP", "", value, sizeof(value), ini);
        CopyField(m_szRelayAddress, sizeof(m_szRelayAddress), value, "80PortIP");
        return m_szRelayAddress[0] != 0;
    }
    for (int list = 1; list <= kRelayListCount; ++list) {
        char key[8];
        std::snprintf(key, sizeof(key), "%d", list);
        if (GetPrivateProfileStringA(kRelayIniSection, key, "", value, sizeof(value), ini) == 0)
            return FALSE;
        // The first token is the relay's address; only the later ones are ports.
        char* save = nullptr;
        char* address = strtok_r(value, ";", &save);
        for (char* token = strtok_r(nullptr, ";", &save); address && token; token = strtok_r(nullptr, ";", &save)) {
            if (std::atol(token) == long(port)) {
                CopyField(m_szRelayAddress, sizeof(m_szRelayAddress), address, "relay address");
                return TRUE;
            }
        }
    }
    return FALSE;
}

std::string CRelaySettings::EncodeName(const char* name, size_t length) const
{
    if (!name || length == 0)
        return std::string();
    if (m_dwEncrypt == 0)
        return std::string(name, length);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        BYTE byte = BYTE(name[i]) ^ kRelayNameKey;
        encoded += kDigits[byte >> 4];
        encoded += kDigits[byte & 0x0F];
    }
    return encoded;
}

BOOL CRelaySettings::GetUseRelayNet()
{
    std::string section = EncodeName(kSettingSection);
    std::string key = EncodeName(kUseRelayNetKey);
    int value = int(GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, FilePath(kRelayStateFile)));
    if (value < 0) {
        SetUseRelayNet(TRUE);
        return TRUE;
    }
    return value != 0;
}

BOOL CRelaySettings::SetUseRelayNet(BOOL on)
{
    std::string section = EncodeName(kSettingSection);
    std::string key = EncodeName(kUseRelayNetKey);
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), on ? "1" : "0", FilePath(kRelayStateFile));
}

BOOL CRelaySettings::HasRecord(LPCSTR host, UINT port)
{
    if (!host || !host[0])
        return FALSE;
    std::string section = EncodeName(PortName(port));
    std::string key = EncodeName(host ? host : "");
    char value[kRecordValueBytes] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof(value), FilePath(kRelayStateFile));
    return value[0] != 0;
}

BOOL CRelaySettings::SetRecord(LPCSTR host, UINT port)
{
    std::string section = EncodeName(PortName(port));
    std::string key = EncodeName(host ? host : "");
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), "1", FilePath(kRelayStateFile));
}

BOOL CRelaySettings::DeleteRecord(LPCSTR host, UINT port)
{
    std::string section = EncodeName(PortName(port));
    std::string key = EncodeName(host ? host : "");
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, FilePath(kRelayStateFile));
}

void CRelaySettings::ApplySpeedOverrides(RelaySpeedParams& params)
{
    struct Override {
        LPCSTR key;
        int* field;
        LPCSTR line;
    };
    const Override overrides[] = {
        {"valve", &params.valve, "[调试]重新设置阀值"},
        {"roomavg", &params.roomAvg, "[调试]重新设置Room测速采样数"},
        {"gsavg", &params.gsAvg, "[调试]重新设置直连GS测速采样数"},
        {"gstick", &params.gsTick, "[调试]重新设置直连测速间隔"},
        {"sendstat", &params.sendStat, "[调试]重新设置发送统计数据时间间隔"},
    };
    for (const Override& o : overrides) {
        int value = ReadDebugInt(o.key);
        if (value > 0) {
            *o.field = value;
            m_log.Printf("%s", o.line);
        }
    }
}
