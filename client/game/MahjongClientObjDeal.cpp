// The deal: the message starts a thread that hands the tiles out grab by grab, paced so the user
// sees it, while server input stays off. The thread holds the table lock for each grab, asks the
// frame for voices and server input without waiting for the UI thread, and stops when asked.
#include "client/game/MahjongClientObj.h"

#include "client/game/TableEnv.h"
#include "platform/log/LogFile.h"

#include <exception>

namespace {

constexpr DWORD kVoiceAction = 5;
constexpr DWORD kVoiceDeal = 14;

}  // namespace

// Checks the whole body before touching the running deal, so a refused message leaves that deal
// going. An accepted one ends the old thread, breaks the wall and stores the codes under the table
// lock, then starts the new thread.
void CMahjongClientObj::OnDeal(const ServerMessage& msg)
{
    CBodyReader body(&msg);
    DWORD chair = 0, dice = 0, n = 0;
    // The limit on n comes before n * 4 is formed: it bounds the writes into m_aDealCodes and
    // keeps the product from wrapping, as 0x40000001 * 4 would wrap to 4.
    if (!body.U32(0, &chair) || !body.U32(4, &dice) || !body.U32(8, &n) || n > kDealCodes ||
        !body.Has(12, n * 4)) {
        TheLog().Printf("【CMahjongClientObj::OnDeal】deal of %u bytes refused", unsigned(msg.m_dwLength));
        return;
    }
    if (GetSeatPlayer(LONG(chair)) == nullptr) {
        TheLog().Printf("【CMahjongClientObj::OnDeal】break chair %u refused", unsigned(chair));
        return;
    }
    // Must come before the table lock is taken: the old thread locks the table in DealGrab, so
    // joining it with the lock held would deadlock.
    StopDeal();
    TheTableLock().Lock();
    BreakWall(LONG(chair), LONG(dice));
    std::fill(std::begin(m_aDealCodes), std::end(m_aDealCodes), 0);
    for (DWORD i = 0; i < n; ++i)
        m_aDealCodes[i] = body.U32Or(12 + 4 * i);
    m_nDealCount = int(n);
    TheTableLock().Unlock();
    // Input goes off before the thread starts, so its "on" at the end always comes last.
    SetInput(FALSE);
    m_bStopDeal = false;
    m_bDealRunning = true;
    try {
        m_dealThread = std::thread(&CMahjongClientObj::DealThreadProc, this);
    } catch (const std::exception& e) {
        m_bDealRunning = false;
        TheLog().Printf("【CMahjongClientObj::OnDeal】no deal thread: %s", e.what());
        // Without a thread the same deal runs on the calling thread, pauses included, and returns
        // here when it is done.
        DealAnimation();
    }
}

// Raises the flag that DealAnimation polls, waits for the thread and lowers the flag for the next
// deal. A thread that has already finished is joined too, because assigning a new std::thread over
// a joinable one ends the program.
void CMahjongClientObj::StopDeal()
{
    m_bStopDeal = true;
    if (m_dealThread.joinable())
        m_dealThread.join();
    m_bStopDeal = false;
}

void CMahjongClientObj::DealThreadProc(CMahjongClientObj* self)
{
    // An exception that leaves a thread function terminates the process, so each one is caught and
    // logged here, and the running flag is still cleared.
    try {
        self->DealAnimation();
    } catch (const std::exception& e) {
        TheLog().Printf("【CMahjongClientObj::DealThreadProc】%s", e.what());
    } catch (...) {
        TheLog().Printf("【CMahjongClientObj::DealThreadProc】unknown exception");
    }
    self->m_bDealRunning = false;
}

void CMahjongClientObj::DealPause(DWORD ms)
{
    if (m_dealPause)
        m_dealPause(ms);
}

// Moves up to count tiles from the wall to one seat under a single lock. nextCode runs on across
// the grabs, and just the user's own tiles use up codes; once m_nDealCount codes are spent, a tile
// keeps the code it has. An empty wall gives false, after the tiles already taken have been dealt.
bool CMahjongClientObj::DealGrab(CMahjongClientPlayer* player, int count, bool own, int* nextCode,
                                 bool bankerExtra)
{
    CMahjongClientTile* tiles[kMaxHandTiles] = {};
    int taken = 0;
    TheTableLock().Lock();
    for (int i = 0; i < count && i < kMaxHandTiles; ++i) {
        // For the banker's extra grab, the last tile alone is taken with a jump along the wall.
        const int jump = bankerExtra && i == count - 1 ? m_param.words4to7[3] : 0;
        auto* tile = static_cast<CMahjongClientTile*>(TakeWallTile(true, jump));
        if (tile == nullptr)
            break;
        if (own && *nextCode < m_nDealCount)
            tile->SetCode(TileCode(m_aDealCodes[(*nextCode)++]));
        tiles[taken++] = tile;
    }
    player->DealTiles(tiles, taken);
    TheTableLock().Unlock();
    if (taken < count) {
        TheLog().Printf("【CMahjongClientObj::DealGrab】chair %d: the wall gave %d of %d tiles", player->GetChair(),
                        taken, count);
        return false;
    }
    return true;
}

void CMahjongClientObj::DealAnimation()
{
    const int count = GetPlayerCount();
    const int grab = m_param.words4to7[1];
    const int passes = m_param.words4to7[2];
    CMahjongClientPlayer* own = OwnPlayer();
    int nextCode = 0;
    int chair = GetBanker();
    bool ok = GetSeatPlayer(chair) != nullptr;
    // Each pass gives every seat 2 * grab tiles. With grab 2, three passes and four seats, that
    // makes 12 tiles each; the closing round adds 2 for its first seat and 1 for the others,
    // giving 14 and 13.
    for (int pass = 0; ok && pass < passes; ++pass) {
        for (int k = 0; ok && k < count; ++k) {
            // Polled before each grab, so StopDeal waits for one grab and its pause at the
            // longest.
            if (DealStopped())
                return;
            CMahjongClientPlayer* player = ClientPlayer(chair);
            ok = DealGrab(player, 2 * grab, player == own, &nextCode, false);
            PlayVoice(kVoiceAction, kVoiceDeal);
            MarkScene();
            DealPause(kDealTilePauseMs);
            chair = GetNextChair(chair);
        }
    }
    if (DealStopped())
        return;
    const DWORD ack = DWORD(GetOwnChair());
    Send(kDealAckId, &ack, 1);
    for (int k = 0; ok && k < count; ++k) {
        if (DealStopped())
            return;
        CMahjongClientPlayer* player = ClientPlayer(chair);
        ok = DealGrab(player, k == 0 ? 2 : 1, player == own, &nextCode, k == 0);
        PlayVoice(kVoiceAction, kVoiceDeal);
        MarkScene();
        DealPause(kDealTilePauseMs);
        chair = GetNextChair(chair);
    }
    SetInput(TRUE);
}
