#include "client/frame/WinBanner.h"

#include "client/theme/Theme.h"
#include "host/gdiplus/gdiplus.h"

#include <algorithm>

WinBannerPicture WinBannerFor(DWORD userWord)
{
    switch (userWord >> 16) {
    case 0: return {0, 22, 4};
    case 1: return {1, 28, 5};
    case 4: return {4, 28, 10};
    case 9: return {9, 36, 6};
    default: return {2, 28, 1};
    }
}

void DrawWinBanner(HDC dc, CTheme* theme, const AnimSprite& sprite, int winnerPosition)
{
    if (dc == nullptr || theme == nullptr || winnerPosition < 0 || winnerPosition >= kThemeSeats)
        return;
    const WinBannerPicture picture = WinBannerFor(sprite.nUser);
    Gdiplus::Bitmap* strip = theme->GetCartoon(picture.image);
    if (strip == nullptr)
        return;
    const int width = int(strip->GetWidth()) / picture.frames;
    const int height = int(strip->GetHeight());
    if (width <= 0 || height <= 0)
        return;
    const int frame = (sprite.nFrame > 0 ? int(sprite.nFrame) - 1 : 0) % picture.frames;
    POINT at = theme->m_ptCartoon[winnerPosition][picture.anchor];
    // Some anchors lie partly outside the table (the top seat's first one is 195 pixels above the
    // table's top): the banner is kept whole on the table, at the winner's side.
    if (theme->m_nWidth > width)
        at.x = std::clamp(at.x, LONG(0), LONG(theme->m_nWidth - width));
    if (theme->m_nHeight > height)
        at.y = std::clamp(at.y, LONG(0), LONG(theme->m_nHeight - height));
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(strip, Gdiplus::Rect(at.x, at.y, width, height), frame * width, 0, width, height,
                       Gdiplus::UnitPixel);
}
