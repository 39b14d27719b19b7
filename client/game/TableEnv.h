#pragma once
// What the table's tiles and players need from the rest of the client: the theme they draw with,
// the canvas and sprite list their flights run on, and the frame that pauses server input and
// plays the voices. The client game object fills it when it sets the table up; tests fill it
// with their own pieces.
#include "host/base/handles.h"
#include "host/base/windef.h"
#include "host/kernel/sync.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class CTheme;
class CAnimCanvas;
class CAnimSpriteList;

// The main frame's part in the table's animations. Every call may come from the render thread
// (a flight that lands), so the frame queues the work to the UI thread and returns at once; it
// never waits for the UI thread.
class ITableFrame {
public:
    virtual ~ITableFrame() = default;
    // Socket notifications off now, back on after the given milliseconds.
    virtual void PauseServerInput(DWORD milliseconds) = 0;
    // Socket notifications on (TRUE) or off (FALSE).
    virtual void SetServerInput(BOOL on) = 0;
    // As SetServerInput, but queued even on the UI thread: a frame that waited is handed over
    // once the caller's work (a re-layout in the middle of a hand) is done, never inside it.
    virtual void QueueServerInput(BOOL on) { SetServerInput(on); }
    // Plays a game voice (action, code) on the UI thread.
    virtual void PostVoice(DWORD action, DWORD code) = 0;
    // Draws the chair's avatar picture into dc at (0, 0) in a w x h area; 0 when the chair has
    // none. The render thread calls it with the table lock held.
    virtual int DrawAvatar(int /*chair*/, HDC /*dc*/, int /*w*/, int /*h*/) { return 0; }
};

// The user's switches the tiles and players follow while the game runs: read as they stand, on
// any thread, one value at a time.
class ITableSettings {
public:
    virtual ~ITableSettings() = default;
    virtual bool Animate() const = 0;  // the animation switch: off gives every flight one frame
    virtual int SkinBack() const = 0;  // picks the name colours
};

// The table lock: every read or write of the table model (players, hands, melds, rivers, wall and
// the tiles' places) from any thread holds it: the UI thread around each message it applies and
// each layout, the deal thread around each dealt tile, the render thread around each round (sprite
// steps and painting). Lock order: table lock, then a player's hand lock, then the sprite-list
// lock; since every thread takes the table lock first, the inner two never deadlock whichever way
// a sink nests them. Recursive.
class CTableLock {
public:
    CTableLock() { InitializeCriticalSection(&m_lock); }
    ~CTableLock() { DeleteCriticalSection(&m_lock); }
    CTableLock(const CTableLock&) = delete;
    CTableLock& operator=(const CTableLock&) = delete;
    void Lock();
    void Unlock();

    // For the tests that hold the lock as a round of the render thread does: whether a thread
    // waits for the lock at this moment, and a call on every thread that lets go of it entirely
    // (after letting go, on that thread; null: none). Setting a hook waits for the calls of the
    // one before it that are under way.
    bool IsWaiting(DWORD threadId) const;
    using ReleaseHook = std::function<void(DWORD threadId)>;
    void SetReleaseHook(ReleaseHook hook);

private:
    void CallReleaseHook();

    CRITICAL_SECTION m_lock;
    int m_nDepth = 0;  // the holding thread's count of its holds
    mutable std::mutex m_waitersLock;
    std::vector<DWORD> m_waiters;  // m_waitersLock: the threads blocked in Lock
    std::mutex m_hookLock;
    ReleaseHook m_releaseHook;  // m_hookLock
    std::atomic<bool> m_bHooked{false};
    std::atomic<int> m_nHookCalls{0};  // calls under way: a hook taken away waits for them
};

// Lives for the whole process, so it outlives the render thread.
CTableLock& TheTableLock();

struct TableEnv {
    CTheme* theme = nullptr;
    CAnimSpriteList* sprites = nullptr;
    CAnimCanvas* canvas = nullptr;
    ITableFrame* frame = nullptr;
    const ITableSettings* settings = nullptr;  // the live switches; null: the two copies below
    bool animate = true;      // the animation switch when there are no settings
    int maxSlots = 14;        // hand slots of the table's rules
    int ownChair = 0;         // the user's chair (the launch seat)
    bool watcher = false;     // the user only watches
    bool ready = false;       // the frame's game windows are set up
    int skinBack = 0;         // SkinBack when there are no settings
    DWORD gameFlags = 0;      // the game's rule flags: 0x80, stakes are multiplied
    bool Animate() const { return settings != nullptr ? settings->Animate() : animate; }
    int SkinBack() const { return settings != nullptr ? settings->SkinBack() : skinBack; }
};

// The process's one table environment, read by tiles and players on any thread; written only by
// the UI thread while no flight runs (set-up, theme change).
TableEnv& TheTableEnv();

// The hand slots, bounded to what the layout can index.
int TableMaxSlots();
