#pragma once
// The application profile kept in the registry store under HKEY_CURRENT_USER: the default store of
// CWinApp once SetRegistryKey was called, so the profile survives the run.

#include "host/afx/ProfileStore.h"

class CRegistryProfileStore final : public IProfileStore {
public:
    BOOL ReadString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, CString& value) override;
    BOOL ReadInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& value) override;
    BOOL ReadBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& value) override;
    BOOL WriteString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, LPCTSTR value) override;
    BOOL WriteInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD value) override;
    BOOL WriteBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size) override;

private:
    // The raw value and its type; FALSE when the key or value is missing.
    static BOOL Query(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& type, std::vector<BYTE>& data);
    static BOOL Set(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD type, const BYTE* data, DWORD size);
};
