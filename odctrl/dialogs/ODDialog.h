#pragma once
// The library's dialog base: a modal or modeless dialog whose frame, caption and caption buttons
// and client background are painted from the skin section "ODDialog". The frame is a skin border
// of eight images, the caption a CODCaptionBar, the client a gradient or a stretched image; the
// see-through parts of frame and caption are cut out of the window region, and transparent
// labels and buttons of the library are given the freshly painted background.
//
//     class CMyDlg : public CODDialog { ... };
//     CMyDlg dlg(IDD_MY, parent);         // template from the resource module
//     dlg.DoModal();                      // or dlg.Create(IDD_MY, parent) for modeless
//
//     CODDialog dlg;                      // or from a template in memory
//     dlg.CreateIndirect(bytes, size, parent);
//
// Values set through a setter are own values and survive theme changes; the others follow the
// theme. UI thread only.

#include "host/afx/Dialog.h"
#include "odctrl/core/ODGradient.h"
#include "odctrl/core/ODSkinBorder.h"
#include "odctrl/core/ODSkinImage.h"
#include "odctrl/dialogs/ODCaptionBar.h"

#include <memory>
#include <string>

class CODTooltip;

class CODDialog : public CDialog {
    DECLARE_DYNAMIC(CODDialog)

public:
    // The image specifications, in the order of their keys.
    enum {
        SPEC_CLIENT,
        SPEC_EDGE_FIRST,  // left, right, top, bottom, left-top, right-top, left-bottom, right-bottom
        SPEC_BORDER_FIRST = SPEC_EDGE_FIRST + 8,
        SPEC_COUNT = SPEC_BORDER_FIRST + 8
    };
    // Timer ids of the skin images on the dialog window.
    enum {
        TIMER_TITLE_START = 60001, TIMER_TITLE_CENTER, TIMER_TITLE_END, TIMER_TITLE_TEXT, TIMER_CLIENT,
        TIMER_SYSMENU, TIMER_MINIMIZE, TIMER_MAXIMIZE, TIMER_CLOSE, TIMER_RESTORE, TIMER_FRAME_FIRST,
        TIMER_FRAME_LAST = TIMER_FRAME_FIRST + 7
    };

    CODDialog();
    explicit CODDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CODDialog() override;

    // ---- Class-wide skin ----
    static void LoadSkin();
    static void ResetClassSkin();
    // Delivered to the window when it is a skinned dialog, and to each of its children that is.
    static void BroadcastToDialogs(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send);
    virtual void ApplySkin();
    virtual void RefreshChildBackgrounds(CDC* dc);

    // ---- Client background ----
    // -1 for start keeps it; -1 for end means equal to start.
    void SetClientColors(COLORREF start, COLORREF end);
    void GetClientColors(COLORREF* start, COLORREF* end) const;
    // 1 image, anything else gradient; returns the old mode.
    int SetClientBkMode(int mode);
    int GetClientBkMode() const { return m_nClientBkMode; }

    // ---- Tooltip ----
    std::string SetTipText(const char* text);
    const std::string& GetTipText() const { return m_strTip; }
    void ShowTip();
    void RelayTipEvent(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL SetTipFlag(BOOL flag);
    BOOL GetTipFlag() const { return m_bTipFlag; }

    // ---- Geometry and painting ----
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    DWORD GetSavedStyle() const { return m_dwSavedStyle; }
    // The caption rectangle in window coordinates: (0, 0, window width, caption height).
    RECT GetCaptionRect() const;
    // The client rectangle inside the frame, in window coordinates.
    RECT GetFrameClientRect() const;
    // Caption hit test of a point in window coordinates: -1 none, 0 icon, 1 close, 2 max, 3 min.
    int CaptionHitTest(POINT windowPoint);
    void DrawNonClient();
    // Sizes the window, keeping its position, so that its client area is cx by cy inside the frame.
    void SetClientSize(int cx, int cy);
    CODCaptionBar& Caption() { return m_caption; }
    CODSkinBorder& Border() { return m_border; }
    CODSkinImage& ClientImage() { return m_imgClient; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnNcPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnNcLButtonDown(UINT hit, CPoint point);
    afx_msg void OnNcMouseMove(UINT hit, CPoint point);
    afx_msg void OnNcLButtonUp(UINT hit, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void Init(int captionHeight);
    void BindImages();
    void LoadFrameImages();
    void TakeFrameWidths();
    void FitWindowToClient();
    void RebuildRegion();
    POINT ScreenToWindow(CPoint point) const;
    void SetAllButtonStates(int state, int except, bool& changed);
    void FrameInsets(int out[4]) const;  // left, top, right, bottom

    COLORREF m_crBorder;
    BOOL m_bBorderSet = FALSE;
    COLORREF m_crClientStart, m_crClientEnd;
    BOOL m_bClientStartSet = FALSE, m_bClientEndSet = FALSE;
    int m_nClientBkMode = 0;
    BOOL m_bClientBkModeSet = FALSE;
    char m_specs[SPEC_COUNT][128];
    BOOL m_specSet[SPEC_COUNT] = {};
    std::unique_ptr<CODTooltip> m_pTooltip;
    CODSkinImage m_imgClient;
    CODGradient m_gradient;
    std::string m_strTip;
    BOOL m_bTipFlag = FALSE;
    int m_nCaptionHeight = 25;
    DWORD m_dwSavedStyle = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    CODSkinBorder m_border;
    CODCaptionBar m_caption;
};
