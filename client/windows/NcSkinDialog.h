#pragma once
// CNcSkinDialog: a dialog whose frame is ten pictures drawn in the non-client area instead of the
// system's: four corners, four edges, a client background and a close button with normal, hot and
// pressed states. It sizes its own frame from the pictures, drags by the caption, closes from the
// button, cannot be resized by its border, and may take a round-rectangle shape. UI thread only.

#include "host/afx/Dialog.h"

class CNcSkinDialog : public CDialog {
public:
    enum Image {
        kTopLeft,
        kCaption,
        kTopRight,
        kLeft,
        kRight,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kBackground,
        kCloseStrip,
        kImageCount
    };
    static constexpr COLORREF kCornerKey = RGB(255, 0, 255);

    CNcSkinDialog(UINT templateId, CWnd* parent);
    ~CNcSkinDialog() override;

    // Images firstId .. firstId + 9 of the type from the module, through the GIF loader.
    BOOL LoadSkinImages(UINT firstId, const char* type, HMODULE module);
    void ReleaseImages();
    BOOL SetRoundRect(int cx, int cy);
    void RedrawFrame() { DrawFrame(); }
    virtual void DrawFrame();

    // The insets of the frame: left, top, right, bottom.
    RECT Insets() const;
    // In window coordinates of a window whose rectangle is `window`.
    RECT CaptionRect(const RECT& window) const;
    RECT CloseRect(const RECT& window) const;
    BOOL IsCloseHot() const { return m_bCloseHot; }
    BOOL IsClosePressed() const { return m_bClosePressed; }
    HBITMAP GetImage(int slot) const { return slot >= 0 && slot < kImageCount ? m_hImages[slot] : nullptr; }

protected:
    BOOL OnInitDialog() override;
    // Puts a picture into a slot (taking it) and records its size.
    void SetImage(int slot, HBITMAP image);

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT hit, CPoint point);
    afx_msg void OnNcLButtonUp(UINT hit, CPoint point);
    afx_msg void OnNcRButtonUp(UINT hit, CPoint point);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    void DrawFrameInto(HDC dc, int width, int height);
    void SetCloseHot(BOOL hot);

    HBITMAP m_hImages[kImageCount] = {};
    SIZE m_sizes[kImageCount] = {};
    BOOL m_bCloseHot = FALSE;
    BOOL m_bClosePressed = FALSE;
    BOOL m_bRound = FALSE;
    int m_nRoundWidth = 0;
    int m_nRoundHeight = 0;
    BOOL m_bShowCaption = TRUE;
    CFont* m_pCaptionFont = nullptr;
    COLORREF m_crCaption = 0;
};
