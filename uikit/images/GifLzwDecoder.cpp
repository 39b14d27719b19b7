/*
 * Expands GIF LZW codes into colour indices. CBitReader cuts codes of the current width out of the
 * bytes; Decode walks each code back through the prefix table to a plain index, then stores one
 * new entry made of the previous code and the new string's first index. Code width, next free
 * entry and previous code change together, and a clear code resets all three.
 */
#include "uikit/images/GifLzwDecoder.h"

namespace {

// Reads codes least-significant bit first.
class CBitReader {
public:
    CBitReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Read(int width, int& code)
    {
        while (m_bits < width) {
            // Leftover bits too few for a whole code count as the end of the data.
            if (m_pos >= m_size)
                return false;
            m_buffer |= DWORD(m_data[m_pos++]) << m_bits;
            m_bits += 8;
        }
        code = int(m_buffer & ((1u << width) - 1));
        m_buffer >>= width;
        m_bits -= width;
        return true;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    DWORD m_buffer = 0;
    int m_bits = 0;
};

}  // namespace

bool CGifLzwDecoder::Decode(int minCodeSize, const BYTE* data, size_t size, BYTE* out, size_t outSize)
{
    if (minCodeSize < 1 || minCodeSize > 11 || (!data && size) || (!out && outSize))
        return false;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    int width = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    BYTE first = 0;
    size_t written = 0;
    CBitReader bits(data, size);
    for (int i = 0; i < clear; ++i) {
        m_prefix[i] = 0;
        m_suffix[i] = BYTE(i);
    }
    int code = 0;
    while (written < outSize && bits.Read(width, code)) {
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            break;
        if (previous < 0) {
            // The first code after a clear must be a plain index.
            if (code >= clear)
                return false;
            out[written++] = BYTE(code);
            previous = code;
            first = BYTE(code);
            continue;
        }
        if (code > next || (code == next && next >= kMaxCodes))
            return false;
        int top = 0;
        int walk = code;
        // A code equal to next names the entry about to be stored: the previous string followed by
        // its own first index. That index is pushed first so that it comes out last; after a plain
        // 1, this code gives 1 1.
        if (code == next) {
            m_stack[top++] = first;
            walk = previous;
        }
        while (walk >= clear) {
            if (top >= kMaxCodes)
                return false;
            m_stack[top++] = m_suffix[walk];
            walk = m_prefix[walk];
        }
        m_stack[top++] = BYTE(walk);
        first = BYTE(walk);
        while (top > 0 && written < outSize)
            out[written++] = m_stack[--top];
        if (next < kMaxCodes) {
            m_prefix[next] = WORD(previous);
            m_suffix[next] = first;
            ++next;
            // With a minimum size of 2, entries start at 6 and codes have 3 bits; storing entry 7
            // makes next 8, and codes then take 4 bits. A full table stays in use unchanged until
            // a clear code.
            if (next == (1 << width) && width < 12)
                ++width;
        }
        previous = code;
    }
    return true;
}
