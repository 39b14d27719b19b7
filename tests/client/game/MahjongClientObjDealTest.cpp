// The deal thread: the order and size of the grabs, the own codes in deal order, the pacing
// through the injected pause, the acknowledgement between the passes and the last round, server
// input off for the whole deal, and the thread stopping and being joined.
#include "tests/client/game/MahjongClientObjTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One snapshot per pause: the pause length asked for and how many tiles each chair held at that
// moment. Since the deal runs on its own thread, these snapshots let the order of grabs be checked
// afterwards, when the final hands no longer show it.
struct PauseRecord {
    DWORD ms;
    int hands[4];
};

class ClientObjDealTest : public ClientObjTest {
protected:
    // Thirteen codes of thirteen different kinds, so a swapped or repeated tile shows up as a
    // wrong code at its position.
    const std::vector<DWORD> codes = {0x001, 0x011, 0x021, 0x031, 0x041, 0x051, 0x061,
                                      0x071, 0x081, 0x101, 0x111, 0x121, 0x131};

    void SetUp() override
    {
        ClientObjTest::SetUp();
        obj->NewHand();
        Order(1);  // chair 1 deals
        for (int chair = 0; chair < 4; ++chair)
            obj->GetPlayer(chair)->SetStackCount(18);
        obj->FillWall();
        // Stores how many pauses had passed when a request was sent, which places the
        // acknowledgement between two grabs without any clock.
        sender.onSend = [this](const SentRequest&) { pausesAtSend.push_back(int(pauses.size())); };
        obj->SetDealPause([this](DWORD ms) { Record(ms); });
    }
    // Runs on the deal thread as the injected pause, so it returns at once instead of sleeping.
    // The snapshot is stored before onPause is called, so the hook receives a count starting at 1.
    void Record(DWORD ms)
    {
        PauseRecord r{ms, {}};
        for (int chair = 0; chair < 4; ++chair)
            r.hands[chair] = P(chair).GetHandCount();
        pauses.push_back(r);
        if (onPause)
            onPause(int(pauses.size()));
    }
    // Body words: the dealing chair, the dice, the number of codes, then the codes. The count is
    // taken from the vector, so it agrees with the body even when there are too many codes.
    FramePtr DealMessage(const std::vector<DWORD>& own)
    {
        std::vector<DWORD> body = {1, 3, DWORD(own.size())};
        body.insert(body.end(), own.begin(), own.end());
        return MsgWords(0xB012, body);
    }

    std::vector<PauseRecord> pauses;  // written by the deal thread, read after it was joined
    std::vector<int> pausesAtSend;
    std::function<void(int)> onPause;
};

TEST_F(ClientObjDealTest, GrabsInTurnOrderFromTheBankerAndPaced)
{
    obj->OnDeal(*DealMessage(codes));
    // The wait has to come before any look at pauses or hands, because the deal thread writes
    // both.
    obj->WaitForDeal();
    EXPECT_FALSE(obj->IsDealing());
    // Three passes over four chairs give 12 pauses, and the last round adds one per chair: 16.
    ASSERT_EQ(pauses.size(), 16u);
    const int order[4] = {1, 2, 3, 0};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pauses[size_t(i)].ms, kDealTilePauseMs);
        const int chair = order[i % 4];
        // For i = 5 the chair is order[1] = 2, which holds 4 * (1 + 1) = 8 while chair 3 still has
        // 4. For i = 3 the next chair is the banker again, already at 4 from this pass.
        EXPECT_EQ(pauses[size_t(i)].hands[chair], 4 * (i / 4 + 1));
        // The next chair in turn has not been served yet in this pass.
        EXPECT_EQ(pauses[size_t(i)].hands[order[(i + 1) % 4]], 4 * (i / 4 + (i % 4 == 3 ? 1 : 0)));
    }
    // The last round: the banker two tiles, every other chair one.
    EXPECT_EQ(pauses[12].hands[1], 14);
    EXPECT_EQ(pauses[13].hands[2], 13);
    EXPECT_EQ(pauses[14].hands[3], 13);
    EXPECT_EQ(pauses[15].hands[0], 13);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(P(chair).GetHandCount(), chair == 1 ? 14 : 13);
}

TEST_F(ClientObjDealTest, OwnCodesInDealOrderOthersHidden)
{
    obj->OnDeal(*DealMessage(codes));
    obj->WaitForDeal();
    // An ASSERT, because the loop below indexes 13 tiles.
    ASSERT_EQ(P(0).GetHandCount(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(P(0).GetHandTile(i)->GetCode(), codes[size_t(i)]) << i;
    // The message carries codes for the user's chair alone, so the tiles of the other three keep
    // code 0.
    for (int chair = 1; chair < 4; ++chair)
        for (int i = 0; i < P(chair).GetHandCount(); ++i)
            EXPECT_EQ(P(chair).GetHandTile(i)->GetCode(), 0u) << chair << " " << i;
}

TEST_F(ClientObjDealTest, AcknowledgedBeforeTheLastRoundWithInputOffThroughout)
{
    obj->OnDeal(*DealMessage(codes));
    obj->WaitForDeal();
    const std::vector<SentRequest> sent = sender.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, kDealAckId);
    EXPECT_EQ(sent[0].body, std::vector<DWORD>{0});
    ASSERT_EQ(pausesAtSend.size(), 1u);
    // Twelve pauses are the three full passes, so the acknowledgement goes out after the last grab
    // of four and before the banker's two tiles.
    EXPECT_EQ(pausesAtSend[0], 12);
    ASSERT_GE(frame.calls.size(), 2u);
    EXPECT_EQ(frame.calls.front(), "input off");
    EXPECT_EQ(frame.calls.back(), "input on");
    // One sound per grab: 12 in the passes and 4 in the last round.
    int voices = 0;
    for (const std::string& call : frame.calls)
        voices += call == "voice 5 14" ? 1 : 0;
    EXPECT_EQ(voices, 16);
}

TEST_F(ClientObjDealTest, StopRequestEndsTheDealAtTheNextGrab)
{
    // The stop is requested from the deal thread itself, inside the second pause. Chairs 1 and 2
    // have their four tiles by then, and chair 3 must get none.
    onPause = [this](int n) {
        if (n == 2)
            obj->RequestDealStop();
    };
    obj->OnDeal(*DealMessage(codes));
    obj->WaitForDeal();
    EXPECT_EQ(pauses.size(), 2u);
    EXPECT_EQ(P(1).GetHandCount(), 4);
    EXPECT_EQ(P(2).GetHandCount(), 4);
    EXPECT_EQ(P(3).GetHandCount(), 0);
    EXPECT_TRUE(sender.Sent().empty());
    // The grab's sound is still the last call, so a stopped deal does not switch input on; nor
    // does it send the acknowledgement.
    EXPECT_EQ(frame.calls.back(), "voice 5 14");
}

TEST_F(ClientObjDealTest, DeletingTheObjectJoinsTheThreadFirst)
{
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    // Replaces the recording pause with one that holds the deal thread in its first grab until
    // released is set. Both flags are read and written under m.
    obj->SetDealPause([&](DWORD) {
        std::unique_lock<std::mutex> hold(m);
        entered = true;
        cv.notify_all();
        cv.wait(hold, [&] { return released; });
    });
    obj->OnDeal(*DealMessage(codes));
    {
        // Waits until the thread is really inside the pause; otherwise the object could be deleted
        // before the deal had reached it.
        std::unique_lock<std::mutex> hold(m);
        cv.wait(hold, [&] { return entered; });
    }
    // Deletion waits for the deal thread, so it needs a thread of its own; done here it would
    // block before released could be set.
    std::thread deleter([this] { obj.reset(); });
    {
        std::lock_guard<std::mutex> hold(m);
        released = true;
    }
    cv.notify_all();
    deleter.join();
    EXPECT_EQ(obj, nullptr);
}

TEST_F(ClientObjDealTest, MalformedDealsStartNothing)
{
    // 21 codes, truthfully announced, so the size of a hand is the one thing that can refuse this
    // message.
    const std::vector<DWORD> tooMany(21, 0x001);
    obj->OnDeal(*DealMessage(tooMany));
    obj->OnDeal(*Msg(0xB012, {1, 3, 5, 0x001, 0x011}));  // five codes announced, two present
    obj->OnDeal(*Msg(0xB012, {7, 3, 0}));                // no such chair
    // Must return although no deal was started. The empty lists below then show that not even the
    // input was switched off.
    obj->WaitForDeal();
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_TRUE(sender.Sent().empty());
}

}  // namespace
