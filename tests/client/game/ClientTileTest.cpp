// The client tile: frame steps of every flight kind and direction, short-move halving, the
// animation switch, landing and chaining, hit tests and the face-cell mapping.
#include "client/canvas/AnimCanvas.h"
#include "tests/client/game/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Path = std::vector<std::pair<int, int>>;

// A canvas without a render thread: only what was posted to it is looked at.
class CPostedCanvas final : public CAnimCanvas {
public:
    void PaintLayers(DWORD, const RECT&) override {}
};

class ClientTileTest : public CTableEnvTest {
protected:
    CTableModel game;
    CMahjongClientTile tile{&game};

    void Place(int x, int y, int view)
    {
        tile.SetView(view);
        tile.SetPos(x, y);
    }
    // Positions after each frame, the landing included.
    Path Run()
    {
        Path path;
        for (int i = 0; i < 100 && sprites.GetCount() > 0; ++i) {
            sprites.Update(10);
            path.emplace_back(tile.X(), tile.Y());
        }
        return path;
    }
};

TEST_F(ClientTileTest, LiftRisesFourPixelsAFrameAndStopsAtTheRow)
{
    Place(130, 530, 3);  // the own row is at y 530
    EXPECT_EQ(tile.Lift(true), 50u);
    EXPECT_EQ(Run(), (Path{{130, 526}, {130, 522}, {130, 518}, {130, 518}, {130, 518}}));
    EXPECT_EQ(tile.Lift(false), 50u);
    EXPECT_EQ(Run(), (Path{{130, 522}, {130, 526}, {130, 530}, {130, 530}, {130, 530}}));
}

TEST_F(ClientTileTest, LiftOnlyForAStandingOwnTile)
{
    Place(130, 530, 1);
    EXPECT_EQ(tile.Lift(true), 0u);
    Place(130, 530, 3);
    tile.MoveTo(200, 530, 0);
    EXPECT_EQ(tile.Lift(true), 0u) << "another flight runs";
    EXPECT_EQ(tile.GetAnimKind(), DWORD(kTileAnimMove));
}

TEST_F(ClientTileTest, MoveToWaitsForItsDelayThenGoesStraight)
{
    Place(0, 40, 3);
    EXPECT_EQ(tile.MoveTo(100, 40, 2), 60u);  // 4 frames plus 2 of delay
    EXPECT_EQ(Run(), (Path{{0, 40}, {0, 40}, {25, 40}, {50, 40}, {75, 40}, {100, 40}}));
    EXPECT_EQ(tile.MoveTo(100, 40, 0), 0u) << "already there";
    EXPECT_EQ(tile.SortTo(100, 40), 0u);
}

TEST_F(ClientTileTest, SortHopsUpAcrossAndDown)
{
    Place(0, 500, 3);  // h 54: 20 pixels a frame up and down, the hop at 500 - 54 - 6
    EXPECT_EQ(tile.SortTo(400, 500), 100u);
    EXPECT_EQ(Run(), (Path{{0, 480}, {0, 460}, {0, 440}, {100, 440}, {200, 440}, {300, 440}, {400, 440},
                           {400, 460}, {400, 480}, {400, 500}}));
}

TEST_F(ClientTileTest, DiscardRisesThenFliesInTheRiverView)
{
    Place(0, 500, 3);
    EXPECT_EQ(tile.DiscardTo(300, 200, 19, 0), 70u);
    Path path;
    std::vector<int> views;
    for (int i = 0; i < 7; ++i) {
        sprites.Update(10);
        path.emplace_back(tile.X(), tile.Y());
        views.push_back(tile.GetView());
    }
    // Up by h / 3 = 18 three times, then from (0, 500 - 54) straight to the target.
    EXPECT_EQ(path, (Path{{0, 482}, {0, 464}, {0, 446}, {75, 385}, {150, 323}, {225, 262}, {300, 200}}));
    EXPECT_EQ(views, (std::vector<int>{3, 3, 3, 19, 19, 19, 19}));
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"voice 5 15"}));
}

TEST_F(ClientTileTest, DrawFliesAsAWallTileUnlessToldOtherwise)
{
    for (DWORD next : {0u, 1u}) {
        frame.calls.clear();
        Place(0, 0, 13);
        tile.DrawTo(300, 530, 3, next);
        std::vector<int> views;
        Path path;
        for (int i = 0; i < 7; ++i) {
            sprites.Update(10);
            views.push_back(tile.GetView());
            path.emplace_back(tile.X(), tile.Y());
        }
        const int flying = next == 1 ? 3 : 15;
        EXPECT_EQ(views, (std::vector<int>{13, 13, 13, flying, flying, flying, 3})) << next;
        EXPECT_EQ(path, (Path{{0, -4}, {0, -8}, {0, -12}, {75, 123}, {150, 259}, {225, 394}, {300, 530}})) << next;
        EXPECT_EQ(frame.calls, (std::vector<std::string>{"voice 5 14", "input on"})) << next;
    }
}

TEST_F(ClientTileTest, LayDownTurnsTheTileAndPushesItAwayFromTheSeat)
{
    struct Case {
        int view;
        Path expected;
    };
    // Views 4-7 after the turn: left seat +x by w / 3, top +y, right -x, bottom -y (h / 3).
    const Case cases[] = {
        {0, {{12, 0}, {24, 0}, {36, 0}, {38, 0}, {10, 10}, {10, 10}}},
        {1, {{0, 16}, {0, 32}, {0, 48}, {0, 50}, {10, 10}, {10, 10}}},
        {2, {{-12, 0}, {-24, 0}, {-36, 0}, {-38, 0}, {10, 10}, {10, 10}}},
        {3, {{0, -16}, {0, -32}, {0, -48}, {0, -50}, {10, 10}, {10, 10}}},
    };
    theme.m_cartoonTiming[kCartoonMove] = {10, 5};
    for (const Case& c : cases) {
        Place(0, 0, c.view);
        tile.LayDown(10, 10, 0);
        EXPECT_EQ(tile.GetView(), 4 + c.view);
        Path path = Run();
        path.push_back({tile.X(), tile.Y()});
        ASSERT_EQ(path.size(), c.expected.size()) << c.view;
        // Frame 4 starts one whole tile out and goes straight to (10, 10) over frames 4..5.
        EXPECT_EQ(path[0], c.expected[0]) << c.view;
        EXPECT_EQ(path[2], c.expected[2]) << c.view;
        EXPECT_EQ(path.back(), (std::pair<int, int>{10, 10})) << c.view;
    }
}

TEST_F(ClientTileTest, ShowSlidesOutAlongAndBackIn)
{
    // Own view 3: H = 54 + 6, out by 20 a frame upward; 10 frames.
    Place(0, 500, 3);
    tile.ShowTo(200, 480, 7);
    const Path path = Run();
    EXPECT_EQ(path, (Path{{0, 480}, {0, 460}, {0, 440}, {50, 440}, {100, 440}, {150, 440}, {200, 440},
                          {200, 460}, {200, 480}, {200, 480}}));
    EXPECT_EQ(tile.GetView(), 7);
    // Top seat: 6 pixels a frame downward, out at from y + 18.
    Place(0, 100, 1);
    tile.ShowTo(-200, 100, 5);
    const Path top = Run();
    EXPECT_EQ(top[2], (std::pair<int, int>{0, 118}));
    EXPECT_EQ(top[3], (std::pair<int, int>{-50, 118}));
    EXPECT_EQ(top.back(), (std::pair<int, int>{-200, 100}));
}

TEST_F(ClientTileTest, ShowFromTheRiverGoesStraight)
{
    Place(0, 0, 19);
    tile.ShowTo(100, 50, 7);
    const Path path = Run();
    EXPECT_EQ(path[0], (std::pair<int, int>{10, 5}));
    EXPECT_EQ(path[4], (std::pair<int, int>{50, 25}));
    EXPECT_EQ(path.back(), (std::pair<int, int>{100, 50}));
}

TEST_F(ClientTileTest, ShortDiscardsAndDrawsRunHalfTheFrames)
{
    struct Case {
        DWORD kind;
        int dx, dy;
        DWORD frames;
    };
    const Case cases[] = {
        {kTileAnimDiscard, 100, 0, 5},    {kTileAnimDiscard, -149, 149, 5}, {kTileAnimDiscard, 150, 0, 10},
        {kTileAnimDiscard, 0, -149, 5},   {kTileAnimDiscard, 0, -150, 10},  {kTileAnimDiscard, 0, 150, 10},
        {kTileAnimDraw, 10, 10, 5},       {kTileAnimMove, 10, 10, 10},      {kTileAnimShow, 10, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMahjongClientTile::AdjustFrames(c.kind, c.dx, c.dy, 10, true), c.frames)
            << c.kind << " " << c.dx << "," << c.dy;
    EXPECT_EQ(CMahjongClientTile::AdjustFrames(kTileAnimDiscard, 100, 0, 9, true), 5u) << "rounded up";
    Place(0, 0, 3);
    EXPECT_EQ(tile.DiscardTo(100, 0, 19, 0), 40u) << "7 frames halved to 4";
}

TEST_F(ClientTileTest, AnimationSwitchedOffGivesOneFrame)
{
    TheTableEnv().animate = false;
    Place(0, 500, 3);
    EXPECT_EQ(tile.SortTo(400, 500), 10u);
    EXPECT_EQ(Run(), (Path{{400, 500}}));
}

TEST_F(ClientTileTest, RemovedSpriteStillLandsButAStoppedOneDoesNot)
{
    Place(0, 500, 3);
    tile.DiscardTo(300, 200, 19, 0);
    sprites.Update(10);
    sprites.Remove(tile.GetSpriteId());
    EXPECT_EQ(tile.X(), 300);
    EXPECT_EQ(tile.Y(), 200);
    EXPECT_EQ(tile.GetView(), 19);
    EXPECT_FALSE(tile.IsAnimating());

    Place(0, 500, 3);
    tile.DiscardTo(300, 200, 19, 0);
    sprites.Update(10);
    EXPECT_EQ(tile.StopAnimation(), DWORD(kTileAnimDiscard));
    EXPECT_EQ(tile.Y(), 482) << "stopped where it was";
    EXPECT_EQ(sprites.GetCount(), 0);
}

TEST_F(ClientTileTest, LandingStartsTheChainedSprite)
{
    AnimSprite next;
    next.nFrames = 3;
    next.nInterval = 10;
    const DWORD id = sprites.Add(next);
    Place(0, 500, 3);
    tile.DiscardTo(300, 200, 19, id);
    for (int i = 0; i < 7; ++i)
        sprites.Update(10);
    ASSERT_NE(sprites.Find(id), nullptr);
    EXPECT_EQ(sprites.Find(id)->nState, DWORD(ANIM_STATE_RUNNING));
}

// A sink that counts the sprites removed under it.
class CRemovalCount final : public CAnimSink {
public:
    void OnAnimEvent(DWORD event, AnimSprite*) override { removed += event == ANIM_EVENT_REMOVED; }
    void OnAnimDraw(HDC, AnimSprite*) override {}
    int removed = 0;
};

// Landed early (a re-layout cannot wait for the flight): the tile takes its target at once and
// its landing follows on the caller's thread. A draw asks for server input back through the
// frame's queue, so no frame is handed over in the middle of the caller's work; the successor the
// landing would start (the hand's close-up) ends with the flight, its sink told.
TEST_F(ClientTileTest, LandNowLandsTheFlightWithWhatItsLandingBrings)
{
    struct Case {
        const char* name;
        DWORD kind;
        bool successor;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"draw", kTileAnimDraw, false, {"voice 5 14", "input on, queued"}},
        {"discard with its close-up", kTileAnimDiscard, true, {"voice 5 15"}},
        {"move", kTileAnimMove, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPostedCanvas canvas;
        TheTableEnv().canvas = &canvas;
        CRemovalCount closeUp;
        AnimSprite next;
        next.nFrames = 3;
        next.nInterval = 10;
        next.nEventMask = ANIM_EVENT_REMOVED;
        next.pSink = &closeUp;
        const DWORD nextId = c.successor ? sprites.Add(next) : 0;
        Place(0, 500, 3);
        if (c.kind == kTileAnimDraw)
            tile.DrawTo(300, 200, 3, 0);
        else if (c.kind == kTileAnimDiscard)
            tile.DiscardTo(300, 200, 19, nextId);
        else
            tile.MoveTo(300, 500, 0);
        sprites.Update(10);
        frame.calls.clear();
        const int targetY = c.kind == kTileAnimMove ? 500 : 200;
        EXPECT_EQ(tile.LandNow(), c.kind);
        EXPECT_FALSE(tile.IsAnimating());
        EXPECT_EQ(tile.X(), 300);
        EXPECT_EQ(tile.Y(), targetY);
        EXPECT_EQ(tile.GetView(), c.kind == kTileAnimDiscard ? 19 : 3);
        EXPECT_EQ(frame.calls, c.calls);
        EXPECT_EQ(sprites.GetCount(), 0);
        EXPECT_EQ(closeUp.removed, c.successor ? 1 : 0);
        EXPECT_EQ(canvas.GetPendingDirty(), DWORD(ANIM_LAYER_SCENE)) << "posted: the caller is not the render thread";
        // Nothing flies any more: nothing lands twice.
        frame.calls.clear();
        EXPECT_EQ(tile.LandNow(), 0u);
        EXPECT_TRUE(frame.calls.empty());
        TheTableEnv().canvas = nullptr;
    }
}

// With no room for the flight the tile lands at once, on the UI thread: only a draw gives server
// input back (a pause that another animation asked for keeps running), and the redraw goes to the
// canvas by the thread-safe post, not by the render thread's own mark.
TEST_F(ClientTileTest, FullSpriteListLandsAtOnceAndOnlyADrawGivesInputBack)
{
    CPostedCanvas canvas;
    TheTableEnv().canvas = &canvas;
    AnimSprite filler;
    filler.nFrames = 100;
    while (sprites.Add(filler) != 0) {
    }
    Place(0, 500, 3);
    EXPECT_EQ(tile.DiscardTo(300, 200, 19, 0), 0u);
    EXPECT_EQ(tile.X(), 300);
    EXPECT_EQ(tile.GetView(), 19);
    EXPECT_FALSE(tile.IsAnimating());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"voice 5 15"}));
    EXPECT_EQ(canvas.GetPendingDirty(), DWORD(ANIM_LAYER_SCENE));
    frame.calls.clear();
    tile.MoveTo(40, 500, 0);
    EXPECT_TRUE(frame.calls.empty());
    tile.DrawTo(0, 0, 3, 0);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"voice 5 14", "input on"}));
    TheTableEnv().canvas = nullptr;
}

TEST_F(ClientTileTest, HitTest)
{
    Place(100, 500, 3);  // 36 x 54
    tile.SetCode(MakeTileCode(0, 2, 1));
    EXPECT_TRUE(tile.HitTest({100, 500}));
    EXPECT_TRUE(tile.HitTest({136, 554}));
    EXPECT_FALSE(tile.HitTest({137, 520}));
    EXPECT_FALSE(tile.HitTest({120, 490}));
    // Lifted: any height counts, also the row it left.
    theme.m_ptHand[3].y = 500;
    tile.Lift(true);
    EXPECT_TRUE(tile.HitTest({120, 553})) << "while the lift runs";
    RunAll();
    EXPECT_TRUE(tile.HitTest({120, 553}));
    EXPECT_TRUE(tile.HitTest({120, 480}));
    // Another flight: no hit.
    tile.MoveTo(300, 488, 0);
    EXPECT_FALSE(tile.HitTest({tile.X() + 1, tile.Y() + 1}));
    RunAll();
    // Never a wildcard.
    game.SetWildcardCode(MakeTileCode(0, 2, 0));
    EXPECT_FALSE(tile.HitTest({tile.X() + 1, tile.Y() + 1}));
}

TEST_F(ClientTileTest, FaceCellMapping)
{
    struct Case {
        int suit, rank;
        bool has;
        int column, row;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0}, {1, 8, true, 8, 1}, {2, 4, true, 4, 2},  {3, 0, true, 0, 3}, {3, 3, true, 3, 3},
        {4, 0, true, 4, 3}, {4, 2, true, 6, 3}, {5, 3, true, 3, 4},  {6, 0, true, 4, 4}, {6, 3, true, 7, 4},
    };
    for (const Case& c : cases) {
        tile.SetCode(MakeTileCode(c.suit, c.rank, 1));
        int column = -1, row = -1;
        EXPECT_EQ(tile.GetFaceCell(&column, &row), c.has) << c.suit << "/" << c.rank;
        EXPECT_EQ(column, c.column) << c.suit << "/" << c.rank;
        EXPECT_EQ(row, c.row) << c.suit << "/" << c.rank;
    }
    int column = -1, row = -1;
    tile.SetCode(0);
    EXPECT_TRUE(tile.GetFaceCell(&column, &row));
    EXPECT_EQ(column * 10 + row, 84) << "hidden tile: back cell";
    tile.SetCode(MakeTileCode(2, 4, 1));
    tile.m_bShowBack = 1;
    EXPECT_TRUE(tile.GetFaceCell(&column, &row));
    EXPECT_EQ(column * 10 + row, 84) << "shown back";
}

TEST_F(ClientTileTest, ClearResetsTheClientFields)
{
    tile.SetCode(MakeTileCode(0, 1, 1));
    tile.m_bEnabled = 0;
    tile.m_nSourceMark = 2;
    tile.m_bShowBack = 1;
    Place(5, 5, 3);
    tile.MoveTo(100, 5, 0);
    tile.Clear();
    EXPECT_EQ(tile.m_bEnabled, 1);
    EXPECT_EQ(tile.m_nSourceMark, -1);
    EXPECT_EQ(tile.m_bShowBack, 0);
    EXPECT_FALSE(tile.IsAnimating());
    EXPECT_EQ(sprites.GetCount(), 0);
    EXPECT_EQ(tile.GetCode(), 0u);
}

}  // namespace
