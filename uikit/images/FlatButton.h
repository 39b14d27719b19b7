#pragma once
// A flat owner-drawn button: its four-frame face bitmap (normal, hovered, hovered and pressed,
// disabled, side by side) is tiled over the client area from the frame's thirds, its text drawn
// in one of five colours, and it holds the mouse capture while the pointer is over it. Nothing
// in the program creates one. An owner-drawn button: the button control paints it through
// DrawItem and answers the keyboard; the mouse states are its own.

#include "host/afx/afxwin.h"
#include "host/gdi/afx/GdiObject.h"

class CFlatButton : public CButton {
public:
    enum TextState { kNormal, kHover, kPressed, kDisabled, kFocused, kStateCount };

    CFlatButton();
    ~CFlatButton() override;

    // A child owner-drawn button (BS_OWNERDRAW is added to style).
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The caller keeps the bitmap; null draws a white face.
    void SetFaceBitmap(HBITMAP bitmap) { m_hFace = bitmap; }
    void SetTextColor(int state, COLORREF color);
    COLORREF GetTextColor(int state) const;
    // 3 disabled, 2 hovered and pressed, 1 hovered, else 0.
    int GetFrameIndex() const;
    int GetTextState() const;
    void DrawFace(CDC* dc);
    BOOL IsHovered() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    bool Inside(CPoint point) const;

    HBITMAP m_hFace = nullptr;
    CFont m_font;
    COLORREF m_colors[kStateCount];
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bFocused = FALSE;
};
