// The action offer: what the user is shown or what is answered for him, by flags, chair, declared
// state and spectator; the claim permissions; the passed-win rule; the win request's body.
#include "tests/client/game/MahjongClientObjTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Hands of the user (13 tiles), codes as suit << 8 | rank << 4 | copy.
const std::vector<TileCode> kPlainHand = {0x001, 0x041, 0x081, 0x111, 0x151, 0x211,
                                          0x251, 0x281, 0x301, 0x311, 0x321, 0x401, 0x411};
// Two 9m: a pong of a discarded 9m.
const std::vector<TileCode> kPongHand = {0x081, 0x082, 0x001, 0x041, 0x111, 0x151, 0x211,
                                         0x251, 0x281, 0x301, 0x311, 0x321, 0x401};
// 123m 456s 789p 11p 22p: wins on 1p or 2p.
const std::vector<TileCode> kWinHand = {0x001, 0x011, 0x021, 0x131, 0x141, 0x151, 0x261,
                                        0x271, 0x281, 0x201, 0x202, 0x211, 0x212};
// A flower among the plain tiles.
const std::vector<TileCode> kFlowerHand = {0x501, 0x041, 0x081, 0x111, 0x151, 0x211, 0x251,
                                           0x281, 0x301, 0x311, 0x321, 0x401, 0x411};
// Four 9m: a concealed kong on the own turn.
const std::vector<TileCode> kKongHand = {0x081, 0x082, 0x083, 0x084, 0x001, 0x041, 0x111,
                                         0x151, 0x211, 0x251, 0x301, 0x311, 0x401};

// One row of the offer table: the position to set up, the offer itself, and what must come of it.
// A row sets either drawn or discard and leaves the other 0, as the user's own turn and another
// chair's discard exclude each other.
struct OfferCase {
    const char* name;
    const std::vector<TileCode>* hand;
    TileCode drawn;     // own turn: the user's drawn tile
    TileCode discard;   // off turn: chair 1 discards it first
    int chair;          // the offer's chair
    DWORD flags;
    // 0 means not declared; the rows use 1 and 2 for a declared hand, which may no longer take a
    // chow or a pong.
    int declared;
    bool watcher;
    // One byte per claim, from the lowest: chow, pong, kong, win. Within a byte, bit n allows the
    // claim from chair n.
    DWORD permission;
    LONG gameMode;
    int answered;       // OnActionOffer's result
    Texts requests;     // id and first body words
    // The calls on the user interface, compared as a whole and in order, so an extra button or
    // flash fails the row.
    Texts ui;
};

class ClientObjOfferTest : public ClientObjTest {
protected:
    // Brings the table to the moment just before the offer. A new object has to come first, as
    // WallReady and the hands act on the current one, and the lists are cleared last so that they
    // hold only what the offer causes.
    void Prepare(const OfferCase& c)
    {
        if (c.gameMode != 1)
            Make(c.gameMode);
        TheTableEnv().watcher = c.watcher;
        WallReady(c.permission);
        for (TileCode code : *c.hand)
            Give(0, {code});
        // Given after the 13 tiles, so it is the fourteenth and counts as the drawn tile.
        if (c.drawn != 0)
            Give(0, {c.drawn});
        if (c.discard != 0)
            Discard(1, c.discard);
        // The last argument allows kongs to a declared hand, which the row where the kong is taken
        // at once depends on.
        P(0).SetClaimState(c.declared, 0, 1);
        sender.Clear();
        ui.calls.clear();
    }
};

TEST_F(ClientObjOfferTest, OfferTable)
{
    const DWORD all = kAllClaims;
    // Byte 1 is empty, so a pong is allowed from no chair. In the next mask the top byte is empty
    // and shuts out the win in the same way.
    const DWORD noPong = 0x0F0F000F;
    const DWORD noWin = 0x000F0F0F;
    // The flags combine 0x01 chow, 0x02 pong, 0x04 kong, 0x08 ready, 0x10 win, 0x20 own turn and
    // 0x40 flower, so 0x24 is a kong on the own turn. Request texts show codes in decimal: 515 is
    // 0x203 and 1281 is 0x501.
    const OfferCase cases[] = {
        {"another chair's offer only resets", &kPongHand, 0, 0x083, 2, 0x02, 0, false, all, 1, 0, {}, {}},
        {"a spectator ignores offers", &kWinHand, 0, 0x203, 0, 0x10, 0, true, all, 1, 0, {}, {}},
        {"nothing to take: pass at once", &kPlainHand, 0, 0x083, 0, 0x02, 0, false, all, 1, 1,
         {"0x8000B014:0,7,0"}, {"action"}},
        {"pong shown", &kPongHand, 0, 0x083, 0, 0x03, 0, false, all, 1, 0, {}, {"claims 1", "flash"}},
        {"pong not permitted from that chair", &kPongHand, 0, 0x083, 0, 0x02, 0, false, noPong, 1, 1,
         {"0x8000B014:0,7,0"}, {"action"}},
        {"declared: no pong", &kPongHand, 0, 0x083, 0, 0x02, 1, false, all, 1, 1, {"0x8000B014:0,7,0"},
         {"action"}},
        {"win shown with pass", &kWinHand, 0, 0x203, 0, 0x10, 0, false, all, 1, 0, {},
         {"button 2 on", "button 1 on", "flash"}},
        {"declared: the win goes at once", &kWinHand, 0, 0x203, 0, 0x10, 2, false, all, 1, 1,
         {"0xB01C:0,7,1,515"}, {}},
        {"win not permitted from that chair", &kWinHand, 0, 0x203, 0, 0x10, 0, false, noWin, 1, 1,
         {"0x8000B014:0,7,0"}, {"action"}},
        {"a hand that does not win passes", &kPlainHand, 0, 0x203, 0, 0x10, 0, false, all, 1, 1,
         {"0x8000B014:0,7,0"}, {"action"}},
        {"flower set aside at once", &kFlowerHand, 0x231, 0, 0, 0x60, 0, false, all, 1, 1,
         {"0xB015:0,7,1281"}, {}},
        {"flower flag without a flower goes on", &kPlainHand, 0x231, 0, 0, 0x60, 0, false, all, 1, 0, {},
         {"flash"}},
        {"own turn, declared: the drawn tile goes", &kPlainHand, 0x231, 0, 0, 0x20, 1, false, all, 1, 1, {},
         {"discard 0x231"}},
        {"own turn, nothing offered: flash only", &kPlainHand, 0x231, 0, 0, 0x20, 0, false, all, 1, 0, {},
         {"flash"}},
        {"self-drawn win: no pass button", &kWinHand, 0x203, 0, 0, 0x30, 0, false, all, 1, 0, {},
         {"button 2 on", "flash"}},
        {"concealed kong on the own turn", &kKongHand, 0x231, 0, 0, 0x24, 0, false, all, 1, 0, {},
         {"claims 1", "flash"}},
        {"declared: the kong is taken at once", &kKongHand, 0x231, 0, 0, 0x24, 1, false, all, 1, 1, {},
         {"claims 1", "take 0"}},
        {"ready: game mode 1 without the judge's test", &kPlainHand, 0, 0x083, 0, 0x08, 0, false, all, 1, 1,
         {"0x8000B014:0,7,0"}, {"action"}},
        {"ready: game mode 2 offers it", &kPlainHand, 0, 0x083, 0, 0x08, 0, false, all, 2, 0, {},
         {"button 3 on", "button 1 on", "check 1 0", "flash"}},
        {"ready on the own turn hides pass", &kPlainHand, 0x231, 0, 0, 0x28, 0, false, all, 2, 0, {},
         {"button 3 on", "button 1 off", "flash"}},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c);
        // The sequence number 7 has to come back as the second word of every request, which is how
        // an answer names its offer.
        EXPECT_EQ(Offer(c.chair, 7, c.flags), c.answered);
        EXPECT_EQ(sender.Texts(4), c.requests);
        EXPECT_EQ(ui.calls, c.ui);
        // An offer the object answered, or one that was not the user's, leaves no offer pending.
        if (!c.requests.empty() || c.chair != 0 || c.watcher) {
            // A cleared sequence number keeps a late click from answering the same offer twice.
            EXPECT_EQ(obj->GetActionSeq(), 0u);
        }
        if (c.answered == 0 && c.chair == 0 && !c.watcher) {
            // An offer left to the user keeps its flags, because his later choice is judged
            // against them.
            EXPECT_EQ(obj->GetActionFlags(), c.flags);
        }
        TheTableEnv().watcher = false;
        if (c.gameMode != 1)
            Make(1);
    }
}

TEST_F(ClientObjOfferTest, OwnTurnRecordsTheDiscardChairForEveryone)
{
    WallReady();
    Give(1, {0});
    TheTableEnv().watcher = true;
    // An own-turn offer for chair 1, seen by a watcher: the chair whose discard comes next is
    // noted and the old discard forgotten before the offer is dropped as not the user's.
    Offer(1, 3, 0x20);
    EXPECT_EQ(obj->GetDiscardChair(), 1);
    EXPECT_EQ(obj->GetCurrentDiscard(), nullptr);
    EXPECT_TRUE(sender.Sent().empty());
    TheTableEnv().watcher = false;
}

TEST_F(ClientObjOfferTest, ShortOrForeignOffersAreRefused)
{
    WallReady();
    // First a body without the flags word, then a chair that does not exist.
    EXPECT_EQ(obj->OnActionOffer(*Msg(0xB014, {0, 7})), 0);
    EXPECT_EQ(obj->OnActionOffer(*Msg(0xB014, {9, 7, 0x02})), 0);
    EXPECT_TRUE(sender.Sent().empty());
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ClientObjOfferTest, ShownTileOfATripleKind)
{
    WallReady();
    // The hand holds a second tile of a kind in the triple, 0x302 beside 0x301.
    for (TileCode code : {0x301u, 0x311u, 0x321u, 0x302u, 0x001u, 0x041u, 0x081u, 0x111u, 0x151u, 0x211u, 0x251u,
                          0x281u, 0x401u, 0x411u})
        Give(0, {code});
    CMahjongTile* out[3] = {};
    // Shows the triple 0x301, 0x311, 0x321 first; the offer below refers to the kinds shown here.
    ASSERT_GE(obj->OnShowTriple(CTestMessage(0xB0A1, {0, 0, 0x301, 0x311, 0x321}).View(), out), 0);
    sender.Clear();
    EXPECT_EQ(Offer(0, 9, 0x120), 1);
    // 770 is 0x302: the spare copy of a shown kind is sent off at once, with the offer's sequence
    // number 9.
    EXPECT_EQ(sender.Texts(4), Texts{"0xB0A2:0,9,770"});
}

// ---- CanClaim ----

TEST_F(ClientObjOfferTest, CanClaimByPermissionAndDeclaredState)
{
    struct Case {
        int kind, chair;
        DWORD permission;
        int declared, kongAllowed, selfDrawRestricted;
        BOOL expected;
    };
    // The bit is found by claim and chair: a pong from chair 3 is bit 8 + 3 = 11, or 0x800, and a
    // win from chair 1 is bit 24 + 1 = 25, or 0x02000000.
    const Case cases[] = {
        {1, 1, 0x00000002, 0, 0, 0, TRUE},   // chow: byte 0, bit of chair 1
        {1, 2, 0x00000002, 0, 0, 0, FALSE},
        {1, 1, 0x00000002, 1, 0, 0, FALSE},  // declared: no chow
        {2, 3, 0x00000800, 0, 0, 0, TRUE},   // pong: byte 1
        {2, 3, 0x00000008, 0, 0, 0, FALSE},
        {2, 3, 0x00000800, 2, 0, 0, FALSE},
        {4, 2, 0x00040000, 0, 0, 0, TRUE},   // kong: byte 2
        {4, 2, 0x00040000, 1, 0, 0, FALSE},  // declared and kongs not allowed
        {4, 2, 0x00040000, 1, 1, 0, TRUE},
        {4, 2, 0x00000004, 0, 0, 0, FALSE},
        {16, 1, 0x02000000, 0, 0, 0, TRUE},  // win: byte 3
        {16, 1, 0x02000000, 3, 0, 0, FALSE}, // already won
        {16, 1, 0x02000000, 1, 0, 1, FALSE}, // declared, restricted to self-drawn
        {16, 0, 0x01000000, 1, 0, 1, TRUE},  // ... which the own chair is
        {16, 1, 0x02000000, 1, 0, 0, TRUE},
        {8, 3, 0x00000008, 0, 0, 0, TRUE},   // other kinds: the whole word
        {32, 3, 0x00000008, 0, 0, 0, TRUE},
        {32, 3, 0x00000800, 0, 0, 0, FALSE},
        {1, -1, 0xFFFFFFFF, 0, 0, 0, FALSE}, // no chair
    };
    WallReady();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " from " + std::to_string(c.chair));
        // Permission and claim state are both set for each row, so no row depends on the one
        // before.
        P(0).SetActionMask(c.permission);
        P(0).SetClaimState(c.declared, c.selfDrawRestricted, c.kongAllowed);
        EXPECT_EQ(obj->CanClaim(c.kind, c.chair), c.expected);
    }
}

// ---- Passed win ----

TEST_F(ClientObjOfferTest, PassedWinRefusedUntilTheUserDiscards)
{
    WallReady();
    for (TileCode code : kWinHand)
        Give(0, {code});
    sender.Clear();
    // Chair 1 discards 1p: the win is shown; the user lets it pass.
    Discard(1, 0x203);
    EXPECT_EQ(Offer(0, 1, 0x10), 0);
    EXPECT_EQ(ui.calls, (Texts{"button 2 on", "button 1 on", "flash"}));
    // The entry is made as soon as the win is offered, before the user has answered. Taking the
    // win makes it irrelevant; passing needs no further step.
    ASSERT_EQ(obj->GetPassedWins().size(), 1u);
    EXPECT_EQ(obj->GetPassedWins()[0].code, 0x203u);
    EXPECT_EQ(obj->GetPassedWins()[0].otherTile, 1u);
    EXPECT_EQ(obj->GetPassedWins()[0].selfDrawn, 0u);
    // Chair 2 discards another 1p: no win, the offer is passed at once.
    ui.calls.clear();
    // 0x204 is another copy of the passed 0x203, so the refusal must compare kinds and not whole
    // codes.
    Discard(2, 0x204);
    EXPECT_EQ(Offer(0, 2, 0x10), 1);
    // The result pointer may be null when only the outcome is wanted.
    const LONG refused = obj->GetWinResult(nullptr);
    EXPECT_EQ(refused, kCheckFailed);
    EXPECT_EQ(sender.Texts(4), Texts{"0x8000B014:0,2,0"});
    // A tile of another kind still wins.
    ui.calls.clear();
    sender.Clear();
    // 2p, the other tile the hand waits for. The refusal covers the passed kind alone, so this win
    // is offered.
    Discard(3, 0x213);
    EXPECT_EQ(Offer(0, 3, 0x10), 0);
    EXPECT_EQ(ui.calls, (Texts{"button 2 on", "button 1 on", "flash"}));
    // The user's discard lifts the rule.
    obj->OnUserDiscard();
    EXPECT_TRUE(obj->GetPassedWins().empty());
    // Once more 2p, which was itself passed a moment ago; it is offered because the user's discard
    // emptied the list.
    Discard(1, 0x214);
    ui.calls.clear();
    EXPECT_EQ(Offer(0, 4, 0x10), 0);
    EXPECT_EQ(ui.calls, (Texts{"button 2 on", "button 1 on", "flash"}));
}

TEST_F(ClientObjOfferTest, PassedSelfDrawnWinHoldsOneMoreRound)
{
    WallReady();
    for (TileCode code : kWinHand)
        Give(0, {code});
    // The fourteenth tile completes the hand, so the offer carries both own turn and win: 0x20 +
    // 0x10 = 0x30.
    Give(0, {0x203});
    EXPECT_EQ(Offer(0, 1, 0x30), 0);
    ASSERT_EQ(obj->GetPassedWins().size(), 1u);
    EXPECT_EQ(obj->GetPassedWins()[0].selfDrawn, 1u);
    // The user discards instead: the entry stays, marked, and refuses a discarded 1p.
    obj->OnUserDiscard();
    ASSERT_EQ(obj->GetPassedWins().size(), 1u);
    // The first discard after a passed self-drawn win only turns the entry into one against other
    // chairs' tiles; it takes a second discard to remove it.
    EXPECT_EQ(obj->GetPassedWins()[0].otherTile, 1u);
    // Takes the drawn tile out of the hand. OnUserDiscard handles the passed wins and nothing else
    // here, so the hand must be brought back to 13 tiles separately before the next offer.
    ASSERT_NE(obj->OnDiscardTile(TableTest::Discard(0, 0x203).View()), nullptr);
    Discard(1, 0x204);
    sender.Clear();
    EXPECT_EQ(Offer(0, 2, 0x10), 1);
    EXPECT_EQ(sender.Texts(4), Texts{"0x8000B014:0,2,0"});
    // The next discard of the user ends it.
    obj->OnUserDiscard();
    EXPECT_TRUE(obj->GetPassedWins().empty());
}

// ---- The win request ----

TEST(ClientObjWinRequest, BodyFromASyntheticResultBlock)
{
    WinCheckResult block;
    // The result is filled as 162 plain words, word k with 1000 + k, so that each value in the
    // request tells which word of the result it came from.
    LONG* words = reinterpret_cast<LONG*>(&block);
    for (int k = 0; k < 162; ++k)
        words[k] = 1000 + k;
    DWORD body[kWinRequestBody / 4];
    CMahjongClientObj::FillWinRequestBody(body, 2, 77, 1, 0x203, kCheckPassed, block);
    EXPECT_EQ(body[0], 2u);
    EXPECT_EQ(body[1], 77u);
    EXPECT_EQ(body[2], 1u);
    EXPECT_EQ(body[3], 0x203u);
    // Words 4, 5 and 6 are picked from words 11, 132 and 161 of the result.
    EXPECT_EQ(body[4], 1011u);
    EXPECT_EQ(body[5], 1132u);
    EXPECT_EQ(body[6], 1161u);
    // The two loops cover words 7 to 126 of the request, which are words 12 to 131 of the result
    // in unbroken order. They meet at 84 and 85, holding 1089 and 1090.
    for (int k = 7; k <= 84; ++k)
        EXPECT_EQ(body[k], DWORD(1012 + (k - 7))) << k;
    for (int k = 85; k <= 126; ++k)
        EXPECT_EQ(body[k], DWORD(1090 + (k - 85))) << k;
    // A refused check: -1 in word 4 and nothing after it.
    CMahjongClientObj::FillWinRequestBody(body, 2, 77, 1, 0x203, kCheckFailed, block);
    EXPECT_EQ(body[3], 0x203u);
    EXPECT_EQ(body[4], 0xFFFFFFFFu);
    // The same buffer is used again, so the zeros show that old values are overwritten and not
    // merely left out.
    for (int k = 5; k < 127; ++k)
        EXPECT_EQ(body[k], 0u) << k;
}

TEST_F(ClientObjOfferTest, WinRequestOfARealCheck)
{
    WallReady();
    for (TileCode code : kWinHand)
        Give(0, {code});
    Discard(3, 0x213);
    // The offer runs the win check and keeps its result; the calls below read that result, so the
    // offer has to come first.
    ASSERT_EQ(Offer(0, 12, 0x10), 0);
    const WinCheckResult* result = nullptr;
    ASSERT_EQ(obj->GetWinResult(&result), kCheckPassed);
    FramePtr request = obj->BuildWinRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->m_dwId, kWinRequestId);
    ASSERT_EQ(request->m_dwLength, DWORD(kWinRequestBody));
    // This reader takes byte offsets, so offset 16 is word 4 of the request.
    CBodyReader body(request.get());
    EXPECT_EQ(body.U32Or(0), 0u);
    EXPECT_EQ(body.U32Or(4), 12u);
    EXPECT_EQ(body.U32Or(8), 3u);
    EXPECT_EQ(body.U32Or(12), 0x213u);
    EXPECT_EQ(LONG(body.U32Or(16)), result->resultType);
    EXPECT_GE(result->fanTotal, 1);
    // The entry for passed wins keeps the fan total of the win it records.
    EXPECT_EQ(obj->GetPassedWins().back().result, result->fanTotal);
}

}  // namespace
