#pragma once
// The owner-drawn button of the game screens: its look is a horizontal strip of equally wide
// frames in one bitmap (magenta marks what lies outside the button) or in one alpha image drawn
// over the frame's back buffer. Each state (normal, hover, pressed, disabled) shows one frame or
// an animated run of frames advanced by timer 1; an optional caption is centred over the image.
// The window takes the shape of the image. UI thread only.

#include "host/afx/afxwin.h"
#include "host/gdiplus/gdiplus.h"

class CKQMemBitmap;

class CSkinButton : public CButton {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kStateCount = 4 };
    static constexpr COLORREF kKeyColor = RGB(255, 0, 255);
    static constexpr UINT_PTR kAnimTimer = 1;
    static constexpr int kCaptionSize = 32;  // bytes, the terminating zero included

    CSkinButton();
    ~CSkinButton() override;

    // The strip (not owned) of frameCount frames; regionFrame in 0..frameCount-1 shapes the window
    // after the strip's non-key pixels within one frame, anything else leaves it rectangular; a
    // positive timerMs animates the state runs. A caption given is copied with font and colour.
    // FALSE when the button is no window or the strip is refused.
    BOOL SetBitmap(HBITMAP bitmap, int frameCount, int regionFrame, int timerMs, LPCSTR caption = nullptr,
                   HFONT font = nullptr, COLORREF colour = 0);
    // The same for an alpha image (not owned): the window is a rectangle with rounded corners, and
    // each frame is drawn over the area of the frame's back buffer under the button. origin and
    // the three further words are kept with the image for the caller.
    BOOL SetGdipImage(Gdiplus::Image* image, int frameCount, const POINT* origin, DWORD_PTR extra1, DWORD_PTR extra2,
                      DWORD_PTR extra3, int timerMs);
    // The run of frames one state shows; refused (FALSE) without a strip or image, for a state
    // outside 0..3, a negative first frame, a count below 1 or a run past the strip's end.
    BOOL SetStateFrames(int state, int first, int count);
    // All four states at once, as the game table sets them; refused as a whole when one run is bad.
    BOOL SetStateFrames(const int firsts[kStateCount], const int counts[kStateCount]);
    // Ignored for an empty text or no font. At most 31 bytes are kept, never half a character.
    void SetCaption(LPCSTR text, HFONT font, COLORREF colour);
    void SetHoverCursor(HCURSOR cursor) { m_hHoverCursor = cursor; }
    // Removes the button's shape, at its place in the parent's client area, from dc's clip region.
    void ExcludeFromClip(CDC* dc);

    // The strip or image the button draws (not owned; null when it has the other kind or none).
    HBITMAP GetBitmap() const { return m_hBitmap; }
    Gdiplus::Image* GetImage() const { return m_pImage; }
    HFONT GetCaptionFont() const { return m_hCaptionFont; }
    // The run of frames each state shows now.
    void GetStateFrames(int firsts[kStateCount], int counts[kStateCount]) const;
    int GetFrameCount() const { return m_nFrameCount; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetFrameHeight() const { return m_nFrameHeight; }
    BOOL IsHovered() const { return m_bHover; }
    LPCSTR GetCaption() const { return m_szCaption; }
    const POINT& GetSourceOrigin() const { return m_ptOrigin; }
    BOOL HasSourceOrigin() const { return m_bHasOrigin; }
    // The state and frame of the last drawing; -1 before any.
    int GetDrawnState() const { return m_nDrawnState; }
    int GetDrawnFrame() const { return m_nDrawnFrame; }

    // Tests reach the 16-bit drawing path of old systems through this (FALSE: by the system).
    static void ForceMemBitmapPath(BOOL force);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL TakeStrip(int width, int height, int frameCount);
    void ApplyRegion(HRGN region);
    void RestartTimer(int timerMs);
    void Redraw();
    void SetHover(BOOL hover);
    void OnMouseMove(LPARAM lParam);
    void TrackLeaveAndHover();
    int CurrentFrame(int state);
    void DrawStrip(HDC dc, const RECT& item, int frame);
    void DrawImage(HDC dc, const RECT& item, int frame);
    void DrawCaption(HDC dc, const RECT& item);
    static bool UseMemBitmapPath();

    int m_nTimer = -1;
    int m_nFrameStep = 0;
    HBITMAP m_hBitmap = nullptr;
    int m_nFrameCount = 0;
    int m_nRunStart[kStateCount] = {};
    int m_nRunLength[kStateCount] = {};
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    HCURSOR m_hHoverCursor = nullptr;
    HRGN m_hRegion = nullptr;  // a copy of the window's shape, owned
    BOOL m_bHover = FALSE;
    char m_szCaption[kCaptionSize] = {};
    HFONT m_hCaptionFont = nullptr;
    COLORREF m_crCaption = 0;
    Gdiplus::Image* m_pImage = nullptr;
    POINT m_ptOrigin{0, 0};
    BOOL m_bHasOrigin = FALSE;
    DWORD_PTR m_extra[3] = {};
    HDC m_hMemDC = nullptr;
    CKQMemBitmap* m_pMemStrip = nullptr;  // the strip as a keyed 16-bit copy, made on first use
    int m_nDrawnState = -1;
    int m_nDrawnFrame = -1;
};

// At most size - 1 bytes of the code page 936 text, cut before a double-byte character that would
// not fit whole; returns the bytes copied. The copy is always terminated.
int CopyWholeCharacters(char* out, int size, LPCSTR text);
