// The handle-to-object map: permanent objects (those that own or subclassed their window) for the
// whole process; temporary objects per thread, made on demand by FromHandle and deleted at the
// thread's idle time.

#include "host/afx/Wnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Never destroyed: objects with static lifetime may look here while the process exits.
struct CPermanentMap {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> objects;  // guarded by lock
};
CPermanentMap& Permanent()
{
    static CPermanentMap* map = new CPermanentMap;
    return *map;
}

// Temporary objects must not destroy their window when they go.
struct CTempMap {
    std::map<HWND, CWnd*> objects;
    ~CTempMap() { Clear(); }
    void Clear()
    {
        for (auto& [hwnd, wnd] : objects) {
            wnd->m_hWnd = nullptr;
            delete wnd;
        }
        objects.clear();
    }
};
thread_local CTempMap t_temp;

} // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    std::lock_guard<std::mutex> guard(Permanent().lock);
    auto it = Permanent().objects.find(hWnd);
    return it == Permanent().objects.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd))
        return permanent;
    CWnd*& temp = t_temp.objects[hWnd];
    if (!temp) {
        temp = new CWnd;
        temp->m_hWnd = hWnd;
    }
    return temp;
}

void CWnd::DeleteTempMap()
{
    t_temp.Clear();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd || !::IsWindow(hWndNew))
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(Permanent().lock);
        if (!Permanent().objects.emplace(hWndNew, this).second)
            return FALSE;  // another object owns the window already
    }
    // A temporary object for the window is no longer wanted.
    auto it = t_temp.objects.find(hWndNew);
    if (it != t_temp.objects.end()) {
        it->second->m_hWnd = nullptr;
        delete it->second;
        t_temp.objects.erase(it);
    }
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd) {
        std::lock_guard<std::mutex> guard(Permanent().lock);
        auto it = Permanent().objects.find(hWnd);
        if (it != Permanent().objects.end() && it->second == this)
            Permanent().objects.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}
