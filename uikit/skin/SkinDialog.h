#pragma once
// The base of every skinned window: the dialog takes its whole area for itself and draws its
// frame, caption text, caption buttons and shape from the skin file (section "KQDLG_<name>", then
// "KQDLG"). Without a skin name every handler falls through to the plain dialog. UI thread only.

#include "host/afx/afxwin.h"
#include "host/gdi/afx/GdiObject.h"
#include "uikit/images/KQBitmap.h"
#include "uikit/skin/SysButtonBar.h"

class CSkinDialog : public CDialog {
public:
    static constexpr UINT kCloseCommand = 29735;
    static constexpr UINT kMaxCommand = 29754;
    static constexpr LONG kSkinMark = 10011;       // the window's user data while skinned
    static constexpr DWORD kHideTag = 0xEBEBEB00;  // WM_COPYDATA tags of the hide/show message
    static constexpr DWORD kShowTag = 0xEBEBEB01;
    static constexpr UINT kTitleFontId = 29931;

    explicit CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CSkinDialog() override;

    void SetSkinName(LPCSTR name);
    LPCSTR GetSkinSection() const { return m_szSection; }
    BOOL IsSkinned() const { return m_szSection[0] != 0; }
    void SetShowTitle(BOOL show) { m_bShowTitle = show; }
    // The client rectangle less the border and caption bands; derived dialogs lay out in it.
    void GetInnerRect(RECT* out) const;
    INT_PTR DoModal() override;
    BOOL IsModalRunning() const { return m_bModal; }
    void DrawGroupFrame(CDC* dc, UINT controlId, COLORREF textColor, COLORREF darkPen, COLORREF lightPen);

    // A new region for the window's present size, or null to keep its shape.
    virtual HRGN GetWindowRegion();
    virtual void OnBeforeFramePaint(CDC*) {}
    virtual void OnAfterFramePaint(CDC*) {}

    CSysButtonBar& GetButtonBar() { return m_bar; }
    int GetBorderWidth() const { return m_nBorder; }
    int GetCaptionHeight() const { return m_nCaption; }
    BOOL GetResize() const { return m_bResize; }
    BOOL GetUseTitleMax() const { return m_bUseTitleMax; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    COLORREF GetTitleColor() const { return m_crTitle; }
    COLORREF GetCtrlTextColor() const { return m_crCtrlText; }
    int GetTitleAlign() const { return m_nTitleAlign; }
    HRGN GetFrameRegion() const { return m_hFrameRegion; }
    void ToggleMaximize();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ResetSkinState();
    int OnSkinCreate();
    BOOL LoadBackgrounds(CString& activeName);
    void BuildFrameRegion(const CString& key);
    void PlaceBar();
    void ComputeHitRects(int width, int height);
    LRESULT OnSkinHitTest(LPARAM lParam);
    BOOL OnSkinNcMouse(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void OnSkinPaint();
    void OnSkinSize();
    LRESULT OnCopyData(const COPYDATASTRUCT* data);
    LRESULT OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam);

    struct HitRect {
        RECT m_rect;
        int m_nCode;
    };
    HitRect m_hits[14]{};  // client coordinates, in testing order
    BOOL m_bWasVisible = TRUE;
    CKQBitmap m_active;
    CKQBitmap m_inactive;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    HBRUSH m_hCtrlBrush = nullptr;
    BOOL m_bShowTitle = TRUE;
    CFont m_titleFont;
    int m_nTitleAlign = 1;
    COLORREF m_crTitle = RGB(255, 255, 255);
    BOOL m_bAnomalyFrame = TRUE;
    BOOL m_bResize = FALSE;
    COLORREF m_crCtrlText = RGB(255, 255, 255);
    char m_szSection[256] = {};
    CSysButtonBar m_bar;
    int m_nBorder = 4;
    int m_nCaption = 20;
    BOOL m_bModal = FALSE;
    int m_nMaxIndex = 0;
    BOOL m_bUseTitleMax = FALSE;
    HRGN m_hFrameRegion = nullptr;  // owned by the region cache, or by the dialog when not cached
    BOOL m_bOwnRegion = FALSE;
};

// The process-wide cache of frame regions, by background image name (letter case ignored).
HRGN FindCachedFrameRegion(LPCSTR name);
BOOL CacheFrameRegion(LPCSTR name, HRGN region);
// Empties the cache and deletes its regions, for a new skin folder whose images share names with
// the old one's. Only while no skinned dialog is open: they draw with the cached regions.
void ClearFrameRegionCache();
