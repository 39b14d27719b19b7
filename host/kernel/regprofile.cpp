/*
 * Maps section and entry names to values under HKEY_CURRENT_USER through the registry calls. An
 * access first builds its key path from the stored names under the lock, then talks to the
 * registry with the lock released, so a rename during the call does not redirect it. Reads end in
 * the caller's default when a step fails, and storing a value creates its key on demand.
 * CProfileNameSwitch changes the shared name itself, so other threads using the same profile see
 * the switched name too.
 */
#include "host/kernel/regprofile.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/registry.h"

namespace {

// An open key closed at the end of the scope.
class CKeyHolder {
public:
    ~CKeyHolder()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // Stays null when the open fails, which is how the destructor knows there is nothing to close.
    HKEY m_key = nullptr;
};

} // namespace

void CRegProfile::SetRegistryKey(LPCSTR key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_key = key ? key : "";
}

void CRegProfile::SetProfileName(LPCSTR name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_profile = name ? name : "";
}

CString CRegProfile::GetRegistryKey() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return CString(m_key);
}

CString CRegProfile::GetProfileName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return CString(m_profile);
}

CString CRegProfile::GetSectionKeyPath(LPCSTR section) const
{
    // One lock covers both names, so the path cannot mix an old key with a new profile. Key "A\B",
    // profile "Game" and section "Video" give "Software\A\B\Game\Video".
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_key.empty())
        return CString();
    std::string path = "Software\\" + m_key + "\\" + m_profile;
    if (section && *section)
        path += std::string("\\") + section;
    return CString(path);
}

CString CRegProfile::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR def) const
{
    CString fallback(def ? def : "");
    CString path = GetSectionKeyPath(section);
    CKeyHolder key;
    if (path.IsEmpty() || entry == nullptr || RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key.m_key) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer: it fetches just type and size, so a value of another type
    // is turned down before anything is allocated.
    if (RegQueryValueExA(key.m_key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    CString value;
    LPSTR buffer = value.GetBuffer(int(size));
    LONG status = RegQueryValueExA(key.m_key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    // -1 takes the length up to the first zero in the buffer; 0 drops whatever a failed query left
    // there.
    value.ReleaseBuffer(status == ERROR_SUCCESS ? -1 : 0);
    return status == ERROR_SUCCESS ? value : fallback;
}

UINT CRegProfile::GetProfileInt(LPCSTR section, LPCSTR entry, int def) const
{
    CString path = GetSectionKeyPath(section);
    CKeyHolder key;
    if (path.IsEmpty() || entry == nullptr || RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key.m_key) != ERROR_SUCCESS)
        return UINT(def);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExA(key.m_key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return UINT(def);
    return value;
}

BOOL CRegProfile::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    CString path = GetSectionKeyPath(section);
    if (path.IsEmpty())
        return FALSE;
    if (entry == nullptr) {
        // Without this test a null or empty section would resolve to the profile's own key and the
        // tree deletion would take all sections.
        if (section == nullptr || *section == 0)
            return FALSE;
        LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, path);
        return status == ERROR_SUCCESS || status == LONG(ERROR_FILE_NOT_FOUND);
    }
    CKeyHolder key;
    if (value == nullptr) {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &key.m_key) != ERROR_SUCCESS)
            return TRUE;
        LONG status = RegDeleteValueA(key.m_key, entry);
        return status == ERROR_SUCCESS || status == LONG(ERROR_FILE_NOT_FOUND);
    }
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key.m_key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The length counts the terminating zero, so an empty string is stored as one byte.
    return RegSetValueExA(key.m_key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          DWORD(lstrlenA(value) + 1)) == ERROR_SUCCESS;
}

BOOL CRegProfile::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    CString path = GetSectionKeyPath(section);
    CKeyHolder key;
    if (path.IsEmpty() || entry == nullptr ||
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key.m_key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // A negative number keeps its bit pattern: -1 is stored as 0xFFFFFFFF, and GetProfileInt's
    // UINT turns back into -1 when cast to int.
    DWORD number = DWORD(value);
    return RegSetValueExA(key.m_key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)) ==
           ERROR_SUCCESS;
}

CRegProfile& TheAppProfile()
{
    static CRegProfile profile;
    return profile;
}

// The old name is saved in the initialiser list, before the body overwrites it.
CProfileNameSwitch::CProfileNameSwitch(CRegProfile& profile, LPCSTR name)
    : m_profile(profile), m_previous(profile.GetProfileName())
{
    m_profile.SetProfileName(name);
}

// Nested switches on one profile must end in reverse order, and a name set in between is lost
// here.
CProfileNameSwitch::~CProfileNameSwitch()
{
    m_profile.SetProfileName(m_previous);
}
