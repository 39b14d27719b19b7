// Icons: a colour bitmap and an AND mask, drawn mask first (SRCAND) then colour (SRCINVERT);
// 32-bit colour bitmaps with alpha are blended instead.
#include "host/gdi/icon.h"

#include "host/gdi/DeviceContext.h"
#include "host/gdi/gdi.h"

#include "host/base/lasterror.h"

#include <cstring>

namespace {

// Keeps icons and cursors as objects in the GDI handle table and draws them. CreateIconIndirect
// copies the caller's bitmaps into a new object, and CopyIcon and GdiMakeAnimatedIcon build on it,
// so an icon shares no bitmap with its maker. An animated cursor is an ordinary icon made from its
// first step that also owns a list of step icons; DrawIconEx passes the call on to the step asked
// for. DrawState draws an icon or bitmap plainly, or reduces it to a one-bit shape painted in flat
// colours for the disabled and mono looks.
constexpr DWORD kIconKind = 0x100;  // private kind in the handle table

// Owns its two bitmaps and its step icons: removing the object frees them, so none of these
// handles may be shared with another owner.
class CIconObject : public CGdiObj {
public:
    CIconObject() : CGdiObj(kIconKind) {}
    ~CIconObject() override
    {
        DeleteObject(m_mask);
        DeleteObject(m_color);
        for (HICON step : m_steps)
            DestroyIcon(step);
    }
    HBITMAP m_mask = nullptr;
    HBITMAP m_color = nullptr;  // null for monochrome icons (mask holds AND over XOR)
    BOOL m_isIcon = TRUE;
    DWORD m_hotX = 0, m_hotY = 0;
    // Animated cursors: one icon per step of the animation (owned), and how long each shows.
    std::vector<HICON> m_steps;
    // Same length as m_steps, which GdiMakeAnimatedIcon enforces; both are empty for a plain icon.
    std::vector<DWORD> m_jiffies;
};

CIconObject* IconOf(HICON icon) { return GdiTable::Get<CIconObject>(icon, kIconKind); }

// A copy of any bitmap in its own format.
HBITMAP CopyBitmap(HBITMAP source)
{
    // Works on the surfaces directly, without a DC, so a bitmap that is selected somewhere can be
    // copied too.
    CBitmapObject* b = BitmapOf(source);
    if (b == nullptr)
        return nullptr;
    const CSurface& s = b->m_surface;
    auto copy = std::make_unique<CBitmapObject>();
    if (!copy->m_surface.Allocate(s.Width(), s.Height(), s.Bpp(), s.Is555(), b->m_isDib ? 4 : 2, false))
        return nullptr;
    copy->m_surface.Colors() = s.Colors();
    copy->m_isDib = b->m_isDib;
    copy->m_header = b->m_header;
    // A negative height marks a top-down bitmap, whichever direction the source's header gave.
    copy->m_header.biHeight = -s.Height();
    std::memcpy(copy->m_masks, b->m_masks, sizeof(copy->m_masks));
    // One DWORD per pixel whatever the bit depth, so the same buffer serves monochrome and colour
    // rows.
    std::vector<DWORD> row(static_cast<size_t>(s.Width()));
    for (int y = 0; y < s.Height(); ++y) {
        s.ReadRow(0, y, s.Width(), row.data());
        copy->m_surface.WriteRow(0, y, s.Width(), row.data());
    }
    return static_cast<HBITMAP>(GdiTable::Add(std::move(copy)));
}

// True as soon as one pixel has a nonzero top byte. A 32-bit bitmap with that byte zero throughout
// would blend to nothing, so DrawIconEx draws it through the mask instead.
bool HasAlpha(HBITMAP bitmap)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (b == nullptr || b->m_surface.Bpp() != 32)
        return false;
    const CSurface& s = b->m_surface;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetNative(x, y) >> 24)
                return true;
    return false;
}

}  // namespace

// The caller keeps its own bitmaps and may delete them afterwards, since the icon holds copies.
// The colour bitmap is optional, the mask is not.
HICON CreateIconIndirect(PICONINFO info)
{
    if (info == nullptr || BitmapOf(info->hbmMask) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_unique<CIconObject>();
    icon->m_mask = CopyBitmap(info->hbmMask);
    icon->m_color = info->hbmColor != nullptr ? CopyBitmap(info->hbmColor) : nullptr;
    icon->m_isIcon = info->fIcon;
    SIZE size{};
    CSurface& mask = BitmapOf(icon->m_mask)->m_surface;
    // Without a colour bitmap the mask stacks two pictures, AND rows over XOR rows, so the icon is
    // half as high: a 32x64 mask gives a 32x32 icon with its centre at 16,16.
    size = SIZE{mask.Width(), icon->m_color != nullptr ? mask.Height() : mask.Height() / 2};
    // Icons have their hot spot in the middle; cursors keep the one given.
    icon->m_hotX = info->fIcon ? DWORD(size.cx / 2) : info->xHotspot;
    icon->m_hotY = info->fIcon ? DWORD(size.cy / 2) : info->yHotspot;
    return static_cast<HICON>(GdiTable::Add(std::move(icon)));
}

// Checks the kind first, so the handle of another GDI object is refused rather than removed.
BOOL DestroyIcon(HICON icon)
{
    if (IconOf(icon) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return GdiTable::Remove(icon) ? TRUE : FALSE;
}

// Hands out fresh copies of the bitmaps, which the caller must delete. For an animated cursor they
// show its first step.
BOOL GetIconInfo(HICON icon, PICONINFO out)
{
    CIconObject* i = IconOf(icon);
    if (i == nullptr || out == nullptr)
        return FALSE;
    out->fIcon = i->m_isIcon;
    out->xHotspot = i->m_hotX;
    out->yHotspot = i->m_hotY;
    out->hbmMask = CopyBitmap(i->m_mask);
    out->hbmColor = i->m_color != nullptr ? CopyBitmap(i->m_color) : nullptr;
    return TRUE;
}

// Copies an animated cursor step by step through recursion, and a plain icon by way of GetIconInfo
// and CreateIconIndirect.
HICON CopyIcon(HICON icon)
{
    CIconObject* source = IconOf(icon);
    if (source != nullptr && !source->m_steps.empty()) {
        std::vector<HICON> steps;
        for (HICON step : source->m_steps) {
            HICON copy = CopyIcon(step);
            if (copy == nullptr) {
                // A partial copy is of no use: the steps made so far belong to nobody yet and must
                // be destroyed here.
                for (HICON made : steps)
                    DestroyIcon(made);
                return nullptr;
            }
            steps.push_back(copy);
        }
        // The new steps change owner here, and GdiMakeAnimatedIcon destroys them itself if it
        // fails. The times are copied, as the source still needs its own.
        return GdiMakeAnimatedIcon(std::move(steps), source->m_jiffies);
    }
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return nullptr;
    // With fIcon TRUE, CreateIconIndirect would move the hot spot to the centre. The real kind is
    // put back on the copy below.
    info.fIcon = FALSE;  // keep the hot spot as it is
    HICON copy = CreateIconIndirect(&info);
    if (CIconObject* c = IconOf(copy))
        c->m_isIcon = IconOf(icon)->m_isIcon;
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return copy;
}

// Takes over the step icons whatever the outcome: on success the new icon owns them, on failure
// they are destroyed. Callers must not destroy them after the call.
HICON GdiMakeAnimatedIcon(std::vector<HICON> steps, std::vector<DWORD> jiffies)
{
    ICONINFO info{};
    // The order of the tests matters: front() is reached only once the list is known not to be
    // empty.
    if (steps.empty() || steps.size() != jiffies.size() || !GetIconInfo(steps.front(), &info)) {
        for (HICON step : steps)
            DestroyIcon(step);
        return nullptr;
    }
    // The kind is saved before fIcon is overwritten, then restored on the finished object.
    const BOOL isIcon = info.fIcon;
    info.fIcon = FALSE;  // keep the first step's hot spot
    HICON animated = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    CIconObject* a = IconOf(animated);
    if (a == nullptr) {
        for (HICON step : steps)
            DestroyIcon(step);
        return nullptr;
    }
    a->m_isIcon = isIcon;
    a->m_steps = std::move(steps);
    a->m_jiffies = std::move(jiffies);
    return animated;
}

// 0 for a bad handle, 1 for a plain icon, so a caller can loop over the steps without telling the
// two kinds apart.
int GdiIconStepCount(HICON icon)
{
    CIconObject* i = IconOf(icon);
    if (i == nullptr)
        return 0;
    return i->m_steps.empty() ? 1 : int(i->m_steps.size());
}

// 0 for a plain icon too, because its list of times is empty and any step lies beyond it.
DWORD GdiIconStepJiffies(HICON icon, int step)
{
    CIconObject* i = IconOf(icon);
    if (i == nullptr || step < 0 || size_t(step) >= i->m_jiffies.size())
        return 0;
    return i->m_jiffies[size_t(step)];
}

// The size of the picture, not of the mask bitmap, which is twice as high when there is no colour
// bitmap.
BOOL GdiIconSize(HICON icon, LPSIZE out)
{
    CIconObject* i = IconOf(icon);
    if (i == nullptr || out == nullptr)
        return FALSE;
    const CSurface& mask = BitmapOf(i->m_mask)->m_surface;
    *out = SIZE{mask.Width(), i->m_color != nullptr ? mask.Height() : mask.Height() / 2};
    return TRUE;
}

// Zero width or height means the icon's own size, and zero flags mean DI_NORMAL. The colours and
// stretch mode changed on the DC are restored before returning.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags)
{
    CIconObject* i = IconOf(icon);
    if (i == nullptr || DCOf(dc) == nullptr)
        return FALSE;
    // An animated cursor draws the step asked for; plain icons have only the one picture.
    if (!i->m_steps.empty()) {
        // The step does not wrap round: callers keep it below GdiIconStepCount.
        if (step >= i->m_steps.size())
            return FALSE;
        return DrawIconEx(dc, x, y, i->m_steps[step], width, height, 0, flicker, flags);
    }
    SIZE size{};
    GdiIconSize(icon, &size);
    if (width == 0)
        width = size.cx;
    if (height == 0)
        height = size.cy;
    if (flags == 0)
        flags = DI_NORMAL;
    // With a flicker brush the background is filled first, and the icon is then combined with that
    // fill instead of what was on the DC.
    if (flicker != nullptr) {
        RECT r{x, y, x + width, y + height};
        FillRect(dc, &r, flicker);
    }
    HDC mem = CreateCompatibleDC(dc);
    // COLORONCOLOR drops surplus rows and columns instead of averaging them, which would blur the
    // mask's edge into greys.
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    // A monochrome source is expanded with these colours: bit 0 becomes black and bit 1 white, as
    // the AND step below needs.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    // Alpha takes the place of the mask here, so DI_MASK has no effect on this branch.
    if (i->m_color != nullptr && (flags & DI_IMAGE) && HasAlpha(i->m_color)) {
        SelectObject(mem, i->m_color);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, x, y, width, height, mem, 0, 0, size.cx, size.cy, blend);
    } else {
        // With both flags, mask bit 1 keeps the destination (D AND white) and bit 0 clears it to
        // black. The XOR then puts the colour on the black pixels and leaves the kept ones alone
        // where the image is black. With a single flag that part is copied as it is.
        SelectObject(mem, i->m_mask);
        if (flags & DI_MASK)
            StretchBlt(dc, x, y, width, height, mem, 0, 0, size.cx, size.cy, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
        if (flags & DI_IMAGE) {
            int sy = 0;
            if (i->m_color != nullptr)
                SelectObject(mem, i->m_color);
            else
                sy = size.cy;  // colourless icons keep their XOR bits in the mask's lower half
            StretchBlt(dc, x, y, width, height, mem, 0, sy, size.cx, size.cy, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
        }
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    SetStretchBltMode(dc, oldMode);
    DeleteDC(mem);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

namespace {

// Paints the shape of the image (its non-background pixels) in one colour at (x, y).
void PaintShape(HDC dc, HDC shape, int x, int y, int width, int height, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    // The raster operation works bit by bit, so the shape must expand to pure black and pure
    // white; other colours would mix brush and destination.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    // Where the mono shape is 0 take the brush, elsewhere keep the destination: D = S ? D : P.
    BitBlt(dc, x, y, width, height, shape, 0, 0, 0x00B8074A);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    // The brush has to leave the DC before it is deleted, as GDI does not delete a selected one.
    SelectObject(dc, old);
    DeleteObject(brush);
}

}  // namespace

// Accepts icons and bitmaps alone. A width or height of zero or less falls back to the picture's
// own; an icon is stretched to the result, while a bitmap is copied without scaling.
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC, LPARAM data, WPARAM, int x, int y, int width, int height,
               UINT flags)
{
    UINT kind = flags & 0x0F;
    if (DCOf(dc) == nullptr || (kind != DST_ICON && kind != DST_BITMAP))
        return FALSE;
    SIZE size{width, height};
    if (kind == DST_ICON) {
        SIZE own{};
        if (!GdiIconSize(reinterpret_cast<HICON>(data), &own))
            return FALSE;
        size = SIZE{width > 0 ? width : own.cx, height > 0 ? height : own.cy};
    } else {
        BITMAP bm{};
        if (GetObject(reinterpret_cast<HBITMAP>(data), sizeof(bm), &bm) == 0)
            return FALSE;
        size = SIZE{width > 0 ? width : bm.bmWidth, height > 0 ? height : bm.bmHeight};
    }
    if (!(flags & (DSS_DISABLED | DSS_MONO))) {
        if (kind == DST_ICON)
            return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(data), size.cx, size.cy, 0, nullptr, DI_NORMAL);
        HDC mem = CreateCompatibleDC(dc);
        SelectObject(mem, reinterpret_cast<HBITMAP>(data));
        BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        DeleteDC(mem);
        return TRUE;
    }
    // Render the image on white, then turn it into a monochrome shape: white is background.
    HDC colorDC = CreateCompatibleDC(dc);
    // Made compatible with dc, not colorDC: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    HBITMAP colorBitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
    SelectObject(colorDC, colorBitmap);
    PatBlt(colorDC, 0, 0, size.cx, size.cy, WHITENESS);
    if (kind == DST_ICON) {
        DrawIconEx(colorDC, 0, 0, reinterpret_cast<HICON>(data), size.cx, size.cy, 0, nullptr, DI_NORMAL);
    } else {
        HDC mem = CreateCompatibleDC(dc);
        SelectObject(mem, reinterpret_cast<HBITMAP>(data));
        BitBlt(colorDC, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        DeleteDC(mem);
    }
    HDC shapeDC = CreateCompatibleDC(nullptr);
    HBITMAP shape = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    SelectObject(shapeDC, shape);
    // In a colour to monochrome copy, pixels equal to the source's background colour become 1 and
    // the rest 0. White pixels inside the picture therefore count as background too.
    SetBkColor(colorDC, RGB(255, 255, 255));
    BitBlt(shapeDC, 0, 0, size.cx, size.cy, colorDC, 0, 0, SRCCOPY);
    if (flags & DSS_DISABLED) {
        // The highlight goes first, one pixel down and right, so that the shadow painted next
        // covers it where they overlap and leaves a light edge. DSS_DISABLED wins when DSS_MONO is
        // set as well.
        PaintShape(dc, shapeDC, x + 1, y + 1, size.cx, size.cy, GetSysColor(COLOR_BTNHIGHLIGHT));
        PaintShape(dc, shapeDC, x, y, size.cx, size.cy, GetSysColor(COLOR_BTNSHADOW));
    } else {
        LOGBRUSH lb{};
        // The mono look takes the brush's colour, or the DC's text colour when there is no brush
        // or it cannot be read.
        COLORREF color = brush != nullptr && GetObject(brush, sizeof(lb), &lb) ? lb.lbColor : GetTextColor(dc);
        PaintShape(dc, shapeDC, x, y, size.cx, size.cy, color);
    }
    // Each DC goes before the bitmap selected into it, so that the bitmap is free to be deleted.
    DeleteDC(shapeDC);
    DeleteObject(shape);
    DeleteDC(colorDC);
    DeleteObject(colorBitmap);
    return TRUE;
}
