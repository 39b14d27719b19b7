#pragma once
// CView: a child window that shows something of the application in its client area. It paints
// through OnDraw and gets OnInitialUpdate once its owner has set it up (WM_INITIALUPDATE, sent
// by the owner after creation). The owner keeps the object: it is not deleted with its window.

#include "host/afx/Wnd.h"

constexpr UINT WM_INITIALUPDATE = 0x0364;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView();
    ~CView() override;

    // Repaints the view; derived views set up their contents here first.
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* dc) = 0;

protected:
    // A view's class (double-clicks, redraw on size, arrow cursor, window background).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
