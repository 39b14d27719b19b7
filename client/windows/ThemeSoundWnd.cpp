/*
 * Runs a popup list of voice phrases that is composed in an off-screen image and copied to the
 * window on paint. Choosing a category fills the shown rows from the sorted table or the recent
 * list, resets the scroll bar and redraws; hovering, wheel turns and scroll notices redraw the
 * same rows. A click turns a point into a row, the row into a phrase id, and the id into a request
 * for the speaker the frame supplies. The theme must be set before the window is created, because
 * the creation handler builds the image, buttons and shape from it.
 */
#include "client/windows/ThemeSoundWnd.h"

#include "client/app/Notices.h"
#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/PaintDC.h"
#include "host/afx/WinApp.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/rect.h"
#include "platform/log/LogFile.h"

namespace {

constexpr const char* kClassName = "ThemeSoundWnd";
constexpr int kCategoryFrames = 2;
constexpr int kPinFrames = 8;
constexpr int kPanelCorner = 20;

BOOL RegisterPanelClass()
{
    // Registering a name twice fails, so a class left by an earlier panel is accepted as it is.
    WNDCLASS existing{};
    if (::GetClassInfo(AfxGetInstanceHandle(), kClassName, &existing))
        return TRUE;
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return ::RegisterClass(&wc) != 0;
}

CString Numbered(const char* format, int n)
{
    CString name;
    name.Format(format, n);
    return name;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

} // namespace

BEGIN_MESSAGE_MAP(CThemeSoundWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(CThemeSoundWnd::kScrollNotice, OnScrollNotice)
END_MESSAGE_MAP()

CThemeSoundWnd::CThemeSoundWnd()
{
    InitializeCriticalSection(&m_csImage);
}

// The window is destroyed while the object is still a complete CThemeSoundWnd, so OnDestroy runs
// and saves the recent list. FreeSurfaces follows for an object whose window is already gone, and
// the critical section goes last because drawing and painting enter it.
CThemeSoundWnd::~CThemeSoundWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    FreeSurfaces();
    DeleteCriticalSection(&m_csImage);
}

BOOL CThemeSoundWnd::Create(CWnd* owner, CTheme* theme)
{
    if (owner == nullptr || theme == nullptr || !RegisterPanelClass())
        return FALSE;
    // Stored before CreateEx, which runs OnCreate before it returns; OnCreate fails without a
    // theme.
    m_pOwner = owner;
    m_pTheme = theme;
    const int width = theme->Images().Width("ThemeSoundWnd.bmp");
    const int height = theme->Images().Height("ThemeSoundWnd.bmp");
    return CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, width, height, owner->GetSafeHwnd(), nullptr);
}

// Any -1 returned here makes CreateEx fail, which Create passes on as FALSE. The surfaces come
// first because the row height and the image they set up are needed by DrawList at the end.
int CThemeSoundWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1) {
        TheLog().Printf("【CThemeSoundWnd::OnCreate】call CWnd::OnCreate() failed");
        return -1;
    }
    if (m_pTheme == nullptr || !MakeSurfaces())
        return -1;
    m_table = LoadPhraseTable(0);
    const ThemeSoundWndInfo& info = m_pTheme->m_soundWnd;
    if (!m_scroll.Create(this, info.rcScrollBar, kScrollBarId)) {
        TheLog().Printf("【CThemeSoundWnd::OnCreate】the scroll bar cannot be made");
        return -1;
    }
    // Stays hidden until SelectCategory finds more rows than fit on a page.
    m_scroll.ShowWindow(SW_HIDE);
    m_pTheme->SetWindowRgnFromBitmap(m_hWnd, m_pTheme->Bmp("ThemeSoundWnd.bmp"), kPanelCorner, kKeyColour);
    m_hBrush[0] = CreateSolidBrush(RGB(0, 179, 225));
    m_hBrush[1] = CreateSolidBrush(RGB(98, 197, 176));
    m_hBrush[2] = CreateSolidBrush(RGB(34, 140, 200));
    if (m_hBrush[0] == nullptr || m_hBrush[1] == nullptr || !MakeButtons())
        return -1;
    LoadHistory();
    // No category is chosen yet, so this first picture has striped rows without text.
    DrawList();
    return 0;
}

// Runs at creation and again on each theme change, so the sizes are read afresh while an existing
// work DC is kept. The row height must be positive: it divides in HitTest and the page
// computation, and it is the step of DrawList's loop, which would not end with zero.
BOOL CThemeSoundWnd::MakeSurfaces()
{
    m_nWidth = m_pTheme->Images().Width("ThemeSoundWnd.bmp");
    m_nHeight = m_pTheme->Images().Height("ThemeSoundWnd.bmp");
    m_nRowWidth = Width(m_pTheme->m_soundWnd.rcInnerWnd);
    m_nRowHeight = m_pTheme->Images().Height("ThemeSoundLine01.bmp");
    if (m_nWidth <= 0 || m_nHeight <= 0 || m_nRowHeight <= 0) {
        TheLog().Printf("【CThemeSoundWnd::MakeSurfaces】the panel's pictures are missing");
        return FALSE;
    }
    HDC screen = ::GetDC(nullptr);
    if (m_hWorkDC == nullptr)
        m_hWorkDC = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!m_image.Make(m_nWidth, m_nHeight, nullptr) || m_hWorkDC == nullptr) {
        TheLog().Printf("【CThemeSoundWnd::MakeSurfaces】the off-screen image cannot be made");
        return FALSE;
    }
    HDC image = m_image.Dc();
    SetBkMode(image, TRANSPARENT);
    static const COLORREF colours[3] = {RGB(190, 160, 209), RGB(185, 221, 244), RGB(120, 172, 95)};
    const int skin = CurrentSkinBack();
    // A setting outside 0 to 2 falls back to black text.
    m_crText = skin >= 0 && skin < 3 ? colours[skin] : RGB(0, 0, 0);
    SetTextColor(image, m_crText);
    // The font that was selected before is kept, so the theme's font can be taken out of the image
    // again before either one goes away.
    if (m_pTheme->m_hFont)
        m_hOldFont = SelectObject(image, m_pTheme->m_hFont);
    return TRUE;
}

// Runs from OnDestroy and again from the destructor, so handles are cleared once released. The old
// font goes back into the image's DC before the image is freed, leaving the theme's font
// unselected.
void CThemeSoundWnd::FreeSurfaces()
{
    for (HBRUSH& brush : m_hBrush) {
        if (brush)
            DeleteObject(brush);
        brush = nullptr;
    }
    if (m_image.Dc() && m_hOldFont)
        SelectObject(m_image.Dc(), m_hOldFont);
    m_image.Free();
    if (m_hWorkDC)
        DeleteDC(m_hWorkDC);
    m_hWorkDC = nullptr;
    m_hOldFont = nullptr;
}

BOOL CThemeSoundWnd::MakeButtons()
{
    const ThemeSoundWndInfo& info = m_pTheme->m_soundWnd;
    for (UINT i = 0; i < kCategoryCount; ++i) {
        const CString file = Numbered("ThemeSoundBtn%d.bmp", int(i) + 1);
        // The picture holds two frames side by side, so a 60-pixel strip makes a 30-pixel button.
        const int width = m_pTheme->Images().Width(std::string(file)) / kCategoryFrames;
        const int height = m_pTheme->Images().Height(std::string(file));
        const RECT rect{info.ptBtn[i].x, info.ptBtn[i].y, info.ptBtn[i].x + width, info.ptBtn[i].y + height};
        // The control id doubles as the category command, which lets OnCommand pass it straight to
        // SelectCategory.
        if (!m_btnCategory[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, kFirstCategory + i))
            return FALSE;
    }
    const RECT pin{18, 2, 45, 30};
    if (!m_btnPin.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, pin, this, kPinButton))
        return FALSE;
    SetButtonImages(m_pTheme);
    return TRUE;
}

void CThemeSoundWnd::SetButtonImages(CTheme* theme)
{
    for (UINT i = 0; i < kCategoryCount; ++i) {
        const CString file = Numbered("ThemeSoundBtn%d.bmp", int(i) + 1);
        m_btnCategory[i].SetBitmap(theme->Bmp(std::string(file)), kCategoryFrames, 0, 0);
        // The chosen category shows pressed whatever the pointer does.
        const bool chosen = m_nCategory == kFirstCategory + i;
        // Each entry is the first frame of one button state, one frame long. A chosen category
        // uses frame 1 in all four states; the others use it only in the third.
        const int firsts[4] = {chosen ? 1 : 0, chosen ? 1 : 0, 1, chosen ? 1 : 0};
        const int counts[4] = {1, 1, 1, 1};
        m_btnCategory[i].SetStateFrames(firsts, counts);
    }
    m_btnPin.SetBitmap(theme->Bmp("ChatSwitch.bmp"), kPinFrames, 0, 0);
    SetPinImage();
}

void CThemeSoundWnd::SetPinImage()
{
    // The strip has four unpinned frames, 0 to 3, followed by four pinned ones, 4 to 7.
    const int base = m_bPinned ? 4 : 0;
    const int firsts[4] = {base, base + 1, base + 2, base + 3};
    const int counts[4] = {1, 1, 1, 1};
    m_btnPin.SetStateFrames(firsts, counts);
    m_btnPin.Invalidate();
}

void CThemeSoundWnd::ApplyTheme(CTheme* theme)
{
    if (theme == nullptr || GetSafeHwnd() == nullptr)
        return;
    m_pTheme = theme;
    // The image holds the old theme's font and size: it is made again from the new one.
    if (m_image.Dc() && m_hOldFont)
        SelectObject(m_image.Dc(), m_hOldFont);
    // Cleared so that MakeSurfaces can record the font of the new image, and a failure there
    // leaves no stale handle to select later.
    m_hOldFont = nullptr;
    if (MakeSurfaces()) {
        // Shape and window size change only when the new surfaces exist; otherwise the window
        // keeps its former outline.
        m_pTheme->SetWindowRgnFromBitmap(m_hWnd, m_pTheme->Bmp("ThemeSoundWnd.bmp"), kPanelCorner, kKeyColour);
        SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetButtonImages(theme);
    DrawList();
    Invalidate(FALSE);
}

void CThemeSoundWnd::ShowPanel()
{
    if (GetSafeHwnd() == nullptr || m_pOwner == nullptr || !m_pOwner->IsWindowVisible())
        return;
    m_nHover = -1;
    // The first showing starts with all phrases. The recent list is selected again because m_shown
    // is a copy that does not follow phrases sent since; another category keeps its rows and
    // scroll position.
    if (m_nCategory == 0)
        SelectCategory(kAllCategory);
    else if (m_nCategory == kRecentCategory)
        SelectCategory(kRecentCategory);
    POINT at = m_pTheme->m_soundWnd.ptWnd;
    // A popup is placed in screen coordinates, while the theme gives the point relative to the
    // owner's client area.
    m_pOwner->ClientToScreen(&at);
    if (IsSmallLayout())
        at.x -= 130;
    SetWindowPos(nullptr, at.x, at.y, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Commands outside 140 to 146 are ignored. The button images are set after m_nCategory because
// they show the chosen one, and the list is redrawn after the scroll position returns to 0, from
// which the first row is taken.
void CThemeSoundWnd::SelectCategory(UINT command)
{
    if (command < kFirstCategory || command >= kFirstCategory + kCategoryCount)
        return;
    m_nCategory = command;
    SetButtonImages(m_pTheme);
    for (CSkinButton& button : m_btnCategory)
        button.Invalidate();
    m_shown = PhrasesOfCategory(m_table, m_history, command);
    // Whole rows only: an inner height of 200 with 24-pixel rows gives a page of 8. The scroll bar
    // gets at least 1 for both page and row count, even for an empty list.
    const int page = Height(m_pTheme->m_soundWnd.rcInnerWnd) / m_nRowHeight;
    m_scroll.SetScrollSize(page > 0 ? page : 1, int(m_shown.size()) > 0 ? int(m_shown.size()) : 1);
    m_scroll.SetScrollPos(0, TRUE);
    // A bar is shown only when there is more than a page to scroll through.
    m_scroll.ShowWindow(int(m_shown.size()) > page ? SW_SHOWNA : SW_HIDE);
    m_nHover = -1;
    DrawList();
    Invalidate(FALSE);
}

int CThemeSoundWnd::GetFirstVisibleRow() const
{
    return m_scroll.GetSafeHwnd() ? m_scroll.GetScrollPos() : 0;
}

// Counts from the first visible row: with the list's top at 40, rows of 20 and row 3 first, y = 85
// gives 3 + 45 / 20 = 5. Points below the last phrase give -1, so a row that passes is a valid
// index into m_shown.
int CThemeSoundWnd::HitTest(POINT point) const
{
    if (m_pTheme == nullptr || m_nRowHeight <= 0)
        return -1;
    const RECT& inner = m_pTheme->m_soundWnd.rcInnerWnd;
    if (!::PtInRect(&inner, point))
        return -1;
    const int row = GetFirstVisibleRow() + (point.y - inner.top) / m_nRowHeight;
    return row >= 0 && row < int(m_shown.size()) ? row : -1;
}

void CThemeSoundWnd::LoadHistory()
{
    CWinApp* app = AfxGetApp();
    const CString text = app ? app->GetProfileString("", "History", "") : CString();
    // Saved ids that voice pack 0 no longer has are dropped here, so the list holds only phrases
    // with a type.
    m_history = ParseRecentPhrases(text, [](DWORD id) { return ReadPhraseType(id, 0) != -1; });
}

void CThemeSoundWnd::SaveHistory() const
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->WriteProfileString("", "History", FormatRecentPhrases(m_history).c_str());
}

void CThemeSoundWnd::SendPhrase(DWORD id)
{
    PhraseSpeaker speaker;
    // Without a speaker the phrase is neither sent nor added to the recent list.
    if (!m_speaker || !m_speaker(&speaker))
        return;  // no game to speak to
    FramePtr request = BuildPhraseRequest(speaker, id);
    if (request && m_sender)
        m_sender(*request);
    AddToHistory(id);
}

void CThemeSoundWnd::HideUnlessPinned()
{
    if (!m_bPinned)
        ShowWindow(SW_HIDE);
}

void CThemeSoundWnd::TogglePin()
{
    m_bPinned = !m_bPinned;
    SetPinImage();
}

void CThemeSoundWnd::OnLButtonDown(UINT, CPoint point)
{
    const int row = HitTest(point);
    if (row >= 0)
        SendPhrase(m_shown[size_t(row)]);
    // A click that hits no phrase also closes an unpinned panel.
    HideUnlessPinned();
}

void CThemeSoundWnd::OnMouseMove(UINT, CPoint point)
{
    const int row = HitTest(point);
    // DrawList composes the whole list again, so moves within one row are dropped here.
    if (row == m_nHover)
        return;
    m_nHover = row;
    DrawList();
    Invalidate(FALSE);
}

void CThemeSoundWnd::OnRButtonDown(UINT, CPoint)
{
    HideUnlessPinned();
}

BOOL CThemeSoundWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    const int rows = m_nCategory == kAllCategory ? 3 : 1;
    const int page = Height(m_pTheme->m_soundWnd.rcInnerWnd) / m_nRowHeight;
    // The last position still fills a page: 20 rows with a page of 8 give 12. From 11, one turn
    // down in the all category asks for 14 and is held at 12.
    const int last = int(m_shown.size()) > page ? int(m_shown.size()) - page : 0;
    int position = GetFirstVisibleRow();
    if (delta < 0)
        position += rows;
    else if (delta > 0)
        position -= rows;
    position = position < 0 ? 0 : position > last ? last : position;
    if (position != GetFirstVisibleRow())
        m_scroll.SetScrollPos(position, TRUE);
    DrawList();
    Invalidate(FALSE);
    return TRUE;
}

// The notice's parameters are not needed, since DrawList reads the position from the bar itself.
LRESULT CThemeSoundWnd::OnScrollNotice(WPARAM, LPARAM)
{
    DrawList();
    Invalidate(FALSE);
    return 0;
}

BOOL CThemeSoundWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= kFirstCategory && id < kFirstCategory + kCategoryCount) {
        // Clicking the category already chosen keeps the list and its scroll position.
        if (id != m_nCategory)
            SelectCategory(id);
        return TRUE;
    }
    if (id == kPinButton) {
        TogglePin();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CThemeSoundWnd::DrawRow(HDC dc, int row, const RECT& rect)
{
    const ThemeSoundWndInfo& info = m_pTheme->m_soundWnd;
    // Parity follows the list row, not the place on screen, so a phrase keeps its stripe while
    // scrolling.
    const CString stripe = Numbered("ThemeSoundLine%02d.bmp", row % 2 == 0 ? 1 : 2);
    m_pTheme->Blit(dc, rect.left, rect.top, Width(rect), Height(rect), m_pTheme->Bmp(std::string(stripe)), 0, 0,
                   SRCCOPY);
    // The stripe is already drawn, so places past the end of a short list cover what the image
    // held there before.
    if (row >= int(m_shown.size()))
        return;
    if (row == m_nHover) {
        m_pTheme->Blit(dc, rect.left + info.rcSelect.left, rect.top + info.rcSelect.top, Width(info.rcSelect),
                       Height(info.rcSelect), m_pTheme->Bmp("ThemeSoundSelect.bmp"), 0, 0, SRCCOPY);
    }
    // Read from the ini file on each draw. The colour, font and transparent mode come from the
    // image's DC, where MakeSurfaces set them.
    const CString text = ReadPhraseText(m_shown[size_t(row)], 0);
    RECT textRect{rect.left + info.rcSelect.right + 10, rect.top, rect.right, rect.bottom};
    ::DrawText(dc, text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CThemeSoundWnd::DrawList()
{
    if (m_image.Dc() == nullptr || m_pTheme == nullptr)
        return;
    const RECT& inner = m_pTheme->m_soundWnd.rcInnerWnd;
    // The image lock is taken before the scratch guard; code that needs both must keep this order,
    // or two threads could each wait for the other.
    EnterCriticalSection(&m_csImage);
    {
        CThemeScratchGuard scratch;
        int row = GetFirstVisibleRow();
        // Rows run up to 20 pixels past the list's bottom so a partly visible last row is filled;
        // the panel drawn afterwards covers the surplus.
        for (int top = inner.top; top < inner.bottom + 20; top += m_nRowHeight, ++row) {
            const RECT rect{inner.left, top, inner.left + m_nRowWidth, top + m_nRowHeight};
            DrawRow(m_image.Dc(), row, rect);
        }
        // The panel over everything: the list shows only through its key-coloured window.
        m_pTheme->DrawTransparent(m_image.Dc(), 0, 0, m_nWidth, m_nHeight, m_pTheme->Bmp("ThemeSoundWnd.bmp"), 0, 0,
                                  kKeyColour);
    }
    LeaveCriticalSection(&m_csImage);
}

BOOL CThemeSoundWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint copies the full picture, so erasing first would only make the panel flicker.
    return TRUE;
}

void CThemeSoundWnd::OnPaint()
{
    CPaintDC dc(this);
    // The window has no WS_CLIPCHILDREN style, so the scroll bar and buttons are cut out of the
    // clip by hand; otherwise the copy would paint over them. A hidden bar must not be cut out, as
    // its area would stay unpainted.
    if (m_scroll.GetSafeHwnd() && m_scroll.IsWindowVisible()) {
        CRect bar;
        m_scroll.GetWindowRect(&bar);
        ScreenToClient(&bar);
        dc.ExcludeClipRect(&bar);
    }
    for (CSkinButton& button : m_btnCategory)
        button.ExcludeFromClip(&dc);
    m_btnPin.ExcludeFromClip(&dc);
    EnterCriticalSection(&m_csImage);
    ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_image.Dc(), 0, 0, SRCCOPY);
    LeaveCriticalSection(&m_csImage);
}

void CThemeSoundWnd::OnDestroy()
{
    // Apart from direct calls to SaveHistory, the list reaches the profile only here, when the
    // window goes.
    SaveHistory();
    FreeSurfaces();
    CWnd::OnDestroy();
}
