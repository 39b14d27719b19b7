/*
 * Composes a hand result in a zero-filled byte vector, so a test writes only the fields it cares
 * about and the rest read as 0. The setters turn a chair, group or tile number into an offset and
 * end in Put, which stores one 32-bit word. Scores lie near the front, and the chairs' win blocks
 * follow one another at a fixed stride. Indexes are not checked, so callers must keep them in
 * range.
 */
#pragma once
// Builds hand-result records and win blocks byte by byte, as the server lays them out.

#include "client/windows/ResultRecord.h"

#include <cstring>
#include <vector>

class CResultRecordBuilder {
public:
    // The length word leaves out the 8 bytes of the id and of itself.
    CResultRecordBuilder() : bytes(kResultRecordSize, 0) { Put(0, 0xB008), Put(4, DWORD(kResultRecordSize - 8)); }

    void Put(size_t offset, DWORD value) { std::memcpy(bytes.data() + offset, &value, 4); }
    void Drawn() { Put(8, 1); }
    void Score(int chair, LONG hand, LONG second)
    {
        Put(0x10 + 4 * size_t(chair), DWORD(hand));
        Put(0xC2C + 4 * size_t(chair), DWORD(second));
    }
    size_t Block(int chair) const { return kResultBlockOffset + kResultBlockSize * size_t(chair); }
    void WinValue(int chair, LONG value) { Put(Block(chair) + 8, DWORD(value)); }
    // The kind word at 0x2C follows the flags, so rule must be 0 to 7.
    void Fan(int chair, int rule) { Put(Block(chair) + 12 + 4 * size_t(rule), 1); }
    // Group g of a chair: up to four tiles {suit, rank} (rank -1: none) and a kind.
    void Group(int chair, int g, std::initializer_list<std::pair<int, int>> tiles, DWORD kind = 1)
    {
        int t = 0;
        for (const auto& [suit, rank] : tiles) {
            // A group takes 52 bytes: four tiles of 12, then its kind at 48. Six groups end at
            // 0x168, where the plain tiles begin.
            const size_t at = Block(chair) + 0x30 + 52 * size_t(g) + 12 * size_t(t++);
            Put(at, DWORD(((suit << 4) + rank) << 4) | 1);
            Put(at + 4, DWORD(suit));
            Put(at + 8, DWORD(rank));
        }
        Put(Block(chair) + 0x30 + 52 * size_t(g) + 48, kind);
    }
    void GroupCount(int chair, DWORD n, DWORD fixed = 0)
    {
        Put(Block(chair) + 0x210, n);
        Put(Block(chair) + 0x284, fixed);
    }
    void Plain(int chair, int i, int suit, int rank)
    {
        const size_t at = Block(chair) + 0x168 + 12 * size_t(i);
        Put(at, DWORD(((suit << 4) + rank) << 4) | 1);
        Put(at + 4, DWORD(suit));
        Put(at + 8, DWORD(rank));
    }
    void Kind(int chair, DWORD kind) { Put(Block(chair) + 0x2C, kind); }
    void WinningCode(int chair, DWORD code) { Put(Block(chair) + 0x214, code); }
    void Flags(int chair, DWORD flags) { Put(Block(chair) + 0x288, flags); }
    // The pointer looks into the live vector, so later setter calls show through it; it must not
    // outlive the builder.
    const BYTE* BlockBytes(int chair) const { return bytes.data() + Block(chair); }

    std::vector<BYTE> bytes;
};

inline DWORD TileCodeOf(int suit, int rank)
{
    // This must stay the same formula as in Group and Plain. Suit 1, rank 4 gives 0x141.
    return DWORD(((suit << 4) + rank) << 4) | 1;
}
