#pragma once
// The canvas base: geometry, dirty layers and the render thread that steps the sprites, composes
// the layers into a back buffer and asks the window to repaint.

#include "client/canvas/AnimSpriteList.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct CanvasParams {
    HWND hWnd = nullptr;
    DWORD nFlags = 0;  // the top four bits: ANIM_LAYER_* layers to keep, sprite drawing
    int nWidth = 0;
    int nHeight = 0;
    int nOriginX = 0;
    int nOriginY = 0;
    int nViewWidth = 0;
    int nViewHeight = 0;
};

// A manual-reset event the render loop waits on between frames.
class CStopEvent {
public:
    void Set();
    // TRUE when the event was set before the timeout ran out.
    BOOL Wait(DWORD milliseconds);

private:
    std::mutex m_mutex;  // guards m_bSet
    std::condition_variable m_changed;
    bool m_bSet = false;
};

class CAnimCanvas {
public:
    static constexpr int DefaultInterval = 31;

    CAnimCanvas();
    virtual ~CAnimCanvas();
    CAnimCanvas(const CAnimCanvas&) = delete;
    CAnimCanvas& operator=(const CAnimCanvas&) = delete;

    virtual BOOL Init(const CanvasParams& params);
    virtual void Exit();
    virtual void OnSetSize(int /*width*/, int /*height*/) {}
    virtual void OnSetOrigin(int /*x*/, int /*y*/) {}
    virtual void OnSetViewSize(int /*width*/, int /*height*/) {}
    virtual void GetDirtyRect(RECT* out);
    virtual void Compose() {}
    virtual void Flip() {}
    virtual void PaintLayers(DWORD bits, const RECT& rect) = 0;

    BOOL Create(const CanvasParams& params);
    void SetSize(int width, int height);
    void SetOrigin(int x, int y);
    void MoveOrigin(int dx, int dy);
    void SetViewSize(int width, int height);
    int GetViewWidth(BOOL bFull) const;
    int GetViewHeight(BOOL bFull) const;
    void ClientToCanvas(POINT* pt) const;
    void CanvasToClient(POINT* pt) const;

    // Animates the list on the render thread every interval milliseconds (31 for less than 1).
    // TRUE once the list is set, also when the thread could not start.
    BOOL Start(CAnimSpriteList* sprites, int interval);
    // Asks the render thread to stop and joins it.
    void Stop();
    BOOL IsRunning() const { return m_thread.joinable(); }

    // Layer bits for this round, from the render thread's own drawing.
    void MarkDirty(DWORD bits);
    // Layer bits from any thread; the next round paints them even when no sprite moved.
    void PostDirty(DWORD bits);
    // What was posted and not yet taken by a round.
    DWORD GetPendingDirty() const { return m_nPending.load(); }
    void Render(DWORD bits, const RECT* clip);
    // One round of the render loop: step the sprites, and when anything changed compose, paint and
    // invalidate the window. TRUE when it painted. A canvas whose sprites move shared data
    // overrides it to hold that data's lock around the whole round.
    virtual BOOL RunRound();

    HWND GetWindow() const { return m_hWnd; }
    DWORD GetLayers() const { return m_nLayers; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    CAnimSpriteList* GetSprites() const { return m_pSprites; }

protected:
    BOOL StartThread();
    void StopThread();
    void RenderLoop();
    void RoundBody();
    // Runs fn under the sprite-list lock when a list is set.
    template <typename Fn> void UnderSpriteLock(Fn fn);

    HWND m_hWnd = nullptr;
    DWORD m_nLayers = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
    CRITICAL_SECTION m_lock;  // for derived classes
    BOOL m_bLockMade = FALSE;
    CAnimSpriteList* m_pSprites = nullptr;
    int m_nInterval = 0;
    std::thread m_thread;
    std::unique_ptr<CStopEvent> m_pStop;  // exists while a thread runs
    DWORD m_dwLastTick = 0;               // render thread only (set before it starts)
    DWORD m_nDirty = 0;                   // render thread only
    std::atomic<DWORD> m_nPending{0};     // any thread, exchanged atomically
};
