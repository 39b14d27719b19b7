/*
 * Keeps one meld as three tiles plus a fourth and lays them out by the theme's measures. An option
 * record supplies the kind and the codes through TakeOption; SetGroup and MoveGroup then place the
 * tiles within the group's panel, while PlaceGroup lays them in a plain row from the origin. Paint
 * and HitTest work from the stored position, so SetGroup has to come before them.
 */
#include "client/windows/MeldGroup.h"

#include "client/app/Notices.h"
#include "client/game/ClientTile.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/gdiplus/gdiplus.h"

namespace {

struct GroupMetrics {
    POINT offset{};
    int step = 0;
    int lift = 0;
};

// The theme's first-tile offset (one for chows and pongs, one for the rest), the tile step and
// the lift of a kong's fourth tile.
GroupMetrics Metrics(DWORD kind)
{
    GroupMetrics m;
    const CTheme* theme = TheTableEnv().theme;
    // Without a theme the measures stay 0, so the tiles lie on top of one another.
    if (theme == nullptr)
        return m;
    m.offset = theme->m_mainWnd.ptShowGroupFirstTile[kind < 3 ? 0 : 1];
    const ThemeTileMetric& tile = theme->m_tileMetric[CMeldGroup::kTileView];
    m.step = tile.width;
    // A theme without a spacing gets a quarter of the tile's height: 40 high lifts by 10.
    m.lift = tile.spacing > 0 ? tile.spacing : tile.height / 4;
    return m;
}

}  // namespace

CMeldGroup::CMeldGroup(CMahJongObj* owner)
{
    for (CMahjongClientTile*& tile : m_pTiles)
        tile = new CMahjongClientTile(owner);
    // The fourth tile is always made, whatever the kind, so the placing methods need no null test.
    // The group owns the four tiles and deletes them.
    m_pFourth = new CMahjongClientTile(owner);
}

CMeldGroup::~CMeldGroup()
{
    for (CMahjongClientTile* tile : m_pTiles)
        delete tile;
    delete m_pFourth;
}

void CMeldGroup::InitSize()
{
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

// Reads a record of at least 13 DWORDs: tile codes at 0, 3 and 6, the fourth tile's at 9 and the
// kind at 12. An unused fourth tile gets code 0, so no code from an earlier meld remains.
void CMeldGroup::TakeOption(const DWORD* option)
{
    m_nKind = option[12];
    for (int i = 0; i < 3; ++i) {
        m_pTiles[i]->SetCode(option[3 * i]);
        m_pTiles[i]->SetView(kTileView);
    }
    m_pFourth->SetCode(HasFourthTile() ? option[9] : 0);
    m_pFourth->SetView(kTileView);
}

void CMeldGroup::PlaceTiles(int x, int y, int drop)
{
    const GroupMetrics m = Metrics(m_nKind);
    const int inset = IsSmallLayout() ? 28 : 50;
    for (int i = 0; i < 3; ++i)
        m_pTiles[i]->SetPos(x + m.offset.x + i * m.step + inset, y + m.offset.y + drop);
    // The fourth tile lies over the middle one, raised by the lift, so it is placed after the
    // loop. With x 100, offset 10, step 30 and inset 50 the tiles stand at 160, 190 and 220, and
    // the fourth at 190.
    m_pFourth->SetPos(m_pTiles[1]->X(), m_pTiles[1]->Y() - m.lift);
}

void CMeldGroup::SetGroup(int x, int y, const DWORD* option)
{
    m_x = x;
    m_y = y;
    m_bVisible = 1;
    TakeOption(option);
    PlaceTiles(x, y, IsSmallLayout() ? 4 : 5);
}

void CMeldGroup::MoveGroup(int x, int y)
{
    m_x = x;
    m_y = y;
    PlaceTiles(x, y, IsSmallLayout() ? 4 : 7);
}

// Leaves the group's position and visibility alone and adds no inset. Here the fourth tile takes a
// fourth column, raised by the lift, instead of lying over the middle one.
void CMeldGroup::PlaceGroup(const DWORD* option)
{
    TakeOption(option);
    const GroupMetrics m = Metrics(m_nKind);
    for (int i = 0; i < 3; ++i)
        m_pTiles[i]->SetPos(m.offset.x + i * m.step, m.offset.y);
    m_pFourth->SetPos(m.offset.x + 3 * m.step, m.offset.y - m.lift);
}

// Returns how many codes were written, 3 or 4; out needs room for four.
int CMeldGroup::GetCodes(DWORD* out) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = m_pTiles[i]->GetCode();
    if (!HasFourthTile())
        return 3;
    out[3] = m_pFourth->GetCode();
    return 4;
}

bool CMeldGroup::HitTest(POINT pt)
{
    // Cleared first, so a hidden group also loses its hover state. The edges count as inside on
    // both ends.
    m_bHover = 0;
    if (m_bVisible == 0)
        return false;
    m_bHover = pt.x >= m_x && pt.x <= m_x + m_nWidth && pt.y >= m_y && pt.y <= m_y + m_nHeight;
    return m_bHover != 0;
}

int CMeldGroup::LabelCell(DWORD kind)
{
    switch (kind) {
    case kMeldChow: return 0;
    case kMeldPong: return 1;
    case kMeldShown: return 3;
    default: return 2;
    }
}

const CMahjongClientTile* CMeldGroup::GetTile(int index) const
{
    if (index >= 0 && index < 3)
        return m_pTiles[index];
    return index == 3 ? m_pFourth : nullptr;
}

void CMeldGroup::Paint(HDC dc)
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || dc == nullptr)
        return;
    Gdiplus::Graphics graphics(dc);
    if (Gdiplus::Bitmap* back = theme->Png(kBackImage))
        graphics.DrawImage(back, m_x, m_y, int(back->GetWidth()), int(back->GetHeight()));
    if (Gdiplus::Bitmap* labels = theme->Png(kLabelImage)) {
        // The label strip has five cells side by side: at 300 pixels wide a cell is 60, and a pong
        // takes 60 to 120.
        const int cell = int(labels->GetWidth()) / 5;
        const int height = int(labels->GetHeight());
        const bool small = IsSmallLayout() != 0;
        graphics.DrawImage(labels, Gdiplus::Rect(m_x + (small ? 4 : 5), m_y + (small ? 15 : 17), cell, height),
                           LabelCell(m_nKind) * cell, 0, cell, height, Gdiplus::UnitPixel);
    }
    // Tiles come after the panel and label so that they lie on top, and the fourth last because it
    // overlaps the middle one.
    for (CMahjongClientTile* tile : m_pTiles)
        tile->Draw(dc);
    if (HasFourthTile())
        m_pFourth->Draw(dc);
}
