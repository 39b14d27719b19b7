/*
 * Splits tile codes into suit and rank, numbers the kinds and writes the display names. The rank
 * counts in kSuitRanks decide what is valid: the decoder and both formatters refuse whatever
 * IsValidSuitRank refuses. The formatters must test before they look up a word, because the word
 * tables are indexed unchecked.
 */
#include "rules/TileCode.h"

#include <cstdio>

namespace {

// Indexed by suit. A count raised here needs a matching entry in that suit's word table.
constexpr int kSuitRanks[kSuitCount] = {9, 9, 9, 4, 3, 4, 4};

constexpr const char* kNumberedSuitWords[3] = {"万", "条", "饼"};
constexpr const char* kWindWords[4] = {"东风", "南风", "西风", "北风"};
constexpr const char* kDragonWords[3] = {"红中", "绿发", "白板"};
constexpr const char* kFlowerWords[4] = {"梅", "兰", "竹", "菊"};
constexpr const char* kSeasonWords[4] = {"春", "夏", "秋", "冬"};

// The word of an honour, flower or season; null for the numbered suits.
const char* HonourWord(int suit, int rank)
{
    switch (suit) {
    case kSuitWinds: return kWindWords[rank];
    case kSuitDragons: return kDragonWords[rank];
    case kSuitFlowers: return kFlowerWords[rank];
    case kSuitSeasons: return kSeasonWords[rank];
    default: return nullptr;
    }
}

void ClearText(char* out, int size)
{
    if (out != nullptr && size > 0)
        out[0] = 0;
}

} // namespace

int GetSuitRankCount(int suit)
{
    return (suit >= 0 && suit < kSuitCount) ? kSuitRanks[suit] : 0;
}

bool IsValidSuitRank(int suit, int rank)
{
    // An unknown suit has a rank count of 0, so no rank passes.
    return rank >= 0 && rank < GetSuitRankCount(suit);
}

bool DecodeTileCode(TileCode code, LONG* suit, LONG* rank)
{
    LONG s = TileSuitOf(code);
    LONG r = TileRankOf(code);
    if (suit != nullptr)
        *suit = s;
    if (rank != nullptr)
        *rank = r;
    // 0x121 passes as suit 1, rank 2, copy 1; 0x341 fails because winds have only ranks 0 to 3.
    return (code & kTileCopyMask) != 0 && IsValidSuitRank(s, r);
}

int GetTileKindIndex(TileCode code)
{
    int suit = TileSuitOf(code);
    int rank = TileRankOf(code);
    // Winds take 27 to 30 and dragons 31 to 33.
    return suit <= kSuitWinds ? suit * 9 + rank : 31 + rank;
}

bool FormatTileName(int suit, int rank, char* out, int size)
{
    // ClearText accepts a null or zero-sized buffer, so it can run ahead of the checks.
    ClearText(out, size);
    if (out == nullptr || size <= 0 || !IsValidSuitRank(suit, rank))
        return false;
    const char* word = HonourWord(suit, rank);
    // Ranks count from 0 but are shown from 1: suit 1, rank 2 reads "3条".
    int n = word ? std::snprintf(out, size_t(size), "%s", word)
                 : std::snprintf(out, size_t(size), "%d%s", rank + 1, kNumberedSuitWords[suit]);
    // snprintf returns the length the full text needs, so n >= size means it was cut short; the
    // shortened text stays in the buffer.
    return n > 0 && n < size;
}

bool FormatTileLongName(int suit, int rank, TileCode code, char* out, int size)
{
    ClearText(out, size);
    if (out == nullptr || size <= 0 || !IsValidSuitRank(suit, rank))
        return false;
    const char* word = HonourWord(suit, rank);
    // The code is printed as given, not compared with suit and rank. Three digits are a minimum,
    // so higher bits lengthen the text.
    int n = word ? std::snprintf(out, size_t(size), "%s(0x%03X)", word, unsigned(code))
                 : std::snprintf(out, size_t(size), "%d%s(0x%03X)", rank + 1, kNumberedSuitWords[suit], unsigned(code));
    return n > 0 && n < size;
}
