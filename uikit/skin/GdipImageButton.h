#pragma once
// A windowless button drawn by its host window: a strip of frames (any picture the GDI+ stand-in
// reads, with per-pixel alpha) drawn at a fixed rectangle of the host's client area. The host
// forwards the pointer; the button answers with its new state and whether to redraw. Fully
// transparent pixels are not part of the button. Buttons can be linked into a group that ends up
// fully connected. Each button starts GDI+ for itself and shuts it down when destroyed. UI thread.

#include "host/gdiplus/gdiplus.h"

#include <vector>

class CGdipImageButton {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 3, kDisabled = 4 };
    // Layout modes: the whole strip, or a strip of two halves chosen by the checked flag.
    enum Layout { kLayoutStrip = 0, kLayoutChecked = 1, kLayoutChecked2 = 2 };
    static constexpr int kMaxPath = 260;

    CGdipImageButton();
    ~CGdipImageButton();
    CGdipImageButton(const CGdipImageButton&) = delete;
    CGdipImageButton& operator=(const CGdipImageButton&) = delete;

    // The second id is the command id when not given.
    void Init(const RECT& rect, UINT command, DWORD value, int layout);
    void Init(const RECT& rect, UINT command, DWORD value, int layout, UINT secondId);
    // With resource id 0 the path names the file; otherwise it names the resource type. False (and
    // nothing stored) for a path of 260 bytes or more or a frame count below 1.
    BOOL SetImage(LPCSTR path, int frames, UINT resourceId);
    // 0 on success, -1 when the picture cannot be had; the rectangle becomes one frame in size.
    int Load();

    // 1 when the host must redraw: the state changed while the button is visible and enabled.
    int OnMouse(UINT keyFlags, int x, int y);
    BOOL HitTest(POINT point) const;
    void Draw(Gdiplus::Graphics* graphics);

    void SetVisible(BOOL visible) { m_bVisible = visible; }
    void SetEnabled(BOOL enabled) { m_bEnabled = enabled; }
    void SetChecked(BOOL checked) { m_bChecked = checked; }
    BOOL GetChecked() const { return m_bChecked; }
    BOOL IsVisible() const { return m_bVisible; }
    BOOL IsEnabled() const { return m_bEnabled; }
    int GetState() const { return m_nState; }
    UINT GetCommand() const { return m_nCommand; }
    UINT GetSecondId() const { return m_nSecondId; }
    DWORD GetValue() const { return m_nValue; }
    const RECT& GetRect() const { return m_rect; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetFrameCount() const { return m_nFrames; }
    // The strip frame the last Draw showed (-1 before the first).
    int GetDrawnFrame() const { return m_nDrawnFrame; }

    void Link(CGdipImageButton* other);
    void Unlink(CGdipImageButton* other);
    void UnlinkAll();
    const std::vector<CGdipImageButton*>& GetLinked() const { return m_linked; }

private:
    bool LoadFile();
    bool LoadResource();
    void DropImage();
    bool IsTransparentAt(int x, int y) const;
    int FrameToDraw() const;

    ULONG_PTR m_token = 0;
    BOOL m_bLinking = FALSE;  // stops the link-back pass from recursing
    std::vector<CGdipImageButton*> m_linked;
    UINT m_nCommand = 0;
    UINT m_nSecondId = 0;
    RECT m_rect{};
    DWORD m_nValue = 0;
    int m_nLayout = kLayoutStrip;
    char m_szPath[kMaxPath] = {};
    UINT m_nResourceId = 0;
    Gdiplus::Bitmap* m_pImage = nullptr;  // owned
    int m_nImageWidth = 0;
    int m_nFrameWidth = 0;
    int m_nFrames = 1;
    int m_nState = kNormal;
    BOOL m_bChecked = FALSE;
    BOOL m_bVisible = TRUE;
    BOOL m_bEnabled = TRUE;
    RECT m_rcSource{};
    RECT m_rcDest{};
    int m_nDrawnFrame = -1;
};
