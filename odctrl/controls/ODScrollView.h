#pragma once
// A view showing a skinned scrollable canvas: a scroll-bar container fills it and holds a scroll
// canvas whose bars are the container's. The view draws nothing itself; derived views draw
// through the canvas and reach it with GetScrollCtrl. The scrolling operations forward to the
// canvas. The child windows appear at the first OnInitialUpdate (WM_INITIALUPDATE, which the
// owner sends once it has set the view up). UI thread only.

#include "host/afx/View.h"
#include "odctrl/controls/ODScrollCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

class CODScrollView : public CView {
    DECLARE_DYNCREATE(CODScrollView)

public:
    CODScrollView();
    ~CODScrollView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    virtual CODScrollCtrl* GetScrollCtrl() { return &m_scroll; }
    CSBContainerWnd* GetContainer() { return &m_container; }
    BOOL IsInitialized() const { return m_bInitialized; }
    DWORD GetCtrlStyle() const { return m_dwCtrlStyle; }

    // ---- Forwarded to the canvas ----
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line)
    {
        GetScrollCtrl()->SetScrollSizes(mapMode, total, page, line);
    }
    POINT GetScrollPosition() { return GetScrollCtrl()->GetScrollPosition(); }
    SIZE GetTotalSize() { return GetScrollCtrl()->GetTotalSize(); }
    POINT GetDeviceScrollPosition() { return GetScrollCtrl()->GetDeviceScrollPosition(); }
    void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line)
    {
        GetScrollCtrl()->GetDeviceScrollSizes(mapMode, total, page, line);
    }
    void ScrollToPosition(POINT pt) { GetScrollCtrl()->ScrollToPosition(pt); }
    BOOL EnableScrollBar(int nBar, UINT arrows) { return GetScrollCtrl()->EnableScrollBar(nBar, arrows); }
    BOOL GetScrollInfo(int nBar, SCROLLINFO* info, UINT mask = SIF_ALL)
    {
        return GetScrollCtrl()->GetScrollInfo(nBar, info, mask);
    }
    int GetScrollPos(int nBar) { return GetScrollCtrl()->GetScrollPos(nBar); }
    BOOL GetScrollRange(int nBar, int* minPos, int* maxPos) { return GetScrollCtrl()->GetScrollRange(nBar, minPos, maxPos); }
    BOOL SetScrollInfo(int nBar, SCROLLINFO* info, BOOL redraw) { return GetScrollCtrl()->SetScrollInfo(nBar, info, redraw); }
    int SetScrollPos(int nBar, int pos, BOOL redraw) { return GetScrollCtrl()->SetScrollPos(nBar, pos, redraw); }
    BOOL SetScrollRange(int nBar, int minPos, int maxPos, BOOL redraw)
    {
        return GetScrollCtrl()->SetScrollRange(nBar, minPos, maxPos, redraw);
    }
    BOOL ShowScrollBar(int nBar, BOOL show) { return GetScrollCtrl()->ShowScrollBar(nBar, show); }
    int GetScrollLimit(int nBar) { return GetScrollCtrl()->GetScrollLimit(nBar); }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bInitialized = FALSE;
    CSBContainerWnd m_container;
    CODScrollCtrl m_scroll;
    DWORD m_dwCtrlStyle = 0;
};
