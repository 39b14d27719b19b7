#pragma once
// The library's hidden theme window: made by ODCtrlInit, destroyed by ODCtrlExit. It reloads the
// whole theme (store and class-wide skin values) when the registered message "ChangeThemeMsg"
// reaches it, so that a program that changed the skin file can tell every running skinned program.

#include "host/afx/afxwin.h"

class CODThemeWnd : public CWnd {
public:
    CODThemeWnd() = default;
    ~CODThemeWnd() override = default;

    // A hidden top-level window of a class with no style, cursor, brush or icon, no title, an
    // empty rectangle at 0,0, no parent and id 0.
    BOOL Create();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};

// The one theme window object of the process; it has a window only while the library is started
// (or after a start that failed).
CODThemeWnd& TheODThemeWnd();
