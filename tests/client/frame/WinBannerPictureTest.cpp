// The win display on the generated theme: the winner's hand laid down by the client game object
// and the frame's win banner over the table, for a self-drawn win and a win on a discard. Saved
// to PNG (TORVA_PNG_DIR, or the test's home) for looking at.

#include "client/canvas/AnimGdiCanvas.h"
#include "client/frame/HandEndRules.h"
#include "client/frame/WinBanner.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"
#include "tests/client/PictureShot.h"
#include "tests/client/game/MahjongClientObjTestSupport.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

class CTableCanvasForPicture final : public CAnimGdiCanvas {
public:
    CTableCanvasForPicture(CMahjongClientObj* game, CTheme* theme) : m_pGame(game), m_pTheme(theme) {}
    BOOL Round()
    {
        TheTableLock().Lock();
        const BOOL painted = CAnimGdiCanvas::RunRound();
        TheTableLock().Unlock();
        return painted;
    }
    void DrawBackground(HDC dc, const RECT& rect, DWORD) override
    {
        HBITMAP felt = m_pTheme->Bmp("GamePane8.bmp");
        int w = 0, h = 0;
        if (felt != nullptr && m_pTheme->Images().ImageSize("GamePane8.bmp", &w, &h) && w > 0 && h > 0)
            for (int y = rect.top - rect.top % h; y < rect.bottom; y += h)
                for (int x = rect.left - rect.left % w; x < rect.right; x += w)
                    m_pTheme->Blit(dc, x, y, w, h, felt, 0, 0, SRCCOPY);
        m_pGame->PaintBackground(dc);
    }
    void DrawScene(HDC dc, const RECT&, DWORD) override { m_pGame->PaintTable(dc); }
    void DrawSprite(HDC dc, const RECT&, AnimSprite* sprite) override
    {
        if (sprite != nullptr && sprite->pSink != nullptr)
            sprite->pSink->OnAnimDraw(dc, sprite);
    }

private:
    CMahjongClientObj* m_pGame;
    CTheme* m_pTheme;
};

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

class WinBannerPictureTest : public CThemeFolderTest {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 743;

    void SetUp() override
    {
        CThemeFolderTest::SetUp();
        m_saved = TheTableEnv();
        ASSERT_TRUE(theme.Init(nullptr, kWidth, kHeight));
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "WinBannerPictureWnd";
        RegisterClass(&wc);
        m_hWnd = CreateWindowEx(0, "WinBannerPictureWnd", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        CanvasParams params;
        params.hWnd = m_hWnd;
        params.nFlags = ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE | ANIM_LAYER_SPRITES;
        params.nWidth = params.nViewWidth = kWidth;
        params.nHeight = params.nViewHeight = kHeight;
        ASSERT_TRUE(canvas.Create(params));
        TableEnv& env = TheTableEnv();
        env = TableEnv{};
        env.theme = &theme;
        env.sprites = &sprites;
        env.canvas = &canvas;
        env.frame = &frame;
        env.ownChair = 0;
        env.ready = true;
        MahJongInitParam param{};
        param.gameMode = 1;
        param.playerCount = 4;
        param.tileSetFlags = 0x1F;
        param.words4to7[1] = 2;
        param.words4to7[2] = 3;
        param.sender = static_cast<CMsgSender*>(&sender);
        ASSERT_EQ(game.InitInstance(&param), 1);
        game.SetDealPause([this](DWORD ms) { clock.Advance(ms); });
        ASSERT_TRUE(canvas.Start(&sprites, 0));
        canvas.Stop();
        picture.emplace(kWidth, kHeight);
        target = picture->Dc();
        SetTheTableUp();
    }
    void TearDown() override
    {
        picture.reset();
        sprites.Remove(ANIM_ALL);
        canvas.Exit();
        DestroyWindow(m_hWnd);
        TheTableEnv() = m_saved;
        CThemeFolderTest::TearDown();
    }
    void Step(int ms)
    {
        for (int t = 0; t < ms; t += 31) {
            clock.Advance(31);
            canvas.Round();
        }
    }
    void Shot(const char* name)
    {
        canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        canvas.Round();
        canvas.BlitTo(target, 0, 0, 0, 0);
        EXPECT_NE(picture->Save(std::string("win_display_") + name), "") << name;
    }
    void SetTheTableUp()
    {
        const char* names[4] = {"东风客", "南山翁", "西窗烛", "北辰星"};
        for (int chair = 0; chair < 4; ++chair) {
            PlayerRecord record{};
            std::strncpy(record.name, names[chair], sizeof(record.name) - 1);
            record.words[5] = chair;
            game.GetPlayer(chair)->SetPlayerInfo(record);
        }
        std::vector<DWORD> setup(48, 0);
        game.OnSetup(*MsgWords(0xB002, setup));
        game.OnOrder(*Msg(0xB005, {0, 1, 2, 3, 0, 0x0F0F0F0F}));
        game.OnWind(*Msg(0xB006, {0}));
        game.NewHand();
        game.OnBuildWall(*Msg(0xB010, {0, 0, 17, 17, 17, 17}));
        for (int i = 0; i < 400 && sprites.GetCount() > 0; ++i)
            Step(31);
        const std::vector<DWORD> own = {0x002, 0x012, 0x022, 0x102, 0x112, 0x122, 0x202,
                                        0x212, 0x232, 0x302, 0x312, 0x402, 0x403, 0x262};
        std::vector<DWORD> deal = {0, 3, 14};
        deal.insert(deal.end(), own.begin(), own.end());
        game.OnDeal(*MsgWords(0xB012, deal));
        game.WaitForDeal();
        for (int i = 0; i < 400 && sprites.GetCount() > 0; ++i)
            Step(31);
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

    CManualClock clock;
    CRecordingTableFrame frame;
    CRecordingSender sender;
    CAnimSpriteList sprites;
    CMahjongClientObj game;
    CTableCanvasForPicture canvas{&game, &theme};
    CBannerSink sink{&game, &theme};
    std::optional<CPictureShot> picture;
    HDC target = nullptr;

private:
    TableEnv m_saved;
    HWND m_hWnd = nullptr;
};

// The banner covers part of the table where it is drawn: the pixels at its anchor change.
TEST_F(WinBannerPictureTest, SelfDrawnWinShowsTheBannerOverTheTable)
{
    Shot("0_before");
    const WinBannerPicture picture = WinBannerFor(kWinKindSelfDrawnMode1);
    const POINT at = theme.m_ptCartoon[3][picture.image];
    Gdiplus::Bitmap* strip = theme.GetCartoon(picture.image);
    ASSERT_NE(strip, nullptr);
    const int w = int(strip->GetWidth()) / picture.frames, h = int(strip->GetHeight());
    std::vector<COLORREF> before;
    for (int y = at.y; y < at.y + h; y += 7)
        for (int x = at.x; x < at.x + w; x += 7)
            before.push_back(GetPixel(target, x, y));
    const DWORD id = ShowWin(0, 0, 0x262, 0x20, {0x002, 0x012, 0x022, 0x102, 0x112, 0x122, 0x202, 0x212, 0x232,
                                                 0x302, 0x312, 0x402, 0x403, 0x262});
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

TEST(WinBannerTest, KindsPickTheirStripAndFrames)
{
    EXPECT_EQ(WinBannerFor(0x000203).image, 0);
    EXPECT_EQ(WinBannerFor(0x000203).frames, 22);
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
