#pragma once
// The application profile in the registry: values live under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, the section with the empty
// name being the profile's own key. The application object forwards its profile calls here;
// code that switches the profile name for a read (to "Share", the platform's shared key) uses
// CProfileNameSwitch.

#include "host/base/CString.h"
#include "host/base/windef.h"

#include <mutex>
#include <string>

class CRegProfile {
public:
    CRegProfile() = default;
    CRegProfile(const CRegProfile&) = delete;
    CRegProfile& operator=(const CRegProfile&) = delete;

    // "TessalyNet\Game". Until a key is set, reads give their defaults and writes fail.
    void SetRegistryKey(LPCSTR key);
    void SetProfileName(LPCSTR name);
    CString GetRegistryKey() const;
    CString GetProfileName() const;
    // "Software\<key>\<profile>[\<section>]" under HKEY_CURRENT_USER; empty without a key.
    CString GetSectionKeyPath(LPCSTR section) const;

    // A string value (REG_SZ or REG_EXPAND_SZ, not expanded); def (null = "") otherwise.
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR def = nullptr) const;
    // A REG_DWORD value; def otherwise.
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int def) const;
    // entry null deletes the section with everything in it (not the profile's own key); value null
    // deletes the value. TRUE when the profile holds what was asked afterwards.
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);

private:
    mutable std::mutex m_lock;  // guards m_key and m_profile
    std::string m_key;
    std::string m_profile;
};

// The application's profile (one per process).
CRegProfile& TheAppProfile();

// Switches a profile's name for a scope and restores the previous name after it.
class CProfileNameSwitch {
public:
    CProfileNameSwitch(CRegProfile& profile, LPCSTR name);
    ~CProfileNameSwitch();
    CProfileNameSwitch(const CProfileNameSwitch&) = delete;
    CProfileNameSwitch& operator=(const CProfileNameSwitch&) = delete;

private:
    CRegProfile& m_profile;
    CString m_previous;
};
