#pragma once
// The win banner the frame draws for its win animation (55): the banner kind in the sprite's
// user word picks the theme's cartoon strip and its frame count; it is drawn at the kind's theme
// point for the winner's display position. Render thread.

#include "client/canvas/AnimSprite.h"

class CTheme;

struct WinBannerPicture {
    int image = 2;   // cartoon number
    int frames = 28; // frames in its strip
    int anchor = 1;  // the theme's animation anchor of that picture (CTheme::m_ptCartoon)
};

WinBannerPicture WinBannerFor(DWORD userWord);
// The winner's chair is byte 1 of the user word, the from-chair byte 0.
inline int WinBannerWinner(DWORD userWord) { return int((userWord >> 8) & 0xFF); }
inline int WinBannerFrom(DWORD userWord) { return int(userWord & 0xFF); }
// Draws frame (current frame - 1) of the strip at the picture's anchor for the winner's display
// position, moved onto the table where the anchor would put part of it outside; nothing without
// the picture.
void DrawWinBanner(HDC dc, CTheme* theme, const AnimSprite& sprite, int winnerPosition);
