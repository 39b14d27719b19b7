#pragma once
// The canvas on GDI: two back buffers that take turns, an optional background layer and an
// optional scene layer kept between frames, and the blits the table's drawing uses.

#include "client/canvas/AnimCanvas.h"

class CAnimGdiCanvas : public CAnimCanvas {
public:
    CAnimGdiCanvas();
    ~CAnimGdiCanvas() override;

    BOOL Init(const CanvasParams& params) override;
    void Exit() override;
    void OnSetViewSize(int width, int height) override;
    void Flip() override;
    void PaintLayers(DWORD bits, const RECT& rect) override;
    virtual void DrawBackground(HDC /*dc*/, const RECT& /*rect*/, DWORD /*arg*/) {}
    virtual void DrawScene(HDC /*dc*/, const RECT& /*rect*/, DWORD /*arg*/) {}
    virtual void DrawSprite(HDC /*dc*/, const RECT& /*rect*/, AnimSprite* /*sprite*/) {}

    // Copies the front buffer (the one not being painted); a size of 0 is the view's, and any
    // other size than the view's stretches.
    void BlitTo(HDC dc, int x, int y, int width, int height);
    // Copies one rectangle of the front buffer (view coordinates) to dc at 0, 0, holding the
    // buffer-index lock so the render thread cannot flip the buffers under the copy.
    void CopyFront(HDC dc, const RECT& source);
    void BlitBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx, int sy, DWORD rop);
    // The mask part at (mx, my) ANDed, then the image part at (sx, sy) ORed.
    void BlitMasked(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx, int sy, int mx, int my);
    void BlitTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx, int sy,
                         COLORREF key);

    int GetBackIndex();
    HDC GetBufferDC(int index) const { return index == 0 || index == 1 ? m_hBufferDC[index] : nullptr; }

protected:
    // The mask method of a keyed blit, for systems whose own keyed blit cannot be used.
    void BlitTransparentByMask(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy,
                               COLORREF key);
    static BOOL DetectOldOs();

    BOOL m_bOldOs = FALSE;

private:
    enum Slot { BUFFER0, BUFFER1, BACKGROUND, SCENE, SLOTS };

    HDC LayerDC(DWORD bits) const;
    void CopyLayer(HDC target, HDC source, const RECT& rect);
    void DrawLayer(HDC dc, DWORD bits, const RECT& rect);
    void KeepLayer(HDC back, DWORD bits, const RECT& rect);
    void ReplaceBitmap(Slot slot, HDC reference, int width, int height);
    void FreeSurfaces();
    static DWORD Normalise(DWORD bits);

    HDC m_hBufferDC[2] = {};
    HDC m_hBackgroundDC = nullptr;
    HDC m_hSceneDC = nullptr;
    HDC m_hScratchDC = nullptr;
    HBITMAP m_hBitmap[SLOTS] = {};
    HGDIOBJ m_hOldBitmap[SLOTS] = {};
    int m_nSurfaceWidth = 0;   // the bitmaps' size: they grow with the view and never shrink
    int m_nSurfaceHeight = 0;
    int m_nBack = 0;
    CRITICAL_SECTION m_backLock;     // guards m_nBack; held across BlitTo's copy
    CRITICAL_SECTION m_scratchLock;  // guards m_hScratchDC's selection
};
