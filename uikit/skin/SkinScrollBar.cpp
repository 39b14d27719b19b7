/*
 * Draws and runs a scroll bar as a child window. Page, total and position are the model; Layout
 * turns them into arrow and thumb rectangles, Render paints these into a back buffer, and WM_PAINT
 * only copies that buffer. Mouse and timer messages change the pressed and hovered parts and move
 * the position, which is posted to the owner. After a change, geometry must be brought up to date
 * before Render, because drawing and hit testing both read the stored thumb size and offset.
 */
#include "uikit/skin/SkinScrollBar.h"

#include "host/gdi/afx/DC.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

// Shared by all bars and not owned. Setting it repaints nothing; a bar picks it up at its next
// Render.
HBITMAP g_skinImage = nullptr;

constexpr int kColumns = 8;
constexpr int kRows = 3;
constexpr int kVerticalSlice = 4;  // pixels of one middle slice of a vertical thumb

}  // namespace

CSkinScrollBar::CSkinScrollBar(BOOL vertical) : m_bVertical(vertical ? TRUE : FALSE) {}

CSkinScrollBar::~CSkinScrollBar()
{
    FreeBuffers();
}

void CSkinScrollBar::SetSkinImage(HBITMAP image)
{
    g_skinImage = image;
}

HBITMAP CSkinScrollBar::GetSkinImage()
{
    return g_skinImage;
}

BOOL CSkinScrollBar::Create(CWnd* owner, const RECT& rect, UINT id)
{
    if (!owner || !owner->GetSafeHwnd())
        return FALSE;
    m_pOwner = owner;
    // CS_DBLCLKS makes Windows send WM_LBUTTONDBLCLK, which WindowProc treats as another press, so
    // fast clicking loses no step.
    LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(windowClass, "", WS_CHILD | WS_VISIBLE, rect, owner, id))
        return FALSE;
    m_hImageDC = ::CreateCompatibleDC(nullptr);
    if (!m_hImageDC) {
        TheLog().Printf("CreateCompatibleDC Error!");
        // Destroying the window sends WM_DESTROY, whose handler frees whatever was made so far.
        DestroyWindow();
        return FALSE;
    }
    if (!MakeBackBuffer(rect.right - rect.left, rect.bottom - rect.top)) {
        TheLog().Printf("CreateCompatibleBitmap Error!");
        DestroyWindow();
        return FALSE;
    }
    // A WM_SIZE sent while the window was being made would have found no back buffer, so the first
    // picture is drawn here.
    Layout();
    Render();
    return TRUE;
}

BOOL CSkinScrollBar::MakeBackBuffer(int width, int height)
{
    // The original bitmap is selected back first, because a bitmap still selected into a device
    // context cannot be deleted.
    if (m_hBackDC) {
        ::SelectObject(m_hBackDC, m_hOldBack);
        ::DeleteDC(m_hBackDC);
        m_hBackDC = nullptr;
    }
    if (m_hBackBitmap)
        ::DeleteObject(m_hBackBitmap);
    m_hBackBitmap = nullptr;
    m_backSize = SIZE{0, 0};
    // The bitmap is made from the screen's context: a new memory context holds a monochrome
    // bitmap, and one compatible with it would be monochrome too.
    HDC screen = ::GetDC(nullptr);
    m_hBackDC = ::CreateCompatibleDC(screen);
    // At least 1 by 1, so a bar collapsed to nothing still gets a usable bitmap.
    m_hBackBitmap = m_hBackDC ? ::CreateCompatibleBitmap(screen, std::max(width, 1), std::max(height, 1)) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (!m_hBackBitmap)
        return FALSE;
    m_hOldBack = ::SelectObject(m_hBackDC, m_hBackBitmap);
    // The size as asked for, 0 included, so that WM_SIZE can compare it with the window's.
    m_backSize = SIZE{width, height};
    return TRUE;
}

void CSkinScrollBar::FreeBuffers()
{
    if (m_hBackDC) {
        ::SelectObject(m_hBackDC, m_hOldBack);
        ::DeleteDC(m_hBackDC);
    }
    if (m_hBackBitmap)
        ::DeleteObject(m_hBackBitmap);
    if (m_hImageDC)
        ::DeleteDC(m_hImageDC);
    // Cleared because this runs on WM_DESTROY and again in the destructor; the second run then
    // finds nothing to free.
    m_hBackDC = nullptr;
    m_hBackBitmap = nullptr;
    m_hImageDC = nullptr;
}

// The arrows are squares as long as the bar is thick: a vertical bar 16 wide has arrows of 16.
// Without a window the result is 0.
int CSkinScrollBar::ArrowLength() const
{
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    return m_bVertical ? client.right : client.bottom;
}

int CSkinScrollBar::BarLength() const
{
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    return m_bVertical ? client.bottom : client.right;
}

// The largest position: total 100 and page 20 give 80, and a page larger than the total gives 0.
int CSkinScrollBar::Limit() const
{
    return std::max(m_nTotal - m_nPage, 0);
}

// Works out both arrows and the thumb from the client size. A vertical bar of 16 by 200 has arrows
// at 0..16 and 184..200 and a track of 168; with page 20 of 100 the thumb is 168 * 20 / 100 = 33
// long.
void CSkinScrollBar::Layout()
{
    RECT client{};
    GetClientRect(&client);
    const int W = client.right;
    const int H = client.bottom;
    if (m_bVertical) {
        m_rcFirst = RECT{0, 0, W, W};
        m_rcSecond = RECT{0, H - W, W, H};
    } else {
        m_rcFirst = RECT{0, 0, H, H};
        m_rcSecond = RECT{W - H, 0, W, H};
    }
    m_nThumbWidth = m_nThumbHeight = 0;
    const int track = TrackLength();
    // No thumb when everything fits on one page or the arrows leave no track. The product is taken
    // in 64 bits so large totals cannot overflow it, and the thumb is at least 2 pixels long.
    if (m_nPage < m_nTotal && track > 0) {
        const int length = std::max(int(static_cast<long long>(track) * m_nPage / m_nTotal), 2);
        m_nThumbWidth = m_bVertical ? W : length;
        m_nThumbHeight = m_bVertical ? length : H;
    }
    PlaceThumb();
}

// Maps the position onto the free part of the track; the thumb's size must be current. With track
// 168, thumb 33 and position 40 of 80, the offset is 135 * 40 / 80 = 67. The early return also
// keeps the divisor above 0.
void CSkinScrollBar::PlaceThumb()
{
    m_nThumbOffset = 0;
    if (m_nTotal == 0 || m_nThumbWidth == 0 || m_nThumbHeight == 0 || m_nTotal - m_nPage <= 0)
        return;
    m_nThumbOffset =
        int(static_cast<long long>(TrackLength() - ThumbLength()) * m_nPos / (m_nTotal - m_nPage));
}

RECT CSkinScrollBar::GetThumbRect() const
{
    const int start = ArrowLength() + m_nThumbOffset;
    if (m_bVertical)
        return RECT{0, start, m_nThumbWidth, start + m_nThumbHeight};
    return RECT{start, 0, start + m_nThumbWidth, m_nThumbHeight};
}

int CSkinScrollBar::PartAt(POINT point) const
{
    RECT client{};
    GetClientRect(&client);
    if (!PtInRect(&client, point))
        return kNone;
    // The arrows are tested before the track, so they win where a very short bar makes the areas
    // overlap.
    if (PtInRect(&m_rcFirst, point))
        return kFirstArrow;
    if (PtInRect(&m_rcSecond, point))
        return kSecondArrow;
    const int along = Along(point);
    const int thumbStart = ArrowLength() + m_nThumbOffset;
    if (along < thumbStart)
        return kPageBefore;
    if (along < thumbStart + ThumbLength())
        return kThumb;
    // Without a thumb its length is 0, so the whole track between the arrows counts as this part.
    return kPageAfter;
}

void CSkinScrollBar::SetScrollSize(int page, int total)
{
    if (page <= 0 || total <= 0)
        return;
    m_nPage = page;
    m_nTotal = total;
    // The owner is not told of this reset; no message is posted here.
    m_nPos = 0;
    if (!m_hWnd)
        return;
    Layout();
    Render();
}

void CSkinScrollBar::SetScrollPos(int position, BOOL redraw)
{
    // Clamped to what can be scrolled, and not posted to the owner. With redraw FALSE the old
    // picture stays until a later repaint.
    m_nPos = std::clamp(position, 0, Limit());
    PlaceThumb();
    if (redraw)
        Repaint();
}

void CSkinScrollBar::ScrollBy(int delta, BOOL redraw, int minimum, int maximum)
{
    if (minimum < 0 || (maximum != 0 && minimum > maximum))
        return;
    // Summed in 64 bits so that a large delta cannot overflow. From position 10, a delta of 5 with
    // maximum 12 gives 12; a bound of 0 means no bound, and the final clamp applies in any case.
    long long position = static_cast<long long>(m_nPos) + delta;
    if (minimum != 0)
        position = std::max<long long>(position, minimum);
    if (maximum != 0)
        position = std::min<long long>(position, maximum);
    position = std::clamp<long long>(position, 0, Limit());
    // Posted for every non-zero delta, even when the clamp leaves the position as it was: a step
    // of -1 at 0 posts 0. Being posted, it is handled after the bar itself has moved.
    if (m_pOwner && m_pOwner->GetSafeHwnd() && delta != 0)
        ::PostMessage(m_pOwner->GetSafeHwnd(), kPositionMessage, WPARAM(position), 0);
    SetScrollPos(int(position), redraw);
}

void CSkinScrollBar::Repaint()
{
    Render();
    if (m_hWnd) {
        // No background erase is asked for, since the back buffer covers the bar; UpdateWindow
        // then paints at once.
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Copies the piece (cellX, cellY, cellW, cellH) of one image cell onto (x, y, w, h), scaled.
void CSkinScrollBar::DrawCell(int column, int row, int cellX, int cellY, int cellW, int cellH, int x, int y, int w,
                              int h)
{
    BITMAP image{};
    // GetObject yields 0 without a valid image, so nothing is drawn then.
    if (w <= 0 || h <= 0 || cellW <= 0 || cellH <= 0 || !::GetObject(g_skinImage, sizeof image, &image))
        return;
    // With an image of 128 by 48 a cell is 16 by 16, and column 5, row 2 starts at (80, 32).
    const int cw = image.bmWidth / kColumns;
    const int ch = image.bmHeight / kRows;
    ::StretchBlt(m_hBackDC, x, y, w, h, m_hImageDC, column * cw + cellX, row * ch + cellY, cellW, cellH, SRCCOPY);
}

void CSkinScrollBar::DrawTrack(int column)
{
    BITMAP image{};
    ::GetObject(g_skinImage, sizeof image, &image);
    const int cellAlong = m_bVertical ? image.bmHeight / kRows : image.bmWidth / kColumns;
    const int cellAcross = m_bVertical ? image.bmWidth / kColumns : image.bmHeight / kRows;
    const int arrow = ArrowLength();
    const int end = BarLength() - arrow;
    // Lays tiles one arrow long from arrow to arrow. The arrow > 0 test matters because a step of
    // 0 would never end the loop.
    for (int at = arrow; arrow > 0 && at < end; at += arrow) {
        // The last piece is cut, and so is its source.
        const int length = std::min(arrow, end - at);
        // A track of 168 with arrows of 16 takes ten whole tiles and a last one of 8, which reads
        // only 8 of a 16 pixel cell and so is not squeezed.
        const int source = std::max(cellAlong * length / arrow, 1);
        if (m_bVertical)
            DrawCell(column, 0, 0, 0, cellAcross, source, 0, at, arrow, length);
        else
            DrawCell(column, 0, 0, 0, source, cellAcross, at, 0, length, arrow);
    }
}

void CSkinScrollBar::DrawThumb(int column, int row)
{
    const int length = ThumbLength();
    if (length <= 0)
        return;
    BITMAP image{};
    ::GetObject(g_skinImage, sizeof image, &image);
    const int cellAlong = m_bVertical ? image.bmHeight / kRows : image.bmWidth / kColumns;
    const int cellAcross = m_bVertical ? image.bmWidth / kColumns : image.bmHeight / kRows;
    const int arrow = ArrowLength();
    const int start = arrow + m_nThumbOffset;
    // Caps of half an arrow from the cell's two ends; a thumb shorter than an arrow halves itself.
    const int cap = std::min(arrow / 2, length / 2);
    // The tail takes what the cap leaves: a thumb of 5 gets 2 and 3, so the two always fill a
    // short thumb without overlapping.
    const int tail = std::min(arrow / 2, length - cap);
    const int capSource = cellAlong / 2;
    auto piece = [&](int srcAt, int srcLen, int at, int len) {
        if (m_bVertical)
            DrawCell(column, row, 0, srcAt, cellAcross, srcLen, 0, at, arrow, len);
        else
            DrawCell(column, row, srcAt, 0, srcLen, cellAcross, at, 0, len, arrow);
    };
    piece(0, capSource, start, cap);
    piece(cellAlong - capSource, capSource, start + length - tail, tail);
    const int slice = m_bVertical ? kVerticalSlice : std::max(arrow / 2, 1);
    const int sliceSource = std::max(arrow > 0 ? cellAlong * slice / arrow : 1, 1);
    // The middle is repeated from a strip at the centre of the cell: for a cell and arrow of 16
    // and a slice of 4, source pixels 6 to 9.
    const int middleSource = std::max(cellAlong / 2 - sliceSource / 2, 0);
    // A thumb of 33 with caps of 8 leaves 17, filled by four slices of 4 and one of 1.
    for (int at = start + cap; at < start + length - tail; at += slice)
        piece(middleSource, sliceSource, at, std::min(slice, start + length - tail - at));
}

void CSkinScrollBar::Render()
{
    if (!m_hBackDC)
        return;
    // The grey fill remains as the whole picture when there is no skin image.
    RECT client{0, 0, m_backSize.cx, m_backSize.cy};
    ::FillRect(m_hBackDC, &client, HBRUSH(::GetStockObject(LTGRAY_BRUSH)));
    if (!g_skinImage || !m_hImageDC)
        return;
    // The image is selected only while drawing and released at the end: a bitmap can be in one
    // device context at a time, and all bars share this one.
    HGDIOBJ old = ::SelectObject(m_hImageDC, g_skinImage);
    const int base = m_bVertical ? 0 : 4;
    DrawTrack(base + 3);
    // Pressed wins over hovered when a part is both.
    auto rowOf = [&](int part) { return m_nPressed == part ? 2 : (m_nHover == part ? 1 : 0); };
    BITMAP image{};
    ::GetObject(g_skinImage, sizeof image, &image);
    const int cw = image.bmWidth / kColumns;
    const int ch = image.bmHeight / kRows;
    const RECT* arrows[2] = {&m_rcFirst, &m_rcSecond};
    const int parts[2] = {kFirstArrow, kSecondArrow};
    for (int i = 0; i < 2; ++i) {
        const RECT& r = *arrows[i];
        DrawCell(base + i, rowOf(parts[i]), 0, 0, cw, ch, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    DrawThumb(base + 2, rowOf(kThumb));
    ::SelectObject(m_hImageDC, old);
}

void CSkinScrollBar::StopRepeat()
{
    if (m_hWnd)
        KillTimer(kRepeatTimer);
    m_bRepeating = FALSE;
}

void CSkinScrollBar::OnButtonDown(POINT point)
{
    m_nPressed = PartAt(point);
    switch (m_nPressed) {
    case kFirstArrow: ScrollBy(-1, TRUE); break;
    case kPageBefore: ScrollBy(-3, TRUE); break;
    case kPageAfter: ScrollBy(3, TRUE); break;
    case kSecondArrow: ScrollBy(1, TRUE); break;
    // Remembers where the thumb was gripped, so it does not jump to the pointer: a press at 90 on
    // a thumb starting at 83 stores 7.
    case kThumb: m_nDragOffset = Along(point) - (ArrowLength() + m_nThumbOffset); break;
    default: break;
    }
    // Checked after the first step, so a press that already reached the end starts no timer.
    const bool more = (m_nPressed == kFirstArrow && m_nPos >= 1) ||
                      (m_nPressed == kSecondArrow && m_nPos + m_nPage < m_nTotal);
    if (more && SetTimer(kRepeatTimer, kRepeatMs, nullptr))
        m_bRepeating = TRUE;
    Repaint();
}

void CSkinScrollBar::OnRepeat()
{
    if (!IsWindowVisible()) {
        StopRepeat();
        return;
    }
    if (!m_bRepeating)
        return;
    const bool first = m_nPressed == kFirstArrow;
    auto atEnd = [&] { return first ? m_nPos < 1 : m_nPos + m_nPage >= m_nTotal; };
    if (m_nPressed != kFirstArrow && m_nPressed != kSecondArrow) {
        StopRepeat();
        return;
    }
    if (atEnd()) {
        StopRepeat();
        return;
    }
    ScrollBy(first ? -1 : 1, TRUE);
    // Stops straight after the last step instead of waiting for one more tick.
    if (atEnd())
        StopRepeat();
}

void CSkinScrollBar::OnMove(POINT point)
{
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_bTracking = ::TrackMouseEvent(&track);
    }
    const int part = PartAt(point);
    // The page areas have no hovered look, so moving over them counts as hovering nothing.
    const int hover = (part == kFirstArrow || part == kThumb || part == kSecondArrow) ? part : kNone;
    bool changed = hover != m_nHover;
    m_nHover = hover;
    const int room = TrackLength() - ThumbLength();
    // The room > 0 test protects the division below when the thumb fills the track.
    if (m_nPressed == kThumb && ThumbLength() > 0 && room > 0) {
        const long long moved = Along(point) - m_nDragOffset - ArrowLength();
        // The reverse of PlaceThumb: grip 7 and pointer at 107 with arrows of 16 give 84, and 84 *
        // 80 / 135 = 49.
        const int position = int(moved * (m_nTotal - m_nPage) / room);
        // A result outside the range is dropped rather than clamped, and an unchanged position is
        // not posted again.
        if (position >= 0 && position <= Limit() && position != m_nPos) {
            if (m_pOwner && m_pOwner->GetSafeHwnd())
                ::PostMessage(m_pOwner->GetSafeHwnd(), kPositionMessage, WPARAM(position), 0);
            // Not redrawn here, because the repaint at the end covers the thumb and the hover
            // change together.
            SetScrollPos(position, FALSE);
            changed = true;
        }
    }
    if (changed)
        Repaint();
}

// Leaving the bar ends the press, the drag and the repeat. Windows drops the tracking request once
// it has reported the leave, so m_bTracking is cleared and the next move asks again.
void CSkinScrollBar::ClearPointerState()
{
    m_bTracking = FALSE;
    m_nPressed = kNone;
    m_nHover = kNone;
    StopRepeat();
    Repaint();
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep negative coordinates negative.
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erase as done, which avoids flicker before the buffer is copied.
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        if (m_hBackDC)
            ::BitBlt(dc.GetSafeHdc(), 0, 0, m_backSize.cx, m_backSize.cy, m_hBackDC, 0, 0, SRCCOPY);
        return 0;
    }
    case WM_SIZE: {
        const int width = LOWORD(lParam);
        const int height = HIWORD(lParam);
        // Rebuilt only once Create has made a buffer and only when the size really differs.
        if (m_hBackDC && (width != m_backSize.cx || height != m_backSize.cy) && !MakeBackBuffer(width, height))
            TheLog().Printf("CreateCompatibleBitmap Error!");
        Layout();
        Render();
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(point);
        return 0;
    case WM_LBUTTONUP:
        m_nPressed = kNone;
        StopRepeat();
        Repaint();
        return 0;
    case WM_MOUSEMOVE:
        OnMove(point);
        return 0;
    case WM_MOUSELEAVE:
        ClearPointerState();
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            OnRepeat();
            return 0;
        }
        break;
    case WM_DESTROY:
        // The window handle is still valid here, so the timer can be stopped.
        StopRepeat();
        FreeBuffers();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
