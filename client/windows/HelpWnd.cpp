/*
 * Builds a popup from the theme's measures and keeps its background ready-made in a memory bitmap.
 * CreateWnd leads to OnCreate, which shapes the window, makes the surface and the child controls,
 * and composes the picture; OnPaint then just copies it. Show points the viewer at a page and
 * brings the window up, while the close button hides it for the next Show. A skin change throws
 * the surface away and repeats the shaping and composing, so whatever is drawn into the memory DC
 * must be drawn by ComposeBackground.
 */
#include "client/windows/HelpWnd.h"

#include "client/theme/Theme.h"
#include "client/windows/TableWindowClass.h"
#include "client/windows/WindowTheme.h"
#include "platform/log/LogFile.h"
#include "platform/settings/LangRsc.h"

#include "host/kernel/paths.h"

namespace {

constexpr LPCSTR kClassName = "HelpWnd";
constexpr UINT kLabelFormat = 13181;
constexpr UINT kCaptionText = 13182;
constexpr UINT kDefaultAddress = 4;
constexpr int kCloseFrames = 4;
constexpr int kCloseLift = 9;
constexpr int kTitleWidth = 110;
constexpr int kTitleHeight = 30;

CString ResourceText(UINT id)
{
    CString text;
    if (!text.LoadString(id))
        text.Empty();
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CHelpWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_NCHITTEST()
    ON_COMMAND(CHelpWnd::kCloseButton, OnClose)
END_MESSAGE_MAP()

CHelpWnd::CHelpWnd(CWnd* owner) : m_pParent(owner) {}

// The window is destroyed here, while the object is still a CHelpWnd, so that OnDestroy runs.
// FreeSurface then finds null handles and does nothing, unless the surface outlived the window.
CHelpWnd::~CHelpWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    FreeSurface();
}

BOOL CHelpWnd::CreateWnd()
{
    CTheme* theme = TableWindowTheme();
    if (theme == nullptr || !RegisterTableWindowClass(kClassName, CS_DBLCLKS)) {
        TheLog().Printf("【CHelpWnd::CreateWnd】no theme or window class");
        return FALSE;
    }
    const ThemeHelpWndInfo& info = theme->m_helpWnd;
    HWND owner = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
    // WS_VISIBLE is left out, so nothing appears before Show. WS_CLIPCHILDREN keeps OnPaint's
    // full-size copy from drawing over the page viewer, label and button. OnCreate runs inside
    // this call, and its -1 becomes the FALSE returned here.
    return CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_CLIPCHILDREN, info.ptWnd.x, info.ptWnd.y,
                    info.width, info.height, owner, nullptr);
}

int CHelpWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1) {
        TheLog().Printf("【CHelpWnd::OnCreate】call CWnd::OnCreate() fail");
        return -1;
    }
    CTheme* theme = TableWindowTheme();
    if (theme == nullptr)
        return -1;
    theme->SetWindowRgnFromBitmap(m_hWnd, theme->Bmp("HelpWnd0.bmp"), kCornerSize, kKeyColour);
    if (!MakeSurface(theme) || !MakeCloseButton(theme))
        return -1;
    if (!m_browser.Create("", WS_CHILD | WS_VISIBLE, theme->m_helpWnd.rcHelp, this, kBrowser)) {
        TheLog().Printf("【CHelpWnd::OnCreate】the page viewer cannot be made");
        return -1;
    }
    const POINT title = theme->m_helpWnd.ptBtnView;
    // The label's rectangle is kept in client coordinates because OnNcHitTest needs it later. A
    // title point of (20, 300) gives 20 to 130 across and 300 to 330 down.
    m_rcTitle = RECT{title.x, title.y, title.x + kTitleWidth, title.y + kTitleHeight};
    m_crTitle = kTitleColour;
    // A label that cannot be made does not stop the window; LabelText already includes an address
    // set before creation.
    if (m_title.Create(LabelText(), WS_CHILD | WS_VISIBLE, m_rcTitle, this, kTitle))
        m_title.SetColors(m_crTitle, m_crTitle);
    ComposeBackground(theme);
    return 0;
}

// Overwrites the three handles without freeing them, so an existing surface must go through
// FreeSurface first, as ApplySkin does. After a failure the handles that were made stay in the
// members for FreeSurface to release.
BOOL CHelpWnd::MakeSurface(CTheme* theme)
{
    const int width = theme->m_helpWnd.width, height = theme->m_helpWnd.height;
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    m_hMemBitmap = m_hMemDC != nullptr && width > 0 && height > 0 ? CreateCompatibleBitmap(screen, width, height)
                                                                    : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_hMemDC == nullptr || m_hMemBitmap == nullptr) {
        TheLog().Printf("【CHelpWnd::OnCreate】the background cannot be made (%d x %d)", width, height);
        return FALSE;
    }
    m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    // These settings belong to the DC, so they are made again with each new surface;
    // ComposeBackground relies on them for the caption.
    SetTextColor(m_hMemDC, RGB(255, 255, 255));
    SetBkMode(m_hMemDC, TRANSPARENT);
    return TRUE;
}

// The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into a
// DC. Clearing the handles lets the method run again without effect, and the tests let it handle a
// half-made surface.
void CHelpWnd::FreeSurface()
{
    if (m_hMemDC != nullptr && m_hOldBitmap != nullptr)
        SelectObject(m_hMemDC, m_hOldBitmap);
    if (m_hMemBitmap != nullptr)
        DeleteObject(m_hMemBitmap);
    if (m_hMemDC != nullptr)
        DeleteDC(m_hMemDC);
    m_hMemDC = nullptr;
    m_hMemBitmap = nullptr;
    m_hOldBitmap = nullptr;
}

BOOL CHelpWnd::MakeCloseButton(CTheme* theme)
{
    const POINT at = theme->m_helpWnd.ptBtnClose;
    // The picture holds four button frames side by side: a strip 96 pixels wide makes a button 24
    // wide. Its top lies 9 pixels above the theme's point, so y 20 becomes 11.
    const int width = theme->Images().Width("HelpWndBtnClose.bmp") / kCloseFrames;
    const int height = theme->Images().Height("HelpWndBtnClose.bmp");
    const RECT rect{at.x, at.y - kCloseLift, at.x + width, at.y - kCloseLift + height};
    if (!m_btnClose.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, kCloseButton)) {
        TheLog().Printf("【CHelpWnd::OnCreate】the close button cannot be made");
        return FALSE;
    }
    SetCloseImage(theme);
    return TRUE;
}

void CHelpWnd::SetCloseImage(CTheme* theme)
{
    m_btnClose.SetBitmap(theme->Bmp("HelpWndBtnClose.bmp"), kCloseFrames, 0, 0);
}

void CHelpWnd::ComposeBackground(CTheme* theme)
{
    if (m_hMemDC == nullptr)
        return;
    const ThemeHelpWndInfo& info = theme->m_helpWnd;
    theme->Blit(m_hMemDC, 0, 0, info.width, info.height, theme->Bmp("HelpWnd0.bmp"), 0, 0, SRCCOPY);
    const CString caption = ResourceText(kCaptionText);
    // The bold font belongs to the theme, so it is selected for the caption alone and the previous
    // one put back. Without a bold font the DC's current font is used.
    HGDIOBJ old = theme->m_hFontBold != nullptr ? SelectObject(m_hMemDC, theme->m_hFontBold) : nullptr;
    TextOut(m_hMemDC, info.ptBtnView.x, info.ptBtnView.y + 2, caption, caption.GetLength());
    if (old != nullptr)
        SelectObject(m_hMemDC, old);
}

// Picks the address in order: the one given to SetAddress, the language setting's URL, then string
// resource 4. The cast to LPCSTR is needed because Format takes its arguments untyped.
CString CHelpWnd::LabelText() const
{
    CString address = m_strAddress;
    if (address.IsEmpty())
        address = GetLangRscURL("MahJong");
    if (address.IsEmpty())
        address = ResourceText(kDefaultAddress);
    CString text;
    text.Format(ResourceText(kLabelFormat), LPCSTR(address));
    return text;
}

CString CHelpWnd::GetLabelText() const
{
    CString text;
    if (m_title.GetSafeHwnd())
        m_title.GetWindowText(text);
    return text;
}

// Null or an empty string brings the default address back. Before the window exists the address is
// just stored, and OnCreate picks it up.
void CHelpWnd::SetAddress(LPCSTR address)
{
    m_strAddress = address != nullptr ? address : "";
    if (m_title.GetSafeHwnd()) {
        m_title.SetWindowText(LabelText());
        m_title.Invalidate();
    }
}

CString CHelpWnd::HelpAddress(int fanIndex)
{
    CString address;
    address.Format("file://%s/help/index.html", GetModuleFolder().c_str());
    if (fanIndex != -1) {
        CString anchor;
        // The number is padded to three digits to form the page's anchor: fan 7 gives "#fan_007".
        anchor.Format("#fan_%03d", fanIndex);
        address += anchor;
    }
    return address;
}

void CHelpWnd::Show(int fanIndex)
{
    if (!GetSafeHwnd())
        return;
    m_browser.Navigate(HelpAddress(fanIndex));
    CTheme* theme = TableWindowTheme();
    if (theme != nullptr) {
        const ThemeHelpWndInfo& info = theme->m_helpWnd;
        SetWindowPos(nullptr, info.ptWnd.x, info.ptWnd.y, info.width, info.height,
                     SWP_SHOWWINDOW | SWP_NOZORDER);
    } else {
        ShowWindow(SW_SHOW);
    }
    // Centring comes after the resize because it depends on the window's size; it replaces the
    // theme's position set just above.
    CenterWindow(m_pParent);
}

void CHelpWnd::ApplySkin(CTheme* theme)
{
    if (theme == nullptr || !GetSafeHwnd())
        return;
    SetCloseImage(theme);
    // A hidden viewer needs no refresh, since Show navigates again before the window appears.
    if (IsWindowVisible())
        m_browser.Refresh();
    // The new skin's background may differ in size and shape.
    FreeSurface();
    if (MakeSurface(theme)) {
        theme->SetWindowRgnFromBitmap(m_hWnd, theme->Bmp("HelpWnd0.bmp"), kCornerSize, kKeyColour);
        SetWindowPos(nullptr, 0, 0, theme->m_helpWnd.width, theme->m_helpWnd.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ComposeBackground(theme);
    }
    Invalidate(FALSE);
}

void CHelpWnd::OnPaint()
{
    // Constructed even when there is nothing to copy, because it validates the update region;
    // otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CTheme* theme = TableWindowTheme();
    if (m_hMemDC != nullptr && theme != nullptr)
        BitBlt(dc.GetSafeHdc(), 0, 0, theme->m_helpWnd.width, theme->m_helpWnd.height, m_hMemDC, 0, 0, SRCCOPY);
}

void CHelpWnd::OnDestroy()
{
    FreeSurface();
    CWnd::OnDestroy();
}

// Answers HTCAPTION for points outside the label's rectangle, so the user can drag this
// captionless window by its background. The point arrives in screen coordinates and is converted
// before the comparison.
LRESULT CHelpWnd::OnNcHitTest(CPoint point)
{
    POINT client = point;
    ScreenToClient(&client);
    if (PtInRect(&m_rcTitle, client))
        return CWnd::OnNcHitTest(point);
    return HTCAPTION;
}

void CHelpWnd::OnClose()
{
    ShowWindow(SW_HIDE);
}
