// The table notification that play begins (0xB021 sub-code 3) through the real frame: after a deal
// it lays the own hand down and stands it up sorted, finished before the first turn is taken
// whatever the render thread's pace; at any other time (a second notice, or one at the hand's end
// just before the result lays the hands open) it leaves the hands as they lie. The render
// thread's steps are taken by the test: the manual clock never moves.

#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/MainFrameTableFixture.h"

#include "host/user/input.h"
#include "host/user/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPlayBegins = 3;
constexpr int kTrusteeshipButton = 14;  // command 183
constexpr DWORD kOwnTurn = 0x20;
constexpr DWORD kKongOffered = 0x04;
constexpr DWORD kKongRequest = 0xB01B;
// The 0xB008 body: every chair's open hand, its count at byte 40 + 4c and its codes from 56 + 80c;
// four result rows of 656 bytes from byte 384.
constexpr size_t kResultWords = (384 + 4 * 656) / 4;

class PlayBeginsTest : public MainFrameTableTest {
protected:
    void Dispatch(DWORD id, const std::vector<DWORD>& words)
    {
        FramePtr message = MakeFrame(id, words.data(), DWORD(words.size() * 4));
        theApp.GetMainFrame()->DispatchServerMessage(*message);
        PumpPending();
    }
    // One step of the render thread's round: the sprites move on by ms under the table lock.
    void StepSprites(DWORD ms)
    {
        CAnimSpriteList& sprites = theApp.GetMainFrame()->GetCanvas().Sprites();
        TheTableLock().Lock();
        sprites.Lock();
        sprites.Update(ms);
        sprites.Unlock();
        TheTableLock().Unlock();
        PumpPending();
    }
    std::vector<TileCode> OwnCodes()
    {
        std::vector<TileCode> codes;
        TheTableLock().Lock();
        CMahjongClientPlayer* own = game->OwnPlayer();
        for (int i = 0; i < own->GetHandCount(); ++i)
            codes.push_back(own->GetHandTile(i)->GetCode());
        TheTableLock().Unlock();
        return codes;
    }
    // How many of the own hand's tiles show the view of that kind at the own seat.
    int OwnTilesShowing(int viewKind)
    {
        TheTableLock().Lock();
        CMahjongClientPlayer* own = game->OwnPlayer();
        const int view = viewKind + own->GetDisplayPosition();
        int n = 0;
        for (int i = 0; i < own->GetHandCount(); ++i)
            n += own->HandTile(i)->GetView() == view ? 1 : 0;
        TheTableLock().Unlock();
        return n;
    }
    bool TrusteeshipOffered() { return theApp.GetMainFrame()->GetTableButton(kTrusteeshipButton).IsWindowEnabled(); }
    // A new hand dealt to the own chair 0, the banker, in the order given; the deal thread has
    // ended, so the hand lies as dealt until play begins.
    void DealOwnHand(const std::vector<DWORD>& dealt)
    {
        game->SetDealPause([](DWORD) {});
        game->NewHand();
        Apply(&CMahjongClientObj::OnOrder, 0xB005, {0, 1, 2, 3, 0, 0xFFFFFFFF});
        TheTableLock().Lock();
        for (int chair = 0; chair < 4; ++chair)
            game->GetPlayer(chair)->SetStackCount(17);
        game->FillWall();
        TheTableLock().Unlock();
        std::vector<DWORD> deal = {1, 3, DWORD(dealt.size())};
        deal.insert(deal.end(), dealt.begin(), dealt.end());
        Dispatch(0xB012, deal);
        game->WaitForDeal();
        PumpPending();
    }
    // The pointer moved to, and the left button clicked at, a point of the frame's client area, as
    // the user's hand does it.
    static void MoveTo(CMainFrame* frame, POINT client)
    {
        ::ClientToScreen(frame->GetSafeHwnd(), &client);
        InputMouseMove(client.x, client.y);
        PumpPending();
    }
    static void Click()
    {
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
};

TEST_F(PlayBeginsTest, AfterTheDealTheOwnHandIsSortedAndStandingWhenTheFirstTurnIsTaken)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    // A new hand with its wall; the own chair 0 deals and gets 14 tiles in this (unsorted) order.
    std::vector<DWORD> dealt;
    for (TileCode code : OwnHand())
        dealt.insert(dealt.begin(), code);
    std::swap(dealt[3], dealt[9]);
    DealOwnHand(dealt);
    ASSERT_EQ(OwnCodes(), std::vector<TileCode>(dealt.begin(), dealt.end())) << "the hand lies in deal order";
    ASSERT_FALSE(TrusteeshipOffered());

    Dispatch(0xB021, {kPlayBegins});
    EXPECT_NE(frame->GetDealEndSprite(), 0u);
    EXPECT_TRUE(TrusteeshipOffered());
    // The render thread has laid the hand down and not yet stood it up when the first turn comes.
    StepSprites(300);
    EXPECT_EQ(OwnTilesShowing(kViewFaceDown), 14);
    Dispatch(0xB014, {0, 41, kOwnTurn, 0});

    EXPECT_EQ(frame->GetDealEndSprite(), 0u);
    std::vector<TileCode> sorted(dealt.begin(), dealt.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(OwnCodes(), sorted);
    EXPECT_EQ(OwnTilesShowing(kViewStanding), 14);
    EXPECT_TRUE(frame->GetMouseHandler(1) == &CMainFrame::OnHandTileMouse);
    EXPECT_TRUE(TrusteeshipOffered());
    // Nothing is left to run: the hand stays as the turn found it.
    StepSprites(600);
    EXPECT_EQ(OwnCodes(), sorted);
    EXPECT_EQ(OwnTilesShowing(kViewStanding), 14);
    EndGame();
}

// The banker's first turn offers a concealed kong while the deal's last step still runs: the
// offer's dispatch finishes that step, and the kong's group, which the offer routed the mouse to,
// still answers the pointer afterwards. A click on it sends the kong.
TEST_F(PlayBeginsTest, ABankersConcealedKongOfferedAsTheDealEndsIsTakenByAClickOnItsGroup)
{
    m_bSetUpWindows = true;  // the set-up makes the option groups
    CMainFrame* frame = StartGame({kKongRequest});
    ASSERT_NE(frame, nullptr);
    const TileCode four[4] = {MakeTileCode(2, 4, 1), MakeTileCode(2, 4, 2), MakeTileCode(2, 4, 3),
                              MakeTileCode(2, 4, 4)};
    std::vector<DWORD> dealt;
    for (TileCode code : OwnHand())
        if (code != four[0] && code != four[1])
            dealt.push_back(code);
    dealt.resize(10);
    dealt.insert(dealt.begin() + 3, {four[2], four[0]});
    dealt.insert(dealt.begin() + 8, {four[3], four[1]});
    ASSERT_EQ(dealt.size(), 14u);
    DealOwnHand(dealt);

    Dispatch(0xB021, {kPlayBegins});
    ASSERT_NE(frame->GetDealEndSprite(), 0u);
    StepSprites(300);
    // The first turn, as the server sends it to a banker holding four of a kind.
    FramePtr offer = MakeFrame(0xB014, Words({0, 41, kOwnTurn | kKongOffered, 0}).data(), 16);
    frame->DispatchServerMessage(*offer);
    EXPECT_EQ(frame->GetDealEndSprite(), 0u) << "the offer's dispatch finished the deal's last step";
    ASSERT_GE(frame->GetClaimOptionCount(), 1) << "the kong is offered";
    PumpPending();
    EXPECT_TRUE(frame->GetMouseHandler(0) == &CMainFrame::OnMeldOptionMouse);
    EXPECT_TRUE(frame->GetMouseHandler(1) == &CMainFrame::OnMeldOptionMouse);

    const POINT group = frame->GetClaimGroups().Place(0);
    const POINT over{group.x + 20, group.y + 20};
    MoveTo(frame, over);
    EXPECT_EQ(frame->GetHoveredOption(), 0) << "the pointer marks the kong's group";
    {
        // The scene as the render thread paints it: the group under the pointer, its tiles marked.
        HWND hwnd = frame->GetSafeHwnd();
        RECT client{};
        ::GetClientRect(hwnd, &client);
        HDC window = ::GetDC(hwnd);
        HDC scene = ::CreateCompatibleDC(window);
        HBITMAP bits = ::CreateCompatibleBitmap(window, client.right, client.bottom);
        HGDIOBJ old = ::SelectObject(scene, bits);
        TheTableLock().Lock();
        frame->GetCanvas().DrawBackground(scene, client, 0);
        frame->PaintScene(scene);
        TheTableLock().Unlock();
        ::BitBlt(window, 0, 0, client.right, client.bottom, scene, 0, 0, SRCCOPY);
        ::SelectObject(scene, old);
        ::DeleteObject(bits);
        ::DeleteDC(scene);
        ::ReleaseDC(hwnd, window);
        EXPECT_TRUE(SaveWindowPng(hwnd, PicturePath("banker_kong_offer.png").c_str()));
    }
    Click();
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, kKongRequest);
    std::vector<DWORD> words(frames[0].body.size() / 4);
    std::memcpy(words.data(), frames[0].body.data(), words.size() * 4);
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 41u);
    EXPECT_EQ(words[2] & 0xFF0, DWORD(four[0]) & 0xFF0) << "the kong of the four";
    EXPECT_EQ(OwnTilesShowing(kViewStanding), 14) << "no tile was discarded";
    EndGame();
}

// A server may send the notice at other times too: each then only offers the buttons again.
struct OtherTime {
    bool turnBefore;   // the hand's first turn has been taken
    bool resultAfter;  // the hand's result (0xB008), which lays the hands open, comes meanwhile
};

class PlayBeginsAtAnotherTimeTest : public PlayBeginsTest {
protected:
    void Run(const OtherTime& c)
    {
        CMainFrame* frame = StartGame(c.resultAfter ? std::vector<DWORD>{0x8000B008} : std::vector<DWORD>{});
        ASSERT_NE(frame, nullptr);
        // The drawn tile, last in the hand, would be sorted in among the others.
        TheTableLock().Lock();
        game->OwnPlayer()->GetHandTile(13)->SetCode(MakeTileCode(0, 0, 2));
        TheTableLock().Unlock();
        const std::vector<TileCode> before = OwnCodes();
        if (c.turnBefore)
            Dispatch(0xB014, {0, 41, kOwnTurn, 0});

        Dispatch(0xB021, {kPlayBegins});
        EXPECT_EQ(frame->GetDealEndSprite(), 0u);
        EXPECT_TRUE(TrusteeshipOffered());
        StepSprites(300);
        EXPECT_EQ(OwnTilesShowing(kViewFaceDown), 0) << "laid down";
        EXPECT_EQ(OwnCodes(), before);
        std::vector<TileCode> shown = before;
        if (c.resultAfter) {
            std::vector<DWORD> result(kResultWords);
            result[10] = DWORD(before.size());
            std::copy(before.begin(), before.end(), result.begin() + 14);
            Dispatch(0xB008, result);
            std::sort(shown.begin(), shown.end());  // as the result lays it open
        }
        StepSprites(300);
        StepSprites(300);
        EXPECT_EQ(OwnCodes(), shown);
        EXPECT_EQ(OwnTilesShowing(c.resultAfter ? kViewFaceUp : kViewStanding), 14);
        EndGame();
    }
};

TEST_F(PlayBeginsAtAnotherTimeTest, ASecondNoticeDuringTheHand)
{
    Run({true, false});
}

TEST_F(PlayBeginsAtAnotherTimeTest, TheNoticeAtTheHandsEndBeforeTheResultLaysTheHandsOpen)
{
    Run({false, true});
}

} // namespace
