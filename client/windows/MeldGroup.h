#pragma once
// CMeldGroup: one claim option on the table, a panel with a label (chow, pong, kong or shown tile)
// and the three or four tiles of the meld the user would form. The frame shows up to seven, hit-
// tests them under the mouse, moves them when the layout changes and takes the one clicked.
//
// Option record (13 words, from the judge's claim options): three tile entries {code, suit, rank}
// in words 0-8, the fourth tile's code in word 9, the kind in word 12.

#include "host/gdi/wingdi.h"

class CMahJongObj;
class CMahjongClientTile;

constexpr int kMeldOptionWords = 13;

enum MeldGroupKind : DWORD {
    kMeldChow = 1,
    kMeldPong = 2,
    kMeldKong = 4,
    kMeldConcealedKong = 5,
    kMeldShown = 8,
};

class CMeldGroup {
public:
    static constexpr int kWidth = 224;
    static constexpr int kHeight = 94;
    static constexpr int kTileView = 19;
    static constexpr char kBackImage[] = "showgroup.png";
    static constexpr char kLabelImage[] = "showgroup1.png";

    // The group's tiles belong to owner (the game object; null for a group of no table).
    explicit CMeldGroup(CMahJongObj* owner = nullptr);
    virtual ~CMeldGroup();
    CMeldGroup(const CMeldGroup&) = delete;
    CMeldGroup& operator=(const CMeldGroup&) = delete;

    void InitSize();
    // Stores the place, shows the group and takes kind and codes from the option (13 words).
    void SetGroup(int x, int y, const DWORD* option);
    void MoveGroup(int x, int y);
    // Kind and codes as SetGroup, tile places from the theme's offsets alone.
    void PlaceGroup(const DWORD* option);
    // Writes 3 codes, or 4 for a kong; returns how many.
    int GetCodes(DWORD* out) const;
    // False (and hover cleared) when hidden; else whether pt lies on the panel, edges included.
    bool HitTest(POINT pt);
    void Paint(HDC dc);
    void Hide() { m_bVisible = 0; }

    bool HasFourthTile() const { return m_nKind == kMeldKong || m_nKind == kMeldConcealedKong; }
    // The label strip's cell for the kind: chow 0, pong 1, shown tile 3, any other 2.
    static int LabelCell(DWORD kind);
    const CMahjongClientTile* GetTile(int index) const;

    int m_bVisible = 0;
    int m_bHover = 0;
    DWORD m_nKind = 0;
    CMahjongClientTile* m_pTiles[3] = {};
    CMahjongClientTile* m_pFourth = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_nWidth = kWidth;
    int m_nHeight = kHeight;

private:
    void TakeOption(const DWORD* option);
    // Places the tiles with the panel at (x, y); raise is the tiles' drop below the offset.
    void PlaceTiles(int x, int y, int drop);
};
