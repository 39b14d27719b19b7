/*
 * Chooses the store that holds profile settings and implements one that lives in memory.
 * AfxGetProfileStore returns the installed store, or a registry store made on first need. The
 * memory store maps a folded key and section path to entries, each tagged with its kind, and its
 * public reads and writes take m_lock for the whole map access.
 */
#include "host/afx/ProfileStore.h"

#include "host/afx/RegistryProfileStore.h"

#include "host/base/gbk.h"

#include <atomic>

namespace {

// Null means that the default store is in use.
std::atomic<IProfileStore*> g_store{nullptr};

// The registry keeps the profile across runs; tests install a store of their own.
IProfileStore& DefaultStore()
{
    // Never deleted, so it can still be used while other static objects are being destroyed.
    static CRegistryProfileStore* store = new CRegistryProfileStore;
    return *store;
}

} // namespace

IProfileStore* AfxSetProfileStore(IProfileStore* store)
{
    IProfileStore* previous = g_store.exchange(store);
    // Never null, so a caller can pass the result back later to restore the earlier store. The
    // replaced store is not deleted; its lifetime stays with the caller.
    return previous ? previous : &DefaultStore();
}

IProfileStore& AfxGetProfileStore()
{
    IProfileStore* store = g_store.load();
    return store ? *store : DefaultStore();
}

std::string CMemoryProfileStore::Fold(LPCTSTR text)
{
    // Null and empty text fold to the same name. The GBK-aware lowering makes lookups ignore case.
    std::string folded = text ? text : "";
    GbkMakeLower(folded.data(), folded.size());
    return folded;
}

std::string CMemoryProfileStore::Path(LPCTSTR key, LPCTSTR section)
{
    // Key "App" with section "View" gives "app\view"; a null or empty section leaves just "app".
    std::string path = Fold(key);
    if (section && *section)
        path += "\\" + Fold(section);
    return path;
}

// The caller must hold m_lock, and go on holding it while using the result, which points into the
// map. An entry stored as another kind counts as missing: a number is not readable as text.
const CMemoryProfileStore::Value* CMemoryProfileStore::Find(LPCTSTR key, LPCTSTR section, LPCTSTR entry, Kind kind)
{
    auto keyIt = m_keys.find(Path(key, section));
    if (keyIt == m_keys.end())
        return nullptr;
    auto valueIt = keyIt->second.find(Fold(entry));
    if (valueIt == keyIt->second.end() || valueIt->second.kind != kind)
        return nullptr;
    return &valueIt->second;
}

BOOL CMemoryProfileStore::ReadString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, CString& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Value* found = Find(key, section, entry, Kind::Text);
    if (!found)
        return FALSE;
    value = found->text;
    return TRUE;
}

BOOL CMemoryProfileStore::ReadInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Value* found = Find(key, section, entry, Kind::Number);
    if (!found)
        return FALSE;
    value = found->number;
    return TRUE;
}

BOOL CMemoryProfileStore::ReadBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Value* found = Find(key, section, entry, Kind::Bytes);
    if (!found)
        return FALSE;
    value = found->bytes;
    return TRUE;
}

BOOL CMemoryProfileStore::Store(LPCTSTR key, LPCTSTR section, LPCTSTR entry, Value value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string path = Path(key, section);
    // A null entry deletes instead of storing. For "app\view" the trailing backslash in the prefix
    // takes "app\view\x" as well but spares "app\viewer".
    if (!entry) {
        // The section goes with every key below it.
        std::string below = path + "\\";
        std::erase_if(m_keys, [&](const auto& item) { return item.first == path || item.first.starts_with(below); });
        return TRUE;
    }
    // Creates the section if needed and replaces an earlier value, even one of another kind.
    m_keys[path][Fold(entry)] = std::move(value);
    return TRUE;
}

BOOL CMemoryProfileStore::WriteString(LPCTSTR key, LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    // A null value removes just this entry, and succeeds even if it was not there. The lock is
    // taken inside this branch because Store locks the same non-recursive mutex itself.
    if (entry && !value) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto keyIt = m_keys.find(Path(key, section));
        if (keyIt != m_keys.end())
            keyIt->second.erase(Fold(entry));
        return TRUE;
    }
    return Store(key, section, entry, Value{Kind::Text, value ? value : "", 0, {}});
}

BOOL CMemoryProfileStore::WriteInt(LPCTSTR key, LPCTSTR section, LPCTSTR entry, DWORD value)
{
    // A null entry is refused here, since Store would take it as an order to delete the section.
    return entry ? Store(key, section, entry, Value{Kind::Number, {}, value, {}}) : FALSE;
}

BOOL CMemoryProfileStore::WriteBinary(LPCTSTR key, LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size)
{
    // Null data is accepted with size 0 and stores an empty value.
    if (!entry || (!data && size))
        return FALSE;
    return Store(key, section, entry, Value{Kind::Bytes, {}, 0, std::vector<BYTE>(data, data + size)});
}
