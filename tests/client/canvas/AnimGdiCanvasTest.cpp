/*
 * Drives a canvas that paints background, scene and sprites into one of two buffers and then flips
 * them. TestCanvas fills each layer with a flat colour and counts the calls, so counters and
 * single pixels tell what a round did. The fixture attaches a sprite list, stops the render thread
 * and calls RunRound by hand, while a manual clock decides how far the sprites get. A round with
 * nothing moved and nothing posted returns false. The stress test instead lets the render thread
 * run freely against a thread that edits the list.
 */
#include "client/canvas/AnimGdiCanvas.h"

#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Three distinct colours, so that a single pixel identifies the layer that was painted last at
// that place.
constexpr COLORREF kFelt = RGB(20, 110, 60);
constexpr COLORREF kScene = RGB(200, 180, 40);
constexpr COLORREF kTile = RGB(240, 235, 220);

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A table in miniature: felt background, a scene band, and one square per sprite at nArg0, nArg1.
class TestCanvas : public CAnimGdiCanvas {
public:
    void DrawBackground(HDC dc, const RECT& rect, DWORD) override
    {
        ++backgrounds;
        Fill(dc, rect, kFelt);
    }
    void DrawScene(HDC dc, const RECT&, DWORD) override
    {
        ++scenes;
        // The counter above has already gone up, so a failed attempt counts as a scene drawn.
        if (throwInScene)
            throw std::runtime_error("scene");
        // The band covers rows 0 to 7. Tests therefore look for the scene at (2, 2) and for bare
        // felt at (2, 40).
        Fill(dc, {0, 0, 64, 8}, kScene);
    }
    void DrawSprite(HDC dc, const RECT&, AnimSprite* sprite) override
    {
        ++sprites;
        // A tile moves four pixels right per frame and is six wide. Placed at 10, 20 it covers
        // columns 14 to 19 in frame 1 and 18 to 23 in frame 2, on rows 20 to 25.
        int x = int(sprite->nArg0) + int(sprite->nFrame) * 4;
        int y = int(sprite->nArg1);
        Fill(dc, {x, y, x + 6, y + 6}, kTile);
    }
    // Selects how BlitTransparent works, so that both of its ways can be tested on one system.
    void ForceOldOs(BOOL on) { m_bOldOs = on; }
    void Compose() override
    {
        if (throwInCompose)
            throw std::runtime_error("compose");
    }

    int backgrounds = 0;
    int scenes = 0;
    int sprites = 0;
    bool throwInScene = false;
    bool throwInCompose = false;
};

class AnimGdiCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc{};
        // The class outlives the single test, so a repeated registration may fail; its result is
        // not checked, and the window handle below is what counts.
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "CanvasTestWnd";
        RegisterClass(&wc);
        m_hWnd = CreateWindowEx(0, "CanvasTestWnd", "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        CanvasParams params;
        params.hWnd = m_hWnd;
        params.nFlags = ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE | ANIM_LAYER_SPRITES;
        params.nWidth = params.nViewWidth = 64;
        params.nHeight = params.nViewHeight = 48;
        ASSERT_TRUE(m_canvas.Create(params));
        // A target apart from the canvas's own buffers. Its bitmap has 32 bits per pixel, so the
        // colours can be compared exactly.
        m_target = CreateCompatibleDC(nullptr);
        m_targetBitmap = CreateBitmap(64, 48, 1, 32, nullptr);
        m_oldTarget = SelectObject(m_target, m_targetBitmap);
    }
    void TearDown() override
    {
        // The canvas goes first, while the window it was created on still exists.
        m_canvas.Exit();
        SelectObject(m_target, m_oldTarget);
        DeleteObject(m_targetBitmap);
        DeleteDC(m_target);
        DestroyWindow(m_hWnd);
    }
    // Starts on the list and stops the thread again, so rounds run only when the test asks.
    void Attach()
    {
        // Stop keeps the list attached, which is what lets RunRound work afterwards without a
        // thread.
        ASSERT_TRUE(m_canvas.Start(&m_list, 0));
        m_canvas.Stop();
    }
    COLORREF FrontPixel(int x, int y)
    {
        // Copies the shown buffer afresh on every call, so a pixel read after a round is never
        // left over from the one before. Anything a test has drawn into m_target is overwritten.
        m_canvas.BlitTo(m_target, 0, 0, 0, 0);
        return GetPixel(m_target, x, y);
    }
    DWORD AddTile(int x, int y)
    {
        AnimSprite s;
        s.nArg0 = DWORD(x);
        s.nArg1 = DWORD(y);
        s.nFrames = 3;
        // One frame lasts 31, so Advance(31) moves a tile by exactly one frame and Advance(10) by
        // none.
        s.nInterval = 31;
        s.nEndMode = ANIM_END_HOLD;
        DWORD id = m_list.Add(s);
        // Adding alone does not set the sprite going; it needs its own Start.
        m_list.Start(id);
        return id;
    }

    CManualClock m_clock;
    HWND m_hWnd = nullptr;
    TestCanvas m_canvas;
    CAnimSpriteList m_list;
    HDC m_target = nullptr;
    HBITMAP m_targetBitmap = nullptr;
    HGDIOBJ m_oldTarget = nullptr;
};

}  // namespace

TEST_F(AnimGdiCanvasTest, FirstRoundDrawsEveryLayerAndLaterRoundsOnlyTheSprites)
{
    Attach();
    AddTile(10, 20);
    // Only the background is posted, yet the scene is drawn as well: it lies on top and would
    // otherwise be painted over.
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    m_clock.Advance(31);
    ASSERT_TRUE(m_canvas.RunRound());
    EXPECT_EQ(m_canvas.backgrounds, 1);
    EXPECT_EQ(m_canvas.scenes, 1);
    EXPECT_EQ(m_canvas.sprites, 1);
    EXPECT_EQ(FrontPixel(2, 40), kFelt);
    EXPECT_EQ(FrontPixel(2, 2), kScene);
    EXPECT_EQ(FrontPixel(10 + 4, 21), kTile);  // frame 1

    // From frame 1 to frame 2 the tile goes from columns 14-19 to 18-23, so column 14 is uncovered
    // and column 18 is now tile.
    m_clock.Advance(31);
    ASSERT_TRUE(m_canvas.RunRound());
    EXPECT_EQ(m_canvas.backgrounds, 1);
    EXPECT_EQ(m_canvas.scenes, 1);
    EXPECT_EQ(m_canvas.sprites, 2);
    // The kept scene is copied under the sprite, so its old place shows felt again.
    EXPECT_EQ(FrontPixel(10 + 4, 21), kFelt);
    EXPECT_EQ(FrontPixel(10 + 8, 21), kTile);
    if (const char* keep = std::getenv("TORVA_PNG_DIR")) {
        std::string path = std::string(keep) + "/canvas_front.png";
        GdiSaveDCPng(m_target, path.c_str());
    }
}

TEST_F(AnimGdiCanvasTest, NothingMovedAndNothingPostedPaintsNothing)
{
    Attach();
    AddTile(0, 20);
    EXPECT_FALSE(m_canvas.RunRound());  // no time passed
    m_clock.Advance(10);
    EXPECT_FALSE(m_canvas.RunRound());  // not a whole frame
    // A posted layer is reason enough for a round, even with no sprite moved. The scene alone does
    // not bring the background with it.
    m_canvas.PostDirty(ANIM_LAYER_SCENE);
    EXPECT_TRUE(m_canvas.RunRound());
    EXPECT_EQ(m_canvas.scenes, 1);
    EXPECT_EQ(m_canvas.backgrounds, 0);
}

TEST_F(AnimGdiCanvasTest, FlipShowsTheBufferJustPainted)
{
    Attach();
    // The back buffer's index before the round names the buffer the round paints; after the flip
    // it is the one shown, and the other becomes the back buffer.
    int before = m_canvas.GetBackIndex();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    ASSERT_TRUE(m_canvas.RunRound());
    EXPECT_EQ(m_canvas.GetBackIndex(), 1 - before);
    EXPECT_EQ(GetPixel(m_canvas.GetBufferDC(before), 2, 40), kFelt);
    EXPECT_EQ(FrontPixel(2, 40), kFelt);
}

TEST_F(AnimGdiCanvasTest, AFailingLayerIsDroppedAndTheSpritesStillDraw)
{
    Attach();
    AddTile(30, 30);
    // The exception stays inside its layer: the round still returns true and the sprites are
    // drawn, which the tile's pixel in frame 1 confirms.
    m_canvas.throwInScene = true;
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    m_clock.Advance(31);
    EXPECT_TRUE(m_canvas.RunRound());
    EXPECT_EQ(m_canvas.sprites, 1);
    EXPECT_EQ(FrontPixel(30 + 4, 31), kTile);
}

// A round that fails in its composing step is dropped, and the sprite list's lock is free again:
// the UI thread, which adds and removes sprites, must never wait on a dropped round.
TEST_F(AnimGdiCanvasTest, ARoundThatFailsWhileComposingLeavesTheSpriteListUnlocked)
{
    Attach();
    AddTile(30, 30);
    m_canvas.throwInCompose = true;
    m_clock.Advance(31);
    EXPECT_FALSE(m_canvas.RunRound());
    bool locked = false;
    std::thread other([&] {
        // Tried from a second thread, because a re-entrant lock would let the thread that left it
        // locked take it again and hide the error.
        locked = m_list.TryLock();
        if (locked)
            m_list.Unlock();
    });
    other.join();
    EXPECT_TRUE(locked);
    // The failure must not be lasting: with the fault gone, the next due frame gives a normal
    // round.
    m_canvas.throwInCompose = false;
    m_clock.Advance(31);
    EXPECT_TRUE(m_canvas.RunRound());
}

TEST_F(AnimGdiCanvasTest, ViewSizeStaysInsideTheCanvasAndBuffersNeverShrink)
{
    // Reads the size of the bitmap selected into buffer 0, which can be larger than the view.
    auto bufferSize = [this] {
        BITMAP info{};
        GetObject(GetCurrentObject(m_canvas.GetBufferDC(0), OBJ_BITMAP), sizeof(info), &info);
        return std::make_pair(int(info.bmWidth), int(info.bmHeight));
    };
    EXPECT_EQ(bufferSize(), std::make_pair(64, 48));
    // One more than the canvas width of 64, so the view is held at 64.
    m_canvas.SetViewSize(65, 48);
    EXPECT_EQ(m_canvas.GetViewWidth(TRUE), 64);
    m_canvas.SetViewSize(32, 24);
    EXPECT_EQ(m_canvas.GetViewWidth(TRUE), 32);
    EXPECT_EQ(bufferSize(), std::make_pair(64, 48));
    m_canvas.SetSize(128, 96);
    // Width and height grow separately: 64 becomes 100, while the height stays at 48 although the
    // view needs just 40.
    m_canvas.SetViewSize(100, 40);
    EXPECT_EQ(bufferSize(), std::make_pair(100, 48));
    // From column 90 of a canvas 128 wide, 38 columns are left. That is what FALSE reports, being
    // less than the view width of 100.
    m_canvas.SetOrigin(90, 0);
    EXPECT_EQ(m_canvas.GetViewWidth(FALSE), 38);
    POINT pt = {95, 5};
    // Subtracts the origin, 95 - 90 = 5, and the reverse call adds it again.
    m_canvas.ClientToCanvas(&pt);
    EXPECT_EQ(pt.x, 5);
    m_canvas.CanvasToClient(&pt);
    EXPECT_EQ(pt.x, 95);
}

TEST_F(AnimGdiCanvasTest, StartRefusesNoListAndRunsAThreadThatStopsOnRequest)
{
    EXPECT_FALSE(m_canvas.Start(nullptr, 31));
    EXPECT_FALSE(m_canvas.IsRunning());
    // An interval of 0 stands for DefaultInterval, which is why the second Start below counts as
    // the same one and leaves the thread running.
    EXPECT_TRUE(m_canvas.Start(&m_list, 0));
    EXPECT_TRUE(m_canvas.IsRunning());
    EXPECT_TRUE(m_canvas.Start(&m_list, CAnimCanvas::DefaultInterval));  // same list and interval
    EXPECT_TRUE(m_canvas.IsRunning());
    m_canvas.Stop();
    EXPECT_FALSE(m_canvas.IsRunning());
    EXPECT_EQ(m_canvas.GetSprites(), &m_list);
}

TEST_F(AnimGdiCanvasTest, KeyedBlitByMaskMatchesTheSystemKeyedBlit)
{
    HDC sourceDC = CreateCompatibleDC(nullptr);
    HBITMAP source = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(sourceDC, source);
    Fill(sourceDC, {0, 0, 8, 8}, RGB(255, 0, 255));
    Fill(sourceDC, {2, 2, 6, 6}, kTile);
    // The bitmap is released from its DC before the blits, since GDI lets a bitmap be selected
    // into one DC at a time.
    SelectObject(sourceDC, old);
    DeleteDC(sourceDC);

    COLORREF seen[2][8];
    // Round 0 uses the system's keyed blit and round 1 the mask. The target is filled with felt
    // again each time, so the first result cannot show through in the second.
    for (int oldOs = 0; oldOs < 2; ++oldOs) {
        m_canvas.ForceOldOs(oldOs);
        Fill(m_target, {0, 0, 64, 48}, kFelt);
        m_canvas.BlitTransparent(m_target, 0, 0, 8, 8, source, 0, 0, RGB(255, 0, 255));
        for (int x = 0; x < 8; ++x)
            seen[oldOs][x] = GetPixel(m_target, x, 3);
    }
    for (int x = 0; x < 8; ++x) {
        // Row 3 crosses the square, so columns 2 to 5 must be tile and the key-coloured rest must
        // leave the felt. The first check settles what is right, the second that both ways agree.
        EXPECT_EQ(seen[0][x], (x >= 2 && x < 6) ? kTile : kFelt) << x;
        EXPECT_EQ(seen[1][x], seen[0][x]) << x;
    }
    DeleteObject(source);
}

namespace {

// Starts a short follow-up sprite whenever a sprite ends, as the wall shuffle and tile flights do.
class FollowUpSink : public CAnimSink {
public:
    explicit FollowUpSink(CAnimSpriteList& list) : m_list(list) {}
    void OnAnimEvent(DWORD event, AnimSprite* sprite) override
    {
        // nUser counts the generations and bounds the chain: a sprite with 0 is followed by 1, 2
        // and 3, and the removal of 3 starts nothing more.
        if (event == ANIM_EVENT_REMOVED && sprite->nUser < 3) {
            AnimSprite next = *sprite;
            next.nUser = sprite->nUser + 1;
            // This calls back into the list that is reporting the removal, so the list must accept
            // Add and Start from inside an event.
            m_list.Start(m_list.Add(next));
        }
    }
    void OnAnimDraw(HDC, AnimSprite*) override {}

private:
    CAnimSpriteList& m_list;
};

}  // namespace

// The render thread steps and paints at full speed while this thread adds, stops and removes
// sprites; the sanitizer build's thread checks and a bounded run show no deadlock or race.
TEST(AnimCanvasStress, RenderThreadAgainstAnEditingThread)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CanvasStressWnd";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "CanvasStressWnd", "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    TestCanvas canvas;
    CAnimSpriteList list;
    FollowUpSink sink(list);
    CanvasParams params;
    params.hWnd = hwnd;
    params.nFlags = ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE | ANIM_LAYER_SPRITES;
    params.nWidth = params.nViewWidth = 64;
    params.nHeight = params.nViewHeight = 48;
    ASSERT_TRUE(canvas.Create(params));
    // The shortest whole interval, so that rounds collide with the edits below as often as
    // possible.
    ASSERT_TRUE(canvas.Start(&list, 1));
    for (int round = 0; round < 3000; ++round) {
        AnimSprite s;
        s.nFrames = 2;
        s.nInterval = 1;
        s.nArg0 = DWORD(round % 50);
        s.pSink = &sink;
        s.nEventMask = ANIM_EVENT_REMOVED;
        DWORD id = list.Add(s);
        list.Start(id);
        // The steps 7, 11 and 13 share no factor, so the edits meet in changing combinations; all
        // three fall together every 1001 rounds, at 0, 1001 and 2002.
        if (round % 7 == 0)
            list.Stop(id);
        if (round % 11 == 0)
            list.Remove(ANIM_ALL);
        if (round % 13 == 0)
            canvas.PostDirty(ANIM_LAYER_BACKGROUND);
        MSG msg;
        // The window belongs to this thread, so its messages are handled only here. A render
        // thread that sent it one would otherwise wait.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // The thread is stopped before the list is counted, and the canvas is shut down before its
    // window goes.
    canvas.Stop();
    EXPECT_FALSE(canvas.IsRunning());
    EXPECT_LE(list.GetCount(), CAnimSpriteList::MaxSprites);
    canvas.Exit();
    DestroyWindow(hwnd);
}

TEST_F(AnimGdiCanvasTest, CopyFrontTakesOneRectangleOfTheShownPicture)
{
    Attach();
    AddTile(10, 20);
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    m_clock.Advance(31);
    ASSERT_TRUE(m_canvas.RunRound());
    // The rectangle's top left corner lands at 0, 0 of the target. Canvas pixel (14, 21) is
    // therefore read at (6, 5), and (30, 38) at (22, 22).
    m_canvas.CopyFront(m_target, RECT{8, 16, 40, 40});
    EXPECT_EQ(GetPixel(m_target, 14 - 8, 21 - 16), kTile);
    EXPECT_EQ(GetPixel(m_target, 30 - 8, 38 - 16), kFelt);
    // The next round moves the tile: the copy follows the picture now shown.
    m_clock.Advance(31);
    ASSERT_TRUE(m_canvas.RunRound());
    m_canvas.CopyFront(m_target, RECT{8, 16, 40, 40});
    EXPECT_EQ(GetPixel(m_target, 18 - 8, 21 - 16), kTile);
    EXPECT_EQ(GetPixel(m_target, 14 - 8, 21 - 16), kFelt);
    // An empty rectangle copies nothing.
    const COLORREF before = GetPixel(m_target, 0, 0);
    // Left and right are both 50, so the width is zero although the height is 10.
    m_canvas.CopyFront(m_target, RECT{50, 50, 50, 60});
    EXPECT_EQ(GetPixel(m_target, 0, 0), before);
}
