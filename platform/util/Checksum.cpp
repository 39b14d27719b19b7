/*
 * Computes simple additive checksums in two families: Keyed mixes a running key into each word,
 * Plain just adds the words. The public functions pick the word width and constants, and their
 * text forms reduce to the byte forms after measuring or upper-casing the text. Null input gives 0
 * throughout.
 */
#include "platform/util/Checksum.h"

#include "host/base/gbk.h"

#include <cstring>
#include <string>

namespace {

// A count of 0 gives 0, so a length that is a multiple of the word width adds nothing as its
// partial word.
DWORD BigEndian(const BYTE* p, size_t count)
{
    DWORD value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | p[i];
    return value;
}

DWORD Keyed(const void* data, size_t length, size_t width, DWORD key, DWORD step, bool grow, DWORD mask)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    DWORD sum = 0;
    size_t full = length / width;
    for (size_t i = 0; i < full; ++i) {
        // For Checksum16 over "ABC" the full word gives (0x5678 ^ 0) + 0x4142 = 0x97BA, and the
        // odd byte 0x43 makes it 0x97FD.
        sum = ((key ^ sum) + BigEndian(bytes + i * width, width)) & mask;
        // The mask keeps a 16-bit key within its width: 0x5678, then 0xDDDD, then 0x6542 after the
        // carry is cut.
        key = (grow ? key + step : key - step) & mask;
    }
    return (sum + BigEndian(bytes + full * width, length % width)) & mask;
}

DWORD Plain(const void* data, size_t length, size_t width)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    DWORD sum = 0;
    size_t full = length / width;
    for (size_t i = 0; i < full; ++i)
        sum += BigEndian(bytes + i * width, width);
    return sum + BigEndian(bytes + full * width, length % width);
}

std::string Upper(LPCSTR text)
{
    // Works on a copy, so the caller's text keeps its case.
    std::string copy = text ? text : "";
    GbkMakeUpper(copy.data(), copy.size());
    return copy;
}

size_t Length(LPCSTR text)
{
    return text ? std::strlen(text) : 0;
}

} // namespace

DWORD Checksum32(const void* data, size_t length)
{
    return data ? Keyed(data, length, 4, 0x12345678, 0x789ABCDF, false, 0xFFFFFFFF) : 0;
}

DWORD Checksum32Text(LPCSTR text)
{
    return Checksum32(text ? text : "", Length(text));
}

DWORD Checksum32TextUpper(LPCSTR text)
{
    std::string upper = Upper(text);
    return Checksum32(upper.data(), upper.size());
}

WORD Checksum16(const void* data, size_t length)
{
    return data ? WORD(Keyed(data, length, 2, 0x5678, 0x8765, true, 0xFFFF)) : 0;
}

WORD Checksum16Text(LPCSTR text)
{
    return Checksum16(text ? text : "", Length(text));
}

WORD Checksum16TextUpper(LPCSTR text)
{
    std::string upper = Upper(text);
    return Checksum16(upper.data(), upper.size());
}

DWORD WordSum32(const void* data, size_t length)
{
    return data ? Plain(data, length, 4) : 0;
}

DWORD WordSum32Text(LPCSTR text)
{
    return WordSum32(text ? text : "", Length(text));
}

DWORD WordSum32TextUpper(LPCSTR text)
{
    std::string upper = Upper(text);
    return WordSum32(upper.data(), upper.size());
}

DWORD WordSum16Text(LPCSTR text)
{
    return Plain(text ? text : "", Length(text), 2);
}
