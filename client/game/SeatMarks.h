#pragma once
// The seat panel's small pictures as the table draws them itself, for a theme that does not bring
// its own: the seat wind's disc, the counters' labels and digits, and the hand tiles' hint marks.
// Each has the size of the picture it stands in for, so the panel lays out alike either way.

#include "host/base/handles.h"
#include "host/base/windef.h"

constexpr int kSeatWindSize = 24;
constexpr int kCounterLabelSize = 16;  // one label cell, square
constexpr int kCounterDigitSize = 14;  // one digit cell, square
constexpr int kHintMarkSize = 14;

// The wind (0-3: east, south, west, north) in a disc with its top-left at (x, y).
void DrawSeatWindMark(HDC dc, int x, int y, int wind, HFONT font);
// Label 0 (stake multiple), 1 (banker's count) or 2 (shown tiles) in its coloured cell.
void DrawCounterLabel(HDC dc, int x, int y, int label, HFONT font);
// One digit, light on the felt.
void DrawCounterDigit(HDC dc, int x, int y, char digit, HFONT font);
// Mark value 1 ("!") or 2 and above ("新") in its disc.
void DrawHintMark(HDC dc, int x, int y, DWORD value, HFONT font);
