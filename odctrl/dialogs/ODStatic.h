#pragma once
// The library's skinned label. Its text is drawn by a moving-text object (plain or TR/TD markup,
// moving rows, links); its background is a gradient, a stretched image or a snapshot of the
// parent's background (transparent look), framed by a skin border. Links change the cursor, show
// their address as a tip and open on a click through the desktop's page opener; only http,
// https and mailto addresses are opened, anything else is refused and logged. Skin section
// "ODStatic".
//
//     CODStatic m_label;
//     m_label.SubclassDlgItem(IDC_LABEL, this);
//     m_label.Text().SetMarkup("<TR><TD>See </TD><TD href=https://example.org>the page</TD></TR>");
//
// UI thread only.

#include "host/afx/StdControls.h"
#include "odctrl/controls/ODTextMover.h"
#include "odctrl/core/ODGradient.h"
#include "odctrl/core/ODParentBkgnd.h"
#include "odctrl/core/ODSkinBorder.h"
#include "odctrl/core/ODSkinImage.h"

#include <memory>
#include <string>

class CODTooltip;

class CODStatic : public CStatic {
    DECLARE_DYNAMIC(CODStatic)

public:
    enum { BK_GRADIENT = 0, BK_IMAGE = 1, BK_TRANSPARENT = 2 };
    enum : UINT { TIMER_TEXT = 1, TIMER_IMAGE = 2 };
    enum { MEASURE_IMAGE = 0, MEASURE_TEXT = 1 };

    CODStatic();
    ~CODStatic() override;

    static void LoadSkin();
    static void ResetClassSkin();
    static void BroadcastToStatics(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send);
    // Whether an address may be handed to the page opener: http, https and mailto, and a web word
    // "www.<host>" (opened as http).
    static BOOL IsOpenableAddress(const char* address);
    // What the page opener gets for a link's address: "www.<host>..." as an http address, any
    // other as it stands.
    static std::string AddressToOpen(const char* address);

    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    virtual void ApplySkin();
    virtual void DrawBorder(CDC* dc, const RECT* rect);
    virtual void DrawText(CDC* dc, const RECT* rect);
    virtual void DrawBackground(CDC* dc, const RECT* rect);

    CODTextMover& Text() { return m_text; }
    CODSkinImage& Image() { return m_image; }
    CODSkinBorder& Border() { return m_border; }

    int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode; }
    // Shows the image of the spec (an own value, kept over theme changes) in image mode.
    void SetImageSpec(const char* spec);
    BOOL SetStopOnFocus(BOOL on);
    BOOL GetStopOnFocus() const { return m_bStopOnFocus; }
    std::string SetTipText(const char* text);
    const std::string& GetTipText() const { return m_strTip; }
    void SetBkColors(COLORREF start, COLORREF end);
    void GetBkColors(COLORREF* start, COLORREF* end) const;
    void SetNormalCursor(HCURSOR cursor);
    void SetFocusCursor(HCURSOR cursor);
    HCURSOR GetShownCursor() const { return m_hShownCursor; }
    void SetMargins(const RECT& margins);
    BOOL SetLinkTracking(BOOL on);
    void ShowTip();
    // Measures the image (MEASURE_IMAGE) or the text and, when both sides are non-zero, sizes the
    // label to it plus margins and border; the label's size in out.
    void MeasureContent(SIZE* out, int what);
    void CaptureParentBkgnd(CDC* parentDC);
    // The tip text the mouse shows now: the hot link's tooltip, or the label's own.
    const std::string& GetShownTip() const { return m_strShownTip; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    afx_msg void OnClicked();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void AttachLabel();
    void SetDefaultFont();
    void LoadBkImage();
    RECT ParentArea() const;
    void SayUnableToOpen(const std::string& href);
    void ReplaceCursor(HCURSOR& slot, HCURSOR cursor, BOOL& flag);
    // The skin's FocusCursor number (0 none).
    static int SkinFocusCursor();

    CODParentBkgnd m_parentBkgnd;
    HCURSOR m_hNormalCursor = nullptr;
    HCURSOR m_hFocusCursor = nullptr;
    HCURSOR m_hShownCursor = nullptr;
    BOOL m_bNormalCursorSet = FALSE, m_bFocusCursorSet = FALSE;
    COLORREF m_crBorder, m_crStart, m_crEnd;
    int m_nBorderWidth;
    BOOL m_bBorderSet = FALSE, m_bBorderWidthSet = FALSE, m_bStartSet = FALSE, m_bEndSet = FALSE;
    int m_nBkMode;
    BOOL m_bBkModeSet = FALSE;
    BOOL m_bStopOnFocus;
    BOOL m_bStopOnFocusSet = FALSE;
    char m_szBkImg[128];
    BOOL m_bBkImgSet = FALSE;
    std::unique_ptr<CODTooltip> m_pTooltip;
    CODTextMover m_text;
    CODSkinImage m_image;
    CODGradient m_gradient;
    CODSkinBorder m_border;
    std::string m_strTip;
    std::string m_strShownTip;
    RECT m_rcMargins{0, 0, 0, 0};
    BOOL m_bLinkTracking = TRUE;
    std::string m_strLastLink;
};
