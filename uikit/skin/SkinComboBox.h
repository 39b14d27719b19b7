#pragma once
// CSkinComboBox: a drop-down list whose closed face is painted with the shared background pattern,
// a drop-button image and a fixed text colour, and whose items are drawn in configurable colours.
// Bitmaps belong to the caller. UI thread only.

#include "host/afx/ControlMaps.h"
#include "host/afx/ListControls.h"

class CSkinComboBox : public CComboBox {
public:
    CSkinComboBox();
    ~CSkinComboBox() override;

    // The pattern every skinned combo box's face is filled with (null: the button face colour).
    static void SetBackgroundPattern(HBITMAP pattern);
    static HBITMAP GetBackgroundPattern();

    // The style becomes an owner-drawn drop-down list with strings.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The drop button's image: `width` wide, the bitmap's height high; pressed, it is taken from
    // (sourceX + pressedOffset, 0).
    void SetBitmap(HBITMAP bitmap, int pressedOffset, int sourceX, int width);
    void SetSelectedColors(COLORREF background, COLORREF text);
    void SetNormalColors(COLORREF background, COLORREF text);
    // The closed face's own fill and text colour, in place of the shared pattern and the amber
    // text (which only reads well on a dark pattern).
    void SetFaceColors(COLORREF background, COLORREF text);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    // Paints the closed face into dc (the client area's size).
    void PaintFace(HDC dc);
    BOOL IsPressed() const { return m_bPressed; }
    HWND GetListWindow() const { return m_list.GetSafeHwnd(); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg BOOL OnFocusChange();
    DECLARE_MESSAGE_MAP()

private:
    CWnd m_list;
    BOOL m_bItemHeightSet = FALSE;
    HBITMAP m_hButton = nullptr;
    COLORREF m_crSelectedBk;
    COLORREF m_crSelectedText;
    COLORREF m_crNormalBk;
    COLORREF m_crNormalText;
    COLORREF m_crFaceBk = CLR_INVALID;  // CLR_INVALID: the shared pattern
    COLORREF m_crFaceText;
    int m_nSourceX = 0;
    int m_nButtonWidth = 0;
    int m_nButtonHeight = 0;
    int m_nPressedOffset = 0;
    BOOL m_bPressed = FALSE;
};
