/*
 * Draws and measures through GDI for the platform layer. The copy and the blend both work on
 * off-screen bitmaps held by CScratchDC and touch the destination only with their final BitBlt, so
 * a failed set-up leaves it as it was. The blend gets its pixel memory from CreateDIBSection32,
 * while font creation and text fitting stand alone.
 */
#include "platform/settings/DrawHelpers.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"

#include <cstring>

namespace {

constexpr UINT kDefaultFontFaceId = 29931;

// A memory DC with a bitmap selected for the life of the object.
class CScratchDC {
public:
    // Takes over the bitmap, even when the DC cannot be made, so callers can pass a creation call
    // directly and test Ok afterwards.
    CScratchDC(HDC like, HBITMAP bitmap) : m_dc(CreateCompatibleDC(like)), m_bitmap(bitmap)
    {
        if (m_dc && m_bitmap)
            m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~CScratchDC()
    {
        if (m_dc) {
            // The order matters: GDI does not delete a bitmap that is still selected, so the old
            // one goes back before the DC and then the bitmap are deleted.
            if (m_previous)
                SelectObject(m_dc, m_previous);
            DeleteDC(m_dc);
        }
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    CScratchDC(const CScratchDC&) = delete;
    CScratchDC& operator=(const CScratchDC&) = delete;

    bool Ok() const { return m_dc && m_bitmap && m_previous; }
    operator HDC() const { return m_dc; }  // NOLINT

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous = nullptr;
};

} // namespace

HBITMAP CreateDIBSection32(int width, int height, BITMAPINFO* info, void** bits)
{
    if (width < 1 || height < 1 || info == nullptr || bits == nullptr)
        return nullptr;
    std::memset(&info->bmiHeader, 0, sizeof(info->bmiHeader));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    // A positive height makes the rows run bottom-up, so the first bytes behind bits belong to the
    // lowest row.
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

BOOL TransparentCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, COLORREF maskColor)
{
    if (width < 1 || height < 1)
        return FALSE;
    CScratchDC work(dest, CreateCompatibleBitmap(dest, width, height));
    CScratchDC mask(dest, CreateBitmap(width, height, 1, 1, nullptr));
    if (!work.Ok() || !mask.Ok())
        return FALSE;
    BitBlt(work, 0, 0, width, height, dest, x, y, SRCCOPY);
    // The mask is 1 where the source shows the mask colour.
    COLORREF oldBack = SetBkColor(src, maskColor);
    // In a colour to monochrome copy GDI turns pixels of the source DC's background colour into 1
    // and the others into 0, which is why maskColor is set as the background first.
    BitBlt(mask, 0, 0, width, height, src, srcX, srcY, SRCCOPY);
    SetBkColor(src, oldBack);
    // XOR the source in, clear the source where the mask is set, XOR again: the key colour keeps
    // the destination, every other pixel becomes the source.
    COLORREF workBack = SetBkColor(work, RGB(255, 255, 255));
    COLORREF workText = SetTextColor(work, RGB(0, 0, 0));
    BitBlt(work, 0, 0, width, height, src, srcX, srcY, SRCINVERT);
    // Going back to colour, mask 1 becomes the white background and 0 the black text colour. Take
    // destination 0x0F and source 0x3C, XORed to 0x33: under 1 it stays 0x33 and the last XOR
    // restores 0x0F; under 0 it becomes 0 and the last XOR gives 0x3C.
    BitBlt(work, 0, 0, width, height, mask, 0, 0, SRCAND);
    BitBlt(work, 0, 0, width, height, src, srcX, srcY, SRCINVERT);
    SetBkColor(work, workBack);
    SetTextColor(work, workText);
    return BitBlt(dest, x, y, width, height, work, 0, 0, SRCCOPY);
}

BOOL AlphaBlendAreas(HDC first, int x1, int y1, HDC second, int x2, int y2, int width, int height, int percent)
{
    if (width < 1 || height < 1 || percent < 0 || percent > 100)
        return FALSE;
    // Rounds an odd width up, 5 to 6. The extra column is blended too but not copied back.
    int evenWidth = (width + 1) & ~1;
    BITMAPINFO infoA{};
    BITMAPINFO infoB{};
    void* bitsA = nullptr;
    void* bitsB = nullptr;
    CScratchDC a(first, CreateDIBSection32(evenWidth, height, &infoA, &bitsA));
    CScratchDC b(first, CreateDIBSection32(evenWidth, height, &infoB, &bitsB));
    if (!a.Ok() || !b.Ok())
        return FALSE;
    BitBlt(a, 0, 0, width, height, first, x1, y1, SRCCOPY);
    BitBlt(b, 0, 0, width, height, second, x2, y2, SRCCOPY);
    // GDI may batch its drawing; the flush makes both copies complete before the bits are read
    // directly.
    GdiFlush();
    // Scales percent to 0-256 with rounding: 50 gives 128 and 100 gives 256, so the shift by 8
    // returns the first area unchanged at 100 and the second at 0.
    const int weight = (percent * 256 + 50) / 100;
    BYTE* f = static_cast<BYTE*>(bitsA);
    const BYTE* s = static_cast<const BYTE*>(bitsB);
    const size_t bytes = size_t(evenWidth) * size_t(height) * 4;
    // Rows of 32-bit pixels have no padding, so one loop covers the whole bitmap. With f 200, s
    // 100 and weight 128 the result is 100 + (100 * 128 >> 8) = 150.
    for (size_t i = 0; i < bytes; ++i)
        f[i] = BYTE(s[i] + (((int(f[i]) - int(s[i])) * weight) >> 8));
    return BitBlt(first, x1, y1, width, height, a, 0, 0, SRCCOPY);
}

BOOL CreateDefaultFont(CFont& font)
{
    char face[LF_FACESIZE] = {};
    LoadString(AfxGetResourceHandle(), kDefaultFontFaceId, face, sizeof(face));
    font.DeleteObject();
    return font.CreateFont(14, 7, 0, 0, FW_MEDIUM, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

CString FitTextToWidth(HDC dc, LPCSTR text, int width)
{
    if (text == nullptr)
        return CString();
    SIZE size{};
    int length = int(std::strlen(text));
    if (GetTextExtentPoint32(dc, text, length, &size) && size.cx <= width)
        return CString(text);
    // Grow the kept start one character at a time while it still fits with the dots.
    int kept = 0;
    for (int next = 0; next < length;) {
        // Steps over a whole character, so kept never lands between the two bytes of one.
        next += GbkCharLength(text + next);
        CString trial = CString(text, next) + "...";
        if (!GetTextExtentPoint32(dc, trial, trial.GetLength(), &size) || size.cx > width)
            break;
        kept = next;
    }
    // When not even the first character fits, kept is 0 and the result is "..." alone, even if
    // that is wider than width. A failed measurement counts as not fitting.
    return CString(text, kept) + "...";
}
