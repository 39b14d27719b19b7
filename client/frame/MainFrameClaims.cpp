// The claim-option groups the frame shows when the server offers claims, the pointer over them,
// the request a chosen group sends, and the ready-hand hint beside the lifted tile.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/frame/ReadyHint.h"
#include "client/frame/TableRequests.h"
#include "client/game/ClientPlayer.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"

#include <cstring>

namespace {

// Holds the table lock for the enclosing block, so an early return releases it too. Copying is
// deleted because the copy's destructor would unlock a second time.
struct TableLockScope {
    TableLockScope() { TheTableLock().Lock(); }
    ~TableLockScope() { TheTableLock().Unlock(); }
    TableLockScope(const TableLockScope&) = delete;
    TableLockScope& operator=(const TableLockScope&) = delete;
};

}  // namespace

// The options lie back to back, kOptionWords words each, and those beyond kClaimGroups are
// dropped. An empty offer, or a table with no theme, returns before anything changes, so the
// groups stay as they were.
void CMainFrame::ShowClaimOptions(const DWORD* options, int n)
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (options == nullptr || n <= 0 || theme == nullptr)
        return;
    if (n > kClaimGroups)
        n = kClaimGroups;
    const POINT* places = theme->LayoutShowGroups(n);
    {
        // The count and the groups change under one lock because PaintClaimOptions reads both
        // under it; otherwise a paint could pair the new count with old groups.
        TableLockScope lock;
        m_nGroupCount = n;
        for (int i = 0; i < n; ++i) {
            const POINT at = places ? places[i] : POINT{};
            m_groups.Set(i, at.x, at.y, options + i * kOptionWords);
        }
    }
    SetMouseHandler(&CMainFrame::OnMeldOptionMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    if (!(GameActionFlags() & 0x20))
        ShowActionButton(1, TRUE);
    MarkTableDirty(ANIM_LAYER_SCENE);
}

// Leaves m_nGroupCount as it was, which is why TakeClaimOption tests a group's visibility as well
// as its index.
void CMainFrame::HideClaimGroups()
{
    TableLockScope lock;
    m_groups.HideAll();
}

// Acts only when the pointer enters another group or leaves them all, so moves inside one group
// neither mark tiles again nor repaint the scene.
void CMainFrame::HoverOption(POINT pt)
{
    const int hit = m_groups.HitTest(pt);
    const int hovered = hit < 0 ? kNoOption : hit;
    if (hovered == m_nHoverGroup)
        return;
    m_nHoverGroup = hovered;
    if (CMahjongClientPlayer* own = OwnPlayer()) {
        TableLockScope lock;
        if (hovered == kNoOption) {
            own->MarkTiles(nullptr, 0);
        } else {
            DWORD codes[4] = {};
            const int n = m_groups.GetCodes(hovered, codes);
            TileCode marks[4] = {};
            for (int i = 0; i < n; ++i)
                marks[i] = TileCode(codes[i]);
            own->MarkTiles(marks, n);
        }
    }
    MarkTableDirty(ANIM_LAYER_SCENE);
}

void CMainFrame::PaintClaimOptions(HDC dc)
{
    // The ready hint and the claim groups take turns: PaintReadyHint draws only while this flag is
    // set.
    if (m_bShowHint || dc == nullptr)
        return;
    TableLockScope lock;
    m_groups.Paint(dc, m_nGroupCount);
}

void CMainFrame::TakeClaimOption(int index)
{
    if (index < 0 || index >= m_nGroupCount || !m_groups.IsVisible(index))
        return;
    // The countdown stops only once the choice has proved valid; a click on a hidden group leaves
    // it running.
    StopCountdown();
    DWORD codes[4] = {};
    const int n = m_groups.GetCodes(index, codes);
    const DWORD kind = m_groups.Kind(index);
    // A kong is known by exclusion: whatever is not a chow, a pong or a shown tile counts as one,
    // so a new claim kind would land here as well.
    const bool kong = kind != CLAIM_CHOW && kind != CLAIM_PONG && kind != CLAIM_SHOWN_TILE;
    if (kong) {
        if (CMahjongClientPlayer* own = OwnPlayer()) {
            TableLockScope lock;
            own->ClearHintMarks();
        }
    }
    // Stays 0 when no discard is on the table, and the request is still sent.
    DWORD discard = 0;
    if (m_pGame && m_pGame->GetCurrentDiscard())
        discard = m_pGame->GetCurrentDiscard()->GetCode();
    SendAction(BuildClaimRequest(kind, OwnSeat(), GameCounter(), discard, codes, n, (GameActionFlags() & 0x20) != 0));
    MarkTableDirty(ANIM_LAYER_SCENE);
}

void CMainFrame::PaintReadyHint(HDC dc)
{
    // The UI thread lifts and lowers tiles and switches the hint under the table lock.
    TableLockScope lock;
    CMahjongClientTile* lifted = m_pLiftedTile;
    if (!m_bShowHint || lifted == nullptr || !(GameRuleWord() & 2) || dc == nullptr)
        return;
    CMahjongClientObj* game = ClientGame();
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (game == nullptr || theme == nullptr)
        return;
    // The game window set-up made it; before that there is no hint to draw with.
    CMahjongClientTile* scratch = m_pFrameTiles[0];
    const std::vector<WaitingRecord>* options = nullptr;
    game->GetReadyOptions(&options);
    // The record is looked up by the lifted tile's code, so a tile without one draws no panel.
    const WaitingRecord* option = options ? FindReadyOption(*options, lifted->GetCode()) : nullptr;
    if (option == nullptr || scratch == nullptr)
        return;
    // The theme is laid out for the client area, so its width is the view's right edge.
    PaintReadyHintPanel(dc, *theme, *game, *option, *scratch, lifted->X(), lifted->Y(), theme->m_nWidth);
}
