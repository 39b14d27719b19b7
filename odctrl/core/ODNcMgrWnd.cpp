/*
 * Paints a one-pixel frame over a window's standard non-client area and keeps a picture that can
 * be drawn behind its content. The frame colour lives in two places: a class-wide value that the
 * theme refills, and a copy per window that ApplySkin refreshes until SetBorderColor pins it. A
 * theme message runs LoadSkin, then ApplySkin, then a repaint. The resource and file setters all
 * end in the HBITMAP overload of SetBackgroundBitmap, which replaces the held picture.
 */
#include "odctrl/core/ODNcMgrWnd.h"

#include "host/afx/MessageMap.h"
#include "host/kernel/resource.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"

#include <cstring>

namespace {

COLORREF g_crNcBorder = RGB(0, 0, 255);  // class-wide skin value, UI thread only
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_NCMGRWND, &CODNcMgrWnd::LoadSkin);

}  // namespace

IMPLEMENT_DYNCREATE(CODNcMgrWnd, CWnd)

BEGIN_MESSAGE_MAP(CODNcMgrWnd, CWnd)
ON_WM_NCPAINT()
ON_WM_CREATE()
END_MESSAGE_MAP()

CODNcMgrWnd::CODNcMgrWnd() : m_crBorder(g_crNcBorder), m_pBackground(new CKQMemBitmap())
{
    (void)s_skinJoined;
}

CODNcMgrWnd::~CODNcMgrWnd()
{
    m_pBackground->Free();
    delete m_pBackground;
}

void CODNcMgrWnd::LoadSkin()
{
    g_crNcBorder = ODCtrlGetThemeColor("ODNcMgrWnd", "ColorBorder", g_crNcBorder);
}

COLORREF CODNcMgrWnd::GetClassBorderColor()
{
    return g_crNcBorder;
}

// Existing windows keep their own copy until their next ApplySkin; windows built later start with
// the new value.
void CODNcMgrWnd::SetClassBorderColor(COLORREF color)
{
    g_crNcBorder = color;
}

void CODNcMgrWnd::ApplySkin()
{
    if (!m_bColorSet)
        m_crBorder = g_crNcBorder;
    // Posted rather than sent, so the frame is painted after the current call, possibly OnCreate,
    // has finished.
    if (m_hWnd != nullptr)
        PostMessage(WM_NCPAINT, 0, 0);
}

void CODNcMgrWnd::SetBorderColor(COLORREF color, BOOL repaint)
{
    // Set before the equality test: choosing the colour already shown still pins it against theme
    // changes.
    m_bColorSet = TRUE;
    if (color == m_crBorder)
        return;
    m_crBorder = color;
    if (repaint && m_hWnd != nullptr)
        SendMessage(WM_NCPAINT, 0, 0);
}

int CODNcMgrWnd::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    ApplySkin();
    ODSetWindowProps(m_hWnd, OD_TYPE_NCMGRWND);
    return 0;
}

void CODNcMgrWnd::OnNcPaint()
{
    if (m_hWnd == nullptr || !IsWindowVisible() || !m_bRedraw)
        return;
    // Default handling goes first because it paints the standard border, which would otherwise
    // cover the outline.
    Default();
    if ((GetStyle() & WS_BORDER) == 0)
        return;
    HRGN probe = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR means that the window has no region, which is the plain rectangular case wanted here.
    const int kind = ::GetWindowRgn(m_hWnd, probe);
    ::DeleteObject(probe);
    if (kind != ERROR)
        return;  // a shaped window has no rectangle to outline
    RECT window{};
    GetWindowRect(&window);
    // A window DC starts at the window's corner, so only the size counts: a window from x 100 to
    // 300 is outlined from 0 to 200.
    HDC dc = ::GetWindowDC(m_hWnd);
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_crBorder);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, 0, 0, window.right - window.left, window.bottom - window.top);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CODNcMgrWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An id of 0 would match WM_NULL, hence the second test.
    if (message == ODChangeThemeMsg() && message != 0) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CODNcMgrWnd::SetRedraw(BOOL on)
{
    // A flag, not a counter: one TRUE undoes several FALSE calls.
    m_bRedraw = on;
    SendMessage(WM_SETREDRAW, on, 0);
    CWnd* parent = GetParent();
    const CRuntimeClass* cls = parent != nullptr ? parent->GetRuntimeClass() : nullptr;
    if (cls != nullptr && std::strcmp(cls->m_lpszClassName, "CSBContainerWnd") == 0) {
        if (auto* host = dynamic_cast<IODScrollBarHost*>(parent))
            host->SetBarsRedraw(on);
    }
    if (on) {
        // WM_SETREDRAW with TRUE does not repaint by itself, so changes made meanwhile are drawn
        // here.
        Invalidate(TRUE);
        UpdateWindow();
    }
}

BOOL CODNcMgrWnd::SetBackgroundBitmap(BOOL deleteBitmap, HBITMAP bitmap, int mode, BOOL repaint)
{
    // The old picture goes first, so a null bitmap clears the background and returns FALSE.
    m_pBackground->Free();
    const BOOL loaded = bitmap != nullptr && m_pBackground->LoadFromBitmap(bitmap);
    m_nBackgroundMode = mode;
    if (repaint && m_hWnd != nullptr)
        Invalidate(TRUE);
    // Runs even when loading failed, so a caller passing TRUE must not use the handle again.
    if (deleteBitmap && bitmap != nullptr)
        ::DeleteObject(bitmap);
    return loaded;
}

BOOL CODNcMgrWnd::SetBackgroundBitmap(UINT resourceId, int mode, BOOL repaint)
{
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(resourceId), IMAGE_BITMAP, 0, 0, 0));
    return SetBackgroundBitmap(TRUE, bitmap, mode, repaint);
}

BOOL CODNcMgrWnd::SetBackgroundImage(UINT resourceId, int mode, LPCSTR typeName, int typeIndex, WORD language,
                                     BOOL repaint)
{
    // typeIndex is looked up only when typeName is null.
    const char* type = typeName != nullptr ? typeName : ODCtrlGetResourceTypeName(typeIndex);
    HBITMAP bitmap = LoadImageBitmap(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(resourceId), type, language);
    return SetBackgroundBitmap(TRUE, bitmap, mode, repaint);
}

BOOL CODNcMgrWnd::SetBackgroundImageFile(LPCSTR path, int mode, BOOL repaint)
{
    HBITMAP bitmap = LoadImageBitmap(nullptr, path, nullptr, 0);
    return SetBackgroundBitmap(TRUE, bitmap, mode, repaint);
}

BOOL CODNcMgrWnd::HasBackground() const
{
    return !m_pBackground->IsEmpty();
}

void CODNcMgrWnd::DrawBackground(CDC* dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr || m_pBackground->IsEmpty())
        return;
    HBITMAP copy = m_pBackground->CreateDDB();
    ODDrawBitmap(dc, rect, copy, m_nBackgroundMode);
    if (copy != nullptr)
        ::DeleteObject(copy);
}
