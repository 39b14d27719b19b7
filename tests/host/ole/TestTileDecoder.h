#pragma once
// The program installs its image decoder at start; pages in these tests use this one instead. It
// reads "TILE", width, height and a colour (one byte each, red green blue): 9 bytes in all.

void InstallTestTileDecoder(bool on);
