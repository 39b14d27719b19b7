#pragma once
// CTickerItem: one bubble of the message ticker. It is laid out from its text in the bubble font
// (the text's path box widened by 6 to the right and downward), starts at a height of its parent
// given in percent, rises one step per 100 ms tick to the end height and fades from half
// transparent to nothing on the way. UI thread only.

#include "client/windows/MemorySurface.h"
#include "host/base/CString.h"
#include "host/base/windef.h"
#include "host/base/handles.h"

class CTickerItem {
public:
    static constexpr int kDefaultFrom = 70;
    static constexpr int kDefaultTo = 20;
    static constexpr int kDefaultDuration = 3000;
    static constexpr int kStepMs = 100;
    static constexpr int kStartAlpha = 128;

    struct Setup {
        int fromPercent = 0;  // 0: kDefaultFrom
        int toPercent = 0;    // 0: kDefaultTo
        int centreX = 0;      // 0: half the parent's client width
        int durationMs = 0;   // 0 or less: kDefaultDuration
        HFONT font = nullptr;
        COLORREF textColour = RGB(255, 255, 0);
        COLORREF backColour = RGB(0, 0, 0);
    };

    CTickerItem() = default;
    virtual ~CTickerItem();
    CTickerItem(const CTickerItem&) = delete;
    CTickerItem& operator=(const CTickerItem&) = delete;

    // Lays the bubble out over parent and invalidates it there; FALSE for an empty text, a parent
    // that is no window, or a text that gives no outline.
    BOOL Start(HWND parent, LPCSTR text, const Setup& setup);
    // One tick: TRUE while the bubble moves, with the old and new places added to *invalid.
    BOOL Step(RECT* invalid);
    // Blends the bubble at its place onto dc (the parent's); nothing when idle.
    void Draw(HDC dc);

    BOOL IsIdle() const { return m_bIdle; }
    const CString& GetText() const { return m_strText; }
    const RECT& GetRect() const { return m_rcCurrent; }
    const RECT& GetStartRect() const { return m_rcStart; }
    int GetSteps() const { return m_nSteps; }
    int GetStep() const { return m_nStep; }
    double GetPixelsPerStep() const { return m_dPixelsPerStep; }
    double GetAlphaPerStep() const { return m_dAlphaPerStep; }
    // The blend's opacity for the current step: 128 at the start, 0 at the end.
    int GetAlpha() const;

private:
    BOOL MeasureText(HDC dc, SIZE* size);
    void FreeDrawing();

    CString m_strText;
    HWND m_hParent = nullptr;
    CMemorySurface m_surface;
    HPEN m_hPen = nullptr;
    HBRUSH m_hBrush = nullptr;
    HFONT m_hFont = nullptr;  // the ticker's, not owned
    HRGN m_hRegion = nullptr;
    RECT m_rcStart{};
    RECT m_rcCurrent{};
    RECT m_rcPrevious{};
    int m_nFrom = kDefaultFrom;
    int m_nTo = kDefaultTo;
    int m_nCentreX = 0;
    int m_nDuration = kDefaultDuration;
    int m_nSteps = 0;
    int m_nStep = 0;
    double m_dPixelsPerStep = 0;
    double m_dAlphaPerStep = 0;
    COLORREF m_crText = RGB(255, 255, 0);
    COLORREF m_crBack = RGB(0, 0, 0);
    BOOL m_bIdle = TRUE;
};
