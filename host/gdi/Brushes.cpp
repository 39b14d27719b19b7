// Pen and brush objects and the fixed system colour scheme.
#include "host/gdi/GdiObjects.h"
#include "host/gdi/gdi.h"

#include "host/base/lasterror.h"

#include <mutex>

namespace {

const COLORREF kSysColors[31] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216),
};

// Every brush made here goes through this helper except the pattern kind. The mask drops the high
// byte, so 0x02C8D0D4 is stored as 0x00C8D0D4 and later code sees plain RGB. The table takes
// ownership of the object and the caller keeps only the handle.
HBRUSH AddBrush(UINT style, COLORREF color, int hatch)
{
    auto b = std::make_unique<CBrushObject>();
    b->m_style = style;
    b->m_color = color & 0x00FFFFFF;
    b->m_hatch = hatch;
    return static_cast<HBRUSH>(GdiTable::Add(std::move(b)));
}

}  // namespace

// An index outside 0 to 30 gives 0, which is also the value of black entries such as index 6, so
// the result alone can't tell a bad index from black.
DWORD GetSysColor(int index)
{
    if (index < 0 || index >= int(sizeof(kSysColors) / sizeof(kSysColors[0])))
        return 0;
    return kSysColors[index];
}

// Brushes are made on first request and kept in a static array, so repeated calls for one index
// return the same handle. The lock covers both the test and the creation; without it two threads
// could each add a brush for the same slot.
HBRUSH GetSysColorBrush(int index)
{
    constexpr int kCount = int(sizeof(kSysColors) / sizeof(kSysColors[0]));
    static std::mutex lock;  // guards brushes
    static HBRUSH brushes[kCount] = {};
    if (index < 0 || index >= kCount)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (brushes[index] == nullptr) {
        brushes[index] = AddBrush(BS_SOLID, kSysColors[index], 0);
        // Set while the lock is still held, so no caller of this function gets the handle before
        // it is marked as stock.
        GdiTable::Find(brushes[index])->m_stock = true;
    }
    return brushes[index];
}

// The low style bits select the line kind, while m_fullStyle keeps the whole value, including bits
// outside the mask. Widths below 1 become 1, so a zero-width or negative pen still has one unit of
// thickness.
HPEN CreatePen(int style, int width, COLORREF color)
{
    int kind = style & PS_STYLE_MASK;
    if (kind > PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_unique<CPenObject>();
    p->m_style = kind;
    p->m_fullStyle = style;
    p->m_width = width < 1 ? 1 : width;
    p->m_color = color & 0x00FFFFFF;
    return static_cast<HPEN>(GdiTable::Add(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (pen == nullptr)
        return nullptr;
    // Only the x part of the width point is used; y is ignored.
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    if (brush == nullptr)
        return nullptr;
    int kind = int(style & PS_STYLE_MASK);
    // User styles are drawn as dots; only solid-coloured brushes are used for pens.
    if (kind == PS_USERSTYLE)
        kind = PS_DOT;
    // The width is capped before the cast: 0xFFFFFFFF becomes 10000 rather than -1, which
    // CreatePen would raise to 1. Style bits outside the mask are put back so that CreatePen can
    // record them.
    return CreatePen(kind | int(style & ~DWORD(PS_STYLE_MASK)), int(width > 10000 ? 10000 : width), brush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddBrush(BS_SOLID, color, 0); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddBrush(BS_HATCHED, color, hatch);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    CBitmapObject* b = BitmapOf(bitmap);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The brush keeps its own copy: the bitmap may be changed or deleted afterwards.
    const CSurface& s = b->m_surface;
    auto pattern = std::make_shared<CSurface>();
    if (!pattern->Allocate(s.Width(), s.Height(), s.Bpp(), s.Is555(), 4, false))
        return nullptr;
    // The rows below are copied as native values, so the copy needs the same colour table for
    // palette indexes to mean the same colours.
    pattern->Colors() = s.Colors();
    // A monochrome device bitmap keeps its text/background colour rule; mark it by a 1 bpp copy.
    std::vector<DWORD> row(size_t(s.Width()));
    // One row buffer serves the whole copy. Source and copy share size, depth and 555 layout, so
    // values pass through without conversion.
    for (int y = 0; y < s.Height(); ++y) {
        s.ReadRow(0, y, s.Width(), row.data());
        pattern->WriteRow(0, y, s.Width(), row.data());
    }
    auto brush = std::make_unique<CBrushObject>();
    brush->m_style = BS_PATTERN;
    brush->m_pattern = pattern;
    brush->m_hatch = 0;
    return static_cast<HBRUSH>(GdiTable::Add(std::move(brush)));
}

// lbHatch has two meanings: a hatch number for BS_HATCHED and a bitmap handle for BS_PATTERN.
// BS_NULL creates nothing and hands out the shared stock brush.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (brush == nullptr)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}
