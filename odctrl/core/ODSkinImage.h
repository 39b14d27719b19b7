#pragma once
// The picture every skinned element of a control embeds: a bitmap cut into equal cells (states in
// rows, animation frames in columns, or one strip) or the frames of a GIF file. It paints one cell
// into a rectangle (once, tiled or stretched, with or without a colour key), turns its key into
// window regions and animates its frames on a timer of its owner window, or, without an owner, on
// a worker thread of its own. Filled from the theme by ODCtrlLoadThemeImage:
//
//     ODCtrlLoadThemeImage(spec, &m_imgBack);
//     m_imgBack.SetDrawMode(CODSkinImage::DRAW_TILE);
//     m_imgBack.Draw(&dc, &rcClient, state);
//
// UI thread only; the worker touches nothing but the frame counter (atomic) and stops on request.

#include "odctrl/core/ODImageSpec.h"

#include "host/gdi/afx/DC.h"

#include <atomic>
#include <thread>
#include <vector>

class CWnd;
class CKQMemBitmap;
class CGifTgaHandle;

class CODSkinImage : public CODImageSpecTarget {
public:
    enum { DRAW_ONCE = 0, DRAW_TILE = 1, DRAW_STRETCH = 2 };
    enum { KIND_NONE = 0, KIND_BITMAP = 1, KIND_FILE = 2 };

    CODSkinImage();
    CODSkinImage(CWnd* owner, UINT timerId, BOOL clientRepaint);
    ~CODSkinImage() override;
    CODSkinImage(const CODSkinImage&) = delete;
    CODSkinImage& operator=(const CODSkinImage&) = delete;

    // Refused (FALSE, the image unchanged) for a null bitmap, count or frames below 1, a negative
    // delay, columns below 1 without the grid, or a load while animating.
    BOOL LoadBitmap(CBitmap* bitmap, int key, int columns, int count, int frames, int delay, BOOL grid) override;
    BOOL LoadAnimatedImage(LPCSTR fileName) override;
    void Free();

    virtual void Draw(CDC* dc, const RECT* rect, int state);
    BOOL StartAnimation();
    BOOL StopAnimation(BOOL resetFrame);
    virtual BOOL BeginAnimation();
    virtual BOOL EndAnimation();
    // The owner's WM_TIMER handler calls it for this image's timer id.
    virtual int OnAnimationTimer();
    virtual void RepaintOwner(const RECT* area);

    void SetOwner(CWnd* owner, UINT timerId, BOOL clientRepaint);
    int SetDrawMode(int mode);
    int GetDrawMode() const { return m_nDrawMode; }
    int SetFrameDelay(int delay);
    int GetFrameDelay() const { return m_nFrameDelay.load(); }
    BOOL SetOwnerNotify(BOOL notify);
    BOOL GetOwnerNotify() const { return m_bOwnerNotify; }

    BOOL IsEmpty() const { return m_bEmpty; }
    BOOL IsAnimating() const { return m_bAnimating; }
    int GetImageKind() const { return m_nImageKind; }
    int GetFrameCount() const { return m_nFrameCount; }
    int GetCount() const { return m_nCount; }
    SIZE GetFrameSize() const { return SIZE{m_nFrameWidth, m_nFrameHeight}; }
    int GetCurrentFrame() const { return m_nCurrentFrame.load(); }
    BOOL IsTransparent() const { return m_bTransparent; }
    const RECT& GetLastDrawRect() const { return m_rcLastDraw; }

    // The opaque part placed at rect (tiled in tile mode); the plain rectangle when there is no
    // key, in stretch mode or on failure. Always a region; the caller deletes it.
    HRGN CreateRegionForRect(const RECT* rect, int state);
    // The see-through part; null when there is none to give. The caller deletes it.
    HRGN CreateMaskRegion(const RECT* rect, int state);

private:
    struct FileFrame {
        HBITMAP bitmap = nullptr;
        HBITMAP mask = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        BOOL transparent = FALSE;
        int delay = 0;
    };
    struct TileEntry {
        CKQMemBitmap* bitmap = nullptr;
        int key = 0;
    };

    BOOL OwnerAlive() const;
    int ValidState(int state) const;
    RECT GetFrameRect(int state) const;
    CKQMemBitmap* GetTileBitmap(int state, int width, int height);
    void DrawCell(HDC dc, int state, int x, int y);
    void DrawFileFrame(HDC dc, POINT pos, int frame);
    void FillFrameBackground(HDC dc, POINT pos, int frame);
    int NextFrame(bool repaint);
    HRGN RebuildOpaque() const;
    HRGN TiledOpaque(const RECT* rect) const;
    void WorkerLoop();
    BOOL StopWorker();

    std::atomic<int> m_nFrameDelay{300};  // read by the worker
    int m_nDrawMode = DRAW_ONCE;
    UINT m_nTimerId = 0;
    CWnd* m_pOwner = nullptr;
    BOOL m_bOwnerNotify = TRUE;
    BOOL m_bClientRepaint = TRUE;
    int m_nFrameCount = 0;
    int m_nCount = 0;
    CKQMemBitmap* m_pBitmap = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_bStopWorker{false};
    std::atomic<int> m_nCurrentFrame{-1};
    BOOL m_bAnimating = FALSE;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    RECT m_rcLastDraw{0, 0, 0, 0};
    CGifTgaHandle* m_pGif = nullptr;
    std::vector<FileFrame> m_frames;
    COLORREF m_crFileBackground = 0;
    int m_nImageKind = KIND_NONE;
    BOOL m_bEmpty = TRUE;
    BOOL m_bTransparent = FALSE;
    BOOL m_bGrid = FALSE;
    std::vector<TileEntry> m_tiles;
    RGNDATA* m_pRegionData = nullptr;
    DWORD m_nRegionSize = 0;
};
