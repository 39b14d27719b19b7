/*
 * Draws a countdown clock as a child window, with the face chosen by a state number and two digits
 * on top, and plays an animation once the time is up. Start picks the state and one of two timers;
 * the count timer ends in Expire, which switches to the animation timer, and that loops until
 * Start or Stop. Both phases share m_nCount, as seconds left or as the animation frame, so the two
 * timers must not run together. DrawTimer composes everything in an off-screen surface, and
 * OnPaint only copies that surface to the window.
 */
#include "client/windows/CtrlTimer.h"

#include "client/theme/Theme.h"
#include "client/windows/TableWindowClass.h"
#include "client/windows/TableWindowHost.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

namespace {

constexpr const char* kFaceImage = "timerBack.png";
constexpr const char* kDigitImage = "timernumber.png";
constexpr const char* kAnimImage = "timer3.bmp";
constexpr UINT kSaveBits = 0x800;
// The two digits overlap by twice this.
constexpr int kDigitInset = 3;

} // namespace

BEGIN_MESSAGE_MAP(CCtrlTimer, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CCtrlTimer::CCtrlTimer(ITableWindowHost* host, CTheme* theme) : m_pHost(host), m_pTheme(theme) {}

CCtrlTimer::~CCtrlTimer()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// The face picture is a strip of kFaceFrames equal frames side by side, so one frame's width is
// the clock's width. Returns 0 by 0 when the theme or the picture is missing.
SIZE CCtrlTimer::FaceSize() const
{
    int w = 0, h = 0;
    if (m_pTheme == nullptr || !m_pTheme->Images().ImageSize(kFaceImage, &w, &h))
        return SIZE{0, 0};
    return SIZE{w / kFaceFrames, h};
}

BOOL CCtrlTimer::CreateInOwner(CWnd* owner, UINT id)
{
    if (!RegisterTableWindowClass("CtrlTimer", kSaveBits))
        return FALSE;
    const SIZE face = FaceSize();
    const RECT rect{0, 0, face.cx, face.cy};
    // OnCreate runs inside this call and makes the drawing surface; if that fails it returns -1,
    // which makes the creation fail too.
    if (!Create("CtrlTimer", "CtrlTimer", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, owner, id))
        return FALSE;
    // The clock stays hidden until Start shows it.
    ShowWindow(SW_HIDE);
    return TRUE;
}

int CCtrlTimer::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    const SIZE face = FaceSize();
    return m_surface.Make(face.cx, face.cy, "CCtrlTimer::OnCreate") ? 0 : -1;
}

void CCtrlTimer::OnPaint()
{
    CPaintDC dc(this);
    const SIZE face = FaceSize();
    if (m_surface.Dc())
        BitBlt(dc.GetSafeHdc(), 0, 0, face.cx, face.cy, m_surface.Dc(), 0, 0, SRCCOPY);
}

// Begins a countdown for a state below kAnimState, or goes straight to the animation for
// kAnimState, where the seconds are ignored. A state outside that range is logged and leaves a
// running countdown alone.
void CCtrlTimer::Start(int state, int seconds)
{
    if (state < 0 || state > kAnimState) {
        TheLog().Printf("【CCtrlTimer::Start】state %d refused", state);
        return;
    }
    if (!GetSafeHwnd())
        return;
    // Both timers change m_nCount, so one left over from an earlier start would disturb the new
    // count.
    KillTimer(kCountTimer);
    KillTimer(kAnimTimer);
    m_nState = state;
    m_nCount = seconds;
    ShowWindow(SW_SHOW);
    if (state < kAnimState) {
        SetTimer(kCountTimer, kCountMs);
    } else {
        m_nCount = 0;
        SetTimer(kAnimTimer, kAnimMs);
    }
    DrawTimer(m_surface.Dc());
}

// Adapts to a new theme without touching the timers, state or count. The surface is remade first,
// as the new face may differ in size, and then the window is resized to match.
void CCtrlTimer::ApplyTheme()
{
    if (!GetSafeHwnd())
        return;
    const SIZE face = FaceSize();
    if (face.cx <= 0 || face.cy <= 0 || !m_surface.Make(face.cx, face.cy, "CCtrlTimer::ApplyTheme"))
        return;
    SetWindowPos(nullptr, 0, 0, face.cx, face.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DrawTimer(m_surface.Dc());
    Invalidate(FALSE);
}

// Only stops the ticking; the window stays visible with its last picture.
void CCtrlTimer::Stop()
{
    if (!GetSafeHwnd())
        return;
    KillTimer(kCountTimer);
    KillTimer(kAnimTimer);
}

// Limits the extra seconds taken off in one tick: 12 stays 12, 45 becomes 20, and -3 or 101 gives
// 0.
int CCtrlTimer::ClampCatchUp(int seconds)
{
    // A clock set back gives nothing to take off.
    if (seconds < 0 || seconds > 100)
        return 0;
    if (seconds >= 20 && seconds <= 99)
        return 20;
    return seconds;
}

void CCtrlTimer::Digits(int count, int* tens, int* ones)
{
    // Limits the number to 0 through kMaxShown before splitting it; a shown 7 gives tens 0 and
    // ones 7, so the leading zero is drawn.
    const int shown = count < 0 ? 0 : (count > kMaxShown ? kMaxShown : count);
    *tens = shown / 10;
    *ones = shown % 10;
}

POINT CCtrlTimer::TensOrigin(int fw, int fh, int dw, int dh)
{
    // Centres a pair of digits, then moves each one inwards. For a 60 by 60 face and 20 by 30
    // digits, the tens go to (10 + 3, 15) = (13, 15) and the ones to (10 + 20 - 3, 15) = (27, 15).
    return POINT{(fw - dw * 10 / 5) / 2 + kDigitInset, (fh - dh) / 2};
}

POINT CCtrlTimer::OnesOrigin(int fw, int fh, int dw, int dh)
{
    return POINT{(fw - dw * 10 / 5) / 2 + dw - kDigitInset, (fh - dh) / 2};
}

void CCtrlTimer::DrawTimer(HDC dc)
{
    Gdiplus::Bitmap* face = m_pTheme ? m_pTheme->Png(kFaceImage) : nullptr;
    if (dc == nullptr || face == nullptr)
        return;
    const int fw = int(face->GetWidth()) / kFaceFrames, fh = int(face->GetHeight());
    if (m_pHost && GetSafeHwnd()) {
        RECT rect{};
        GetWindowRect(&rect);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&rect);
        // The table's picture goes in first and covers the previous drawing; without it, old
        // digits could show through transparent parts of the face. The rectangle has been
        // converted to the parent's client coordinates.
        m_pHost->CopyTableUnder(dc, rect);
    }
    Gdiplus::Graphics(dc).DrawImage(face, 0, 0, m_nState * fw, 0, fw, fh, Gdiplus::UnitPixel);
    if (m_nState < kAnimState)
        DrawDigits(dc, fw, fh);
    else
        DrawAnimFrame(dc, fw, fh);
}

// Relies on DrawTimer for a non-null m_pTheme, since that returns early without a face image. A
// count of 0 shows the bare face.
void CCtrlTimer::DrawDigits(HDC dc, int fw, int fh)
{
    Gdiplus::Bitmap* digits = m_pTheme->Png(kDigitImage);
    if (m_nCount == 0 || digits == nullptr)
        return;
    const int dw = int(digits->GetWidth()) / 10, dh = int(digits->GetHeight());
    int tens = 0, ones = 0;
    Digits(m_nCount, &tens, &ones);
    const POINT t = TensOrigin(fw, fh, dw, dh), o = OnesOrigin(fw, fh, dw, dh);
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(digits, int(t.x), int(t.y), tens * dw, 0, dw, dh, Gdiplus::UnitPixel);
    graphics.DrawImage(digits, int(o.x), int(o.y), ones * dw, 0, dw, dh, Gdiplus::UnitPixel);
}

void CCtrlTimer::DrawAnimFrame(HDC dc, int fw, int fh)
{
    HBITMAP strip = m_pTheme->Bmp(kAnimImage);
    int w = 0, h = 0;
    if (strip == nullptr || !m_pTheme->Images().ImageSize(kAnimImage, &w, &h))
        return;
    const int aw = w / kAnimFrames, ah = h;
    // An index outside the strip falls back to the first frame, so the copy never reads beyond the
    // picture.
    const int frame = m_nCount < 0 || m_nCount >= kAnimFrames ? 0 : m_nCount;
    // A DC of this call's own: the theme's shared one is also used by the render thread.
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, strip);
    BitBlt(dc, (fw - aw) / 2 + 1, (fh - ah) / 2 + 1, aw, ah, memory, frame * aw, 0, SRCCOPY);
    // The bitmap must be selected out again before the DC is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CCtrlTimer::OnTimer(UINT_PTR id)
{
    if (id == kCountTimer) {
        const int lapse = ClampCatchUp(m_pHost ? m_pHost->GetDragSeconds() : 0);
        // These seconds come on top of the one CountTick takes off. With 10 left and 3 reported by
        // the host, the clock goes to 7 here and then shows 6. ClearDragSeconds below keeps them
        // from being taken off again.
        m_nCount -= lapse;
        // Checked before CountTick, so a count of 1 first becomes a bare face and expires on the
        // following tick.
        if (m_nCount <= 0) {
            Expire();
            return;
        }
        CountTick();
    } else if (id == kAnimTimer) {
        AnimTick();
    }
    if (m_pHost)
        m_pHost->ClearDragSeconds();
    Default();
}

// The host must be asked while m_nState still holds the seat position, before it is overwritten
// with kAnimState.
void CCtrlTimer::Expire()
{
    // A watcher's clock only shows the time: the time-out is the player's own client's to act on.
    if (m_pHost && !m_pHost->IsWatcher() && m_pHost->IsOwnSeatAtPosition(m_nState))
        m_pHost->OnCountdownExpired();
    KillTimer(kCountTimer);
    m_nCount = 0;
    m_nState = kAnimState;
    DrawTimer(m_surface.Dc());
    SetTimer(kAnimTimer, kAnimMs);
}

void CCtrlTimer::CountTick()
{
    m_nCount -= 1;
    // Tested on every tick, so an undisturbed countdown in state 3 plays the voice at 5, 4, 3, 2,
    // 1 and 0.
    if (m_nCount <= 5 && m_nState == 3 && m_pHost && !m_pHost->IsWatcher())
        m_pHost->PlayVoice(kWarnAction, kWarnCode);
    DrawTimer(m_surface.Dc());
    Invalidate(FALSE);
}

void CCtrlTimer::AnimTick()
{
    m_nCount += 1;
    // Wraps to the first frame, so the animation repeats until a timer is stopped from outside.
    if (m_nCount >= kAnimFrames)
        m_nCount = 0;
    DrawTimer(m_surface.Dc());
    Invalidate(FALSE);
}
