#pragma once
// The process's window manager: every window, window class, thread queue and the input state, all
// guarded by the one user lock. Internal to host/user; program code uses winuser.h.
//
// Rule of the lock: it is never held while a window procedure, hook or timer procedure runs. Code
// reads and changes state under it, lets go, then sends the messages that follow from the change.

#include "host/user/ThreadQueue.h"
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
    RECT invalid{};            // bounding rectangle of the update area, client coordinates
    bool needsPaint = false;
    bool erase = false;
    bool redraw = true;        // WM_SETREDRAW
    unsigned paintGeneration = 0;  // changes on every invalidation or validation
    State state = State::Alive;
};

struct CHook {
    HHOOK handle;
    int type;
    HOOKPROC proc;
    DWORD threadId;
};

struct CMouseTrack {
    HWND hwnd = nullptr;
    DWORD flags = 0;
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
    std::mutex& Lock() { return m_lock; }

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
    // To the top of its siblings (its band); a top-level window takes the windows it owns along,
    // which stay above it.
    void BringToTop(CWindowRecord& rec);
    HWND WindowFromPoint(POINT screen);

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

private:
    CWindowManager();

    std::mutex m_lock;
    std::map<HWND, std::unique_ptr<CWindowRecord>> m_windows;
    HWND m_desktop = nullptr;
    UINT_PTR m_nextHandle = 0x10010;
    std::vector<std::shared_ptr<CWindowClass>> m_classes;
    std::map<std::string, ATOM> m_atoms;
    ATOM m_nextAtom = 0xC000;
    std::map<DWORD, std::unique_ptr<CThreadQueue>> m_queues;
    std::vector<CHook> m_hooks;
};

// Lower-case ASCII folding that leaves double-byte characters alone (class, property and atom names).
std::string FoldName(LPCSTR name);
// The name of a string-or-atom argument: "#<atom>" for MAKEINTATOM values.
std::string NameOrAtom(LPCSTR name);
bool IsIntAtom(LPCSTR name);
