/*
 * Implements the registry calls on top of a shared tree of keys held by CRegistryStore. A handle
 * stands for a path and an access mask kept in one locked table; a call turns its handle into a
 * path, adds the parts of the subkey if there is one, and then walks the tree inside a Read or
 * Modify callback. A Modify callback sets changed to say whether it altered the tree. Open and
 * create end by issuing a new handle, which stays in the table until RegCloseKey.
 */
#include "host/kernel/registry.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/regstore.h"
#include "host/kernel/regtext.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using KeyPath = std::vector<std::string>;

// Holds a path and not a node pointer, because a delete can remove the node while the handle is
// open. If the key is created again at the same path, the old handle reaches the new key.
struct CRegHandle {
    KeyPath path;  // path[0] is the root's name
    REGSAM access;
};

struct CRegHandleTable {
    std::mutex lock;  // guards handles and next
    std::map<UINT_PTR, CRegHandle> handles;
    // Only counts up, so the value of a closed handle is not given to the next key opened.
    UINT_PTR next = 0x2000;
};

CRegHandleTable& Handles()
{
    static CRegHandleTable table;
    return table;
}

HKEY NewHandle(KeyPath path, REGSAM access)
{
    CRegHandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    UINT_PTR value = table.next;
    table.next += 4;
    table.handles[value] = {std::move(path), access};
    return reinterpret_cast<HKEY>(value);
}

// The path and access a key handle stands for.
LONG KeyOf(HKEY key, KeyPath& path, REGSAM& access)
{
    UINT_PTR value = reinterpret_cast<UINT_PTR>(key);
    // Root handles are fixed numbers that are not in the table: 0x80000001 picks index 1 of
    // kRegistryRootNames.
    if (value >= 0x80000000u && value <= 0x80000002u) {
        path = {kRegistryRootNames[value - 0x80000000u]};
        access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    CRegHandleTable& table = Handles();
    // The path is copied out under the lock, so the lock is already released when the caller goes
    // on to the store.
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.handles.find(value);
    if (it == table.handles.end())
        return ERROR_INVALID_HANDLE;
    path = it->second.path;
    access = it->second.access;
    return ERROR_SUCCESS;
}

// Splits "a\b\c" at backslashes that are not trail bytes of double-byte characters; empty parts
// are dropped.
LONG SplitSubKey(LPCSTR subKey, KeyPath& parts)
{
    parts.clear();
    if (subKey == nullptr)
        return ERROR_SUCCESS;
    std::string part;
    for (const char* p = subKey; *p;) {
        // A GBK trail byte can be 0x5C, the code of the backslash, so the text is stepped by whole
        // characters. "\A\\B\" gives "A" and "B".
        int length = GbkCharLength(p);
        if (length == 1 && *p == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part.append(p, size_t(length));
        }
        p += length;
    }
    if (!part.empty())
        parts.push_back(part);
    for (const std::string& name : parts) {
        if (name.size() > REG_MAX_KEY_NAME)
            return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

// The handle's path and the subkey's parts, both checked.
LONG Resolve(HKEY key, LPCSTR subKey, KeyPath& keyPath, KeyPath& subPath, REGSAM& access)
{
    LONG result = KeyOf(key, keyPath, access);
    if (result != ERROR_SUCCESS)
        return result;
    return SplitSubKey(subKey, subPath);
}

KeyPath Join(const KeyPath& a, const KeyPath& b)
{
    KeyPath joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

std::string NameOf(LPCSTR name)
{
    return name ? std::string(name) : std::string();
}

bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Type and needed size are reported before the buffer is judged, so a caller that gets
// ERROR_MORE_DATA knows how much to allocate. A string stored as "abc" needs 4 bytes, since
// RegSetValueExA keeps it without its zero and one is added here. Other types, REG_MULTI_SZ
// included, are copied byte for byte.
LONG CopyOut(const CRegValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type)
        *type = value.m_type;
    DWORD needed = DWORD(value.m_data.size() + (IsStringType(value.m_type) ? 1 : 0));
    if (dataSize == nullptr)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // The caller's capacity must be read before the needed size overwrites it.
    DWORD room = *dataSize;
    *dataSize = needed;
    if (data == nullptr)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, value.m_data.data(), value.m_data.size());
    if (IsStringType(value.m_type))
        data[value.m_data.size()] = 0;
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    KeyPath keyPath, subPath;
    REGSAM access = 0;
    LONG status = Resolve(key, subKey, keyPath, subPath, access);
    if (status != ERROR_SUCCESS)
        return status;
    status = CRegistryStore::Instance().Read([&](const CRegNode& top) -> LONG {
        // Two walks tell a handle whose own key is gone (ERROR_KEY_DELETED) from a subkey that
        // does not exist (ERROR_FILE_NOT_FOUND).
        const CRegNode* node = top.Walk(keyPath);
        if (node == nullptr)
            return ERROR_KEY_DELETED;
        return node->Walk(subPath) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    // desired is stored as given; setting and deleting values later test it for KEY_SET_VALUE, and
    // creating subkeys for KEY_CREATE_SUB_KEY.
    if (status == ERROR_SUCCESS)
        *result = NewHandle(Join(keyPath, subPath), desired);
    return status;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, void*, PHKEY result,
                     LPDWORD disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    KeyPath keyPath, subPath;
    REGSAM access = 0;
    LONG status = Resolve(key, subKey, keyPath, subPath, access);
    if (status != ERROR_SUCCESS)
        return status;
    bool anyCreated = false;
    status = CRegistryStore::Instance().Modify([&](CRegNode& top, bool& changed) -> LONG {
        CRegNode* node = top.Walk(keyPath);
        if (node == nullptr)
            return ERROR_KEY_DELETED;
        for (const std::string& name : subPath) {
            bool created = false;
            node = &node->ObtainChild(name, &created);
            anyCreated = anyCreated || created;
        }
        // The right to create matters only when a level was missing, so a handle without it can
        // still open existing keys through this call.
        if (anyCreated && (access & KEY_CREATE_SUB_KEY) == 0)
            return ERROR_ACCESS_DENIED;
        changed = anyCreated;
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    *result = NewHandle(Join(keyPath, subPath), desired);
    // Below a newly created level all further levels are new too, so anyCreated also tells whether
    // the last key is new.
    if (disposition)
        *disposition = anyCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

// Closing a root succeeds and does nothing. Closing another handle twice gives
// ERROR_INVALID_HANDLE the second time, because its entry is gone.
LONG RegCloseKey(HKEY key)
{
    UINT_PTR value = reinterpret_cast<UINT_PTR>(key);
    if (value >= 0x80000000u && value <= 0x80000002u)
        return ERROR_SUCCESS;
    CRegHandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.handles.erase(value) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    KeyPath keyPath;
    REGSAM access = 0;
    LONG status = KeyOf(key, keyPath, access);
    if (status != ERROR_SUCCESS)
        return status;
    return CRegistryStore::Instance().Read([&](const CRegNode& top) -> LONG {
        const CRegNode* node = top.Walk(keyPath);
        if (node == nullptr)
            return ERROR_KEY_DELETED;
        const CRegValue* value = node->FindValue(NameOf(name));
        if (value == nullptr)
            return LONG(ERROR_FILE_NOT_FOUND);
        // The copy is made inside the callback because value points into the store's tree.
        return CopyOut(*value, type, data, dataSize);
    });
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if ((data == nullptr && dataSize > 0) || dataSize > REG_MAX_VALUE_BYTES || (type == REG_DWORD && dataSize != 4))
        return ERROR_INVALID_PARAMETER;
    KeyPath keyPath;
    REGSAM access = 0;
    LONG status = KeyOf(key, keyPath, access);
    if (status != ERROR_SUCCESS)
        return status;
    if ((access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    std::string bytes(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")), dataSize);
    // "ab", a zero and "cd" are stored as "ab". With no zero, find gives npos and substr keeps all
    // the bytes.
    if (IsStringType(type))
        bytes = bytes.substr(0, bytes.find('\0'));
    return CRegistryStore::Instance().Modify([&](CRegNode& top, bool& changed) -> LONG {
        CRegNode* node = top.Walk(keyPath);
        if (node == nullptr)
            return ERROR_KEY_DELETED;
        node->SetValue(NameOf(name), type, bytes);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR name)
{
    KeyPath keyPath;
    REGSAM access = 0;
    LONG status = KeyOf(key, keyPath, access);
    if (status != ERROR_SUCCESS)
        return status;
    if ((access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    return CRegistryStore::Instance().Modify([&](CRegNode& top, bool& changed) -> LONG {
        CRegNode* node = top.Walk(keyPath);
        if (node == nullptr)
            return ERROR_KEY_DELETED;
        changed = node->RemoveValue(NameOf(name));
        return changed ? ERROR_SUCCESS : LONG(ERROR_FILE_NOT_FOUND);
    });
}

namespace {

// Removes the key at path; withChildren false refuses a key that has subkeys.
LONG DeleteKeyAt(const KeyPath& path, bool withChildren)
{
    // path[0] is a root's name, so a path of one part is a root key, which is not deleted.
    if (path.size() < 2)
        return ERROR_ACCESS_DENIED;
    KeyPath parentPath(path.begin(), path.end() - 1);
    return CRegistryStore::Instance().Modify([&](CRegNode& top, bool& changed) -> LONG {
        CRegNode* parent = top.Walk(parentPath);
        CRegNode* node = parent ? parent->FindChild(path.back()) : nullptr;
        if (node == nullptr)
            return LONG(ERROR_FILE_NOT_FOUND);
        if (!withChildren && !node->Children().empty())
            return LONG(ERROR_ACCESS_DENIED);
        changed = parent->RemoveChild(path.back());
        return ERROR_SUCCESS;
    });
}

} // namespace

// Without a subKey the joined path is the handle's own key, and that key is deleted. The handle
// stays in the table, and value calls through it then give ERROR_KEY_DELETED.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    KeyPath keyPath, subPath;
    REGSAM access = 0;
    LONG status = Resolve(key, subKey, keyPath, subPath, access);
    return status != ERROR_SUCCESS ? status : DeleteKeyAt(Join(keyPath, subPath), false);
}

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey)
{
    KeyPath keyPath, subPath;
    REGSAM access = 0;
    LONG status = Resolve(key, subKey, keyPath, subPath, access);
    if (status != ERROR_SUCCESS)
        return status;
    if (!subPath.empty())
        return DeleteKeyAt(Join(keyPath, subPath), true);
    // No subkey: empty the key itself and keep it.
    return CRegistryStore::Instance().Modify([&](CRegNode& top, bool& changed) -> LONG {
        CRegNode* node = top.Walk(keyPath);
        if (node == nullptr)
            return ERROR_KEY_DELETED;
        // The name and the changed flag have to be taken before the node is overwritten. Since
        // this path bypasses DeleteKeyAt, it works on a root as well.
        CRegNode emptied(node->Name());
        changed = !node->Values().empty() || !node->Children().empty();
        *node = std::move(emptied);
        return ERROR_SUCCESS;
    });
}

void SetRegistryStorePath(LPCSTR path)
{
    CRegistryStore::Instance().SetPath(path ? path : "");
}

void ReloadRegistryStore()
{
    CRegistryStore::Instance().Reload();
}

std::string TakeRegistryStoreNotice()
{
    return CRegistryStore::Instance().TakeLoadNotice();
}
