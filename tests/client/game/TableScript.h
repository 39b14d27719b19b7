#pragma once
// A scripted hand on a four-seat table drawn by the table-model canvas on the generated theme:
// deal, draws, discards, a pong, a concealed kong and a win. Time moves only when the script
// steps it (31 ms rounds on the manual clock). Shared by the picture test and the benchmark.
#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/game/TableModel.h"
#include "client/game/TableModelCanvas.h"
#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"
#include "rules/MahJongObj.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CTableScript final : public ITableFrame {
public:
    // The theme is initialised by the caller (inside the share folder, at the table's size).
    CTableScript(CTheme* theme, int width, int height)
        : m_pTheme(theme), m_canvas(&m_table, theme), m_nWidth(width), m_nHeight(height)
    {
    }
    ~CTableScript() override
    {
        m_canvas.Exit();
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        TheTableEnv() = TableEnv{};
    }
    void PauseServerInput(DWORD) override {}
    void SetServerInput(BOOL) override {}
    void PostVoice(DWORD, DWORD) override {}

    bool SetUp()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "TableScriptWnd";
        RegisterClass(&wc);
        m_hWnd = CreateWindowEx(0, "TableScriptWnd", "", WS_POPUP, 0, 0, m_nWidth, m_nHeight, nullptr, nullptr,
                                nullptr, nullptr);
        CanvasParams params;
        params.hWnd = m_hWnd;
        params.nFlags = ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE | ANIM_LAYER_SPRITES;
        params.nWidth = params.nViewWidth = m_nWidth;
        params.nHeight = params.nViewHeight = m_nHeight;
        if (m_hWnd == nullptr || !m_canvas.Create(params))
            return false;
        TableEnv& env = TheTableEnv();
        env = TableEnv{};
        env.theme = m_pTheme;
        env.sprites = &m_sprites;
        env.canvas = &m_canvas;
        env.frame = this;
        env.ownChair = 0;
        MahJongInitParam param{};
        param.playerCount = 4;
        param.tileSetFlags = 0x1F;
        if (m_table.InitInstance(&param) != 1)
            return false;
        m_table.NewHand();
        m_table.SetBanker(0);
        for (int chair = 0; chair < 4; ++chair)
            m_table.GetPlayer(chair)->SetStackCount(17);
        m_table.FillWall();
        m_table.GetPlayer(0)->SetOwnSeat(true);
        m_table.AssignDisplayPositions(0);
        m_table.LayoutWall();
        m_table.BreakWall(0, 3);
        if (!m_canvas.Start(&m_sprites, 0))
            return false;
        m_canvas.Stop();  // rounds run only when the script steps
        m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        return true;
    }

    CTableModel& Table() { return m_table; }
    CTableModelCanvas& Canvas() { return m_canvas; }
    CAnimSpriteList& Sprites() { return m_sprites; }

    // Moves time on in rounds of 31 ms; advance is the clock's.
    void Step(int milliseconds, const std::function<void(DWORD)>& advance)
    {
        for (int t = 0; t < milliseconds; t += 31) {
            advance(31);
            m_canvas.Round();
        }
    }
    void Settle(const std::function<void(DWORD)>& advance)
    {
        for (int i = 0; i < 400 && m_sprites.GetCount() > 0; ++i)
            Step(31, advance);
        Apply([] {});
        Step(31, advance);
    }
    // A model change as the UI thread makes it: under the table lock, the scene marked dirty.
    void Apply(const std::function<void()>& change)
    {
        TheTableLock().Lock();
        change();
        TheTableLock().Unlock();
        m_canvas.PostDirty(ANIM_LAYER_SCENE);
    }
    CMahjongTile* Send(std::initializer_list<DWORD> words, DWORD id = 0xB017)
    {
        std::vector<DWORD> m{id, DWORD(words.size() * 4)};
        m.insert(m.end(), words.begin(), words.end());
        CMessageView view(m.data(), m.size() * 4);
        CMahjongTile* out = nullptr;
        Apply([&] {
            CMahjongTile* tiles[4] = {};
            if (id == 0xB017)
                out = m_table.OnDrawTile(view);
            else if (id == 0xB016)
                out = m_table.OnDiscardTile(view);
            else if (id == 0xB01A)
                out = m_table.OnPong(view, tiles);
            else if (id == 0xB01B)
                out = m_table.OnKong(view, tiles);
        });
        return out;
    }
    CMahjongTile* Draw(int chair, TileCode code, int kind = 0, bool front = true)
    {
        return Send({DWORD(chair), DWORD(kind), DWORD(front ? 1 : 0), 0, code});
    }
    CMahjongTile* Discard(int chair, TileCode code) { return Send({DWORD(chair), 0, code}, 0xB016); }

private:
    CTheme* m_pTheme;
    CTableModel m_table;
    CAnimSpriteList m_sprites;
    CTableModelCanvas m_canvas;
    HWND m_hWnd = nullptr;
    int m_nWidth;
    int m_nHeight;
};

// The scripted hand. shot(name) is called at the fixed moments the pictures are taken.
inline void PlayScriptedHand(CTableScript& s, const std::function<void(DWORD)>& advance,
                             const std::function<void(const char*)>& shot)
{
    const TileCode own[13] = {0x002, 0x012, 0x022, 0x102, 0x112, 0x122, 0x202, 0x212, 0x232, 0x302, 0x312, 0x402, 0x403};
    // Deal as the deal thread does: four tiles a seat at a time from the wall (one at the end).
    int dealt = 0;
    for (int group = 0; group < 4; ++group)
        for (int chair = 0; chair < 4; ++chair) {
            s.Apply([&] {
                CMahjongClientTile* tiles[4] = {};
                const int n = group < 3 ? 4 : 1;
                for (int i = 0; i < n; ++i) {
                    tiles[i] = static_cast<CMahjongClientTile*>(s.Table().TakeWallTile(true, 0));
                    if (tiles[i] != nullptr && chair == 0)
                        tiles[i]->SetCode(own[dealt++]);
                }
                s.Table().ClientPlayer(chair)->DealTiles(tiles, n);
            });
            s.Step(62, advance);
            if (group == 2 && chair == 1)
                shot("01_deal");
        }
    s.Apply([&] { s.Table().ClientPlayer(0)->ArrangeHand(true, true); });
    s.Settle(advance);
    shot("02_dealt");
    // The banker draws and discards.
    s.Draw(0, 0x242);
    s.Step(124, advance);
    shot("03_draw");
    s.Settle(advance);
    s.Discard(0, 0x302);
    s.Step(124, advance);
    shot("04_discard");
    s.Settle(advance);
    // Chair 1 draws and discards; chair 2 pongs it.
    s.Draw(1, 0);
    s.Settle(advance);
    s.Discard(1, 0x221);
    s.Settle(advance);
    s.Send({2, 0, 0x221, 0x221, 0x222, 0x223}, 0xB01A);
    s.Step(186, advance);
    shot("05_pong");
    s.Settle(advance);
    s.Discard(2, 0x301);
    s.Settle(advance);
    // Chair 3 draws, lays a concealed kong, draws its replacement from the tail and discards.
    s.Draw(3, 0);
    s.Settle(advance);
    s.Send({3, 0, 0x414, 0x1, 0x411, 0x412, 0x413, 0x414}, 0xB01B);
    s.Step(186, advance);
    shot("06_kong");
    s.Settle(advance);
    s.Draw(3, 0, 4, false);
    s.Settle(advance);
    s.Discard(3, 0x131);
    s.Settle(advance);
    // A few more rounds of draws and discards to fill the rivers.
    const TileCode discards[4][6] = {{0x033, 0x043, 0x053, 0x063, 0x073, 0x083},
                                     {0x133, 0x143, 0x153, 0x163, 0x173, 0x183},
                                     {0x233, 0x243, 0x253, 0x263, 0x273, 0x283},
                                     {0x303, 0x313, 0x323, 0x333, 0x401, 0x421}};
    for (int round = 0; round < 6; ++round)
        for (int chair = 0; chair < 4; ++chair) {
            s.Draw(chair, chair == 0 ? discards[0][round] : 0);
            s.Settle(advance);
            s.Discard(chair, discards[chair][round]);
            s.Settle(advance);
        }
    shot("07_rivers");
    // The user draws the winning tile; every hand is shown.
    s.Draw(0, 0x404);
    s.Settle(advance);
    s.Apply([&] {
        for (int chair = 1; chair < 4; ++chair) {
            CMahjongClientPlayer* p = s.Table().ClientPlayer(chair);
            LONG record[4 + kMaxHandTiles] = {LONG(chair), 0, 0, p->GetHandCount()};
            for (int i = 0; i < p->GetHandCount(); ++i)
                record[4 + i] = LONG(MakeTileCode(chair - 1, i % 9, 4));
            p->ShowHand(record, 4 + kMaxHandTiles, 0);
        }
        CMahjongClientPlayer* user = s.Table().ClientPlayer(0);
        user->MoveTileToDrawnSlot(0x404);
        user->AlignHand(false, true);
    });
    s.Settle(advance);
    shot("08_win");
}
