/*
 * Holds a skin picture, either a bitmap cut into states and frames or the frames of an image file,
 * and draws it once, tiled or stretched while stepping through its frames. Loading sets the cell
 * geometry that drawing and regions use. StartAnimation runs a timer on a live owner window, or
 * else a worker thread; both advance the atomic m_nCurrentFrame through NextFrame. The picture
 * data has no lock, so Free joins the worker before it releases anything. For a bitmap with a
 * transparent key, the opaque region is saved at load time and rebuilt for window shapes.
 */
#include "odctrl/core/ODSkinImage.h"

#include "host/afx/Wnd.h"
#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Longest wait of the worker between looks at its stop request.
constexpr DWORD kWorkerSlice = 20;
// Largest picture a skin may size a bitmap to.
constexpr int kMaxSide = 16384;

}  // namespace

CODSkinImage::CODSkinImage() = default;

CODSkinImage::CODSkinImage(CWnd* owner, UINT timerId, BOOL clientRepaint)
    : m_nTimerId(timerId), m_pOwner(owner), m_bClientRepaint(clientRepaint)
{
}

CODSkinImage::~CODSkinImage()
{
    Free();
    // Free returns at once on an empty image, so the join is made sure of here: destroying a
    // joinable std::thread terminates the process.
    StopWorker();
}

// IsWindow covers a window that was destroyed, but the CWnd object itself is dereferenced, so it
// must outlive this image or be replaced through SetOwner first.
BOOL CODSkinImage::OwnerAlive() const
{
    return m_bOwnerNotify && m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd());
}

// Cuts the bitmap into cells. As a grid, states run down and frames run across, and columns is
// ignored; as a strip, all cells lie in one row, which needs count * frames columns. Key -1 means
// no transparency, 0 to 3 take the colour of a corner pixel, and other values are the colour
// itself. A running animation must be stopped first.
BOOL CODSkinImage::LoadBitmap(CBitmap* bitmap, int key, int columns, int count, int frames, int delay, BOOL grid)
{
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr || count < 1 || frames < 1 || delay < 0 ||
        m_bAnimating || (!grid && columns < 1))
        return FALSE;
    // Arguments refused above leave the old picture in place; a failure from here on leaves the
    // image empty.
    Free();
    BITMAP info{};
    if (bitmap->GetObject(sizeof(info), &info) == 0 || info.bmWidth < 1 || info.bmHeight < 1 ||
        info.bmWidth > kMaxSide || info.bmHeight > kMaxSide) {
        TheLog().Printf("【CODSkinImage::LoadBitmap】unusable bitmap");
        return FALSE;
    }
    auto* mem = new CKQMemBitmap();
    if (!mem->LoadFromBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle()))) {
        delete mem;
        return FALSE;
    }
    m_pBitmap = mem;
    const int width = info.bmWidth, height = info.bmHeight;
    m_bGrid = grid;
    m_bTransparent = key != -1;
    // A 120 by 20 strip with 6 columns gives cells of 20 by 20; a 120 by 60 grid with 2 frames and
    // 3 states gives cells of 60 by 20.
    m_nFrameWidth = grid ? width / frames : width / columns;
    m_nFrameHeight = grid ? height / count : height;
    if (key != -1) {
        HBITMAP source = static_cast<HBITMAP>(bitmap->GetSafeHandle());
        HRGN region = nullptr;
        // Key order is top-left, bottom-left, top-right, bottom-right. A colour value of 0, black,
        // therefore cannot be named directly: it selects the top-left pixel.
        const POINT corners[4] = {{0, 0}, {0, height - 1}, {width - 1, 0}, {width - 1, height - 1}};
        if (key >= 0 && key <= 3) {
            m_pBitmap->SetTransparentFromPixel(corners[key].x, corners[key].y);
            region = CreateRegionFromBitmapAtPixel(source, corners[key].x, corners[key].y);
        } else {
            m_pBitmap->SetTransparentColor(COLORREF(key));
            region = CreateRegionFromBitmap(source, COLORREF(key));
        }
        if (region != nullptr) {
            // The first call returns the size needed, the second fills the buffer. If that fails
            // the picture still loads, and CreateRegionForRect falls back to plain rectangles.
            m_nRegionSize = ::GetRegionData(region, 0, nullptr);
            m_pRegionData = static_cast<RGNDATA*>(std::malloc(m_nRegionSize));
            if (m_pRegionData == nullptr || ::GetRegionData(region, m_nRegionSize, m_pRegionData) == 0) {
                std::free(m_pRegionData);
                m_pRegionData = nullptr;
                m_nRegionSize = 0;
            }
            ::DeleteObject(region);
        }
    }
    m_nCount = count;
    m_nFrameCount = frames;
    m_nCurrentFrame = 0;
    m_nFrameDelay = delay;
    m_nImageKind = KIND_BITMAP;
    m_bEmpty = FALSE;
    return TRUE;
}

BOOL CODSkinImage::LoadAnimatedImage(LPCSTR fileName)
{
    Free();
    m_pGif = new CGifTgaHandle();
    std::string name = fileName != nullptr ? fileName : "";
    const auto notSpace = [](char c) { return c != ' '; };
    // Strips spaces at both ends, not tabs; a name of spaces alone becomes empty.
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    if (m_bAnimating || m_pGif->LoadGifFile(name.c_str()) != 0) {
        delete m_pGif;
        m_pGif = nullptr;
        return FALSE;
    }
    m_pGif->GetImageSize(&m_nFrameWidth, &m_nFrameHeight, &m_crFileBackground);
    // Reads until the decoder stops returning 1. Each frame's bitmap and mask then belong to
    // m_frames and are deleted in Free. The kind is set inside the loop, so a file without frames
    // does not become KIND_FILE.
    for (;;) {
        FileFrame frame;
        COLORREF transparentIndex = 0;
        int disposal = 0;
        if (m_pGif->GetNextImage(&frame.x, &frame.y, &frame.width, &frame.height, &frame.bitmap, &frame.transparent,
                                 &transparentIndex, &frame.mask, &disposal, &frame.delay) != 1)
            break;
        m_frames.push_back(frame);
        ++m_nFrameCount;
        m_nCurrentFrame = 0;
        m_nImageKind = KIND_FILE;
    }
    m_nCount = 1;
    m_bEmpty = FALSE;
    return TRUE;
}

void CODSkinImage::Free()
{
    if (m_bEmpty)
        return;
    // Both stops come before any release, because the worker reads m_frames. StopAnimation may
    // just kill the owner's timer, so the worker is joined separately.
    StopAnimation(FALSE);
    StopWorker();
    if (m_pBitmap != nullptr) {
        m_pBitmap->Free();
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
    delete m_pGif;
    m_pGif = nullptr;
    for (FileFrame& frame : m_frames) {
        if (frame.bitmap != nullptr)
            ::DeleteObject(frame.bitmap);
        if (frame.mask != nullptr)
            ::DeleteObject(frame.mask);
    }
    m_frames.clear();
    for (TileEntry& entry : m_tiles)
        delete entry.bitmap;
    // Cached tiles are built from the old picture and keyed by cell index alone, so they must not
    // survive it.
    m_tiles.clear();
    std::free(m_pRegionData);
    m_pRegionData = nullptr;
    m_nRegionSize = 0;
    m_nCurrentFrame = -1;
    m_bAnimating = FALSE;
    m_nFrameWidth = m_nFrameHeight = 0;
    m_nFrameCount = m_nCount = 0;
    m_nImageKind = KIND_NONE;
    m_bEmpty = TRUE;
}

// An unknown state falls back to state 0 instead of reading outside the picture.
int CODSkinImage::ValidState(int state) const
{
    return state >= 0 && state < m_nCount ? state : 0;
}

RECT CODSkinImage::GetFrameRect(int state) const
{
    const int s = ValidState(state);
    const int frame = m_nCurrentFrame.load();
    if (!m_bGrid) {
        // A strip holds all frames of state 0, then those of state 1, and so on: with 2 frames,
        // state 2 at frame 1 is cell 5, which starts at x 100 when cells are 20 wide.
        const int index = m_nFrameCount * s + frame;
        return RECT{m_nFrameWidth * index, 0, m_nFrameWidth * (index + 1), m_nFrameHeight};
    }
    return RECT{m_nFrameWidth * frame, m_nFrameHeight * s, m_nFrameWidth * (frame + 1), m_nFrameHeight * (s + 1)};
}

void CODSkinImage::DrawCell(HDC dc, int state, int x, int y)
{
    if (m_nImageKind == KIND_BITMAP) {
        const RECT cell = GetFrameRect(state);
        if (m_bTransparent)
            m_pBitmap->DrawTransparent(dc, &cell, x, y);
        else
            m_pBitmap->Draw(dc, &cell, x, y);
        return;
    }
    // A file frame may cover just part of the picture, so the rest is filled with the file's
    // background colour first.
    FillFrameBackground(dc, POINT{x, y}, m_nCurrentFrame.load());
    DrawFileFrame(dc, POINT{x, y}, m_nCurrentFrame.load());
}

void CODSkinImage::Draw(CDC* dc, const RECT* rect, int state)
{
    const int frame = m_nCurrentFrame.load();
    if (dc == nullptr || rect == nullptr || m_nImageKind == KIND_NONE || IsRectEmpty(rect) || frame < 0 ||
        frame >= m_nFrameCount)
        return;
    // Remembered for NextFrame, which invalidates this area when the animation moves on.
    m_rcLastDraw = *rect;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (m_nDrawMode == DRAW_ONCE) {
        DrawCell(*dc, state, rect->left, rect->top);
    } else if (m_nDrawMode == DRAW_TILE) {
        if (m_nImageKind == KIND_BITMAP) {
            CKQMemBitmap* tile = GetTileBitmap(state, width, height);
            // The cached tile may be larger than asked for, so only the wanted part is copied.
            const RECT part{0, 0, width, height};
            if (tile != nullptr && m_bTransparent)
                tile->DrawTransparent(*dc, &part, rect->left, rect->top);
            else if (tile != nullptr)
                tile->Draw(*dc, &part, rect->left, rect->top);
            return;
        }
        // The first test in each loop draws at least one cell, and the minimum step of 1 keeps a
        // zero frame size from looping forever.
        for (int y = rect->top; y == rect->top || y < rect->bottom; y += std::max(1, m_nFrameHeight))
            for (int x = rect->left; x == rect->left || x < rect->right; x += std::max(1, m_nFrameWidth))
                DrawCell(*dc, state, x, y);
    } else if (m_nDrawMode == DRAW_STRETCH) {
        // The target is at least as large as the frame: a 20 by 20 frame is stretched to 100 by
        // 50, but in a 10 by 50 rect it is painted 20 wide.
        const int w = std::max(width, m_nFrameWidth), h = std::max(height, m_nFrameHeight);
        HDC mem = ::CreateCompatibleDC(*dc);
        HBITMAP canvas = ::CreateCompatibleBitmap(*dc, w, h);
        // The canvas starts as a copy of what dc shows, because a new bitmap's pixels are
        // undefined and would appear through the see-through parts of the cell.
        HGDIOBJ old = ::SelectObject(mem, canvas);
        ::BitBlt(mem, 0, 0, w, h, *dc, rect->left, rect->top, SRCCOPY);
        DrawCell(mem, state, 0, 0);
        ::StretchBlt(*dc, rect->left, rect->top, w, h, mem, 0, 0, m_nFrameWidth, m_nFrameHeight, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteObject(canvas);
        ::DeleteDC(mem);
    }
}

// Returns a bitmap covered with repeats of the current cell, at least width by height, or null
// when the sizes are unusable or creation fails. It stays owned by m_tiles, so callers must not
// delete it. Tiling starts at the top-left corner, so the same corner of a larger tile serves a
// smaller request.
CKQMemBitmap* CODSkinImage::GetTileBitmap(int state, int width, int height)
{
    if (m_pBitmap == nullptr || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        m_nFrameWidth < 1 || m_nFrameHeight < 1)
        return nullptr;
    const int key = m_nFrameCount * ValidState(state) + m_nCurrentFrame.load();
    auto found = std::find_if(m_tiles.begin(), m_tiles.end(), [key](const TileEntry& e) { return e.key == key; });
    if (found != m_tiles.end() && found->bitmap != nullptr && found->bitmap->GetWidth() >= width &&
        found->bitmap->GetHeight() >= height)
        return found->bitmap;
    if (found == m_tiles.end()) {
        m_tiles.push_back(TileEntry{nullptr, key});
        // push_back may move the vector's storage, so the iterator is taken again.
        found = m_tiles.end() - 1;
    }
    if (found->bitmap == nullptr)
        found->bitmap = new CKQMemBitmap();
    CKQMemBitmap* tile = found->bitmap;
    // Rebuilt at the size now asked for, not at the larger of both: after 100 by 20, a request for
    // 50 by 40 leaves a 50 by 40 tile.
    if (tile->GetWidth() < width || tile->GetHeight() < height) {
        tile->Free();
        if (!tile->Create(width, height))
            return nullptr;
    }
    COLORREF sourceKey = 0;
    if (m_pBitmap->GetTransparentColor(&sourceKey))
        tile->SetTransparentColor(sourceKey);
    // A new bitmap's pixels are undefined and the transparent copy skips the key pixels, so the
    // see-through parts start as the key; otherwise they would be drawn as whatever was there.
    if (m_bTransparent && tile->GetKeyMode() != 0)
        tile->FillRect565(0, 0, width, height, tile->GetKeyWord());
    const RECT cell = GetFrameRect(state);
    // The frame size was checked to be at least 1 above, so the steps always advance.
    for (int y = 0; y == 0 || y < height; y += m_nFrameHeight)
        for (int x = 0; x == 0 || x < width; x += m_nFrameWidth) {
            if (m_bTransparent)
                tile->TransparentCopyFrom(m_pBitmap, &cell, x, y);
            else
                tile->CopyFrom(m_pBitmap, &cell, x, y);
        }
    return tile;
}

void CODSkinImage::DrawFileFrame(HDC dc, POINT pos, int frame)
{
    if (frame < 0 || frame >= int(m_frames.size()))
        return;
    const FileFrame& f = m_frames[size_t(frame)];
    if (!f.transparent) {
        DrawBitmapAt(dc, f.bitmap, pos.x + f.x, pos.y + f.y);
        return;
    }
    DrawTransparentBitmap(f.bitmap, m_crFileBackground, 1, dc, pos.x + f.x, pos.y + f.y, 0, 0, FALSE);
}

// Fills the picture area minus the frame's own rectangle, so the frame's pixels are not painted
// twice. A 20 by 20 frame at (10, 10) in a 40 by 40 picture leaves a band 10 wide on each side.
void CODSkinImage::FillFrameBackground(HDC dc, POINT pos, int frame)
{
    if (frame < 0 || frame >= int(m_frames.size()))
        return;
    const FileFrame& f = m_frames[size_t(frame)];
    HRGN all = ::CreateRectRgn(pos.x, pos.y, pos.x + m_nFrameWidth, pos.y + m_nFrameHeight);
    HRGN own = ::CreateRectRgn(pos.x + f.x, pos.y + f.y, pos.x + f.x + f.width, pos.y + f.y + f.height);
    ::CombineRgn(all, all, own, RGN_DIFF);
    HBRUSH brush = ::CreateSolidBrush(m_crFileBackground);
    ::FillRgn(dc, all, brush);
    ::DeleteObject(brush);
    ::DeleteObject(own);
    ::DeleteObject(all);
}

// Needs at least two frames. A second call while running returns TRUE without starting another
// timer or thread.
BOOL CODSkinImage::StartAnimation()
{
    if (m_nFrameCount < 2)
        return FALSE;
    if (!m_bAnimating)
        m_bAnimating = BeginAnimation();
    return m_bAnimating;
}

// The choice between timer and worker is made here, and EndAnimation decides again by the owner's
// state at that time. Set the owner and the notify switch before starting and leave them alone
// until the animation has stopped.
BOOL CODSkinImage::BeginAnimation()
{
    if (OwnerAlive())
        return m_pOwner->SetTimer(m_nTimerId, UINT(m_nFrameDelay.load())) != 0;
    // Assigning to a std::thread that is still joinable terminates the process, so an earlier
    // worker is joined first.
    StopWorker();
    m_bStopWorker = false;
    try {
        m_worker = std::thread(&CODSkinImage::WorkerLoop, this);
    } catch (const std::system_error&) {
        TheLog().Printf("【CODSkinImage::BeginAnimation】no worker thread");
        return FALSE;
    }
    return TRUE;
}

void CODSkinImage::WorkerLoop()
{
    // Without an owner nobody is repainted: the worker only advances the frame counter.
    while (!m_bStopWorker.load()) {
        // The minimum of 1 ms keeps a zero delay from spinning. A delay of 50 is slept as 20, 20
        // and 10, so a stop request waits for about one slice, not for the whole delay.
        DWORD wait = DWORD(std::max(1, NextFrame(false)));
        while (wait > 0 && !m_bStopWorker.load()) {
            const DWORD slice = std::min(wait, kWorkerSlice);
            ::Sleep(slice);
            wait -= slice;
        }
    }
}

// Once this returns, no worker touches the frames. It must not be called from the worker, which
// cannot join itself. FALSE means that there was none to stop.
BOOL CODSkinImage::StopWorker()
{
    if (!m_worker.joinable())
        return FALSE;
    m_bStopWorker = true;
    m_worker.join();
    return TRUE;
}

BOOL CODSkinImage::EndAnimation()
{
    if (OwnerAlive()) {
        m_pOwner->KillTimer(m_nTimerId);
        return TRUE;
    }
    return StopWorker();
}

int CODSkinImage::OnAnimationTimer()
{
    if (!OwnerAlive()) {
        // The worker has its own loop; a stray call here just moves one frame on.
        NextFrame(false);
        return 0;
    }
    // File frames carry their own delays, so the timer is set anew for each one; a bitmap keeps
    // the interval from BeginAnimation.
    if (m_nImageKind == KIND_FILE) {
        m_pOwner->KillTimer(m_nTimerId);
        m_pOwner->SetTimer(m_nTimerId, UINT(NextFrame(true)));
    } else {
        NextFrame(true);
    }
    return 0;
}

// Moves to the next frame, wrapping from the last to 0, and returns the delay of the frame current
// on entry. A file frame without a positive delay uses the shared one. The worker passes false, so
// it stays clear of the owner's window.
int CODSkinImage::NextFrame(bool repaint)
{
    if (repaint) {
        RECT area = m_rcLastDraw;
        if (m_nDrawMode == DRAW_ONCE)
            area = RECT{area.left, area.top, area.left + m_nFrameWidth, area.top + m_nFrameHeight};
        RepaintOwner(&area);
    }
    const int current = m_nCurrentFrame.load();
    int delay = m_nFrameDelay;
    if (m_nImageKind == KIND_FILE && current >= 0 && current < int(m_frames.size()) &&
        m_frames[size_t(current)].delay > 0)
        delay = m_frames[size_t(current)].delay;
    const int count = std::max(1, m_nFrameCount);
    m_nCurrentFrame = (current + 1) % count;
    return delay;
}

void CODSkinImage::RepaintOwner(const RECT* area)
{
    if (!OwnerAlive())
        return;
    // The client path invalidates the last drawn area, which suits drawing in client coordinates.
    // The other path sends WM_NCPAINT at once and does not use area.
    if (m_bClientRepaint)
        ::InvalidateRect(m_pOwner->GetSafeHwnd(), area, TRUE);
    else
        ::SendMessage(m_pOwner->GetSafeHwnd(), WM_NCPAINT, 0, 0);
}

BOOL CODSkinImage::StopAnimation(BOOL resetFrame)
{
    if (m_nFrameCount < 1)
        return FALSE;
    if (m_bAnimating) {
        // The worker is joined before the frame is reset, so it cannot move the counter
        // afterwards. resetFrame has no effect when nothing was running.
        if (EndAnimation() > 0)
            m_bAnimating = FALSE;
        if (resetFrame)
            m_nCurrentFrame = 0;
    }
    return !m_bAnimating;
}

void CODSkinImage::SetOwner(CWnd* owner, UINT timerId, BOOL clientRepaint)
{
    m_pOwner = owner;
    m_nTimerId = timerId;
    m_bClientRepaint = clientRepaint;
}

int CODSkinImage::SetDrawMode(int mode)
{
    const int previous = m_nDrawMode;
    m_nDrawMode = mode;
    return previous;
}

// The worker picks up the new delay at its next frame, hence the atomic exchange. A bitmap on an
// owner timer keeps its old interval until the animation is restarted.
int CODSkinImage::SetFrameDelay(int delay)
{
    const int previous = m_nFrameDelay.exchange(delay);
    return previous;
}

BOOL CODSkinImage::SetOwnerNotify(BOOL notify)
{
    const BOOL previous = m_bOwnerNotify;
    m_bOwnerNotify = notify;
    return previous;
}

// Creates a new region on each call, which the caller deletes. Callers check m_pRegionData first.
HRGN CODSkinImage::RebuildOpaque() const
{
    return ::ExtCreateRegion(nullptr, m_nRegionSize, m_pRegionData);
}

// Unions copies of the opaque region at frame-sized steps, relative to (0, 0); the callers move
// the result to the rect. A width of 50 with 20-wide frames puts copies at 0, 20 and 40, the last
// reaching past the rect.
HRGN CODSkinImage::TiledOpaque(const RECT* rect) const
{
    HRGN opaque = RebuildOpaque();
    if (opaque == nullptr)
        return nullptr;
    HRGN tiled = ::CreateRectRgn(0, 0, 0, 0);
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    const int stepX = std::max(1, m_nFrameWidth), stepY = std::max(1, m_nFrameHeight);
    for (int y = 0; y == 0 || y < height; y += stepY)
        for (int x = 0; x == 0 || x < width; x += stepX) {
            HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(copy, opaque, nullptr, RGN_COPY);
            ::OffsetRgn(copy, x, y);
            ::CombineRgn(tiled, tiled, copy, RGN_OR);
            ::DeleteObject(copy);
        }
    ::DeleteObject(opaque);
    return tiled;
}

HRGN CODSkinImage::CreateRegionForRect(const RECT* rect, int state)
{
    (void)state;  // the stored region covers the whole picture, not one cell
    const RECT r = rect != nullptr ? *rect : RECT{0, 0, 0, 0};
    // The saved region has the picture's original size, so it does not fit a stretched one. That
    // case, a missing key and a failed rebuild all end in the full rectangle, which the caller
    // owns.
    if (m_pRegionData != nullptr && !m_bEmpty && m_nDrawMode != DRAW_STRETCH && m_bTransparent) {
        HRGN region = nullptr;
        if (m_nDrawMode == DRAW_ONCE)
            region = RebuildOpaque();
        else if (m_nDrawMode == DRAW_TILE)
            region = TiledOpaque(&r);
        if (region != nullptr) {
            ::OffsetRgn(region, r.left, r.top);
            return region;
        }
    }
    return ::CreateRectRgnIndirect(&r);
}

HRGN CODSkinImage::CreateMaskRegion(const RECT* rect, int state)
{
    (void)state;
    if (m_pRegionData == nullptr || m_bEmpty || m_nDrawMode == DRAW_STRETCH || !m_bTransparent || rect == nullptr ||
        IsRectEmpty(rect) || (m_nDrawMode != DRAW_ONCE && m_nDrawMode != DRAW_TILE))
        return nullptr;
    HRGN opaque = m_nDrawMode == DRAW_ONCE ? RebuildOpaque() : TiledOpaque(rect);
    if (opaque == nullptr)
        return nullptr;
    // Drawn once, the picture covers one frame from the rect's corner, whatever the rect's size.
    // Subtracting the opaque part from this area leaves the see-through pixels, and tiles reaching
    // past the area drop out.
    const RECT area = m_nDrawMode == DRAW_ONCE
                          ? RECT{rect->left, rect->top, rect->left + m_nFrameWidth, rect->top + m_nFrameHeight}
                          : *rect;
    ::OffsetRgn(opaque, rect->left, rect->top);
    HRGN mask = ::CreateRectRgnIndirect(&area);
    ::CombineRgn(mask, mask, opaque, RGN_DIFF);
    ::DeleteObject(opaque);
    return mask;
}
