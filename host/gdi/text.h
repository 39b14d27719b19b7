#pragma once
// Fonts and text: logical fonts over FreeType faces found through fontconfig, and a fixed test
// font (single-byte characters 8 px wide, double-byte 16 px, height 16, ascent 13).

#include "host/gdi/wingdi.h"

#include <vector>

// The face name that selects the test font; GdiUseTestFont(TRUE) makes every font the test font.
constexpr const char* TEST_FONT_FACE = "Torva Test";
void GdiUseTestFont(BOOL all);
BOOL GdiUsingTestFont();

HFONT CreateFontIndirect(const LOGFONT* font);
inline HFONT CreateFontIndirectA(const LOGFONT* font) { return CreateFontIndirect(font); }
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face);
inline HFONT CreateFontA(int h, int w, int e, int o, int wt, DWORD i, DWORD u, DWORD s, DWORD cs, DWORD op,
                         DWORD cp, DWORD q, DWORD pf, LPCSTR face)
{
    return CreateFont(h, w, e, o, wt, i, u, s, cs, op, cp, q, pf, face);
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC out);
inline BOOL GetTextMetricsA(HDC dc, LPTEXTMETRIC out) { return GetTextMetrics(dc, out); }
int GetTextFace(HDC dc, int size, LPSTR out);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE out);
inline BOOL GetTextExtentPoint32A(HDC dc, LPCSTR t, int n, LPSIZE out) { return GetTextExtentPoint32(dc, t, n, out); }
inline BOOL GetTextExtentPoint(HDC dc, LPCSTR t, int n, LPSIZE out) { return GetTextExtentPoint32(dc, t, n, out); }
// fit and dx count bytes: both bytes of a double-byte character get the same end position.
BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
inline BOOL GetTextExtentExPointA(HDC dc, LPCSTR t, int n, int m, LPINT f, LPINT dx, LPSIZE s)
{
    return GetTextExtentExPoint(dc, t, n, m, f, dx, s);
}
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT out);
inline BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT out) { return GetCharWidth32(dc, first, last, out); }

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
inline BOOL TextOutA(HDC dc, int x, int y, LPCSTR t, int n) { return TextOut(dc, x, y, t, n); }
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
inline BOOL ExtTextOutA(HDC dc, int x, int y, UINT o, const RECT* r, LPCSTR t, UINT n, const INT* dx)
{
    return ExtTextOut(dc, x, y, o, r, t, n, dx);
}
int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
inline int DrawTextA(HDC dc, LPCSTR t, int n, LPRECT r, UINT f) { return DrawText(dc, t, n, r, f); }

// Description of the stock fonts (SYSTEM_FONT, DEFAULT_GUI_FONT, ...).
LOGFONT GdiStockLogFont(int index);
// The default palette's twenty entries.
std::vector<PALETTEENTRY> GdiDefaultPaletteEntries();
