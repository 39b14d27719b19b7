/*
 * Provides two off-screen device contexts that draw into a bitmap and copy the result to a target
 * DC, plus helpers for the resource module, hex text and bitmap painting. CODMemDC does all its
 * work in the constructor and destructor and keeps the target's coordinates. CODOffscreenDC is
 * driven by Begin and End, can be reused, and has its origin at the rectangle's corner, so callers
 * convert with TargetToLocal. Both keep a plain pointer to the target, which must outlive the
 * buffering. The module handle is cached in one global shared by the whole library.
 */
#include "odctrl/core/ODDrawSurfaces.h"

#include "host/afx/WinApp.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Ends in one of three states: borrowing a printer's handles, buffering, or without a DC when the
// target is null or no compatible DC could be made. Only buffering sets m_bBuffering, and the
// destructor relies on that flag to decide what to release.
CODMemDC::CODMemDC(CDC* target, const RECT* rect, BOOL copyBackground) : m_pTarget(target)
{
    if (target == nullptr)
        return;
    if (target->IsPrinting()) {
        // A printer gets the drawing directly: the object only borrows the target's handles.
        m_bPrinting = target->m_bPrinting;
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        return;
    }
    if (rect != nullptr)
        m_rect = *rect;
    else
        target->GetClipBox(&m_rect);
    if (!CreateCompatibleDC(target))
        return;
    m_bBuffering = TRUE;
    m_bitmap.CreateCompatibleBitmap(target, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    m_pOldBitmap = SelectObject(&m_bitmap);
    // Moves the origin so that drawing at the rectangle's left and top lands on the bitmap's first
    // pixel. For a rectangle starting at (50, 20), target position (50, 20) is bitmap position (0,
    // 0).
    SetWindowOrg(m_rect.left, m_rect.top);
    if (copyBackground)
        BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, target, m_rect.left,
               m_rect.top, SRCCOPY);
}

CODMemDC::~CODMemDC()
{
    if (m_bBuffering) {
        m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this,
                          m_rect.left, m_rect.top, SRCCOPY);
        // The old bitmap goes back in after the copy to the target and before the DC and bitmap
        // are deleted, because a selected bitmap cannot be deleted.
        if (m_pOldBitmap != nullptr)
            SelectObject(m_pOldBitmap);
        DeleteDC();
    } else {
        // Borrowed handles: the target still owns its DC.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
    m_bitmap.DeleteObject();
}

// A buffer still active here is copied to its target, so the target must still exist. To discard
// the drawing, call End(FALSE) first.
CODOffscreenDC::~CODOffscreenDC()
{
    End(TRUE);
}

void CODOffscreenDC::Begin(CDC* target, RECT rect)
{
    if (target == nullptr || m_bActive)
        return;
    if (!CreateCompatibleDC(target))
        return;
    m_pTarget = target;
    m_rect = rect;
    m_bitmap.CreateCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top);
    m_pOldBitmap = SelectObject(static_cast<CGdiObject*>(&m_bitmap));
    m_bActive = TRUE;
}

// Releases both the bitmap and the DC, which lets Begin start again with another target or size. A
// second call does nothing.
void CODOffscreenDC::End(BOOL copyBack)
{
    if (!m_bActive)
        return;
    if (copyBack && m_pTarget != nullptr)
        m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this, 0, 0,
                          SRCCOPY);
    if (m_pOldBitmap != nullptr)
        SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_bitmap.DeleteObject();
    DeleteDC();
    m_bActive = FALSE;
}

// Fills the buffer with what the target shows now, for drawing on top of an existing background.
// It needs an active buffer.
BOOL CODOffscreenDC::CopyFromTarget()
{
    if (!m_bActive || m_pTarget == nullptr)
        return FALSE;
    return BitBlt(0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_pTarget, m_rect.left, m_rect.top,
                  SRCCOPY);
}

RECT CODOffscreenDC::TargetToLocal(RECT rect) const
{
    OffsetRect(&rect, -m_rect.left, -m_rect.top);
    return rect;
}

POINT CODOffscreenDC::TargetToLocal(int x, int y) const
{
    return POINT{x - m_rect.left, y - m_rect.top};
}

// Moves the place that CopyFromTarget reads, End writes and TargetToLocal measures from. The
// bitmap keeps the size it got in Begin.
void CODOffscreenDC::SetTargetRect(int left, int top, int right, int bottom)
{
    m_rect = RECT{left, top, right, bottom};
}

namespace {

HINSTANCE g_hODInstance = nullptr;  // UI thread only
const char* const kResourceTypes[] = {"ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG"};

}  // namespace

HINSTANCE ODCtrlGetInstanceHandle()
{
    if (g_hODInstance == nullptr)
        g_hODInstance = AfxGetInstanceHandle();
    return g_hODInstance;
}

// Passing null empties the cache, so the next ODCtrlGetInstanceHandle takes the application's
// instance again. The result is null if nothing was cached yet.
HINSTANCE ODCtrlSetInstanceHandle(HINSTANCE instance)
{
    HINSTANCE previous = g_hODInstance;
    g_hODInstance = instance;
    return previous;
}

const char* ODCtrlGetResourceTypeName(int index)
{
    // The names in kResourceTypes must stay in the order of the OD_RES_ values, with OD_RES_PNG
    // last, for this bound to hold.
    if (index < 0 || index > OD_RES_PNG)
        return nullptr;
    return kResourceTypes[index];
}

unsigned ODHexToInt(char* text)
{
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    unsigned value = 0;
    unsigned weight = 1;
    // Runs from the last digit to the first, so "2F" gives 15 + 2 * 16 = 47. With a 32-bit
    // unsigned the weight wraps to 0 after eight characters, so only the last eight count.
    for (size_t i = length; i-- > 0; weight *= 16) {
        text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
        const char c = text[i];
        if (c >= '0' && c <= '9')
            value += unsigned(c - '0') * weight;
        else if (c >= 'A' && c <= 'F')
            value += unsigned(c - 'A' + 10) * weight;
    }
    return value;
}

void ODDrawBitmap(CDC* dc, const RECT* rect, HBITMAP bitmap, int mode)
{
    if (dc == nullptr || rect == nullptr || bitmap == nullptr)
        return;
    BITMAP info{};
    // Zero sizes must not get past here: tiling steps by the bitmap's width and height and would
    // never end.
    if (::GetObject(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return;
    HDC src = ::CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(src, bitmap);
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    // In tiled mode a bitmap 40 wide in a rectangle 100 wide is drawn at offsets 0, 40 and 80, the
    // last copy cut to 20.
    if (mode == 1) {
        ::BitBlt(*dc, rect->left, rect->top, std::min(w, int(info.bmWidth)), std::min(h, int(info.bmHeight)), src, 0, 0,
                 SRCCOPY);
    } else if (mode == 3) {
        // Each copy is cut to the bitmap and the rectangle, so nothing lands outside either.
        for (int y = rect->top; y == rect->top || y < rect->bottom; y += info.bmHeight)
            for (int x = rect->left; x == rect->left || x < rect->right; x += info.bmWidth)
                ::BitBlt(*dc, x, y, std::min(int(info.bmWidth), rect->right - x),
                         std::min(int(info.bmHeight), rect->bottom - y), src, 0, 0, SRCCOPY);
    } else {
        ::StretchBlt(*dc, rect->left, rect->top, w, h, src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
    ::SelectObject(src, old);
    ::DeleteDC(src);
}
