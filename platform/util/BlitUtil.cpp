/*
 * Copies, stretches, keys and blends pixels between device contexts, and draws wrapped, embossed
 * and fitted text. The variants that take a bitmap select it into a device context of their own
 * and pass on to the variants that take contexts. Both alpha blends run through
 * BlendThroughSections, which fetches the two areas into memory, lets a callback change the bytes
 * and copies the result back. No state is kept between calls.
 */
#include "platform/util/BlitUtil.h"

#include "host/gdi/SelectedDC.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Both areas copied into 32-bit sections of even width; blend writes the result into the first.
template <typename Blend>
BOOL BlendThroughSections(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, Blend blend)
{
    if (width < 1 || height < 1)
        return FALSE;
    // An odd width gains one padding column, 5 becoming 6, which is blended along with the rest
    // but never copied back.
    const int even = (width + 1) & ~1;
    BITMAPINFO infoD{}, infoS{};
    void* bitsD = nullptr;
    void* bitsS = nullptr;
    HBITMAP d = Create32BitDib(even, height, &infoD, &bitsD);
    HBITMAP s = Create32BitDib(even, height, &infoS, &bitsS);
    BOOL ok = FALSE;
    if (d && s) {
        // Both contexts end with this block, so the sections are no longer selected when they are
        // deleted below.
        CSelectedDC dc(dest, d), sc(dest, s);
        if (dc.Ok() && sc.Ok()) {
            BitBlt(dc, 0, 0, width, height, dest, x, y, SRCCOPY);
            BitBlt(sc, 0, 0, width, height, src, srcX, srcY, SRCCOPY);
            // GDI may still hold the two copies in its batch. They must be finished before the
            // callback touches the bits directly, or it could work on old pixels.
            GdiFlush();
            // Rows of 32-bit pixels have no gaps between them, so the callback can treat the whole
            // section as one run. Both sections have the same layout, so equal offsets mean the
            // same pixel.
            blend(static_cast<BYTE*>(bitsD), static_cast<const BYTE*>(bitsS), size_t(even) * size_t(height));
            ok = BitBlt(dest, x, y, width, height, dc, 0, 0, SRCCOPY);
        }
    }
    if (d)
        DeleteObject(d);
    if (s)
        DeleteObject(s);
    return ok;
}

}  // namespace

BOOL BlitRect(HDC dest, const RECT& rect, HDC src, POINT srcPoint, DWORD rop)
{
    return BitBlt(dest, rect.left, rect.top, Width(rect), Height(rect), src, srcPoint.x, srcPoint.y, rop);
}

BOOL BlitBitmapRect(HDC dest, const RECT& rect, HBITMAP bitmap, POINT srcPoint, DWORD rop)
{
    // A bitmap can be selected into only one device context at a time, so the caller must not have
    // this one selected elsewhere.
    CSelectedDC source(dest, bitmap);
    return source.Ok() && BlitRect(dest, rect, source, srcPoint, rop);
}

BOOL StretchRect(HDC dest, const RECT& rect, HDC src, const RECT& srcRect, DWORD rop)
{
    return StretchBlt(dest, rect.left, rect.top, Width(rect), Height(rect), src, srcRect.left, srcRect.top,
                      Width(srcRect), Height(srcRect), rop);
}

BOOL StretchBitmapRect(HDC dest, const RECT& rect, HBITMAP bitmap, const RECT& srcRect, DWORD rop)
{
    CSelectedDC source(dest, bitmap);
    return source.Ok() && StretchRect(dest, rect, source, srcRect, rop);
}

BOOL StretchWholeBitmap(HDC dest, const RECT& rect, HBITMAP bitmap, DWORD rop)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return FALSE;
    return StretchBitmapRect(dest, rect, bitmap, RECT{0, 0, info.bmWidth, info.bmHeight}, rop);
}

BOOL TransparentBlitKeyAt(HDC dest, const RECT& rect, HDC src, POINT srcPoint, POINT keyPoint)
{
    const COLORREF key = GetPixel(src, keyPoint.x, keyPoint.y);
    // GetPixel gives CLR_INVALID when the point lies outside the source's clipping region, and
    // then there is no key to compare with.
    if (key == CLR_INVALID)
        return FALSE;
    return TransparentBlit(dest, rect, src, srcPoint, key);
}

BOOL TransparentBlitBitmap(HDC dest, const RECT& rect, HBITMAP bitmap, POINT srcPoint, COLORREF key)
{
    CSelectedDC source(dest, bitmap);
    return source.Ok() && TransparentBlit(dest, rect, source, srcPoint, key);
}

BOOL TransparentBlitStretched(HDC dest, const RECT& rect, HDC src, const RECT& srcRect, COLORREF key)
{
    HBITMAP stretched = CreateCompatibleBitmap(dest, Width(rect), Height(rect));
    if (!stretched)
        return FALSE;
    BOOL ok = FALSE;
    {
        CSelectedDC work(dest, stretched);
        if (work.Ok()) {
            // Stretching before keying works only if no new colours appear. COLORONCOLOR drops or
            // repeats pixels without mixing them, so key pixels still match the key exactly.
            SetStretchBltMode(work, COLORONCOLOR);
            StretchRect(work, RECT{0, 0, Width(rect), Height(rect)}, src, srcRect, SRCCOPY);
            // The work bitmap starts at its own origin, so only the destination keeps the position
            // of rect.
            ok = TransparentBlit(dest, rect, work, POINT{0, 0}, key);
        }
    }
    DeleteObject(stretched);
    return ok;
}

BOOL AlphaBlendRect(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent)
{
    if (percent < 0 || percent > 100)
        return FALSE;
    // The weight runs from 0 to 256 so that 100 percent gives the source exactly. At 50 percent a
    // is 128, and a source byte of 200 over 100 gives (25600 + 12800) >> 8 = 150. The two weights
    // add up to 256, so the result always fits a byte.
    const int a = (percent * 256 + 50) / 100;
    return BlendThroughSections(dest, x, y, width, height, src, srcX, srcY, [a](BYTE* d, const BYTE* s, size_t pixels) {
        for (size_t i = 0; i < pixels * 4; ++i)
            d[i] = BYTE((s[i] * a + d[i] * (256 - a)) >> 8);
    });
}

BOOL AlphaBlendRect(HDC dest, const RECT& rect, HDC src, POINT srcPoint, int percent)
{
    return AlphaBlendRect(dest, rect.left, rect.top, Width(rect), Height(rect), src, srcPoint.x, srcPoint.y, percent);
}

BOOL AlphaBlendRectKeyed(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent,
                         COLORREF key)
{
    if (percent < 0 || percent > 100)
        return FALSE;
    const int a = (percent * 256 + 50) / 100;
    // The key as the section holds a pixel: blue, green, red, zero.
    const DWORD keyPixel = (DWORD(GetRValue(key)) << 16) | (DWORD(GetGValue(key)) << 8) | GetBValue(key);
    return BlendThroughSections(dest, x, y, width, height, src, srcX, srcY,
                                [a, keyPixel](BYTE* d, const BYTE* s, size_t pixels) {
                                    for (size_t p = 0; p < pixels; ++p) {
                                        DWORD value = 0;
                                        std::memcpy(&value, s + p * 4, 4);
                                        // The fourth byte is masked off, as it carries no colour
                                        // and could spoil the comparison.
                                        if ((value & 0xFFFFFF) == keyPixel)
                                            continue;
                                        for (size_t i = p * 4; i < p * 4 + 4; ++i)
                                            d[i] = BYTE((s[i] * a + d[i] * (256 - a)) >> 8);
                                    }
                                });
}

int DrawTextWrapped(HDC dc, LPCSTR text, int width, RECT* rect, BOOL measureOnly)
{
    if (!dc || !text || !rect || width < 1)
        return 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // If the metrics cannot be read, tm stays zero and the height of 16 keeps the lines from
    // landing on top of each other.
    const int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
    const int length = int(std::strlen(text));
    int y = rect->top;
    int widest = 0;
    int lines = 0;
    // The second condition lets empty text through once, so it counts as one blank line.
    for (int start = 0; start < length || (start == length && lines == 0);) {
        int end = start;
        // The second byte of a GBK character is never as low as a line feed, so this byte search
        // cannot stop inside a character.
        while (end < length && text[end] != '\n')
            ++end;
        // How much of this paragraph fits the width.
        int fit = end - start;
        SIZE extent{};
        GetTextExtentExPoint(dc, text + start, end - start, width, &fit, nullptr, &extent);
        if (fit < 1 && end > start)
            fit = 1;  // one character at least, so every line makes progress
        fit = std::min(fit, end - start);
        // Never end a line inside a double-byte character.
        int whole = 0;
        // The fit is counted in bytes, so it is cut back to whole characters: with two double-byte
        // characters and a fit of 3, whole stops at 2.
        while (whole < fit) {
            const int step = GbkCharLength(text + start + whole);
            if (whole + step > fit)
                break;
            whole += step;
        }
        // When not even the first character fits, it is taken anyway, limited to the paragraph.
        // Such a line can be wider than width, and widest then reports the real extent.
        fit = whole > 0 ? whole : std::min(GbkCharLength(text + start), end - start);
        std::string line(text + start, size_t(fit));
        // The carriage return of a CR LF pair is still part of the line here and counts as a blank
        // in its measured width.
        for (char& c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        SIZE used{};
        GetTextExtentPoint32(dc, line.c_str(), int(line.size()), &used);
        widest = std::max(widest, int(used.cx));
        if (!measureOnly) {
            RECT lineRect{rect->left, y, rect->left + width, y + lineHeight};
            DrawText(dc, line.c_str(), int(line.size()), &lineRect, 0x0860);
        }
        y += lineHeight;
        ++lines;
        start += fit;
        // Skipping the line feed together with the line before it means a final one adds no line:
        // "a\n" gives 1, while "a\n\nb" gives 3 with a blank in the middle.
        if (start == end && end < length)
            ++start;  // the line feed itself
        if (start >= length)
            break;
    }
    // Only measuring changes rect, and left and top stay as given, so the same rectangle can serve
    // for a later drawing call.
    if (measureOnly) {
        rect->right = rect->left + widest;
        rect->bottom = y;
    }
    return lines;
}

BOOL DrawEmbossedText(HDC dc, LPCSTR text, const RECT& rect, BOOL disabled)
{
    if (!dc || !text)
        return FALSE;
    const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The highlight goes down first, one pixel to the lower right, so that the second text covers
    // it except along its edges.
    RECT shifted{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    DrawText(dc, text, -1, &shifted, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    RECT place = rect;
    DrawText(dc, text, -1, &place, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, old);
    SetBkMode(dc, oldMode);
    return TRUE;
}

BOOL DrawFittedText3D(HDC dc, LPCSTR text, const RECT& rect, COLORREF faceColor)
{
    if (!dc || !text || !*text || Width(rect) < 1 || Height(rect) < 1)
        return FALSE;
    const int length = int(std::strlen(text));
    SIZE extent{};
    LOGFONT lf{};
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    if (!GetTextExtentPoint32(dc, text, length, &extent) || extent.cx < 1 || extent.cy < 1 || !current ||
        !GetObject(current, sizeof(lf), &lf))
        return FALSE;
    // The height that makes the measured extent fill the rectangle in both directions.
    const long long base = lf.lfHeight != 0 ? std::abs(lf.lfHeight) : extent.cy;
    // Scaling by the smaller ratio keeps the text inside both directions. With a base of 16, an
    // extent of 100 x 20 and a rectangle of 300 x 40, the height allows 32 and the width 48, so 32
    // is used.
    const long long byHeight = base * Height(rect) / extent.cy;
    const long long byWidth = base * Width(rect) / extent.cx;
    // A negative height asks for the character height, and the minimum of 1 avoids 0, which would
    // mean a default size. A zero width lets the font mapper keep the natural proportions.
    lf.lfHeight = -LONG(std::max(1LL, std::min(byHeight, byWidth)));
    lf.lfWidth = 0;
    HFONT font = CreateFontIndirect(&lf);
    if (!font)
        return FALSE;
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    struct Pass {
        int color;
        POINT offsets[3];
    } passes[4] = {
        {COLOR_3DDKSHADOW, {{2, 2}, {1, 2}, {2, 1}}},
        {COLOR_3DHIGHLIGHT, {{-2, -2}, {-1, -2}, {-2, -1}}},
        {COLOR_BTNSHADOW, {{1, 1}, {0, 1}, {1, 0}}},
        {COLOR_3DLIGHT, {{-1, -1}, {0, -1}, {-1, 0}}},
    };
    // Order matters: the copies two pixels out come first, those one pixel out partly cover them,
    // and the face drawn last covers the middle.
    for (const Pass& pass : passes) {
        SetTextColor(dc, GetSysColor(pass.color));
        for (const POINT& o : pass.offsets) {
            RECT r{rect.left + o.x, rect.top + o.y, rect.right + o.x, rect.bottom + o.y};
            DrawText(dc, text, length, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        }
    }
    SetTextColor(dc, faceColor);
    RECT face = rect;
    DrawText(dc, text, length, &face, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    // The old font goes back first, because a font must not be deleted while it is selected.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    return TRUE;
}
