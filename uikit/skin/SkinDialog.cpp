/*
 * Turns a dialog into a skinned window by answering its messages in WindowProc. SetSkinName has to
 * run before the window is created, because WM_CREATE leads to OnSkinCreate, which loads pictures,
 * colours, sizes and caption buttons. WM_NCCALCSIZE gives the whole window to the client area, so
 * painting, hit testing and the button bar share coordinates that start at the window's corner.
 * Size changes move the bar, rebuild the window region and refresh the hit rectangles. Frame
 * regions are shared between dialogs through a cache, and m_bOwnRegion tells whether this dialog
 * has to delete its region.
 */
#include "uikit/skin/SkinDialog.h"

#include "host/afx/PaintDC.h"
#include "host/gdi/afx/DC.h"
#include "platform/log/LogFile.h"
#include "uikit/images/KQMemBitmap.h"
#include "uikit/skin/SkinConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

struct CachedRegion {
    // Holds 63 characters plus the terminator; CacheFrameRegion refuses longer names instead of
    // cutting them, since two cut names could match.
    char m_szName[64];
    HRGN m_hRegion;
};

// Lives until the process ends, as do its regions: dialogs share them without owning them.
std::vector<CachedRegion>& RegionCache()
{
    static std::vector<CachedRegion> cache;
    return cache;
}

bool InRect(const RECT& r, POINT p)
{
    return PtInRect(&r, p) != 0;
}

// Returns a new region, which the caller deletes: the part of source inside the rectangle, moved
// by (dx, dy). source itself is not changed.
HRGN CornerOf(HRGN source, int left, int top, int right, int bottom, int dx, int dy)
{
    HRGN corner = CreateRectRgn(left, top, right, bottom);
    CombineRgn(corner, corner, source, RGN_AND);
    OffsetRgn(corner, dx, dy);
    return corner;
}

}  // namespace

HRGN FindCachedFrameRegion(LPCSTR name)
{
    if (!name)
        return nullptr;
    for (const CachedRegion& record : RegionCache())
        if (strcasecmp(record.m_szName, name) == 0)
            return record.m_hRegion;
    return nullptr;
}

// TRUE means the cache now owns the region; on FALSE it stays with the caller. Duplicate names are
// not looked for: the newest record goes to the front, where FindCachedFrameRegion meets it first.
BOOL CacheFrameRegion(LPCSTR name, HRGN region)
{
    if (!name || !region || std::strlen(name) > 63)
        return FALSE;
    std::vector<CachedRegion>& cache = RegionCache();
    if (cache.size() == cache.capacity())
        cache.reserve(cache.size() + 10);
    CachedRegion record{};
    std::snprintf(record.m_szName, sizeof record.m_szName, "%s", name);
    record.m_hRegion = region;
    cache.insert(cache.begin(), record);
    return TRUE;
}

void ClearFrameRegionCache()
{
    for (const CachedRegion& record : RegionCache())
        DeleteObject(record.m_hRegion);
    RegionCache().clear();
}

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CSkinDialog::~CSkinDialog()
{
    if (m_bOwnRegion && m_hFrameRegion)
        DeleteObject(m_hFrameRegion);
    if (m_hCtrlBrush)
        DeleteObject(m_hCtrlBrush);
}

void CSkinDialog::SetSkinName(LPCSTR name)
{
    // "Login" gives "KQDLG_Login". A null name gives "KQDLG_", which still makes IsSkinned true.
    std::snprintf(m_szSection, sizeof m_szSection, "KQDLG_%s", name ? name : "");
}

void CSkinDialog::GetInnerRect(RECT* out) const
{
    if (!out)
        return;
    *out = RECT{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, out);
    if (!IsSkinned())
        return;
    // A 300 x 200 client area with border 4 and caption 20 gives left 4, top 20, right 296, bottom
    // 196.
    out->left += m_nBorder;
    out->right -= m_nBorder;
    out->bottom -= m_nBorder;
    out->top += m_bShowTitle ? m_nCaption : m_nBorder;
}

INT_PTR CSkinDialog::DoModal()
{
    m_bModal = TRUE;
    const INT_PTR result = CDialog::DoModal();
    m_bModal = FALSE;
    return result;
}

BOOL CSkinDialog::LoadBackgrounds(CString& activeName)
{
    SkinReadString(m_szSection, "backgrdbmp", "dialogBK.jpg", activeName);
    CString inactiveName;
    SkinReadString(m_szSection, "backgrdbmpNA", "dialogBKNA.jpg", inactiveName);
    const BOOL active = SkinLoadImage(m_active, activeName);
    const BOOL inactive = SkinLoadImage(m_inactive, inactiveName);
    // Resource mode needs both pictures. File mode can do without the inactive one, and
    // OnSkinPaint then uses the active picture.
    if (GetSkinThemeModule())
        return active && inactive;
    return active;
}

// A region for the same image is reused; otherwise one is built and offered to the cache. If none
// can be built, m_hFrameRegion stays null and GetWindowRegion leaves the window's shape as it is.
void CSkinDialog::BuildFrameRegion(const CString& key)
{
    HRGN cached = FindCachedFrameRegion(key);
    if (cached) {
        m_hFrameRegion = cached;
        return;
    }
    // The background's top-left pixel is the key colour: pixels of it lie outside the window.
    HRGN built = CreateRegionFromBitmapPixel(HBITMAP(m_active.GetSafeHandle()), 0, 0);
    if (!built)
        return;
    m_hFrameRegion = built;
    m_bOwnRegion = !CacheFrameRegion(key, built);
}

void CSkinDialog::ResetSkinState()
{
    // The same object may be created again (a second DoModal): nothing of the last window stays.
    if (m_bOwnRegion && m_hFrameRegion)
        DeleteObject(m_hFrameRegion);
    m_hFrameRegion = nullptr;
    m_bOwnRegion = FALSE;
    if (m_hCtrlBrush)
        DeleteObject(m_hCtrlBrush);
    m_hCtrlBrush = nullptr;
    m_bar.RemoveAll();
    m_nMaxIndex = 0;
}

// Gives the WM_CREATE result: 0 goes on, -1 makes the window creation fail.
int CSkinDialog::OnSkinCreate()
{
    ResetSkinState();
    CString activeName;
    if (!LoadBackgrounds(activeName)) {
        if (GetSkinThemeModule())
            return 0;  // the resource mode keeps the window, with nothing more set up
        TheLog().Printf("【CSkinDialog::OnCreate】no background %s for %s", static_cast<LPCSTR>(activeName), m_szSection);
        return -1;
    }
    SIZE size{};
    m_active.GetSize(&size);
    // The background is a grid of three by three cells: 90 x 60 pixels gives cells of 30 x 20.
    m_nCellWidth = size.cx / 3;
    m_nCellHeight = size.cy / 3;
    m_bAnomalyFrame = SkinReadInt(m_szSection, "AnomalyFrame", 1);
    m_bResize = SkinReadInt(m_szSection, "Resize", 0);
    m_bUseTitleMax = SkinReadInt(m_szSection, "usetitlemax", 0);
    if (m_bAnomalyFrame)
        BuildFrameRegion(activeName);
    m_hCtrlBrush = CreateSolidBrush(SkinReadColor(m_szSection, "ctrlcolor", RGB(128, 128, 128)));
    m_crCtrlText = SkinReadColor(m_szSection, "ctrltextcolor", RGB(255, 255, 255));
    m_nBorder = SkinReadInt(m_szSection, "BorderWidth", 4);
    m_nCaption = SkinReadInt(m_szSection, "CaptionHeight", 20);
    const int align = SkinReadInt(m_szSection, "titlealign", 1);
    static const int kAlign[4] = {0, 4, 1, 6};
    if (align >= 1 && align <= 3)
        m_nTitleAlign = kAlign[align];
    CString title;
    if (SkinReadString(m_szSection, "title", nullptr, title))
        SetWindowText(title);
    CString face;
    if (!SkinReadString(m_szSection, "titlefont", nullptr, face))
        face.LoadString(kTitleFontId);
    // The font object has to be empty before CreateFont attaches a new handle to it.
    m_titleFont.DeleteObject();
    m_titleFont.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    m_crTitle = SkinReadColor(m_szSection, "titlecolor", RGB(255, 255, 255));
    m_bar.SetOwner(this);
    if (m_bUseTitleMax && m_bar.AddButton(kMaxCommand, m_szSection, "titlemax", this, HTMAXBUTTON)) {
        m_nMaxIndex = m_bar.GetCount() - 1;
        CString restore;
        // The restore image is read from the common section alone. In file mode its name follows
        // the first comma; in resource mode the comma belongs to the "id,type" pair, so the value
        // stays whole.
        if (SkinReadString(nullptr, "titlerestore", nullptr, restore))
            m_bar.SetSecondImage(GetSkinThemeModule() ? restore : SkinAfterComma(restore), m_nMaxIndex);
    }
    if (!m_bar.AddButton(kCloseCommand, m_szSection, "titleclose", this, HTCLOSE)) {
        TheLog().Printf("【CSkinDialog::OnCreate】no close button image for %s", m_szSection);
        return -1;
    }
    PlaceBar();
    ::SetWindowLong(m_hWnd, GWL_USERDATA, kSkinMark);
    return 0;
}

void CSkinDialog::PlaceBar()
{
    RECT window{};
    GetWindowRect(&window);
    RECT bar{};
    m_bar.GetBarRect(&bar);
    const int right = SkinReadInt(m_szSection, "SysBtnRight", 6);
    const int top = SkinReadInt(m_szSection, "SysBtnTop", 3);
    // With a window 300 wide, a bar 40 wide and SysBtnRight 6, the bar starts at x 254.
    m_bar.MoveTo(window.right - window.left - (bar.right - bar.left) - right, top);
}

void CSkinDialog::ComputeHitRects(int W, int H)
{
    const int B = m_nBorder;
    // Order matters, as the first match wins: with B = 4, point (2, 10) lies in both the top-left
    // corner and the left edge and must count as the corner. The caption has to stay at index 13,
    // because OnSkinHitTest loops over the first 13 only for a resizable dialog that is not
    // maximised, and tests the caption separately.
    const HitRect table[14] = {
        {{0, 0, B, 20}, HTTOPLEFT},           {{0, 0, 20, B}, HTTOPLEFT},
        {{0, H - 20, B, H}, HTBOTTOMLEFT},    {{0, H - B, 20, H}, HTBOTTOMLEFT},
        {{W - B, 0, W, 20}, HTTOPRIGHT},      {{W - 20, 0, W, B}, HTTOPRIGHT},
        {{W - B, H - 20, W, H}, HTBOTTOMRIGHT}, {{W - 20, H - B, W, H}, HTBOTTOMRIGHT},
        {{0, 0, B, H}, HTLEFT},               {{W - B, 0, W, H}, HTRIGHT},
        {{0, 0, W, 4}, HTTOP},                {{0, H - B, W, H}, HTBOTTOM},
        {{B, B, B + 16, B + 16}, HTSYSMENU},  {{0, 0, W, m_nCaption}, HTCAPTION},
    };
    std::copy(std::begin(table), std::end(table), m_hits);
}

LRESULT CSkinDialog::OnSkinHitTest(LPARAM lParam)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(&point);
    if (m_bResize && !IsZoomed())
        for (int i = 0; i < 13; ++i)
            if (InRect(m_hits[i].m_rect, point))
                return m_hits[i].m_nCode;
    // The buttons come before the caption, whose rectangle spans the full width and would
    // otherwise take their clicks.
    const int bar = m_bar.HitTest(point.x, point.y);
    if (bar != CSysButtonBar::kNoHit)
        return bar;
    if (InRect(m_hits[13].m_rect, point))
        return HTCAPTION;
    return CDialog::WindowProc(WM_NCHITTEST, 0, lParam);
}

// TRUE means the message is finished and *result is the answer; FALSE sends it on to the base
// class, which does the usual moving and sizing. wParam carries the hit code that WM_NCHITTEST
// returned.
BOOL CSkinDialog::OnSkinNcMouse(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(&point);
    const int hit = int(wParam);
    *result = 0;
    switch (message) {
    case WM_NCLBUTTONDOWN:
        if (m_bar.OnNcLButtonDown(hit, point.x, point.y))
            return TRUE;
        if (hit == HTCAPTION && IsZoomed()) {
            // A maximised dialog is not dragged by its caption.
            SetActiveWindow();
            return TRUE;
        }
        return FALSE;
    case WM_NCLBUTTONUP:
        return m_bar.OnNcLButtonUp(hit, point.x, point.y);
    case WM_NCMOUSEMOVE:
        m_bar.OnNcMouseMove(hit, point.x, point.y);
        return FALSE;
    case WM_NCLBUTTONDBLCLK:
        if (hit == HTCAPTION && m_bUseTitleMax) {
            ToggleMaximize();
            return TRUE;
        }
        // When the skin has no maximise button, a caption double click is swallowed, because the
        // default handling could maximise the window.
        return hit == HTCAPTION;
    default:
        return FALSE;
    }
}

void CSkinDialog::ToggleMaximize()
{
    if (!m_bUseTitleMax)
        return;
    // The animation setting belongs to the whole system, so it is saved, switched off for this one
    // ShowWindow and put back right after.
    ANIMATIONINFO saved{sizeof(ANIMATIONINFO), 0};
    SystemParametersInfo(SPI_GETANIMATION, sizeof saved, &saved, 0);
    ANIMATIONINFO off{sizeof(ANIMATIONINFO), 0};
    SystemParametersInfo(SPI_SETANIMATION, sizeof off, &off, 0);
    const int show = IsZoomed() ? SW_RESTORE : SW_MAXIMIZE;
    ShowWindow(show);
    if (CWinApp* app = AfxGetApp())
        app->m_nCmdShow = show;
    SystemParametersInfo(SPI_SETANIMATION, sizeof saved, &saved, 0);
    m_bar.UseSecondImage(show == SW_MAXIMIZE, m_nMaxIndex);
}

// Returns a new region, because SetWindowRgn takes it over; handing out m_hFrameRegion itself
// would give away a shared handle. The four corners come from the picture and plain rectangles
// fill everything between them, so only the corners can have a special shape.
HRGN CSkinDialog::GetWindowRegion()
{
    RECT window{};
    GetWindowRect(&window);
    const int W = window.right - window.left;
    const int H = window.bottom - window.top;
    if (!m_bAnomalyFrame)
        return CreateRectRgn(0, 0, W, H);
    if (!m_hFrameRegion)
        return nullptr;
    const int w = m_nCellWidth;
    const int h = m_nCellHeight;
    // The right-hand corners sit flush with the right edge, the bottom ones with the bottom.
    HRGN result = CornerOf(m_hFrameRegion, 0, 0, w, h, 0, 0);
    // With cells 30 wide and a window 300 wide, the top-right corner moves by 210, from 60..90 to
    // 270..300.
    HRGN parts[5] = {
        CornerOf(m_hFrameRegion, 2 * w, 0, 3 * w, h, W - 3 * w, 0),
        CornerOf(m_hFrameRegion, 0, 2 * h, w, 3 * h, 0, H - 3 * h),
        CornerOf(m_hFrameRegion, 2 * w, 2 * h, 3 * w, 3 * h, W - 3 * w, H - 3 * h),
        CreateRectRgn(w, 0, W - w, H),
        CreateRectRgn(0, h, W, H - h),
    };
    for (HRGN part : parts) {
        CombineRgn(result, result, part, RGN_OR);
        DeleteObject(part);
    }
    return result;
}

void CSkinDialog::OnSkinSize()
{
    PlaceBar();
    if (HRGN region = GetWindowRegion())
        ::SetWindowRgn(m_hWnd, region, TRUE);
    // The window can also be maximised or restored without ToggleMaximize, so the button image
    // follows the actual state.
    if (m_bUseTitleMax)
        m_bar.UseSecondImage(IsZoomed(), m_nMaxIndex);
    Invalidate(TRUE);
}

void CSkinDialog::OnSkinPaint()
{
    CPaintDC dc(this);
    OnBeforeFramePaint(&dc);
    m_bar.BeginPaint(&dc);
    RECT client{};
    GetClientRect(&client);
    const bool active = ::GetActiveWindow() == m_hWnd;
    CKQBitmap& background = (!active && m_inactive.GetSafeHandle()) ? m_inactive : m_active;
    if (background.GetSafeHandle())
        background.DrawFrame(&dc, &client, 0, TRUE);
    // The order gives the layers: the bar goes over the background, the title over both, and
    // OnAfterFramePaint can draw on top.
    m_bar.Paint(&dc);
    if (m_bShowTitle) {
        CString text;
        GetWindowText(text);
        dc.SetTextColor(m_crTitle);
        dc.SetBkMode(TRANSPARENT);
        CFont* old = m_titleFont.GetSafeHandle() ? dc.SelectObject(&m_titleFont) : nullptr;
        SIZE extent{};
        ::GetTextExtentPoint32(dc.GetSafeHdc(), text, text.GetLength(), &extent);
        // A client area 300 wide, caption 20 and text of 60 x 12 put the title at (120, 3).
        dc.TextOut((client.right - extent.cx) / 2, (m_nCaption - extent.cy) / 2 - 1, text);
        if (old)
            dc.SelectObject(old);
    }
    OnAfterFramePaint(&dc);
}

LRESULT CSkinDialog::OnCopyData(const COPYDATASTRUCT* data)
{
    // A tag that differs only in its low byte is answered with 1, even when nothing is shown or
    // hidden; other data gets 0 and does not reach the base class.
    if (!data || (data->dwData & 0xFFFFFF00u) != kHideTag)
        return 0;
    if (data->dwData == kHideTag) {
        // Remembered so that the show tag brings back a dialog that was visible before; a running
        // modal one is shown in either case.
        m_bWasVisible = IsWindowVisible();
        ShowWindow(SW_HIDE);
    } else if (data->dwData == kShowTag && (m_bWasVisible || m_bModal)) {
        ShowWindow(SW_SHOW);
    }
    return 1;
}

LRESULT CSkinDialog::OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base call comes first so that the colours set below win; the brush it returns is
    // dropped.
    CDialog::WindowProc(message, wParam, lParam);
    HDC dc = HDC(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_crCtrlText);
    // The hollow brush lets the dialog's background show through labels.
    if (message == WM_CTLCOLORSTATIC)
        return LRESULT(GetStockObject(HOLLOW_BRUSH));
    return LRESULT(m_hCtrlBrush);
}

void CSkinDialog::DrawGroupFrame(CDC* dc, UINT controlId, COLORREF textColor, COLORREF darkPen, COLORREF lightPen)
{
    CWnd* control = GetDlgItem(int(controlId));
    if (!dc || !control)
        return;
    RECT r{};
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    CString text;
    control->GetWindowText(text);
    SIZE extent{};
    ::GetTextExtentPoint32(dc->GetSafeHdc(), text, text.GetLength(), &extent);
    const int y = r.top + 5;
    const int gapLeft = r.left + 8;
    // With r.left 10 and text 40 wide, the top line stops at 18 and starts again at 62, leaving
    // room for the text drawn at 20.
    const int gapRight = r.left + 10 + extent.cx + 2;
    const COLORREF pens[2] = {darkPen, lightPen};
    // The second frame is drawn one pixel right and down of the first, which gives an etched edge.
    // Each path starts left of the text, runs round the box and ends right of the text.
    for (int i = 0; i < 2; ++i) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, pens[i]);
        CPen* old = dc->SelectObject(&pen);
        const int d = i;
        dc->MoveTo(gapLeft, y + d);
        dc->LineTo(r.left + d, y + d);
        dc->LineTo(r.left + d, r.bottom - 1 + d);
        dc->LineTo(r.right - 1 + d, r.bottom - 1 + d);
        dc->LineTo(r.right - 1 + d, y + d);
        dc->LineTo(gapRight, y + d);
        // The pen must leave the DC before its destructor deletes it.
        dc->SelectObject(old);
    }
    dc->SetTextColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(r.left + 10, r.top, text);
}

LRESULT CSkinDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled before the skin test, so dialogs without a skin obey hide and show too.
    if (message == WM_COPYDATA)
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    // lParam is 0 when no child control sent the command.
    if (message == WM_COMMAND && IsSkinned() && lParam == 0) {
        if (LOWORD(wParam) == kCloseCommand) {
            // Posted, so the current message finishes before the dialog closes.
            PostMessage(WM_CLOSE);
            return 0;
        }
        if (LOWORD(wParam) == kMaxCommand) {
            ToggleMaximize();
            return 0;
        }
    }
    if (message == WM_GETMINMAXINFO) {
        CDialog::WindowProc(message, wParam, lParam);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        info->ptMaxSize.x = work.right - work.left;
        // The height stays at least one pixel below the screen's: 1080 lines with nothing reserved
        // give 1079.
        info->ptMaxSize.y = std::min<LONG>(work.bottom - work.top, GetSystemMetrics(SM_CYSCREEN) - 1);
        info->ptMaxPosition = POINT{work.left, work.top};
        info->ptMinTrackSize = POINT{0, 0};
        return 0;
    }
    if (!IsSkinned())
        return CDialog::WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        if (CDialog::WindowProc(message, wParam, lParam) == -1)
            return -1;
        return OnSkinCreate();
    case WM_DESTROY:
        if (m_hCtrlBrush)
            DeleteObject(m_hCtrlBrush);
        // Nulled so that neither the destructor nor ResetSkinState deletes the brush again.
        m_hCtrlBrush = nullptr;
        m_titleFont.DeleteObject();
        return CDialog::WindowProc(message, wParam, lParam);
    case WM_NCCALCSIZE:
        // Returning 0 leaves the proposed rectangle unchanged, so no room is kept for a standard
        // frame.
        return 0;
    case WM_NCPAINT:
    case WM_ERASEBKGND:
        // The standard frame is not drawn, and the background is reported as erased because
        // OnSkinPaint covers it; a separate erase would flicker.
        return 1;
    case WM_WINDOWPOSCHANGED: {
        // The base call is needed: the default handling of this message is what sends WM_SIZE.
        const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        RECT window{};
        GetWindowRect(&window);
        ComputeHitRects(window.right - window.left, window.bottom - window.top);
        return r;
    }
    case WM_NCHITTEST:
        return OnSkinHitTest(lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDBLCLK:
        if (OnSkinNcMouse(message, wParam, lParam, &result))
            return result;
        return CDialog::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        OnSkinSize();
        return r;
    }
    case WM_PAINT:
        OnSkinPaint();
        return 0;
    case WM_ACTIVATE: {
        RECT window{};
        GetWindowRect(&window);
        const int W = window.right - window.left;
        const int H = window.bottom - window.top;
        // OnSkinPaint picks the picture by activation, so these bands have to be redrawn when it
        // changes.
        const RECT bands[3] = {{0, 0, m_nBorder, H}, {W - m_nBorder, 0, W, H}, {0, 0, W, m_nCaption}};
        for (const RECT& band : bands)
            InvalidateRect(&band, TRUE);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, wParam, lParam);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}
