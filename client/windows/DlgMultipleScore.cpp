/*
 * Puts up a small shaped window with five choice buttons and a two-digit countdown. Show picks a
 * starting choice, enables the permitted buttons and starts a one-second timer; a button click or
 * the last tick ends in Select, which sends the answer if one is owed, hides the window and stops
 * the timer. DrawPanel composes the picture in a memory DC that OnPaint copies to the screen, so a
 * change of state needs DrawPanel first and an invalidation after it. Sizes come from the theme's
 * bitmaps, which is why OnCreate and ApplyTheme both lay the window out from them.
 */
#include "client/windows/DlgMultipleScore.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/MemorySurface.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/cursor.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/LangRsc.h"
#include "platform/settings/OpenPage.h"

#include <cstring>

namespace {

// The size of this bitmap is also the size of the popup and of the memory bitmap.
constexpr char kBackImage[] = "multiplescore.bmp";
constexpr char kDigitImage[] = "timernumber.bmp";
constexpr char kMarkerImage[] = "autoflag.png";
// The number after the five buttons' own pictures 0 to 4: a button that may not be chosen shows
// Multiple5.bmp.
constexpr int kDisabledImage = 5;
// Each button picture holds four frames side by side, so a button is a quarter as wide as its
// bitmap.
constexpr int kFrames = 4;
constexpr int kButtonTop = 44;
constexpr int kDigitWidth = 13;
constexpr int kDigitHeight = 23;
constexpr POINT kTensAt = {32, 126};
// One digit width right of the tens: 32 + 13 = 45. The two must move together.
constexpr POINT kOnesAt = {45, 126};
constexpr POINT kTextAt = {158, 114};
constexpr int kMarkerTop = 30;
constexpr int kMarkerHeight = 21;
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
constexpr UINT kMemberLinkText = 13308;
constexpr UINT kMemberUrlText = 13309;
constexpr char kMemberPage[] = "http://member.torva.example/mahjong";

// The frame makes the chooser before the game sets the table's environment up: the window theme
// falls back to the application's.
CTheme* Theme()
{
    return TableWindowTheme();
}

// A null or unreadable bitmap gives 0 by 0, so callers can pass a failed theme lookup straight in.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

HBITMAP ButtonImage(int index)
{
    CTheme* theme = Theme();
    if (theme == nullptr)
        return nullptr;
    char name[32];
    std::snprintf(name, sizeof(name), "Multiple%d.bmp", index);
    return theme->Bmp(name);
}

// The button row: frames of the first button's image side by side, centred, at y = 44.
RECT ButtonRect(int index, int popupWidth)
{
    // Picture 0 sets the size of all five buttons, so the other pictures have to match it.
    const SIZE image = BitmapSize(ButtonImage(0));
    const int w = image.cx / kFrames;
    // With a picture 200 wide, w is 50 and the row 250; in a popup 350 wide the row starts at (350
    // - 250) / 2 = 50 and button 2 at 150.
    const int left = (popupWidth - CDlgMultipleScore::kButtons * w) / 2 + index * w;
    return {left, kButtonTop, left + w, kButtonTop + image.cy};
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMultipleScore, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_BN_CLICKED(140, OnButton0)
    ON_BN_CLICKED(141, OnButton1)
    ON_BN_CLICKED(142, OnButton2)
    ON_BN_CLICKED(143, OnButton3)
    ON_BN_CLICKED(144, OnButton4)
END_MESSAGE_MAP()

CDlgMultipleScore::CDlgMultipleScore(CWnd* frame) : m_pFrame(frame) {}

// The window has to go while this is still a CDlgMultipleScore: in the base destructor the virtual
// message map would no longer lead to OnDestroy, and the memory DC and bitmap would stay
// allocated.
CDlgMultipleScore::~CDlgMultipleScore()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CDlgMultipleScore::CreateWnd()
{
    LPCSTR cls = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW));
    HWND owner = m_pFrame != nullptr ? m_pFrame->GetSafeHwnd() : nullptr;
    // The 1 by 1 size is a placeholder: OnCreate runs inside this call and resizes the window to
    // the background. A -1 from OnCreate makes the call fail.
    if (!CreateEx(0, cls, kClassName, WS_POPUP, 0, 0, 1, 1, owner, nullptr)) {
        TheLog().Printf("【CDlgMultipleScore::CreateWnd】the window cannot be made");
        return FALSE;
    }
    return TRUE;
}

// Tries the language resource, then the string table, then the built-in page, and takes the first
// that is not empty.
std::string CDlgMultipleScore::GetMemberURL()
{
    CString url = GetLangRscURL("MahJong");
    if (url.IsEmpty())
        url.LoadString(kMemberUrlText);
    if (url.IsEmpty())
        url = kMemberPage;
    return LPCSTR(url);
}

void CDlgMultipleScore::PlaceOnTheme(UINT flags)
{
    CTheme* theme = Theme();
    if (theme == nullptr)
        return;
    const SIZE back = BitmapSize(theme->Bmp(kBackImage));
    // The theme gives the place in the frame's client coordinates, but a popup is positioned in
    // screen coordinates, hence the conversion. Without a frame window the theme's numbers are
    // used as they are.
    POINT origin{theme->m_rcMultipleWnd.left, theme->m_rcMultipleWnd.top};
    if (m_pFrame != nullptr && m_pFrame->GetSafeHwnd())
        ::ClientToScreen(m_pFrame->GetSafeHwnd(), &origin);
    SetWindowPos(nullptr, origin.x, origin.y, back.cx, back.cy, SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

int CDlgMultipleScore::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1) {
        TheLog().Printf("【CDlgMultipleScore::OnCreate】call CWnd::OnCreate() failed");
        return -1;
    }
    CTheme* theme = Theme();
    HBITMAP back = theme != nullptr ? theme->Bmp(kBackImage) : nullptr;
    const SIZE size = BitmapSize(back);
    PlaceOnTheme(SWP_NOREDRAW);
    if (back != nullptr)
        theme->SetWindowRgnFromBitmap(GetSafeHwnd(), back, 20, kKey);
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    if (m_hMemDC == nullptr) {
        ::ReleaseDC(nullptr, screen);
        return -1;
    }
    // Made from the screen DC because a new memory DC holds a monochrome bitmap and would give
    // another one. The floor of 1 covers a missing background, whose size is 0 by 0.
    m_hMemBitmap = CreateCompatibleBitmap(screen, size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1);
    ::ReleaseDC(nullptr, screen);
    if (m_hMemBitmap == nullptr) {
        TheLog().Printf("CreateCompatibleBitmap Error!");
        // The window survives without its buttons and link, so code that walks the buttons must
        // test each handle first.
        return 0;
    }
    // The DC's first bitmap is kept because OnDestroy has to select it back before the memory
    // bitmap can be deleted.
    m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    for (int i = 0; i < kButtons; ++i) {
        const RECT r = ButtonRect(i, size.cx);
        // The ids run from 140 to 144, and the message map spells them out, so a change to
        // kFirstButton or kButtons must be made there too.
        m_aButtons[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, this, kFirstButton + UINT(i));
        SetButtonImage(i, false);
        m_aButtons[i].EnableWindow(FALSE);
        m_aButtons[i].ShowWindow(SW_HIDE);
    }
    // No choice yet: the first Show will take the highest multiple allowed.
    m_nSelect = -1;
    CString format;
    format.LoadString(kMemberLinkText);
    CString text;
    // A missing text resource falls back to the bare address.
    text.Format(format.IsEmpty() ? "%s" : LPCSTR(format), GetMemberURL().c_str());
    m_link.Create(text, WS_CHILD | WS_VISIBLE, m_rcLink, this, 65535);
    m_link.SetLinkColor(kLinkColour);
    return 0;
}

void CDlgMultipleScore::SetButtonImage(int index, bool own)
{
    if (m_aButtons[index].GetSafeHwnd() == nullptr)
        return;
    m_aButtons[index].SetBitmap(ButtonImage(own ? index : kDisabledImage), kFrames, 0, 250);
}

// May be called again while the popup is up: the choice is checked against the new limit, the
// buttons are set afresh and the countdown restarts. Without a window only the choice and text are
// stored.
void CDlgMultipleScore::Show(int highest, int seconds)
{
    // Only the low byte counts, which also rules out a negative limit.
    highest &= 0xFF;
    // An earlier choice stays if it is still allowed. With 2 chosen before, a highest of 3 keeps 2
    // and a highest of 1 lowers it to 1; with none chosen, a highest of 9 gives 4, the last
    // button. This is the value sent if the time runs out.
    if (m_nSelect == -1 || m_nSelect > highest)
        m_nSelect = highest > kButtons - 1 ? kButtons - 1 : highest;
    for (int i = 0; i < kButtons; ++i) {
        if (m_aButtons[i].GetSafeHwnd() == nullptr)
            continue;
        // An opening while the chooser is still up may lower the highest multiple: the buttons
        // above it go back to the disabled picture.
        const bool allowed = i <= highest;
        SetButtonImage(i, allowed);
        m_aButtons[i].EnableWindow(allowed ? TRUE : FALSE);
        m_aButtons[i].ShowWindow(SW_SHOW);
    }
    m_strText = "4";
    m_ptText = kTextAt;
    if (GetSafeHwnd() == nullptr)
        return;
    PlaceOnTheme(0);
    ShowWindow(SW_SHOW);
    m_nSeconds = seconds;
    // Setting a timer id that is already running replaces it, so a second opening does not tick
    // twice as fast.
    SetTimer(kCountdownTimer, 1000, nullptr);
    DrawPanel();
    // Already shown, it is not painted by the showing: the marker's new place shows at once.
    Invalidate(FALSE);
}

// Common end of a click and of the countdown. The answer goes out only while m_bPending is set,
// and clearing it keeps a second call from answering again.
void CDlgMultipleScore::Select(int index)
{
    if (m_bPending != 0) {
        // Three DWORDs make the 12 bytes of kRequestLength; the two must change together. The mask
        // keeps the seat within 0 to 3.
        const DWORD body[3] = {DWORD(TheTableEnv().ownChair & 3), DWORD(index), 0};
        if (m_send)
            m_send(kRequestId, reinterpret_cast<const BYTE*>(body), kRequestLength);
        else
            TheLog().Printf("【CDlgMultipleScore::Select】no sender for the stake choice");
        m_bPending = 0;
    }
    for (CSkinButton& button : m_aButtons) {
        if (button.GetSafeHwnd() == nullptr)
            continue;
        button.ShowWindow(SW_HIDE);
        button.EnableWindow(FALSE);
    }
    // Kept after hiding, as the starting choice for the next Show.
    m_nSelect = index;
    CWnd* main = AfxGetMainWnd();
    // A minimised main window is brought back without taking the focus from the program the user
    // is in.
    if (main != nullptr && main->GetSafeHwnd() && ::IsIconic(main->GetSafeHwnd()))
        main->ShowWindow(SW_SHOWNOACTIVATE);
    if (GetSafeHwnd() == nullptr)
        return;
    ShowWindow(SW_HIDE);
    KillTimer(kCountdownTimer);
}

void CDlgMultipleScore::OnTimer(UINT_PTR id)
{
    if (id != kCountdownTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // Counts before testing: from 2 seconds the first tick shows 1 and the second reaches 0 and
    // takes the current choice. A start value of 0 or less ends on the first tick.
    if (--m_nSeconds <= 0) {
        m_nSeconds = 0;
        Select(m_nSelect);
        KillTimer(kCountdownTimer);
    }
    DrawPanel();
    Invalidate(TRUE);
    CWnd::OnTimer(id);
}

POINT CDlgMultipleScore::MarkerPoint() const
{
    // The choice is clamped to a real button, so the result is usable even before anything is
    // chosen.
    const int index = m_nSelect < 0 ? 0 : (m_nSelect >= kButtons ? kButtons - 1 : m_nSelect);
    CTheme* theme = Theme();
    const SIZE back = BitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    const RECT s = ButtonRect(index, back.cx);
    const int frameWidth = s.right - s.left;
    // Centres a 25-pixel marker over the button. For a button 50 wide at x = 100 this gives x =
    // 100 + 12 = 112 and y = 44 - 21 + 2 = 25.
    return {s.left + (frameWidth - 25) / 2, s.top - kMarkerHeight + 2};
}

// Redraws the whole picture from the background up, so nothing of the previous second remains. It
// touches only the memory DC; the callers invalidate the window.
void CDlgMultipleScore::DrawPanel()
{
    CTheme* theme = Theme();
    if (theme == nullptr || m_hMemDC == nullptr)
        return;
    HBITMAP back = theme->Bmp(kBackImage);
    const SIZE size = BitmapSize(back);
    // There is room for two digits only. For 75 the tens are copied from x = 7 * 13 = 91 of the
    // digit strip and the ones from 5 * 13 = 65.
    const int seconds = m_nSeconds < 0 ? 0 : (m_nSeconds > 99 ? 99 : m_nSeconds);
    // The theme's scratch DC is shared with the render thread, which holds the sprite-list lock.
    CAnimSpriteList* sprites = TheTableEnv().sprites;
    // The lock must span every theme Blit below, and a return added before Unlock would leave it
    // held.
    if (sprites != nullptr)
        sprites->Lock();
    theme->Blit(m_hMemDC, 0, 0, size.cx, size.cy, back, 0, 0, SRCCOPY);
    HBITMAP digits = theme->Bmp(kDigitImage);
    theme->Blit(m_hMemDC, kTensAt.x, kTensAt.y, kDigitWidth, kDigitHeight, digits, seconds / 10 * kDigitWidth, 0,
                SRCCOPY);
    theme->Blit(m_hMemDC, kOnesAt.x, kOnesAt.y, kDigitWidth, kDigitHeight, digits, seconds % 10 * kDigitWidth, 0,
                SRCCOPY);
    if (sprites != nullptr)
        sprites->Unlock();
    if (m_nSelect >= 0) {
        if (Gdiplus::Bitmap* marker = theme->Png(kMarkerImage)) {
            const POINT at = MarkerPoint();
            Gdiplus::Graphics(m_hMemDC).DrawImage(marker, at.x, at.y);
        }
    }
    SetBkMode(m_hMemDC, TRANSPARENT);
    SetTextColor(m_hMemDC, kLinkColour);
    HGDIOBJ oldFont = SelectObject(m_hMemDC, theme->m_hFontBold);
    TextOut(m_hMemDC, m_ptText.x, m_ptText.y - 3, m_strText.c_str(), int(m_strText.size()));
    SelectObject(m_hMemDC, theme->m_hFont);
    TextOut(m_hMemDC, m_rcLink.left, m_rcLink.top + 20, "这里", 4);
    // The theme's font must not stay selected in this long-lived DC.
    SelectObject(m_hMemDC, oldFont);
}

void CDlgMultipleScore::OnPaint()
{
    CPaintDC dc(this);
    for (CSkinButton& button : m_aButtons) {
        // Visible buttons are cut out of the clip region so that the background copy does not
        // paint over them.
        if (button.GetSafeHwnd() && button.IsWindowVisible())
            button.ExcludeFromClip(&dc);
    }
    CTheme* theme = Theme();
    const SIZE size = BitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    if (m_hMemDC != nullptr)
        BitBlt(dc.GetSafeHdc(), 0, 0, size.cx, size.cy, m_hMemDC, 0, 0, SRCCOPY);
}

void CDlgMultipleScore::ApplyTheme()
{
    for (int i = 0; i < kButtons; ++i) {
        // The enabled state left by Show tells which buttons keep their own picture and which get
        // the disabled one.
        if (m_aButtons[i].GetSafeHwnd())
            SetButtonImage(i, m_aButtons[i].IsWindowEnabled() != FALSE);
    }
    m_link.SetLinkColor(kLinkColour);
    CTheme* theme = Theme();
    if (theme == nullptr || GetSafeHwnd() == nullptr)
        return;
    // The new set's pictures may have other sizes: buffer, popup, shape and button row follow.
    HBITMAP back = theme->Bmp(kBackImage);
    const SIZE size = BitmapSize(back);
    // Passed by address because the bitmap may be replaced; DrawPanel must therefore run
    // afterwards to fill it.
    FitBackBuffer(m_hMemDC, &m_hMemBitmap, &m_hOldBitmap, size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1,
                  "CDlgMultipleScore::ApplyTheme");
    PlaceOnTheme(SWP_NOREDRAW);
    theme->SetWindowRgnFromBitmap(GetSafeHwnd(), back, 20, kKey);
    for (int i = 0; i < kButtons; ++i) {
        if (m_aButtons[i].GetSafeHwnd() == nullptr)
            continue;
        const RECT r = ButtonRect(i, size.cx);
        m_aButtons[i].SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    DrawPanel();
    Invalidate(FALSE);
}

namespace {

// The right and bottom edges are outside, as usual for a RECT: x from 186 to 215 and y from 129 to
// 151 hit.
bool OnLink(CPoint point)
{
    const RECT& r = CDlgMultipleScore::kLinkHot;
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

}  // namespace

void CDlgMultipleScore::OnMouseMove(UINT flags, CPoint point)
{
    // Has to be set at every move, since Windows puts the class's arrow back before each one.
    if (OnLink(point))
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    CWnd::OnMouseMove(flags, point);
}

void CDlgMultipleScore::OnLButtonDown(UINT flags, CPoint point)
{
    if (OnLink(point))
        OpenPageURL(GetMemberURL().c_str());  // an http or https page only
    CWnd::OnLButtonDown(flags, point);
}

// The base handler is not called, so the popup is not destroyed; the close request is posted to
// the frame instead.
void CDlgMultipleScore::OnClose()
{
    if (m_pFrame != nullptr && m_pFrame->GetSafeHwnd())
        m_pFrame->PostMessage(WM_CLOSE, 0, 0);
}

// The order matters: GDI will not delete a bitmap that is still selected into a DC. The null
// handles then make DrawPanel and OnPaint skip their work.
void CDlgMultipleScore::OnDestroy()
{
    if (m_hMemDC != nullptr) {
        if (m_hOldBitmap != nullptr)
            SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hMemBitmap != nullptr) {
        DeleteObject(m_hMemBitmap);
        m_hMemBitmap = nullptr;
    }
    CWnd::OnDestroy();
}
