// The client game object drawing the table on the generated theme: the wall being built, the
// table after the deal thread has dealt, and the middle of a hand with rivers, a pong and the
// pick panel. Saved to PNG (TORVA_PNG_DIR, or the test's home) for looking at.
#include "tests/client/game/ClientObjPictureFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// The avatar pictures the frame would draw: a solid colour per chair that has one.
class CAvatarTableFrame final : public ITableFrame {
public:
    void PauseServerInput(DWORD) override {}
    void SetServerInput(BOOL) override {}
    void PostVoice(DWORD, DWORD) override {}
    int DrawAvatar(int chair, HDC dc, int w, int h) override
    {
        asked.push_back(chair);
        if (chair != 1 && chair != 2)
            return 0;
        const RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(kColours[chair]);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        drawn.push_back(chair);
        return 1;
    }
    static constexpr COLORREF kColours[4] = {0, RGB(220, 40, 40), RGB(40, 40, 220), 0};
    std::vector<int> drawn;
    std::vector<int> asked;
};

// How many of a theme bitmap cell's non-key pixels the target shows at (x, y), of how many.
std::pair<int, int> MatchCell(HDC target, CTheme& theme, const char* file, int sx, int sy, int w, int h, int x, int y)
{
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, theme.Bmp(file));
    int same = 0, total = 0;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const COLORREF pixel = GetPixel(source, sx + dx, sy + dy);
            if (pixel == RGB(0xFF, 0x00, 0xFF))
                continue;
            ++total;
            same += GetPixel(target, x + dx, y + dy) == pixel;
        }
    SelectObject(source, old);
    DeleteDC(source);
    return {same, total};
}

class ClientObjPictureTest : public CClientObjPictureTest {
protected:
    ClientObjPictureTest() : CClientObjPictureTest("client_obj_") {}

    void Settle()
    {
        RunOut();
        Step(31);
    }
    void Apply(const std::function<void()>& change)
    {
        TheTableLock().Lock();
        change();
        TheTableLock().Unlock();
        canvas.PostDirty(ANIM_LAYER_SCENE);
    }
    void Act(DWORD id, std::initializer_list<DWORD> words)
    {
        CTestMessage m(id, words);
        Apply([&] {
            CMahjongTile* tiles[4] = {};
            CMahjongTile* tile = nullptr;
            if (id == 0xB017)
                tile = game.OnDrawTile(m.View());
            else if (id == 0xB016)
                tile = game.OnDiscardTile(m.View());
            else if (id == 0xB01A)
                tile = game.OnPong(m.View(), tiles);
            ASSERT_NE(tile, nullptr) << std::hex << id;
            game.AddSeenTile(static_cast<const CMahjongTile*>(tile));
        });
        Settle();
    }
    void SetTheTableUp() { SeatAndOpenHand("雀友"); }
};

TEST_F(ClientObjPictureTest, WallDealAndMidHand)
{
    SetTheTableUp();
    game.OnBuildWall(*Msg(0xB010, {0, 0, 17, 17, 17, 17}));
    Step(434);  // two of the shuffle's four frames
    Shot("1_wall_building");
    Settle();
    Shot("2_wall_built");
    DealOwnHand();  // the user deals: fourteen tiles
    Apply([&] { game.OwnPlayer()->ArrangeHand(false, true); });
    Settle();
    Shot("3_after_deal");
    EXPECT_EQ(game.OwnPlayer()->GetHandCount(), 14);  // the user is the banker
    for (int chair = 1; chair < 4; ++chair)
        EXPECT_EQ(game.ClientPlayer(chair)->GetHandCount(), 13);
    EXPECT_EQ(sender.Texts(), std::vector<std::string>{"0x8000B012:0"});
    CMahjongClientTile* wall[kMaxTiles] = {};
    int left = 0;
    for (int chair = 0; chair < 4; ++chair) {
        const int n = game.GetSeatWall(chair, wall, kMaxTiles);
        for (int i = 0; i < n; ++i)
            left += wall[i] != nullptr ? 1 : 0;
    }
    EXPECT_EQ(left, 136 - 53);

    // A few turns: discards, draws, a pong by chair 2, the last discard on the pick panel.
    Act(0xB016, {0, 0, 0x403});
    Act(0xB017, {1, 0, 1, 0, 0});
    Act(0xB016, {1, 0, 0x221});
    Act(0xB01A, {2, 0, 0x221, 0x221, 0x222, 0x223});
    Act(0xB016, {2, 0, 0x301});
    Act(0xB017, {3, 0, 1, 0, 0});
    Act(0xB016, {3, 0, 0x131});
    Act(0xB017, {0, 0, 1, 0, 0x242});
    Act(0xB016, {0, 0, 0x402});
    Act(0xB017, {1, 0, 1, 0, 0});
    Act(0xB016, {1, 0, 0x083});
    Apply([&] { game.OnDiscardShown(1, 0x083, 0); });
    Settle();
    Shot("4_mid_hand");
    EXPECT_EQ(game.GetPickOwner(), DWORD(game.ClientPlayer(1)->GetDisplayPosition()));
    EXPECT_EQ(game.ClientPlayer(2)->GetMeldKind(0), kMeldPong);
    EXPECT_EQ(sprites.GetCount(), 0);
    // The pick panel's tile shows its ivory face in the middle of its panel.
    CMahjongClientTile* pick = game.GetPickTile();
    const COLORREF face = GetPixel(target, pick->X() + pick->Width() / 2, pick->Y() + pick->Height() / 2);
    EXPECT_GT(GetRValue(face) + GetGValue(face) + GetBValue(face), 300);
}


TEST_F(ClientObjPictureTest, SeatPanelsShowWindsCountersHintMarksAndTheFramesAvatars)
{
    CAvatarTableFrame avatars;
    TheTableEnv().frame = &avatars;
    TheTableEnv().gameFlags = 0x80;
    SetTheTableUp();
    game.OnBuildWall(*Msg(0xB010, {0, 0, 17, 17, 17, 17}));
    Settle();
    DealOwnHand();
    CMahjongClientPlayer* user = game.OwnPlayer();
    Apply([&] {
        user->ArrangeHand(false, true);
        user->SetBankerCounter(12);
        game.ClientPlayer(2)->SetStakeMultiple(3);
        user->SetHintMark(0x212, 2);
    });
    Settle();
    canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Shot("5_seat_panels");

    // Every seat shows its own wind in the middle of its panel.
    for (int chair = 0; chair < 4; ++chair) {
        const CMahjongClientPlayer* p = game.ClientPlayer(chair);
        ASSERT_GE(p->GetSeatWind(), 0) << chair;
        const RECT panel = theme.m_rcSeatPanel[p->GetDisplayPosition()];
        char file[32];
        std::snprintf(file, sizeof(file), "SeatWind%d.bmp", p->GetSeatWind());
        const int w = theme.Images().Width(file), h = theme.Images().Height(file);
        const auto [same, total] = MatchCell(target, theme, file, 0, 0, w, h, (panel.left + panel.right - w) / 2,
                                             (panel.top + panel.bottom - h) / 2);
        EXPECT_GT(total, w * h / 3) << file;
        EXPECT_GE(same * 100, total * 95) << "chair " << chair << " shows " << file;
    }

    // The banker counter 12 right of the own panel: its label, then "1" and "2" overlapping.
    const RECT panel = theme.m_rcSeatPanel[user->GetDisplayPosition()];
    const int lw = theme.Images().Width("SeatLabels.bmp") / 3, lh = theme.Images().Height("SeatLabels.bmp");
    const int dw = theme.Images().Width("SeatDigits.bmp") / 10, dh = theme.Images().Height("SeatDigits.bmp");
    const int cx = panel.right + 5, cy = (panel.top + panel.bottom - lh) / 2;
    auto label = MatchCell(target, theme, "SeatLabels.bmp", lw, 0, lw, lh, cx, cy);
    EXPECT_GE(label.first * 100, label.second * 95) << "the banker label";
    auto two = MatchCell(target, theme, "SeatDigits.bmp", 2 * dw, 0, dw, dh, cx + lw + dw - 5, cy + (lh - dh) / 2);
    EXPECT_GE(two.first * 100, two.second * 95) << "the last digit 2";
    auto one = MatchCell(target, theme, "SeatDigits.bmp", 1 * dw, 0, dw, dh, cx + lw + dw - 5, cy + (lh - dh) / 2);
    EXPECT_LT(one.first * 100, one.second * 80) << "a 1 where the 2 belongs";

    // The hint mark's second cell over the top right of the marked tile only.
    const int mh = theme.Images().Height("HintMark.bmp");
    for (int i = 0; i < user->GetHandCount(); ++i) {
        const CMahjongClientTile* tile = user->HandTile(i);
        const auto mark = MatchCell(target, theme, "HintMark.bmp", mh, 0, mh, mh, tile->X() + tile->Width() - mh - 1,
                                    tile->Y() + 1);
        if (tile->m_nHint != 0)
            EXPECT_GE(mark.first * 100, mark.second * 95) << "the marked tile " << i;
        else
            EXPECT_LT(mark.first * 100, mark.second * 50) << "an unmarked tile " << i;
    }

    // Chairs 1 and 2 have avatar pictures, blended at the seat's alpha; chair 3 has none.
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_NE(std::find(avatars.asked.begin(), avatars.asked.end(), chair), avatars.asked.end()) << chair;
    for (int chair : avatars.drawn)
        EXPECT_TRUE(chair == 1 || chair == 2) << chair;
    // The seat's tiles may cover part of its area: the best pixel of the area counts.
    for (int chair = 1; chair <= 3; ++chair) {
        const CMahjongClientPlayer* p = game.ClientPlayer(chair);
        const RECT rc = theme.m_mainWnd.rcAvatar[p->GetDisplayPosition()];
        const int alpha = p->GetAvatarAlpha();
        int bestRed = -255, bestBlue = -255, strongest = 0;
        for (int y = rc.top; y < rc.bottom; y += 2)
            for (int x = rc.left; x < rc.right; x += 2) {
                const COLORREF pixel = GetPixel(target, x, y);
                const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
                bestRed = std::max(bestRed, r - std::max(g, b));
                bestBlue = std::max(bestBlue, b - std::max(r, g));
                strongest = std::max(strongest, chair == 1 ? r : b);
            }
        if (chair == 3) {
            EXPECT_LT(bestRed, 40) << "no picture at chair 3";
            EXPECT_LT(bestBlue, 40) << "no picture at chair 3";
            continue;
        }
        // At least the avatar's share of its colour's strong channel shows through.
        const COLORREF colour = CAvatarTableFrame::kColours[chair];
        const int share = (chair == 1 ? GetRValue(colour) : GetBValue(colour)) * alpha / 255;
        EXPECT_GE(strongest, share - 2) << "chair " << chair << " alpha " << alpha;
        EXPECT_GT(chair == 1 ? bestRed : bestBlue, 40) << "chair " << chair;
    }
}

// A theme made to the standard file set, without the table's own seat pictures: the table draws
// the winds, the counters and the hint marks itself, where the pictures would have gone.
class ClientObjOwnArtPictureTest : public ClientObjPictureTest {
protected:
    void PrepareThemeFolder() override
    {
        UseLinkedCopy();
        for (const char* file : {"SeatWind0.bmp", "SeatWind1.bmp", "SeatWind2.bmp", "SeatWind3.bmp", "SeatDigits.bmp",
                                 "SeatLabels.bmp", "HintMark.bmp"})
            RemoveFile(std::string("default0/L") + file);
    }
    // Pixels of about that colour in the rectangle.
    int CountNear(const RECT& rect, COLORREF colour, int tolerance = 24) const
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF p = GetPixel(target, x, y);
                n += std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
                     std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
                     std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
            }
        return n;
    }
};

TEST_F(ClientObjOwnArtPictureTest, WithoutTheSeatPicturesTheTableDrawsItsOwn)
{
    ASSERT_EQ(theme.Bmp("SeatWind0.bmp"), nullptr);
    TheTableEnv().gameFlags = 0x80;
    SetTheTableUp();
    game.OnBuildWall(*Msg(0xB010, {0, 0, 17, 17, 17, 17}));
    Settle();
    DealOwnHand();
    CMahjongClientPlayer* user = game.OwnPlayer();
    Apply([&] {
        user->ArrangeHand(false, true);
        user->SetBankerCounter(12);
        user->SetHintMark(0x212, 2);
    });
    Settle();
    canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Shot("6_seat_panels_own_art");

    // Each seat's wind: a paper disc in the middle of its panel.
    for (int chair = 0; chair < 4; ++chair) {
        const RECT panel = theme.m_rcSeatPanel[game.ClientPlayer(chair)->GetDisplayPosition()];
        const int x = (panel.left + panel.right - 24) / 2, y = (panel.top + panel.bottom - 24) / 2;
        EXPECT_GT(CountNear(RECT{x, y, x + 24, y + 24}, RGB(0xF4, 0xEE, 0xDC)), 150) << "chair " << chair;
    }
    // The banker counter's red label right of the own panel.
    const RECT panel = theme.m_rcSeatPanel[user->GetDisplayPosition()];
    const int cx = panel.right + 5, cy = (panel.top + panel.bottom - 16) / 2;
    EXPECT_GT(CountNear(RECT{cx, cy, cx + 16, cy + 16}, RGB(0xC6, 0x28, 0x28)), 80) << "the banker label";
    EXPECT_GT(CountNear(RECT{cx + 16, cy, cx + 16 + 2 * 14, cy + 16}, RGB(0xFF, 0xE0, 0x82), 40), 4) << "its digits";
    // The green mark over the marked tile only.
    for (int i = 0; i < user->GetHandCount(); ++i) {
        const CMahjongClientTile* tile = user->HandTile(i);
        const RECT mark{tile->X() + tile->Width() - 15, tile->Y() + 1, tile->X() + tile->Width() - 1, tile->Y() + 15};
        const int green = CountNear(mark, RGB(0x2E, 0x7D, 0x32));
        if (tile->m_nHint != 0)
            EXPECT_GT(green, 25) << "the marked tile " << i;
        else
            EXPECT_LT(green, 10) << "an unmarked tile " << i;
    }
}

}  // namespace
