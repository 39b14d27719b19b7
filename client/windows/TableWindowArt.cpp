/*
 * Helpers shared by the table's windows: a scoped sprite-list lock, picture sizes, a colour per
 * background skin, centred text, the result tiles' spacing and GBK-aware cutting.
 */
#include "client/windows/TableWindowArt.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

// The pointer is kept, so the destructor unlocks the very list locked here.
CScratchLock::CScratchLock() : m_pSprites(TheTableEnv().sprites)
{
    if (m_pSprites != nullptr)
        m_pSprites->Lock();
}

CScratchLock::~CScratchLock()
{
    if (m_pSprites != nullptr)
        m_pSprites->Unlock();
}

SIZE TableBitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

COLORREF SkinColour(const COLORREF (&table)[3])
{
    const int skin = TheTableEnv().SkinBack();
    // Clamped to the three entries: skin 3 takes the last colour, -1 the first.
    return table[skin < 0 ? 0 : (skin > 2 ? 2 : skin)];
}

void DrawCentred(HDC dc, const std::string& text, const RECT& rect, COLORREF colour)
{
    RECT r = rect;
    SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int ResultTileStep(const CTheme& theme)
{
    const SIZE image = TableBitmapSize(theme.Bmp("ResultTileBody.bmp"));
    // A picture 68 wide gives a step of 34.
    if (image.cx > 0)
        return image.cx / 2;
    return theme.m_tileMetric[19].width;
}

std::string GbkCut(const std::string& text, size_t maxBytes)
{
    return text.substr(0, GbkFitLength(text.c_str(), maxBytes));
}
