#pragma once
// Small drawing helpers the table's result and score windows share: bitmap sizes, the colour
// tables picked by the SkinBack setting, centred text and the result-tile step.

#include "host/gdi/wingdi.h"

#include <string>

class CAnimSpriteList;
class CTheme;

// Holds the canvas's sprite-list lock for a scope: the theme's scratch DC, which every blit of
// the theme goes through, is shared with the render thread, which paints under that lock.
class CScratchLock {
public:
    CScratchLock();
    ~CScratchLock();
    CScratchLock(const CScratchLock&) = delete;
    CScratchLock& operator=(const CScratchLock&) = delete;

private:
    CAnimSpriteList* m_pSprites;
};

SIZE TableBitmapSize(HBITMAP bitmap);
// The entry of a three-colour table for the SkinBack setting (values past 2 take entry 2).
COLORREF SkinColour(const COLORREF (&table)[3]);
void DrawCentred(HDC dc, const std::string& text, const RECT& rect, COLORREF colour);
// Half the width of the theme's result-tile image: the step between a winner's tiles.
int ResultTileStep(const CTheme& theme);
// A GBK string cut to at most maxBytes without splitting a character.
std::string GbkCut(const std::string& text, size_t maxBytes);
