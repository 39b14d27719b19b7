#pragma once
// Checksums over bytes taken as big-endian words. Checksum32: k starts at 0x12345678 and the sum
// at 0; for each full word w, sum = (k XOR sum) + w and then k = k - 0x789ABCDF; the result is the
// sum plus the last partial word (1 to 3 bytes read as a big-endian number). Checksum16 works on
// two-byte words with k starting at 0x5678 and growing by 0x8765. The word sums add the words.
// The "Text" forms run over a text without its zero, the "Upper" forms over its upper-cased
// characters (ASCII letters outside double-byte characters).

#include "host/base/windef.h"

DWORD Checksum32(const void* data, size_t length);
DWORD Checksum32Text(LPCSTR text);
DWORD Checksum32TextUpper(LPCSTR text);
WORD Checksum16(const void* data, size_t length);
WORD Checksum16Text(LPCSTR text);
WORD Checksum16TextUpper(LPCSTR text);
DWORD WordSum32(const void* data, size_t length);
DWORD WordSum32Text(LPCSTR text);
DWORD WordSum32TextUpper(LPCSTR text);
DWORD WordSum16Text(LPCSTR text);
