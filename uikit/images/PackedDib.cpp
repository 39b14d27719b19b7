/*
 * Reads a DIB held in one memory block and hands out its rows as 24-bit blue, green, red. Open
 * walks an offset over header, masks, colour table and pixels, checking each against the bytes
 * left, and fills the fields that RowBgr works from. RowBgr checks nothing itself, so it may be
 * called only after Open has returned true. The pixels are not copied, so the caller's block must
 * outlive the reader's use.
 */
#include "uikit/images/PackedDib.h"

#include "platform/log/LogFile.h"

#include <cstring>

// Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to 16
// bytes. A result of 0 means a width or depth out of range.
size_t DibRowBytes(long long width, int bpp)
{
    if (width <= 0 || width > 0x7FFF || bpp <= 0 || bpp > 32)
        return 0;
    return size_t(((width * bpp + 31) / 32) * 4);
}

bool CPackedDibReader::Open(const void* data, size_t size, const char* caller)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    BITMAPINFOHEADER h{};
    if (!bytes || size < sizeof(h)) {
        TheLog().Printf("【%s】DIB header cut short (%zu bytes)", caller, size);
        return false;
    }
    // Copied out because the block need not be aligned for the structure.
    std::memcpy(&h, bytes, sizeof(h));
    const int bpp = h.biBitCount;
    // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart.
    const long long height = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    const bool knownDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (h.biSize < sizeof(h) || h.biSize > size || !knownDepth || height < 1 || height > 0x7FFF ||
        DibRowBytes(h.biWidth, bpp) == 0 || !(h.biCompression == BI_RGB || (bitfields && (bpp == 16 || bpp == 32)))) {
        TheLog().Printf("【%s】unsupported DIB: size %u, %d x %lld, %d bits, compression %u", caller, h.biSize,
                        int(h.biWidth), height, bpp, h.biCompression);
        return false;
    }
    // biSize was checked against size above, so the subtractions size - offset cannot wrap.
    size_t offset = h.biSize;
    DWORD masks[3] = {0, 0, 0};
    if (bitfields) {
        if (size - offset < sizeof(masks)) {
            TheLog().Printf("【%s】DIB masks cut short", caller);
            return false;
        }
        std::memcpy(masks, bytes + offset, sizeof(masks));
        offset += sizeof(masks);
        const bool is565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
        const bool is555 = masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
        const bool is888 = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
        if ((bpp == 16 && !is565 && !is555) || (bpp == 32 && !is888)) {
            TheLog().Printf("【%s】DIB masks %X %X %X not supported", caller, masks[0], masks[1], masks[2]);
            return false;
        }
        m_565 = is565;
    }
    size_t colors = 0;
    if (bpp <= 8) {
        // A biClrUsed of 0 stands for the full table, 16 entries at 4 bits.
        colors = h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp);
        // Dividing the bytes left, rather than multiplying the count, avoids overflow.
        if (colors > (size_t(1) << bpp) || (size - offset) / sizeof(RGBQUAD) < colors) {
            TheLog().Printf("【%s】DIB colour table of %zu entries does not fit", caller, colors);
            return false;
        }
        m_colors.assign(colors, RGBQUAD{0, 0, 0, 0});
        std::memcpy(m_colors.data(), bytes + offset, colors * sizeof(RGBQUAD));
        // Indices past a short table read black.
        m_colors.resize(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
        offset += colors * sizeof(RGBQUAD);
    }
    const size_t pitch = DibRowBytes(h.biWidth, bpp);
    // Whole rows are counted, padding included: with a pitch of 16, 159 bytes hold 9 rows and fail
    // for a height of 10.
    if ((size - offset) / pitch < size_t(height)) {
        TheLog().Printf("【%s】DIB pixels cut short: %zu bytes for %lld rows of %zu", caller, size - offset, height, pitch);
        return false;
    }
    m_pixels = bytes + offset;
    m_width = int(h.biWidth);
    m_height = int(height);
    m_topDown = h.biHeight < 0;
    m_bpp = bpp;
    m_pitch = pitch;
    return true;
}

// y counts from the top of the picture, in 0 to m_height - 1, and out needs m_width * 3 bytes,
// without padding.
void CPackedDibReader::RowBgr(int y, BYTE* out) const
{
    // In a bottom-up picture 10 rows high, row 0 is stored as row 9.
    const BYTE* row = m_pixels + size_t(m_topDown ? y : m_height - 1 - y) * m_pitch;
    for (int x = 0; x < m_width; ++x) {
        BYTE b = 0, g = 0, r = 0;
        switch (m_bpp) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / m_bpp;
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0.
            const int shift = (perByte - 1 - x % perByte) * m_bpp;
            const int index = (row[x / perByte] >> shift) & ((1 << m_bpp) - 1);
            b = m_colors[size_t(index)].rgbBlue;
            g = m_colors[size_t(index)].rgbGreen;
            r = m_colors[size_t(index)].rgbRed;
            break;
        }
        case 16: {
            const int w = row[x * 2] | (row[x * 2 + 1] << 8);
            if (m_565) {
                // Repeating the top bits below stretches the range fully: 31 becomes 248 | 7 =
                // 255, where a plain shift would stop at 248.
                r = BYTE(((w >> 11) & 31) << 3 | ((w >> 11) & 31) >> 2);
                g = BYTE(((w >> 5) & 63) << 2 | ((w >> 5) & 63) >> 4);
            } else {
                r = BYTE(((w >> 10) & 31) << 3 | ((w >> 10) & 31) >> 2);
                g = BYTE(((w >> 5) & 31) << 3 | ((w >> 5) & 31) >> 2);
            }
            b = BYTE((w & 31) << 3 | (w & 31) >> 2);
            break;
        }
        default: {
            // At 32 bits the fourth byte is stepped over and ignored.
            const int step = m_bpp / 8;
            b = row[x * step];
            g = row[x * step + 1];
            r = row[x * step + 2];
        }
        }
        out[x * 3] = b;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = r;
    }
}
