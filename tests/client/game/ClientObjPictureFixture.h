#pragma once
// The client game object drawing the table on the generated theme for the picture tests: a test
// window, the table environment, a game object of four seats and a canvas that paints as the
// frame's does. Time moves only when the test steps it (31 ms rounds on the manual clock); shots
// go to PNG (TORVA_PNG_DIR, or the test's home) for looking at.

#include "client/canvas/AnimGdiCanvas.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"
#include "tests/client/PictureShot.h"
#include "tests/client/game/MahjongClientObjTestSupport.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The table as the frame's canvas shows it: felt and the object's background, the object's
// scene, the sprites drawn by their sinks; each round under the table lock.
class CClientObjCanvas final : public CAnimGdiCanvas {
public:
    CClientObjCanvas(CMahjongClientObj* game, CTheme* theme) : m_pGame(game), m_pTheme(theme) {}
    BOOL RunRound() override
    {
        TheTableLock().Lock();
        const BOOL painted = CAnimGdiCanvas::RunRound();
        TheTableLock().Unlock();
        return painted;
    }
    BOOL Round() { return RunRound(); }
    void DrawBackground(HDC dc, const RECT& rect, DWORD /*arg*/) override
    {
        HBITMAP felt = m_pTheme->Bmp("GamePane8.bmp");
        int w = 0, h = 0;
        if (felt != nullptr && m_pTheme->Images().ImageSize("GamePane8.bmp", &w, &h) && w > 0 && h > 0)
            for (int y = rect.top - rect.top % h; y < rect.bottom; y += h)
                for (int x = rect.left - rect.left % w; x < rect.right; x += w)
                    m_pTheme->Blit(dc, x, y, w, h, felt, 0, 0, SRCCOPY);
        m_pGame->PaintBackground(dc);
    }
    void DrawScene(HDC dc, const RECT& /*rect*/, DWORD /*arg*/) override { m_pGame->PaintTable(dc); }
    void DrawSprite(HDC dc, const RECT& /*rect*/, AnimSprite* sprite) override
    {
        if (sprite != nullptr && sprite->pSink != nullptr)
            sprite->pSink->OnAnimDraw(dc, sprite);
    }

private:
    CMahjongClientObj* m_pGame;
    CTheme* m_pTheme;
};

class CClientObjPictureTest : public CThemeFolderTest {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 743;

    // Shots are saved as <prefix><name>.png.
    explicit CClientObjPictureTest(const char* shotPrefix) : m_shotPrefix(shotPrefix) {}
    // Runs before the theme is loaded (in the generated share folder): a test may use a copy of
    // it with files taken away.
    virtual void PrepareThemeFolder() {}

    void SetUp() override
    {
        CThemeFolderTest::SetUp();
        m_saved = TheTableEnv();
        PrepareThemeFolder();
        ASSERT_TRUE(theme.Init(nullptr, kWidth, kHeight));
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ClientObjPictureWnd";
        RegisterClass(&wc);
        m_hWnd = CreateWindowEx(0, "ClientObjPictureWnd", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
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
        MahJongInitParam param = FourSeatParam();
        param.sender = static_cast<CMsgSender*>(&sender);
        ASSERT_EQ(game.InitInstance(&param), 1);
        game.SetDealPause([this](DWORD ms) { clock.Advance(ms); });
        ASSERT_TRUE(canvas.Start(&sprites, 0));
        canvas.Stop();  // rounds run only when the test steps them
        picture.emplace(kWidth, kHeight);
        target = picture->Dc();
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
    // Steps until no sprite runs (400 rounds at the most).
    void RunOut()
    {
        for (int i = 0; i < 400 && sprites.GetCount() > 0; ++i)
            Step(31);
    }
    void Shot(const char* name)
    {
        canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        canvas.Round();
        canvas.BlitTo(target, 0, 0, 0, 0);
        EXPECT_NE(picture->Save(m_shotPrefix + name), "") << name;
    }
    // Four named players (with the second name given), the set-up, the order with chair 0 the
    // banker, the wind, and a new hand.
    void SeatAndOpenHand(const char* secondName)
    {
        const char* names[4] = {"东风客", "南山翁", "西窗烛", "北辰星"};
        for (int chair = 0; chair < 4; ++chair) {
            PlayerRecord record{};
            std::strncpy(record.name, names[chair], sizeof(record.name) - 1);
            std::strncpy(record.secondName, secondName, sizeof(record.secondName) - 1);
            record.words[5] = chair;
            game.GetPlayer(chair)->SetPlayerInfo(record);
        }
        std::vector<DWORD> setup(48, 0);
        game.OnSetup(*MsgWords(0xB002, setup));
        game.OnOrder(*Msg(0xB005, {0, 1, 2, 3, 0, 0x0F0F0F0F}));
        game.OnWind(*Msg(0xB006, {0}));
        game.NewHand();
    }
    // The user's fourteen tiles (the user is the banker).
    static std::vector<DWORD> OwnHand()
    {
        return {0x002, 0x012, 0x022, 0x102, 0x112, 0x122, 0x202, 0x212, 0x232, 0x302, 0x312, 0x402, 0x403, 0x262};
    }
    // The user deals OwnHand to itself; returns once the deal thread has dealt.
    void DealOwnHand()
    {
        const std::vector<DWORD> own = OwnHand();
        std::vector<DWORD> deal = {0, 3, 14};
        deal.insert(deal.end(), own.begin(), own.end());
        game.OnDeal(*MsgWords(0xB012, deal));
        game.WaitForDeal();
    }

    CManualClock clock;
    CRecordingTableFrame frame;
    CRecordingSender sender;
    CAnimSpriteList sprites;
    CMahjongClientObj game;
    CClientObjCanvas canvas{&game, &theme};
    std::optional<CPictureShot> picture;
    HDC target = nullptr;

private:
    std::string m_shotPrefix;
    TableEnv m_saved;
    HWND m_hWnd = nullptr;
};
