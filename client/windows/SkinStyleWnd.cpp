/*
 * Builds a popup panel of two tab buttons and eight skin buttons, and turns a click on a skin into
 * a theme change on the host. OnCreate prepares a memory bitmap for the background and the
 * buttons; CopyBackground fills that bitmap and OnPaint copies it to the screen. Clicks arrive in
 * OnCommand, which switches the tab or calls ChooseBack or ChooseTile. The chosen numbers live in
 * the host, so the host's setting must be stored before the theme is loaded from it, and it is put
 * back when loading fails.
 */
#include "client/windows/SkinStyleWnd.h"

#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/user/messages.h"
#include "platform/log/LogFile.h"

#include <cstdio>

namespace {

constexpr char kBackground[] = "SkinstyleBack.bmp";
constexpr int kCorner = 20;
constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr int kFrames = 4;
constexpr int kTimerMs = 250;
// Both sets start at (12, 40) and overlap: SelectTab shows just one of them at a time.
const POINT kBackAt[4] = {{12, 40}, {64, 40}, {12, 83}, {64, 83}};
const POINT kTileAt[4] = {{12, 40}, {12, 62}, {12, 84}, {12, 106}};

// The size of one button picture in a strip of four frames side by side: a 200x30 strip gives
// 50x30. A null or unreadable bitmap gives 0x0.
SIZE FrameSize(HBITMAP strip)
{
    BITMAP info{};
    if (strip == nullptr || GetObject(strip, sizeof(info), &info) <= 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth / kFrames, info.bmHeight};
}

} // namespace

BEGIN_MESSAGE_MAP(CSkinStyleWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CSkinStyleWnd::CSkinStyleWnd(CWnd* frame, ISkinStyleHost* host) : m_pFrame(frame), m_pHost(host) {}

CSkinStyleWnd::~CSkinStyleWnd()
{
    // After OnDestroy this finds null handles and does nothing.
    FreeImage();
}

CTheme* CSkinStyleWnd::Theme() const
{
    return m_pTheme ? m_pTheme : TableWindowTheme();
}

BOOL CSkinStyleWnd::CreatePanel()
{
    // The panel's background never paints over its buttons (it is copied again after a change).
    if (!CreateEx(0, AfxRegisterWndClass(0), "SkinStyle", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                  m_pFrame ? m_pFrame->GetSafeHwnd() : nullptr, nullptr)) {
        TheLog().Printf("【CSkinStyleWnd::CreatePanel】the skin chooser cannot be made");
        return FALSE;
    }
    return TRUE;
}

// Returning -1 makes the window creation fail, so CreatePanel reports FALSE. A window that exists
// therefore has a host and had a background picture.
int CSkinStyleWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    BITMAP info{};
    if (background == nullptr || m_pHost == nullptr || GetObject(background, sizeof(info), &info) <= 0) {
        TheLog().Printf("【CSkinStyleWnd::OnCreate】%s is missing", kBackground);
        return -1;
    }
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    theme->SetWindowRgnFromBitmap(m_hWnd, background, kCorner, kKeyColour);
    // The position does not matter yet: the panel is still hidden, and ShowPanel moves it below
    // the anchor.
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    m_hMemBitmap = m_hMemDC ? CreateCompatibleBitmap(screen, m_nWidth, m_nHeight) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_hMemDC == nullptr || m_hMemBitmap == nullptr) {
        TheLog().Printf("CSkinStyle::OnCreate】CreateCompatibleBitmap(%d,%d) Error!", m_nWidth, m_nHeight);
        FreeImage();
        return -1;
    }
    m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    // Ids 600 to 609 map to indexes 0 to 9. The 1x1 size is a placeholder until SetImages knows
    // the picture sizes.
    for (UINT id = kBackTab; id <= kFirstTile + kSkins - 1; ++id)
        m_buttons[id - kBackTab].Create("", WS_CHILD | BS_OWNERDRAW, RECT{0, 0, 1, 1}, this, id);
    SetImages();
    // SetImages shows the tabs only; the skin buttons stay hidden until a tab is selected.
    SelectTab(kBackTab);
    Enable(kFirstBack + UINT(m_pHost->GetSkinBack()), FALSE);
    Enable(kFirstTile + UINT(m_pHost->GetSkinTile()), FALSE);
    Enable(kUnofferedBack, FALSE);
    return 0;
}

void CSkinStyleWnd::SetImages()
{
    CTheme* theme = Theme();
    if (theme == nullptr)
        return;
    HBITMAP tabs = theme->Bmp("SkinCtrl.bmp");
    const SIZE tab = FrameSize(tabs);
    const char* const labels[2] = {"背景", "麻将"};
    // One pixel is left before each tab: with tabs 60 wide they start at 1 and 62.
    const int tabX[2] = {1, 1 + tab.cx + 1};
    for (int i = 0; i < 2; ++i) {
        CSkinButton& button = m_buttons[i];
        button.SetWindowPos(nullptr, tabX[i], 0, tab.cx, tab.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        button.SetBitmap(tabs, kFrames, 0, kTimerMs, labels[i], theme->m_hFont, RGB(255, 255, 255));
        button.ShowWindow(SW_SHOW);
    }
    for (int n = 0; n < kSkins; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "StyleBack%d.bmp", n);
        HBITMAP back = theme->Bmp(name);
        SIZE s = FrameSize(back);
        m_buttons[2 + n].SetWindowPos(nullptr, kBackAt[n].x, kBackAt[n].y, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_buttons[2 + n].SetBitmap(back, kFrames, 0, kTimerMs);
        std::snprintf(name, sizeof(name), "StyleTile%d.bmp", n);
        HBITMAP tile = theme->Bmp(name);
        s = FrameSize(tile);
        m_buttons[6 + n].SetWindowPos(nullptr, kTileAt[n].x, kTileAt[n].y, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_buttons[6 + n].SetBitmap(tile, kFrames, 0, kTimerMs);
    }
}

// Takes the region, pictures and background from the live theme. The memory bitmap is rebuilt only
// when the background's size differs; otherwise the old one is drawn over.
void CSkinStyleWnd::ApplyTheme()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    BITMAP info{};
    if (background != nullptr && GetObject(background, sizeof(info), &info) > 0) {
        theme->SetWindowRgnFromBitmap(m_hWnd, background, kCorner, kKeyColour);
        if (info.bmWidth != m_nWidth || info.bmHeight != m_nHeight) {
            // The old bitmap must go before the new handles overwrite the members, or it would
            // leak.
            FreeImage();
            m_nWidth = info.bmWidth;
            m_nHeight = info.bmHeight;
            HDC screen = ::GetDC(nullptr);
            m_hMemDC = CreateCompatibleDC(screen);
            m_hMemBitmap = m_hMemDC ? CreateCompatibleBitmap(screen, m_nWidth, m_nHeight) : nullptr;
            ::ReleaseDC(nullptr, screen);
            if (m_hMemBitmap != nullptr)
                m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
            // Unlike in OnCreate the position is kept, because the panel may be open below its
            // anchor.
            SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SetImages();
    CopyBackground();
}

void CSkinStyleWnd::Enable(UINT id, BOOL enable)
{
    // An id outside 600 to 609 would index past the ends of m_buttons.
    if (id < kBackTab || id > kFirstTile + kSkins - 1)
        return;
    // The unoffered background stays out of reach whatever was chosen before.
    if (id == kUnofferedBack)
        enable = FALSE;
    CSkinButton& button = m_buttons[id - kBackTab];
    if (button.GetSafeHwnd())
        button.EnableWindow(enable);
}

void CSkinStyleWnd::SelectTab(UINT tab)
{
    // The open tab's own button is disabled, so a click can only ask for the other one.
    const bool back = tab == kBackTab;
    m_buttons[0].EnableWindow(!back);
    m_buttons[1].EnableWindow(back);
    for (int n = 0; n < kSkins; ++n) {
        m_buttons[2 + n].ShowWindow(back ? SW_SHOW : SW_HIDE);
        m_buttons[6 + n].ShowWindow(back ? SW_HIDE : SW_SHOW);
    }
}

// The name comes from the host's background number alone: 2 gives "default2". SetBack must
// therefore run first.
bool CSkinStyleWnd::ChangeThemeToCurrent()
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d", "default", m_pHost->GetSkinBack());
    if (m_pHost->ChangeTheme(name))
        return true;
    TheLog().Printf("【CSkinStyleWnd::ChangeThemeToCurrent】theme %s (tiles %d) cannot be loaded: the skins in use stay",
                    name, m_pHost->GetSkinTile());
    return false;
}

void CSkinStyleWnd::SetBack(int skin)
{
    // The old choice is released before the host's number is overwritten, since that number is the
    // only record of it. Choosing the same skin again still ends with its button disabled.
    Enable(kFirstBack + UINT(m_pHost->GetSkinBack()), TRUE);
    m_pHost->SetSkinBack(skin);
    Enable(kFirstBack + UINT(skin), FALSE);
}

void CSkinStyleWnd::SetTile(int skin)
{
    Enable(kFirstTile + UINT(m_pHost->GetSkinTile()), TRUE);
    m_pHost->SetSkinTile(skin);
    Enable(kFirstTile + UINT(skin), FALSE);
}

// A background change also sets the tile skin to the same number. With background 0 and tiles 2,
// choosing 1 stores 1 and 1 and loads "default1"; if that fails, 0 and 2 are stored again. The
// host's ApplyTheme and the redraw run in both cases, and the lock and the Begin/End pair are
// closed on the single way out.
void CSkinStyleWnd::ChooseBack(int skin)
{
    if (m_pHost == nullptr || skin < 0 || skin >= kSkins || UINT(kFirstBack + skin) == kUnofferedBack)
        return;
    const int oldBack = m_pHost->GetSkinBack(), oldTile = m_pHost->GetSkinTile();
    m_pHost->BeginBackChange();
    m_pHost->ApplyControlSkin(skin);
    m_pHost->LockSprites();
    m_pHost->ResetButtonImages();
    SetBack(skin);
    SetTile(skin);
    // A skin whose pictures do not load is not kept: the next start would find it broken.
    const bool changed = ChangeThemeToCurrent();
    if (!changed) {
        SetBack(oldBack);
        SetTile(oldTile);
    }
    m_pHost->ApplyTheme();
    m_pHost->UnlockSprites();
    // Undoes the control skin applied at the start, before the outcome was known.
    if (!changed)
        m_pHost->ApplyControlSkin(oldBack);
    m_pHost->RedrawTable();
    m_pHost->EndBackChange();
}

// The theme name stays the same here, as it depends on the background only; the new tile number is
// already in the host's setting when the theme is loaded again.
void CSkinStyleWnd::ChooseTile(int skin)
{
    if (m_pHost == nullptr || skin < 0 || skin >= kSkins)
        return;
    const int oldTile = m_pHost->GetSkinTile();
    m_pHost->LockSprites();
    m_pHost->ResetButtonImages();
    SetTile(skin);
    if (!ChangeThemeToCurrent())
        SetTile(oldTile);
    m_pHost->ApplyTheme();
    m_pHost->UnlockSprites();
    m_pHost->RedrawTable();
}

BOOL CSkinStyleWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Id 605 falls in the background range too, but ChooseBack turns it away.
    const UINT id = LOWORD(wParam);
    if (id == kBackTab || id == kTileTab)
        SelectTab(id);
    else if (id >= kFirstBack && id < kFirstBack + kSkins)
        ChooseBack(int(id - kFirstBack));
    else if (id >= kFirstTile && id < kFirstTile + kSkins)
        ChooseTile(int(id - kFirstTile));
    else
        return CWnd::OnCommand(wParam, lParam);
    return TRUE;
}

void CSkinStyleWnd::CopyBackground()
{
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    if (background == nullptr || m_hMemDC == nullptr)
        return;
    {
        // The theme's scratch context is shared with the render thread.
        CThemeScratchGuard scratch;
        theme->Blit(m_hMemDC, 0, 0, m_nWidth, m_nHeight, background, 0, 0, SRCCOPY);
    }
    // No erase is needed: OnPaint covers the whole panel from the memory bitmap.
    Invalidate(FALSE);
}

void CSkinStyleWnd::ShowPanel()
{
    if (GetSafeHwnd() == nullptr || m_pFrame == nullptr || !m_pFrame->IsWindowVisible() || IsWindowVisible())
        return;
    // The anchor is in frame client coordinates, while a popup is placed in screen coordinates,
    // hence the conversion.
    const RECT anchor = m_pHost->PanelAnchor();
    POINT at{anchor.left, anchor.bottom};
    m_pFrame->ClientToScreen(&at);
    SetWindowPos(nullptr, at.x, at.y, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    CopyBackground();
    // Showing without activation leaves the keyboard focus where it was.
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CSkinStyleWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_hMemDC)
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_hMemDC, 0, 0, SRCCOPY);
}

// The panel's bare area reports no hit; the buttons are child windows and answer for themselves.
LRESULT CSkinStyleWnd::OnNcHitTest(CPoint)
{
    return HTNOWHERE;
}

void CSkinStyleWnd::FreeImage()
{
    if (m_hMemDC) {
        // GDI does not delete a bitmap that is still selected into a context, so the original one
        // goes back first.
        SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
    }
    if (m_hMemBitmap)
        DeleteObject(m_hMemBitmap);
    // Cleared handles make a second call harmless and stop OnPaint and CopyBackground from using
    // them.
    m_hMemDC = nullptr;
    m_hMemBitmap = nullptr;
    m_hOldBitmap = nullptr;
}

void CSkinStyleWnd::OnDestroy()
{
    FreeImage();
    CWnd::OnDestroy();
}
