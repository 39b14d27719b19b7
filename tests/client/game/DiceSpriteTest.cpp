// The thrown die: its sprite record, the physics frame by frame (damping, the speed factor by
// progress, bounces off each edge), the rest after frame 40, the faces it shows with an injected
// generator, starting again, and four dice drawn mid-throw and settled on the table.

#include "client/canvas/AnimSpriteList.h"
#include "client/frame/TableBorder.h"
#include "client/game/DiceSprite.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "tests/client/windows/SeatWindowFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Sized so that every edge can be reached: the tests hold the die's corner to x 100..661 and y
// 100..461, since 39 is taken off the right and bottom edges.
constexpr RECT kArea{100, 100, 700, 500};

TEST(DiceSpritePhysics, SpeedFactorByFifthsOfTheRun)
{
    // A fifth of 60 frames is 12, and the boundary frame still belongs to the slower-changing
    // side: 12 gives 1.0, 13 gives 0.8. The last two fifths, frames 37 to 60, share 0.5.
    for (int n = 1; n <= 60; ++n) {
        const double expected = n <= 12 ? 1.0 : n <= 24 ? 0.8 : n <= 36 ? 0.6 : 0.5;
        EXPECT_EQ(CDiceSprite::Factor(n, 60), expected) << n;
    }
    // A slow die's 120 frames: the fifths are 24 frames long.
    EXPECT_EQ(CDiceSprite::Factor(24, 120), 1.0);
    EXPECT_EQ(CDiceSprite::Factor(25, 120), 0.8);
    EXPECT_EQ(CDiceSprite::Factor(48, 120), 0.8);
    EXPECT_EQ(CDiceSprite::Factor(49, 120), 0.6);
}

// A die whose frames are stepped by hand on a record of its own.
struct SteppedDie {
    // Start runs here without Attach, so there is no sprite list and no host behind the die; the
    // record below stands in for the list's sprite. Every die gets face 4 and the usual, not slow,
    // throw.
    explicit SteppedDie(int x, int y, double vx, double vy, int frames = 60)
    {
        die.SetArea(kArea);
        die.Start(x, y, vx, vy, 4, 0);
        record.nFrames = DWORD(frames);
    }
    void Frame(int n)
    {
        // The frame number has to be in the record before the event, because the handler is given
        // nothing else that tells how far the throw has come.
        record.nFrame = DWORD(n);
        die.OnAnimEvent(ANIM_EVENT_FRAME, &record);
    }
    CDiceSprite die;
    AnimSprite record;
};

TEST(DiceSpritePhysics, FrameByFrameTheSpeedDampsAndThePositionTruncatesTowardZero)
{
    // Damping by 0.975 comes before the move, and it is the step that loses its fraction, not the
    // sum: y goes from 300 by -7.8, cut to -7, to 293, where cutting 292.2 would give 292. The
    // next step starts from the whole number, so fractions do not add up over frames.
    SteppedDie d(300, 300, 12, -8);
    // {x, y} after frames 1-3: speeds 11.7/-7.8, 11.4075/-7.605, 11.1223/-7.4149.
    const POINT expected[3] = {{311, 293}, {322, 286}, {333, 279}};
    for (int n = 1; n <= 3; ++n) {
        d.Frame(n);
        EXPECT_EQ(d.die.GetX(), expected[n - 1].x) << n;
        EXPECT_EQ(d.die.GetY(), expected[n - 1].y) << n;
        EXPECT_EQ(LONG(d.record.nArg0), expected[n - 1].x);
        EXPECT_EQ(LONG(d.record.nArg1), expected[n - 1].y);
    }
    EXPECT_NEAR(d.die.GetVx(), 12 * 0.975 * 0.975 * 0.975, 1e-9);
    // Frame 13 moves by 0.8 of the speed: 12 * 0.975^13 = 8.62..., times 0.8 = 6.9 -> 6.
    SteppedDie late(300, 300, 12, 0);
    // Twelve frames use up the first fifth at factor 1.0. Without the factor, frame 13 would move
    // the die by 8 instead of 6, so the difference checked below shows that it is applied.
    for (int n = 1; n <= 12; ++n)
        late.Frame(n);
    const int before = late.die.GetX();
    late.Frame(13);
    EXPECT_EQ(late.die.GetX() - before, 6);
}

TEST(DiceSpritePhysics, AfterFrameFortyTheDieRestsAndShowsItsFace)
{
    SteppedDie d(300, 300, 12, -8);
    for (int n = 1; n <= 40; ++n)
        d.Frame(n);
    // Frame 40 still belongs to the throw: nUser stays 0 through it and takes the face from frame
    // 41 on. Resting also freezes the speed, which is no longer damped.
    EXPECT_EQ(d.record.nUser, 0u);
    const int x = d.die.GetX(), y = d.die.GetY();
    const double vx = d.die.GetVx();
    for (int n = 41; n <= 60; ++n) {
        d.Frame(n);
        EXPECT_EQ(d.die.GetX(), x);
        EXPECT_EQ(d.die.GetY(), y);
        EXPECT_EQ(d.die.GetVx(), vx);
        EXPECT_EQ(d.record.nUser, 4u);
    }
}

TEST(DiceSpritePhysics, EachEdgeTurnsTheSpeedBackAtTwoThirds)
{
    // Downward speed 9 after damping reaches past bottom - 39 = 461.
    SteppedDie bottom(300, 455, 0, 9 / 0.975);
    // The start speed is divided by 0.975 so that damping brings it to exactly 9. The die would
    // reach 455 + 9 = 464, is put back on 461, and leaves with -9 x 2/3 = -6.
    bottom.Frame(1);
    EXPECT_EQ(bottom.die.GetY(), 461);
    EXPECT_NEAR(bottom.die.GetVy(), -6.0, 1e-9);
    bottom.Frame(2);
    EXPECT_EQ(bottom.die.GetY(), 461 - 5) << "upward at 6 x 0.975";

    SteppedDie top(300, 104, 0, -10);
    // Damping gives -9.75, a step of -9 to y 95, which is clamped to 100. Two thirds of 9.75 is
    // the 6.5 expected here, and with the sign turned, at the left and right edges too.
    top.Frame(1);
    EXPECT_EQ(top.die.GetY(), 100);
    EXPECT_NEAR(top.die.GetVy(), 6.5, 1e-9);

    SteppedDie left(105, 300, -10, 0);
    left.Frame(1);
    EXPECT_EQ(left.die.GetX(), 100);
    EXPECT_NEAR(left.die.GetVx(), 6.5, 1e-9);

    SteppedDie right(655, 300, 10, 0);
    right.Frame(1);
    EXPECT_EQ(right.die.GetX(), 700 - 39);
    EXPECT_NEAR(right.die.GetVx(), -6.5, 1e-9);
}

TEST(DiceSpriteFaces, TumblingFacesComeFromTheGeneratorUntilTheDieSettles)
{
    // There are exactly as many values as draws before the die settles. One more request would
    // call front() on an empty deque, which is undefined, so this list must grow with the draws.
    std::deque<int> faces = {3, 17, 20, 25, -1};
    int asked = 0;
    SteppedDie d(300, 300, 12, -8);
    d.die.SetFacePicker([&] {
        ++asked;
        const int f = faces.front();
        faces.pop_front();
        return f;
    });
    // Faces outside the strip's 21 frames fall back to the first.
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i)
        shown.push_back(d.die.FrameToDraw(&d.record));
    EXPECT_EQ(shown, (std::vector<int>{3, 17, 20, 0, 0}));
    // Frame events must not ask for a face either: the generator is used up by now, and the count
    // at the end is still 5.
    for (int n = 1; n <= 41; ++n)
        d.Frame(n);
    EXPECT_EQ(d.die.FrameToDraw(&d.record), 3) << "face 4 is the strip's frame 3";
    EXPECT_EQ(d.die.FrameToDraw(&d.record), 3);
    EXPECT_EQ(asked, 5) << "a settled die asks the generator nothing";
}

TEST(DiceSpriteFaces, AFaceThatNoDieHasKeepsItTumbling)
{
    // A die has faces 1 to 6, so these lie just outside the range on both sides, plus the -1 a die
    // reports before its first throw. The generator's 9 cannot be mistaken for a settled face, as
    // those use strip frames 0 to 5.
    for (int face : {0, 7, -1}) {
        CDiceSprite die;
        die.SetArea(kArea);
        die.SetFacePicker([] { return 9; });
        die.Start(300, 300, 5, 5, face, 0);
        AnimSprite record;
        record.nFrames = 60;
        EXPECT_EQ(die.FrameToDraw(&record), 9) << face;
        // Going to 45 passes the frame at which a die with a real face would settle.
        for (int n = 1; n <= 45; ++n) {
            record.nFrame = DWORD(n);
            die.OnAnimEvent(ANIM_EVENT_FRAME, &record);
        }
        EXPECT_EQ(die.FrameToDraw(&record), 9) << face;
    }
}

class DiceSpriteTest : public TableWindowTest {
protected:
    // Runs the list by one frame interval n times.
    void Run(CAnimSpriteList& list, int frames, DWORD interval = 31)
    {
        // Passing one whole interval per update makes each pass one animation frame, so frame
        // counts in the tests can be read as calls. The default has to match the sprite's
        // nInterval of 31. The list's lock is held around each update.
        for (int i = 0; i < frames; ++i) {
            list.Lock();
            list.Update(interval);
            list.Unlock();
        }
    }
};

TEST_F(DiceSpriteTest, TheSpriteRecordAndTheLengthOfTheThrow)
{
    CAnimSpriteList list;
    CDiceSprite die;
    // Attach must come before Start, which adds the sprite to this list and asks the host for the
    // voice.
    die.Attach(&list, &theme, &tableHost);
    die.SetArea(theme.m_rcTableCentre);
    EXPECT_EQ(die.GetFace(), -1);
    EXPECT_EQ(die.Start(400, 300, 12, -8, 5, 0), 31 * 60);
    ASSERT_EQ(tableHost.voices.size(), 1u);
    EXPECT_EQ(tableHost.voices[0], (std::pair<int, int>{5, 1}));
    // The lock is kept until the last field is read, because the pointer refers to a sprite that
    // the list owns and may remove.
    list.Lock();
    AnimSprite* s = list.Find(die.GetSpriteId());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nArg0, 400u);
    EXPECT_EQ(s->nArg1, 300u);
    EXPECT_EQ(s->nZ, 64u);
    EXPECT_EQ(s->nInterval, 31u);
    EXPECT_EQ(s->nFrames, 60u);
    EXPECT_EQ(s->nEndMode, 2u);
    EXPECT_EQ(s->nAnimId, 31u);
    EXPECT_EQ(s->nUser, 0u);
    EXPECT_EQ(s->nEventMask, DWORD(ANIM_EVENT_FRAME));
    EXPECT_EQ(s->pSink, &die);
    EXPECT_EQ(s->nState, DWORD(ANIM_STATE_RUNNING));
    list.Unlock();
    // The list's frames move it; the last one removes it.
    Run(list, 59);
    EXPECT_EQ(list.GetCount(), 1);
    Run(list, 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(DiceSpriteTest, ASlowDieRunsTwiceAsLongButReportsTheUsualLengthAndStillSettlesAtForty)
{
    CAnimSpriteList list;
    CDiceSprite die;
    die.Attach(&list, &theme, &tableHost);
    die.SetArea(theme.m_rcTableCentre);
    // The last argument makes the die slow. The record gets 120 frames, yet the returned length
    // stays 31 x 60 = 1860, so a caller that waits for it continues while this sprite is still
    // running.
    EXPECT_EQ(die.Start(400, 300, 12, -8, 2, 1), 31 * 60);
    list.Lock();
    EXPECT_EQ(list.Find(die.GetSpriteId())->nFrames, 120u);
    list.Unlock();
    // Settling depends on the fixed frame 40, not on a share of the run: the face is there at
    // frame 41 of 120. Adding 78 makes 119, so the sprite is still listed, and one more frame
    // removes it.
    Run(list, 41);
    list.Lock();
    EXPECT_EQ(list.Find(die.GetSpriteId())->nUser, 2u);
    list.Unlock();
    Run(list, 78);
    EXPECT_EQ(list.GetCount(), 1);
    Run(list, 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(DiceSpriteTest, StartingAgainReplacesTheRunningSprite)
{
    CAnimSpriteList list;
    CDiceSprite die;
    die.Attach(&list, &theme, &tableHost);
    die.SetArea(theme.m_rcTableCentre);
    die.Start(400, 300, 12, -8, 2, 0);
    // The id is kept to show that the old sprite is really gone from the list and that its id is
    // not given to the new one.
    const DWORD first = die.GetSpriteId();
    Run(list, 10);
    die.Start(420, 320, -5, 6, 6, 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_NE(die.GetSpriteId(), first);
    list.Lock();
    EXPECT_EQ(list.Find(first), nullptr);
    EXPECT_EQ(list.Find(die.GetSpriteId())->nArg0, 420u);
    list.Unlock();
    EXPECT_EQ(die.GetFace(), 6);
}

TEST_F(DiceSpriteTest, FourDiceMidThrowAndSettled)
{
    CAnimSpriteList list;
    CDiceSprite dice[4];
    const RECT area = theme.m_rcTableCentre;
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    const double speeds[4][2] = {{14, -9}, {-12, -7}, {10, 11}, {-15, 8}};
    const int faces[4] = {1, 3, 5, 6};
    for (int i = 0; i < 4; ++i) {
        dice[i].Attach(&list, &theme, &tableHost);
        dice[i].SetArea(area);
        dice[i].Start(cx - 16, cy - 16, speeds[i][0], speeds[i][1], faces[i], 0);
    }
    // Draws the listed sprites through their sinks over a copy of the table, saves the picture and
    // returns the colour at each die's middle, 16 pixels in from its corner. The bitmap is
    // selected out of the DC before both are deleted.
    auto draw = [&](const char* name) {
        HBITMAP bitmap = CreateTopDownDIBSection(kWidth, kHeight, 32);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BitBlt(dc, 0, 0, kWidth, kHeight, TableDC(), 0, 0, SRCCOPY);
        list.Lock();
        for (int i = 0; i < list.GetCount(); ++i) {
            AnimSprite* s = list.GetAt(i);
            s->pSink->OnAnimDraw(dc, s);
        }
        list.Unlock();
        EXPECT_TRUE(GdiSaveDCPng(dc, SeatPicturePath(name).c_str()));
        std::vector<COLORREF> centres;
        for (CDiceSprite& d : dice)
            centres.push_back(GetPixel(dc, d.GetX() + 16, d.GetY() + 16));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return centres;
    };
    // The returned colours are ignored here, since tumbling faces are not fixed.
    Run(list, 12);
    draw("dice_mid_throw.png");
    // 12 + 40 = 52 frames: past 40, so the dice rest, but short of 60, when the sprites would
    // leave the list and nothing would be drawn.
    Run(list, 40);
    // Settled: inside the area, each showing its face (the die's middle is white or a red pip).
    for (CDiceSprite& d : dice) {
        EXPECT_GE(d.GetX(), area.left);
        EXPECT_LE(d.GetX(), area.right - 39);
        EXPECT_GE(d.GetY(), area.top);
        EXPECT_LE(d.GetY(), area.bottom - 39);
    }
    // A middle that differs from the bare table at the same spot proves that a die was painted
    // there.
    const std::vector<COLORREF> centres = draw("dice_settled.png");
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_NE(centres[i], TablePixel(dice[i].GetX() + 16, dice[i].GetY() + 16)) << i;
    // Face 1 is a big red pip in the middle; face 6 has none there.
    EXPECT_GT(GetRValue(centres[0]), 150);
    EXPECT_LT(GetGValue(centres[0]), 100);
    // Green is what tells the two apart, because white and a red pip are both strong in red.
    EXPECT_GT(GetGValue(centres[3]), 200);
}

} // namespace
