/*
 * Maps message ids to the frame's handlers and decodes message bodies. kRoutes is the one table
 * behind FindServerRoute and ServerRoutes; its ids are ordered as unsigned words, so those with
 * the top bit set come last, and a row put in out of order can make the search miss rows. Several
 * ids may share a handler, which can tell them apart by the message's id, as OnTrusteeNotice does.
 * UnscramblePayload and MovesHandOn take the id directly and do not consult the table.
 */
#include "client/frame/ServerDispatch.h"

#include "client/frame/MainFrame.h"

#include <algorithm>
#include <iterator>

namespace {

// XORed with the message id, so the key bytes change with the id, and a body decoded under the
// wrong id comes out garbled.
constexpr DWORD kPayloadKey = 0x5A3C9E17;

using K = ServerRouteKind;

// Sorted by id (as unsigned words): FindServerRoute searches it by halves.
const ServerRoute kRoutes[] = {
    {0x205, K::Handled, 0, false, &CMainFrame::OnResultRefresh, "result window refresh"},
    {0x229, K::Handled, 1, false, &CMainFrame::OnTrusteeNotice, "trusteeship on"},
    {0x22A, K::Handled, 1, false, &CMainFrame::OnTrusteeNotice, "trusteeship off"},
    {0x23A, K::Handled, 0, false, &CMainFrame::OnSettingsQuery, "settings query"},
    {0x23B, K::Handled, 8, false, &CMainFrame::OnExchangeRequest, "exchange request"},
    {0x23D, K::Handled, 4, false, &CMainFrame::OnTextUpdate, "text update"},
    {0x23E, K::Handled, 24, false, &CMainFrame::OnScoreNotice, "player notice"},
    {0x241, K::Handled, 16, false, &CMainFrame::OnGameInfoDialog, "game information"},
    {0x250, K::Handled, 4, false, &CMainFrame::OnPlayerLeft, "player left"},
    {0xB001, K::Handled, 32, false, &CMainFrame::OnReqBaseInfo, "base information"},
    {0xB002, K::Handled, 192, false, &CMainFrame::OnTableState, "table state"},
    {0xB004, K::Handled, 8, false, &CMainFrame::OnFanTables, "fan tables"},
    {0xB005, K::Handled, 24, false, &CMainFrame::OnOrder, "order"},
    {0xB006, K::Handled, 4, false, &CMainFrame::OnWind, "wind"},
    {0xB008, K::Handled, 8, false, &CMainFrame::OnNewHandMessage, "new hand"},
    {0xB009, K::Handled, 8, false, &CMainFrame::OnQuitStateWords, "game state"},
    {0xB00A, K::Handled, 12, false, &CMainFrame::OnStakeRequest, "stake request"},
    {0xB00B, K::Handled, 4, false, &CMainFrame::OnSeatAnimationMessage, "animation"},
    {0xB010, K::Handled, 4, false, &CMainFrame::OnBuildWallMessage, "wall"},
    {0xB011, K::Handled, 12, true, &CMainFrame::ThrowDice, "dice"},
    {0xB012, K::Handled, 4, true, &CMainFrame::OnDealMessage, "deal"},
    {0xB014, K::Handled, 16, false, &CMainFrame::OnReqRequest, "turn"},
    {0xB015, K::Handled, 4, false, &CMainFrame::OnFlowerMessage, "flower"},
    {0xB016, K::Handled, 16, true, &CMainFrame::OnDiscardMessage, "discard"},
    {0xB017, K::Handled, 4, false, &CMainFrame::OnDrawMessage, "draw"},
    {0xB018, K::Handled, 28, false, &CMainFrame::OnDeclareMessage, "declaration"},
    {0xB019, K::Handled, 4, false, &CMainFrame::OnClaimMessage, "chow"},
    {0xB01A, K::Handled, 4, false, &CMainFrame::OnClaimMessage, "pong"},
    {0xB01B, K::Handled, 16, false, &CMainFrame::OnKongMessage, "kong"},
    {0xB01D, K::Handled, 8, false, &CMainFrame::OnGameInfo, "game information"},
    {0xB020, K::Handled, 36, false, &CMainFrame::OnPhrase, "phrase"},
    {0xB021, K::Handled, 4, false, &CMainFrame::OnTableNotify, "notification"},
    {0xB022, K::Handled, 12, false, &CMainFrame::OnPlayerField, "player field"},
    {0xB023, K::Handled, 8, false, &CMainFrame::OnInputResume, "server-input resume"},
    {0xB030, K::Ignored, 0, false, nullptr, "empty"},
    {0xB040, K::Handled, 0, false, &CMainFrame::OnNoticeText, "text"},
    {0xB060, K::Handled, 4, false, &CMainFrame::OnHandCodesChanged, "player update"},
    {0xB062, K::Handled, 12, false, &CMainFrame::OnDeclaredStateCheck, "player update"},
    {0xB063, K::Ignored, 0, false, nullptr, "empty"},
    {0xB066, K::Handled, 4, false, &CMainFrame::OnPlayerInfoList, "player list"},
    {0xB067, K::Handled, 4, false, &CMainFrame::OnOwnSeat, "own seat"},
    {0xB068, K::Handled, 4, false, &CMainFrame::OnOwnPlayerValue, "own player"},
    {0xB069, K::Handled, 8, false, &CMainFrame::OnWatchMode, "watch mode"},
    {0xB093, K::Ignored, 0, false, nullptr, "settings read"},
    {0xB0A0, K::Handled, 4, false, &CMainFrame::OnTableUpdateMessage, "table update"},
    {0xB0A1, K::Handled, 4, false, &CMainFrame::OnShownTripleMessage, "shown triple"},
    {0xB0A2, K::Handled, 4, false, &CMainFrame::OnShownTileMessage, "shown tile"},
    {0x66100, K::Handled, 0, false, &CMainFrame::OnSoundRelay, "relay"},
    {0x800001AB, K::Handled, 0, false, &CMainFrame::OnSeatChanged, "seat change"},
    {0x8000021A, K::Handled, 1, false, &CMainFrame::OnTrusteeNotice, "trusteeship"},
    {0x8000021B, K::Handled, 5, false, &CMainFrame::OnTrusteeState, "trusteeship"},
    {0x8000023C, K::Handled, 0, false, &CMainFrame::OnExchangeReply, "exchange reply"},
    {0x80000242, K::Handled, 0, false, &CMainFrame::OnRewardReply, "reward reply"},
    {0x8000B003, K::Handled, 4, false, &CMainFrame::OnReadyReply, "ready"},
    {0x8000B007, K::Handled, 4, false, &CMainFrame::OnWatcherView, "watcher view"},
    {0x8000B00A, K::Handled, 20, false, &CMainFrame::OnStakes, "stakes"},
    {0x8000B014, K::Handled, 12, false, &CMainFrame::OnOptionCheck, "option check"},
    {0x8000B01C, K::Handled, 16, false, &CMainFrame::OnWinShown, "win"},
    {0x8000B01E, K::Ignored, 0, false, nullptr, "empty"},
    {0x8000B031, K::Ignored, 0, false, nullptr, "empty"},
    {0x8000B032, K::Handled, 12, false, &CMainFrame::OnCounterReply, "counter"},
    {0x8000B061, K::Ignored, 0, false, nullptr, "empty"},
    {0x8000B088, K::Ignored, 0, false, nullptr, "empty"},
    {0x8000B090, K::Ignored, 0, false, nullptr, "empty"},
};

}  // namespace

// Decodes the body in place: each byte is rotated right by its index modulo 8 and XORed with key
// bytes. Because of the rotation this does not undo itself, so a body must pass through here only
// once.
void UnscramblePayload(BYTE* body, DWORD id, int length)
{
    if (body == nullptr || length < 1)
        return;
    const DWORD k = id ^ kPayloadKey;
    // The key bytes do not follow the word's own byte order: k = 0x11223344 gives 0x22, 0x33,
    // 0x44, 0x11.
    const BYTE key[4] = {BYTE(k >> 16), BYTE(k >> 8), BYTE(k), BYTE(k >> 24)};
    for (int i = 0; i < length; ++i) {
        const unsigned c = body[i];
        // The shift runs from 0 to 7 and the key index from 0 to 3, so the pattern repeats every 8
        // bytes; a byte's result depends on its position, not on its neighbours.
        const unsigned s = unsigned(i % 8);
        const int j = i % 4;
        const int j2 = (j + 1) % 4;
        // The upper 8 - s bits of c move down. For i = 3 and c = 0xB4, s is 3: 0xB4 >> 3 is 0x16,
        // XORed with key[3] and cut to five bits by the mask 0x1F.
        const unsigned low = ((c >> s) ^ key[j]) & (0xFFu >> s);
        // The s bits shifted out above return at the top, under the next key byte. In the same
        // example 0xB4 << 5 leaves 0x80, XORed with key[0] under the mask 0xE0; before the XORs
        // the two parts join to 0x96. With s = 0 nothing was shifted out and the low part is the
        // whole byte.
        const unsigned high = s == 0 ? 0u : ((((c << (8 - s)) & 0xFFu) ^ key[j2]) & ((0xFFu << (8 - s)) & 0xFFu));
        body[i] = BYTE(high | low);
    }
}

// A row that is found may be of kind Ignored, whose handler is null, so a caller has to check for
// that before calling it.
const ServerRoute* FindServerRoute(DWORD id)
{
    const ServerRoute* end = kRoutes + sizeof(kRoutes) / sizeof(kRoutes[0]);
    const ServerRoute* found =
        std::lower_bound(kRoutes, end, id, [](const ServerRoute& route, DWORD key) { return route.id < key; });
    // The search gives the first row not below id, which may be another one: 0xB013 lands on
    // 0xB014 and yields null. An id above the last row gives end, which must be ruled out before
    // the row is read.
    return found != end && found->id == id ? found : nullptr;
}

// Hands out the table itself, not a copy, valid for the whole run; count must not be null.
const ServerRoute* ServerRoutes(int* count)
{
    *count = int(sizeof(kRoutes) / sizeof(kRoutes[0]));
    return kRoutes;
}

// True for the messages listed here, such as deal, draw, discard and win; the dice (0xB011) and
// the turn (0xB014) give false. The list is separate from kRoutes, so a new message that counts as
// a move has to be added here too, in any order.
bool MovesHandOn(DWORD id)
{
    static const DWORD kMoves[] = {0xB008, 0xB010, 0xB012, 0xB015, 0xB016, 0xB017, 0xB018,
                                   0xB019, 0xB01A, 0xB01B, 0xB0A1, 0xB0A2, 0x8000B01C};
    return std::find(std::begin(kMoves), std::end(kMoves), id) != std::end(kMoves);
}
