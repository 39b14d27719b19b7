/*
 * Wraps a list control and its scroll-bar container in a view that builds them late.
 * PreCreateWindow saves the style bits, and OnInitialUpdate makes the container, then the list
 * inside it, and sets m_bInitialized only when both succeed. Until then OnSize and OnSetFocus do
 * nothing beyond the base class; afterwards they pass size and focus down.
 */
#include "odctrl/controls/ODListView.h"

#include "host/afx/MessageMap.h"
#include "platform/log/LogFile.h"

IMPLEMENT_DYNCREATE(CODListView, CView)

BEGIN_MESSAGE_MAP(CODListView, CView)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODListView::CODListView() = default;

CODListView::~CODListView()
{
    // The list first, then its container, then the view.
    if (m_wndList.GetSafeHwnd() != nullptr)
        m_wndList.DestroyWindow();
    if (m_wndContainer.GetSafeHwnd() != nullptr)
        m_wndContainer.DestroyWindow();
}

BOOL CODListView::PreCreateWindow(CREATESTRUCT& cs)
{
    const BOOL result = CView::PreCreateWindow(cs);
    // WS_CHILD, WS_VISIBLE and the other high-word window styles are dropped here; OnInitialUpdate
    // passes WS_ flags of its own.
    m_dwListStyle = DWORD(cs.style) & 0xFFFF;
    return result;
}

void CODListView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // A derived view that shows a list of its own gets no embedded one.
    if (m_bInitialized || &GetListCtrl() != &m_wndList)
        return;
    RECT rc{};
    GetClientRect(&rc);
    if (!m_wndContainer.Create(rc, this, 0, WS_CHILD | WS_VISIBLE)) {
        TheLog().Printf("【CODListView::OnInitialUpdate】the scroll-bar container was not made");
        return;
    }
    RECT inner{};
    m_wndContainer.GetClientRect(&inner);
    if (!m_wndList.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, inner, &m_wndContainer, 0, m_dwListStyle)) {
        TheLog().Printf("【CODListView::OnInitialUpdate】the list was not made");
        // With the container gone and m_bInitialized still FALSE, another initial update can start
        // over.
        m_wndContainer.DestroyWindow();
        return;
    }
    m_wndContainer.SetClient(&m_wndList);
    m_wndContainer.MoveWindow(&rc, TRUE);
    m_bInitialized = TRUE;
}

void CODListView::OnDraw(CDC* dc)
{
    (void)dc;
}

void CODListView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_bInitialized && m_wndContainer.GetSafeHwnd() != nullptr)
        m_wndContainer.MoveWindow(0, 0, cx, cy, TRUE);
}

void CODListView::OnSetFocus(CWnd* old)
{
    CView::OnSetFocus(old);
    if (m_bInitialized && m_wndList.GetSafeHwnd() != nullptr)
        m_wndList.SetFocus();
}

BOOL CODListView::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    // TRUE tells Windows the background is done, so no brush fill flickers behind the container.
    return TRUE;
}
