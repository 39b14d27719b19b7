/*
 * Reads and writes profile values as typed registry values below HKEY_CURRENT_USER. The read
 * methods go through Query and then check the stored type, while writes go through Set, which
 * creates the key when needed. Deletions are handled inside WriteString and bypass Set. The object
 * has no fields: every call opens its key afresh and closes it on return.
 */
#include "host/afx/RegistryProfileStore.h"

#include "host/kernel/registry.h"

#include <cstring>

namespace {

// Joins key and section with a backslash: "A\B" and "C" give "A\B\C". A null or empty section
// gives the key itself.
CString KeyPath(LPCTSTR key, LPCTSTR section)
{
    CString path(key);
    if (section && *section) {
        path += "\\";
        path += section;
    }
    return path;
}

// Closes a registry key at the end of a scope.
struct CKeyScope {
    // Stays null until an open succeeds, so a failed open closes nothing.
    HKEY key = nullptr;
    ~CKeyScope()
    {
        if (key)
            RegCloseKey(key);
    }
};

} // namespace

BOOL CRegistryProfileStore::Query(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& type, std::vector<BYTE>& data)
{
    CKeyScope open;
    if (key == nullptr || entry == nullptr ||
        RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(key, section), 0, KEY_READ, &open.key) != ERROR_SUCCESS)
        return FALSE;
    DWORD size = 0;
    // The first call passes no buffer and learns just the size; the second fetches the bytes into
    // a buffer of that size.
    if (RegQueryValueExA(open.key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return FALSE;
    data.assign(size, 0);
    return RegQueryValueExA(open.key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
}

BOOL CRegistryProfileStore::Set(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD type, const BYTE* data, DWORD size)
{
    CKeyScope open;
    // Opens the key or creates it, so a first write needs no preparation. The callers reject a
    // null entry beforehand.
    if (key == nullptr || RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(key, section), 0, nullptr, 0, KEY_WRITE, nullptr,
                                          &open.key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    return RegSetValueExA(open.key, entry, 0, type, data, size) == ERROR_SUCCESS;
}

BOOL CRegistryProfileStore::ReadString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, CString& value)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!Query(key, section, entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // Registry text may lack its final zero, so the scan is bounded by the stored size.
    const char* text = reinterpret_cast<const char*>(data.data());
    value = CString(text, int(strnlen(text, data.size())));  // the stored text ends at its zero
    return TRUE;
}

BOOL CRegistryProfileStore::ReadInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& value)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!Query(key, section, entry, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
        return FALSE;
    // Assembled low byte first, the order WriteInt uses: bytes 10 01 00 00 (hex) give 0x110, which
    // is 272.
    value = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
    return TRUE;
}

BOOL CRegistryProfileStore::ReadBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& value)
{
    DWORD type = 0;
    // Query fills value before the type is checked, so its contents count only when TRUE is
    // returned.
    return Query(key, section, entry, type, value) && type == REG_BINARY;
}

BOOL CRegistryProfileStore::WriteString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (key == nullptr)
        return FALSE;
    if (entry == nullptr) {
        if (section == nullptr || *section == 0)
            return FALSE;  // the profile's own key is never deleted this way
        // Removes the section with its subkeys. A section that is already absent counts as
        // deleted.
        LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, KeyPath(key, section));
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    if (value == nullptr) {
        CKeyScope open;
        // A key that does not open is treated as having no such entry, so the deletion reports
        // success.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(key, section), 0, KEY_WRITE, &open.key) != ERROR_SUCCESS)
            return TRUE;
        LONG status = RegDeleteValueA(open.key, entry);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    CString text(value);
    // The length includes the closing zero: "abc" is stored as 4 bytes.
    return Set(key, section, entry, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()), DWORD(text.GetLength() + 1));
}

BOOL CRegistryProfileStore::WriteInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD value)
{
    const BYTE data[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return entry != nullptr && Set(key, section, entry, REG_DWORD, data, sizeof(data));
}

BOOL CRegistryProfileStore::WriteBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size)
{
    // Null data is accepted just for size 0, which stores an empty value.
    return entry != nullptr && (data != nullptr || size == 0) && Set(key, section, entry, REG_BINARY, data, size);
}
