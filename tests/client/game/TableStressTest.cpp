// The render thread against a UI thread that edits hands, starts, stops and removes flights and
// adds and removes sprites of its own, for a few thousand rounds: no deadlock, no sanitizer
// report, and the table settles with every tile landed.
#include "host/kernel/clock.h"
#include "tests/client/game/TableScript.h"
#include "tests/client/theme/ThemeFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using TableStressTest = CThemeFolderTest;

TEST_F(TableStressTest, RenderThreadAgainstHandEdits)
{
    CTheme table;
    table.SetHost(&host);
    ASSERT_TRUE(table.Init(nullptr, 1024, 743));
    CTableScript script(&table, 1024, 743);
    ASSERT_TRUE(script.SetUp());
    // The hand dealt without time passing: no flights yet.
    script.Apply([&] {
        for (int chair = 0; chair < 4; ++chair) {
            CMahjongClientTile* tiles[13] = {};
            for (int i = 0; i < 13; ++i) {
                tiles[i] = static_cast<CMahjongClientTile*>(script.Table().TakeWallTile(true, 0));
                if (chair == 0 && tiles[i] != nullptr)
                    tiles[i]->SetCode(MakeTileCode(i % 3, i % 9, 1 + i / 9));
            }
            script.Table().ClientPlayer(chair)->DealTiles(tiles, 13);
        }
    });
    ASSERT_TRUE(script.Canvas().Start(&script.Sprites(), 1));
    ASSERT_TRUE(script.Canvas().IsRunning());
    CMahjongClientPlayer* user = script.Table().ClientPlayer(0);
    DWORD own = 0;
    for (int round = 0; round < 3000; ++round) {
        script.Apply([&] {
            CMahjongClientTile* tile = user->HandTile(round % user->GetHandCount());
            switch (round % 6) {
            case 0: tile->MoveTo(tile->X() + (round % 12 < 6 ? 30 : -30), tile->Y(), round % 3); break;
            case 1: tile->StopAnimation(); break;
            case 2: user->ArrangeHand(round % 4 == 2, true); break;
            case 3: {
                AnimSprite s;
                s.nFrames = 3;
                s.nInterval = 2;
                own = script.Sprites().Add(s);
                script.Sprites().Start(own);
                break;
            }
            case 4: script.Sprites().Remove(own); break;
            default: tile->SortTo(tile->X() + 5, tile->Y()); break;
            }
        });
    }
    // Let the thread land what is still in flight (bounded; no sleeping).
    const DWORD start = GetTickCount();
    while (script.Sprites().GetCount() > 0 && GetTickCount() - start < 20000)
        std::this_thread::yield();
    script.Canvas().Stop();
    EXPECT_FALSE(script.Canvas().IsRunning());
    EXPECT_EQ(script.Sprites().GetCount(), 0);
    for (int i = 0; i < user->GetHandCount(); ++i)
        EXPECT_FALSE(user->HandTile(i)->IsAnimating()) << i;
    // Settled: a still arrangement leaves every tile on its slot.
    script.Apply([&] { user->ArrangeHand(false, true); });
    int x = 0, y = 0;
    user->GetHandTilePos(1, &x, &y, 3);
    EXPECT_EQ(user->HandTile(user->GetHandCount() - 1)->X(), x);
}

}  // namespace
