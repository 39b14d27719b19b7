#pragma once
// Where the application profile lives once CWinApp::SetRegistryKey is called: a store of
// registry-style keys. The default is the registry (RegistryProfileStore.h); tests plug in the
// in-memory store with AfxSetProfileStore. Keys, section and entry names match without regard to ASCII
// letter case; a value has one kind (text, number or bytes) and reads of another kind find nothing.

#include "host/base/CString.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    // key: the profile's path, e.g. "Software\TessalyNet\Game\TORVA"; section "" is the key itself,
    // any other section its subkey. FALSE when there is no such value.
    virtual BOOL ReadString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, CString& value) = 0;
    virtual BOOL ReadInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& value) = 0;
    virtual BOOL ReadBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& value) = 0;
    // entry null deletes the section; value null deletes the entry.
    virtual BOOL WriteString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, LPCTSTR value) = 0;
    virtual BOOL WriteInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD value) = 0;
    virtual BOOL WriteBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size) = 0;
};

class CMemoryProfileStore final : public IProfileStore {
public:
    BOOL ReadString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, CString& value) override;
    BOOL ReadInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& value) override;
    BOOL ReadBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& value) override;
    BOOL WriteString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, LPCTSTR value) override;
    BOOL WriteInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD value) override;
    BOOL WriteBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size) override;

private:
    enum class Kind { Text, Number, Bytes };
    struct Value {
        Kind kind;
        std::string text;
        DWORD number = 0;
        std::vector<BYTE> bytes;
    };
    static std::string Path(LPCTSTR key, LPCTSTR section);
    static std::string Fold(LPCTSTR text);
    const Value* Find(LPCTSTR key, LPCTSTR section, LPCTSTR entry, Kind kind);
    BOOL Store(LPCTSTR key, LPCTSTR section, LPCTSTR entry, Value value);

    std::mutex m_lock;
    std::map<std::string, std::map<std::string, Value>> m_keys;  // guarded by m_lock
};

// Installs the store the application profile uses (null: the in-memory default). Returns the
// previous one.
IProfileStore* AfxSetProfileStore(IProfileStore* store);
IProfileStore& AfxGetProfileStore();
