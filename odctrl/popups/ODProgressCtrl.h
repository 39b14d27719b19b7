#pragma once
// The library's skinned progress bar. It keeps its own 32-bit range and position and paints
// background (colour, image or the parent's pixels), bar (gradient, sliding image, growing image
// or blocks), an optional caption with the value, and a skinned border; runs in snake mode (a
// segment that walks and turns back) and follows theme reloads. Skin section "ODProgress".
//
//     CODProgressCtrl m_progress;
//     m_progress.Create(WS_CHILD | WS_VISIBLE, rc, this, IDC_PROGRESS);
//     m_progress.SetRange32(0, total);
//     m_progress.ModifyPrgStyle(0x0300, CODProgressCtrl::PRG_PERCENT);
//     m_progress.SetPos(done);
//
// Equal bounds make an empty bar: nothing divides by the span. UI thread only.

#include "host/afx/CommonControls.h"
#include "odctrl/core/ODGradient.h"
#include "odctrl/core/ODParentBkgnd.h"
#include "odctrl/core/ODSkinBorder.h"
#include "odctrl/core/ODSkinImage.h"
#include "odctrl/popups/ODProgressPainter.h"
#include "odctrl/popups/ODTooltip.h"

#include <string>

class CODProgressCtrl : public CProgressCtrl, public CODGradient, public CODProgressPainter, public CODSkinBorder {
    DECLARE_DYNAMIC(CODProgressCtrl)

public:
    // Control style bits.
    enum : DWORD {
        PRG_TEXT_LEFT = 0x0010,
        PRG_TEXT_RIGHT = 0x0020,
        PRG_TEXT_TOP = 0x0040,
        PRG_TEXT_BOTTOM = 0x0080,
        PRG_NUMBER_MASK = 0x0300,
        PRG_PERCENT = 0x0100,
        PRG_VALUE = 0x0200,
        PRG_TEXT_ON_BAR = 0x1000,
        PRG_ALT_RECT = 0x2000,
        PRG_REVERSE = 0x4000,
        PRG_SNAKE = 0x8000,
    };
    enum { COLOR_BKGND, COLOR_TEXT, COLOR_TEXT_ON_BAR, COLOR_BAR_START, COLOR_BAR_END, COLOR_COUNT };
    enum { BK_COLOR = 0, BK_IMAGE = 1, BK_PARENT = 2 };
    enum { BAR_GRADIENT = 0, BAR_IMAGE = 1, BAR_BLOCKS = 2, BAR_GROW = 3 };
    enum { SPEC_BK, SPEC_VERT_BK, SPEC_BAR, SPEC_VERT_BAR, SPEC_GROW, SPEC_VERT_GROW, SPEC_SPARE, SPEC_COUNT };
    enum : UINT { TIMER_BLOCK = 1, TIMER_BK = 3, TIMER_BAR = 4, TIMER_GROW = 5 };

    CODProgressCtrl();
    ~CODProgressCtrl() override;

    // ---- Class-wide skin ----
    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();
    // Sends (send TRUE) or posts the message to every progress bar among hWnd and its descendants.
    static void BroadcastToProgress(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send);

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- Range and position (the old value returned) ----
    void SetRange(short lower, short upper);
    // The full 32-bit range; swapped when lower > upper.
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int GetPos() const { return m_nPos; }
    int SetPos(int pos);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt() { return OffsetPos(m_nStep); }
    int GetSnakeTail() const { return m_nTail; }
    int SetSnakeLength(int length);
    // Position as part of the range, 0..1; 0 for equal bounds.
    double GetFraction() const;

    // ---- Look ----
    // -1 for an index outside 0..4.
    COLORREF SetColor(COLORREF color, int index);
    COLORREF GetColor(int index) const;
    int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode; }
    int SetPrgMode(int mode);
    int GetPrgMode() const { return m_nPrgMode; }
    void ModifyPrgStyle(DWORD remove, DWORD add);
    DWORD GetPrgStyle() const { return m_dwStyle; }
    DWORD SetTipTextMode(DWORD mode);
    void SetTipText(LPCSTR caption, DWORD mode);
    std::string SetCaption(LPCSTR caption);
    const std::string& GetCaption() const { return m_caption; }
    std::string SetTipCaption(LPCSTR caption);
    const std::string& GetTipCaption() const { return m_tipCaption; }
    void SetLogFont(const LOGFONT& font);
    const LOGFONT& GetLogFont() const { return m_font; }
    void SetTextAngle(int degrees);
    // The control keeps a copy of the region and paints through it; null drops it.
    void SetClipRgn(HRGN region);
    // Sets the picture description of one of the seven slots (the program's value survives reloads).
    void SetImageSpec(int slot, LPCSTR spec);
    // Resizes the window so the bar's image or blocks fit; returns the new outer size.
    SIZE AutoSize();

    // The bar's text: caption, " : " and the number (percentage or value) when both are there.
    std::string FormatText(DWORD mode, const std::string& caption) const;
    // The tooltip's text by its own mode and caption.
    std::string GetTipString() const { return FormatText(m_dwTipMode, m_tipCaption); }

    CODSkinImage& BkImage() { return m_imgBk; }
    CODSkinImage& BarImage() { return m_imgBar; }
    CODSkinImage& GrowImage() { return m_imgGrow; }
    BOOL IsHover() const { return m_bHover; }

    // The tip that shows the tooltip text (its own mode and caption) while the pointer rests on
    // the bar; made with the window.
    CODTooltip& Tooltip() { return m_tooltip; }
    BOOL PreTranslateMessage(MSG* msg) override;

    // Paints the whole control into dc over rect (the client rectangle), as WM_PAINT does.
    void PaintTo(CDC* dc, const RECT& client);

protected:
    virtual void OnPosChanged(int pos);
    virtual BOOL OnPosChanging(int oldPos, int newPos);
    virtual void DrawBar(CDC* dc, const RECT* rect);
    virtual void DrawBorder(CDC* dc, const RECT* rect);
    virtual void DrawBackground(CDC* dc, const RECT* rect);

    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void SetPosInternal(int pos, BOOL force);
    int SnakeHead(int offset, BOOL absolute);
    void Repaint(BOOL erase);
    BOOL IsVertical() const { return (m_dwStyle & PBS_VERTICAL) != 0; }
    void LoadImages();
    void TakeFont();
    void RefreshTip();
    RECT InnerRect(const RECT& client) const;
    // The bar's rectangle inside inner for the gradient painter (snake aware).
    RECT GradientRect(const RECT& inner, double fraction) const;
    void DrawSlidingImage(CDC* dc, const RECT& inner, double fraction);
    void DrawGrowImage(CDC* dc, const RECT& inner, double fraction);
    void DrawGradient(CDC* dc, const RECT& inner, double fraction, RECT* bar);
    void DrawText(CDC* dc, const RECT& inner, const RECT& bar);
    void TextAt(CDC* dc, const RECT& inner, const std::string& text, COLORREF color, const RECT* clip);

    CODParentBkgnd m_parentBk;
    COLORREF m_colors[COLOR_COUNT];
    BOOL m_colorSet[COLOR_COUNT] = {};
    int m_nBkMode = BK_COLOR;
    BOOL m_bBkModeSet = FALSE;
    int m_nPrgMode = BAR_GRADIENT;
    BOOL m_bPrgModeSet = FALSE;
    COLORREF m_crBorder = 0x00FFFFFF;
    BOOL m_bBorderColorSet = FALSE;
    int m_nBorderWidth = 1;
    BOOL m_bBorderWidthSet = FALSE;
    char m_specs[SPEC_COUNT][128] = {};
    BOOL m_specSet[SPEC_COUNT] = {};
    LOGFONT m_font{};
    DWORD m_dwStyle = 0x0300;
    DWORD m_dwTipMode = 0x0200;
    int m_nTextAngle = 0;
    HRGN m_hClip = nullptr;
    std::string m_tipCaption;
    std::string m_caption;
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nStep = 1;
    int m_nReserved = 0;
    int m_nTail = 0;
    int m_nSnakeLength = 40;
    CODSkinImage m_imgBk;
    CODSkinImage m_imgBar;
    CODSkinImage m_imgGrow;
    BOOL m_bHover = FALSE;
    CODTooltip m_tooltip;
};
