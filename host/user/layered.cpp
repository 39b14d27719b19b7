// Window shapes (SetWindowRgn) and layered windows: constant alpha and colour key, or a picture
// with its own alpha given by UpdateLayeredWindow.

#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/user/WindowManager.h"
#include "host/user/internal.h"

#include <algorithm>

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

// Upper limit for either side of a picture; TakePicture refuses anything larger before it
// allocates.
constexpr int kMaxPictureSide = 4096;

// The source DC's pixels of the given size at a logical point, as a 32 bpp picture: a 32 bpp
// source keeps its alpha when it is to be used, others are opaque.
std::unique_ptr<CSurface> TakePicture(HDC source, POINT origin, SIZE size, bool keepAlpha)
{
    // Yields null when the DC has no surface, the size is empty or beyond the limit, or allocation
    // fails; UpdateLayeredWindow turns that into ERROR_INVALID_PARAMETER.
    const CSurface* src = GdiDCSurface(source);
    if (!src || size.cx <= 0 || size.cy <= 0 || size.cx > kMaxPictureSide || size.cy > kMaxPictureSide)
        return nullptr;
    // The origin arrives in the source DC's logical units, while the row reads below count surface
    // pixels.
    LPtoDP(source, &origin, 1);
    auto picture = std::make_unique<CSurface>();
    if (!picture->Allocate(size.cx, size.cy, 32, false, 4, false))
        return nullptr;
    bool alpha = keepAlpha && src->Bpp() == 32;
    std::vector<DWORD> row(size_t(size.cx));
    for (int y = 0; y < size.cy; ++y) {
        int sy = origin.y + y;
        if (sy < 0 || sy >= src->Height())
            continue;
        // Clips the row to the source's width. With origin.x = -3, a width of 10 and a source 5
        // pixels wide, first is 3 and last is min(10, 5 + 3) = 8, so source pixels 0 to 4 land in
        // columns 3 to 7. Pixels outside the source are not written.
        int first = std::max(0, -origin.x);
        int last = std::min(int(size.cx), src->Width() - origin.x);
        if (first >= last)
            continue;
        int n = last - first;
        src->ReadRow(origin.x + first, sy, n, row.data());
        for (int i = 0; i < n; ++i) {
            DWORD p = row[size_t(i)];
            // Without usable alpha the native pixel is converted to 32 bpp colour and its top byte
            // forced to 255, making it opaque.
            row[size_t(i)] = alpha ? p : (XrgbFromColor(src->ColorFromNative(p)) | 0xFF000000u);
        }
        picture->WriteRow(first, y, n, row.data());
    }
    return picture;
}

} // namespace

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    // The region is copied before anything changes. On each path that returns 0 the handle is not
    // deleted, so it still belongs to the caller.
    CRegion shape;
    if (region && !GdiGetRegion(region, &shape))
        return 0;
    RECT rectInParent{};
    bool child = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || hwnd == WM().DesktopHandle())
            return 0;
        DamageWindow(*rec);
        rec->shape = region ? std::make_unique<CRegion>(shape) : nullptr;
        // The area a DC may draw in depends on the shape, so the tree's existing DCs must follow
        // the new one.
        RefreshTreeDCs(hwnd);
        child = !WM().IsTopLevel(*rec);
        rectInParent = rec->rect;
    }
    // The window owns the region from now on.
    if (region)
        DeleteObject(region);
    // Done after the lock is released, as InvalidateArea requires. The parent is invalidated over
    // the child's rectangle, with all children included, so that whatever the new shape uncovers
    // is painted too.
    if (redraw && child) {
        HWND parent = GetAncestor(hwnd, GA_PARENT);
        CRegion area(rectInParent);
        InvalidateArea(parent, &area, true, false, true);
    }
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    // A window without a shape answers ERROR, as does a dead one; otherwise the caller's region
    // receives a copy and the window keeps its own.
    if (!rec || !rec->shape || !GdiSetRegion(region, *rec->shape))
        return ERROR;
    return rec->shape->Complexity();
}

int GetWindowRgnBox(HWND hwnd, LPRECT rect)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    if (!rec || !rec->shape || !rect)
        return ERROR;
    *rect = rec->shape->Bounds();
    return rec->shape->Complexity();
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags)
{
    bool hadPicture = false;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec || !(rec->exStyle & WS_EX_LAYERED)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        CLayeredState& l = rec->layered;
        // Must be read before the flag is cleared below, since it decides whether the window has
        // to repaint itself.
        hadPicture = l.picture;
        l.flags = flags & (LWA_COLORKEY | LWA_ALPHA);
        // Keeps the three colour bytes: 0xFF00FF00 is stored as 0x0000FF00.
        l.key = key & 0x00FFFFFF;
        l.alpha = alpha;
        l.picture = false;
        l.bits.reset();
        DamageWindow(*rec);
    }
    // The window shows its own pixels again, which were not kept up while the picture showed.
    if (hadPicture)
        InvalidateArea(hwnd, nullptr, true, true, true);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Lock lock(WM().Lock());
    CWindowRecord* rec = WM().FindAlive(hwnd);
    // Fails while a picture from UpdateLayeredWindow is showing; SetLayeredWindowAttributes ends
    // that state.
    if (!rec || !(rec->exStyle & WS_EX_LAYERED) || rec->layered.picture) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key)
        *key = rec->layered.key;
    if (alpha)
        *alpha = rec->layered.alpha;
    if (flags)
        *flags = rec->layered.flags;
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourceOrigin, COLORREF key, const BLENDFUNCTION* blend, DWORD flags)
{
    RECT window{};
    if (!GetWindowRect(hwnd, &window))
        return FALSE;
    // Without a size the picture takes the window's present one: a window from 10 to 110 across is
    // 100 wide.
    SIZE pictureSize = size ? *size : SIZE{window.right - window.left, window.bottom - window.top};
    std::unique_ptr<CSurface> picture;
    if (source) {
        picture = TakePicture(source, sourceOrigin ? *sourceOrigin : POINT{0, 0}, pictureSize, (flags & ULW_ALPHA) != 0);
        if (!picture) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        // A call without a source DC can only change the key, alpha or place of a picture given
        // earlier, so one must exist.
        if (!rec || !(rec->exStyle & WS_EX_LAYERED) || (!picture && !rec->layered.picture)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        CLayeredState& l = rec->layered;
        if (picture)
            l.bits = std::move(picture);
        l.picture = true;
        l.pictureFlags = flags;
        l.pictureKey = key & 0x00FFFFFF;
        l.pictureAlpha = blend ? blend->SourceConstantAlpha : 255;
        // Marks the old place before the window moves; the call at the end marks the new one.
        DamageWindow(*rec);
    }
    if (position || size) {
        POINT at = position ? *position : POINT{window.left, window.top};
        // Runs without the lock because moving a window can send it messages. The record is looked
        // up again afterwards, as a handler may have destroyed the window.
        SetWindowPos(hwnd, nullptr, at.x, at.y, pictureSize.cx, pictureSize.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
    }
    Lock lock(WM().Lock());
    if (CWindowRecord* rec = WM().FindAlive(hwnd))
        DamageWindow(*rec);
    return TRUE;
}
