// The win display on the generated theme: the winner's hand laid down by the client game object
// and the frame's win banner over the table, for a self-drawn win and a win on a discard. Saved
// to PNG (TORVA_PNG_DIR, or the test's home) for looking at.

#include "client/frame/HandEndRules.h"
#include "client/frame/WinBanner.h"
#include "tests/client/game/ClientObjPictureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Draws the win banner as the frame's sink does, at the winner's display position.
class CBannerSink final : public CAnimSink {
public:
    CBannerSink(CMahjongClientObj* game, CTheme* theme) : m_pGame(game), m_pTheme(theme) {}
    void OnAnimEvent(DWORD, AnimSprite*) override {}
    void OnAnimDraw(HDC dc, AnimSprite* sprite) override
    {
        if (sprite->nAnimId != kWinAnimationId)
            return;
        const CMahjongClientPlayer* winner = m_pGame->ClientPlayer(WinBannerWinner(sprite->nUser));
        if (winner != nullptr)
            DrawWinBanner(dc, m_pTheme, *sprite, winner->GetDisplayPosition());
    }

private:
    CMahjongClientObj* m_pGame;
    CTheme* m_pTheme;
};

class WinBannerPictureTest : public CClientObjPictureTest {
protected:
    WinBannerPictureTest() : CClientObjPictureTest("win_display_") {}

    void SetUp() override
    {
        CClientObjPictureTest::SetUp();
        if (!HasFatalFailure())
            SetTheTableUp();
    }
    void SetTheTableUp()
    {
        SeatAndOpenHand("");
        game.OnBuildWall(*Msg(0xB010, {0, 0, 17, 17, 17, 17}));
        RunOut();
        DealOwnHand();
        RunOut();
    }
    // The win message as the table sends it: the winner's hand is laid down, then the banner runs
    // for a while.
    DWORD ShowWin(int winner, int from, DWORD tile, DWORD flags, const std::vector<DWORD>& hand)
    {
        std::vector<DWORD> body = {DWORD(winner), DWORD(from), tile, flags, DWORD(hand.size()), 0};
        body.insert(body.end(), hand.begin(), hand.end());
        FramePtr win = MsgWords(0x8000B01C, body, 0);
        TheTableLock().Lock();
        game.OnWinShown(*win);
        TheTableLock().Unlock();
        WinFacts facts;
        facts.winner = winner;
        facts.from = from;
        facts.flags = flags;
        facts.mode = 1;
        const WinDisplay display = BuildWinDisplay(facts, &sink);
        const DWORD id = sprites.Add(display.sprite);
        sprites.Start(id);
        canvas.PostDirty(ANIM_LAYER_SCENE);
        return id;
    }

    CBannerSink sink{&game, &theme};
};

// The banner covers part of the table where it is drawn: the pixels at its anchor change.
TEST_F(WinBannerPictureTest, SelfDrawnWinShowsTheBannerOverTheTable)
{
    Shot("0_before");
    const WinBannerPicture picture = WinBannerFor(kWinKindSelfDrawnMode1);
    const POINT at = theme.m_ptCartoon[3][picture.anchor];
    Gdiplus::Bitmap* strip = theme.GetCartoon(picture.image);
    ASSERT_NE(strip, nullptr);
    const int w = int(strip->GetWidth()) / picture.frames, h = int(strip->GetHeight());
    std::vector<COLORREF> before;
    for (int y = at.y; y < at.y + h; y += 7)
        for (int x = at.x; x < at.x + w; x += 7)
            before.push_back(GetPixel(target, x, y));
    const DWORD id = ShowWin(0, 0, 0x262, 0x20, OwnHand());
    Step(120 * 10);
    Shot("1_self_drawn");
    ASSERT_NE(sprites.Find(id), nullptr);
    int changed = 0;
    size_t i = 0;
    for (int y = at.y; y < at.y + h; y += 7)
        for (int x = at.x; x < at.x + w; x += 7)
            changed += GetPixel(target, x, y) != before[i++];
    EXPECT_GT(changed, int(before.size()) / 20);
}

TEST_F(WinBannerPictureTest, WinOnADiscardShowsTheBannerAtTheWinnersSeat)
{
    const DWORD id = ShowWin(2, 1, 0x131, 0, {});
    Step(120 * 20);
    Shot("2_on_discard");
    EXPECT_NE(sprites.Find(id), nullptr);
}

// The banner is drawn at each seat's anchor of its picture, whole on the table even where the
// anchor lies outside it (the top seat's).
TEST_F(WinBannerPictureTest, TheBannerStandsOnTheTableAtEverySeat)
{
    const WinBannerPicture picture = WinBannerFor(0x020000);
    Gdiplus::Bitmap* strip = theme.GetCartoon(picture.image);
    ASSERT_NE(strip, nullptr);
    const int w = int(strip->GetWidth()) / picture.frames, h = int(strip->GetHeight());
    const int W = theme.m_nWidth, H = theme.m_nHeight;
    ASSERT_GT(W, w);
    ASSERT_GT(H, h);
    const CPictureShot shot(W, H);
    HDC dc = shot.Dc();
    const RECT all{0, 0, W, H};
    HBRUSH back = CreateSolidBrush(RGB(0, 0, 0));
    AnimSprite sprite{};
    sprite.nUser = 0x020000;
    sprite.nFrame = 1;
    for (int position = 0; position < 4; ++position) {
        FillRect(dc, &all, back);
        DrawWinBanner(dc, &theme, sprite, position);
        const POINT anchor = theme.m_ptCartoon[position][picture.anchor];
        RECT inked{W, H, 0, 0};
        for (int y = 0; y < H; y += 2)
            for (int x = 0; x < W; x += 2)
                if (GetPixel(dc, x, y) != RGB(0, 0, 0)) {
                    inked = RECT{std::min(inked.left, LONG(x)), std::min(inked.top, LONG(y)),
                                 std::max(inked.right, LONG(x)), std::max(inked.bottom, LONG(y))};
                }
        ASSERT_LT(inked.left, inked.right) << "nothing drawn for position " << position;
        // Within the banner's frame at the anchor, moved onto the table.
        const LONG left = std::clamp(anchor.x, LONG(0), LONG(W - w)), top = std::clamp(anchor.y, LONG(0), LONG(H - h));
        EXPECT_GE(inked.left, left) << position;
        EXPECT_GE(inked.top, top) << position;
        EXPECT_LE(inked.right, left + w) << position;
        EXPECT_LE(inked.bottom, top + h) << position;
    }
    EXPECT_LT(theme.m_ptCartoon[1][picture.anchor].y, 0) << "the top seat's anchor lies above the table";
    DeleteObject(back);
}

TEST(WinBannerTest, KindsPickTheirStripAndFrames)
{
    EXPECT_EQ(WinBannerFor(0x000203).image, 0);
    EXPECT_EQ(WinBannerFor(0x000203).frames, 22);
    // Each picture is drawn at its own animation anchor of the seat.
    const std::pair<DWORD, int> anchors[] = {{0x000203, 4}, {0x010203, 5}, {0x020203, 1}, {0x040203, 10}, {0x090203, 6}};
    for (const auto& [user, anchor] : anchors)
        EXPECT_EQ(WinBannerFor(user).anchor, anchor) << std::hex << user;
    EXPECT_EQ(WinBannerFor(0x010203).image, 1);
    EXPECT_EQ(WinBannerFor(0x040203).frames, 28);
    EXPECT_EQ(WinBannerFor(0x090203).image, 9);
    EXPECT_EQ(WinBannerFor(0x090203).frames, 36);
    EXPECT_EQ(WinBannerFor(0x020203).image, 2);
    EXPECT_EQ(WinBannerFor(0x070203).image, 2);
    EXPECT_EQ(WinBannerWinner(0x020301), 3);
    EXPECT_EQ(WinBannerFrom(0x020301), 1);
}

}  // namespace

namespace {

class SeatMarksPictureTest : public CClientObjPictureTest {
protected:
    SeatMarksPictureTest() : CClientObjPictureTest("seat_marks_") {}
};

// A seat's state and claim marks are the left half of their two-state strips, stretched into
// their rectangles with the key colour left out: neither the key colour nor the right half's
// grey shows.
TEST_F(SeatMarksPictureTest, MarksShowTheLeftHalfOfTheirStripsKeyed)
{
    CMahjongClientPlayer* player = game.ClientPlayer(1);
    ASSERT_NE(player, nullptr);
    player->SetStatus(4);
    player->SetClaimState(1, 0, 0);
    const int position = player->GetDisplayPosition();
    const RECT marks[2] = {theme.m_mainWnd.rcState[position], theme.m_rcClaimMark[position]};
    const COLORREF table = RGB(0x10, 0x60, 0x30);
    const COLORREF grey = RGB(0x9E, 0x9E, 0x9E);
    const CPictureShot shot(kWidth, kHeight);
    HDC dc = shot.Dc();
    const RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = CreateSolidBrush(table);
    FillRect(dc, &all, back);
    player->Paint(dc);
    for (const RECT& rc : marks) {
        ASSERT_LT(rc.left, rc.right);
        int key = 0, greys = 0, ink = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                key += c == RGB(0xFF, 0x00, 0xFF);
                greys += c == grey;
                ink += c != table;
            }
        EXPECT_EQ(key, 0) << "the key colour shows";
        EXPECT_EQ(greys, 0) << "the strip's second state shows";
        EXPECT_GT(ink, (rc.right - rc.left) * (rc.bottom - rc.top) / 2) << "the mark is drawn";
    }
    EXPECT_TRUE(GdiSaveDCPng(dc, (PictureFolder() + "/seat_marks.png").c_str()));
    DeleteObject(back);
}

}  // namespace
