/*
 * Turns window messages into a view's virtual calls: WM_PAINT becomes OnDraw on a paint device
 * context, and WM_INITIALUPDATE becomes OnInitialUpdate, whose base version invalidates the client
 * area so that a later WM_PAINT draws it.
 */
#include "host/afx/View.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/kernel/resource.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class name chosen by the creator is kept.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

void CView::OnInitialUpdate()
{
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

LRESULT CView::OnInitialUpdateMsg(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    OnInitialUpdate();
    return 0;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}
