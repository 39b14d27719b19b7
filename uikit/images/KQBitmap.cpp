/*
 * Turns packed DIBs into a screen-compatible bitmap, with a palette beside it on displays of 8
 * bits or fewer, and draws the result. Files and raw resources go through the CreateFromDIB that
 * takes a size, which checks the layout and passes an aligned copy to the one taking a header;
 * that one makes the bitmap and attaches it. DrawAt, DrawInRect and DrawFrame work out rectangles
 * and cells and leave the drawing to Draw. The two free functions at the end do not touch the
 * class and return a bitmap loaded from a resource.
 */
#include "uikit/images/KQBitmap.h"

#include "host/afx/afxwin.h"
#include "host/gdi/gdi.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/PackedDib.h"

#include <cstring>
#include <strings.h>

namespace {

HDC ScreenDC()
{
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
}

// Colour-table entries of a DIB header: the used count, or 2^bits up to 8 bits (none for a
// header whose bits say more).
int ColorEntries(const BITMAPINFOHEADER& h)
{
    // A used count is taken at whatever depth: a 24-bit header with biClrUsed 16 reports 16
    // entries, which moves the pixels 64 bytes further on in CreateFromDIB.
    if (h.biClrUsed)
        return int(h.biClrUsed);
    if (h.biBitCount > 8)
        return 0;
    const int bits = h.biPlanes != 1 ? h.biPlanes : h.biBitCount;
    return bits <= 8 ? 1 << bits : 0;
}

}  // namespace

CKQBitmap::~CKQBitmap()
{
    DeleteAll();
}

// Empties the object ahead of a new load, so that Attach finds no handle still held. Inside the
// class a plain DeleteObject is the member that frees the bitmap, hence the scope operator for the
// palette.
void CKQBitmap::DeleteAll()
{
    if (m_hPalette) {
        ::DeleteObject(m_hPalette);
        m_hPalette = nullptr;
    }
    DeleteObject();
}

BOOL CKQBitmap::CreateFromDIB(const BITMAPINFOHEADER* dib, BOOL flag)
{
    (void)flag;
    DeleteAll();
    if (!dib)
        return FALSE;
    m_nColorCount = ColorEntries(*dib);
    HDC screen = ScreenDC();
    if (!screen)
        return FALSE;
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + dib->biSize);
    if (m_nColorCount > 0 && dib->biBitCount <= 8 && GetDeviceCaps(screen, BITSPIXEL) <= 8) {
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(m_nColorCount));
        auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
        log->palVersion = 0x300;
        log->palNumEntries = WORD(m_nColorCount);
        for (int i = 0; i < m_nColorCount; ++i)
            log->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        m_hPalette = CreatePalette(log);
    }
    // Selected and realized before CreateDIBitmap, so that the pixels are matched against this
    // palette and not the default one.
    HPALETTE old = m_hPalette ? SelectPalette(screen, m_hPalette, FALSE) : nullptr;
    if (m_hPalette)
        ::RealizePalette(screen);
    // BI_BITFIELDS puts three DWORD masks after the header. A 40-byte header with 16 colours and
    // no masks has its pixels at 40 + 64 = 104.
    const DWORD masks = dib->biCompression == BI_BITFIELDS ? 12 : 0;
    const BYTE* bits = reinterpret_cast<const BYTE*>(dib) + dib->biSize + masks + size_t(m_nColorCount) * 4;
    HBITMAP bitmap = CreateDIBitmap(screen, dib, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
    if (old)
        SelectPalette(screen, old, FALSE);
    DeleteDC(screen);
    if (!bitmap) {
        TheLog().Printf("【CKQBitmap::CreateFromDIB】cannot make a %d x %d bitmap", int(dib->biWidth), int(dib->biHeight));
        return FALSE;
    }
    return Attach(bitmap);
}

BOOL CKQBitmap::CreateFromDIB(const void* dib, size_t size, BOOL flag)
{
    CPackedDibReader reader;
    if (!reader.Open(dib, size, "CKQBitmap::CreateFromDIB")) {
        DeleteAll();
        return FALSE;
    }
    // The reader proved header, table and rows lie inside as it reads them; the bitmap is made
    // from the layout the header gives (a colour table of biClrUsed entries whatever the depth,
    // one plane), which must lie inside too.
    BITMAPINFOHEADER h{};
    std::memcpy(&h, dib, sizeof(h));
    const size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
    const size_t rows = size_t(reader.Height());
    const size_t table = size_t(h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0u));
    const size_t pixels = h.biSize + masks + table * 4;
    // The order counts: once the table is known to fit, pixels cannot exceed size and the
    // subtraction below cannot wrap. Dividing the remainder by the row size compares whole rows
    // without a product that could overflow.
    if (h.biPlanes != 1 || table > (size - h.biSize - masks) / 4 ||
        (size - pixels) / DibRowBytes(h.biWidth, h.biBitCount) < rows) {
        TheLog().Printf("【CKQBitmap::CreateFromDIB】%u planes, colour table of %zu entries and %zu rows do not fit %zu bytes",
                        unsigned(h.biPlanes), table, rows, size);
        DeleteAll();
        return FALSE;
    }
    // A copy keeps the header aligned.
    std::vector<BYTE> copy(static_cast<const BYTE*>(dib), static_cast<const BYTE*>(dib) + size);
    // Padded to at least 40 + 12 + 1024 = 1076 bytes, room for masks and a full 256-entry table
    // however short the DIB is.
    copy.resize(std::max(copy.size(), sizeof(BITMAPINFOHEADER) + 12 + 256 * 4), 0);
    return CreateFromDIB(reinterpret_cast<const BITMAPINFOHEADER*>(copy.data()), flag);
}

BOOL CKQBitmap::LoadFromModule(HMODULE module, LPCSTR name, BOOL flag)
{
    DeleteAll();
    // With flag FALSE the conversion is left to LoadBitmap and no palette is made. With TRUE the
    // raw resource is read, a packed DIB without a file header, so that CreateFromDIB can make
    // one.
    if (!flag)
        return Attach(LoadBitmap(module, name));
    HRSRC found = FindResource(module, name, RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? CreateFromDIB(data, SizeofResource(module, found), flag) : FALSE;
}

BOOL CKQBitmap::LoadFromResource(LPCSTR name, BOOL flag)
{
    return LoadFromModule(flag ? AfxGetResourceHandle() : AfxFindResourceHandle(name, RT_BITMAP), name, flag);
}

BOOL CKQBitmap::LoadBmpFile(LPCSTR path, BOOL flag, DWORD offset, DWORD size)
{
    if (!path)
        return FALSE;
    const size_t length = std::strlen(path);
    // ".bmp" may stand anywhere in the path, in either case: "A.BMP" and "a.bmp.old" pass, "a.png"
    // does not. Failures before the CreateFromDIB call leave the bitmap held so far in place.
    bool bmp = false;
    for (size_t i = 0; i + 4 <= length && !bmp; ++i)
        bmp = strncasecmp(path + i, ".bmp", 4) == 0;
    if (!bmp)
        return FALSE;
    std::vector<BYTE> file;
    // An offset beyond the file is refused here so that file.size() - offset cannot wrap. An
    // offset equal to the size leaves 0 bytes and fails the 14-byte test below.
    if (!ReadWholeFile(path, file) || offset > file.size()) {
        TheLog().Printf("【CKQBitmap::LoadBmpFile】cannot read %s at %u", path, unsigned(offset));
        return FALSE;
    }
    const size_t take = size == 0 ? file.size() - offset : size;
    if (take > file.size() - offset || take < 14 || file[offset] != 'B' || file[offset + 1] != 'M') {
        TheLog().Printf("【CKQBitmap::LoadBmpFile】no bitmap at %u of %s", unsigned(offset), path);
        return FALSE;
    }
    // Skips the 14-byte file header. Its pixel offset is not consulted: the pixels are taken to
    // follow the colour table.
    return CreateFromDIB(file.data() + offset + 14, take - 14, flag);
}

BOOL CKQBitmap::GetSize(SIZE* out) const
{
    BITMAP info{};
    if (!out || !m_hObject || !GetObject(sizeof(info), &info))
        return FALSE;
    out->cx = info.bmWidth;
    out->cy = info.bmHeight;
    return TRUE;
}

UINT CKQBitmap::RealizePaletteInDC(CDC* dc, BOOL forceBackground)
{
    if (!m_hPalette || !dc)
        return 0;
    // The palette stays selected in dc on return, so another must be selected there before this
    // object deletes it.
    SelectPalette(dc->GetSafeHdc(), m_hPalette, forceBackground);
    return ::RealizePalette(dc->GetSafeHdc());
}

UINT CKQBitmap::RealizePalette(CWnd* wnd, CDC* dc, BOOL forceBackground)
{
    if (!m_hPalette)
        return 0;
    if (dc)
        return RealizePaletteInDC(dc, forceBackground);
    if (!wnd)
        return 0;
    CDC* own = wnd->GetDC();
    const UINT result = RealizePaletteInDC(own, forceBackground);
    wnd->ReleaseDC(own);
    return result;
}

// A masked piece needs white in the mask where the destination shows through, and black in the
// image there. A destination pixel 0x123456 under white stays 0x123456 after the AND and an OR
// with 0; under black it becomes 0 and the OR puts the image's pixel in. The work bitmap keeps
// these steps off the destination. m_dwRasterOp has no effect on this path.
BOOL CKQBitmap::DrawPiece(HDC dest, HDC image, int x, int y, int w, int h, int sx, int sy, int mx, int my, bool masked)
{
    if (!masked)
        return BitBlt(dest, x, y, w, h, image, sx, sy, m_dwRasterOp);
    // Destination, mask (AND) and image (OR) composed off screen, then copied back.
    HBITMAP work = ::CreateCompatibleBitmap(dest, w, h);
    HDC workDC = work ? CreateCompatibleDC(dest) : nullptr;
    BOOL ok = FALSE;
    if (workDC) {
        HGDIOBJ old = SelectObject(workDC, work);
        BitBlt(workDC, 0, 0, w, h, dest, x, y, SRCCOPY);
        BitBlt(workDC, 0, 0, w, h, image, mx, my, SRCAND);
        BitBlt(workDC, 0, 0, w, h, image, sx, sy, SRCPAINT);
        ok = BitBlt(dest, x, y, w, h, workDC, 0, 0, SRCCOPY);
        SelectObject(workDC, old);
        DeleteDC(workDC);
    }
    if (work)
        ::DeleteObject(work);
    return ok;
}

// Width or height 0 turns clipping off. kTile takes precedence over kStretch, and kStretch over
// the centring flags. TRUE means that drawing could be set up; the outcome of the blits is not
// passed on.
BOOL CKQBitmap::Draw(CDC* dc, int x, int y, int width, int height, UINT flags, const POINT* srcOrigin,
                     const POINT* maskOrigin, const SIZE* srcSize)
{
    SIZE own{};
    if (!dc || !GetSize(&own))
        return FALSE;
    HDC dest = dc->GetSafeHdc();
    HDC image = CreateCompatibleDC(dest);
    if (!image)
        return FALSE;
    HGDIOBJ oldBitmap = SelectObject(image, m_hObject);
    HPALETTE oldDest = nullptr, oldImage = nullptr;
    if (m_hPalette) {
        oldDest = SelectPalette(dest, m_hPalette, m_bForceBackground);
        ::RealizePalette(dest);
        oldImage = SelectPalette(image, m_hPalette, m_bForceBackground);
    }
    const bool masked = (flags & kMasked) != 0;
    POINT src{0, 0};
    SIZE size = own;
    POINT mask{own.cx / 2, 0};
    // srcOrigin and srcSize count only as a pair. Without them a masked 64 x 32 bitmap is read as
    // a 32 x 32 image at 0,0 with its mask at 32,0.
    if (srcOrigin && srcSize) {
        src = *srcOrigin;
        size = *srcSize;
        if (maskOrigin)
            mask = *maskOrigin;
    } else if (masked) {
        size.cx = own.cx / 2;  // image left, mask right
    }
    int saved = 0;
    if (width != 0 && height != 0) {
        // Saved after the palette is selected, so RestoreDC drops the clip and leaves the palette
        // for the lines after it to put back.
        saved = SaveDC(dest);
        IntersectClipRect(dest, x, y, x + width, y + height);
    }
    // A size of 0 would keep the tile loops from advancing.
    if (size.cx > 0 && size.cy > 0) {
        if (flags & kTile) {
            // Pieces are drawn whole and the clip trims the last: width 100 with 30-pixel pieces
            // starts them at 0, 30, 60 and 90, and 10 pixels of the fourth show.
            for (int py = y; py < y + height; py += size.cy)
                for (int px = x; px < x + width; px += size.cx) {
                    const RECT piece{px, py, px + size.cx, py + size.cy};
                    if (RectVisible(dest, &piece))
                        DrawPiece(dest, image, px, py, size.cx, size.cy, src.x, src.y, mask.x, mask.y,
                                  masked);
                }
        } else if (flags & kStretch) {
            SetStretchBltMode(dest, COLORONCOLOR);
            if (masked) {
                StretchBlt(dest, x, y, width, height, image, mask.x, mask.y, size.cx, size.cy, SRCAND);
                StretchBlt(dest, x, y, width, height, image, src.x, src.y, size.cx, size.cy, SRCPAINT);
            } else {
                StretchBlt(dest, x, y, width, height, image, src.x, src.y, size.cx, size.cy, m_dwRasterOp);
            }
        } else {
            // An oversized piece gets a negative offset, (40 - 100) / 2 = -30, and loses both
            // sides to the clip. With width 0 the piece is centred on x itself.
            const int px = x + ((flags & kCentreAcross) ? (width - size.cx) / 2 : 0);
            const int py = y + ((flags & kCentreDown) ? (height - size.cy) / 2 : 0);
            DrawPiece(dest, image, px, py, size.cx, size.cy, src.x, src.y, mask.x, mask.y, masked);
        }
    }
    if (saved)
        RestoreDC(dest, saved);
    if (m_hPalette) {
        SelectPalette(image, oldImage, FALSE);
        SelectPalette(dest, oldDest, FALSE);
    }
    SelectObject(image, oldBitmap);
    DeleteDC(image);
    return TRUE;
}

BOOL CKQBitmap::DrawAt(CDC* dc, int x, int y, UINT flags, const POINT* srcOrigin, const POINT* maskOrigin,
                       const SIZE* srcSize)
{
    // The zero size means no clipping, and leaves kTile no area to cover.
    return Draw(dc, x, y, 0, 0, flags, srcOrigin, maskOrigin, srcSize);
}

BOOL CKQBitmap::DrawInRect(CDC* dc, const RECT* rect, UINT flags, const POINT* srcOrigin, const POINT* maskOrigin,
                           const SIZE* srcSize)
{
    if (!dc)
        return FALSE;
    RECT r{};
    if (rect) {
        r = *rect;
    } else {
        HWND wnd = WindowFromDC(dc->GetSafeHdc());
        if (!wnd || !GetClientRect(wnd, &r))
            return FALSE;
    }
    // The right and bottom edges count as inside: left 0 and right 99 give a width of 100.
    return Draw(dc, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, flags, srcOrigin, maskOrigin, srcSize);
}

BOOL CKQBitmap::DrawFrame(CDC* dc, const RECT* rect, int inflate, BOOL fillCentre)
{
    SIZE own{};
    if (!dc || !rect || !GetSize(&own))
        return FALSE;
    const RECT r{rect->left - inflate, rect->top - inflate, rect->right + inflate, rect->bottom + inflate};
    // The division drops the remainder: a width of 32 gives cells of 10 and leaves 2 columns
    // unused. A bitmap under 3 pixels either way draws nothing and still returns TRUE.
    const int cw = own.cx / 3, ch = own.cy / 3;
    if (cw < 1 || ch < 1)
        return TRUE;
    const int innerW = r.right - r.left - 2 * cw, innerH = r.bottom - r.top - 2 * ch;
    const SIZE cell{cw, ch};
    auto part = [&](int col, int row, int x, int y, int w, int h, UINT flags) {
        const POINT origin{col * cw, row * ch};
        Draw(dc, x, y, w, h, flags, &origin, nullptr, &cell);
    };
    part(0, 0, r.left, r.top, cw, ch, 0);
    part(2, 0, r.right - cw, r.top, cw, ch, 0);
    part(0, 2, r.left, r.bottom - ch, cw, ch, 0);
    part(2, 2, r.right - cw, r.bottom - ch, cw, ch, 0);
    if (innerW > 0) {
        part(1, 0, r.left + cw, r.top, innerW, ch, kTile);
        part(1, 2, r.left + cw, r.bottom - ch, innerW, ch, kTile);
    }
    if (innerH > 0) {
        part(0, 1, r.left, r.top + ch, cw, innerH, kTile);
        part(2, 1, r.right - cw, r.top + ch, cw, innerH, kTile);
    }
    if (fillCentre && innerW > 0 && innerH > 0)
        part(1, 1, r.left + cw, r.top + ch, innerW, innerH, kTile);
    return TRUE;
}

HBITMAP LoadPictureResource(HMODULE module, LPCSTR id, LPCSTR type)
{
    if (!module)
        module = AfxGetResourceHandle();
    HRSRC found = FindResource(module, id, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? LoadImageFromMemory(data, SizeofResource(module, found)) : nullptr;
}

HBITMAP LoadResourceImage(HMODULE module, LPCSTR id, int kind)
{
    switch (kind) {
    case 0:
        // The module goes on unchanged: with null, LoadBitmap looks among the system's predefined
        // bitmaps, while the decoded kinds fall back to the application's resources.
        return LoadBitmap(module, id);
    case 1:
        return LoadPictureResource(module, id, "JPG");
    case 2:
        return LoadPictureResource(module, id, "JPEG");
    case 3:
        return LoadPictureResource(module, id, "GIF");
    default:
        return nullptr;
    }
}
