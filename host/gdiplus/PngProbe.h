#pragma once
// The size of a PNG read from its header, for pictures kept encoded until they are drawn.

#include "host/base/windef.h"

#include <cstddef>

// Width and height of a PNG whose chunks are all whole: each length inside the bytes, each CRC
// right, the header first and the end chunk last. False for anything else, which is then decoded
// at once so that a broken file fails where it is loaded.
bool ProbeWholePng(const BYTE* data, size_t size, int& width, int& height);
