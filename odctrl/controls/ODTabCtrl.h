#pragma once
// The library's owner-drawn tab control. It paints itself through hooks for the frame and each
// tab (the selected tab last, on top of its neighbours) and replaces the system's overflow arrows
// (the up-down child that appears when the tabs do not fit) by the skinned spin button with flip
// images from the theme. Skin section "ODTabCtrl". UI thread only.
//
//     CODTabCtrl m_tabs(1);
//     m_tabs.SubclassDlgItem(IDC_TABS, this);
//     m_tabs.InsertItem(0, "Rules");

#include "host/afx/CommonControls.h"
#include "odctrl/controls/ODSpinButtonCtrl.h"
#include "odctrl/core/ODSkinImage.h"

class CODTabCtrl : public CTabCtrl {
public:
    enum { COLOR_BORDER, COLOR_SEL_TAB, COLOR_BACK_TAB, COLOR_TAB_TEXT, COLOR_BACK_TAB_TEXT, COLOR_COUNT };

    explicit CODTabCtrl(int style = 0);
    ~CODTabCtrl() override;

    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();

    // FALSE for a style outside 0..2.
    BOOL SetTabStyle(int style);
    int GetTabStyle() const { return m_nTabStyle; }
    COLORREF SetBorderColor(COLORREF color) { return SetColor(COLOR_BORDER, color); }
    COLORREF SetSelTabColor(COLORREF color) { return SetColor(COLOR_SEL_TAB, color); }
    COLORREF SetBackTabColor(COLORREF color) { return SetColor(COLOR_BACK_TAB, color); }
    COLORREF SetTabTextColor(COLORREF color) { return SetColor(COLOR_TAB_TEXT, color); }
    COLORREF SetBackTabTextColor(COLORREF color) { return SetColor(COLOR_BACK_TAB_TEXT, color); }
    COLORREF GetColor(int index) const { return index >= 0 && index < COLOR_COUNT ? m_colors[index] : COLORREF(-1); }
    void SetHotTab(int hot);
    int GetHotTab() const { return m_nHot; }
    void SetBkImage(HBITMAP bitmap);
    void SetBkImageId(int number);
    void SetFont(const LOGFONT* font, BOOL redraw);
    void GetFont(LOGFONT* font) const;
    BOOL GetItemRect(int item, RECT* rect) const;
    // Whether the system's arrows shown now are the skinned ones.
    BOOL ArrowsReplaced() const { return m_spin.GetSafeHwnd() != nullptr; }
    CODSpinButtonCtrl& FlipArrows() { return m_spin; }
    // Paints the whole control into dc (what WM_PAINT draws).
    void PaintTo(CDC* dc);

    virtual void DrawItem(DRAWITEMSTRUCT* dis);
    virtual void DrawMainBorder(DRAWITEMSTRUCT* dis);
    virtual void DrawItemBorder(DRAWITEMSTRUCT* dis);
    virtual COLORREF GetTabColor(BOOL selected);
    virtual COLORREF GetTabTextColor(BOOL selected);

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void DrawTabFace(CDC* dc, const RECT& r, int state);
    COLORREF SetColor(int index, COLORREF color);
    void ReplaceArrows();
    void SkinArrows();
    void Repaint();
    void GiveFont();

    int m_nHot = -1;
    int m_nTabStyle = 0;
    COLORREF m_colors[COLOR_COUNT];
    int m_nDefBkImage = 0;
    CODSkinImage m_imgBk;
    CODSpinButtonCtrl m_spin;
    LOGFONT m_font{};
    HFONT m_hFont = nullptr;  // handed to the system control so it sizes the tabs for our text
};
