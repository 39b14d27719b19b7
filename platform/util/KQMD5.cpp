/*
 * Computes MD5 over a message fed in pieces. Update counts the bits and gathers bytes in m_buffer,
 * handing each full 64-byte block to Transform, which folds it into m_state; Final pads through
 * Update and writes the state out. Calls go constructor, Update as often as needed, Final once.
 */
#include "platform/util/KQMD5.h"

#include <cstring>

namespace {

const DWORD kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Row is the round, column the step modulo 4: step 17 rotates by 9.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must be 1 to 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
DWORD RotateLeft(DWORD x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
DWORD ReadLittle(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void WriteLittle(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}

} // namespace

CKQMD5::CKQMD5()
{
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
}

CKQMD5::~CKQMD5() = default;

void CKQMD5::Transform(const BYTE block[64])
{
    DWORD x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = ReadLittle(block + 4 * i);
    DWORD a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        DWORD f = 0;
        int g = 0;
        // Each round has its own mixing function and its own order of the 16 words: step 17 takes
        // word (5 * 17 + 1) % 16 = 6.
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (b & d) | (c & ~d); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        DWORD next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the previous state, not stored over it, which chains the
    // blocks.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CKQMD5::Update(const void* data, size_t length)
{
    if (data == nullptr || length == 0)
        return;
    const BYTE* input = static_cast<const BYTE*>(data);
    // The count is in bits, so >> 3 gives bytes and & 63 those waiting in m_buffer. It must be
    // read before the count moves on.
    size_t used = (m_count[0] >> 3) & 63;
    ULONGLONG bits = (ULONGLONG(m_count[1]) << 32 | m_count[0]) + ULONGLONG(length) * 8;
    m_count[0] = DWORD(bits);
    m_count[1] = DWORD(bits >> 32);
    size_t room = 64 - used;
    size_t i = 0;
    // With 60 bytes waiting and 100 new ones, 4 complete the buffer, 64 are transformed straight
    // from the input and the last 32 start the buffer again.
    if (length >= room) {
        std::memcpy(m_buffer + used, input, room);
        Transform(m_buffer);
        for (i = room; i + 63 < length; i += 64)
            Transform(input + i);
        used = 0;
    }
    std::memcpy(m_buffer + used, input + i, length - i);
}

void CKQMD5::Final(BYTE digest[16])
{
    // The count is saved first because the padding goes through Update, which advances it.
    BYTE bits[8];
    WriteLittle(bits, m_count[0]);
    WriteLittle(bits + 4, m_count[1]);
    size_t used = (m_count[0] >> 3) & 63;
    // Gives 1 to 64 bytes, within kPadding: 3 waiting bytes need 53, while 60 need 60, running
    // into another block. At least the 0x80 byte is added, so 56 waiting bytes take a full 64.
    size_t padding = used < 56 ? 56 - used : 120 - used;
    static const BYTE kPadding[64] = {0x80};
    Update(kPadding, padding);
    // These 8 bytes complete the block, so the last Transform has run before the state is written.
    Update(bits, 8);
    for (int i = 0; i < 4; ++i)
        WriteLittle(digest + 4 * i, m_state[i]);
}

void CKQMD5::Clear()
{
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_count, 0, sizeof(m_count));
    std::memset(m_state, 0, sizeof(m_state));
}

void MD5Buffer(BYTE digest[16], const void* data, size_t length)
{
    CKQMD5 context;
    context.Update(data, length);
    context.Final(digest);
}
