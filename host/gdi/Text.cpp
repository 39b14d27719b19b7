// Logical fonts, text metrics and extents, and drawing text runs.
#include "host/gdi/FontEngine.h"
#include "host/gdi/Paint.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

#include "host/base/lasterror.h"

#include <cmath>
#include <cstring>

// No index is refused: apart from the system font and the three fixed fonts, each index gets the
// base font set up first.
LOGFONT GdiStockLogFont(int index)
{
    LOGFONT lf{};
    // In GDI a negative height gives the character height and a positive one, as for SYSTEM_FONT
    // below, the height of the whole cell.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, "宋体");
    if (index == SYSTEM_FONT) {
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
    } else if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT) {
        std::strcpy(lf.lfFaceName, "Courier New");
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    }
    return lf;
}

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_unique<CFontObject>();
    f->m_logFont = *font;
    // The caller's array may be filled to its last byte, so the terminator is forced here;
    // GetTextFace and other readers of the name can then count on one.
    f->m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(GdiTable::Add(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face)
{
    // Starting from zeros matters for the name: at most LF_FACESIZE - 1 bytes are copied into it,
    // so the last stays a terminator, and a null face leaves the name empty.
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (face != nullptr)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

namespace {

// Call with FontLock held and keep it while the returned font is in use, as the callers below do.
// A DC whose font handle leads to no object falls back to the system font.
CFontInstance* FontOfDC(CDeviceContext* dc)
{
    CFontObject* f = FontOf(dc->m_state.font);
    LOGFONT lf = f != nullptr ? f->m_logFont : GdiStockLogFont(SYSTEM_FONT);
    return RealizeFont(lf);
}

// Null text counts as empty whatever length says; a negative length means the text ends at its
// terminator.
int TextLength(LPCSTR text, int length)
{
    if (text == nullptr)
        return 0;
    return length < 0 ? int(std::strlen(text)) : length;
}

// The characters of a text run in turn with their advances: the glyph's, or the caller's widths
// per byte (a double-byte character takes the sum of its two), with character extra and
// justification applied. One pass holds no more than the character at hand, so a long line costs
// its length and no memory that grows with it.
class CRunReader {
public:
    // The spacing values are copied from the DC, so using up the break extra during a run does not
    // change the DC, and a second reader over the same text yields the same advances.
    CRunReader(CDeviceContext* dc, CFontInstance* font, LPCSTR text, int length, const INT* dx)
        : m_font(font), m_text(text), m_length(length), m_dx(dx), m_charExtra(dc->m_state.charExtra),
          m_breaks(dc->m_state.breakCount), m_breakExtra(dc->m_state.breakExtra)
    {
    }
    bool AtEnd() const { return m_at >= m_length; }
    // The next character; advance receives its advance.
    CGbkChar Next(int& advance)
    {
        const CGbkChar c = GbkCharAt(m_text, m_length, m_at);
        if (m_dx != nullptr) {
            // The caller's widths are taken as they are, without character extra or justification.
            // A double-byte character with widths 8 and 8 advances by 16.
            advance = m_dx[m_at] + (c.bytes == 2 ? m_dx[m_at + 1] : 0);
        } else {
            advance = m_font->Glyph(c.code).advance + m_charExtra;
            // Dividing what remains by the breaks that remain makes the shares add up exactly: 10
            // over 3 spaces gives 3, 3 and 4. Spaces beyond the break count get nothing extra.
            if (c.code == ' ' && m_breaks > 0) {
                // The extra space is spread over the break characters, the remainder first.
                const int share = m_breakExtra / m_breaks;
                advance += share;
                m_breakExtra -= share;
                --m_breaks;
            }
        }
        m_at += c.bytes;
        return c;
    }
    int Offset() const { return m_at; }

private:
    CFontInstance* m_font;
    LPCSTR m_text;
    int m_length;
    const INT* m_dx;
    int m_charExtra;
    int m_breaks;
    int m_breakExtra;
    int m_at = 0;
};

// Blends one glyph at pen position (x, y) on the baseline, in target pixels.
void DrawGlyph(CDeviceContext* dc, const CGlyph& g, LONG x, LONG y, COLORREF color, const RECT* clip)
{
    if (g.coverage.empty())
        return;
    CSurface& t = *dc->Target();
    // y grows downwards, so the glyph's top is subtracted from the baseline: y = 100, top 9 and
    // height 12 cover rows 91 to 102.
    RECT box{x + g.left, y - g.top, x + g.left + g.width, y - g.top + g.height};
    if (clip != nullptr)
        box = RectIntersect(box, *clip);
    DWORD solid = t.NativeFromColor(color);
    // Below 16 bits a pixel is a table index, so there is no blending; coverage is cut at 128
    // instead.
    bool blend = t.Bpp() >= 16;
    Paint::ForEachClipRect(dc, box, [&](const RECT& part) {
        for (LONG py = part.top; py < part.bottom; ++py) {
            // Rows and columns of the coverage are counted from the unclipped glyph box, so a
            // clipped part still picks the matching pixels.
            const BYTE* cov = g.coverage.data() + size_t(py - (y - g.top)) * size_t(g.width);
            for (LONG px = part.left; px < part.right; ++px) {
                BYTE c = cov[px - (x + g.left)];
                if (c == 0)
                    continue;
                if (c == 255 || !blend) {
                    if (c >= 128)
                        t.SetNative(px, py, solid);
                    continue;
                }
                COLORREF d = t.ColorFromNative(t.GetNative(px, py));
                // Adding 127 rounds to the nearest value: 10 over 0 at coverage 150 gives (1500 +
                // 127) / 255 = 6, where plain division gives 5.
                auto mix = [c](int fg, int bg) { return BYTE((fg * c + bg * (255 - c) + 127) / 255); };
                t.SetNative(px, py, t.NativeFromColor(RGB(mix(GetRValue(color), GetRValue(d)),
                                                          mix(GetGValue(color), GetGValue(d)),
                                                          mix(GetBValue(color), GetBValue(d)))));
            }
        }
    });
}

void FillTargetRect(CDeviceContext* dc, const RECT& r, COLORREF color)
{
    CSurface& t = *dc->Target();
    // The colour is converted once, then written to each clip part as it is. r is in surface
    // pixels, with right and bottom exclusive.
    DWORD native = t.NativeFromColor(color);
    Paint::ForEachClipRect(dc, r, [&](const RECT& part) {
        for (LONG y = part.top; y < part.bottom; ++y)
            Paint::Rop2Span(t, y, part.left, part.right, native, R2_COPYPEN);
    });
}

}  // namespace

BOOL GetTextMetrics(HDC handle, LPTEXTMETRIC out)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr || out == nullptr)
        return FALSE;
    // Held over both the font lookup and the copy of its metrics.
    std::lock_guard<std::mutex> guard(FontLock());
    *out = FontOfDC(dc)->Metrics();
    return TRUE;
}

int GetTextFace(HDC handle, int size, LPSTR out)
{
    CDeviceContext* dc = DCOf(handle);
    // Reports the name asked for in the logical font, not that of a realized face. Unlike FontOfDC
    // there is no fallback: without a font object the result is 0.
    CFontObject* f = dc == nullptr ? nullptr : FontOf(dc->m_state.font);
    if (f == nullptr)
        return 0;
    int n = int(strnlen(f->m_logFont.lfFaceName, LF_FACESIZE));
    // Only this answer counts the terminator: "Courier New" gives 12 here but 11 once copied.
    if (out == nullptr)
        return n + 1;
    if (size <= 0)
        return 0;
    // Leaves room for the terminator: a size of 8 copies 7 bytes and returns 7.
    int copied = n < size - 1 ? n : size - 1;
    std::memcpy(out, f->m_logFont.lfFaceName, size_t(copied));
    out[copied] = 0;
    return copied;
}

BOOL GetTextExtentExPoint(HDC handle, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr || (text == nullptr && length > 0) || length < 0 || size == nullptr)
        return FALSE;
    if (maxExtent < -1) {
        // -1 alone stands for "no limit"; other negative extents are refused.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(FontLock());
    CFontInstance* font = FontOfDC(dc);
    CRunReader run(dc, font, text, length, nullptr);
    int x = 0, fitted = 0;
    bool stop = false;
    // The loop runs on past the limit, because size and dx describe the whole run and only fit
    // stops early.
    while (!run.AtEnd()) {
        const int start = run.Offset();
        int advance = 0;
        const CGbkChar c = run.Next(advance);
        x += advance;
        // Once set, stop stays set, so a later negative advance cannot make more characters fit.
        if (!stop && maxExtent >= 0 && x > maxExtent)
            stop = true;
        // Counted in bytes but moved by whole characters: two double-byte characters of width 16
        // against a limit of 30 give 2, as the second reaches 32.
        if (!stop)
            fitted = start + c.bytes;
        if (dx != nullptr) {
            // dx receives running totals, not single widths, and both bytes of a double-byte
            // character get the total after it.
            for (int b = 0; b < c.bytes; ++b)
                dx[start + b] = x;
        }
    }
    if (fit != nullptr)
        *fit = maxExtent < 0 ? length : fitted;
    *size = SIZE{x, font->Metrics().tmHeight};
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE out)
{
    return GetTextExtentExPoint(dc, text, length, -1, nullptr, nullptr, out);
}

BOOL GetCharWidth32(HDC handle, UINT first, UINT last, LPINT out)
{
    CDeviceContext* dc = DCOf(handle);
    // Testing the order first keeps the unsigned difference from wrapping; at most 65536 widths
    // are written.
    if (dc == nullptr || out == nullptr || last < first || last - first > 0xFFFF)
        return FALSE;
    std::lock_guard<std::mutex> guard(FontLock());
    CFontInstance* font = FontOfDC(dc);
    // Codes from 0x80 up are not looked up singly: each gets the advance of the ideograph U+4E00.
    // The DC's character extra is not added.
    for (UINT c = first; c <= last; ++c)
        out[c - first] = font->Glyph(c < 0x80 ? char32_t(c) : char32_t(0x4E00)).advance;
    return TRUE;
}

UINT SetTextAlign(HDC handle, UINT align)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return GDI_ERROR;
    UINT old = dc->m_state.textAlign;
    dc->m_state.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC handle)
{
    CDeviceContext* dc = DCOf(handle);
    return dc == nullptr ? GDI_ERROR : dc->m_state.textAlign;
}

BOOL SetTextJustification(HDC handle, int breakExtra, int breakCount)
{
    CDeviceContext* dc = DCOf(handle);
    if (dc == nullptr)
        return FALSE;
    // A count of zero or less turns justification off and clears the extra with it. The setting
    // stays in the DC and applies in full to each later run.
    dc->m_state.breakExtra = breakCount > 0 ? breakExtra : 0;
    dc->m_state.breakCount = breakCount > 0 ? breakCount : 0;
    return TRUE;
}

int SetTextCharacterExtra(HDC handle, int extra)
{
    CDeviceContext* dc = DCOf(handle);
    // Zero and small negative numbers are valid extras, so failure is reported as the lowest int.
    if (dc == nullptr)
        return int(0x80000000);
    int old = dc->m_state.charExtra;
    dc->m_state.charExtra = extra;
    return old;
}

int GetTextCharacterExtra(HDC handle)
{
    CDeviceContext* dc = DCOf(handle);
    return dc == nullptr ? int(0x80000000) : dc->m_state.charExtra;
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    CDeviceContext* dc = DCOf(handle);
    // The length cap also keeps the int conversions below from going negative. Null text with
    // length 0 is accepted, which allows a call that only fills the rectangle.
    if (dc == nullptr || (text == nullptr && length > 0) || length > 0x7FFFFFF)
        return FALSE;
    std::lock_guard<std::mutex> guard(FontLock());
    CFontInstance* font = FontOfDC(dc);
    const TEXTMETRIC& tm = font->Metrics();
    CDCState& s = dc->m_state;
    // Two passes over the run: its width places it, then its glyphs are drawn.
    long width = 0;
    for (CRunReader run(dc, font, text, int(length), dx); !run.AtEnd();) {
        int advance = 0;
        run.Next(advance);
        width += advance;
    }
    // With TA_UPDATECP the x and y arguments are ignored in favour of the DC's current position.
    if (s.textAlign & TA_UPDATECP) {
        x = s.position.x;
        y = s.position.y;
    }
    // Reference point to the left end of the baseline, along the escapement direction.
    double angle = font->Escapement() * M_PI / 1800.0;
    // Escapement is in tenths of a degree, and the sine is negated because y grows downwards: 900
    // gives (0, -1), text running up.
    double ux = std::cos(angle), uy = -std::sin(angle);
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so each serves as
    // the mask and the result is compared by value.
    UINT horizontal = s.textAlign & TA_CENTER;
    double shift = horizontal == TA_CENTER ? width / 2.0 : (horizontal == TA_RIGHT ? double(width) : 0.0);
    UINT vertical = s.textAlign & TA_BASELINE;
    double down = vertical == TA_BASELINE ? 0.0 : (vertical == TA_BOTTOM ? -tm.tmDescent : tm.tmAscent);
    // (-uy, ux) points down across the text, so the offsets hold at any angle. Unrotated
    // top-aligned text at y = 100 with ascent 12 has its baseline at 112.
    double bx = dc->SurfaceX(x) - ux * shift - uy * down;
    double by = dc->SurfaceY(y) - uy * shift + ux * down;
    RECT clipRect{};
    bool clipped = (options & ETO_CLIPPED) && rect != nullptr;
    if (rect != nullptr)
        clipRect = dc->SurfaceRect(*rect);
    // The backgrounds must be painted before the glyphs, which blend with what is already there.
    if ((options & ETO_OPAQUE) && rect != nullptr)
        FillTargetRect(dc, clipRect, s.bkColor);
    // The cell is an upright rectangle, so rotated text gets no background of its own; with
    // ETO_OPAQUE the cell is skipped as well.
    if (s.bkMode == OPAQUE && !(options & ETO_OPAQUE) && font->Escapement() == 0) {
        RECT cell{LONG(std::lround(bx)), LONG(std::lround(by)) - tm.tmAscent, LONG(std::lround(bx)) + LONG(width),
                  LONG(std::lround(by)) + tm.tmDescent};
        FillTargetRect(dc, clipped ? RectIntersect(cell, clipRect) : cell, s.bkColor);
    }
    double pen = 0;
    for (CRunReader run(dc, font, text, int(length), dx); !run.AtEnd();) {
        // The pen stays unrounded and each glyph is rounded on its own, so a slanted run gathers
        // no rounding error.
        LONG gx = LONG(std::lround(bx + ux * pen)), gy = LONG(std::lround(by + uy * pen));
        int advance = 0;
        const CGbkChar c = run.Next(advance);
        DrawGlyph(dc, font->Glyph(c.code), gx, gy, s.textColor, clipped ? &clipRect : nullptr);
        pen += advance;
    }
    LONG left = LONG(std::lround(bx)), base = LONG(std::lround(by));
    if (font->LogFont().lfUnderline && font->Escapement() == 0) {
        RECT line{left, base + font->UnderlinePosition(), left + LONG(width),
                  base + font->UnderlinePosition() + font->LineThickness()};
        FillTargetRect(dc, clipped ? RectIntersect(line, clipRect) : line, s.textColor);
    }
    if (font->LogFont().lfStrikeOut && font->Escapement() == 0) {
        // A third of the ascent above the baseline: 4 pixels for an ascent of 12.
        LONG mid = base - tm.tmAscent / 3;
        RECT line{left, mid, left + LONG(width), mid + font->LineThickness()};
        FillTargetRect(dc, clipped ? RectIntersect(line, clipRect) : line, s.textColor);
    }
    // From x = 50 with width 30, left-aligned text moves the position to 80 and right-aligned text
    // to 20; centred text leaves it at 50. The y position is unchanged.
    if (s.textAlign & TA_UPDATECP)
        s.position.x += horizontal == TA_RIGHT ? -LONG(width) : (horizontal == TA_CENTER ? 0 : LONG(width));
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (length < 0)
        return FALSE;
    // TextLength makes null text empty, so here it draws nothing whatever its length, where
    // ExtTextOut would refuse a positive one.
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(TextLength(text, length)), nullptr);
}
