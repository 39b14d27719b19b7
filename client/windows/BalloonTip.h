#pragma once
// CBalloonTip: a speech bubble over the table. A rounded, semi-transparent (layered) popup with a
// triangular tail that points at a spot of its owner window, showing a short text on one line or
// wrapped over several, hiding itself after a time or on a click; clicks it does not take reach
// the owner in the owner's client coordinates. The frame keeps one per seat and a notice balloon.
// UI thread only.
//
// The geometry (measuring, wrapping, where the body and tail go) is kept in plain functions so it
// can be checked without a window.

#include "host/afx/Wnd.h"
#include "host/base/CString.h"

#include <string>
#include <vector>

// Where the tail leaves the body, clockwise from the top edge's left end: 0-2 the top edge (near
// the left corner, middle, near the right corner), 3-5 the left edge (near the top, middle, near
// the bottom), 6-8 the bottom edge (near the left corner, middle, near the right corner), 9-11 the
// right edge (near the top, middle, near the bottom).
enum BalloonPlacement {
    BALLOON_TOP_LEFT = 0, BALLOON_TOP = 1, BALLOON_TOP_RIGHT = 2,
    BALLOON_LEFT_TOP = 3, BALLOON_LEFT = 4, BALLOON_LEFT_BOTTOM = 5,
    BALLOON_BOTTOM_LEFT = 6, BALLOON_BOTTOM = 7, BALLOON_BOTTOM_RIGHT = 8,
    BALLOON_RIGHT_TOP = 9, BALLOON_RIGHT = 10, BALLOON_RIGHT_BOTTOM = 11,
};

struct BalloonMetrics {
    int marginX = 8, marginY = 8;
    int minWidth = 20, minHeight = 20;
    int maxWidth = 150, maxHeight = -1;  // -1: no limit
    int lineSpacing = 2;
};

// The lines of a text: breaks at line feeds and before a character that would pass maxWidth
// (measured by width), never between a double-byte character's two bytes; a line holds at least
// one character however narrow maxWidth is. Carriage returns are dropped.
std::vector<std::string> WrapBalloonText(const std::string& text, int maxWidth,
                                         int (*width)(const std::string&, void*), void* context);
// The lines of text in dc's font, and the body size they need.
std::vector<std::string> WrapBalloonText(HDC dc, const std::string& text, int maxWidth);
SIZE MeasureBalloon(HDC dc, const std::string& text, const BalloonMetrics& metrics,
                    std::vector<std::string>* lines);
// The body's top-left for a reference point and tail mode 0-3 (0 top-left at the point, 1 top-
// right, 2 bottom-left, 3 bottom-right).
POINT BalloonBodyOrigin(POINT reference, SIZE body, int mode);
// Which of the 12 placements a tail point gives against the body.
int BalloonPlacementOf(const RECT& body, POINT tail);
// The tail triangle: the tail point and two points one pixel inside the body's edge, baseWidth
// apart, offset from the nearest corner (from the middle for 1, 4, 7 and 10).
void BalloonTailTriangle(const RECT& body, POINT tail, int placement, int baseWidth, int offset, POINT out[3]);

class CBalloonTip : public CWnd {
public:
    static constexpr UINT_PTR kHideTimer = 1;
    static constexpr UINT_PTR kRetryTimer = 2;
    static constexpr UINT kRetryMs = 50;

    CBalloonTip();
    ~CBalloonTip() override;

    // The hidden popup with its fonts; FALSE when the window cannot be made.
    BOOL Create(CWnd* owner);

    // The frame's settings for a seat balloon, and for its notice balloon (with its text font).
    void ApplySeatSettings();
    void ApplyNoticeSettings(HFONT font);

    void SetAutoHide(int milliseconds) { m_nAutoHide = milliseconds < 0 ? 0 : milliseconds; }
    void SetHideOnClick(BOOL hide) { m_bHideOnClick = hide; }
    // Percent 0-100; larger values are ignored.
    void SetOpacity(int percent);
    // A zero base width keeps the current one.
    void SetTail(int baseWidth, int offset);
    // Each value only when above 0.
    void SetMinSize(int width, int height);
    // Width at least 1 and at least the minimum width; height -1 or at least the minimum height.
    BOOL SetMaxSize(int width, int height);
    // Non-zero values only.
    void SetMargins(int x, int y);
    void SetCorner(int width, int height);
    void SetShadow(int offsetX, int offsetY, int strength);
    void SetBorder(COLORREF colour, int width);
    void SetTextColour(COLORREF colour) { m_textColour = colour; }
    void SetBackColour(COLORREF colour) { m_backColour = colour; }
    // Copies of the given fonts.
    void SetTextFont(HFONT font);
    void SetBoldFont(HFONT font);
    void SetUserValue(DWORD_PTR value) { m_userValue = value; }
    DWORD_PTR GetUserValue() const { return m_userValue; }

    // Points in the owner's client coordinates; mode as BalloonBodyOrigin.
    void ShowTip(LPCSTR text, int refX, int refY, int tailX, int tailY, int mode);
    // While visible: the same with a new text and geometry. With the same ones, only the owner
    // moved: the window follows it without being rebuilt.
    void UpdateTip(LPCSTR text, int refX, int refY, int tailX, int tailY, int mode);
    void Hide();

    BOOL IsTipVisible() const { return m_bVisible; }
    int GetOpacity() const { return m_nOpacity; }
    int GetAutoHide() const { return m_nAutoHide; }
    BOOL GetHideOnClick() const { return m_bHideOnClick; }
    const BalloonMetrics& Metrics() const { return m_metrics; }
    const CString& GetText() const { return m_text; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    BOOL IsSingleLine() const { return m_bSingleLine; }
    int GetPlacement() const { return m_nPlacement; }
    // Geometry of the last show, in the owner's client coordinates (the body) and the window's
    // own (the text rectangle).
    RECT GetBodyRect() const;
    RECT GetTextRect() const { return m_rcText; }
    POINT GetWindowOrigin() const { return m_ptWindow; }
    void GetTail(POINT out[3]) const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyOpacity();
    void Measure(HDC dc);
    void BuildShape();
    void PlaceWindow();
    void ForwardClick(UINT message, UINT flags, CPoint point);
    void FreeShapes();
    POINT OwnerOrigin() const;
    static HFONT CopyFont(HFONT font);

    BOOL m_bHideOnClick = TRUE;
    BOOL m_bVisible = FALSE;
    int m_nOpacity = 70;
    HFONT m_hFont = nullptr;
    HFONT m_hBoldFont = nullptr;
    HFONT m_hThirdFont = nullptr;
    int m_nMode = 0;
    HRGN m_hBodyRgn = nullptr;
    HRGN m_hShadowRgn = nullptr;
    CWnd* m_pOwner = nullptr;
    BOOL m_bSingleLine = TRUE;
    CString m_text;
    std::vector<std::string> m_lines;
    int m_nAutoHide = 2000;
    int m_nBorderWidth = 1;
    COLORREF m_borderColour = RGB(0x3C, 0x3C, 0x3C);
    COLORREF m_textColour = 0;
    COLORREF m_backColour = RGB(0xDC, 0xDC, 0xDC);
    BalloonMetrics m_metrics;
    int m_nTailBase = 0;
    int m_nTailOffset = 0;
    int m_nCornerWidth = 12;
    int m_nCornerHeight = 12;
    int m_nShadowX = 0;
    int m_nShadowY = 0;
    int m_nShadowStrength = 25;
    POINT m_ptReference{};
    POINT m_ptTail{};
    POINT m_ptBody{};    // owner's client coordinates
    POINT m_ptWindow{};  // owner's client coordinates
    SIZE m_sizeBody{};
    RECT m_rcText{};     // window coordinates
    DWORD_PTR m_userValue = 0;
    int m_nPlacement = -1;
    POINT m_tail[3]{};   // owner's client coordinates
    POINT m_ptOwnerScreen{};  // the owner's client origin on the screen at the last show
};
