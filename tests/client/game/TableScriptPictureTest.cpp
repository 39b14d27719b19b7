// Plays the scripted hand on the generated theme at both table sizes and saves the canvas at
// fixed moments to PNG (TORVA_PNG_DIR, or the test's home) for looking at.
#include "tests/client/PictureShot.h"
#include "tests/client/game/TableScript.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TableScriptPictureTest = CThemeFolderTest;

TEST_F(TableScriptPictureTest, ScriptedHandOnBothSizes)
{
    for (const auto& size : {std::pair<int, int>{1024, 743}, std::pair<int, int>{1400, 900}}) {
        CManualClock clock;
        CTheme table;
        table.SetHost(&host);
        ASSERT_TRUE(table.Init(nullptr, size.first, size.second));
        CTableScript script(&table, size.first, size.second);
        ASSERT_TRUE(script.SetUp());
        const CPictureShot picture(size.first, size.second);
        HDC target = picture.Dc();
        int shots = 0;
        const auto advance = [&](DWORD ms) { clock.Advance(ms); };
        const auto shot = [&](const char* name) {
            script.Canvas().PostDirty(ANIM_LAYER_SCENE);
            script.Canvas().Round();
            script.Canvas().BlitTo(target, 0, 0, 0, 0);
            EXPECT_NE(picture.Save("table_script_" + std::to_string(size.first) + "_" + name), "") << name;
            ++shots;
        };
        PlayScriptedHand(script, advance, shot);
        EXPECT_EQ(shots, 8);
        CTableModel& model = script.Table();
        // Every seat ends with a river, the pong and the kong are in place, nothing is in flight.
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_GE(model.ClientPlayer(chair)->GetRiverCount(), 6) << chair;
        EXPECT_EQ(model.ClientPlayer(2)->GetMeldKind(0), kMeldPong);
        EXPECT_EQ(model.ClientPlayer(3)->GetMeldKind(0), kMeldConcealedKong);
        EXPECT_EQ(script.Sprites().GetCount(), 0);
        // The last river tile of the user lies where the layout puts it, and shows its ivory face.
        CMahjongClientPlayer* user = model.ClientPlayer(0);
        CMahjongClientTile* last = user->RiverTile(user->GetRiverCount() - 1);
        int x = 0, y = 0;
        user->GetRiverTilePos(user->GetRiverCount() - 1, &x, &y);
        EXPECT_EQ(last->X(), x);
        EXPECT_EQ(last->Y(), y);
        const COLORREF face = GetPixel(target, x + last->Width() / 2, y + 4);
        EXPECT_GT(GetRValue(face), 180) << "ivory at the river tile";
    }
}

}  // namespace
