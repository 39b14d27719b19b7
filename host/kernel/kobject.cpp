#include "host/kernel/kobject.h"

#include "host/base/lasterror.h"

#include <map>
#include <mutex>

namespace {

struct CHandleTable {
    std::mutex lock;  // guards objects and next
    std::map<UINT_PTR, std::shared_ptr<CKernelObject>> objects;
    UINT_PTR next = 0x1000;
};

CHandleTable& Table()
{
    static CHandleTable table;
    return table;
}

} // namespace

HANDLE RegisterKernelObject(std::shared_ptr<CKernelObject> object)
{
    CHandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Handle values step by 4 and are never reused, so a stale handle never names a new object.
    UINT_PTR value = table.next;
    table.next += 4;
    table.objects[value] = std::move(object);
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<CKernelObject> FindKernelObject(HANDLE handle)
{
    CHandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<CKernelObject> closing;
    {
        CHandleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (it == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        closing = std::move(it->second);
        table.objects.erase(it);
    }
    // The object's destructor runs here, outside the table's lock.
    return TRUE;
}
