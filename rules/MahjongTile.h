#pragma once
// One tile object of the table. The table model creates all of them at set-up; the game client
// derives its drawable tile from this class and overrides the destructor and Clear.

#include "rules/TileCode.h"
#include "rules/TileInfo.h"

class CMahJongObj;

class CMahjongTile {
public:
    explicit CMahjongTile(CMahJongObj* owner);
    virtual ~CMahjongTile() = default;
    CMahjongTile(const CMahjongTile&) = delete;
    CMahjongTile& operator=(const CMahjongTile&) = delete;

    // Zeroes code, suit, rank and both names; the owner and the own wildcard code stay.
    virtual void Clear();

    // Code 0 empties the tile (1). A valid code is decoded and named (1); an invalid one
    // empties the tile, code included (0).
    int SetCode(TileCode code);
    // Takes code, suit and rank from the record as they are (names only for a valid suit and
    // rank) and a non-zero wildcard code. A record with code 0 empties the tile (0).
    int SetTileInfo(const TileInfo& info, DWORD wildcard);
    // Copies the three words.
    void GetTileInfo(TileInfo* info) const;
    // The same for a tile that may be missing: a null tile writes nothing.
    static void GetTileInfoOf(const CMahjongTile* tile, TileInfo* info);

    // Never true for an empty or hidden tile (code 0).
    bool IsWildcard() const;
    bool IsFlower() const { return m_nSuit == kSuitFlowers || m_nSuit == kSuitSeasons; }
    // Same tile: the low 16 bits of the codes agree.
    bool IsCode(TileCode code) const { return (m_dwCode & 0xFFFF) == (code & 0xFFFF); }
    bool IsKind(int suit, int rank) const { return m_nSuit == suit && m_nRank == rank; }
    bool IsSameKind(const CMahjongTile& other) const { return IsKind(other.m_nSuit, other.m_nRank); }

    // Discard spacing score: 500 for other suits and for different honours, 1 for the same
    // kind, else 10 per rank between them.
    static int GetDistance(const CMahjongTile& a, const CMahjongTile& b);
    // Hand order: wildcards first, then ascending code. Null tiles sort last.
    static int CompareTiles(const CMahjongTile* a, const CMahjongTile* b);

    CMahJongObj* GetOwner() const { return m_pOwner; }
    TileCode GetCode() const { return m_dwCode; }
    LONG GetSuit() const { return m_nSuit; }
    LONG GetRank() const { return m_nRank; }
    LPCSTR GetName() const { return m_szName; }
    LPCSTR GetLongName() const { return m_szLongName; }
    DWORD GetWildcard() const { return m_dwWildcard; }
    void SetWildcard(DWORD code) { m_dwWildcard = code; }

protected:
    void ClearFace();
    void BuildNames();

    CMahJongObj* m_pOwner;
    TileCode m_dwCode = 0;  // 0 = empty, or another player's hidden tile
    LONG m_nSuit = 0;
    LONG m_nRank = 0;
    char m_szName[8] = {};
    char m_szLongName[16] = {};  // for logs
    DWORD m_dwWildcard = 0;      // own wildcard kind; 0 = the owner's
};
