// The frame's handlers change what the render thread paints (the own hand's tiles and their hint
// marks, the lifted tile, the claim groups, the ready hint, the seats' words) only under the
// table lock: each runs through the real frame while another thread holds the lock whenever the
// handler does not, and none of it changes under the holder's eyes.

#include "client/frame/MainFrame.h"
#include "client/frame/MouseRouting.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "rules/TileCode.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/client/frame/MainFrameTableFixture.h"
#include "tests/client/game/TableLockProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class FrameTableLockTest;

struct FrameLockCase {
    const char* name;
    bool setUpWindows;               // the game windows and the claim groups are made
    std::vector<DWORD> requests;     // what the server is to receive
    void (*prepare)(FrameTableLockTest&);
    void (*handle)(FrameTableLockTest&);
};

class FrameTableLockTest : public MainFrameTableTest, public ::testing::WithParamInterface<FrameLockCase> {
public:
    using MainFrameTableTest::game;
    using MainFrameTableTest::HandTile;
    using MainFrameTableTest::Offer;

    // The seats' words, the own hand's tiles as the scene paints them, the lifted tile, the
    // groups and the ready hint.
    std::vector<long long> Painted()
    {
        std::vector<long long> seen = {reinterpret_cast<std::intptr_t>(frame->GetLiftedTile()),
                                       frame->GetClaimOptionCount(), frame->ShowsReadyHint()};
        for (int chair = 0; chair < 4; ++chair) {
            CMahjongClientPlayer* player = game->ClientPlayer(chair);
            seen.push_back(player->GetCounter());
            seen.push_back(player->GetOwnValue());
        }
        CMahjongClientPlayer* own = game->OwnPlayer();
        seen.push_back(own->GetHandCount());
        for (int i = 0; i < own->GetHandCount(); ++i) {
            const CMahjongClientTile* tile = own->HandTile(i);
            for (long long value : {(long long)tile->X(), (long long)tile->Y(), (long long)tile->GetSpriteId(),
                                    (long long)tile->m_nHint, (long long)tile->GetView()})
                seen.push_back(value);
        }
        return seen;
    }
    void Dispatch(DWORD id, std::initializer_list<DWORD> words, DWORD extra = 0)
    {
        const std::string body = Words(words);
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()), extra);
        frame->OnServerMessage(message.get());
    }
    // The pointer goes over a hand tile, as the first move of the process's throttle: it is
    // lifted at once.
    void Hover(int index)
    {
        frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
        TheMoveThrottle().Reset();
        const POINT at = Centre(HandTile(index));
        frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(frame->GetLiftedTile(), HandTile(index));
    }

    CMainFrame* frame = nullptr;
};

const FrameLockCase kCases[] = {
    {"CounterReply", false, {}, [](FrameTableLockTest&) {},
     [](FrameTableLockTest& t) { t.Dispatch(0x8000B032, {1, 5, 0}, 1); }},
    {"OwnPlayerValue", false, {}, [](FrameTableLockTest&) {},
     [](FrameTableLockTest& t) { t.Dispatch(0xB068, {9}); }},
    {"HoverLiftsATile", false, {}, [](FrameTableLockTest& t) { t.Offer(3, 0x20); },
     [](FrameTableLockTest& t) { t.Hover(4); }},
    {"WallLowersTheLift", false, {},
     [](FrameTableLockTest& t) {
         t.Offer(3, 0x20);
         t.Hover(4);
     },
     [](FrameTableLockTest& t) { t.Dispatch(0xB010, {0, 0, 18, 18, 18, 18}); }},
    {"OptionCheckPasses", false, {0x8000B014},
     [](FrameTableLockTest& t) {
         t.Offer(7, 0x08);
         t.Hover(4);
     },
     [](FrameTableLockTest& t) { t.Dispatch(0x8000B014, {0, 7, 0xFF}); }},
    {"DeclaringShowsTheHint", false, {},
     [](FrameTableLockTest& t) {
         t.game->SetGameRule(kRuleFlags, 2);
         t.Offer(30, 0x20);
     },
     [](FrameTableLockTest& t) { t.frame->SendMessage(WM_COMMAND, 172, 0); }},
    {"WinClearsTheHintMarks", false, {0xB01C},
     [](FrameTableLockTest& t) {
         t.Offer(5, 0x20);
         TheTableLock().Lock();
         t.game->OwnPlayer()->SetHintMark(t.HandTile(2)->GetCode(), 2);
         TheTableLock().Unlock();
     },
     [](FrameTableLockTest& t) { t.frame->SendMessage(WM_COMMAND, 171, 0); }},
    {"ClaimGroupsShown", true, {},
     [](FrameTableLockTest& t) { t.Offer(12, 0x20); },
     [](FrameTableLockTest& t) {
         const DWORD pair = MakeTileCode(2, 4, 1), pair2 = MakeTileCode(2, 4, 2), third = MakeTileCode(2, 4, 3);
         DWORD options[kOptionWords] = {pair, 0, 0, pair2, 0, 0, third};
         options[12] = 2;
         t.frame->GetActionUi()->ShowClaimOptions(reinterpret_cast<const TileGroup*>(options), 1);
     }},
    // A change of the display clears the table's sprites: a flight cut short lands its tile, and
    // the end of a won hand's show stands that hand up again.
    {"DisplayChangeLandsAFlight", false, {},
     [](FrameTableLockTest& t) {
         t.Offer(3, 0x20);
         t.Hover(4);
     },
     [](FrameTableLockTest& t) { t.frame->SendMessage(WM_DISPLAYCHANGE, 32, 0); }},
    {"DisplayChangeEndsTheWinShow", false, {},
     [](FrameTableLockTest& t) {
         std::initializer_list<DWORD> head = {0, 0, OwnHand().back(), 0, DWORD(OwnHand().size()), 600};
         std::vector<DWORD> words(head);
         for (TileCode code : OwnHand())
             words.push_back(code);
         const std::string body(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(DWORD));
         FramePtr win = MakeFrame(0x8000B01C, body.data(), DWORD(body.size()));
         t.game->OnWinShown(*win);
     },
     [](FrameTableLockTest& t) { t.frame->SendMessage(WM_DISPLAYCHANGE, 32, 0); }},
};

TEST_P(FrameTableLockTest, ChangesWhatIsPaintedOnlyUnderTheTableLock)
{
    m_bSetUpWindows = GetParam().setUpWindows;
    frame = StartGame(GetParam().requests);
    ASSERT_NE(frame, nullptr);
    GetParam().prepare(*this);
    const std::vector<long long> before = Painted();
    const TableLockProbe probe = ProbeTableLock([&] { GetParam().handle(*this); }, [&] { return Painted(); },
                                                &frame->GetCanvas().Sprites());
    EXPECT_GE(probe.holds, 1) << "the handler takes the table lock";
    EXPECT_FALSE(probe.changedOutside) << "the painted table changed while another thread held the lock";
    EXPECT_FALSE(probe.waitedInsideSprites) << "waited for the table lock holding the sprite-list lock";
    EXPECT_NE(Painted(), before) << "the handler changes what is painted";
    EndGame();
}

INSTANTIATE_TEST_SUITE_P(Handlers, FrameTableLockTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FrameLockCase>& info) { return info.param.name; });

}  // namespace
