/*
 * Mixes a 32-bit value, a 16-byte value hidden in a 64-byte text, and a 15-byte record. The block
 * and record functions work in both directions, and decoding undoes the encoding steps from last
 * to first. A block carries its own offset and swap partners, so decoding draws nothing from the
 * random source.
 */
#include "platform/util/Scramble.h"

#include "platform/util/KQRandom.h"

#include <cstring>

namespace {

const char* const kAlphabetRows[3] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ012",
    "abcdefghijklmnopqrstuvwxyz345",
    "6789!#$%&()*+-./:;<=>?@[]^_{}",
};

char AlphabetChar(int index)
{
    // Each row holds 29 characters, so index 30 is row 1, column 1, which is "b".
    return kAlphabetRows[index / 29][index % 29];
}

int AlphabetIndex(BYTE c)
{
    for (int i = 0; i < 87; ++i) {
        if (BYTE(AlphabetChar(i)) == c)
            return i;
    }
    return -1;
}

const int kRecordSwaps[5][2] = {{0, 7}, {2, 11}, {4, 13}, {5, 9}, {1, 14}};

void SwapBytes(BYTE* data, int a, int b)
{
    BYTE t = data[a];
    data[a] = data[b];
    data[b] = t;
}

} // namespace

DWORD ScrambleInt32(DWORD value)
{
    // Unsigned arithmetic wraps, so small values are fine: 0 becomes 0xA5C3691F, reversed
    // 0x1F69C3A5, and finally 0x0047FEE9.
    value -= 0x5A3C96E1u;
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    return value ^ 0x1F2E3D4Cu;
}

BOOL ScrambleBlock64(BYTE* value, BYTE* text, BOOL encode, CKQRandom& random)
{
    if (value == nullptr || text == nullptr)
        return FALSE;
    if (encode) {
        for (int i = 0; i < 64; ++i)
            text[i] = BYTE(AlphabetChar(random.NextBelow(87)));
        // Even at offset 32 the 16 value bytes and the 15 swap partners end at byte 62, inside the
        // text. From 16 up they also stay clear of text[0].
        int offset = 16 + random.NextBelow(17);
        text[0] = BYTE(AlphabetChar(offset));
        BYTE* block = text + offset;
        std::memcpy(block, value, 16);
        for (int i = 0; i < 15; ++i) {
            int j = random.NextBelow(16);
            block[16 + i] = BYTE(j);
            SwapBytes(block, i, j);
        }
        // Runs upwards, so each byte is mixed with its already mixed neighbour. Byte 0 stays as it
        // is and gives decoding its starting point; decoding runs downwards so that the neighbour
        // is still in its mixed form.
        for (int i = 1; i < 64; ++i)
            text[i] ^= text[i - 1];
        return TRUE;
    }
    BYTE plain[64];
    std::memcpy(plain, text, 64);
    for (int i = 63; i >= 1; --i)
        plain[i] ^= plain[i - 1];
    int offset = AlphabetIndex(plain[0]);
    if (offset < 16 || offset > 32)
        return FALSE;
    BYTE* block = plain + offset;
    // All partners are checked before the first swap, which keeps the swaps inside the 16 bytes.
    for (int i = 14; i >= 0; --i) {
        if (block[16 + i] > 15)
            return FALSE;
    }
    // Random swaps may share positions, so they must be undone in reverse order.
    for (int i = 14; i >= 0; --i)
        SwapBytes(block, i, block[16 + i]);
    std::memcpy(value, block, 16);
    return TRUE;
}

BOOL ScrambleBlock64(BYTE* value, BYTE* text, BOOL encode)
{
    CKQRandom random;
    return ScrambleBlock64(value, text, encode, random);
}

BOOL ScrambleRecord15(BYTE* record, BOOL encode)
{
    if (record == nullptr)
        return FALSE;
    if (encode) {
        for (const auto& swap : kRecordSwaps)
            SwapBytes(record, swap[0], swap[1]);
        // Each byte takes in its still unmixed successor and byte 14 stays unchanged, so decoding
        // has to start from that end.
        for (int i = 0; i < 14; ++i)
            record[i] ^= record[i + 1];
        std::memmove(record + 1, record, 15);
        record[0] = ' ';
        return TRUE;
    }
    if (record[0] != ' ')
        return FALSE;
    std::memmove(record, record + 1, 15);
    for (int i = 13; i >= 0; --i)
        record[i] ^= record[i + 1];
    for (int i = 4; i >= 0; --i)
        SwapBytes(record, kRecordSwaps[i][0], kRecordSwaps[i][1]);
    // After the shift back this byte still holds a copy of the one before it; the zero clears
    // that.
    record[15] = 0;
    return TRUE;
}
