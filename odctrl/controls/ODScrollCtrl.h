#pragma once
// A plain child window over a scrollable canvas: it keeps the canvas size, page and line steps,
// drives its two scroll bars, scrolls on bar notices and the wheel, and paints double-buffered
// through OnDraw. Its bars are its own standard ones, or, when its parent is a scroll-bar
// container, the container's skinned bars: every bar call goes through the routing below.
// Positions live in the bars, never in fields. Sizes are kept in device pixels, converted from
// the mapping mode given.
//
//     class CMyCanvas : public CODScrollCtrl { void OnDraw(CDC* dc) override; };
//     canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, id);
//     canvas.SetScrollSizes(MM_TEXT, CSize(200, 1000), CSize(0, 0), CSize(0, 20));
//
// UI thread only.

#include "host/user/scrollbar.h"
#include "odctrl/core/ODNcMgrWnd.h"

class CODScrollCtrl : public CODNcMgrWnd {
    DECLARE_DYNCREATE(CODScrollCtrl)

public:
    CODScrollCtrl();
    ~CODScrollCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- Sizes ----
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line);
    void SetScaleToFitSize(SIZE total);
    SIZE GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
    void SetCenter(BOOL on) { m_bCenter = on; }
    void SetDrawEnabled(BOOL on) { m_bDrawEnabled = on; }
    void SetScrollWindowMode(BOOL on) { m_bScrollWindow = on; }

    // ---- Positions ----
    POINT GetDeviceScrollPosition();
    POINT GetScrollPosition();
    void ScrollToPosition(POINT pt);
    void ScrollToDevicePosition(int x, int y);
    void CenterOnPoint(POINT pt);
    // The last position of the bar's range; 0 for a bar the canvas does not need (hidden).
    int GetScrollLimit(int nBar);

    // ---- Bar routing: to the container's skinned bars when the parent is one, else our own ----
    BOOL IsSBContainer() const;
    int GetScrollPos(int nBar);
    int SetScrollPos(int nBar, int pos, BOOL redraw);
    BOOL GetScrollRange(int nBar, int* minPos, int* maxPos);
    BOOL SetScrollRange(int nBar, int minPos, int maxPos, BOOL redraw);
    BOOL GetScrollInfo(int nBar, SCROLLINFO* info, UINT mask = SIF_ALL);
    BOOL SetScrollInfo(int nBar, SCROLLINFO* info, BOOL redraw);
    BOOL ShowScrollBar(int nBar, BOOL show);
    BOOL EnableScrollBar(int nBar, UINT arrows);
    int GetScrollBarThickness(int nBar);

    // ---- Geometry ----
    void GetScrollBarSizes(SIZE& sizeSb);
    BOOL GetTrueClientSize(SIZE& size, SIZE& sizeSb);
    void CheckScrollBars(BOOL& hasHorz, BOOL& hasVert);
    void UpdateBars();
    void FillOutsideRect(CDC* dc, CBrush* brush);
    void CalcWindowRect(LPRECT clientRect, UINT adjustType = adjustBorder) override;
    // Resizes the parent so this control's client area fits the canvas (never grows with shrinkOnly).
    void ResizeParentToFit(BOOL shrinkOnly = TRUE);

    // ---- Pan origin window: owned once handed over; a middle click takes it down ----
    void SetAnchorWnd(class CODAutoScrollWnd* anchor);
    class CODAutoScrollWnd* GetAnchorWnd() const { return m_pAnchorWnd; }

    // ---- Overridables ----
    void SetRedraw(BOOL on) override;
    virtual CWnd* GetScrollBarCtrl(int nBar) const;
    virtual void OnDraw(CDC* dc);
    virtual const char* GetWndClassName() const;
    virtual SIZE GetWheelScrollDistance(SIZE distance, BOOL horz, BOOL vert);
    virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll);
    virtual BOOL OnScrollBy(SIZE sizeScroll, BOOL doScroll);

    BOOL DoMouseWheel(UINT flags, short delta, POINT pt);
    static int GetMouseScrollLines();

protected:
    // Registers the class named by GetWndClassName once; derived constructors call it again.
    void RegisterClassFor(const char* name);
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnHScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWheelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMButtonDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    BOOL m_bDrawEnabled = TRUE;
    BOOL m_bScrollWindow = TRUE;
    class CODAutoScrollWnd* m_pAnchorWnd = nullptr;
    int m_nMapMode = 0;
    SIZE m_totalLog{0, 0};
    SIZE m_totalDev{0, 0};
    SIZE m_pageDev{0, 0};
    SIZE m_lineDev{0, 0};
    BOOL m_bCenter = FALSE;
    BOOL m_bInsideUpdate = FALSE;
    // The canvas's size changed while the bars were being updated.
    BOOL m_bCanvasChangedInside = FALSE;

private:
    // One pass of UpdateBars; whether a bar that showed went away.
    BOOL FitBars();
    class CSBContainerWnd* Container() const;
    void GetScrollBarState(SIZE sizeClient, SIZE sizeSb, BOOL needSb[2], SIZE& sizeRange, POINT& move,
                           BOOL insideClient);
    BOOL BarPresent(int nBar) const;
    BOOL BarShown(int nBar) const;
    void MapThroughScreen(POINT* points, int count, BOOL toDevice) const;
    UINT ThumbPos(int nBar, WPARAM wParam);
};
