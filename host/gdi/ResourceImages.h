#pragma once
// Makes LoadBitmap, LoadIcon, LoadCursor and LoadImage give drawing objects: bitmaps from packed
// DIBs and .bmp files (a device bitmap, or a DIB section with LR_CREATEDIBSECTION; a size asked
// for is not stretched to), icons and cursors from .ico and .cur images (of several images the
// one nearest the size asked for, 32 x 32 with LR_DEFAULTSIZE, else the first one's; PNG-compressed
// images are refused). The drawing layer installs this when it is linked into a program.

void GdiInstallResourceImages();
