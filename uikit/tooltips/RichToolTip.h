#pragma once
// CRichToolTip: a top-most popup showing markup tips (drawn by the rich-text renderer) in a balloon
// or rectangle, with a background effect, a border, a soft shadow, fading, and an optional "no more
// help tips" check box. The game shows its help tip with ShowHelpTooltip and hides it with
// HideTooltip; the tool system (tools per window, followed through RelayEvent) is there for any
// window that registers tools. UI thread only.
//
// States: 0 hidden (maybe waiting on the show timer), 1 fading in, 2 shown, 3 fading out.

#include "host/afx/afxwin.h"
#include "uikit/richtext/HtmlTextRenderer.h"
#include "uikit/skin/BitmapCheckBox.h"

#include <map>
#include <string>
#include <vector>

// Which fields a tool sets itself; the others take the tooltip's defaults when it is shown.
constexpr UINT RTT_MASK_SPARE = 0x01;
constexpr UINT RTT_MASK_EFFECT = 0x02;
constexpr UINT RTT_MASK_COLORS = 0x04;
constexpr UINT RTT_MASK_DIRECTION = 0x08;
constexpr UINT RTT_MASK_BEHAVIOUR = 0x10;
constexpr UINT RTT_MASK_TRANSPARENCY = 0x20;

// Behaviour flags of a tool.
constexpr UINT RTT_FORGET_ON_CLOSE = 0x01;    // the next move over the tool shows it again
constexpr UINT RTT_TRACK_MOUSE = 0x02;        // the tip follows the mouse inside the tool
constexpr UINT RTT_MOVE_RESTARTS = 0x04;      // moves inside the tool only restart the hide timer
constexpr UINT RTT_OVER_TIP_RESTARTS = 0x08;  // moves over the tip restart the hide timer
constexpr UINT RTT_NO_AUTO_HIDE = 0x10;

// Show types.
constexpr int RTT_SHOW_TOOL = 0;
constexpr int RTT_SHOW_HELP = 1;
constexpr int RTT_SHOW_MENU = 2;

// Size indexes.
enum RichTipSize {
    RTT_SIZE_ROUNDED_CX = 0,
    RTT_SIZE_ROUNDED_CY,
    RTT_SIZE_MARGIN_CX,
    RTT_SIZE_MARGIN_CY,
    RTT_SIZE_ANCHOR_CX,
    RTT_SIZE_ANCHOR_CY,
    RTT_SIZE_ANCHOR_MARGIN,
    RTT_SIZE_COUNT = 9,
};

// Delay indexes (the first two are not used).
enum RichTipDelay {
    RTT_DELAY_AUTOPOP = 2,
    RTT_DELAY_INITIAL = 3,
    RTT_DELAY_FADEIN = 4,
    RTT_DELAY_FADEOUT = 5,
    RTT_DELAY_ANIMATION = 6,
};

// Timers of the tooltip window.
constexpr UINT_PTR RTT_TIMER_SHOW = 256;
constexpr UINT_PTR RTT_TIMER_HIDE = 257;
constexpr UINT_PTR RTT_TIMER_FADEIN = 258;
constexpr UINT_PTR RTT_TIMER_FADEOUT = 259;
constexpr UINT_PTR RTT_TIMER_ANIMATION = 260;
constexpr UINT_PTR RTT_TIMER_CHECKBOX = 261;

constexpr UINT RTT_CHECKBOX_ID = 10001;
// The hover notification the renderer posts to the tooltip.
constexpr UINT RTT_HOVER_NOTIFY = WM_USER + 101;
// The WM_NOTIFY code sent to the notify window before a tip is laid out.
constexpr UINT RTT_NOTIFY_SHOW = WM_USER + 100;

struct RichToolInfo {
    UINT nIDTool = 0;
    RECT rectBounds{};  // owner's client coordinates; empty = the whole window
    std::string sTooltip;
    UINT nMask = 0;
    UINT nSpare = 0;
    UINT nDirection = 0;
    UINT nEffect = 0;
    UINT nBehaviour = 0;
    BYTE nGranularity = 0;
    BYTE nTransparency = 0;
    COLORREF crBegin = 0;
    COLORREF crMid = 0;
    COLORREF crEnd = 0;
};

// The block sent with WM_NOTIFY before a tip is laid out; the receiver may change the tool.
struct RichTipNotify {
    NMHDR hdr;
    HWND hwndTool;
    POINT* pt;
    RichToolInfo* ti;
};

// Where a tip goes: the final direction, the window size (without shadow) and the anchor point in
// window coordinates; body and text moved for an anchor on the top or left side.
struct RichTipPlacement {
    UINT direction = 0;
    int width = 0;
    int height = 0;
    POINT anchor{};
    RECT body{};
    RECT text{};
};

class CRichToolTip : public CWnd {
public:
    CRichToolTip();
    ~CRichToolTip() override;

    BOOL Create(CWnd* parent, BOOL balloon = TRUE);
    BOOL CreateCheckBox(HBITMAP unchecked, HBITMAP checked, BOOL isChecked);
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void RelayEvent(MSG* msg);

    // Tips.
    void ShowHelpTooltip(POINT point, LPCSTR text, HICON icon = nullptr);
    void ShowHelpTooltip(POINT point, UINT stringId, HICON icon = nullptr);
    void ShowHelpTooltip(POINT point, LPCSTR text, UINT iconId, SIZE iconSize);
    void ShowHelpTooltip(POINT point, UINT stringId, UINT iconId, SIZE iconSize);
    // The game table's name for the help tip at a point.
    void AddTool(POINT point, LPCSTR html, HICON icon = nullptr) { ShowHelpTooltip(point, html, icon); }
    void HideTooltip();
    void Pop();
    // For the owner's WM_MENUSELECT: a tip for the highlighted item of the shown menu, text = line 0
    // of the command's string (line 2 for a disabled item); a closed menu, a submenu or a separator
    // ends it.
    void ShowMenuTooltip(UINT commandId, UINT menuFlags, HMENU menu);
    // Where a menu tip's point lies on its item: 0x01 / 0x02 add the item's whole / half width,
    // 0x10 / 0x20 its whole / half height to the item's top-left corner.
    void SetMenuAlign(UINT flags) { m_nMenuAlign = flags; }
    UINT GetMenuAlign() const { return m_nMenuAlign; }

    // Settings.
    void SetDelayTime(int index, UINT milliseconds);
    UINT GetDelayTime(int index) const;
    void SetSize(int index, int value);
    int GetSize(int index) const;
    // The game table's name for one of the nine size slots.
    void SetColor(int index, COLORREF value) { SetSize(index, int(value)); }
    void SetDefaultSizes(BOOL balloon);
    void SetColorBk(COLORREF color) { SetColorBk(color, color, color); }
    void SetColorBk(COLORREF begin, COLORREF end) { SetColorBk(begin, begin, end); }
    void SetColorBk(COLORREF begin, COLORREF mid, COLORREF end);
    void SetEffectBk(UINT effect, BYTE granularity = 2);
    void SetBehaviour(UINT behaviour) { m_nBehaviour = behaviour; }
    UINT GetBehaviour() const { return m_nBehaviour; }
    void SetDirection(UINT direction) { m_nDirection = direction; }
    UINT GetDirection() const { return m_nDirection; }
    void SetTransparency(BYTE transparency);
    BYTE GetTransparency() const { return m_nDefTransparency; }
    void SetBorder(COLORREF color, int width = 1, int height = 1);
    void SetBorder(HBRUSH brush, int width = 1, int height = 1);
    void SetShadow(int offsetX, int offsetY, BYTE darkness = 50, BOOL blurred = TRUE, int blurW = 7, int blurH = 7);
    void SetNotify(BOOL parentNotify = TRUE);
    void SetNotify(HWND wnd) { m_hNotifyWnd = wnd; }
    void SetRedrawOnHover(BOOL redraw) { m_bRedrawOnHover = redraw; }
    void SetDebugMode(BOOL debug) { m_bDebugMode = debug; }
    void EnableFadeIn(BOOL enable) { m_bFadeIn = enable; }
    void EnableFadeOut(BOOL enable) { m_bFadeOut = enable; }

    // Tools.
    void AddTool(CWnd* wnd, LPCSTR text, LPCRECT bounds = nullptr, UINT toolId = 0);
    void AddTool(CWnd* wnd, UINT stringId, LPCRECT bounds = nullptr, UINT toolId = 0);
    void AddTool(CWnd* wnd, LPCSTR text, HICON icon, LPCRECT bounds = nullptr, UINT toolId = 0);
    // With an icon or a bitmap of the program's resources beside the text (the bitmap's pixels of
    // the mask colour left out).
    void AddTool(CWnd* wnd, LPCSTR text, UINT iconId, SIZE iconSize, LPCRECT bounds = nullptr, UINT toolId = 0);
    void AddTool(CWnd* wnd, LPCSTR text, UINT bitmapId, COLORREF mask, SIZE bitmapSize, LPCRECT bounds = nullptr,
                 UINT toolId = 0);
    void AddToolInfo(HWND wnd, const RichToolInfo& ti);
    // A toolbar's buttons become tools: id = the button's command, bounds = its rectangle, text =
    // line 1 of the command's string.
    void AddToolBar(HWND toolbar);
    void AddToolBar(CToolBar* toolbar) { AddToolBar(toolbar ? toolbar->GetSafeHwnd() : nullptr); }
    void RemoveTool(CWnd* wnd, LPCRECT bounds = nullptr);
    void RemoveTool(CWnd* wnd, UINT toolId);
    void RemoveAllTools();
    BOOL GetTool(HWND wnd, UINT toolId, RichToolInfo* out) const;
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT toolId = 0);
    void UpdateTipText(UINT stringId, CWnd* wnd, UINT toolId = 0);
    size_t ToolCount(HWND wnd) const;

    // Renderer pass-throughs.
    CHtmlTextRenderer& Renderer() { return m_renderer; }
    void SetImageList(HBITMAP bitmap, int w, int h, int count, COLORREF mask) { m_renderer.SetImageList(bitmap, w, h, count, mask); }
    void SetStyleSheet(LPCSTR text) { m_renderer.SetStyleSheet(text); }
    const std::string& GetStyleSheet() const { return m_renderer.GetStyleSheet(); }
    void SetStyle(const std::string& selector, const std::string& declarations) { m_renderer.SetStyle(selector, declarations); }
    void SetConvertLineBreaks(BOOL convert) { m_renderer.SetConvertLineBreaks(convert); }
    void SetMessageNotify(HWND wnd, UINT message, LPARAM param) { m_renderer.SetMessageNotify(wnd, message, param); }
    BOOL GetCheckBoxChecked() const { return m_bCheckBoxCreated ? m_checkBox.GetCheck() : FALSE; }

    // State, for the owner and for tests.
    int GetState() const { return m_nState; }
    BYTE GetCurrentTransparency() const { return m_nTransparency; }
    int GetShowType() const { return m_nCurShowType; }
    const RichToolInfo& GetCurrentTool() const { return m_curTool; }
    HWND GetCurrentOwner() const { return m_hCurOwner; }
    int GetPendingShowType() const { return m_nPendingShowType; }
    BOOL IsPending() const { return m_bPendingShow; }
    const RichTipPlacement& GetPlacement() const { return m_placement; }
    HRGN GetBalloonRegion() const { return m_hBalloonRgn; }
    BYTE GetShadowDarkness() const { return m_nShadowDarkness; }
    CBitmapCheckBox& GetCheckBox() { return m_checkBox; }

    // Geometry and pixels, as pure steps. Placement of a body of the given size at point (screen)
    // inside the given area; the balloon region of a placement; the grey of the shadow mask.
    static RichTipPlacement Place(UINT direction, POINT point, SIZE body, const int sizes[RTT_SIZE_COUNT],
                                  const RECT& area);
    static HRGN CreateBalloonRegion(const RichTipPlacement& place, const int sizes[RTT_SIZE_COUNT]);
    static int ShadowGrey(int darkness, int transparency);
    // The debug tip's window-information page for a screen point.
    std::string BuildDebugMarkup(POINT screen) const;
    // A value as the debug page shows it: "<" becomes "?", past 25 characters cut to 21 and " ...".
    static std::string DebugValue(const std::string& value);
    // Paints the tip as the window shows it, into dc (the window's DC when null).
    void Paint(HDC dc, int transparency);

protected:
    virtual void OnDrawBorder(HDC dc, HRGN region);

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnActivateApp(BOOL active, DWORD threadId);
    afx_msg void OnCheckBoxClicked();
    afx_msg LRESULT OnHoverNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTool(HWND owner, const RichToolInfo& ti, BOOL useDelay, int showType);
    void ShowStep();
    void FadeInStep();
    void HideStep();
    void FadeOutStep();
    void StartHideTimer(const RichToolInfo& ti);
    void ForgetCurrentTool();
    void FillDefaults(RichToolInfo& ti) const;
    BOOL LayoutPending();
    void BuildTipBitmap(const RichToolInfo& ti);
    void TakeSnapshot(int x, int y, int w, int h);
    void FreeLayout();
    void RelayMouseMove(MSG* msg);
    BOOL FindTool(POINT screen, HWND* owner, RichToolInfo* out);
    BOOL FindToolBarButton(POINT screen, HWND* owner, RichToolInfo* out);
    static HWND MenuWindowOf(HMENU menu, UINT commandId, RECT* item);
    BOOL InCheckBoxArea(POINT client) const;
    BOOL CursorOverTip() const;
    void MoveTipTo(POINT point);
    static std::string LoadText(UINT stringId);

    CHtmlTextRenderer m_renderer;
    CWnd* m_pParentWnd = nullptr;
    HWND m_hNotifyWnd = nullptr;
    BOOL m_bRedrawOnHover = TRUE;
    BOOL m_bDebugMode = FALSE;
    POINT m_ptLastMouse{};

    HWND m_hCurOwner = nullptr;
    int m_nCurShowType = -1;
    RichToolInfo m_curTool;
    HWND m_hPendingOwner = nullptr;
    int m_nPendingShowType = -1;
    RichToolInfo m_pendingTool;
    BOOL m_bPendingShow = FALSE;
    BOOL m_bPendingDelay = FALSE;

    BYTE m_nTransparency = 0;
    int m_nState = 0;
    HBITMAP m_hTipBitmap = nullptr;
    HBITMAP m_hSnapshot = nullptr;
    HBRUSH m_hBorderBrush = nullptr;
    int m_nBorderWidth = 1;
    int m_nBorderHeight = 1;
    BOOL m_bShadowBlurred = TRUE;
    int m_nShadowX = 0;
    int m_nShadowY = 0;
    int m_nShadowBlurW = 7;
    int m_nShadowBlurH = 7;
    BYTE m_nShadowDarkness = 50;
    HRGN m_hBalloonRgn = nullptr;  // the balloon alone, in window coordinates
    UINT m_nDelayAutoPop = 5000;
    UINT m_nDelayInitial = 500;
    UINT m_nDelayFadeIn = 0;
    UINT m_nDelayFadeOut = 0;

    UINT m_nBehaviour = 0;
    UINT m_nEffect = 0;
    BYTE m_nGranularity = 2;
    BYTE m_nDefTransparency = 0;
    UINT m_nDirection = 0x10;
    COLORREF m_crBegin = 0;
    COLORREF m_crMid = 0;
    COLORREF m_crEnd = 0;
    BOOL m_bFadeIn = TRUE;
    BOOL m_bFadeOut = TRUE;
    int m_nSizes[RTT_SIZE_COUNT]{};
    UINT m_nMenuAlign = 0;
    RichTipPlacement m_placement;
    SIZE m_windowSize{};  // with the shadow offset

    std::map<HWND, std::vector<RichToolInfo>> m_tools;
    std::vector<HWND> m_toolBars;
    CBitmapCheckBox m_checkBox;
    BOOL m_bCheckBoxCreated = FALSE;
};
