// The game object's message operations change what the render thread paints (seat winds and
// marks, the rule flags and setup the seats' counters and the ready panel read, the seats' ready
// flags, the ready hint's options, the picked tile's panel, the wall) only under the table lock:
// run while another thread holds the lock whenever the operation does not, none of it changes
// under the holder's eyes. A wall sprite the full sprite list refuses lays the wall from inside
// the sprite-list lock without waiting there for the table lock.
#include "tests/client/game/MahjongClientObjTestSupport.h"
#include "tests/client/game/TableLockProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ClientObjTableLockTest;

struct TableLockCase {
    const char* name;
    void (*prepare)(ClientObjTableLockTest&);
    void (*handle)(ClientObjTableLockTest&);
};

class ClientObjTableLockTest : public ClientObjTest, public ::testing::WithParamInterface<TableLockCase> {
public:
    using ClientObjTest::Give;
    using ClientObjTest::obj;
    using ClientObjTest::Order;
    using ClientObjTest::P;
    using ClientObjTest::sprites;
    using ClientObjTest::WallReady;

    // What the seats, the pick panel, the round-wind plate, the ready panel and the ready hint are
    // painted from.
    std::vector<long long> Painted()
    {
        std::vector<long long> seen = {obj->GetPrevailingWind(), obj->GetPickOwner(), obj->GetRuleFlags(),
                                       obj->GetSetupWord(33), obj->IsTableReady(), obj->GetStateWord(1),
                                       obj->GetStateWord(3)};
        const std::vector<WaitingRecord>* options = nullptr;
        obj->GetReadyOptions(&options);
        seen.push_back(options != nullptr ? static_cast<long long>(options->size()) : -1);
        for (int chair = 0; chair < 4; ++chair) {
            CMahjongClientPlayer& p = P(chair);
            for (long long value : {(long long)p.GetSeatWind(), (long long)p.GetStatus(), (long long)p.GetClaimState(),
                                    (long long)p.GetDisplayPosition(), (long long)p.GetStackCount(),
                                    (long long)p.GetAvatarAlpha(), (long long)p.GetHandCount(),
                                    (long long)obj->GetSeatReady(chair)})
                seen.push_back(value);
        }
        return seen;
    }

    // The own hand of 14 whose discard of the last wind leaves it ready.
    void ReadyHand()
    {
        WallReady();
        for (TileCode code : {0x001u, 0x011u, 0x021u, 0x131u, 0x141u, 0x151u, 0x261u, 0x271u, 0x281u, 0x201u,
                              0x202u, 0x211u, 0x212u, 0x321u})
            Give(0, {code});
    }
};

std::vector<DWORD> TableStateBody()
{
    std::vector<DWORD> body(48, 0);
    body[32] = 0x0B;
    body[33] = 5;
    body[43] = 1;
    body[45] = 1;
    return body;
}

void Nothing(ClientObjTableLockTest&) {}

const TableLockCase kCases[] = {
    {"Wind",
     [](ClientObjTableLockTest& t) {
         t.Order(2);
         for (int chair = 0; chair < 4; ++chair)
             t.P(chair).SetStatus(0x6);
     },
     [](ClientObjTableLockTest& t) { t.obj->OnWind(*Msg(0xB006, {1})); }},
    {"TableState", Nothing, [](ClientObjTableLockTest& t) { t.obj->OnSetup(*MsgWords(0xB002, TableStateBody())); }},
    {"SeatReady", Nothing, [](ClientObjTableLockTest& t) { t.obj->SetSeatReady(2, 1); }},
    {"ActionStateReset",
     [](ClientObjTableLockTest& t) {
         t.ReadyHand();
         t.obj->CheckReady();
     },
     [](ClientObjTableLockTest& t) { t.obj->ResetActionState(); }},
    {"ReadyCheck", [](ClientObjTableLockTest& t) { t.ReadyHand(); },
     [](ClientObjTableLockTest& t) { t.obj->CheckReady(); }},
    {"ReadyOffer",
     [](ClientObjTableLockTest& t) {
         t.ReadyHand();
         t.obj->SetGameRule(kRuleFlags, 2);
     },
     [](ClientObjTableLockTest& t) { t.obj->OnActionOffer(*Msg(0xB014, {0, 7, kOfferReady | kOfferOwnTurn})); }},
    {"NewHand", [](ClientObjTableLockTest& t) { t.obj->OnDiscardShown(1, 0x011, 0); },
     [](ClientObjTableLockTest& t) { t.obj->NewHand(); }},
    {"SeatChangeRelayout", [](ClientObjTableLockTest& t) { t.obj->OnDiscardShown(1, 0x011, 0); },
     [](ClientObjTableLockTest& t) { t.obj->RelayoutAfterSeatChange(); }},
    {"WallWithTheSpriteListFull",
     [](ClientObjTableLockTest& t) {
         t.obj->NewHand();
         t.Order(0);
         // Room for the push sprite, none for the shuffle: the push is taken off again.
         for (int i = 0; i + 1 < CAnimSpriteList::MaxSprites; ++i)
             ASSERT_NE(t.sprites.Add(AnimSprite{}), 0u);
     },
     [](ClientObjTableLockTest& t) { t.obj->OnBuildWall(*Msg(0xB010, {0, 0, 18, 18, 18, 18})); }},
};

TEST_P(ClientObjTableLockTest, ChangesWhatIsPaintedOnlyUnderTheTableLock)
{
    GetParam().prepare(*this);
    const std::vector<long long> before = Painted();
    const TableLockProbe probe = ProbeTableLock([&] { GetParam().handle(*this); }, [&] { return Painted(); },
                                                &sprites);
    EXPECT_GE(probe.holds, 1) << "the operation takes the table lock";
    EXPECT_FALSE(probe.changedOutside) << "the painted table changed while another thread held the lock";
    EXPECT_FALSE(probe.waitedInsideSprites) << "waited for the table lock holding the sprite-list lock";
    EXPECT_NE(Painted(), before) << "the operation changes what is painted";
}

INSTANTIATE_TEST_SUITE_P(Operations, ClientObjTableLockTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TableLockCase>& info) { return info.param.name; });

}  // namespace
