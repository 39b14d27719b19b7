#pragma once
// A table environment for the tile and player tests: a theme with known tile sizes and timings
// (no pictures), a sprite list stepped by hand, and a frame that records what it was asked.
#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/game/TableModel.h"
#include "client/theme/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Four seats, the tile set with flowers and seasons, and the table words the client's tests
// start a game object with.
inline MahJongInitParam FourSeatParam(LONG gameMode = 1)
{
    MahJongInitParam param{};
    param.gameMode = gameMode;
    param.playerCount = 4;
    param.tileSetFlags = 0x1F;
    param.words4to7[1] = 2;
    param.words4to7[2] = 3;
    return param;
}

class CRecordingTableFrame final : public ITableFrame {
public:
    std::vector<std::string> calls;
    void PauseServerInput(DWORD ms) override { calls.push_back("pause " + std::to_string(ms)); }
    void SetServerInput(BOOL on) override { calls.push_back(on ? "input on" : "input off"); }
    void QueueServerInput(BOOL on) override { calls.push_back(on ? "input on, queued" : "input off, queued"); }
    void PostVoice(DWORD action, DWORD code) override
    {
        calls.push_back("voice " + std::to_string(action) + " " + std::to_string(code));
    }
};

class CTableEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = TheTableEnv();
        // Sizes per view: {width, height, depth}.
        for (int p = 0; p < 4; ++p) {
            const bool across = p == 0 || p == 2;
            theme.m_tileMetric[p] = p == 3 ? ThemeTileMetric{36, 54, 0} : across ? ThemeTileMetric{22, 40, 16}
                                                                                 : ThemeTileMetric{26, 38, 0};
            theme.m_tileMetric[4 + p] = across ? ThemeTileMetric{38, 34, 8} : ThemeTileMetric{36, 50, 9};
            theme.m_tileMetric[8 + p] = theme.m_tileMetric[4 + p];
            theme.m_tileMetric[12 + p] = across ? ThemeTileMetric{34, 28, 6} : ThemeTileMetric{22, 34, 9};
            theme.m_tileMetric[16 + p] = across ? ThemeTileMetric{38, 34, 8} : ThemeTileMetric{28, 40, 10};
            theme.m_ptHand[p] = POINT{100 + 10 * p, 500 + 10 * p};
            theme.m_ptMeld[p] = POINT{200 + 10 * p, 300 + 10 * p};
            theme.m_rcRiver[p] = RECT{300, 200, 600, 400};
            theme.m_rcWall[p] = RECT{50, 60, 70, 80};
            theme.m_rcSeatPanel[p] = RECT{10 * p, 20 * p, 10 * p + 50, 20 * p + 30};
        }
        for (CartoonTiming& t : theme.m_cartoonTiming)
            t = CartoonTiming{10, 6};
        theme.m_cartoonTiming[kCartoonUp] = {10, 5};
        theme.m_cartoonTiming[kCartoonSort] = {10, 10};
        theme.m_cartoonTiming[kCartoonMove] = {10, 4};
        theme.m_cartoonTiming[kCartoonDiscard] = {10, 7};
        theme.m_cartoonTiming[kCartoonDrawTile] = {10, 7};
        theme.m_cartoonTiming[kCartoonShowTile] = {10, 10};
        TableEnv& env = TheTableEnv();
        env = TableEnv{};
        env.theme = &theme;
        env.sprites = &sprites;
        env.frame = &frame;
        env.maxSlots = 14;
    }
    void TearDown() override
    {
        sprites.Remove(ANIM_ALL);
        TheTableEnv() = m_saved;
    }
    // Runs the sprite list one interval of 10 ms at a time until nothing runs (or the limit).
    void RunAll(int limit = 200)
    {
        for (int i = 0; i < limit && sprites.GetCount() > 0; ++i)
            sprites.Update(10);
    }

    CTheme theme;
    CAnimSpriteList sprites;
    CRecordingTableFrame frame;

private:
    TableEnv m_saved;
};
