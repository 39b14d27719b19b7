#pragma once
// CFrameWnd: a top-level window that lives on the heap and deletes itself when its window is
// destroyed. Commands it does not handle go on to the application object.

#include "host/afx/Wnd.h"

constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    // x and width CW_USEDEFAULT: the window manager's default place.
    static const CRect rectDefault;

    CFrameWnd();

    using CWnd::Create;
    // lpszMenuName is accepted and not used (frames here have no menu bar).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, void* pContext = nullptr);
    // A frame's class (double-clicks, redraw on size) and the client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The text of the frame's message bar (its child with id AFX_IDW_STATUS_BAR); nothing when the
    // frame has none. The id form loads the string resource.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();

protected:
    void PostNcDestroy() override;
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()
};
