/*
 * Runs an animation on its own render thread: each interval it advances the sprites, composes and
 * paints the changed layers, then invalidates the window. Create sets the geometry, Start binds a
 * sprite list and launches the thread, and Stop or Exit joins it. Composing, painting and size
 * changes run under the sprite list's lock. Other threads ask for a repaint through the atomic
 * m_nPending, which the next round collects.
 */
#include "client/canvas/AnimCanvas.h"

#include "host/kernel/clock.h"
#include "host/user/painting.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <exception>

void CStopEvent::Set()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_bSet = true;
    m_changed.notify_all();
}

BOOL CStopEvent::Wait(DWORD milliseconds)
{
    std::unique_lock<std::mutex> hold(m_mutex);
    // The predicate makes a Set that came before the wait count too, and ignores spurious
    // wake-ups. The result is true when stopped, false when the time ran out.
    return m_changed.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return m_bSet; });
}

CAnimCanvas::CAnimCanvas() = default;

CAnimCanvas::~CAnimCanvas()
{
    StopThread();
    if (m_bLockMade)
        DeleteCriticalSection(&m_lock);
}

BOOL CAnimCanvas::Init(const CanvasParams& params)
{
    m_hWnd = params.hWnd;
    m_nLayers = params.nFlags & 0xF0000000;
    // Exit leaves the critical section in place, so a later Init must not initialize it again; the
    // destructor deletes it.
    if (!m_bLockMade) {
        InitializeCriticalSection(&m_lock);
        m_bLockMade = TRUE;
    }
    return TRUE;
}

void CAnimCanvas::Exit()
{
    StopThread();
    m_pSprites = nullptr;
    m_nInterval = 0;
    m_nLayers = 0;
    m_hWnd = nullptr;
}

void CAnimCanvas::GetDirtyRect(RECT* out)
{
    *out = {0, 0, m_nViewWidth, m_nViewHeight};
}

template <typename Fn>
void CAnimCanvas::UnderSpriteLock(Fn fn)
{
    CSpriteListLock hold(m_pSprites);
    fn();
}

BOOL CAnimCanvas::Create(const CanvasParams& params)
{
    if (!Init(params))
        return FALSE;
    // The size goes first because SetViewSize refuses a view larger than the canvas.
    SetSize(params.nWidth, params.nHeight);
    SetOrigin(params.nOriginX, params.nOriginY);
    SetViewSize(params.nViewWidth, params.nViewHeight);
    return TRUE;
}

void CAnimCanvas::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == m_nWidth && height == m_nHeight))
        return;
    UnderSpriteLock([&] {
        m_nWidth = width;
        m_nHeight = height;
        OnSetSize(width, height);
    });
}

void CAnimCanvas::SetOrigin(int x, int y)
{
    m_nOriginX = x;
    m_nOriginY = y;
    OnSetOrigin(x, y);
}

void CAnimCanvas::MoveOrigin(int dx, int dy)
{
    SetOrigin(m_nOriginX + dx, m_nOriginY + dy);
}

void CAnimCanvas::SetViewSize(int width, int height)
{
    if (width <= 0 || width > m_nWidth || height <= 0 || height > m_nHeight)
        return;
    UnderSpriteLock([&] {
        OnSetViewSize(width, height);
        m_nViewWidth = width;
        m_nViewHeight = height;
    });
}

int CAnimCanvas::GetViewWidth(BOOL bFull) const
{
    // With a canvas 1000 wide, origin 800 and view 400, the result is 200, or 400 when bFull is
    // set. An origin past the canvas gives 0.
    return bFull ? m_nViewWidth : std::clamp(m_nWidth - m_nOriginX, 0, m_nViewWidth);
}

int CAnimCanvas::GetViewHeight(BOOL bFull) const
{
    return bFull ? m_nViewHeight : std::clamp(m_nHeight - m_nOriginY, 0, m_nViewHeight);
}

void CAnimCanvas::ClientToCanvas(POINT* pt) const
{
    pt->x -= m_nOriginX;
    pt->y -= m_nOriginY;
}

void CAnimCanvas::CanvasToClient(POINT* pt) const
{
    pt->x += m_nOriginX;
    pt->y += m_nOriginY;
}

BOOL CAnimCanvas::Start(CAnimSpriteList* sprites, int interval)
{
    if (!sprites)
        return FALSE;
    if (interval < 1)
        interval = DefaultInterval;
    if (sprites == m_pSprites && interval == m_nInterval && IsRunning())
        return TRUE;
    // The render thread reads the list and the interval without a lock, so it is joined before
    // either changes.
    StopThread();
    m_pSprites = sprites;
    m_nInterval = interval;
    StartThread();
    return TRUE;
}

void CAnimCanvas::Stop()
{
    StopThread();
}

BOOL CAnimCanvas::StartThread()
{
    if (IsRunning() || m_pStop)
        return FALSE;
    m_pStop = std::make_unique<CStopEvent>();
    // Starting the clock here keeps the time since an earlier run out of the first round's step.
    m_dwLastTick = GetTickCount();
    try {
        m_thread = std::thread([this] { RenderLoop(); });
    } catch (const std::exception& e) {
        TheLog().Printf("【CAnimCanvas::StartThread】no render thread: %s", e.what());
        m_pStop.reset();
        return FALSE;
    }
    return TRUE;
}

// A round never waits on the UI thread, so the join is bounded by one round.
void CAnimCanvas::StopThread()
{
    // The order matters: the loop uses m_pStop until it ends, so the event may be freed only after
    // the join.
    if (m_pStop)
        m_pStop->Set();
    if (m_thread.joinable())
        m_thread.join();
    m_pStop.reset();
}

void CAnimCanvas::RenderLoop()
{
    DWORD interval = DWORD(m_nInterval);
    // The wait is both the frame delay and the stop test, so a stop ends the pause early instead
    // of sitting out the interval.
    while (m_pStop && m_pSprites && !m_pStop->Wait(interval))
        RunRound();
}

BOOL CAnimCanvas::RunRound()
{
    if (!m_pSprites)
        return FALSE;
    m_nDirty = ANIM_LAYER_SPRITES;
    DWORD now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    int dt = int(now - m_dwLastTick);
    m_dwLastTick = now;
    // An exception leaving a std::thread's function would terminate the program, so a failure
    // costs just this round.
    try {
        bool changed = dt > 0 && m_pSprites->Update(DWORD(dt)) > 0;
        // Posted bits force a round even when no sprite changed.
        if (!changed && m_nPending.load() == 0)
            return FALSE;
        RoundBody();
    } catch (const std::exception& e) {
        TheLog().Printf("【CAnimCanvas::RunRound】round dropped: %s", e.what());
        return FALSE;
    } catch (...) {
        TheLog().Printf("【CAnimCanvas::RunRound】round dropped");
        return FALSE;
    }
    return TRUE;
}

// The window is only invalidated: the render thread asks the UI thread to paint and never waits
// for it.
void CAnimCanvas::RoundBody()
{
    UnderSpriteLock([this] { Compose(); });
    // Reading and clearing in one step means bits posted at this moment are either taken now or
    // left for the next round.
    DWORD bits = m_nPending.exchange(0);
    Render(MergeDirty(m_nDirty, bits), nullptr);
    RECT dirty;
    GetDirtyRect(&dirty);
    if (m_hWnd)
        InvalidateRect(m_hWnd, &dirty, FALSE);
}

void CAnimCanvas::MarkDirty(DWORD bits)
{
    // Counts for the round under way only, since RunRound resets m_nDirty when it starts;
    // PostDirty is for bits that must wait for the next one.
    m_nDirty = MergeDirty(m_nDirty, bits);
}

void CAnimCanvas::PostDirty(DWORD bits)
{
    DWORD seen = m_nPending.load();
    // When another thread changed the value first, seen is reloaded and the merge repeated, so
    // neither side's bits are lost.
    while (!m_nPending.compare_exchange_weak(seen, MergeDirty(seen, bits))) {
    }
}

void CAnimCanvas::Render(DWORD bits, const RECT* clip)
{
    // The view is a rectangle in canvas coordinates, and clip must be too. Origin (100, 50) with
    // an 800x600 view gives 100, 50 to 900, 650; an empty overlap with clip returns without
    // painting or flipping.
    RECT view = {m_nOriginX, m_nOriginY, m_nOriginX + m_nViewWidth, m_nOriginY + m_nViewHeight};
    if (clip) {
        view.left = std::max(view.left, clip->left);
        view.top = std::max(view.top, clip->top);
        view.right = std::min(view.right, clip->right);
        view.bottom = std::min(view.bottom, clip->bottom);
        if (view.left >= view.right || view.top >= view.bottom)
            return;
    }
    UnderSpriteLock([&] {
        PaintLayers(bits, view);
        Flip();
    });
}
