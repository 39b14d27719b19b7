// The claim-option groups the frame shows when the server offers claims, the pointer over them,
// the request a chosen group sends, and the ready-hand hint beside the lifted tile.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/frame/TableRequests.h"
#include "client/game/ClientPlayer.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"

#include <cstring>

namespace {

// A group's panel, as the claim group lays it out.
constexpr int kGroupWidth = 224;
constexpr int kGroupHeight = 94;

struct TableLockScope {
    TableLockScope() { TheTableLock().Lock(); }
    ~TableLockScope() { TheTableLock().Unlock(); }
    TableLockScope(const TableLockScope&) = delete;
    TableLockScope& operator=(const TableLockScope&) = delete;
};

// The codes of an option record: words 0, 3 and 6, and for a kong word 9.
int OptionCodes(const DWORD* option, DWORD* codes)
{
    for (int i = 0; i < 3; ++i)
        codes[i] = option[3 * i];
    const DWORD kind = option[12];
    if (kind == CLAIM_KONG_EXPOSED || kind == CLAIM_KONG_CONCEALED) {
        codes[3] = option[9];
        return 4;
    }
    codes[3] = 0;
    return 3;
}

}  // namespace

void CMainFrame::ShowClaimOptions(const DWORD* options, int n)
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (options == nullptr || n <= 0 || theme == nullptr)
        return;
    if (n > kClaimGroups)
        n = kClaimGroups;
    m_nGroupCount = n;
    const POINT* places = theme->LayoutShowGroups(n);
    for (int i = 0; i < n; ++i) {
        std::memcpy(m_aOptions[i], options + i * kOptionWords, sizeof(m_aOptions[i]));
        m_ptGroup[i] = places ? places[i] : POINT{};
        m_bGroupShown[i] = TRUE;
        // seam: CMeldGroup::SetGroup(x, y, option) of group i paints and hit-tests the panel.
    }
    SetMouseHandler(&CMainFrame::OnMeldOptionMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    if (!(GameActionFlags() & 0x20))
        ShowActionButton(1, TRUE);
    MarkTableDirty(ANIM_LAYER_SCENE);
}

void CMainFrame::HideClaimGroups()
{
    for (int i = 0; i < kClaimGroups; ++i)
        m_bGroupShown[i] = FALSE;
}

void CMainFrame::HoverOption(POINT pt)
{
    int hovered = kNoOption;
    for (int i = 0; i < kClaimGroups; ++i) {
        const POINT& at = m_ptGroup[i];
        const bool hit = m_bGroupShown[i] && pt.x >= at.x && pt.x <= at.x + kGroupWidth && pt.y >= at.y &&
                         pt.y <= at.y + kGroupHeight;
        if (hit)
            hovered = i;
    }
    if (hovered == m_nHoverGroup)
        return;
    m_nHoverGroup = hovered;
    if (CMahjongClientPlayer* own = OwnPlayer()) {
        TableLockScope lock;
        if (hovered == kNoOption) {
            own->MarkTiles(nullptr, 0);
        } else {
            DWORD codes[4] = {};
            const int n = OptionCodes(m_aOptions[hovered], codes);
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
    if (m_bShowHint || dc == nullptr)
        return;
    // seam: CMeldGroup::Paint(dc) of each of the m_nGroupCount groups.
}

void CMainFrame::TakeClaimOption(int index)
{
    if (index < 0 || index >= m_nGroupCount || !m_bGroupShown[index])
        return;
    StopCountdown();
    DWORD codes[4] = {};
    const int n = OptionCodes(m_aOptions[index], codes);
    const DWORD kind = m_aOptions[index][12];
    const bool kong = kind != CLAIM_CHOW && kind != CLAIM_PONG && kind != CLAIM_SHOWN_TILE;
    if (kong) {
        if (CMahjongClientPlayer* own = OwnPlayer()) {
            TableLockScope lock;
            own->ClearHintMarks();
        }
    }
    DWORD discard = 0;
    if (m_pGame && m_pGame->GetCurrentDiscard())
        discard = m_pGame->GetCurrentDiscard()->GetCode();
    SendAction(BuildClaimRequest(kind, OwnSeat(), GameCounter(), discard, codes, n, (GameActionFlags() & 0x20) != 0));
    MarkTableDirty(ANIM_LAYER_SCENE);
}

void CMainFrame::PaintReadyHint(HDC dc)
{
    if (!m_bShowHint || m_pLiftedTile == nullptr || !(GameRuleWord() & 2) || dc == nullptr)
        return;
    // seam: the ready options of CMahjongClientObj::GetReadyOptions for the lifted tile's code
    // are drawn here as the hint panel (tiles, fan values and the unseen counts).
}
