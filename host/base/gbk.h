#pragma once
// Code page 936 byte rules.

#include "host/base/windef.h"

// A GBK lead byte is 0x81-0xFE; the byte after it belongs to the same character.
BOOL IsDBCSLeadByte(BYTE testChar);
