#pragma once
// The process's window manager: every window, window class, thread queue and the input state, all
// guarded by the one user lock. Internal to host/user; program code uses winuser.h.
//
// Rule of the lock: it is never held while a window procedure, hook or timer procedure runs. Code
// reads and changes state under it, lets go, then sends the messages that follow from the change.
// Debug builds check the rules (UserLock.h).

#include "host/gdi/Region.h"
#include "host/gdi/Surface.h"
#include "host/user/ThreadQueue.h"
#include "host/user/UserLock.h"
#include "host/user/winuser.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct CWindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HICON hIconSm = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    std::string menuName;
    int windows = 0;  // windows of this class that exist
};

// A DC handed out for a window by GetDC, GetWindowDC, GetDCEx or BeginPaint.
struct CDCRecord {
    HDC dc = nullptr;
    DWORD flags = 0;      // DCX_ flags
    bool paint = false;   // made by BeginPaint
    bool own = false;     // the class's own DC (CS_OWNDC): stays until the window goes
    bool hasLimit = false;
    bool limitExcludes = false;  // the limit is taken away instead of intersected
    CRegion limit;        // client coordinates (window coordinates with DCX_WINDOW)
    RECT drawable{};      // screen bounds of where it may draw, for the compositor
};

// One of the frame's scroll bars.
struct CScrollBarState {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabled = 0;  // ESB_ flags
};

struct CLayeredState {
    DWORD flags = 0;  // LWA_ flags of SetLayeredWindowAttributes
    COLORREF key = 0;
    BYTE alpha = 255;
    // After UpdateLayeredWindow the picture below is shown instead of the window's surface.
    bool picture = false;
    DWORD pictureFlags = 0;  // ULW_ flags
    COLORREF pictureKey = 0;
    BYTE pictureAlpha = 255;  // the blend's constant alpha
    std::unique_ptr<CSurface> bits;  // 32 bpp, premultiplied alpha in the top byte
};

struct CWindowRecord {
    enum class State { Alive, Destroying };

    HWND hwnd = nullptr;
    DWORD threadId = 0;  // the thread that created it and receives its messages
    std::shared_ptr<CWindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // the desktop window for top-level windows
    HWND owner = nullptr;   // top-level windows only
    UINT_PTR id = 0;        // child windows: control id; top-level: the menu handle
    HINSTANCE hInstance = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;  // the class's per-window extra bytes
    std::string text;
    RECT rect{};     // window rectangle in the parent's client coordinates (screen for top-level)
    RECT client{};   // client rectangle, same coordinates
    RECT restore{};  // rectangle to go back to after maximise or minimise
    std::vector<HWND> children;  // z-order, top first
    std::vector<std::pair<std::string, HANDLE>> props;  // names folded to lower case
    CRegion update;            // the update area, client coordinates
    bool needsPaint = false;   // the update area is not empty
    bool erase = false;
    bool ncPaint = false;      // the frame waits for WM_NCPAINT
    bool redraw = true;        // false: WS_VISIBLE taken away by WM_SETREDRAW, pixels kept on screen
    bool internalPaint = false;  // RDW_INTERNALPAINT: one WM_PAINT with nothing to validate
    bool restoreMaximized = false;  // minimised from maximised: restoring maximises again
    bool needSize = false;     // overlapped: the first WM_SIZE and WM_MOVE wait for the first showing
    bool ncActive = false;     // the caption is drawn active (WM_NCACTIVATE)
    unsigned paintGeneration = 0;  // changes on every invalidation or validation
    ULONGLONG paintSince = 0;      // the paint turn at which the window began to wait for WM_PAINT
    ULONGLONG paintedAt = 0;       // the paint turn of its last WM_PAINT
    State state = State::Alive;
    std::unique_ptr<CSurface> surface;  // top-level windows: where the window and its children draw
    std::unique_ptr<CRegion> shape;     // SetWindowRgn, window coordinates
    CLayeredState layered;
    std::vector<CDCRecord> dcs;         // DCs handed out and not yet released
    CScrollBarState scroll[2];          // SB_HORZ, SB_VERT
    HMENU sysMenu = nullptr;            // GetSystemMenu's copy, destroyed with the window
};

struct CHook {
    HHOOK handle;
    int type;
    HOOKPROC proc;
    DWORD threadId;
};

struct CMouseTrack {
    HWND hwnd = nullptr;
    DWORD flags = 0;           // TME_LEAVE, TME_HOVER, TME_NONCLIENT still to be reported
    DWORD hoverTime = 0;
    POINT hoverStart{};        // where the pointer began to rest
    UINT_PTR hoverTimer = 0;   // thread timer that reports the hover
};

// A drag the window manager follows itself while the left button is down: moving or sizing a
// window by its frame, working a scroll bar, or pressing a caption button.
struct CTracking {
    enum class Kind { None, MoveSize, ScrollBar, CaptionButton };
    Kind kind = Kind::None;
    HWND hwnd = nullptr;
    int hit = HTNOWHERE;     // what was pressed
    POINT start{};           // pointer when it began (screen)
    RECT startRect{};        // window rectangle when it began (parent coordinates)
    int bar = 0;             // scroll bars: SB_HORZ or SB_VERT
    UINT request = 0;        // scroll bars: the SB_ request being repeated; SB_THUMBTRACK for the thumb
    int thumbOffset = 0;     // scroll bars: pointer distance from the thumb's start
    bool inside = true;      // caption buttons: the pointer is over the pressed button
};

struct CLastClick {
    HWND hwnd = nullptr;
    UINT button = 0;
    ULONGLONG tick = 0;
    POINT pt{};
    bool client = true;
};

class CWindowManager {
public:
    static CWindowManager& Instance();
    CUserLock& Lock() { return m_lock; }

    // Everything below requires the lock.
    CWindowRecord* Find(HWND hwnd);
    CWindowRecord* FindAlive(HWND hwnd);
    CWindowRecord& Desktop();
    HWND DesktopHandle() const { return m_desktop; }
    bool IsTopLevel(const CWindowRecord& rec) const { return rec.parent == m_desktop; }
    bool IsDescendant(HWND ancestor, HWND hwnd);  // true also when they are the same window
    HWND Root(HWND hwnd);                         // the top-level window containing hwnd
    bool IsVisibleChain(const CWindowRecord& rec);
    POINT ClientOrigin(const CWindowRecord& rec);  // client origin in screen coordinates
    RECT ScreenRect(const CWindowRecord& rec);
    std::vector<HWND> Subtree(HWND hwnd);          // hwnd and its descendants, parents first
    std::vector<HWND> TopLevel();                  // z-order, top first
    HWND NewHandle();
    void Insert(std::unique_ptr<CWindowRecord> rec);
    void Erase(HWND hwnd);
    void Unlink(CWindowRecord& rec);
    // Puts rec among its parent's children: after `after`, or at HWND_TOP / HWND_BOTTOM; top-level
    // windows stay in their band (topmost windows above the others).
    void Link(CWindowRecord& rec, HWND after);
    // To the top of its siblings (its band); a top-level window takes the windows it owns along
    // (those that are not topmost), which stay directly above it.
    void BringToTop(CWindowRecord& rec);
    HWND WindowFromPoint(POINT screen);
    // Whether a screen point falls on the window's shape (its rectangle, its region, and for a
    // layered window a pixel that is not left out).
    bool HitsShape(const CWindowRecord& rec, POINT screen);
    // The next window of the thread to get WM_PAINT: parents before children, lower siblings
    // before upper ones; accept filters the candidates. holdChildren: the children of a window
    // that does not clip them wait while it has an update area (the queue's order; UpdateWindow
    // paints a child at once); but a window that has painted since a descendant began to wait
    // lets that one go first, so a window that invalidates itself on every paint (an animation)
    // never starves its children.
    template <class Accept>
    HWND NextToPaint(DWORD threadId, Accept accept, bool holdChildren = false)
    {
        std::vector<HWND> tops = TopLevel();
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            if (HWND hwnd = NextToPaintIn(*it, threadId, accept, holdChildren))
                return hwnd;
        }
        return nullptr;
    }

    CThreadQueue& CurrentQueue();
    CThreadQueue* QueueOf(DWORD threadId);
    // The thread has ended: its queue and the windows it left go.
    void RemoveQueue(DWORD threadId);
    void DropThreadWindows(DWORD threadId);
    std::map<DWORD, std::unique_ptr<CThreadQueue>>& Queues() { return m_queues; }

    std::shared_ptr<CWindowClass> FindClass(LPCSTR nameOrAtom);
    std::vector<std::shared_ptr<CWindowClass>>& Classes() { return m_classes; }
    ATOM Atom(const std::string& name);  // adds the name when missing; 0xC000 upwards
    std::vector<CHook>& Hooks() { return m_hooks; }
    std::map<HWND, std::unique_ptr<CWindowRecord>>& Windows() { return m_windows; }

    // Input state.
    HWND m_active = nullptr;
    HWND m_lastActive = nullptr;  // the active window when the application lost the foreground
    HWND m_focus = nullptr;
    HWND m_capture = nullptr;
    bool m_foreground = true;     // the application owns the foreground
    POINT m_cursor{};
    BYTE m_asyncKeys[256] = {};   // bit 0x80 down now, bit 0x01 toggled
    BYTE m_syncKeys[256] = {};    // the same as of the last input message taken from a queue
    CMouseTrack m_track;
    CLastClick m_lastClick;
    CTracking m_tracking;
    HCURSOR m_cursorShape = nullptr;
    int m_cursorCount = 0;        // ShowCursor's display count
    CRegion m_damage;             // screen area to composite again
    ULONGLONG m_paintTurn = 0;    // counts paint requests begun and WM_PAINTs sent

    // The window begins to wait for WM_PAINT (call before setting what it waits for).
    void MarkPaintWaiting(CWindowRecord& rec)
    {
        if (!rec.needsPaint && !rec.ncPaint && !rec.internalPaint)
            rec.paintSince = ++m_paintTurn;
    }

private:
    CWindowManager();

    template <class Accept>
    HWND NextToPaintIn(HWND hwnd, DWORD threadId, Accept& accept, bool holdChildren)
    {
        CWindowRecord* rec = FindAlive(hwnd);
        if (!rec || !(rec->style & WS_VISIBLE) || !rec->redraw)
            return nullptr;
        if (rec->threadId == threadId && (rec->needsPaint || rec->ncPaint || rec->internalPaint) && accept(hwnd)) {
            HWND overdue = holdChildren ? OverdueIn(*rec, threadId, accept, rec->paintedAt) : nullptr;
            return overdue ? overdue : hwnd;
        }
        if (holdChildren && rec->needsPaint && !(rec->style & WS_CLIPCHILDREN))
            return nullptr;
        for (auto it = rec->children.rbegin(); it != rec->children.rend(); ++it) {
            if (HWND found = NextToPaintIn(*it, threadId, accept, holdChildren))
                return found;
        }
        return nullptr;
    }

    // The first descendant, in painting order, that has waited since before the paint turn.
    template <class Accept>
    HWND OverdueIn(const CWindowRecord& parent, DWORD threadId, Accept& accept, ULONGLONG turn)
    {
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
            CWindowRecord* rec = FindAlive(*it);
            if (!rec || !(rec->style & WS_VISIBLE) || !rec->redraw)
                continue;
            bool waits = rec->needsPaint || rec->ncPaint || rec->internalPaint;
            if (waits && rec->threadId == threadId && rec->paintSince < turn && accept(*it))
                return *it;
            if (HWND found = OverdueIn(*rec, threadId, accept, turn))
                return found;
        }
        return nullptr;
    }

    CUserLock m_lock;
    std::map<HWND, std::unique_ptr<CWindowRecord>> m_windows;
    HWND m_desktop = nullptr;
    UINT_PTR m_nextHandle = 0x10010;
    std::vector<std::shared_ptr<CWindowClass>> m_classes;
    std::map<std::string, ATOM> m_atoms;
    ATOM m_nextAtom = 0xC000;
    std::map<DWORD, std::unique_ptr<CThreadQueue>> m_queues;
    std::vector<CHook> m_hooks;
};

// Registers the classes the host provides (dialogs, standard controls, menus); runs once, while the
// manager is made.
void AddSystemClasses(CWindowManager& wm);

// Lower-case ASCII folding that leaves double-byte characters alone (class, property and atom names).
std::string FoldName(LPCSTR name);
// The name of a string-or-atom argument: "#<atom>" for MAKEINTATOM values.
std::string NameOrAtom(LPCSTR name);
bool IsIntAtom(LPCSTR name);
