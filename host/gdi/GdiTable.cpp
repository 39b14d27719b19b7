/*
 * Owns each added object under its own address as the handle, with one mutex around the map and
 * the hold counts. Hold and Release count the holders; Delete destroys a free object at once but
 * only marks a held one, which the last Release then destroys. Objects taken out of the map are
 * destroyed after the mutex is let go, so a destructor may call the table again.
 */
#include "host/gdi/GdiObjects.h"

#include <mutex>
#include <unordered_map>

namespace {

struct CTable {
    std::mutex lock;  // guards objects
    std::unordered_map<const void*, std::unique_ptr<CGdiObj>> objects;
};

CTable& Table()
{
    static CTable* table = new CTable;  // lives to the end of the process: stock objects outlive statics
    return *table;
}

}  // namespace

namespace GdiTable {

void* Add(std::unique_ptr<CGdiObj> object)
{
    if (!object)
        return nullptr;
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Read before the move, which leaves object empty.
    void* handle = object.get();
    t.objects.emplace(handle, std::move(object));
    return handle;
}

CGdiObj* Find(const void* handle)
{
    if (handle == nullptr)
        return nullptr;
    // The lock covers the lookup, not the later use of the returned pointer.
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second.get();
}

bool Remove(const void* handle)
{
    // Declared outside the locked block so that it is destroyed after it. Unlike Delete, this
    // ignores holders and the stock mark.
    std::unique_ptr<CGdiObj> doomed;
    CTable& t = Table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.objects.find(handle);
        if (it == t.objects.end())
            return false;
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

bool Hold(const void* handle, HoldFor purpose)
{
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(handle);
    if (it == t.objects.end())
        return false;
    CGdiObj* o = it->second.get();
    // Keeping still succeeds on an object marked for deletion, so a saved state can hold on to
    // what its DC had.
    if (purpose != HoldFor::Keeping && o->m_deletePending)
        return false;
    if (purpose == HoldFor::SelectingAlone && o->m_selected > 0 && !o->m_stock)
        return false;
    ++o->m_selected;
    return true;
}

void Release(const void* handle)
{
    std::unique_ptr<CGdiObj> doomed;  // destroyed after the lock is let go
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(handle);
    // An unmatched release is ignored, so the count stays at zero or above.
    if (it == t.objects.end() || it->second->m_selected <= 0)
        return;
    if (--it->second->m_selected == 0 && it->second->m_deletePending) {
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
}

bool Delete(const void* handle)
{
    // Declared before the guard: locals go in reverse order, so the mutex is free before the
    // object is destroyed.
    std::unique_ptr<CGdiObj> doomed;
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(handle);
    if (it == t.objects.end() || it->second->Kind() == OBJ_DC || it->second->Kind() == OBJ_MEMDC)
        return false;
    CGdiObj* o = it->second.get();
    if (o->m_stock)
        return true;
    if (o->m_selected > 0) {
        // Still selected somewhere: it goes when the last DC lets it go, so nothing dangles.
        o->m_deletePending = true;
        return true;
    }
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

size_t Count()
{
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.objects.size();
}

}  // namespace GdiTable
