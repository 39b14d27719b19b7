// The GDI edges of CKQMemBitmap: loading from a bitmap, drawing to a device context, the lent
// device context and the loaders.
#include "uikit/images/KQMemBitmap.h"

#include "host/gdi/SelectedDC.h"

#include "host/gdi/gdi.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"

#include <cstring>

namespace {

// Creates a separate DC, so callers end it with DeleteDC, not with GDI's ReleaseDC.
HDC ScreenDC()
{
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
}

}  // namespace

// The bitmap stays the caller's. Create drops the previous picture, its key and any lent DC; a
// null handle or a failed GetObject returns before that and changes nothing.
BOOL CKQMemBitmap::LoadFromBitmap(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info) || !Create(info.bmWidth, info.bmHeight))
        return FALSE;
    HDC screen = ScreenDC();
    if (!screen)
        return FALSE;
    // The pixels read straight into our own 565 layout; a bitmap the device cannot describe that
    // way goes through a DIB section and a blit.
    BOOL ok = GetDIBits(screen, bitmap, 0, UINT(m_nHeight), m_pBits, m_pHeader, DIB_RGB_COLORS) == m_nHeight;
    if (!ok) {
        void* sectionBits = nullptr;
        // Made from the same header, the section has the same stride and row order, so one memcpy
        // moves the whole picture.
        HBITMAP section = CreateDIBSection(screen, m_pHeader, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
        if (section && sectionBits) {
            CSelectedDC from(screen, bitmap);
            CSelectedDC to(screen, section);
            if (from.Ok() && to.Ok() && BitBlt(to, 0, 0, m_nWidth, m_nHeight, from, 0, 0, SRCCOPY)) {
                // GDI may still hold the blit in its batch; it must be finished before the CPU
                // reads the section.
                GdiFlush();
                std::memcpy(m_pBits, sectionBits, size_t(m_nStride) * size_t(m_nHeight));
                ok = TRUE;
            }
        }
        // The CSelectedDC objects are out of scope by now; GDI does not delete a bitmap that is
        // still selected into a DC.
        if (section)
            DeleteObject(section);
    }
    DeleteDC(screen);
    if (!ok) {
        TheLog().Printf("【CKQMemBitmap::LoadFromBitmap】cannot copy a %d x %d bitmap", m_nWidth, m_nHeight);
        Free();
    }
    return ok;
}

// The caller owns the returned bitmap and must delete it; after a failed draw it is deleted here
// and the result is null.
HBITMAP CKQMemBitmap::CreateDDB()
{
    if (!m_pBits)
        return nullptr;
    HDC screen = ScreenDC();
    if (!screen)
        return nullptr;
    HBITMAP result = CreateCompatibleBitmap(screen, m_nWidth, m_nHeight);
    bool ok = false;
    if (result) {
        CSelectedDC dc(screen, result);
        ok = dc.Ok() && Draw(dc, nullptr, 0, 0);
    }
    DeleteDC(screen);
    if (!ok && result) {
        DeleteObject(result);
        result = nullptr;
    }
    return result;
}

BOOL CKQMemBitmap::Draw(HDC dc, const RECT* srcRect, int x, int y) const
{
    if (!m_pBits || !dc)
        return FALSE;
    RECT s{}, d{};
    // The device's size is not asked for; 65535 serves as a wide bound. Left and top still clip at
    // 0: x = -5 starts at source column 5.
    if (!ClipComposition(srcRect, m_nWidth, m_nHeight, x, y, 65535, 65535, m_rcClip, s, d))
        return TRUE;
    const int rows = s.bottom - s.top;
    // The source y counts from the bottom of the picture: with height 100 and rows 10 to 30 it is
    // 100 - 30 = 70.
    const int drawn = SetDIBitsToDevice(dc, d.left, d.top, DWORD(s.right - s.left), DWORD(rows), s.left,
                                        m_nHeight - s.bottom, 0, UINT(m_nHeight), m_pBits, m_pHeader, DIB_RGB_COLORS);
    return drawn == rows ? TRUE : FALSE;
}

BOOL CKQMemBitmap::DrawTransparent(HDC dc, const RECT* srcRect, int x, int y) const
{
    if (m_nKeyMode == 0)
        return Draw(dc, srcRect, x, y);
    if (!m_pBits || !dc)
        return FALSE;
    RECT s{}, d{};
    if (!ClipComposition(srcRect, m_nWidth, m_nHeight, x, y, 65535, 65535, m_rcClip, s, d))
        return TRUE;
    // Clipping is finished here, so both variants get a non-empty area inside the picture and the
    // matching device position.
    if (GetDeviceCaps(dc, BITSPIXEL) == 16)
        return DrawTransparent16(dc, s, d.left, d.top);
    return DrawTransparentMasked(dc, s, d.left, d.top);
}

// A 16-bit device: the destination area is read into a 565 section, the non-key pixels written
// over it and the result put back.
BOOL CKQMemBitmap::DrawTransparent16(HDC dc, const RECT& s, int x, int y) const
{
    const int w = s.right - s.left, h = s.bottom - s.top;
    void* bits = nullptr;
    HBITMAP section = CreateTopDownDIBSection(w, h, 16, &bits);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        return FALSE;
    }
    BOOL ok = FALSE;
    {
        CSelectedDC work(dc, section);
        if (work.Ok() && BitBlt(work, 0, 0, w, h, dc, x, y, SRCCOPY)) {
            GdiFlush();
            const WORD key = GetKeyWord();
            // The section is as wide as the clipped area, so its pitch comes from w and not from
            // m_nStride.
            const int pitch = Stride565(w);
            for (int row = 0; row < h; ++row) {
                const WORD* sp = Row(s.top + row) + s.left;
                WORD* dp = reinterpret_cast<WORD*>(static_cast<BYTE*>(bits) + size_t(row) * size_t(pitch));
                for (int i = 0; i < w; ++i)
                    if (sp[i] != key)
                        dp[i] = sp[i];
            }
            // Key pixels still hold the background fetched above, so this puts the device's own
            // colours back there.
            ok = BitBlt(dc, x, y, w, h, work, 0, 0, SRCCOPY);
        }
    }
    DeleteObject(section);
    return ok;
}

bool CKQMemBitmap::FindKeyPixel(const RECT& s, POINT* at) const
{
    const WORD key = GetKeyWord();
    for (int row = s.top; row < s.bottom; ++row) {
        const WORD* p = Row(row);
        for (int col = s.left; col < s.right; ++col)
            if (p[col] == key) {
                *at = POINT{col, row};
                return true;
            }
    }
    return false;
}

// Any other device: a monochrome mask of the key colour as GDI sees it in a device copy.
BOOL CKQMemBitmap::DrawTransparentMasked(HDC dc, const RECT& s, int x, int y) const
{
    POINT keyAt{-1, -1};
    if (!FindKeyPixel(s, &keyAt))
        return Draw(dc, &s, x, y);  // nothing to leave out
    const int w = s.right - s.left, h = s.bottom - s.top;
    // A 1-bit bitmap blitted to a colour DC shows its 0 bits in the text colour and its 1 bits in
    // the background colour; black and white make the mask work with AND.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    // Both bitmaps have the size of the whole picture, so keyAt and s index them unchanged.
    HBITMAP image = CreateCompatibleBitmap(dc, m_nWidth, m_nHeight);
    HBITMAP mask = CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr);
    BOOL ok = FALSE;
    if (image && mask) {
        CSelectedDC imageDC(dc, image);
        CSelectedDC maskDC(dc, mask);
        if (imageDC.Ok() && maskDC.Ok()) {
            // The clip is in destination coordinates and was applied before. Left in force, it
            // would cut this copy drawn at (0, 0) and leave parts unpainted, so it is lifted for
            // one call and restored.
            RECT saved = m_rcClip;
            const_cast<CKQMemBitmap*>(this)->m_rcClip = RECT{0, 0, 0, 0};
            Draw(imageDC, nullptr, 0, 0);
            const_cast<CKQMemBitmap*>(this)->m_rcClip = saved;
            // The key as the device shows it: read where our own pixels hold the key word.
            const COLORREF key = GetPixel(imageDC, keyAt.x, keyAt.y);
            SetMapMode(imageDC, MM_TEXT);
            SetMapMode(maskDC, MM_TEXT);
            SetBkColor(imageDC, key);
            SetTextColor(imageDC, RGB(0, 0, 0));
            // Going from colour to 1-bit, pixels equal to the source DC's background colour become
            // 1 and the others 0.
            BitBlt(maskDC, 0, 0, m_nWidth, m_nHeight, imageDC, 0, 0, SRCCOPY);
            SetBkColor(imageDC, RGB(0, 0, 0));
            SetTextColor(imageDC, RGB(255, 255, 255));
            // Turns key pixels black in the image; the others are ANDed with white and keep their
            // colour.
            BitBlt(imageDC, 0, 0, m_nWidth, m_nHeight, maskDC, 0, 0, SRCAND);
            // For device colour D and picture colour S, the AND leaves D at key pixels and 0
            // elsewhere; the OR below then gives D | 0 = D and 0 | S = S.
            BitBlt(dc, x, y, w, h, maskDC, s.left, s.top, SRCAND);
            ok = BitBlt(dc, x, y, w, h, imageDC, s.left, s.top, SRCPAINT);
        }
    }
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
    // Reached on failure as well, so the caller's DC gets its colours back.
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    return ok;
}

BOOL CKQMemBitmap::StretchDraw(HDC dc, const RECT* srcRect, const RECT* destRect) const
{
    if (!m_pBits || !dc || !destRect)
        return FALSE;
    HBITMAP image = CreateCompatibleBitmap(dc, m_nWidth, m_nHeight);
    if (!image)
        return FALSE;
    BOOL ok = FALSE;
    {
        CSelectedDC imageDC(dc, image);
        if (imageDC.Ok() && Draw(imageDC, nullptr, 0, 0)) {
            const RECT s = srcRect ? *srcRect : RECT{0, 0, m_nWidth, m_nHeight};
            // COLORONCOLOR drops lines without mixing colours when shrinking; the caller's mode is
            // put back afterwards.
            const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
            ok = StretchBlt(dc, destRect->left, destRect->top, destRect->right - destRect->left,
                            destRect->bottom - destRect->top, imageDC, s.left, s.top, s.right - s.left,
                            s.bottom - s.top, SRCCOPY);
            SetStretchBltMode(dc, oldMode);
        }
    }
    DeleteObject(image);
    return ok;
}

// Lends a copy of the pixels, one at a time. Drawing reaches the bitmap in ReleaseDC, which copies
// the whole picture back and so overwrites direct pixel writes made in between.
HDC CKQMemBitmap::GetDC()
{
    if (m_hLentDC) {
        TheLog().Printf("\r\nError:在没有释放先前GetDC得到的句柄情况下又调用了CKQMemBitmap的GetDC()\r\n");
        return nullptr;
    }
    if (!m_pBits)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    void* bits = nullptr;
    HBITMAP section = CreateTopDownDIBSection(m_nWidth, m_nHeight, 16, &bits);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        DeleteDC(dc);
        return nullptr;
    }
    // Set after the last step that can fail, so a non-null m_hLentDC means the other lent members
    // are valid too.
    m_hLentOldBitmap = SelectObject(dc, section);
    m_hLentDC = dc;
    m_hLentSection = section;
    m_pLentBits = bits;
    // Same row layout: the whole picture, whatever the clip rectangle says.
    std::memcpy(bits, m_pBits, size_t(m_nStride) * size_t(m_nHeight));
    return dc;
}

BOOL CKQMemBitmap::ReleaseDC(HDC dc)
{
    if (!m_hLentDC || dc != m_hLentDC) {
        TheLog().Printf("\r\nError:在CKQMemBitmap的ReleaseDC中释放的HDC与开始分配的句柄不同\r\n");
        return FALSE;
    }
    GdiFlush();
    // Must come before DropLentDC, since deleting the section also frees the memory behind
    // m_pLentBits.
    if (m_pBits)
        std::memcpy(m_pBits, m_pLentBits, size_t(m_nStride) * size_t(m_nHeight));
    DropLentDC();
    return TRUE;
}

// The lent DC belongs to the pixels it copied: freeing or re-creating the bitmap ends it unread.
void CKQMemBitmap::DropLentDC()
{
    if (!m_hLentDC)
        return;
    // The section has to be deselected before it can be deleted, which is why the old bitmap was
    // remembered.
    SelectObject(m_hLentDC, m_hLentOldBitmap);
    DeleteObject(m_hLentSection);
    DeleteDC(m_hLentDC);
    m_hLentDC = nullptr;
    m_hLentOldBitmap = nullptr;
    m_hLentSection = nullptr;
    m_pLentBits = nullptr;
}

// Takes over the handle and deletes it whether or not the copy succeeds. A null handle, as from a
// failed loader, leaves the current picture untouched.
BOOL CKQMemBitmap::LoadAndTake(HBITMAP bitmap)
{
    if (!bitmap)
        return FALSE;
    const BOOL ok = LoadFromBitmap(bitmap);
    DeleteObject(bitmap);
    return ok;
}

BOOL CKQMemBitmap::LoadFromBmpFile(HMODULE module, LPCSTR path)
{
    (void)module;
    std::vector<BYTE> data;
    if (!path || !ReadWholeFile(path, data))
        return FALSE;
    return LoadAndTake(LoadBmpFromMemory(data.data(), DWORD(data.size())));
}

BOOL CKQMemBitmap::LoadFromMemory(const void* data, DWORD size)
{
    return LoadAndTake(LoadImageFromMemory(data, size));
}

// Uses the same loader as LoadFromImage, but with no module, type or language.
BOOL CKQMemBitmap::LoadFromFile(LPCSTR path)
{
    return LoadAndTake(LoadImageBitmap(nullptr, path, nullptr, 0));
}

BOOL CKQMemBitmap::LoadFromImage(HMODULE module, LPCSTR name, LPCSTR type, WORD language)
{
    return LoadAndTake(LoadImageBitmap(module, name, type, language));
}
