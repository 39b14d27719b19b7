// The game object's share of the table picture: the seats with their wall stacks and the pick
// panel (scene layer), the avatar areas and the round-wind plate (background layer). Called on
// the render thread while the canvas holds the table lock.
#include "client/game/MahjongClientObj.h"

#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"

#include <exception>

namespace {

constexpr int kRoundWindCells = 12;  // six picture cells, then their six mask cells
constexpr int kRoundWindPictures = 6;

}  // namespace

// Each stack takes two slots from the seat's wall offset on. With animating set, the tiles come
// from m_pWallShown, which the wall animation works on, instead of m_pWall.
void CMahjongClientObj::PaintSeatWall(HDC dc, int chair, bool animating)
{
    CMahjongClientPlayer* player = ClientPlayer(chair);
    if (player == nullptr)
        return;
    const int offset = GetWallOffset(player);
    const int stacks = player->GetStackCount();
    // A seat whose stacks would run past the wall is left out whole; offset 34 with 17 stacks
    // covers slots 34 to 67.
    if (offset < 0 || offset + 2 * stacks > GetWallSize())
        return;
    // Where neighbouring stacks overlap, the drawing order decides which covers the other, so
    // display position 0 runs from its last stack back to its first.
    const bool fromLast = player->GetDisplayPosition() == 0;
    // Lower tiles first, so that the upper ones cover them.
    for (int layer = 1; layer >= 0; --layer) {
        for (int k = 0; k < stacks; ++k) {
            const int stack = fromLast ? stacks - 1 - k : k;
            const int slot = offset + 2 * stack + layer;
            auto* tile = static_cast<CMahjongClientTile*>(animating ? m_pWallShown[slot] : m_pWall[slot]);
            // The deal may change a slot of m_pWall while the animation still shows its old tile;
            // the comparison keeps that tile from being painted in the wall.
            if (tile == nullptr || tile->IsAnimating() || (animating && tile != m_pWall[slot]))
                continue;
            tile->Draw(dc);
        }
    }
}

void CMahjongClientObj::PaintTable(HDC dc)
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player == nullptr)
            continue;
        try {
            player->Paint(dc);
            // During the wall animation OnAnimDraw paints the stacks, so painting them here too
            // would show them twice.
            if (!m_bWallAnimating)
                PaintSeatWall(dc, chair, false);
        } catch (const std::exception& e) {
            // A failure ends the seats for this round, but the pick panel is still painted.
            TheLog().Printf("【CMahjongClientObj::PaintTable】chair %d: %s", chair, e.what());
            break;
        }
    }
    PaintPickPanel(dc);
}

void CMahjongClientObj::PaintPickPanel(HDC dc)
{
    CTheme* theme = TheTableEnv().theme;
    if (m_nPickOwner > 3 || m_pPickTile == nullptr || theme == nullptr)
        return;
    const RECT rc = theme->m_mainWnd.rcDiscardTileShadow[m_nPickOwner];
    if (Gdiplus::Bitmap* back = theme->Png("discardtileshadow.png"))
        Gdiplus::Graphics(dc).DrawImage(back, int(rc.left), int(rc.top), int(back->GetWidth()),
                                        int(back->GetHeight()));
    m_pPickTile->SetView(kOwnView);
    // Centred with the size read after the view is set: a tile 40 wide in a rectangle 60 wide
    // starts 10 in from its left edge.
    m_pPickTile->SetPos(rc.left + (rc.right - rc.left - m_pPickTile->Width()) / 2,
                        rc.top + (rc.bottom - rc.top - m_pPickTile->Height()) / 2);
    m_pPickTile->Draw(dc);
}

void CMahjongClientObj::PaintBackground(HDC dc)
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        if (CMahjongClientPlayer* player = ClientPlayer(chair))
            player->PaintAvatarArea(dc);
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr)
        return;
    int w = 0, h = 0;
    HBITMAP back = theme->Bmp("RoundWindBack.bmp");
    // The left half is the picture, the right half its mask: a width of 200 gives a plate of 100
    // with the mask from x 100.
    if (back != nullptr && theme->Images().ImageSize("RoundWindBack.bmp", &w, &h) && w > 1) {
        const RECT& rc = theme->m_rcRoundWindBack;
        theme->BlendWithOpacityMask(dc, rc.left, rc.top, w / 2, h, back, 0, 0, w / 2, 0);
    }
    HBITMAP wind = theme->Bmp("RoundWind.bmp");
    if (wind == nullptr || !theme->Images().ImageSize("RoundWind.bmp", &w, &h) || w < kRoundWindCells)
        return;
    // A strip 240 wide has cells of 20: picture 4 starts at x 80 and its mask, six cells on, at x
    // 200.
    const int cw = w / kRoundWindCells;
    // The second and fourth places are fixed. The first is reduced modulo 4; the third is taken as
    // it stands and skipped below when outside 0 to 5.
    const int cells[4] = {int(m_aStateWords[1] % 4), 4, int(m_aStateWords[3]), 5};
    for (int k = 0; k < 4; ++k) {
        if (cells[k] < 0 || cells[k] >= kRoundWindPictures)
            continue;
        const RECT& rc = theme->m_rcRoundWind[k];
        theme->BlendWithOpacityMask(dc, rc.left, rc.top, cw, h, wind, cells[k] * cw, 0,
                                    (cells[k] + kRoundWindPictures) * cw, 0);
    }
}
