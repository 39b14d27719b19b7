#pragma once
// Blits, colour-keyed copies, percentage alpha blends and text drawing over device contexts.
// Every function selects back what it selected and deletes every DC and bitmap it made.

#include "host/gdi/wingdi.h"
#include "platform/settings/DrawHelpers.h"

class CDC;
class CBitmap;

BOOL BlitRect(HDC dest, const RECT& rect, HDC src, POINT srcPoint, DWORD rop = SRCCOPY);
BOOL BlitBitmapRect(HDC dest, const RECT& rect, HBITMAP bitmap, POINT srcPoint, DWORD rop = SRCCOPY);
BOOL StretchRect(HDC dest, const RECT& rect, HDC src, const RECT& srcRect, DWORD rop = SRCCOPY);
BOOL StretchBitmapRect(HDC dest, const RECT& rect, HBITMAP bitmap, const RECT& srcRect, DWORD rop = SRCCOPY);
BOOL StretchWholeBitmap(HDC dest, const RECT& rect, HBITMAP bitmap, DWORD rop = SRCCOPY);

// The colour-keyed blit (the shared helper TransparentCopy): key pixels of the source keep the
// destination.
inline BOOL TransparentBlit(HDC dest, const RECT& rect, HDC src, POINT srcPoint, COLORREF key)
{
    return TransparentCopy(dest, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, src, srcPoint.x,
                           srcPoint.y, key);
}
// The key taken from the source pixel at keyPoint.
BOOL TransparentBlitKeyAt(HDC dest, const RECT& rect, HDC src, POINT srcPoint, POINT keyPoint);
BOOL TransparentBlitBitmap(HDC dest, const RECT& rect, HBITMAP bitmap, POINT srcPoint, COLORREF key);
// The source rectangle stretched to the destination size first, then keyed.
BOOL TransparentBlitStretched(HDC dest, const RECT& rect, HDC src, const RECT& srcRect, COLORREF key);

// The same 32-bit section as the shared helper (40-byte header, 1 plane, 32 bits, no compression).
inline HBITMAP Create32BitDib(int width, int height, BITMAPINFO* info, void** bits)
{
    return CreateDIBSection32(width, height, info, bits);
}
// a = (percent x 256 + 50) / 100; every byte d = (s x a + d x (256 - a)) >> 8. Percent outside
// 0-100 is refused.
BOOL AlphaBlendRect(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent);
BOOL AlphaBlendRect(HDC dest, const RECT& rect, HDC src, POINT srcPoint, int percent);
// Pixels whose 32-bit source value equals key are left untouched.
BOOL AlphaBlendRectKeyed(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent,
                         COLORREF key);

// Breaks text into lines that fit width (and at line feeds), each drawn single-line one line
// height below the previous; with measureOnly nothing is drawn and rect's right and bottom are
// set to the extent used. Returns the number of lines.
int DrawTextWrapped(HDC dc, LPCSTR text, int width, RECT* rect, BOOL measureOnly);
// The text in the DC's font scaled to fill rect (transparent background): four passes of three
// offset copies in the 3D dark shadow, 3D highlight, button shadow and 3D light colours, then the
// face in faceColor. FALSE when the font cannot be made.
BOOL DrawFittedText3D(HDC dc, LPCSTR text, const RECT& rect, COLORREF faceColor);
// Once at (1, 1) in the highlight colour, then in place in the shadow colour (disabled) or black.
BOOL DrawEmbossedText(HDC dc, LPCSTR text, const RECT& rect, BOOL disabled);
