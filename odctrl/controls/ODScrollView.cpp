/*
 * Nests two windows in a view, a container and inside it the canvas, and passes size changes and
 * focus on to them. PreCreateWindow has to run first, since it saves the style bits
 * OnInitialUpdate gives the canvas. Until that first update, sizing gets only default handling and
 * focus is not passed on.
 */
#include "odctrl/controls/ODScrollView.h"

#include "host/afx/MessageMap.h"
#include "platform/log/LogFile.h"

IMPLEMENT_DYNCREATE(CODScrollView, CView)

BEGIN_MESSAGE_MAP(CODScrollView, CView)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODScrollView::CODScrollView() = default;

CODScrollView::~CODScrollView()
{
    // Windows go innermost first: canvas, container, then the view itself.
    if (m_scroll.GetSafeHwnd() != nullptr)
        m_scroll.DestroyWindow();
    if (m_container.GetSafeHwnd() != nullptr)
        m_container.DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CODScrollView::PreCreateWindow(CREATESTRUCT& cs)
{
    const BOOL result = CView::PreCreateWindow(cs);
    // Keeps the low word only, so 0x50200001 becomes 0x0001; the first update adds the child,
    // visible and tab-stop bits.
    m_dwCtrlStyle = cs.style & 0xFFFF;
    return result;
}

void CODScrollView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (!m_bInitialized && GetScrollCtrl() != nullptr && m_hWnd != nullptr) {
        m_dwCtrlStyle |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        RECT rc{};
        GetClientRect(&rc);
        // A view without its canvas would show nothing; the failure is logged and the view stays empty.
        if (!m_container.Create(rc, this, 0, WS_CHILD | WS_VISIBLE) ||
            !GetScrollCtrl()->Create(m_dwCtrlStyle, rc, &m_container, 0))
            TheLog().Printf("【CODScrollView::OnInitialUpdate】the canvas windows were not made");
        else
            m_container.SetClient(GetScrollCtrl());
    }
    // Set even after a failed creation, so there is no second try; OnSize and OnSetFocus therefore
    // check the canvas handle too.
    m_bInitialized = TRUE;
}

void CODScrollView::OnDraw(CDC* dc)
{
    (void)dc;
}

void CODScrollView::OnSize(UINT type, int cx, int cy)
{
    (void)type, (void)cx, (void)cy;
    Default();
    if (!m_bInitialized || GetScrollCtrl()->GetSafeHwnd() == nullptr)
        return;
    RECT rc{};
    GetClientRect(&rc);
    m_container.MoveWindow(&rc, TRUE);
}

void CODScrollView::OnSetFocus(CWnd* old)
{
    (void)old;
    if (m_bInitialized && GetScrollCtrl()->GetSafeHwnd() != nullptr)
        GetScrollCtrl()->SetFocus();
}

BOOL CODScrollView::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    // Reports the background as erased, which stops a default fill from flickering.
    return TRUE;
}
