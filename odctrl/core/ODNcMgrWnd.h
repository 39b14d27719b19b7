#pragma once
// The window base of the library's self-drawn scrolling and list controls: a one-pixel border in a
// skin colour painted in the non-client area, a redraw switch that also reaches the scroll bars of
// a scroll-bar container parent, and an optional background bitmap with a fill mode. Follows theme
// changes; a colour set in code survives them. UI thread only.

#include "host/afx/Wnd.h"

class CKQMemBitmap;

// What a scroll-bar container offers its client: its two bar windows (SB_HORZ, SB_VERT), or null.
class IODScrollBarHost {
public:
    virtual ~IODScrollBarHost() = default;
    virtual CWnd* GetScrollBarWnd(int nBar) = 0;
    // The redraw switch passed to both bars; switching it on leaves a hidden bar hidden.
    virtual void SetBarsRedraw(BOOL on) = 0;
};

class CODNcMgrWnd : public CWnd {
    DECLARE_DYNCREATE(CODNcMgrWnd)

public:
    CODNcMgrWnd();
    ~CODNcMgrWnd() override;

    // Reads "ColorBorder" of "ODNcMgrWnd", the held colour as the default.
    static void LoadSkin();
    static COLORREF GetClassBorderColor();
    static void SetClassBorderColor(COLORREF color);

    void ApplySkin();
    void SetBorderColor(COLORREF color, BOOL repaint);
    COLORREF GetBorderColor() const { return m_crBorder; }
    virtual void SetRedraw(BOOL on);
    BOOL GetRedraw() const { return m_bRedraw; }
    BOOL SetBackgroundBitmap(BOOL deleteBitmap, HBITMAP bitmap, int mode, BOOL repaint);
    BOOL SetBackgroundBitmap(UINT resourceId, int mode, BOOL repaint);
    BOOL SetBackgroundImage(UINT resourceId, int mode, LPCSTR typeName, int typeIndex, WORD language, BOOL repaint);
    BOOL SetBackgroundImageFile(LPCSTR path, int mode, BOOL repaint);
    // Draws the background picture over rect in its mode; nothing without one.
    void DrawBackground(CDC* dc, const RECT* rect);
    BOOL HasBackground() const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnNcPaint();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crBorder;
    BOOL m_bColorSet = FALSE;
    BOOL m_bRedraw = TRUE;
    CKQMemBitmap* m_pBackground;
    int m_nBackgroundMode = 1;
};
