/*
 * Walks a PNG's chunks from the signature to IEND, checking bounds and CRCs without decompressing
 * anything, and takes the size from IHDR. A true result lets a caller put off decoding.
 */
#include "host/gdiplus/PngProbe.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxSide = 0x7FFF;

std::uint32_t ReadBig(const BYTE* p)
{
    // Each byte is widened to unsigned before shifting, so a high first byte cannot run into a
    // sign bit. Bytes 00 00 01 2C give 300.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

const std::array<std::uint32_t, 256>& CrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t Crc(const BYTE* data, size_t size)
{
    const auto& table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

bool ProbeWholePng(const BYTE* data, size_t size, int& width, int& height)
{
    if (!data || size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
        return false;
    size_t at = sizeof(kSignature);
    bool first = true;
    // A chunk is 12 bytes plus its data: length, type and CRC take 4 each. at never exceeds size,
    // so the subtraction cannot wrap.
    while (size - at >= 12) {
        const std::uint32_t length = ReadBig(data + at);
        // Compared by subtraction, because adding 12 to a huge length could overflow where size_t
        // is 32 bits.
        if (length > size - at - 12)
            return false;
        const BYTE* type = data + at + 4;
        // The CRC covers the type and the data but not the length field.
        if (Crc(type, size_t(length) + 4) != ReadBig(type + 4 + length))
            return false;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return false;
            const std::uint32_t w = ReadBig(type + 4), h = ReadBig(type + 8);
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
                return false;
            // Written before the later chunks are checked, so callers may use the size only when
            // the result is true.
            width = int(w);
            height = int(h);
            first = false;
        }
        // An IHDR of 13 data bytes moves at from 8 to 33. Bytes after IEND are not looked at.
        at += size_t(length) + 12;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
    }
    return false;
}
