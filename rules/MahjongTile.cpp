/*
 * Keeps a tile's code, suit, rank and two name texts in step: both setters store the numbers and
 * let BuildNames derive the texts, or empty the face through ClearFace. Wildcard tests and hand
 * order read the stored code, while the distance reads suit and rank. ClearFace leaves the tile's
 * own wildcard code alone.
 */
#include "rules/MahjongTile.h"

#include "rules/MahJongObj.h"

#include <cstdlib>

CMahjongTile::CMahjongTile(CMahJongObj* owner) : m_pOwner(owner) {}

void CMahjongTile::Clear()
{
    ClearFace();
}

void CMahjongTile::ClearFace()
{
    m_dwCode = 0;
    m_nSuit = 0;
    m_nRank = 0;
    m_szName[0] = 0;
    m_szLongName[0] = 0;
}

void CMahjongTile::BuildNames()
{
    FormatTileName(m_nSuit, m_nRank, m_szName, sizeof(m_szName));
    FormatTileLongName(m_nSuit, m_nRank, m_dwCode, m_szLongName, sizeof(m_szLongName));
}

int CMahjongTile::SetCode(TileCode code)
{
    // Locals take the result because DecodeTileCode writes suit and rank even for a code it
    // refuses.
    LONG suit = 0;
    LONG rank = 0;
    if (code == 0 || !DecodeTileCode(code, &suit, &rank)) {
        ClearFace();
        return code == 0 ? 1 : 0;
    }
    m_dwCode = code;
    m_nSuit = suit;
    m_nRank = rank;
    BuildNames();
    return 1;
}

int CMahjongTile::SetTileInfo(const TileInfo& info, DWORD wildcard)
{
    if (info.code == 0) {
        ClearFace();
        return 0;
    }
    m_dwCode = info.code;
    m_nSuit = info.suit;
    m_nRank = info.rank;
    BuildNames();
    // Zero keeps the earlier own wildcard in force; it does not switch the tile back to the
    // owner's.
    if (wildcard != 0)
        m_dwWildcard = wildcard;
    return 1;
}

void CMahjongTile::GetTileInfo(TileInfo* info) const
{
    if (info != nullptr)
        *info = TileInfo{m_dwCode, m_nSuit, m_nRank};
}

void CMahjongTile::GetTileInfoOf(const CMahjongTile* tile, TileInfo* info)
{
    if (tile != nullptr)
        tile->GetTileInfo(info);
}

bool CMahjongTile::IsWildcard() const
{
    if (m_dwCode == 0)
        return false;
    DWORD wildcard = m_dwWildcard;
    if (wildcard == 0 && m_pOwner != nullptr)
        wildcard = m_pOwner->GetWildcardCode();
    // The copy digit is masked out: wildcard 0x121 matches tile 0x123, since both reduce to 0x120.
    return wildcard != 0 && (wildcard & kTileKindMask) == (m_dwCode & kTileKindMask);
}

int CMahjongTile::GetDistance(const CMahjongTile& a, const CMahjongTile& b)
{
    if (a.m_nSuit != b.m_nSuit)
        return 500;
    if (a.m_nRank == b.m_nRank)
        return 1;
    // Equal winds or dragons have already returned 1, so only different ones are caught here.
    if (a.m_nSuit == kSuitWinds || a.m_nSuit == kSuitDragons)
        return 500;
    // Ranks 2 and 5 of one suit give 30.
    return 10 * std::abs(a.m_nRank - b.m_nRank);
}

int CMahjongTile::CompareTiles(const CMahjongTile* a, const CMahjongTile* b)
{
    if (a == nullptr || b == nullptr)
        return (a == b) ? 0 : (a == nullptr ? 1 : -1);
    bool wildA = a->IsWildcard();
    bool wildB = b->IsWildcard();
    if (wildA != wildB)
        return wildA ? -1 : 1;
    // Codes are unsigned, so two comparisons give the sign where a subtraction could wrap.
    return (a->m_dwCode > b->m_dwCode) - (a->m_dwCode < b->m_dwCode);
}
