#pragma once
// Hands for the judge's tests, written as short text: "123m" is 1-2-3 of suit 0, "s" suit 1, "p"
// suit 2, "w" winds 1-4 (East, South, West, North), "d" dragons 1-3; "X" is one tile of the
// wildcard kind given to the builder. Every tile gets its own copy number, so codes are unique.

#include "rules/HandRecord.h"
#include "rules/WinCheckResult.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace judgetest {

inline TileInfo Decode(DWORD code)
{
    return TileInfo{code, LONG((code >> 8) & 0xF), LONG((code >> 4) & 0xF)};
}

inline DWORD KindCode(int suit, int rank)
{
    return DWORD(suit << 8 | rank << 4 | 0xF);
}

class CTileMaker {
public:
    explicit CTileMaker(DWORD wildcardKind = 0x280) : m_wildcardKind(wildcardKind) {}

    TileInfo Next(int suit, int rank)
    {
        const int copy = ++m_copies[suit][rank];
        if (copy > 15)
            throw std::runtime_error("too many copies of one kind");
        return TileInfo{DWORD(suit << 8 | rank << 4 | copy), suit, rank};
    }

    std::vector<TileInfo> Parse(const std::string& text)
    {
        std::vector<TileInfo> tiles;
        std::string digits;
        for (char c : text) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits += c;
                continue;
            }
            if (c == 'X') {
                tiles.push_back(Next(int(m_wildcardKind >> 8 & 0xF), int(m_wildcardKind >> 4 & 0xF)));
                continue;
            }
            const int suit = SuitOf(c);
            if (suit < 0) {
                if (c != ' ')
                    throw std::runtime_error("bad tile text " + text);
                continue;
            }
            for (char d : digits)
                tiles.push_back(Next(suit, d - '1'));
            digits.clear();
        }
        if (!digits.empty())
            throw std::runtime_error("digits without a suit in " + text);
        return tiles;
    }

private:
    static int SuitOf(char c)
    {
        const char* suits = "mspwd";
        const char* found = std::strchr(suits, c);
        return c != 0 && found != nullptr ? int(found - suits) : -1;
    }

    DWORD m_wildcardKind;
    int m_copies[8][16] = {};
};

// A hand record: the first tile goes into the drawn-tile field, the others into the hand list.
class CHandBuilder {
public:
    explicit CHandBuilder(DWORD wildcardKind = 0x280) : m_maker(wildcardKind) {}

    CHandBuilder& Tiles(const std::string& text)
    {
        const std::vector<TileInfo> tiles = m_maker.Parse(text);
        for (const TileInfo& tile : tiles)
            Put(tile);
        return *this;
    }
    // The hand without a drawn tile (3n + 1 tiles): all go into the hand list.
    CHandBuilder& Waiting(const std::string& text)
    {
        for (const TileInfo& tile : m_maker.Parse(text)) {
            if (m_hand.handCount >= kHandRecordTiles)
                throw std::runtime_error("hand list full");
            m_hand.hand[m_hand.handCount++] = tile;
        }
        return *this;
    }
    CHandBuilder& Meld(LONG kind, const std::string& text)
    {
        const std::vector<TileInfo> tiles = m_maker.Parse(text);
        TileGroup& meld = m_hand.melds[m_hand.meldCount++];
        meld.kind = kind;
        for (size_t i = 0; i < tiles.size() && i < 4; ++i)
            meld.tiles[i] = tiles[i];
        if (kind == 4)
            ++m_hand.exposedKongs;
        if (kind == 5)
            ++m_hand.concealedKongs;
        return *this;
    }
    CHandBuilder& Flags(DWORD flags)
    {
        m_hand.winFlags = flags;
        return *this;
    }
    const HandRecord& Get() const { return m_hand; }
    operator const HandRecord*() const { return &m_hand; }

private:
    void Put(const TileInfo& tile)
    {
        if (m_hand.handCount == 0 && m_hand.drawn.code == 0) {
            m_hand.drawn = tile;
            m_hand.handCount = 1;
            return;
        }
        if (m_hand.handCount > kHandRecordTiles)
            throw std::runtime_error("hand list full");
        m_hand.hand[m_hand.handCount - 1] = tile;
        ++m_hand.handCount;
    }

    CTileMaker m_maker;
    HandRecord m_hand = {};
};

inline TileGroup Group(LONG kind, const std::vector<TileInfo>& tiles)
{
    TileGroup group = {};
    group.kind = kind;
    for (size_t i = 0; i < tiles.size() && i < 4; ++i)
        group.tiles[i] = tiles[i];
    return group;
}

inline TileGroup Group(LONG kind, const std::string& text)
{
    CTileMaker maker;
    return Group(kind, maker.Parse(text));
}

// Kind names of a group's tiles, e.g. "1m2m3m", for readable expectations.
inline std::string KindText(const TileInfo& tile)
{
    static const char suits[] = "mspwd";
    if (tile.code == 0 || tile.suit < 0 || tile.suit > 4)
        return "?";
    return std::to_string(tile.rank + 1) + suits[tile.suit];
}

inline std::string GroupText(const TileGroup& group)
{
    std::string text;
    for (const TileInfo& tile : group.tiles) {
        if (tile.code != 0)
            text += KindText(tile);
    }
    return text;
}

} // namespace judgetest
