// The requests the table sends for the user's actions: ids, lengths and every body word, and the
// mouse-routing helpers the frame's handlers stand on.

#include "client/app/GameSettings.h"
#include "client/frame/MouseRouting.h"
#include "client/frame/TableRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The frame's length counts body bytes only, so a length of 24 gives six words. The bytes are
// copied out rather than read through a cast pointer, and a remainder of one to three bytes would
// be dropped, which is why the claim cases also check the length itself.
std::vector<DWORD> BodyWords(const ServerMessage& frame)
{
    std::vector<DWORD> words(frame.m_dwLength / 4);
    std::memcpy(words.data(), frame.Body(), words.size() * 4);
    return words;
}

// One row of the claim table: what goes into the builder (kind, ownTurn and n, the number of
// codes) and what must come out. length is in bytes and has to be four times the size of body.
struct ClaimCase {
    const char* name;
    DWORD kind;
    bool ownTurn;
    int n;
    DWORD id;
    DWORD length;
    std::vector<DWORD> body;
};

class ClaimRequestTable : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimRequestTable, IdLengthAndBodyFollowTheGroupKind)
{
    const ClaimCase& c = GetParam();
    // Four different values, so a swapped, repeated or lost code shows in the body. All four are
    // passed even when n is 3; the builder must stop at n, which the last zero of
    // UnknownKindIsAKong proves.
    const DWORD codes[4] = {0x110, 0x120, 0x130, 0x140};
    FramePtr frame = BuildClaimRequest(c.kind, 2, 77, 0x250, codes, c.n, c.ownTurn);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->m_dwId, c.id);
    EXPECT_EQ(frame->m_dwLength, c.length);
    EXPECT_EQ(BodyWords(*frame), c.body);
}

// Chow and pong put 0x250 ahead of the codes, while a shown tile leaves it out and is one word
// shorter. The kong form has a fixed 32 bytes: the first code stands alone as word 2, then comes a
// word that is 0 off turn, 2 for an exposed kong on the own turn and 1 for a concealed one, then
// four code places. A kind the builder does not know takes this form too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClaimRequestTable,
    ::testing::Values(
        ClaimCase{"Chow", CLAIM_CHOW, false, 3, 0xB019, 24, {2, 77, 0x250, 0x110, 0x120, 0x130}},
        ClaimCase{"Pong", CLAIM_PONG, false, 3, 0xB01A, 24, {2, 77, 0x250, 0x110, 0x120, 0x130}},
        ClaimCase{"ShownTile", CLAIM_SHOWN_TILE, true, 3, 0xB0A1, 20, {2, 77, 0x110, 0x120, 0x130}},
        ClaimCase{"ExposedKongOffTurn", CLAIM_KONG_EXPOSED, false, 4, 0xB01B, 32,
                  {2, 77, 0x110, 0, 0x110, 0x120, 0x130, 0x140}},
        ClaimCase{"AddedKongOnOwnTurn", CLAIM_KONG_EXPOSED, true, 4, 0xB01B, 32,
                  {2, 77, 0x110, 2, 0x110, 0x120, 0x130, 0x140}},
        ClaimCase{"ConcealedKong", CLAIM_KONG_CONCEALED, true, 4, 0xB01B, 32,
                  {2, 77, 0x110, 1, 0x110, 0x120, 0x130, 0x140}},
        ClaimCase{"UnknownKindIsAKong", 3, false, 3, 0xB01B, 32, {2, 77, 0x110, 0, 0x110, 0x120, 0x130, 0}}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return info.param.name; });

// A refused claim comes back as an empty pointer, so callers must test it before use. A count of 5
// is more than the kong form's four places and must be refused before the array, which has four
// elements, is read.
TEST(TableRequests, ClaimWithoutCodesIsNotBuilt)
{
    const DWORD codes[4] = {};
    EXPECT_FALSE(BuildClaimRequest(CLAIM_PONG, 0, 1, 0, nullptr, 3, false));
    EXPECT_FALSE(BuildClaimRequest(CLAIM_PONG, 0, 1, 0, codes, 0, false));
    EXPECT_FALSE(BuildClaimRequest(CLAIM_KONG_EXPOSED, 0, 1, 0, codes, 5, false));
}

TEST(TableRequests, WordRequestsCarryTheirIdAndBodyWordsInOrder)
{
    FramePtr discard = BuildDiscardRequest(3, 41, 0x230);
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->m_dwId, 0xB016u);
    // The last word is a constant zero; the builder takes only three values.
    EXPECT_EQ(BodyWords(*discard), (std::vector<DWORD>{3, 41, 0x230, 0}));

    const DWORD options[4] = {1, 0, 5, 9};
    FramePtr declare = BuildDeclareRequest(1, 8, 0x330, options);
    ASSERT_TRUE(declare);
    EXPECT_EQ(declare->m_dwId, 0xB018u);
    EXPECT_EQ(BodyWords(*declare), (std::vector<DWORD>{1, 8, 0x330, 1, 0, 5, 9}));
    // Null options still give a body of seven words, with zeros in the four option places.
    FramePtr plain = BuildDeclareRequest(1, 8, 0, nullptr);
    EXPECT_EQ(BodyWords(*plain), (std::vector<DWORD>{1, 8, 0, 0, 0, 0, 0}));

    FramePtr resync = BuildResyncRequest();
    EXPECT_EQ(resync->m_dwId, 0xB090u);
    EXPECT_EQ(BodyWords(*resync), (std::vector<DWORD>{0, 0, 0}));

    FramePtr pass = BuildPassRequest(2, 6);
    EXPECT_EQ(pass->m_dwId, 0x8000B014u);
    EXPECT_EQ(pass->Extra(), 0u);
    // The three body words take 12 of these 24 bytes; the other 12 lie outside the body.
    EXPECT_EQ(pass->TotalSize(), 24u);
    EXPECT_EQ(BodyWords(*pass), (std::vector<DWORD>{2, 6, 0}));

    FramePtr ready = BuildReadyRequest(2, 1, 0x11, 0x22, 0x33);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->m_dwId, 0xB003u);
    // The zero at word 2 comes from no argument: the last three values start at word 3.
    EXPECT_EQ(BodyWords(*ready), (std::vector<DWORD>{2, 1, 0, 0x11, 0x22, 0x33}));

    FramePtr toggle = BuildOptionToggle(1, 0);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->m_dwId, 0xB007u);
    EXPECT_EQ(BodyWords(*toggle), (std::vector<DWORD>{1, 0}));

    FramePtr field = BuildFieldUpdateRequest(0, 3, 12);
    EXPECT_EQ(field->m_dwId, 0xB022u);
    EXPECT_EQ(BodyWords(*field), (std::vector<DWORD>{0, 3, 12}));
}

// The explicit length of 20 keeps the zeros after the name, so the comparison covers the filling
// too. The body must hold 20 bytes from offset on, so the tests assert the frame's length before
// they call this.
std::string NameField(const ServerMessage& frame, DWORD offset)
{
    return std::string(reinterpret_cast<const char*>(frame.Body() + offset), 20);
}

TEST(TableRequests, TrusteeshipAndKickCarryTheNameZeroFilledInTwentyBytes)
{
    FramePtr enter = BuildTrusteeshipRequest(kTrusteeshipEnter, "alice");
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->m_dwId, 0x21Bu);
    ASSERT_EQ(enter->m_dwLength, 24u);
    EXPECT_EQ(BodyWords(*enter)[0], 1u);
    EXPECT_EQ(NameField(*enter, 4), std::string("alice", 5) + std::string(15, '\0'));

    FramePtr timedOut = BuildTrusteeshipRequest(kTrusteeshipTimedOut, "player-one");
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(BodyWords(*timedOut)[0], 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(timedOut->Body() + 4), "player-one");

    FramePtr kick = BuildKickRequest("bob");
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->m_dwId, 0x111u);
    ASSERT_EQ(kick->m_dwLength, 24u);
    EXPECT_EQ(NameField(*kick, 0), std::string("bob", 3) + std::string(17, '\0'));
    // The name fills bytes 0 to 19, so word 5, at byte 20, is the first one after it. In the
    // trusteeship request the order is reversed: the word comes first and the name starts at byte
    // 4.
    EXPECT_EQ(BodyWords(*kick)[5], 8u);
}

TEST(TableRequests, AnOversizeNameIsCutOnACharacterSoThatItsZeroFits)
{
    // Thirty characters against a field of 20 bytes leave 19 characters and the closing zero.
    const std::string longName(30, 'n');
    FramePtr kick = BuildKickRequest(longName.c_str());
    ASSERT_TRUE(kick);
    ASSERT_EQ(kick->m_dwLength, 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kick->Body())), std::string(19, 'n'));
    EXPECT_EQ(BodyWords(*kick)[5], 8u) << "the cut name leaves the word after its field alone";

    FramePtr trustee = BuildTrusteeshipRequest(kTrusteeshipTimedOut, "a-name-that-is-far-too-long-for-the-field");
    ASSERT_TRUE(trustee);
    EXPECT_EQ(trustee->Body()[4 + 19], 0) << "the name stays terminated inside its 20 bytes";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(trustee->Body() + 4)), "a-name-that-is-far-");

    // A double-byte character across the cut goes whole, never its lead byte alone.
    const std::string wide = std::string(18, 'a') + "\xD6\xD0";
    // The name is exactly 20 bytes, one more than the text may take. A plain cut at 19 would keep
    // the 18 letters and the lead byte 0xD6, so the cut has to move back to 18.
    FramePtr split = BuildTrusteeshipRequest(kTrusteeshipLeave, wide.c_str());
    ASSERT_TRUE(split);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(split->Body() + 4)), std::string(18, 'a'));
}

TEST(TableRequests, SeatRequestHasTheChairAsOneByteAndTheMode)
{
    FramePtr sit = BuildSeatRequest(2, kSeatModeSit);
    ASSERT_TRUE(sit);
    EXPECT_EQ(sit->m_dwId, 0x1ABu);
    const std::vector<BYTE> sitBody(sit->Body(), sit->Body() + sit->m_dwLength);
    // The chair is the byte at offset 4 and the mode starts at offset 8: 0 to sit, 1 to watch.
    // Comparing bytes also shows that the three after the chair are zero.
    EXPECT_EQ(sitBody, (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    FramePtr watch = BuildSeatRequest(3, kSeatModeWatch);
    ASSERT_TRUE(watch);
    const std::vector<BYTE> watchBody(watch->Body(), watch->Body() + watch->m_dwLength);
    EXPECT_EQ(watchBody, (std::vector<BYTE>{0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(TableRequests, SettingsReplyPacksTheVersionsAndCopiesTheRecord)
{
    EXPECT_EQ(PackSettingsVersion(0x00AB00CD, 0x00EF0012), 0xABCDEF12u);
    // Only the low byte of each 16-bit half is kept, so the 0xFF high bytes vanish: 0xFF12FF34
    // gives 12 and 34, 0xFF56FF78 gives 56 and 78.
    EXPECT_EQ(PackSettingsVersion(0xFF12FF34, 0xFF56FF78), 0x12345678u);
    GameSettings settings{};
    settings.EnableSound = 1;
    settings.SkinBack = 2;
    FramePtr frame = BuildSettingsReply(settings, 0x00020006, 0x0000000D);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->m_dwId, 0x8000023Au);
    EXPECT_EQ(frame->Extra(), 1u);
    ASSERT_EQ(frame->m_dwLength, 316u);
    // The first word counts the bytes behind the two leading words: 316 - 8 = 308. The record is
    // copied there, from byte 8 on.
    EXPECT_EQ(BodyWords(*frame)[0], 308u);
    EXPECT_EQ(BodyWords(*frame)[1], 0x0206000Du);
    EXPECT_EQ(std::memcmp(frame->Body() + 8, &settings, sizeof(settings)), 0);
}

TEST(MouseRouting, TheLowestEventBitPicksTheSlot)
{
    EXPECT_EQ(MouseSlotOf(0), -1);
    EXPECT_EQ(MouseSlotOf(MOUSE_MOVE), 0);
    // Two events in one mask give one slot: the left button's bit is lower, so slot 1 wins and the
    // right button is ignored.
    EXPECT_EQ(MouseSlotOf(MOUSE_LBUTTON_DOWN | MOUSE_RBUTTON_DOWN), 1);
    EXPECT_EQ(MouseSlotOf(MOUSE_RBUTTON_DBLCLK), 6);
    EXPECT_EQ(MouseSlotOf(0x80), -1) << "bit 7 is no event";
    // The unused bit does not spoil a mask that also holds a real event.
    EXPECT_EQ(MouseSlotOf(0x80 | MOUSE_RBUTTON_UP), 5);
}

TEST(MouseRouting, TickGuardAcceptsAtTheSpacingAndAcrossTheTickWrap)
{
    CTickGuard guard(3000);
    EXPECT_TRUE(guard.Accept(100)) << "the first event has nothing to be close to";
    EXPECT_FALSE(guard.Accept(100 + 2999));
    // This passes only because the refused event at 3099 did not become the new reference;
    // otherwise just one tick would have gone by since the last one.
    EXPECT_TRUE(guard.Accept(100 + 3000));
    // From here to 0x100 is 0x200, or 512 ticks, across the wrap, which is too close. The sum in
    // the last check wraps as well, to 2744, yet is exactly 3000 ticks later. The guard therefore
    // has to compare the unsigned difference, not the tick values themselves.
    guard.Record(0xFFFFFF00u);
    EXPECT_FALSE(guard.IsClear(0x00000100u));
    EXPECT_TRUE(guard.IsClear(0xFFFFFF00u + 3000));
}

}  // namespace
