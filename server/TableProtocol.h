#pragma once
// Message ids and small body helpers of the table protocol as this server speaks it: what the
// client reads and what it sends back. Bodies are little-endian 32-bit words unless said.

#include "platform/net/ServerMessage.h"
#include "rules/TileCode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace table_ids {
// Connection level.
constexpr DWORD kLogin = 0x200;
constexpr DWORD kLoginReply = 0x80000200;
constexpr DWORD kKeepAlive = 0x201;
constexpr DWORD kQuit = 0x202;
constexpr DWORD kQuitToo = 0x203;
constexpr DWORD kReadyPlatform = 0x208;
constexpr DWORD kTrusteeship = 0x21A;
constexpr DWORD kTrusteeshipReply = 0x8000021A;
constexpr DWORD kTrusteeshipTimeout = 0x21B;
constexpr DWORD kTrusteeshipState = 0x8000021B;
// The server has ended the game: its client closes (without the quit question or a notice).
constexpr DWORD kGameEnded = 0x80000219;
// The room's option word after the login; bit 0: a seat may be handed to the table and left.
constexpr DWORD kRoomOptions = 0x8000021C;
constexpr DWORD kRoomOptionTrusteeship = 1;
constexpr DWORD kTrusteeOn = 0x229;
constexpr DWORD kTrusteeOff = 0x22A;
constexpr DWORD kResultChoice = 0x174;
// Table set-up and hand start.
constexpr DWORD kBaseInfo = 0xB001;
constexpr DWORD kTableState = 0xB002;
constexpr DWORD kReady = 0xB003;
constexpr DWORD kReadyReply = 0x8000B003;
constexpr DWORD kFanTables = 0xB004;
constexpr DWORD kOrder = 0xB005;
constexpr DWORD kWind = 0xB006;
constexpr DWORD kNewHand = 0xB008;
constexpr DWORD kNewHandReply = 0x8000B008;
constexpr DWORD kQuitState = 0xB009;
constexpr DWORD kStake = 0xB00A;
constexpr DWORD kStakes = 0x8000B00A;
constexpr DWORD kBuildWall = 0xB010;
constexpr DWORD kDice = 0xB011;
constexpr DWORD kDeal = 0xB012;
constexpr DWORD kDealAck = 0x8000B012;
constexpr DWORD kOffer = 0xB014;
constexpr DWORD kOfferReply = 0x8000B014;
// Game actions.
constexpr DWORD kFlower = 0xB015;
constexpr DWORD kDiscard = 0xB016;
constexpr DWORD kDraw = 0xB017;
constexpr DWORD kChow = 0xB019;
constexpr DWORD kPong = 0xB01A;
constexpr DWORD kKong = 0xB01B;
constexpr DWORD kWinRequest = 0xB01C;
constexpr DWORD kWin = 0x8000B01C;
constexpr DWORD kGameInfo = 0xB01D;
constexpr DWORD kPhrase = 0xB020;
constexpr DWORD kNotify = 0xB021;
constexpr DWORD kPlayerList = 0xB066;
constexpr DWORD kOwnSeat = 0xB067;
constexpr DWORD kShownTriple = 0xB0A1;
constexpr DWORD kShownTile = 0xB0A2;
// Seats and watchers.
constexpr DWORD kKick = 0x111;
constexpr DWORD kSeatChange = 0x1AB;
constexpr DWORD kSeatChangeReply = 0x800001AB;
constexpr DWORD kWatchMode = 0xB069;
constexpr DWORD kWatcherView = 0x8000B007;
// Small table-level messages.
constexpr DWORD kTextUpdate = 0x23D;
constexpr DWORD kScoreNotice = 0x23E;
constexpr DWORD kPlayerField = 0xB022;
constexpr DWORD kHandCodes = 0xB060;
constexpr DWORD kDeclaredState = 0xB062;
constexpr DWORD kSoundRelay = 0x66100;
} // namespace table_ids

// Offer flag of 0xB014 for the own turn (the claim flags are in ComputerPlayer.h).
constexpr DWORD kOfferOwnTurn = 0x20;

// 0xB021 sub-codes this server sends.
constexpr DWORD kNotifyWindows = 16;
constexpr DWORD kNotifyPlayBegins = 3;  // once every seat has its hand, before the first turn

// 0xB002: 48 words. Word 32 the rule flags (0x80: the stakes are multiplied), word 33 the base
// score, 36 the fan cap, 37 the fewest fans a hand counts (the client's ready panel shows the three),
// 43-46 the chairs' ready flags, 47 the scrambling switch.
constexpr DWORD kTableStateWords = 48;
constexpr int kStateRuleFlags = 32;
constexpr int kStateBaseScore = 33;
constexpr int kStateFanCap = 36;
constexpr int kStateLeastFans = 37;
constexpr int kStateReadyFlags = 43;
constexpr int kStateScramble = 47;
constexpr DWORD kRuleStakes = 0x80;

// 0xB00A to a client {chair, highest index, seconds}; its answer {chair, index 0-4, 0}; 0x8000B00A
// to all {index of chairs 0-3, 1}: a chair's multiple is 1 << index.
constexpr DWORD kHighestStake = 4;
constexpr DWORD kStakeBody = 12;
constexpr int kLongestStakeSeconds = 99;  // the chooser shows two digits
// A client counts a hand's results down from 30 seconds once it has shown the win, then readies by
// itself: the table waits that long for the ready, and a little more, whatever the countdown.
constexpr int kResultsWaitSeconds = 40;
// 0xB020 {chair, name in 20 bytes, user number, 0, phrase id}: the table passes it on as it came.
constexpr DWORD kPhraseBody = 36;

// 0xB008: word 0 set for a drawn hand, word 1 the hand's number, words 2-5 the hand's scores and
// 6-9 the running totals; then every chair's hand laid open: its tile count at body offset 40 +
// 4 * chair and its codes (room for 20) at 56 + 80 * chair.
constexpr DWORD kResultDrawnWord = 0;
constexpr DWORD kResultScoresOffset = 8;
constexpr DWORD kResultBalancesOffset = 24;
constexpr DWORD kResultHandCountsOffset = 40;
constexpr DWORD kResultHandCodesOffset = 56;
constexpr DWORD kResultHandSlots = 20;
// Four result rows of 656 bytes from body offset 384, one per chair. A row holds the chair at
// offset 0 and its win value at 8 (the fan total for the winner, -1 for every other row); the
// winner's row is the judge's result (its fan flags, result type, groups, tiles and group
// count in place) with the winning code at 0x214, the count of groups laid down before the win
// at 0x284, the win flags at 0x288 and the worth of the wind-run fan at 0x28C.
constexpr DWORD kResultRowsOffset = 384;
constexpr DWORD kResultRowSize = 656;
constexpr DWORD kRowChair = 0;
constexpr DWORD kRowWinValue = 8;
constexpr DWORD kRowWinningCode = 0x214;
constexpr DWORD kRowFixedGroups = 0x284;
constexpr DWORD kRowWinFlags = 0x288;
constexpr DWORD kRowWindRunValue = 0x28C;
constexpr LONG kRowNoWin = -1;
// After the rows, the four running totals at body offset 3108 and the rest of the client's
// result record (3148 bytes with the header), which the result window needs whole.
constexpr DWORD kResultTotalsOffset = 3108;
constexpr DWORD kNewHandBody = 3140;
// The win request's body.
constexpr DWORD kWinRequestBody = 508;
constexpr DWORD kScrambleKey = 0x5A3C9E17;

// A body assembled word by word.
class CBodyWriter {
public:
    CBodyWriter& U32(DWORD value);
    CBodyWriter& U16(WORD value);
    // Text in a field of width bytes, cut so that its zero fits; the rest zero.
    CBodyWriter& Text(const std::string& text, DWORD width);
    CBodyWriter& Bytes(const void* data, size_t length);
    CBodyWriter& Zeros(size_t count);
    // Overwrites the word at a byte offset already written.
    void PutU32(size_t offset, DWORD value);
    size_t Size() const { return m_bytes.size(); }
    std::vector<BYTE>& Raw() { return m_bytes; }
    FramePtr Frame(DWORD id, DWORD extra = 0) const;

private:
    std::vector<BYTE> m_bytes;
};

// The transform of the three scrambled game messages (0xB011, 0xB012, 0xB016) and its inverse.
void ScramblePayload(BYTE* body, DWORD id, size_t length);
void UnscramblePayload(BYTE* body, DWORD id, size_t length);

// Whether the id's body goes scrambled when the table asks for it.
constexpr bool IsScrambledId(DWORD id)
{
    return id == table_ids::kDice || id == table_ids::kDeal || id == table_ids::kDiscard;
}

// 0x23D: a word and the table's text; the client keeps at most 1024 bytes of it.
constexpr DWORD kTextUpdateField = 1024;
FramePtr BuildTextUpdate(DWORD word, const std::string& text);
// 0x23E: a player's name (20 bytes) and its new score in body word 5.
FramePtr BuildScoreNotice(const std::string& name, LONG score);
// 0xB022 {chair, kind, value}; the client stores the value for kind 3.
constexpr DWORD kPlayerFieldKind = 3;
FramePtr BuildPlayerField(int chair, DWORD kind, DWORD value);
// 0xB060 {n, n codes leaving the hand, the n codes taking their places}; null for n outside 1-14.
FramePtr BuildHandCodes(const TileCode* leaving, const TileCode* arriving, int n);
// 0xB062 {chair, 0, 1 when the chair's declared state is the win declaration}.
FramePtr BuildDeclaredState(int chair, bool declared);
// The largest body of a sound object's record the table relays (0x66100).
constexpr DWORD kSoundRelayBody = 4096;

// The text of our own fan tables: every mode and colour list present, version 1000.
std::string BuildFanTablesText();
