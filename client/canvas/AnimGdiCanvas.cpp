/*
 * Composes the canvas picture from up to three layers into the back buffer and hands out finished
 * pictures from the front one. Init makes the memory DCs, OnSetViewSize gives them bitmaps, and
 * PaintLayers then redraws from the lowest changed layer upwards, using and refreshing the kept
 * copies of the layers. Flip swaps the roles of the two buffers, while BlitTo and CopyFront read
 * the front one. m_backLock guards the buffer index, and m_scratchLock the single DC through which
 * the bitmap blits select their source.
 */
#include "client/canvas/AnimGdiCanvas.h"

#include "host/gdi/gdi.h"
#include "host/kernel/osversion.h"
#include "host/user/painting.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <exception>

CAnimGdiCanvas::CAnimGdiCanvas()
{
    InitializeCriticalSection(&m_backLock);
    InitializeCriticalSection(&m_scratchLock);
}

CAnimGdiCanvas::~CAnimGdiCanvas()
{
    // The thread draws through this class: it stops before anything here goes.
    StopThread();
    FreeSurfaces();
    DeleteCriticalSection(&m_scratchLock);
    DeleteCriticalSection(&m_backLock);
}

// TRUE on Windows 95 (4.0) and 98 (4.10). Me reports 4.90 and fails the minor version test, and NT
// 4.0 fails on its platform id. A failed query counts as a newer system, which leaves
// BlitTransparent on TransparentBlt.
BOOL CAnimGdiCanvas::DetectOldOs()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info))
        return FALSE;
    return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion == 4 && info.dwMinorVersion < 90;
}

BOOL CAnimGdiCanvas::Init(const CanvasParams& params)
{
    // The window and the layer bits used below are members of the base class, so its Init goes
    // first.
    if (!CAnimCanvas::Init(params))
        return FALSE;
    // A repeated Init would otherwise overwrite and leak the earlier DCs and bitmaps.
    FreeSurfaces();
    HDC window = GetDC(m_hWnd);
    if (!window) {
        TheLog().Printf("【CAnimGdiCanvas::Init】no DC for window %p", (void*)m_hWnd);
        return FALSE;
    }
    m_hBufferDC[0] = CreateCompatibleDC(window);
    m_hBufferDC[1] = CreateCompatibleDC(window);
    if (m_nLayers & ANIM_LAYER_BACKGROUND)
        m_hBackgroundDC = CreateCompatibleDC(window);
    if (m_nLayers & ANIM_LAYER_SCENE)
        m_hSceneDC = CreateCompatibleDC(window);
    // Gets no bitmap of its own: each blit selects the caller's bitmap and puts the old one back.
    m_hScratchDC = CreateCompatibleDC(window);
    ReleaseDC(m_hWnd, window);
    // A layer that was not asked for counts as made; only a wanted DC that is missing fails Init.
    bool layersMade = (!(m_nLayers & ANIM_LAYER_BACKGROUND) || m_hBackgroundDC) &&
                      (!(m_nLayers & ANIM_LAYER_SCENE) || m_hSceneDC);
    if (!m_hBufferDC[0] || !m_hBufferDC[1] || !m_hScratchDC || !layersMade) {
        TheLog().Printf("【CAnimGdiCanvas::Init】a memory DC could not be made");
        FreeSurfaces();
        return FALSE;
    }
    SetBkMode(m_hBufferDC[0], TRANSPARENT);
    SetBkMode(m_hBufferDC[1], TRANSPARENT);
    m_bOldOs = DetectOldOs();
    return TRUE;
}

void CAnimGdiCanvas::Exit()
{
    // The render thread paints into these DCs, so it has to be gone before they are deleted.
    StopThread();
    FreeSurfaces();
    CAnimCanvas::Exit();
}

void CAnimGdiCanvas::FreeSurfaces()
{
    // Same order as enum Slot, so one index finds the DC, its bitmap and the bitmap it held at
    // first.
    HDC dcs[SLOTS] = {m_hBufferDC[0], m_hBufferDC[1], m_hBackgroundDC, m_hSceneDC};
    for (int slot = 0; slot < SLOTS; ++slot) {
        // GDI does not delete a bitmap that is still selected into a DC, so the DC's first bitmap
        // goes back in before ours is deleted.
        if (dcs[slot] && m_hOldBitmap[slot])
            SelectObject(dcs[slot], m_hOldBitmap[slot]);
        if (m_hBitmap[slot])
            DeleteObject(m_hBitmap[slot]);
        if (dcs[slot])
            DeleteDC(dcs[slot]);
        m_hBitmap[slot] = nullptr;
        m_hOldBitmap[slot] = nullptr;
    }
    if (m_hScratchDC)
        DeleteDC(m_hScratchDC);
    m_hBufferDC[0] = m_hBufferDC[1] = m_hBackgroundDC = m_hSceneDC = m_hScratchDC = nullptr;
    // With the size at zero, the next OnSetViewSize with a positive size makes bitmaps again
    // instead of returning early.
    m_nSurfaceWidth = m_nSurfaceHeight = 0;
}

void CAnimGdiCanvas::ReplaceBitmap(Slot slot, HDC reference, int width, int height)
{
    HDC dcs[SLOTS] = {m_hBufferDC[0], m_hBufferDC[1], m_hBackgroundDC, m_hSceneDC};
    HDC dc = dcs[slot];
    if (!dc)
        return;
    // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(reference, width, height);
    if (!bitmap) {
        TheLog().Printf("【CAnimGdiCanvas::OnSetViewSize】no %dx%d bitmap", width, height);
        return;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // Only the first swap yields the DC's own bitmap. Later swaps yield our previous one, which is
    // deleted just below.
    if (!m_hOldBitmap[slot])
        m_hOldBitmap[slot] = previous;
    if (m_hBitmap[slot])
        DeleteObject(m_hBitmap[slot]);
    m_hBitmap[slot] = bitmap;
}

void CAnimGdiCanvas::OnSetViewSize(int width, int height)
{
    if (width <= m_nSurfaceWidth && height <= m_nSurfaceHeight)
        return;
    // Each side grows by itself: with 800x600 surfaces, a 700x700 view leads to 800x700 bitmaps.
    int newWidth = std::max(width, m_nSurfaceWidth);
    int newHeight = std::max(height, m_nSurfaceHeight);
    HDC window = GetDC(m_hWnd);
    if (!window)
        return;
    // The old pixels are not carried over, so the kept layers have to be drawn again, starting
    // from the background.
    for (int slot = 0; slot < SLOTS; ++slot)
        ReplaceBitmap(Slot(slot), window, newWidth, newHeight);
    ReleaseDC(m_hWnd, window);
    m_nSurfaceWidth = newWidth;
    m_nSurfaceHeight = newHeight;
}

int CAnimGdiCanvas::GetBackIndex()
{
    CSectionLock hold(&m_backLock);
    return m_nBack;
}

void CAnimGdiCanvas::Flip()
{
    CSectionLock hold(&m_backLock);
    m_nBack = 1 - m_nBack;
}

// Reduces a request to its lowest layer, since PaintLayers redraws what lies above it anyway:
// 0xC0000000 (background and scene) becomes the background alone. The result is 0 when no layer
// bit is set.
DWORD CAnimGdiCanvas::Normalise(DWORD bits)
{
    if (bits & ANIM_LAYER_BACKGROUND)
        return ANIM_LAYER_BACKGROUND;
    if (bits & ANIM_LAYER_SCENE)
        return ANIM_LAYER_SCENE;
    return bits & ANIM_LAYER_SPRITES;
}

// The kept picture just beneath a layer, to be restored before that layer is drawn. Sprites fall
// back to the background when there is no scene; the background has nothing below it.
HDC CAnimGdiCanvas::LayerDC(DWORD bits) const
{
    if (bits == ANIM_LAYER_SPRITES)
        return m_hSceneDC ? m_hSceneDC : m_hBackgroundDC;
    if (bits == ANIM_LAYER_SCENE)
        return m_hBackgroundDC;
    return nullptr;
}

// The buffers hold the view: canvas point (origin) is buffer point (0, 0).
void CAnimGdiCanvas::CopyLayer(HDC target, HDC source, const RECT& rect)
{
    if (!target || !source)
        return;
    // With the origin at x = 100, a rectangle from canvas x 130 starts at buffer x 30. Buffers and
    // kept layers share this layout, so source and target use the same point.
    int x = rect.left - m_nOriginX;
    int y = rect.top - m_nOriginY;
    BitBlt(target, x, y, rect.right - rect.left, rect.bottom - rect.top, source, x, y, SRCCOPY);
}

void CAnimGdiCanvas::DrawLayer(HDC dc, DWORD bits, const RECT& rect)
{
    POINT old;
    // Lets the drawing methods work in canvas coordinates: the shift puts the origin at buffer
    // point (0, 0).
    SetViewportOrgEx(dc, -m_nOriginX, -m_nOriginY, &old);
    try {
        if (bits == ANIM_LAYER_BACKGROUND) {
            DrawBackground(dc, rect, 0);
        } else if (bits == ANIM_LAYER_SCENE) {
            DrawScene(dc, rect, 0);
        } else if (m_pSprites) {
            // GetCount and GetAt lock only for their own call, so the records stay put only if the
            // caller holds the sprite-list lock through the loop.
            int count = m_pSprites->GetCount();
            for (int i = 0; i < count; ++i) {
                AnimSprite* sprite = m_pSprites->GetAt(i);
                if (sprite && sprite->nState != ANIM_STATE_ADDED)
                    DrawSprite(dc, rect, sprite);
            }
        }
    } catch (const std::exception& e) {
        TheLog().Printf("【CAnimGdiCanvas::PaintLayers】layer %08X dropped: %s", (unsigned)bits, e.what());
    } catch (...) {
        TheLog().Printf("【CAnimGdiCanvas::PaintLayers】layer %08X dropped", (unsigned)bits);
    }
    // Reached after an exception too. CopyLayer subtracts the origin itself, so a viewport left
    // shifted would move its copies twice.
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

// Sprites are not kept, so the next sprite round can start from a picture without them.
void CAnimGdiCanvas::KeepLayer(HDC back, DWORD bits, const RECT& rect)
{
    if (bits == ANIM_LAYER_BACKGROUND)
        CopyLayer(m_hBackgroundDC, back, rect);
    else if (bits == ANIM_LAYER_SCENE)
        CopyLayer(m_hSceneDC, back, rect);
}

// Restores what lies under the lowest changed layer, draws that layer, keeps a copy and goes on
// upwards. A sprite-only round thus costs one copy and the sprites, while a background round
// redraws everything.
void CAnimGdiCanvas::PaintLayers(DWORD bits, const RECT& rect)
{
    bits = Normalise(bits);
    // The lock covers only the reading of the index, so no Flip may come before this paint is
    // done.
    HDC back = m_hBufferDC[GetBackIndex()];
    if (!back || !bits)
        return;
    CopyLayer(back, LayerDC(bits), rect);
    DrawLayer(back, bits, rect);
    KeepLayer(back, bits, rect);
    // The kept scene includes the background beneath it, so a new background makes it stale.
    if (bits == ANIM_LAYER_BACKGROUND && m_hSceneDC) {
        DrawLayer(back, ANIM_LAYER_SCENE, rect);
        KeepLayer(back, ANIM_LAYER_SCENE, rect);
    }
    if (bits != ANIM_LAYER_SPRITES && (m_nLayers & ANIM_LAYER_SPRITES))
        DrawLayer(back, ANIM_LAYER_SPRITES, rect);
}

void CAnimGdiCanvas::BlitTo(HDC dc, int x, int y, int width, int height)
{
    if (!dc)
        return;
    if (width == 0)
        width = m_nViewWidth;
    if (height == 0)
        height = m_nViewHeight;
    // Held until the copy ends, so Flip waits and the front buffer does not become the painted one
    // midway.
    CSectionLock hold(&m_backLock);
    HDC front = m_hBufferDC[1 - m_nBack];
    if (!front || width <= 0 || height <= 0)
        return;
    // The zero defaults apply to each side separately: for an 800x600 view, a width of 400 with
    // height 0 gives 400x600 and stretches.
    if (width == m_nViewWidth && height == m_nViewHeight)
        BitBlt(dc, x, y, width, height, front, 0, 0, SRCCOPY);
    else
        StretchBlt(dc, x, y, width, height, front, 0, 0, m_nViewWidth, m_nViewHeight, SRCCOPY);
}

void CAnimGdiCanvas::CopyFront(HDC dc, const RECT& source)
{
    const int width = source.right - source.left, height = source.bottom - source.top;
    if (!dc || width <= 0 || height <= 0)
        return;
    CSectionLock hold(&m_backLock);
    HDC front = m_hBufferDC[1 - m_nBack];
    if (front)
        BitBlt(dc, 0, 0, width, height, front, source.left, source.top, SRCCOPY);
}

void CAnimGdiCanvas::BlitBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx, int sy,
                                DWORD rop)
{
    if (!dc || !bitmap || width <= 0 || height <= 0 || !m_hScratchDC)
        return;
    // A bitmap fits into one DC at a time and all callers share this one, so the lock lasts from
    // selecting to restoring.
    CSectionLock hold(&m_scratchLock);
    HGDIOBJ old = SelectObject(m_hScratchDC, bitmap);
    BitBlt(dc, x, y, width, height, m_hScratchDC, sx, sy, rop);
    SelectObject(m_hScratchDC, old);
}

void CAnimGdiCanvas::BlitMasked(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx, int sy,
                                int mx, int my)
{
    if (!dc || !bitmap || width <= 0 || height <= 0 || !m_hScratchDC)
        return;
    CSectionLock hold(&m_scratchLock);
    HGDIOBJ old = SelectObject(m_hScratchDC, bitmap);
    // A white mask pixel keeps the target and a black one clears it for the image: 200 AND 255 OR
    // 0 stays 200, while 200 AND 0 OR 90 gives 90. The image part must be black where the mask is
    // white.
    BitBlt(dc, x, y, width, height, m_hScratchDC, mx, my, SRCAND);
    BitBlt(dc, x, y, width, height, m_hScratchDC, sx, sy, SRCPAINT);
    SelectObject(m_hScratchDC, old);
}

void CAnimGdiCanvas::BlitTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx,
                                     int sy, COLORREF key)
{
    if (!dc || !bitmap || width <= 0 || height <= 0 || !m_hScratchDC)
        return;
    CSectionLock hold(&m_scratchLock);
    HGDIOBJ old = SelectObject(m_hScratchDC, bitmap);
    if (m_bOldOs)
        BlitTransparentByMask(dc, x, y, width, height, m_hScratchDC, sx, sy, key);
    else
        TransparentBlt(dc, x, y, width, height, m_hScratchDC, sx, sy, width, height, key);
    SelectObject(m_hScratchDC, old);
}

// Mask: key pixels white. The destination copy keeps what lies under the key, the image copy
// keeps what is not the key, and OR joins the two.
void CAnimGdiCanvas::BlitTransparentByMask(HDC dc, int x, int y, int width, int height, HDC source, int sx,
                                           int sy, COLORREF key)
{
    HDC maskDC = CreateCompatibleDC(dc);
    HDC destDC = CreateCompatibleDC(dc);
    HDC imageDC = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HBITMAP destCopy = CreateCompatibleBitmap(dc, width, height);
    HBITMAP imageCopy = CreateCompatibleBitmap(dc, width, height);
    if (maskDC && destDC && imageDC && mask && destCopy && imageCopy) {
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        HGDIOBJ oldDest = SelectObject(destDC, destCopy);
        HGDIOBJ oldImage = SelectObject(imageDC, imageCopy);
        // Copying colour to monochrome turns pixels of the source's background colour white and
        // all others black, so the key serves as that colour for one copy.
        COLORREF oldBack = SetBkColor(source, key);
        BitBlt(maskDC, 0, 0, width, height, source, sx, sy, SRCCOPY);
        SetBkColor(source, oldBack);

        BitBlt(destDC, 0, 0, width, height, dc, x, y, SRCCOPY);
        // Going from monochrome to colour, white takes the target's background colour and black
        // its text colour. Here key pixels become white and keep the target, and the rest goes
        // black.
        SetBkColor(destDC, RGB(255, 255, 255));
        SetTextColor(destDC, RGB(0, 0, 0));
        BitBlt(destDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);

        BitBlt(imageDC, 0, 0, width, height, source, sx, sy, SRCCOPY);
        // The colours are swapped for the image, so key pixels go black and the rest survives.
        SetBkColor(imageDC, RGB(0, 0, 0));
        SetTextColor(imageDC, RGB(255, 255, 255));
        BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);

        BitBlt(destDC, 0, 0, width, height, imageDC, 0, 0, SRCPAINT);
        // The target is written once, with the finished result, so no half-masked picture shows.
        BitBlt(dc, x, y, width, height, destDC, 0, 0, SRCCOPY);
        SelectObject(maskDC, oldMask);
        SelectObject(destDC, oldDest);
        SelectObject(imageDC, oldImage);
    }
    // Runs after a partial failure too, freeing whichever objects were made.
    for (HBITMAP bitmap : {mask, destCopy, imageCopy}) {
        if (bitmap)
            DeleteObject(bitmap);
    }
    for (HDC each : {maskDC, destDC, imageDC}) {
        if (each)
            DeleteDC(each);
    }
}
