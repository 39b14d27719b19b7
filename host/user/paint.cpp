// Update areas and painting: invalidation and validation, WM_PAINT with BeginPaint / EndPaint,
// WM_NCPAINT and WM_ERASEBKGND.

#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/kernel/clock.h"
#include "host/kernel/sync.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <algorithm>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

enum class Children { Default, All, None };

void Wake(DWORD threadId)
{
    if (CThreadQueue* queue = WM().QueueOf(threadId))
        queue->Signal().notify_all();
}

RECT ClientBox(const CWindowRecord& rec)
{
    return RECT{0, 0, rec.client.right - rec.client.left, rec.client.bottom - rec.client.top};
}

bool HasFrame(const CWindowRecord& rec)
{
    return !EqualRect(&rec.rect, &rec.client);
}

// The visible children's rectangles, in the window's client coordinates.
CRegion ChildArea(const CWindowRecord& rec)
{
    CRegion covered;
    for (HWND child : rec.children) {
        CWindowRecord* c = WM().FindAlive(child);
        if (c && (c->style & WS_VISIBLE))
            covered = CRegion::Combine(covered, CRegion(c->rect), RGN_OR);
    }
    return covered;
}

// Adds area (client coordinates) to the update area; children under it follow unless the window
// clips them. A child's frame under the area waits for WM_NCPAINT too. A window that clips its
// children leaves them out of its own update area, unless the caller named the children's part
// (RDW_ALLCHILDREN or RDW_NOCHILDREN).
void AddUpdate(CWindowRecord& rec, const CRegion& area, bool erase, bool frame, Children children)
{
    if (!rec.redraw || rec.state != CWindowRecord::State::Alive || rec.hwnd == WM().DesktopHandle())
        return;
    CRegion add = CRegion::Combine(area, CRegion(ClientBox(rec)), RGN_AND);
    if (children == Children::Default && (rec.style & WS_CLIPCHILDREN))
        add = CRegion::Combine(add, ChildArea(rec), RGN_DIFF);
    if (!add.IsEmpty()) {
        WM().MarkPaintWaiting(rec);
        rec.update = CRegion::Combine(rec.update, add, RGN_OR);
        rec.needsPaint = true;
        rec.erase = rec.erase || erase;
        ++rec.paintGeneration;
        Wake(rec.threadId);
    }
    if (frame && HasFrame(rec)) {
        WM().MarkPaintWaiting(rec);
        rec.ncPaint = true;
        ++rec.paintGeneration;
        Wake(rec.threadId);
    }
    bool down = children == Children::All || (children == Children::Default && !(rec.style & WS_CLIPCHILDREN));
    if (!down)
        return;
    // area is in this window's client coordinates, which are the children's parent coordinates.
    CRegion inParent = area;
    for (HWND child : rec.children) {
        CWindowRecord* c = WM().FindAlive(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        CRegion part = CRegion::Combine(inParent, CRegion(c->rect), RGN_AND);
        if (part.IsEmpty())
            continue;
        // RDW_FRAME reaches the frame of every child it reaches.
        bool onFrame = frame || !CRegion::Combine(part, CRegion(c->client), RGN_DIFF).IsEmpty();
        part.Offset(-c->client.left, -c->client.top);
        AddUpdate(*c, part, erase, onFrame, children == Children::All ? Children::All : Children::Default);
    }
}

// A validation that leaves nothing to paint drops the waiting erase and frame repaint as well.
void RemoveUpdate(CWindowRecord& rec, const CRegion* area)
{
    if (area)
        rec.update = CRegion::Combine(rec.update, *area, RGN_DIFF);
    else
        rec.update.SetEmpty();
    rec.needsPaint = !rec.update.IsEmpty();
    if (!rec.needsPaint) {
        rec.erase = false;
        rec.ncPaint = false;
    }
    ++rec.paintGeneration;
}

// Takes area (client coordinates) out of the window's update area, and out of its children's as
// far as the validation reaches them: what lies beneath a child is validated over its whole
// window rectangle, frame included.
void RemoveUpdateTree(CWindowRecord& rec, const CRegion& area, Children children)
{
    RemoveUpdate(rec, &area);
    bool down = children == Children::All || (children == Children::Default && !(rec.style & WS_CLIPCHILDREN));
    if (!down)
        return;
    for (HWND child : rec.children) {
        CWindowRecord* c = WM().FindAlive(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        CRegion part = CRegion::Combine(area, CRegion(c->rect), RGN_AND);
        if (part.IsEmpty())
            continue;
        part.Offset(-c->client.left, -c->client.top);
        RemoveUpdateTree(*c, part, children == Children::All ? Children::All : Children::Default);
    }
}

bool Invalidate(HWND hwnd, const CRegion* area, bool erase, bool frame, Children children)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || hwnd == WM().DesktopHandle()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    AddUpdate(*rec, area ? *area : CRegion(ClientBox(*rec)), erase, frame, children);
    return true;
}

bool Validate(HWND hwnd, const CRegion* area, Children children)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || hwnd == WM().DesktopHandle()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    RemoveUpdateTree(*rec, area ? *area : CRegion(ClientBox(*rec)), children);
    return true;
}

std::vector<HWND> AllTopLevel()
{
    Lock lock(WM().Lock());
    return WM().TopLevel();
}

// The window and the children a redraw reaches: none with RDW_NOCHILDREN, all with
// RDW_ALLCHILDREN, else those its WS_CLIPCHILDREN does not keep out.
std::vector<HWND> RedrawTree(HWND hwnd, Children children)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return {};
    if (children == Children::None || (children == Children::Default && (rec->style & WS_CLIPCHILDREN)))
        return {hwnd};
    return WM().Subtree(hwnd);
}

// The windows RDW_ERASENOW reaches: none but the window with RDW_NOCHILDREN, all with
// RDW_ALLCHILDREN; else the children of a window that clips them (the others erase in their own
// BeginPaint).
void EraseTree(HWND hwnd, Children children, std::vector<HWND>& out)
{
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return;
    out.push_back(hwnd);
    bool down = children == Children::All || (children == Children::Default && (rec->style & WS_CLIPCHILDREN));
    if (!down)
        return;
    for (HWND child : rec->children)
        EraseTree(child, children, out);
}

// A child waits for an ancestor that does not clip its children and still has an update area:
// erased now, it would be painted over.
bool HeldByAnAncestor(HWND hwnd)
{
    CWindowRecord* rec = WM().FindAlive(hwnd);
    while (rec && !WM().IsTopLevel(*rec)) {
        rec = WM().FindAlive(rec->parent);
        if (!rec || rec->hwnd == WM().DesktopHandle())
            break;
        if (rec->needsPaint && !(rec->style & WS_CLIPCHILDREN))
            return true;
    }
    return false;
}

// Paints the frame and erases the background the window waits for, without WM_PAINT.
void EraseOne(HWND window)
{
    PaintFrameIfPending(window);
    CRegion update;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(window);
        if (!rec || !rec->erase || !rec->needsPaint || !WM().IsVisibleChain(*rec))
            return;
        rec->erase = false;
        update = rec->update;
    }
    HDC dc = MakePaintDC(window, update);
    if (dc) {
        SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
    }
}

void EraseNow(const std::vector<HWND>& tree)
{
    for (HWND window : tree)
        EraseOne(window);
}

} // namespace

void InvalidateArea(HWND hwnd, const CRegion* area, bool erase, bool frame, bool allChildren)
{
    Invalidate(hwnd, area, erase, frame, allChildren ? Children::All : Children::Default);
}

void PaintFrameIfPending(HWND hwnd)
{
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || !rec->ncPaint)
            return;
        rec->ncPaint = false;
        if (!HasFrame(*rec))
            return;
    }
    // 1 stands for the whole frame.
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // No window: every shown top-level window is invalidated whole, and its frames and
    // backgrounds are painted before the call returns.
    if (!hwnd) {
        for (HWND top : AllTopLevel()) {
            if (IsWindowVisible(top))
                RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASENOW);
        }
        return TRUE;
    }
    CRegion area(rect ? *rect : RECT{});
    return Invalidate(hwnd, rect ? &area : nullptr, erase != FALSE, false, Children::Default) ? TRUE : FALSE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    if (!hwnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    CRegion area;
    if (!GdiGetRegion(region, &area))
        return FALSE;
    return Invalidate(hwnd, &area, erase != FALSE, false, Children::Default) ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    CRegion area(rect ? *rect : RECT{});
    return Validate(hwnd, rect ? &area : nullptr, Children::Default) ? TRUE : FALSE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    if (!hwnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    CRegion area;
    if (region && !GdiGetRegion(region, &area))
        return FALSE;
    return Validate(hwnd, region ? &area : nullptr, Children::Default) ? TRUE : FALSE;
}

// A frame waiting alone still counts as something to paint; asked to erase, the call paints the
// frame and erases what waits for it now, so BeginPaint does not do it again.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    if (erase && IsWindow(hwnd))
        EraseOne(hwnd);
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec)
        return FALSE;
    if (rect)
        *rect = rec->update.Bounds();
    return rec->needsPaint || rec->ncPaint ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    if (erase && IsWindow(hwnd))
        EraseOne(hwnd);
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || !GdiSetRegion(region, rec->update))
        return ERROR;
    return rec->update.Complexity();
}

namespace {

// A child painted now, ahead of its parents, takes what lies under its whole window (frame
// included) out of the update area of each parent that does not clip its children, so a parent
// painting later does not paint over it. A parent left with nothing waits for no erase or frame.
void ValidateParentsUnder(HWND hwnd)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || !rec->needsPaint)
        return;
    CRegion area(rec->rect);  // in the parent's client coordinates
    while (!WM().IsTopLevel(*rec)) {
        CWindowRecord* parent = WM().FindAlive(rec->parent);
        if (!parent || parent->hwnd == WM().DesktopHandle())
            break;
        area = CRegion::Combine(area, CRegion(ClientBox(*parent)), RGN_AND);
        if (parent->needsPaint && !(parent->style & WS_CLIPCHILDREN))
            RemoveUpdate(*parent, &area);
        area.Offset(parent->client.left, parent->client.top);  // into the grandparent's client
        rec = parent;
    }
}

// Sends WM_PAINT now to the windows of the tree that wait for it (with an update area or a frame to
// paint; an internal paint request too when asked).
void PaintNow(const std::vector<HWND>& tree, bool internal)
{
    // A handler that keeps invalidating cannot hold the caller here for ever.
    size_t guard = tree.size() * 2 + 2;
    for (size_t i = 0; i < guard; ++i) {
        HWND next = nullptr;
        {
            Lock lock(WM().Lock());
            next = WM().NextToPaint(GetCurrentThreadId(), [&](HWND h) {
                CWindowRecord* rec = WM().FindAlive(h);
                bool waits = rec && (rec->needsPaint || rec->ncPaint || (internal && rec->internalPaint));
                return waits && std::find(tree.begin(), tree.end(), h) != tree.end();
            });
        }
        if (!next)
            break;
        ValidateParentsUnder(next);
        MSG paint{next, WM_PAINT, 0, 0, GetTickCount(), POINT{}};
        DispatchMessage(&paint);
    }
}

// RDW_NOERASE, RDW_INTERNALPAINT and RDW_NOINTERNALPAINT; with RDW_ALLCHILDREN for the children too.
void MarkInternal(HWND hwnd, UINT flags, Children children)
{
    Lock lock(WM().Lock());
    std::vector<HWND> tree = children == Children::All ? WM().Subtree(hwnd) : std::vector<HWND>{hwnd};
    for (HWND window : tree) {
        CWindowRecord* rec = WM().FindAlive(window);
        if (!rec)
            continue;
        if (flags & RDW_NOERASE)
            rec->erase = false;
        if (flags & RDW_INTERNALPAINT) {
            WM().MarkPaintWaiting(*rec);
            rec->internalPaint = true;
            Wake(rec->threadId);
        } else if (flags & RDW_NOINTERNALPAINT) {
            rec->internalPaint = false;
        }
    }
}

} // namespace

// Only an update area or a waiting frame makes UpdateWindow paint; an internal paint request waits
// for the message loop.
BOOL UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    std::vector<HWND> tree;
    {
        Lock lock(WM().Lock());
        tree = WM().Subtree(hwnd);
    }
    PaintNow(tree, false);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    if (!hwnd) {
        for (HWND top : AllTopLevel())
            RedrawWindow(top, nullptr, nullptr, flags);
        return TRUE;
    }
    CRegion area;
    const CRegion* given = nullptr;
    if (region) {
        if (!GdiGetRegion(region, &area))
            return FALSE;
        given = &area;
    } else if (rect) {
        area.SetRect(*rect);
        given = &area;
    }
    Children children = (flags & RDW_ALLCHILDREN) ? Children::All
                        : (flags & RDW_NOCHILDREN) ? Children::None
                                                   : Children::Default;
    if ((flags & RDW_INVALIDATE) && !Invalidate(hwnd, given, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, children))
        return FALSE;
    if (flags & RDW_VALIDATE) {
        Validate(hwnd, given, children);
        Lock lock(WM().Lock());
        if (CWindowRecord* rec = WM().FindAlive(hwnd); rec && (flags & RDW_NOFRAME))
            rec->ncPaint = false;
    }
    if (flags & (RDW_NOERASE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))
        MarkInternal(hwnd, flags, children);
    if (flags & RDW_UPDATENOW) {
        PaintNow(RedrawTree(hwnd, children), true);
    } else if (flags & RDW_ERASENOW) {
        // A window held by its parent gets its frame and background at its own BeginPaint.
        std::vector<HWND> tree;
        {
            Lock lock(WM().Lock());
            if (!HeldByAnAncestor(hwnd))
                EraseTree(hwnd, children, tree);
        }
        EraseNow(tree);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    PaintFrameIfPending(hwnd);
    CRegion update;
    bool erase = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        update = rec->update;
        erase = rec->erase;
        RemoveUpdate(*rec, nullptr);
        rec->internalPaint = false;
    }
    HDC dc = MakePaintDC(hwnd, update);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update.Bounds();
    if (dc && erase)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}
