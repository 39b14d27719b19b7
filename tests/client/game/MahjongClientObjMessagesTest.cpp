// The table-level messages: table state, order, wind, the wall and its animation, the ready
// reply, the discard shown on the pick panel, the win shown, and the refusal of bodies whose
// counts or chairs do not fit.
#include "tests/client/game/MahjongClientObjTestSupport.h"

#include "rules/FanJudge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ClientObjMessagesTest = ClientObjTest;

// A table state of 48 words with mostly distinct values, so a word read from the wrong place is
// noticed. Word 32 comes back as the rule flags, 33 as rule 2, 36 as the hand option and 37 as the
// allowance; words 43 to 46 are the ready flags of chairs 0 to 3, here 1, 0, 1, 0.
std::vector<DWORD> SetupBody()
{
    std::vector<DWORD> body(48, 0);
    body[32] = 0x0B;
    body[33] = 5;
    body[36] = 6;
    body[37] = 7;
    body[41] = 2;
    body[42] = 1;
    body[43] = 1;
    body[45] = 1;
    return body;
}

TEST_F(ClientObjMessagesTest, InitialisedForTheTable)
{
    EXPECT_EQ(obj->GetFirstLayer(), 1001u);
    EXPECT_EQ(TheTableEnv().maxSlots, 14);
    ASSERT_NE(obj->GetPickTile(), nullptr);
    EXPECT_EQ(obj->GetPickTile()->GetView(), kOwnView);
    EXPECT_EQ(obj->GetPickOwner(), kNoPickOwner);
    EXPECT_FALSE(obj->IsTableReady());
    EXPECT_TRUE(P(0).IsOwnSeat());
    EXPECT_FALSE(P(1).IsOwnSeat());
    // The tiles must be of the client's own class, since drawing position and view are asked of
    // them later.
    EXPECT_NE(dynamic_cast<CMahjongClientTile*>(obj->GetTile(0)), nullptr);
    EXPECT_EQ(obj->GetSender(), &sender);
    // A watcher's table is ready from the start.
    TheTableEnv().watcher = true;
    // The ready state is settled when the object is set up, so the watcher flag needs a new object
    // to take effect.
    Make();
    EXPECT_TRUE(obj->IsTableReady());
    TheTableEnv().watcher = false;
}

TEST_F(ClientObjMessagesTest, DealThatCannotFitAHandFailsInitialisation)
{
    CMahjongClientObj game;
    MahJongInitParam param = MakeInitParam(0x1F, 4);
    // Four stacks of two tiles over three passes make the 24, far more than the 14 slots of a
    // hand, so the setup must fail before a deal could overrun it.
    param.words4to7[1] = 4;
    param.words4to7[2] = 3;  // 24 tiles before the last round
    EXPECT_EQ(game.InitInstance(&param), 0);
}

TEST_F(ClientObjMessagesTest, TableStateFillsRulesJudgeAndReadyFlags)
{
    // The game mode is fixed when the object is made, and the table state then combines it with
    // the rule flags.
    Make(2);
    obj->OnSetup(*MsgWords(0xB002, SetupBody()));
    // The record starts with the message head: the id, then the body length in bytes, 48 * 4 =
    // 192. GetSetupWord counts from the body instead, so its word 33 is SetupBody's word 33.
    EXPECT_EQ(obj->GetSetupRecord()[0], 0xB002u);
    EXPECT_EQ(obj->GetSetupRecord()[1], 192u);
    EXPECT_EQ(obj->GetSetupWord(33), 5u);
    EXPECT_EQ(obj->GetGameRule(1), 1);
    EXPECT_EQ(obj->GetGameRule(2), 5);
    EXPECT_EQ(obj->GetGameRule(kRuleHandOption), 6);
    EXPECT_EQ(obj->GetGameRule(kRuleAllowance), 7);
    EXPECT_EQ(obj->GetRuleFlags(), 0x0Bu);
    // 0x0B is binary 1011, so bit 3 is set and the rule reads 1.
    EXPECT_EQ(obj->GetGameRule(0), 1);  // game mode 2: bit 3
    const DWORD ready[4] = {1, 0, 1, 0};
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(obj->GetSeatReady(chair), ready[chair]) << chair;
    CFanJudge* judge = obj->GetJudge();
    ASSERT_NE(judge, nullptr);
    EXPECT_EQ(judge->GetRuleMode(), 2);
    EXPECT_EQ(judge->GetGameMode(), 2);
    EXPECT_EQ(judge->GetOption(), 1);
    EXPECT_EQ(judge->GetRuleFlags(), 0x0Bu);
    // A short table state changes nothing.
    std::vector<DWORD> shortBody = SetupBody();
    // One word short of the 48. Word 33 is changed to 99 as a marker: had any part been taken
    // over, it would no longer read 5.
    shortBody.resize(47);
    shortBody[33] = 99;
    obj->OnSetup(*MsgWords(0xB002, shortBody));
    EXPECT_EQ(obj->GetSetupWord(33), 5u);
}

TEST_F(ClientObjMessagesTest, OrderGivesTurnsDisplayPositionsAndPermission)
{
    // Body words: the turn positions of chairs 0 to 3, the banker, then the user's claim
    // permissions.
    obj->OnOrder(*Msg(0xB005, {2, 3, 0, 1, 3, 0x01020304}));
    EXPECT_EQ(obj->GetBanker(), 3);
    EXPECT_EQ(P(0).GetTurnPosition(), 2);
    EXPECT_EQ(P(2).GetTurnPosition(), 0);
    EXPECT_EQ(P(0).GetActionMask(), 0x01020304u);
    // The user sits at display position 3 although his turn position is 2; the two are separate
    // numberings.
    EXPECT_EQ(P(0).GetDisplayPosition(), 3);
    std::vector<int> positions;
    for (int chair = 0; chair < 4; ++chair)
        positions.push_back(P(chair).GetDisplayPosition());
    // Sorting checks that the four positions are a permutation, so no two seats share a place,
    // without fixing which chair gets which.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(obj->GetPlayerAtPosition(3), &P(0));
    // Out-of-range turn positions or banker: refused whole.
    obj->OnOrder(*Msg(0xB005, {0, 1, 2, 9, 1, 0}));
    // The three messages break one rule each: a turn position of 9, a banker of 4, and a body
    // without the permission word.
    obj->OnOrder(*Msg(0xB005, {0, 1, 2, 3, 4, 0}));
    obj->OnOrder(*Msg(0xB005, {0, 1, 2, 3, 1}));
    // Partly applied, they would have left banker 1 or 4 and a permission of 0.
    EXPECT_EQ(obj->GetBanker(), 3);
    EXPECT_EQ(P(0).GetActionMask(), 0x01020304u);
}

TEST_F(ClientObjMessagesTest, WindGivesSeatWindsFromTheBanker)
{
    Order(2);
    // Two bits are set beforehand so that the wind message can be seen to clear 0x2 and leave 0x4
    // alone.
    for (int chair = 0; chair < 4; ++chair)
        P(chair).SetStatus(0x6);
    obj->OnWind(*Msg(0xB006, {1}));
    EXPECT_EQ(obj->GetPrevailingWind(), 1);
    // Seat winds count on from the banker in turn order: chair 2 deals and gets 0, chair 3 follows
    // with 1.
    EXPECT_EQ(P(2).GetSeatWind(), 0);
    EXPECT_EQ(P(3).GetSeatWind(), 1);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(P(chair).GetStatus(), 0x4u) << chair;
    // Winds run from 0 to 3, so 4 is refused and the earlier wind stays.
    obj->OnWind(*Msg(0xB006, {4}));
    EXPECT_EQ(obj->GetPrevailingWind(), 1);
}

TEST_F(ClientObjMessagesTest, WallIsBuiltAtOnceAndAnimatedFromTheMiddleOut)
{
    obj->NewHand();
    Order(0);
    obj->OnBuildWall(*Msg(0xB010, {0, 0, 18, 18, 18, 18}));
    // The model's wall is complete at once, whatever the animation does.
    for (int slot = 0; slot < obj->GetWallSize(); ++slot)
        ASSERT_NE(obj->GetWallTile(slot), nullptr) << slot;
    // The whole animation asks for a single pause, made when the message is handled.
    EXPECT_EQ(frame.calls, std::vector<std::string>{"pause 120"});
    ASSERT_EQ(sprites.GetCount(), 2);
    EXPECT_EQ(P(1).GetAvatarAlpha(), 120);
    // The shuffle runs first; the push waits for it.
    sprites.Lock();
    // The order of the two sprites in the list is not promised, so each is found by its animation
    // id.
    const AnimSprite* push = sprites.GetAt(0)->nAnimId == kAnimWallPush ? sprites.GetAt(0) : sprites.GetAt(1);
    const AnimSprite* shuffle = push == sprites.GetAt(0) ? sprites.GetAt(1) : sprites.GetAt(0);
    EXPECT_EQ(shuffle->nAnimId, kAnimShuffle);
    EXPECT_EQ(shuffle->nState, DWORD(ANIM_STATE_RUNNING));
    EXPECT_NE(push->nState, DWORD(ANIM_STATE_RUNNING));
    // The shuffle carries the id of the push, which links the waiting animation to the one it
    // waits for.
    EXPECT_EQ(shuffle->nArg0, push->nId);
    EXPECT_EQ(push->nUser, 18u);
    EXPECT_EQ(push->nEventMask, 0x28u);
    // The sprite pointers are used up to here and no further: RunAll plays both animations to
    // their end and leaves the list empty.
    sprites.Unlock();
    RunAll();
    EXPECT_EQ(sprites.GetCount(), 0);
    // Every stack stands at its place, in the seat's wall view.
    for (int chair = 0; chair < 4; ++chair) {
        CMahjongClientTile* tiles[kMaxTiles] = {};
        // 18 stacks of two tiles give 36 entries for a chair.
        ASSERT_EQ(obj->GetSeatWall(chair, tiles, kMaxTiles), 36);
        for (int i = 0; i < 36; ++i) {
            POINT pt{};
            // Two entries in a row share a stack: entry 11 is stack 11 / 2 = 5 and, being odd,
            // passes false.
            P(chair).GetWallTilePos(&pt, i / 2, i % 2 == 0);
            ASSERT_NE(tiles[i], nullptr);
            EXPECT_EQ(tiles[i]->X(), pt.x) << chair << " " << i;
            EXPECT_EQ(tiles[i]->Y(), pt.y) << chair << " " << i;
            // The wall views follow one another by display position, not by chair.
            EXPECT_EQ(tiles[i]->GetView(), kViewWall + P(chair).GetDisplayPosition());
        }
    }
    // Shuffle sounds on its odd frames, then the push sound once.
    std::vector<std::string> voices;
    // Keeps the sounds alone; the pause call recorded earlier would otherwise stand in the list.
    for (const std::string& call : frame.calls)
        if (call.rfind("voice", 0) == 0)
            voices.push_back(call);
    EXPECT_EQ(voices, (std::vector<std::string>{"voice 5 12", "voice 5 12", "voice 5 12", "voice 5 19"}));
}

TEST_F(ClientObjMessagesTest, WallWithoutASpriteListIsLaidAtOnce)
{
    // With no list to hold sprites there is nothing to animate, so the tiles must get their final
    // places within the call.
    TheTableEnv().sprites = nullptr;
    obj->NewHand();
    Order(0);
    obj->OnBuildWall(*Msg(0xB010, {0, 0, 18, 18, 18, 18}));
    CMahjongClientTile* tiles[kMaxTiles] = {};
    ASSERT_EQ(obj->GetSeatWall(2, tiles, kMaxTiles), 36);
    POINT pt{};
    // Stack 5 with false is entry 2 * 5 + 1 = 11 of the seat's wall.
    P(2).GetWallTilePos(&pt, 5, false);
    EXPECT_EQ(tiles[11]->X(), pt.x);
    EXPECT_EQ(tiles[11]->Y(), pt.y);
    // No pause either, since there is no animation to wait for.
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ClientObjMessagesTest, WallCountsBeyondTheTilesAreRefused)
{
    obj->NewHand();
    Order(0);
    // 18 + 18 + 18 + 19 = 73 stacks would need 146 tiles, two more than the set of 144.
    obj->OnBuildWall(*Msg(0xB010, {0, 0, 18, 18, 18, 19}));
    // In 32 bits 0xFFFFFFFF + 1 wraps to 0, so the four counts seem to add up to 36. A check of
    // the sum alone would let them through; the counts have to be limited one by one.
    obj->OnBuildWall(*Msg(0xB010, {0, 0, 18, 18, 0xFFFFFFFF, 1}));
    obj->OnBuildWall(*Msg(0xB010, {0, 0, 18, 18, 18}));
    // A refused message leaves no trace: no sprites, no wall tiles and no stack counts.
    EXPECT_EQ(sprites.GetCount(), 0);
    EXPECT_EQ(obj->GetWallTile(0), nullptr);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(P(chair).GetStackCount(), 0);
}

TEST_F(ClientObjMessagesTest, SeatWallClearedWhenThePlayerLeaves)
{
    WallReady();
    obj->ClearSeatWall(1);
    CMahjongClientTile* tiles[kMaxTiles] = {};
    // The seat keeps its 36 places after clearing; they hold null, so a caller must test each
    // entry before using it.
    ASSERT_EQ(obj->GetSeatWall(1, tiles, kMaxTiles), 36);
    EXPECT_TRUE(std::all_of(tiles, tiles + 36, [](CMahjongClientTile* t) { return t == nullptr; }));
    // The neighbour's wall is checked too, to show that the clearing stays within one seat's
    // places.
    ASSERT_EQ(obj->GetSeatWall(2, tiles, kMaxTiles), 36);
    EXPECT_TRUE(std::none_of(tiles, tiles + 36, [](CMahjongClientTile* t) { return t == nullptr; }));
}

TEST_F(ClientObjMessagesTest, OwnReadyReplyResetsTheTable)
{
    WallReady();
    // Two tiles in another chair's hand, there to be cleared: the user's own reply resets the
    // whole table, not his seat alone.
    Give(1, {0, 0});
    // Of the body, word 0 is the chair, word 4 the banker, words 5 to 8 the state words and word 9
    // the banker's counter.
    obj->OnReadyReply(*Msg(0x8000B003, {0, 0, 0x44, 0, 2, 11, 12, 13, 14, 9}, 0));
    EXPECT_TRUE(obj->IsTableReady());
    EXPECT_EQ(obj->GetBanker(), 2);
    EXPECT_EQ(obj->GetStateWord(0), 11u);
    EXPECT_EQ(obj->GetStateWord(3), 14u);
    // The counter goes to the banker named in the reply; chair 1 stays at 0.
    EXPECT_EQ(P(2).GetBankerCounter(), 9);
    EXPECT_EQ(P(1).GetBankerCounter(), 0);
    EXPECT_EQ(P(1).GetHandCount(), 0);
    // The reply's 0x44 reads back as 0x42, so the status is not simply the word as it came.
    EXPECT_EQ(P(0).GetStatus(), 0x42u);
    EXPECT_TRUE(P(0).IsOwnSeat());
    CMahjongClientTile* tiles[kMaxTiles] = {};
    // The seat still has its 36 places, but the reset has taken the tiles out of them.
    ASSERT_EQ(obj->GetSeatWall(3, tiles, kMaxTiles), 36);
    EXPECT_EQ(tiles[0], nullptr);
}

TEST_F(ClientObjMessagesTest, AnotherSeatsReadyReplyTouchesOnlyThatSeat)
{
    WallReady();
    // Set on purpose, so that the reply can be seen to take the own-seat mark from a chair that is
    // not the user's.
    P(1).SetOwnSeat(true);
    obj->OnReadyReply(*Msg(0x8000B003, {1, 0, 0x20, 0, 2, 11, 12, 13, 14, 9}, 0));
    EXPECT_FALSE(obj->IsTableReady());
    EXPECT_FALSE(P(1).IsOwnSeat());
    EXPECT_EQ(P(1).GetStatus(), 0x2u);
    // The reply names banker 2, but table-wide words count only when the reply is for the user's
    // own chair.
    EXPECT_EQ(obj->GetBanker(), 0);
    // First a chair that does not exist, then the user's own chair with a body cut after three
    // words. The second must not make the table ready.
    obj->OnReadyReply(*Msg(0x8000B003, {5, 0, 0x20, 0, 2, 11, 12, 13, 14, 9}, 0));
    obj->OnReadyReply(*Msg(0x8000B003, {0, 0, 0x20}, 0));
    EXPECT_FALSE(obj->IsTableReady());
}

TEST_F(ClientObjMessagesTest, DiscardShownOnThePickPanel)
{
    WallReady();
    obj->OnDiscardShown(2, 0x241, 0);
    // The owner is kept as a display position, not as a chair number, so it has to be converted
    // before the comparison.
    EXPECT_EQ(obj->GetPickOwner(), DWORD(P(2).GetDisplayPosition()));
    EXPECT_EQ(obj->GetPickTile()->GetCode(), 0x241u);
    // Chair 6 does not exist, so the panel keeps the tile shown before.
    obj->OnDiscardShown(6, 0x251, 0);
    EXPECT_EQ(obj->GetPickTile()->GetCode(), 0x241u);
    obj->NewHand();
    EXPECT_EQ(obj->GetPickOwner(), kNoPickOwner);
}

TEST_F(ClientObjMessagesTest, SeenTileCountedOnlyForATile)
{
    WallReady();
    // The code 0x241 is suit 2, rank 4, copy 1; the entry is looked up by suit and rank, so all
    // copies share one counter.
    TileKindEntry* entry = obj->GetKindEntry(CMahJongObj::GetTileKindEntry(2, 4));
    ASSERT_NE(entry, nullptr);
    // The count is compared with its starting value, so the check does not depend on what the
    // setup has already counted.
    const LONG before = entry->seen;
    CMahjongTile* tile = obj->GetTile(0);
    tile->SetCode(0x241);
    EXPECT_EQ(obj->AddSeenTile(tile), 1);
    // The cast gives the null pointer a definite type, so the same overload is chosen as for a
    // tile. Null returns 0 and changes no counter.
    EXPECT_EQ(obj->AddSeenTile(static_cast<const CMahjongTile*>(nullptr)), 0);
    EXPECT_EQ(entry->seen, before + 1);
}

TEST_F(ClientObjMessagesTest, WinShownLaysTheHandDownThenStandsItAgain)
{
    WallReady();
    for (int i = 0; i < 13; ++i)
        Give(1, {0});
    // Winner and source chair are both 1, so nothing is taken from a river. Then come the winning
    // tile, a further word, the number of codes and the pause in milliseconds.
    std::vector<DWORD> body = {1, 1, 0x203, 0, 14, 600};
    const std::vector<DWORD> hand = {0x001, 0x011, 0x021, 0x131, 0x141, 0x151, 0x261,
                                     0x271, 0x281, 0x201, 0x202, 0x211, 0x212, 0x203};
    // The fourteenth hidden tile, so that the hand is as long as the list of codes that reveals
    // it.
    Give(1, {0});
    body.insert(body.end(), hand.begin(), hand.end());
    frame.calls.clear();
    obj->OnWinShown(*MsgWords(0x8000B01C, body, 0));
    EXPECT_EQ(P(1).GetClaimState(), 3);
    EXPECT_FALSE(P(1).IsOwnSeat());
    ASSERT_EQ(P(1).GetHandCount(), 14);
    // The winning tile is set apart as the drawn one, while the hand still counts 14 tiles with
    // it.
    EXPECT_EQ(P(1).GetDrawnTile()->GetCode(), 0x203u);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"pause 600"});
    ASSERT_EQ(sprites.GetCount(), 1);
    sprites.Lock();
    EXPECT_EQ(sprites.GetAt(0)->nAnimId, kAnimWinHand);
    EXPECT_EQ(sprites.GetAt(0)->nFrames, 3u);
    // The sprite remembers the winner's chair, so that the end of the animation knows whose hand
    // to stand up again.
    EXPECT_EQ(sprites.GetAt(0)->nUser, 1u);
    sprites.Unlock();
    RunAll();
    // Standing again, its codes hidden (not the user's seat).
    for (int i = 0; i < P(1).GetHandCount(); ++i)
        EXPECT_EQ(P(1).GetHandTile(i)->GetCode(), 0u);
    // A hand count beyond the body is refused.
    obj->OnWinShown(*Msg(0x8000B01C, {1, 1, 0x203, 0, 14, 600, 0x001}, 0));
    EXPECT_EQ(sprites.GetCount(), 0);
}

TEST_F(ClientObjMessagesTest, WinOnADiscardMovesTheTileToTheWinner)
{
    WallReady();
    // 13 tiles, one short of a winning hand: the fourteenth has to come from the river of chair 1.
    for (int i = 0; i < 13; ++i)
        Give(2, {0});
    Discard(1, 0x203);
    ASSERT_EQ(P(1).GetRiverCount(), 1);
    // Winner 2, source chair 1. Three words are enough to move the tile, although no hand codes
    // follow.
    obj->OnWinShown(*Msg(0x8000B01C, {2, 1, 0x203}, 1));
    EXPECT_EQ(P(1).GetRiverCount(), 0);
    EXPECT_EQ(P(2).GetHandCount(), 14);
}

TEST_F(ClientObjMessagesTest, ShortStateSyncIsRefused)
{
    WallReady();
    // One tile in the hand serves as the marker: a state sync starts by replacing the hands, so a
    // refused one must leave it there.
    Give(0, {0x001});
    obj->OnStateSync(*MsgWords(0xB01D, std::vector<DWORD>(20, 0)));
    EXPECT_EQ(P(0).GetHandCount(), 1);
    // Long enough this time, so the refusal has to come from the wall size.
    std::vector<DWORD> body(600, 0);
    body[5] = 500;  // wall size beyond the tiles
    obj->OnStateSync(*MsgWords(0xB01D, body));
    EXPECT_EQ(P(0).GetHandCount(), 1);
}

TEST_F(ClientObjMessagesTest, StateSyncInTheDealAcknowledgesAndRelaysTheWall)
{
    std::vector<DWORD> body(600, 0);
    body[0] = 1;
    // Word 1 comes back as state word 0.
    body[1] = 2;
    body[5] = 144;
    body[13] = 0;  // break chair
    body[14] = 3;  // dice
    for (int chair = 0; chair < 4; ++chair)
        body[size_t(15 + chair)] = 18;
    // Words 29 to 32 are the first-go flags of the four chairs; only chair 0 has one here.
    body[29] = 1;
    Order(0);
    obj->OnStateSync(*MsgWords(0xB01D, body));
    EXPECT_EQ(obj->GetStateWord(0), 2u);
    EXPECT_TRUE(obj->IsFirstGo(0));
    EXPECT_FALSE(obj->IsFirstGo(1));
    // Break chair 0 and dice 3 skip three stacks of two tiles, so the wall starts at slot 3 * 2 =
    // 6.
    EXPECT_EQ(obj->GetWallHead(), 6);
    // A client that joins during the deal runs no deal thread, so the state sync itself sends the
    // acknowledgement the server waits for.
    EXPECT_EQ(sender.Texts(), std::vector<std::string>{"0x8000B012:0"});
    CMahjongClientTile* tiles[kMaxTiles] = {};
    ASSERT_EQ(obj->GetSeatWall(1, tiles, kMaxTiles), 36);
    POINT pt{};
    P(1).GetWallTilePos(&pt, 0, true);
    ASSERT_NE(tiles[0], nullptr);
    EXPECT_EQ(tiles[0]->X(), pt.x);
}

TEST_F(ClientObjMessagesTest, NewHandTakesScoresAndResultRows)
{
    WallReady();
    // Exactly the full message: four rows of 656 bytes behind a head of 384 bytes are 3008 bytes,
    // or 752 words.
    std::vector<DWORD> body(752, 0);
    const LONG scores[4] = {3, -1, -1, -1};
    for (int chair = 0; chair < 4; ++chair) {
        // Words 2 to 5 hold the scores of this hand, words 6 to 9 the totals.
        body[size_t(2 + chair)] = DWORD(scores[chair]);
        body[size_t(6 + chair)] = DWORD(10 * (chair + 1));
        // Offsets in the rows are in bytes, hence the division: the row of chair 1 starts at (384
        // + 656) / 4 = word 260.
        body[size_t((384 + 656 * chair) / 4)] = DWORD(chair);
        body[size_t((384 + 656 * chair + 8) / 4)] = DWORD(scores[chair]);
    }
    // Puts a tile on the pick panel first, so that its removal by the new hand can be seen.
    obj->OnDiscardShown(1, 0x241, 0);
    obj->OnNewHand(*MsgWords(0xB008, body));
    EXPECT_EQ(obj->GetPickOwner(), kNoPickOwner);
    EXPECT_EQ(P(0).GetScore(), 3);
    EXPECT_EQ(P(0).GetTotal(), 10);
    // Wins, losses and draws follow from the sign of the score: 3 is a win, -1 a loss and 0 a
    // draw.
    EXPECT_EQ(P(0).GetWins(), 1);
    EXPECT_EQ(P(0).GetJudgeResult().fanTotal, 3);  // the row went to the winner only
    EXPECT_EQ(P(1).GetJudgeResult().fanTotal, 0);
    EXPECT_EQ(P(3).GetLosses(), 1);
    EXPECT_EQ(P(3).GetTotal(), 40);
    // A drawn hand: every score 0, counted as a draw.
    std::vector<DWORD> drawn(752, 0);
    drawn[0] = 1;
    obj->OnNewHand(*MsgWords(0xB008, drawn));
    EXPECT_EQ(P(2).GetDraws(), 1);
    // Too short for the score words: nothing.
    obj->OnNewHand(*Msg(0xB008, {1, 0, 5}));
    // Chair 0 still has 3 although the drawn hand brought a score of 0. The short message holds a
    // 5 in the first score word, which must not arrive either.
    EXPECT_EQ(P(0).GetScore(), 3);
}

// The winner's row may be any chair's: its winning tile goes to the drawn slot, and only its.
TEST_F(ClientObjMessagesTest, NewHandSetsTheWinningTileApartForAWinnerInAnyChair)
{
    WallReady();
    // The winning tile stands second in the list, so a method that just took the last tile as the
    // drawn one would be caught.
    const TileCode hand[5] = {0x011, 0x012, 0x013, 0x025, 0x025};
    const TileCode winning = 0x012;
    std::vector<DWORD> body(752, 0);
    for (int chair = 0; chair < 4; ++chair) {
        // The result reveals the tiles each hand holds, the winner's one more; counts, then 20
        // codes a chair.
        const size_t count = chair == 2 ? 5 : 4;
        // Each hand is filled with hidden tiles to the announced length, because the result names
        // tiles that are already held.
        for (size_t i = 0; i < count; ++i)
            Give(chair, {0});
        body[size_t(10 + chair)] = DWORD(count);
        // The codes of chair 2 start at word 14 + 40 = 54. Twenty words are set aside per chair,
        // however few are used.
        for (size_t i = 0; i < count; ++i)
            body[size_t(14 + 20 * chair) + i] = hand[i];
        const size_t row = size_t(384 + 656 * chair) / 4;
        body[row] = DWORD(chair);
        body[row + 2] = chair == 2 ? 3 : DWORD(-1);
        // For chair 2 the row starts at word 424 and the winning tile is 0x214 / 4 = 133 words
        // further, at 557.
        body[row + 0x214 / 4] = chair == 2 ? winning : 0;
    }
    obj->OnNewHand(*MsgWords(0xB008, body));
    ASSERT_EQ(P(2).GetHandCount(), 5);
    ASSERT_NE(P(2).GetDrawnTile(), nullptr);
    EXPECT_EQ(P(2).GetDrawnTile()->GetCode(), winning);
    // Set apart, the tile moves from the second place to the last one, index 4.
    EXPECT_EQ(P(2).GetHandTile(4)->GetCode(), winning);
    for (int chair : {0, 1, 3})
        EXPECT_EQ(P(chair).GetDrawnTile(), nullptr) << "chair " << chair;
}

TEST_F(ClientObjMessagesTest, SeatChangeEmptiesEverySeat)
{
    WallReady();
    Give(0, {0x001, 0x011});
    Give(2, {0, 0});
    // Counts the user's two tiles first; without this the counter checked at the end would be 0
    // from the start.
    obj->CountOwnKinds();
    obj->OnSeatChange(*Msg(0x800001AB, {0}, 0));
    for (int chair = 0; chair < 4; ++chair) {
        EXPECT_EQ(P(chair).GetHandCount(), 0) << chair;
        CMahjongClientTile* tiles[kMaxTiles] = {};
        // The length is taken as returned, since a seat may report no wall places at all after the
        // change.
        const int n = obj->GetSeatWall(chair, tiles, kMaxTiles);
        EXPECT_TRUE(std::all_of(tiles, tiles + n, [](CMahjongClientTile* t) { return t == nullptr; })) << chair;
    }
    EXPECT_EQ(obj->GetSeenOwn()[0], 0u);
}

TEST_F(ClientObjMessagesTest, WatcherViewShowsTheWatchedHand)
{
    WallReady();
    for (int i = 0; i < 13; ++i)
        Give(1, {0});
    std::vector<DWORD> body = {1, 0x10, 13};
    const std::vector<DWORD> codes = {0x001, 0x011, 0x021, 0x131, 0x141, 0x151, 0x261,
                                      0x271, 0x281, 0x201, 0x202, 0x211, 0x212};
    body.insert(body.end(), codes.begin(), codes.end());
    // Body words: the watched chair, its status, the number of codes, then the codes.
    obj->OnWatcherView(*MsgWords(0x8000B007, body, 0));
    EXPECT_EQ(P(1).GetStatus(), 0x10u);
    std::vector<DWORD> shown;
    for (int i = 0; i < P(1).GetHandCount(); ++i)
        shown.push_back(P(1).GetHandTile(i)->GetCode());
    std::vector<DWORD> expected = codes;
    // Both lists are sorted because the hand may keep its tiles in an order of its own; only the
    // contents have to agree.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    // More codes than a hand, or than the body holds: refused.
    obj->OnWatcherView(*Msg(0x8000B007, {1, 0x20, 15, 0x001}, 0));
    // The refused messages carry status 0x20, so a status still at 0x10 shows that they were
    // dropped before anything was stored.
    obj->OnWatcherView(*Msg(0x8000B007, {1, 0x20, 3, 0x001}, 0));
    EXPECT_EQ(P(1).GetStatus(), 0x10u);
}

TEST_F(ClientObjMessagesTest, RemainingTilesOfAKind)
{
    WallReady();
    Give(0, {0x001, 0x002, 0x011});
    Discard(1, 0x003);
    obj->CountOwnKinds();
    EXPECT_EQ(obj->GetSeenOwn()[0], 2u);
    // Four copies less two in the user's hand less one in a river: 4 - 2 - 1 = 1. Kind 1 has one
    // copy in the hand, which leaves 3.
    EXPECT_EQ(obj->RemainingOfKind(0), 1);
    EXPECT_EQ(obj->RemainingOfKind(1), 3);
    Discard(2, 0x004);
    // The count would now be 4 - 2 - 3 = -1 and is held at 0.
    Discard(3, 0x005);  // a fifth copy the server should never send: never below 0
    EXPECT_EQ(obj->RemainingOfKind(0), 0);
    // Kinds run from 0 to 33; a number outside gives 0 instead of reading past the table.
    EXPECT_EQ(obj->RemainingOfKind(34), 0);
    EXPECT_EQ(obj->RemainingOfKind(-1), 0);
}

TEST_F(ClientObjMessagesTest, WildMeldNeedsOneToFourWildcards)
{
    obj->SetWildcardCode(0x141);
    // The copies differ from the wildcard code 0x141 in the last digit, so the comparison must go
    // by suit and rank.
    const TileInfo wild[5] = {{0x142, 1, 4}, {0x143, 1, 4}, {0x144, 1, 4}, {0x141, 1, 4}, {0x142, 1, 4}};
    EXPECT_TRUE(obj->IsWildMeld(wild, 1));
    EXPECT_TRUE(obj->IsWildMeld(wild, 4));
    EXPECT_FALSE(obj->IsWildMeld(wild, 0));
    // The array does hold five wildcards, so it is the count that is refused, not a tile.
    EXPECT_FALSE(obj->IsWildMeld(wild, 5));
    EXPECT_FALSE(obj->IsWildMeld(nullptr, 2));
    const TileInfo mixed[2] = {{0x142, 1, 4}, {0x151, 1, 5}};
    EXPECT_FALSE(obj->IsWildMeld(mixed, 2));
    // An empty entry within the count spoils the meld; it is not skipped.
    const TileInfo empty[2] = {{0x142, 1, 4}, {0, 0, 0}};
    EXPECT_FALSE(obj->IsWildMeld(empty, 2));
}

TEST_F(ClientObjMessagesTest, ReadyCheckListsTheDiscardThatWaits)
{
    WallReady();
    // Three runs and the pairs 11p and 22p, with 0x321 left over. Once that tile is discarded, 1p
    // or 2p completes the hand.
    for (TileCode code : {0x001u, 0x011u, 0x021u, 0x131u, 0x141u, 0x151u, 0x261u, 0x271u, 0x281u, 0x201u, 0x202u,
                          0x211u, 0x212u, 0x321u})
        Give(0, {code});
    EXPECT_EQ(obj->CheckReady(), kCheckPassed);
    const std::vector<WaitingRecord>* options = nullptr;
    EXPECT_EQ(obj->GetReadyOptions(&options), kCheckPassed);
    ASSERT_NE(options, nullptr);
    // The mask drops the copy digit, so 0x321 is compared as 0x320. The count of 2 stands for the
    // two kinds waited for.
    EXPECT_TRUE(std::any_of(options->begin(), options->end(),
                            [](const WaitingRecord& r) { return (r.discardCode & 0xFF0) == 0x320 && r.count == 2; }));
}

}  // namespace
