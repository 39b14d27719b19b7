#include "client/frame/WinBanner.h"

#include "client/theme/Theme.h"
#include "host/gdiplus/gdiplus.h"

WinBannerPicture WinBannerFor(DWORD userWord)
{
    switch (userWord >> 16) {
    case 0: return {0, 22};
    case 1: return {1, 28};
    case 4: return {4, 28};
    case 9: return {9, 36};
    default: return {2, 28};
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
    const POINT at = theme->m_ptCartoon[winnerPosition][picture.image];
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(strip, Gdiplus::Rect(at.x, at.y, width, height), frame * width, 0, width, height,
                       Gdiplus::UnitPixel);
}
