/*
 * Shows a web page in a modeless dialog whose frame and outline come from bitmaps. Open rebuilds
 * everything in order: dialog, frame pictures, window region, page viewer, then the layout at the
 * requested size. SetTitleText and Navigate fill the window, which stays hidden until Navigate
 * accepts an address. Closing, whether by the user or by the page, blanks the page and ends the
 * dialog. CTipsWindow puts this behind the platform's interface and turns null strings into empty
 * ones.
 */
#include "client/windows/TipsDlg.h"

#include "platform/log/LogFile.h"

#include "host/kernel/resource.h"
#include "host/ole/WebBrowserControl.h"
#include "uikit/images/KQMemBitmap.h"

#include <cstring>

namespace {

constexpr int kTitleTop = 8;

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CTipsDlg, CNcSkinDialog)
    ON_WM_SIZE()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

CTipsDlg::CTipsDlg(CWnd* parent) : CNcSkinDialog(kTemplate, parent)
{
    m_bShowCaption = FALSE;
    m_titleFont.CreateFont(12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, "宋体");
}

CTipsDlg::~CTipsDlg()
{
    if (m_browser.GetSafeHwnd())
        m_browser.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CTipsDlg::IsShowableAddress(const CString& url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || url == kBlank;
}

// After a failure there is no page viewer, so Layout does nothing and Navigate returns FALSE until
// a later Open succeeds.
BOOL CTipsDlg::Open(int width, int height)
{
    if (m_browser.GetSafeHwnd())
        m_browser.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
    if (!Create(kTemplate, nullptr)) {
        TheLog().Printf("【CTipsDlg::Open】dialog %u cannot be made", kTemplate);
        return FALSE;
    }
    // The pictures must be loaded before UpdateRegion, which cuts the outline from the four corner
    // bitmaps.
    if (!InitSkin())
        return FALSE;
    UpdateRegion();
    // Made with an empty rectangle; Layout gives it its size.
    if (!m_browser.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, kBrowserId)) {
        TheLog().Printf("【CTipsDlg::Open】the page viewer cannot be made");
        return FALSE;
    }
    // Capturing this is sound because the viewer is a member and does not outlive the dialog.
    m_browser.SetEventSink([this](DISPID id, std::vector<CDispValue>&) {
        if (id == DISPID_WB_WINDOWCLOSING)
            OnWindowClosingBrowser();
    });
    Layout(width, height);
    return TRUE;
}

BOOL CTipsDlg::InitSkin()
{
    ReleaseImages();
    for (int slot = 0; slot < kImageCount; ++slot) {
        // Resource ids run in step with the slots: slot 3 is bitmap 29667.
        if (!LoadBitmapById(kFirstBitmap + UINT(slot), slot)) {
            TheLog().Printf("【CTipsDlg::InitSkin】bitmap %u is missing", kFirstBitmap + UINT(slot));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CTipsDlg::LoadBitmapById(UINT id, int slot)
{
    LPCSTR name = MAKEINTRESOURCE(id & 0xFFFF);
    HBITMAP bitmap = LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
    if (bitmap == nullptr)
        return FALSE;
    SetImage(slot, bitmap);
    return TRUE;
}

void CTipsDlg::Layout(int width, int height)
{
    if (!GetSafeHwnd() || !m_browser.GetSafeHwnd())
        return;
    m_nWidth = width;
    m_nHeight = height;
    SetWindowPos(&wndNoTopMost, 0, 0, width, height, SWP_NOMOVE);
    // Centring depends on the size, so it follows the resize.
    CenterWindow();
    const RECT insets = Insets();
    // In window coordinates: 400 x 300 with insets 4, 28, 4, 4 gives {4, 28, 396, 296}. The viewer
    // keeps its place at the client origin and takes only the size, here 392 x 268.
    m_rcBrowser = RECT{insets.left, insets.top, width - insets.right, height - insets.bottom};
    m_browser.SetWindowPos(nullptr, 0, 0, m_rcBrowser.right - m_rcBrowser.left, m_rcBrowser.bottom - m_rcBrowser.top,
                           SWP_NOMOVE | SWP_NOZORDER);
}

// Starts from the full rectangle, cuts out each corner square and adds back the part of it that
// the corner's picture covers. Runs again on each WM_SIZE, since the right and bottom corners move
// with the size.
void CTipsDlg::UpdateRegion()
{
    if (!GetSafeHwnd())
        return;
    const int corners[4] = {kTopLeft, kTopRight, kBottomRight, kBottomLeft};
    for (int corner : corners) {
        // WM_SIZE can arrive before InitSkin has loaded the pictures; the window then keeps the
        // shape it has.
        if (m_hImages[corner] == nullptr)
            return;
    }
    RECT window{};
    GetWindowRect(&window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    HRGN region = CreateRectRgn(0, 0, w, h);
    // Same order as corners and keys, as one index serves all three. A 10-pixel top right corner
    // in a 400-pixel window starts at x = 390.
    const POINT origins[4] = {{0, 0},
                              {w - m_sizes[kTopRight].cx, 0},
                              {w - m_sizes[kBottomRight].cx, h - m_sizes[kBottomRight].cy},
                              {0, h - m_sizes[kBottomLeft].cy}};
    // The key of each corner is its outermost pixel.
    const POINT keys[4] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        const SIZE size = m_sizes[corners[i]];
        HRGN square = CreateRectRgn(origins[i].x, origins[i].y, origins[i].x + size.cx, origins[i].y + size.cy);
        CombineRgn(region, region, square, RGN_DIFF);
        DeleteObject(square);
        HRGN inside = CreateRegionFromBitmapPixel(m_hImages[corners[i]], keys[i].x, keys[i].y);
        // Without a region from the picture the whole square stays cut out.
        if (inside != nullptr) {
            OffsetRgn(inside, origins[i].x, origins[i].y);
            CombineRgn(region, region, inside, RGN_OR);
            DeleteObject(inside);
        }
    }
    // On success the system owns the region and it must not be deleted here; only a refused one is
    // still ours.
    if (::SetWindowRgn(m_hWnd, region, TRUE) == 0)
        DeleteObject(region);
}

void CTipsDlg::SetTitleText(const CString& text)
{
    // An empty text leaves the previous title standing.
    if (text.IsEmpty())
        return;
    m_strTitle = "温馨提示 - " + text;
    DrawFrame();
}

BOOL CTipsDlg::Navigate(const CString& url)
{
    if (!GetSafeHwnd() || !m_browser.GetSafeHwnd())
        return FALSE;
    if (!IsShowableAddress(url)) {
        TheLog().Printf("【CTipsDlg::Navigate】refused address %s: only web pages are shown", LPCSTR(url));
        return FALSE;
    }
    m_browser.Navigate(url);
    // Reached only by accepted addresses, so a refused one leaves GetURL unchanged.
    m_strURL = url;
    if (!IsWindowVisible()) {
        ShowWindow(SW_SHOW);
        DrawFrame();  // the frame drawn while hidden did not reach the screen
    }
    if (!m_browser.IsWindowVisible())
        m_browser.ShowWindow(SW_SHOW);
    return TRUE;
}

void CTipsDlg::DrawFrame()
{
    CNcSkinDialog::DrawFrame();
    if (!GetSafeHwnd())
        return;
    // The title lies in the frame, outside the client area, so it needs the window's dc, with
    // coordinates from the window's corner. It is drawn after the base frame, which would
    // otherwise cover it.
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr)
        return;
    HGDIOBJ old = SelectObject(dc, m_titleFont.GetSafeHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT area{0, kTitleTop, m_nWidth, m_nHeight};
    DrawText(dc, m_strTitle, m_strTitle.GetLength(), &area, DT_CENTER);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

BOOL CTipsDlg::OnInitDialog()
{
    return CNcSkinDialog::OnInitDialog();
}

// Leaves the page, which would otherwise go on running in the hidden window.
void CTipsDlg::Blank()
{
    if (m_browser.GetSafeHwnd())
        m_browser.Navigate(kBlank);
    m_strURL = kBlank;
}

void CTipsDlg::OnCancel()
{
    Blank();
    // For a modeless dialog this only hides the window; the next Open or the destructor destroys
    // it.
    EndDialog(IDCANCEL);
}

void CTipsDlg::OnWindowClosingBrowser()
{
    Blank();
    EndDialog(IDCANCEL);
}

void CTipsDlg::OnSize(UINT type, int cx, int cy)
{
    CNcSkinDialog::OnSize(type, cx, cy);
    UpdateRegion();
}

void CTipsDlg::OnNcPaint()
{
    // The default handler is not called, as it would paint the standard frame over the skin.
    DrawFrame();
}

CTipsWindow::CTipsWindow(HWND parent) : m_dialog(CWnd::FromHandle(parent)) {}

void CTipsWindow::Open(DWORD width, DWORD height)
{
    // The interface returns nothing here, so a failure shows only when Navigate then returns
    // FALSE.
    m_dialog.Open(int(width), int(height));
}

void CTipsWindow::SetTitleText(LPCSTR text)
{
    m_dialog.SetTitleText(text != nullptr ? text : "");
}

BOOL CTipsWindow::Navigate(LPCSTR url)
{
    // Null becomes an empty address, which is refused with FALSE.
    return m_dialog.Navigate(url != nullptr ? url : "");
}

void InstallTipsWindow()
{
    // Each call of the maker gives its caller a new window object with a dialog of its own.
    SetTipsWindowMaker([](HWND parent) { return std::make_unique<CTipsWindow>(parent); });
}
