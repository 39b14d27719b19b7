/*
 * Keeps the windows as records in a map keyed by handle, tied into a tree by parent handles and by
 * child lists in z-order, with the desktop as its root. The map owns a record while the parent's
 * list merely names it, so Insert and Link, or Unlink and Erase, are separate steps. Geometry and
 * visibility are found by climbing the parents, the window under a point by descending the lists.
 * A thread gets its queue on first use, and a reaper removes that queue and the thread's remaining
 * windows when the thread ends.
 */
#include "host/user/WindowManager.h"

#include "host/base/gbk.h"
#include "host/kernel/sync.h"
#include "host/user/backend.h"
#include "host/user/internal.h"

#include <algorithm>
#include <cstdio>

namespace {

// Removes a thread's queue when the thread ends. After it ran, the thread makes no new reaper
// (the main thread may still call in from static destructors; its queue is then simply kept).
thread_local bool t_reaperArmed = false;
thread_local bool t_threadEnding = false;

struct CQueueReaper {
    ~CQueueReaper()
    {
        // Set first, so that a later CurrentQueue call on this thread does not arm a reaper that
        // is already being destroyed.
        t_threadEnding = true;
        CWindowManager& wm = CWindowManager::Instance();
        std::lock_guard<CUserLock> guard(wm.Lock());
        wm.RemoveQueue(GetCurrentThreadId());
    }
};

void ArmQueueReaper()
{
    if (t_reaperArmed || t_threadEnding)
        return;
    t_reaperArmed = true;
    // Built when a thread first passes this line, which also schedules its destructor for the end
    // of that thread.
    thread_local CQueueReaper reaper;
    (void)reaper;
}

} // namespace

std::string FoldName(LPCSTR name)
{
    std::string folded = NameOrAtom(name);
    GbkMakeLower(folded.data(), folded.size());
    return folded;
}

bool IsIntAtom(LPCSTR name)
{
    // MAKEINTATOM stores a 16-bit number in the pointer itself, so a value below 0x10000 is an
    // atom and must not be read as a string.
    return name && reinterpret_cast<ULONG_PTR>(name) < 0x10000;
}

std::string NameOrAtom(LPCSTR name)
{
    if (!name)
        return std::string();
    if (IsIntAtom(name)) {
        char text[16];
        // Atom 32769 becomes "#32769", the form of the desktop's class name below.
        std::snprintf(text, sizeof(text), "#%u", unsigned(reinterpret_cast<ULONG_PTR>(name)));
        return text;
    }
    return name;
}

CWindowManager& CWindowManager::Instance()
{
    // Never destroyed: windows may still be destroyed by static destructors at exit.
    static CWindowManager* manager = new CWindowManager;
    return *manager;
}

CWindowManager::CWindowManager()
{
    auto cls = std::make_shared<CWindowClass>();
    cls->name = "#32769";
    cls->proc = DefWindowProc;
    auto desktop = std::make_unique<CWindowRecord>();
    desktop->hwnd = NewHandle();
    desktop->cls = cls;
    desktop->proc = DefWindowProc;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    // The desktop keeps threadId 0 and a null parent: no thread owns it, and climbing the parents
    // ends here.
    m_desktop = desktop->hwnd;
    m_windows.emplace(m_desktop, std::move(desktop));
    // The manager is passed along because Instance() is still initialising its static at this
    // point and must not be entered again.
    AddSystemClasses(*this);
}

CWindowRecord* CWindowManager::Find(HWND hwnd)
{
    USER_CHECK_LOCKED("CWindowManager::Find");
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

CWindowRecord* CWindowManager::FindAlive(HWND hwnd)
{
    CWindowRecord* rec = Find(hwnd);
    // A window in the middle of its destruction is still returned by Find, but not here.
    return rec && rec->state == CWindowRecord::State::Alive ? rec : nullptr;
}

CWindowRecord& CWindowManager::Desktop()
{
    CWindowRecord& desktop = *Find(m_desktop);
    // The size is read anew on each call, so the desktop's rectangle follows the screen.
    SIZE screen = ScreenSize();
    desktop.rect = RECT{0, 0, screen.cx, screen.cy};
    desktop.client = desktop.rect;
    return desktop;
}

bool CWindowManager::IsDescendant(HWND ancestor, HWND hwnd)
{
    for (CWindowRecord* rec = Find(hwnd); rec; rec = Find(rec->parent)) {
        // Tested before the desktop ends the climb, so the desktop counts as an ancestor of the
        // windows below it.
        if (rec->hwnd == ancestor)
            return true;
        if (rec->hwnd == m_desktop)
            break;
    }
    return false;
}

HWND CWindowManager::Root(HWND hwnd)
{
    CWindowRecord* rec = Find(hwnd);
    while (rec && rec->hwnd != m_desktop && !IsTopLevel(*rec))
        rec = Find(rec->parent);
    // The desktop itself and unknown handles have no root and give null.
    return rec && rec->hwnd != m_desktop ? rec->hwnd : nullptr;
}

bool CWindowManager::IsVisibleChain(const CWindowRecord& rec)
{
    for (const CWindowRecord* r = &rec; r && r->hwnd != m_desktop; r = Find(r->parent)) {
        if (!(r->style & WS_VISIBLE))
            return false;
    }
    return true;
}

POINT CWindowManager::ClientOrigin(const CWindowRecord& rec)
{
    if (rec.hwnd == m_desktop)
        return POINT{0, 0};
    // Each client rectangle is relative to the parent's client area, so the offsets add up: a
    // child at 10,20 in a top-level window whose client area starts at 108,131 has its origin at
    // 118,151.
    POINT origin{rec.client.left, rec.client.top};
    if (CWindowRecord* parent = Find(rec.parent)) {
        POINT base = ClientOrigin(*parent);
        origin.x += base.x;
        origin.y += base.y;
    }
    return origin;
}

RECT CWindowManager::ScreenRect(const CWindowRecord& rec)
{
    if (rec.hwnd == m_desktop)
        return Desktop().rect;
    // The window rectangle is already in the parent's client coordinates, so only the parent's
    // origin is added, not the window's own.
    RECT r = rec.rect;
    if (CWindowRecord* parent = Find(rec.parent)) {
        POINT base = ClientOrigin(*parent);
        OffsetRect(&r, base.x, base.y);
    }
    return r;
}

std::vector<HWND> CWindowManager::Subtree(HWND hwnd)
{
    std::vector<HWND> out;
    CWindowRecord* rec = Find(hwnd);
    if (!rec)
        return out;
    out.push_back(hwnd);
    for (HWND child : rec->children) {
        std::vector<HWND> below = Subtree(child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::vector<HWND> CWindowManager::TopLevel()
{
    return Find(m_desktop)->children;
}

HWND CWindowManager::NewHandle()
{
    // Handles are never reused, so a stale handle can never reach a newer window.
    HWND hwnd = reinterpret_cast<HWND>(m_nextHandle);
    m_nextHandle += 2;
    return hwnd;
}

void CWindowManager::Insert(std::unique_ptr<CWindowRecord> rec)
{
    HWND hwnd = rec->hwnd;
    m_windows.emplace(hwnd, std::move(rec));
}

void CWindowManager::Erase(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    CWindowRecord& rec = *it->second;
    // The DCs go while the record still exists, and the damage is worked out before the erase
    // because ScreenRect needs the record. A window hidden by WM_SETREDRAW still has pixels on the
    // screen, so it counts as well. The parent's list is not touched: Unlink has to come first.
    DropWindowDCs(rec);
    if (rec.surface && ((rec.style & WS_VISIBLE) || !rec.redraw))
        DamageScreen(ScreenRect(rec));
    m_windows.erase(it);
}

void CWindowManager::Unlink(CWindowRecord& rec)
{
    if (CWindowRecord* parent = Find(rec.parent))
        std::erase(parent->children, rec.hwnd);
}

void CWindowManager::Link(CWindowRecord& rec, HWND after)
{
    CWindowRecord* parent = Find(rec.parent);
    if (!parent)
        return;
    std::vector<HWND>& list = parent->children;
    // Taken out first, so that linking again moves the window instead of listing it twice; the
    // positions below are found after this, as erasing invalidates iterators.
    std::erase(list, rec.hwnd);
    bool topLevel = IsTopLevel(rec);
    bool topmost = topLevel && (rec.exStyle & WS_EX_TOPMOST);
    // The band of a top-level window: topmost windows come first, the others after them (an
    // empty band starts where the topmost ones end).
    auto isTopmost = [&](HWND other) {
        CWindowRecord* o = Find(other);
        return topLevel && o && (o->exStyle & WS_EX_TOPMOST);
    };
    auto topmostEnd = std::find_if_not(list.begin(), list.end(), isTopmost);
    auto bandBegin = topmost || !topLevel ? list.begin() : topmostEnd;
    auto bandEnd = topmost ? topmostEnd : list.end();
    auto pos = bandBegin;
    if (after == HWND_BOTTOM) {
        pos = bandEnd;
    } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
        // A window to follow that lies outside the band is ignored. With T topmost and A, B
        // ordinary, placing an ordinary window after T puts it at the start of its own band, just
        // before A.
        auto it = std::find(bandBegin, bandEnd, after);
        pos = it == bandEnd ? bandBegin : it + 1;
    }
    list.insert(pos, rec.hwnd);
    if (topLevel)
        DamageScreen(ScreenRect(rec));
}

void CWindowManager::BringToTop(CWindowRecord& rec)
{
    Link(rec, HWND_TOP);
    if (!IsTopLevel(rec))
        return;
    // Topmost owned windows stay where they are in their own band.
    std::vector<HWND> owned;
    // The owned windows are collected before any of them moves, since each Link reorders the
    // desktop's list.
    for (HWND hwnd : TopLevel()) {
        CWindowRecord* other = Find(hwnd);
        if (other && other->owner == rec.hwnd && !(other->exStyle & WS_EX_TOPMOST))
            owned.push_back(hwnd);
    }
    // The lowest first, so the owned windows keep their order among themselves.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        BringToTop(*Find(*it));
}

HWND CWindowManager::WindowFromPoint(POINT screen)
{
    HWND found = nullptr;
    std::vector<HWND> level = TopLevel();
    for (;;) {
        HWND next = nullptr;
        for (HWND hwnd : level) {
            CWindowRecord* rec = FindAlive(hwnd);
            if (!rec || !(rec->style & WS_VISIBLE))
                continue;
            if (!HitsShape(*rec, screen))
                continue;
            // The first hit is the uppermost one; siblings below it are not tried, even if this
            // one turns out to be disabled.
            next = hwnd;
            break;
        }
        if (!next)
            return found;
        CWindowRecord* rec = Find(next);
        // A disabled child leaves the point to its parent. A disabled top-level window is still
        // returned, as nothing has been found before it.
        if (found && (rec->style & WS_DISABLED))
            return found;
        found = next;
        POINT origin = ClientOrigin(*rec);
        RECT client = rec->client;
        // Moves the client rectangle to the screen. A point outside it lies on the frame, which
        // belongs to the window itself and not to a child.
        OffsetRect(&client, origin.x - rec->client.left, origin.y - rec->client.top);
        if (!PtInRect(&client, screen))
            return found;
        level = rec->children;
    }
}

CThreadQueue& CWindowManager::CurrentQueue()
{
    USER_CHECK_LOCKED("CWindowManager::CurrentQueue");
    DWORD tid = GetCurrentThreadId();
    auto it = m_queues.find(tid);
    if (it != m_queues.end())
        return *it->second;
    ArmQueueReaper();
    auto queue = std::make_unique<CThreadQueue>(tid);
    // The map holds the queue by pointer, so this reference stays good while other queues come and
    // go, until RemoveQueue.
    CThreadQueue& ref = *queue;
    m_queues.emplace(tid, std::move(queue));
    return ref;
}

CThreadQueue* CWindowManager::QueueOf(DWORD threadId)
{
    USER_CHECK_LOCKED("CWindowManager::QueueOf");
    auto it = m_queues.find(threadId);
    return it == m_queues.end() ? nullptr : it->second.get();
}

void CWindowManager::RemoveQueue(DWORD threadId)
{
    DropThreadWindows(threadId);
    auto it = m_queues.find(threadId);
    if (it == m_queues.end())
        return;
    // Senders still waiting for this thread get 0.
    for (auto& sent : it->second->m_inbox) {
        // Set before the wake-up, so that the sender finds its message finished when it looks.
        sent->done = true;
        if (sent->sender)
            sent->sender->Signal().notify_all();
    }
    m_queues.erase(it);
}

void CWindowManager::DropThreadWindows(DWORD threadId)
{
    // A thread id can come back for a new thread: windows left by an ended thread must not
    // reach it. They go without messages, as nothing of their thread is left to answer.
    std::vector<HWND> doomed;
    // Only collected here, because Erase changes the map being walked.
    for (auto& [hwnd, rec] : m_windows) {
        if (rec->threadId == threadId && hwnd != m_desktop)
            doomed.push_back(hwnd);
    }
    for (HWND hwnd : doomed) {
        // Descendants go too, whichever thread made them. A window already removed with its parent
        // gives an empty subtree.
        for (HWND gone : Subtree(hwnd)) {
            CWindowRecord* rec = Find(gone);
            if (!rec)
                continue;
            Unlink(*rec);
            --rec->cls->windows;
            // These handles must not go on naming a window that no longer exists.
            for (HWND* slot : {&m_active, &m_lastActive, &m_focus, &m_capture, &m_track.hwnd, &m_lastClick.hwnd}) {
                if (*slot == gone)
                    *slot = nullptr;
            }
            Erase(gone);
        }
    }
}

std::shared_ptr<CWindowClass> CWindowManager::FindClass(LPCSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    for (auto& cls : m_classes) {
        // Atoms are compared by number, names without regard to case.
        if (IsIntAtom(nameOrAtom) ? cls->atom == ATOM(reinterpret_cast<ULONG_PTR>(nameOrAtom))
                                  : _stricmp(cls->name.c_str(), nameOrAtom) == 0)
            return cls;
    }
    return nullptr;
}

ATOM CWindowManager::Atom(const std::string& name)
{
    std::string key = FoldName(name.c_str());
    auto it = m_atoms.find(key);
    if (it != m_atoms.end())
        return it->second;
    // Atoms run from 0xC000 to 0xFFFE, 16383 names in all; after that a new name gets 0, while
    // known names are still found above.
    if (m_nextAtom == 0xFFFF)
        return 0;
    ATOM atom = m_nextAtom++;
    m_atoms.emplace(key, atom);
    return atom;
}
