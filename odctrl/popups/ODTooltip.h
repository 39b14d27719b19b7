#pragma once
// The library's rich tooltip: a top-most popup that shows a tip for a registered tool (a window or
// a rectangle of one) when the cursor rests on it. Tip texts use a small tag language (bold,
// colours, alignment, breaks, tabs, rules, pictures); the body is a colour, a gradient, a noise
// texture or a bitmap, shaped as a (rounded) rectangle with an optional pointer and shadow.
// Owners feed it their messages through RelayEvent; it hooks nothing itself.
//
//     m_tip.Create(this, TRUE);
//     m_tip.AddTool(this, "<b>Score</b><br>east wins", nullptr, 1);
//     ... in PreTranslateMessage: m_tip.RelayEvent(msg);
//
// Timers 256 (show, initial time) and 257 (hide, autopop time). UI thread only.

#include "host/afx/Wnd.h"
#include "odctrl/core/ODDib.h"

#include <string>
#include <vector>

struct ODTOOLINFO {
    HWND hWnd = nullptr;
    UINT nId = 0;
    RECT rect{0, 0, 0, 0};
    HICON hIcon = nullptr;
    HBITMAP hBitmap = nullptr;
    std::string text;
    DWORD mask = 0;
    DWORD styles = 0;
    int direction = 3;
    int effect = 0;
    DWORD behaviour = 0;
    int granularity = 2;
    COLORREF crBegin = 0, crMid = 0, crEnd = 0;
};

struct ODNAMEDIMAGE {
    std::string name;
    UINT id = 0;
    BYTE type = 0;  // 0 icon, 1 bitmap, 2 bitmap with a transparent colour
    COLORREF mask = 0;
};

// The before-show notification (code 1124): the receiver may move the point and change the tip.
struct ODTIPNOTIFY {
    NMHDR hdr;
    POINT* point;
    ODTOOLINFO* tip;
};

class CODTooltip : public CWnd {
public:
    enum : DWORD {
        STYLE_BALLOON = 0x01, STYLE_SHADOW = 0x02, STYLE_ROUNDED = 0x04, STYLE_VCENTER = 0x08,
        STYLE_BOTTOM = 0x10, STYLE_ICON_VCENTER = 0x20, STYLE_ICON_BOTTOM = 0x40, STYLE_NO_ACTIVE = 0x100,
        STYLE_DISABLED_CHILDREN = 0x200, STYLE_DEFAULT = 0x27,
    };
    enum : DWORD { BEHAVE_REARM = 1, BEHAVE_KEEP = 4, BEHAVE_KEEP_OVER = 8, BEHAVE_NO_AUTOPOP = 16 };
    enum : DWORD { MASK_STYLES = 1, MASK_EFFECT = 2, MASK_COLORS = 4, MASK_DIRECTION = 8, MASK_BEHAVIOUR = 16 };
    enum {
        SIZE_ROUND_X, SIZE_ROUND_Y, SIZE_MARGIN_X, SIZE_MARGIN_Y, SIZE_SHADOW_X, SIZE_SHADOW_Y, SIZE_POINTER_BASE,
        SIZE_POINTER_HEIGHT, SIZE_POINTER_OFFSET, SIZE_BORDER_X, SIZE_BORDER_Y, SIZE_COUNT
    };
    enum { COLOR_FG = 16, COLOR_BK_BEGIN, COLOR_BK_MID, COLOR_BK_END, COLOR_LINK, COLOR_VISITED, COLOR_HOVER,
           COLOR_SHADOW, COLOR_BORDER, COLOR_COUNT };
    enum : UINT { TIMER_SHOW = 256, TIMER_HIDE = 257 };
    enum { DELAY_AUTOPOP = 2, DELAY_INITIAL = 3 };
    static constexpr UINT NOTIFY_BEFORE_SHOW = 1124;
    static constexpr int TIP_SHOWTIP = -2;

    CODTooltip();
    ~CODTooltip() override;

    static void LoadSkin();
    static void ResetClassSkin();

    virtual BOOL Create(CWnd* parent, BOOL balloon);

    // ---- Tools ----
    BOOL AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT id);
    BOOL AddTool(CWnd* wnd, UINT idString, LPCRECT rect, UINT id);
    BOOL AddTool(CWnd* wnd, LPCSTR text, HICON icon, LPCRECT rect, UINT id, HBITMAP bitmap);
    // The icon (cx by cy, 0 for the resource's own size) and the background bitmap from resources
    // of the library's module; an id of 0 takes none. The tool owns what is loaded.
    BOOL AddTool(CWnd* wnd, LPCSTR text, UINT iconId, int cx, int cy, LPCRECT rect, UINT id, UINT bitmapId);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT id);
    // The text from the string table of the library's module.
    void UpdateTipText(UINT idString, CWnd* wnd, UINT id);
    void RemoveTool(int index);
    void RemoveAllTools();
    int GetToolCount() const { return int(m_tools.size()); }
    BOOL GetToolInfo(int index, ODTOOLINFO& info) const;
    BOOL SetToolInfo(int index, const ODTOOLINFO& info);
    BOOL IsExistTool(int index) const { return index >= 0 && index < GetToolCount(); }
    // The tool under a point of the parent's client area; -1 for none.
    int FindTool(POINT parentClient) const;
    int FindToolByWnd(CWnd* wnd) const;
    int FindToolById(UINT id) const;

    // ---- Settings: a valid tool index changes that tool, any other the defaults ----
    void ModifyStyles(DWORD add, DWORD remove, int index = -1);
    void SetStyles(DWORD styles, int index = -1) { ModifyStyles(styles, 0xFFFFFFFF, index); }
    void SetDefaultStyles(int index = -1) { SetStyles(STYLE_DEFAULT, index); }
    DWORD GetStyles(int index = -1) const;
    void SetDirection(int direction, int index = -1);
    int GetDirection(int index = -1) const;
    void SetBehaviour(DWORD behaviour, int index = -1);
    DWORD GetBehaviour(int index = -1) const;
    void SetEffectBk(int effect, int granularity, int index = -1);
    int GetEffectBk(int* granularity, int index = -1) const;
    void SetBkColors(COLORREF begin, COLORREF mid, COLORREF end, int index = -1);
    void GetBkColors(COLORREF* begin, COLORREF* mid, COLORREF* end, int index = -1) const;
    void ModifyToolMask(int index, DWORD add, DWORD remove);
    DWORD GetToolMask(int index) const;
    void SetColor(int index, COLORREF color);
    COLORREF GetColor(int index) const;
    void SetDefaultColors(BOOL set);
    void SetSize(int index, int value);
    int GetSize(int index) const;
    void SetDefaultSizes(BOOL balloon);
    void SetDelayTime(int which, int ms);
    int GetDelayTime(int which) const;
    void SetNotify(BOOL on);
    void SetNotifyWnd(HWND wnd) { m_hNotify = wnd; }
    BOOL IsNotify() const { return m_hNotify != nullptr; }
    void SetFont(const LOGFONT* font);
    // The font's description; a null font or one that cannot be read changes nothing.
    void SetFont(CFont* font);
    // A face at a size in points (at the screen's resolution), bold 700 or normal 400.
    void SetFont(LPCSTR face, int points, BOOL underline, BOOL bold, BOOL strikeOut, BOOL italic);
    // The system's status-bar font, as Create gives it.
    void SetDefaultFont();
    void GetFont(LOGFONT* font) const { *font = m_font; }
    // A new font object of the tip's font in font (what it held before is deleted).
    BOOL GetFont(CFont& font) const;
    BOOL AddImage(LPCSTR name, UINT id, BYTE type, COLORREF mask);
    int FindImage(LPCSTR name) const;
    int FindImage(UINT id) const;
    void RemoveImage(int index);
    void RemoveAllImages() { m_images.clear(); }
    // The images of the <ilst=n> tag: a masked 32-bit list of cx by cy cells cut from a bitmap
    // resource of the library's module (or a bitmap the caller keeps). FALSE, with no list, when
    // the bitmap is missing or the size is not positive.
    BOOL SetImageList(UINT idBitmap, int cx, int cy, int count, COLORREF mask);
    BOOL SetImageList(HBITMAP bitmap, int cx, int cy, int count, COLORREF mask);
    HIMAGELIST GetImageList(SIZE& size) const;
    BOOL GetNamedImage(int index, ODNAMEDIMAGE& image) const;
    void Activate(BOOL on) { m_bActive = on; }
    BOOL IsActive() const { return m_bActive; }

    // ---- Showing ----
    void RelayEvent(const MSG* msg);
    void ShowTip(POINT parentClient, LPCSTR text, HICON icon);
    // The text from the string table, the icon (cx by cy, 0 its own size) from the resources of
    // the library's module; the tip owns the icon it loads.
    void ShowTip(POINT parentClient, UINT idString, HICON icon);
    void ShowTip(POINT parentClient, LPCSTR text, UINT iconId, int cx, int cy);
    void ShowTip(POINT parentClient, UINT idString, UINT iconId, int cx, int cy);
    void HideTooltip();
    int GetPendingTool() const { return m_nPending; }
    int GetDisplayedTool() const { return m_nDisplayed; }
    int GetCurrentDirection() const { return m_nCurDirection; }
    const ODTOOLINFO& GetCurrentTip() const { return m_current; }

    // ---- Markup and background ----
    // Measuring fills the line arrays; drawing uses them. Returns the text's size in out.
    void DrawTipText(SIZE* out, CDC* dc, RECT bounds, const std::string& text, BOOL measure);
    const std::vector<unsigned>& LineWidths() const { return m_lineWidths; }
    const std::vector<unsigned>& LineHeights() const { return m_lineHeights; }
    void DrawBackground(CDC* dc, const RECT* rect);
    static void FillGradient(CDC* dc, int left, int top, int right, int bottom, COLORREF c1, COLORREF c2,
                             BOOL horizontal);
    void BuildEffect(int left, int top, int right, int bottom, int effect, int granularity, int blendPercent,
                     COLORREF blend);
    const CODDib& EffectBuffer() const { return m_effect; }
    // The noise of effects 7..15 comes from the tooltip's own 15-bit source (0..32767); one seed
    // gives one sequence.
    void SeedNoise(unsigned seed) { m_noiseState = seed; }

    // Draws the current tip's layers into dc over the window-sized rectangle (what WM_PAINT draws).
    void PaintTip(CDC* dc, RECT rect);
    // The tip window's size for the current tip; (0, 0) when it has neither text nor icon.
    SIZE MeasureTip();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    ODTOOLINFO* ToolAt(int index);
    const ODTOOLINFO* ToolAt(int index) const;
    static void FreeTool(ODTOOLINFO& tool);
    void Prepare(int index, BOOL delay);
    void ShowStep();
    void ShowAt(POINT screen);
    void Effective(ODTOOLINFO& tip) const;
    RECT Place(POINT point, SIZE size);
    void BuildRegions(const RECT& window, POINT point);
    BOOL CursorOverTip() const;
    void ReleaseShowTipHandles();
    // A string of the library's module ("" with a log line when missing); an icon of it (null for
    // id 0 or a missing one).
    static std::string LoadTipString(UINT idString);
    static HICON LoadTipIcon(UINT iconId, int cx, int cy);
    int NextNoise();
    int Noise(int g);

    std::vector<ODTOOLINFO> m_tools;
    std::vector<ODNAMEDIMAGE> m_images;
    HIMAGELIST m_hImageList = nullptr;
    SIZE m_imageListSize{0, 0};
    HWND m_hNotify = nullptr;
    CWnd* m_pParent = nullptr;
    int m_nCurDirection = 3;
    std::vector<unsigned> m_lineWidths;
    std::vector<unsigned> m_lineHeights;
    int m_nPending = -1;
    int m_nDisplayed = -1;
    LOGFONT m_font{};
    COLORREF m_colors[COLOR_COUNT];
    BOOL m_colorSet[COLOR_COUNT] = {};
    int m_sizes[SIZE_COUNT] = {};
    DWORD m_dwStyles = STYLE_DEFAULT;
    int m_nDirection = 3;
    int m_nEffect = 0;
    int m_nGranularity = 2;
    DWORD m_dwBehaviour = 0;
    int m_nAutopop = 5000;
    int m_nInitial = 500;
    POINT m_ptLast{-1, -1};
    HRGN m_hBalloon = nullptr;
    HRGN m_hShadow = nullptr;
    SIZE m_szIcon{0, 0};
    SIZE m_szText{0, 0};
    ODTOOLINFO m_current;
    BOOL m_bOwnHandles = FALSE;
    BOOL m_bActive = TRUE;
    CODDib m_effect;
    unsigned m_noiseState = 1;
};

// Makes buttons show their tips through this tooltip; returns FALSE when it was already so.
BOOL ODUseRichButtonTips();
