/*
 * Draws small marks for the seat panel and hand tiles with plain GDI calls: a coloured shape
 * first, where the mark has one, then one centred character over it. The shape's brush and pen
 * live in an inner block, so they are out of the device context and freed before the text is
 * drawn. The text goes through one helper that makes a bold font for the call and puts the
 * context's font, colour and background mode back afterwards.
 */
#include "client/game/SeatMarks.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/gdi/wingdi.h"

#include <cstring>

namespace {

constexpr COLORREF kPaper = RGB(0xF4, 0xEE, 0xDC);
constexpr COLORREF kWindFrame = RGB(0x5A, 0x40, 0x24);
constexpr COLORREF kEastInk = RGB(0xC6, 0x28, 0x28);
constexpr COLORREF kInk = RGB(0x1B, 0x1B, 0x1B);
constexpr COLORREF kDigit = RGB(0xFF, 0xE0, 0x82);
constexpr COLORREF kDigitShadow = RGB(0x3E, 0x27, 0x23);
constexpr COLORREF kLabels[3] = {RGB(0x6A, 0x1B, 0x9A), RGB(0xC6, 0x28, 0x28), RGB(0x15, 0x65, 0xC0)};
constexpr const char* kLabelWords[3] = {"注", "庄", "亮"};
constexpr const char* kWindWords[4] = {"东", "南", "西", "北"};
constexpr COLORREF kHintColours[2] = {RGB(0xFF, 0xB3, 0x00), RGB(0x2E, 0x7D, 0x32)};
constexpr const char* kHintWords[2] = {"!", "新"};

// A filled shape in one colour with a frame in another.
class CShapeTools {
public:
    // The objects selected before are kept, because the destructor has to put them back.
    CShapeTools(HDC dc, COLORREF fill, COLORREF frame)
        : m_dc(dc), m_brush(CreateSolidBrush(fill)), m_pen(CreatePen(PS_SOLID, 1, frame))
    {
        m_oldBrush = SelectObject(m_dc, m_brush);
        m_oldPen = SelectObject(m_dc, m_pen);
    }
    ~CShapeTools()
    {
        // The old objects go back first: GDI objects must not be deleted while they are selected
        // into a device context.
        SelectObject(m_dc, m_oldBrush);
        SelectObject(m_dc, m_oldPen);
        DeleteObject(m_brush);
        DeleteObject(m_pen);
    }
    // A copy would delete the same brush and pen a second time.
    CShapeTools(const CShapeTools&) = delete;
    CShapeTools& operator=(const CShapeTools&) = delete;

private:
    HDC m_dc;
    HBRUSH m_brush;
    HPEN m_pen;
    HGDIOBJ m_oldBrush = nullptr;
    HGDIOBJ m_oldPen = nullptr;
};

// The table's font in bold at a pixel height, for the marks' one-character texts; made for the
// call and freed after it.
class CMarkFont {
public:
    CMarkFont(HFONT base, int height)
    {
        LOGFONT font{};
        // Without a readable base font the description stays zeroed, and the system picks a
        // default face at the asked height.
        if (base == nullptr || GetObject(base, sizeof(font), &font) == 0)
            font = LOGFONT{};
        // A negative height asks for the character height rather than the cell height; the zero
        // width below lets the system choose a matching width.
        font.lfHeight = -height;
        font.lfWidth = 0;
        font.lfWeight = FW_BOLD;
        m_font = CreateFontIndirect(&font);
    }
    ~CMarkFont()
    {
        if (m_font != nullptr)
            DeleteObject(m_font);
    }
    CMarkFont(const CMarkFont&) = delete;
    CMarkFont& operator=(const CMarkFont&) = delete;
    HFONT Get() const { return m_font; }

private:
    HFONT m_font = nullptr;
};

void CentredText(HDC dc, const char* text, RECT rect, COLORREF colour, HFONT base, int height)
{
    const CMarkFont mark(base, height);
    // If the bold font cannot be made, the base font serves; if that is null too, the context's
    // current font stays.
    HFONT font = mark.Get() != nullptr ? mark.Get() : base;
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    // The length is in bytes, and a Chinese character takes several. DT_VCENTER works only
    // together with DT_SINGLELINE, and DT_NOCLIP lets a glyph larger than its cell show whole.
    DrawText(dc, text, int(std::strlen(text)), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

}  // namespace

void DrawSeatWindMark(HDC dc, int x, int y, int wind, HFONT font)
{
    {
        CShapeTools tools(dc, kPaper, kWindFrame);
        Ellipse(dc, x, y, x + kSeatWindSize, y + kSeatWindSize);
    }
    // Only the low two bits count, so the index stays within the four words: 5 draws the same wind
    // as 1.
    CentredText(dc, kWindWords[wind & 3], RECT{x, y, x + kSeatWindSize, y + kSeatWindSize},
                (wind & 3) == 0 ? kEastInk : kInk, font, 16);
}

void DrawCounterLabel(HDC dc, int x, int y, int label, HFONT font)
{
    // A label outside 0 to 2 falls back to label 0, so both tables are indexed within bounds.
    const int i = label >= 0 && label < 3 ? label : 0;
    {
        CShapeTools tools(dc, kLabels[i], kLabels[i]);
        RoundRect(dc, x, y, x + kCounterLabelSize, y + kCounterLabelSize, 6, 6);
    }
    CentredText(dc, kLabelWords[i], RECT{x, y, x + kCounterLabelSize, y + kCounterLabelSize}, RGB(0xFF, 0xFF, 0xFF),
                font, 12);
}

void DrawCounterDigit(HDC dc, int x, int y, char digit, HFONT font)
{
    const char text[2] = {digit, '\0'};
    // A dark outline first, so the digit reads over any felt.
    CentredText(dc, text, RECT{x + 1, y + 1, x + 1 + kCounterDigitSize, y + 1 + kCounterDigitSize}, kDigitShadow, font,
                13);
    CentredText(dc, text, RECT{x, y, x + kCounterDigitSize, y + kCounterDigitSize}, kDigit, font, 13);
}

void DrawHintMark(HDC dc, int x, int y, DWORD value, HFONT font)
{
    // Value 0 is drawn like 1.
    const int i = value <= 1 ? 0 : 1;
    {
        CShapeTools tools(dc, kHintColours[i], RGB(0x40, 0x30, 0x10));
        Ellipse(dc, x, y, x + kHintMarkSize, y + kHintMarkSize);
    }
    CentredText(dc, kHintWords[i], RECT{x, y, x + kHintMarkSize, y + kHintMarkSize}, RGB(0xFF, 0xFF, 0xFF), font, 11);
}
