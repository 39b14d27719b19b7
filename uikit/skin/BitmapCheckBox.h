#pragma once
// CBitmapCheckBox: a check box drawn as one of two bitmaps with its caption beside it. The button
// becomes owner-drawn when the object takes it over; a left-button release toggles the picture.
// The bitmaps belong to the caller. A picture larger than the window is shrunk to fit it. UI thread
// only.

#include "host/afx/StdControls.h"

class CBitmapCheckBox : public CButton {
public:
    CBitmapCheckBox() = default;

    // Made here, the button is owner-drawn from the start (taking over an existing button makes
    // it so in PreSubclassWindow).
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The size is taken from the unchecked bitmap.
    void SetBitmaps(HBITMAP unchecked, HBITMAP checked);
    // Stores the flag without repainting.
    void SetCheck(BOOL checked) { m_bChecked = checked; }
    BOOL GetCheck() const { return m_bChecked; }
    // The picture the box shows now.
    HBITMAP GetShownBitmap() const { return m_bChecked ? m_hChecked : m_hUnchecked; }
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // Draws the picture and the caption into dc. A picture larger than the window is drawn whole,
    // shrunk to fit it.
    void DrawBox(HDC dc);
    // The size the picture is drawn at.
    SIZE BoxSize() const;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    HBITMAP m_hUnchecked = nullptr;
    HBITMAP m_hChecked = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bChecked = FALSE;
};
