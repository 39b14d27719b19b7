/*
 * Paints a button from one frame of a horizontal strip and keeps its window shape, hover state and
 * animation in step with that strip. SetBitmap or SetGdipImage has to succeed first: it sets frame
 * size, default runs, shape and timer, and SetStateFrames is refused without a strip or image.
 * Mouse messages change m_bHover and timer ticks advance m_nFrameStep; both end in Redraw, after
 * which DrawItem picks the state, then the frame, then the bitmap or image path. At most one of
 * m_hBitmap and m_pImage is set, and neither is owned.
 */
#include "uikit/skin/SkinButton.h"

#include "host/base/gbk.h"
#include "host/gdi/afx/DC.h"
#include "host/kernel/osversion.h"
#include "platform/log/LogFile.h"
#include "uikit/images/KQMemBitmap.h"
#include "uikit/skin/BackBufferSource.h"

namespace {

// Shared by all buttons in the process, not kept per button.
BOOL g_forceMemBitmap = FALSE;

// The 16-bit memory bitmap draws keyed strips on the old systems whose transparent blit is unsound:
// platform 1, version 4.0 or 4.10.
bool IsOldSystem()
{
    OSVERSIONINFOA info{};
    // GetVersionExA needs the structure's size filled in beforehand. If the query fails, the
    // system counts as a new one.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return false;
    return info.dwPlatformId == 1 && info.dwMajorVersion == 4 && (info.dwMinorVersion == 0 || info.dwMinorVersion == 10);
}

}  // namespace

// With size 4, "abcde" is copied as "abc" and 3 is returned. A null buffer or a size of 0 or less
// writes nothing and returns 0.
int CopyWholeCharacters(char* out, int size, LPCSTR text)
{
    if (!out || size <= 0)
        return 0;
    lstrcpynA(out, text, size);
    return lstrlenA(out);
}

CSkinButton::CSkinButton() = default;

// WM_DESTROY sets the region and device context to null once it has freed them, so they are not
// deleted twice. The bitmap, image, font and cursor belong to the caller and stay.
CSkinButton::~CSkinButton()
{
    if (m_hRegion)
        ::DeleteObject(m_hRegion);
    if (m_hMemDC)
        ::DeleteDC(m_hMemDC);
    delete m_pMemStrip;
}

void CSkinButton::ForceMemBitmapPath(BOOL force)
{
    g_forceMemBitmap = force;
}

bool CSkinButton::UseMemBitmapPath()
{
    return g_forceMemBitmap || IsOldSystem();
}

// The caller must have ruled out a frameCount of 0 or less. A 200 pixel strip of 4 frames gives
// frames 50 wide, with state s showing frame s. With another count the runs have length 0, and
// CurrentFrame yields frame 0 for each state until SetStateFrames is called.
BOOL CSkinButton::TakeStrip(int width, int height, int frameCount)
{
    m_nFrameCount = frameCount;
    m_nFrameWidth = width / frameCount;
    m_nFrameHeight = height;
    m_nFrameStep = 0;
    for (int s = 0; s < kStateCount; ++s) {
        m_nRunStart[s] = frameCount == 4 ? s : 0;
        m_nRunLength[s] = frameCount == 4 ? 1 : 0;
    }
    return TRUE;
}

// Takes ownership of region. SetWindowRgn hands its region over to the system, so the window gets
// a copy and the original stays in m_hRegion for ExcludeFromClip. A null region makes the window
// rectangular again.
void CSkinButton::ApplyRegion(HRGN region)
{
    if (m_hRegion)
        ::DeleteObject(m_hRegion);
    m_hRegion = region;
    HRGN windowCopy = nullptr;
    if (region) {
        // CombineRgn writes into an existing region, hence the empty one made first.
        windowCopy = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(windowCopy, region, nullptr, RGN_COPY);
    }
    ::SetWindowRgn(m_hWnd, windowCopy, FALSE);
}

// m_nTimer is -1 while no timer runs, and WM_TIMER checks it. A timerMs of 0 or less just stops
// the animation.
void CSkinButton::RestartTimer(int timerMs)
{
    if (m_nTimer != -1)
        KillTimer(UINT_PTR(m_nTimer));
    m_nTimer = -1;
    if (timerMs > 0 && SetTimer(kAnimTimer, UINT(timerMs), nullptr))
        m_nTimer = int(kAnimTimer);
}

// RDW_UPDATENOW paints before the call returns, so callers must have changed their state first.
void CSkinButton::Redraw()
{
    if (!m_hWnd)
        return;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CSkinButton::SetBitmap(HBITMAP bitmap, int frameCount, int regionFrame, int timerMs, LPCSTR caption, HFONT font,
                            COLORREF colour)
{
    if (!m_hWnd)
        return FALSE;
    // The former look is dropped before the new strip is checked, so after a refusal DrawItem has
    // nothing to draw.
    m_pImage = nullptr;
    m_hBitmap = bitmap;
    m_nFrameCount = frameCount;
    m_nFrameStep = 0;
    // The cached copy belongs to the former bitmap; DrawStrip makes a new one when it needs it.
    delete m_pMemStrip;
    m_pMemStrip = nullptr;
    if (!bitmap)
        return FALSE;
    BITMAP info{};
    if (frameCount <= 0 || !::GetObject(bitmap, sizeof info, &info)) {
        // A frame count of 0 would divide by zero: refused like a negative one.
        if (frameCount == 0)
            TheLog().Printf("【CSkinButton::SetBitmap】a strip of 0 frames");
        m_hBitmap = nullptr;
        m_nFrameCount = 0;
        return FALSE;
    }
    TakeStrip(info.bmWidth, info.bmHeight, frameCount);
    HRGN shape = nullptr;
    if (regionFrame >= 0 && regionFrame < frameCount) {
        // The strip's non-key pixels within the first frame give the window its shape.
        shape = CreateRegionFromBitmap(bitmap, kKeyColor);
        if (shape) {
            HRGN frame = ::CreateRectRgn(0, 0, m_nFrameWidth, m_nFrameHeight);
            ::CombineRgn(shape, shape, frame, RGN_AND);
            ::DeleteObject(frame);
        }
    }
    // shape is null when no region was asked for or none could be made, and the window is then a
    // plain rectangle.
    ApplyRegion(shape);
    SetWindowPos(nullptr, 0, 0, m_nFrameWidth, m_nFrameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RestartTimer(timerMs);
    // A null caption keeps the one set earlier. The caption is set before Redraw so that it
    // appears in the same painting.
    if (caption)
        SetCaption(caption, font, colour);
    Redraw();
    return TRUE;
}

BOOL CSkinButton::SetGdipImage(Gdiplus::Image* image, int frameCount, const POINT* origin, DWORD_PTR extra1,
                               DWORD_PTR extra2, DWORD_PTR extra3, int timerMs)
{
    if (!m_hWnd)
        return FALSE;
    m_hBitmap = nullptr;
    delete m_pMemStrip;
    m_pMemStrip = nullptr;
    m_pImage = nullptr;
    m_nFrameCount = 0;
    m_nFrameStep = 0;
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return FALSE;
    if (frameCount <= 0) {
        TheLog().Printf("【CSkinButton::SetGdipImage】a strip of %d frames", frameCount);
        return FALSE;
    }
    // Stored only after the checks have passed. The image is used at each drawing, so the caller
    // must keep it alive while the button shows it.
    m_pImage = image;
    // The point is copied, so the caller's variable may go away; the flag tells a given 0,0 from
    // no origin.
    m_bHasOrigin = origin != nullptr;
    m_ptOrigin = origin ? *origin : POINT{0, 0};
    m_extra[0] = extra1;
    m_extra[1] = extra2;
    m_extra[2] = extra3;
    TakeStrip(int(image->GetWidth()), int(image->GetHeight()), frameCount);
    ApplyRegion(::CreateRoundRectRgn(0, 0, m_nFrameWidth, m_nFrameHeight, 5, 5));
    SetWindowPos(nullptr, 0, 0, m_nFrameWidth, m_nFrameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RestartTimer(timerMs);
    Redraw();
    return TRUE;
}

BOOL CSkinButton::SetStateFrames(int state, int first, int count)
{
    // The end check subtracts so that a huge first plus count can't overflow. With 8 frames and a
    // count of 2, first 6 passes and 7 is refused.
    if ((!m_hBitmap && !m_pImage) || state < 0 || state >= kStateCount || first < 0 || count < 1 ||
        first > m_nFrameCount - count)
        return FALSE;
    m_nRunStart[state] = first;
    m_nRunLength[state] = count;
    return TRUE;
}

BOOL CSkinButton::SetStateFrames(const int firsts[kStateCount], const int counts[kStateCount])
{
    if ((!m_hBitmap && !m_pImage) || !firsts || !counts)
        return FALSE;
    // All runs are checked before one is stored, so a bad entry leaves the current runs unchanged.
    for (int s = 0; s < kStateCount; ++s) {
        if (firsts[s] < 0 || counts[s] < 1 || firsts[s] > m_nFrameCount - counts[s])
            return FALSE;
    }
    for (int s = 0; s < kStateCount; ++s)
        SetStateFrames(s, firsts[s], counts[s]);
    return TRUE;
}

// A count of 0 means no run has been set and the state shows frame 0. SetStateFrames doesn't
// accept that value back.
void CSkinButton::GetStateFrames(int firsts[kStateCount], int counts[kStateCount]) const
{
    for (int s = 0; s < kStateCount; ++s) {
        firsts[s] = m_nRunStart[s];
        counts[s] = m_nRunLength[s];
    }
}

// The font is kept by handle, not copied, so it must outlive its use here. Nothing is repainted by
// this call.
void CSkinButton::SetCaption(LPCSTR text, HFONT font, COLORREF colour)
{
    if (!text || !*text || !font)
        return;
    CopyWholeCharacters(m_szCaption, kCaptionSize, text);
    m_hCaptionFont = font;
    m_crCaption = colour;
}

// Lets a parent paint its own area through dc without painting over the button. The shape is in
// window coordinates, so it is moved to the button's place in the parent before it is subtracted.
void CSkinButton::ExcludeFromClip(CDC* dc)
{
    if (!dc || !m_hWnd || !IsWindowVisible())
        return;
    HWND parent = ::GetParent(m_hWnd);
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    HRGN area = ::CreateRectRgn(0, 0, r.right - r.left, r.bottom - r.top);
    // A shaped button replaces the full rectangle with its own outline, so the parent still paints
    // the corners outside it.
    if (m_hRegion)
        ::CombineRgn(area, m_hRegion, nullptr, RGN_COPY);
    ::OffsetRgn(area, r.left, r.top);
    ::ExtSelectClipRgn(dc->GetSafeHdc(), area, RGN_DIFF);
    ::DeleteObject(area);
}

// The step wraps here and not in the timer, because the run's length depends on the state drawn. A
// run from 4 of length 3 shows 4, 5, 6 and then 4 again. All states share the one counter, so a
// new state goes on from the current step if its run is long enough.
int CSkinButton::CurrentFrame(int state)
{
    if (m_nFrameStep >= m_nRunLength[state])
        m_nFrameStep = 0;
    return m_nRunStart[state] + m_nFrameStep;
}

void CSkinButton::DrawStrip(HDC dc, const RECT& item, int frame)
{
    const int sx = m_nFrameWidth * frame;
    if (UseMemBitmapPath()) {
        // Made once per bitmap and kept until the strip is replaced or the button is destroyed.
        if (!m_pMemStrip) {
            m_pMemStrip = new CKQMemBitmap;
            m_pMemStrip->LoadFromBitmap(m_hBitmap);
            m_pMemStrip->SetTransparentColor(kKeyColor);
        }
        const RECT src{sx, 0, sx + m_nFrameWidth, m_nFrameHeight};
        m_pMemStrip->DrawTransparent(dc, &src, item.left, item.top);
        return;
    }
    // A button taken over from a dialog never saw WM_CREATE: its device context comes now.
    if (!m_hMemDC)
        m_hMemDC = ::CreateCompatibleDC(nullptr);
    if (!m_hMemDC)
        return;
    // The strip is selected just for the copy: a bitmap can be in only one device context at a
    // time, and its owner may want to delete it.
    HGDIOBJ old = ::SelectObject(m_hMemDC, m_hBitmap);
    ::TransparentBlt(dc, item.left, item.top, m_nFrameWidth, m_nFrameHeight, m_hMemDC, sx, 0, m_nFrameWidth,
                     m_nFrameHeight, kKeyColor);
    ::SelectObject(m_hMemDC, old);
}

void CSkinButton::DrawImage(HDC dc, const RECT& item, int frame)
{
    // The picture under the button first, so the image's own alpha shows the table through it.
    HWND parent = ::GetParent(m_hWnd);
    // With no source, parent or back buffer, the image is blended over whatever dc already holds.
    IBackBufferSource* source = GetBackBufferSource();
    HDC back = (source && parent) ? source->GetBackBufferDC(parent) : nullptr;
    if (back) {
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
        ::BitBlt(dc, item.left, item.top, r.right - r.left, r.bottom - r.top, back, r.left, r.top, SRCCOPY);
    }
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(m_pImage, int(item.left), int(item.top), m_nFrameWidth * frame, 0, m_nFrameWidth,
                       m_nFrameHeight, Gdiplus::UnitPixel);
}

void CSkinButton::DrawCaption(HDC dc, const RECT& item)
{
    if (!m_szCaption[0] || !m_hCaptionFont)
        return;
    // Mode, colour and font are put back afterwards, because the device context comes from the
    // caller.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, m_crCaption);
    HGDIOBJ oldFont = ::SelectObject(dc, m_hCaptionFont);
    RECT r = item;
    ::DrawText(dc, m_szCaption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, oldFont);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || (!m_hBitmap && !m_pImage))
        return;
    // The order sets the priority: a disabled button looks disabled even under the mouse, and a
    // press wins over hover. With 4 frames 50 wide, a pressed button has state 2, frame 2, and is
    // read from x 100 of the strip.
    int state = kNormal;
    if (item->itemState & ODS_DISABLED)
        state = kDisabled;
    else if (item->itemState & ODS_SELECTED)
        state = kPressed;
    else if (m_bHover)
        state = kHover;
    const int frame = CurrentFrame(state);
    if (m_hBitmap)
        DrawStrip(item->hDC, item->rcItem, frame);
    else
        DrawImage(item->hDC, item->rcItem, frame);
    DrawCaption(item->hDC, item->rcItem);
    m_nDrawnState = state;
    m_nDrawnFrame = frame;
}

// An unchanged state returns at once, which spares a repaint on each mouse move. While hovered the
// button holds the capture, so moves outside it still arrive and let OnMouseMove end the hover.
// Just its own capture is released.
void CSkinButton::SetHover(BOOL hover)
{
    if (hover == m_bHover)
        return;
    // Set before Redraw, which paints at once and reads it in DrawItem.
    m_bHover = hover;
    if (hover) {
        SetCapture();
        if (m_hHoverCursor)
            ::SetCursor(m_hHoverCursor);
    } else if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
    }
    Redraw();
}

// A tracking request ends once its message has been sent, so OnMouseMove makes a new one on each
// move.
void CSkinButton::TrackLeaveAndHover()
{
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1;
    ::TrackMouseEvent(&track);
}

// Hover starts only with the left button up, so dragging from elsewhere across the button doesn't
// light it.
void CSkinButton::OnMouseMove(LPARAM lParam)
{
    RECT client{};
    GetClientRect(&client);
    // Under capture the pointer can be left of or above the button; the casts keep the sign, so
    // 0xFFFB is read as -5 and not 65531.
    const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (!PtInRect(&client, at))
        SetHover(FALSE);
    else if (::GetCapture() != m_hWnd && !(::GetKeyState(VK_LBUTTON) & 0x8000))
        SetHover(TRUE);
    TrackLeaveAndHover();
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        m_hMemDC = ::CreateCompatibleDC(nullptr);
        if (!m_hMemDC) {
            TheLog().Printf("【CSkinButton::OnCreate】no memory device context");
            // Returning -1 from WM_CREATE makes the window's creation fail.
            return -1;
        }
        return r;
    }
    case WM_DESTROY:
        // The timer has to be stopped while the window still exists. m_pMemStrip is left for the
        // destructor.
        if (m_nTimer != -1)
            KillTimer(UINT_PTR(m_nTimer));
        m_nTimer = -1;
        if (m_hRegion)
            ::DeleteObject(m_hRegion);
        m_hRegion = nullptr;
        if (m_hMemDC)
            ::DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
        return CButton::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND:
        // Reports the background as erased without painting it, so there is no flash before
        // DrawItem draws.
        return 1;
    case WM_TIMER:
        // Ticks of other timers go on to the base class. The step just counts up here;
        // CurrentFrame brings it back into range.
        if (wParam == kAnimTimer && m_nTimer != -1) {
            ++m_nFrameStep;
            Redraw();
            return 0;
        }
        break;
    case WM_MOUSEMOVE: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        OnMouseMove(lParam);
        return r;
    }
    case WM_MOUSELEAVE:
    case WM_KILLFOCUS: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // Also clears the hover when the focus goes elsewhere, which gives back a capture the
        // button still holds.
        SetHover(FALSE);
        return r;
    }
    case WM_LBUTTONUP: {
        // The button's own click comes first: giving the capture up ends its press.
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        SetHover(FALSE);
        return r;
    }
    case WM_LBUTTONDOWN: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // Follows the base class's handling of the press; if the button was already hovered, this
        // does nothing.
        SetHover(TRUE);
        return r;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
