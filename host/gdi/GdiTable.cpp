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
    void* handle = object.get();
    t.objects.emplace(handle, std::move(object));
    return handle;
}

CGdiObj* Find(const void* handle)
{
    if (handle == nullptr)
        return nullptr;
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second.get();
}

bool Remove(const void* handle)
{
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

size_t Count()
{
    CTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.objects.size();
}

}  // namespace GdiTable
