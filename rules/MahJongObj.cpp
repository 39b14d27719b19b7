/*
 * Keeps the state of one mahjong table: it owns the players, the tiles and the fan judge, and
 * tracks the wall, the seen tiles and the last kong. InitInstance must come first, since it
 * creates those objects and then has OnInitInstance store the parameters, set up the judge and
 * build the kind table. NewHand later clears what belongs to a single hand and leaves the rest
 * standing. Lookups go by chair or by turn position, and SetWind needs the banker to be known.
 * SetFanTree stores new fan tables on disk and has the judge load them from there.
 */
#include "rules/MahJongObj.h"

#include "host/base/gbk.h"
#include "host/kernel/clock.h"
#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"
#include "rules/FanJudge.h"
#include "rules/FanTables.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

// Start of each suit in m_kinds: three numbered suits of 9, winds from 27, dragons from 31, then
// the remaining suits. Winds rank 2 is therefore entry 29. Changing a suit's rank count moves the
// base of each suit after it.
constexpr int kKindBase[kSuitCount] = {0, 9, 18, 27, 31, 34, 38};

bool IsValidPlayerCount(LONG count)
{
    return count >= 1 && count <= kMaxPlayers;
}

} // namespace

CMahJongObj::CMahJongObj()
{
    m_param.playerCount = kMaxPlayers;
}

CMahJongObj::~CMahJongObj()
{
    delete m_pJudge;
    for (CMahjongTile*& tile : m_pTiles) {
        delete tile;
        tile = nullptr;
    }
    for (CMahjongPlayer*& player : m_pPlayers) {
        delete player;
        player = nullptr;
    }
}

// ---- set-up ----

int CMahJongObj::InitInstance(const MahJongInitParam* param)
{
    if (param == nullptr || !IsValidPlayerCount(param->playerCount)) {
        TheLog().Printf("【CMahJongObj::InitInstance】bad init param (player count %d)", param ? param->playerCount : -1);
        return 0;
    }
    // Each slot is deleted before it is filled, so a repeated call replaces objects instead of
    // leaking them. A failure returns 0 and leaves what was created so far in the arrays, where
    // the destructor or the next call frees it.
    for (int i = 0; i < param->playerCount; ++i) {
        delete m_pPlayers[i];
        m_pPlayers[i] = CreatePlayer(i, param->playerCount);
        if (m_pPlayers[i] == nullptr) {
            TheLog().Printf("【CMahJongObj::InitInstance】create %d player failed!", i);
            return 0;
        }
    }
    for (int i = 0; i < kMaxTiles; ++i) {
        delete m_pTiles[i];
        m_pTiles[i] = CreateTile(i);
        if (m_pTiles[i] == nullptr) {
            TheLog().Printf("【CMahJongObj::InitInstance】create %d tile failed!", i);
            return 0;
        }
    }
    if (OnInitInstance(param) == 0) {
        TheLog().Printf("【CMahJongObj::InitInstance】call OnInitInstance() failed!");
        return 0;
    }
    return 1;
}

CMahjongTile* CMahJongObj::CreateTile(int)
{
    // The nothrow form reports exhausted memory as null, which InitInstance tests for; a throwing
    // new would bypass its error path.
    CMahjongTile* tile = new (std::nothrow) CMahjongTile(this);
    if (tile == nullptr)
        TheLog().Printf("【CMahJongObj::CreateTile】malloc failed!");
    return tile;
}

CMahjongPlayer* CMahJongObj::CreatePlayer(int chair, int count)
{
    CMahjongPlayer* player = new (std::nothrow) CMahjongPlayer(chair, count);
    if (player == nullptr)
        TheLog().Printf("【CMahJongObj::CreatePlayer】malloc failed!");
    return player;
}

int CMahJongObj::OnInitInstance(const MahJongInitParam* param)
{
    if (param == nullptr) {
        TheLog().Printf("【CMahJongObj::OnInitInstance】NULL == pMahJongInitParam");
        return 0;
    }
    if (!IsValidPlayerCount(param->playerCount)) {
        TheLog().Printf("【CMahJongObj::OnInitInstance】player count %d out of range", param->playerCount);
        return 0;
    }
    // Stored before the steps below because the judge's mode and switches and the kind table are
    // all taken from m_param.
    m_param = *param;
    delete m_pJudge;
    m_pJudge = new (std::nothrow) CFanJudge(1);
    // A judge whose Init fails stays in m_pJudge and is deleted by the next set-up or by the
    // destructor.
    if (m_pJudge == nullptr || m_pJudge->Init() == 0) {
        TheLog().Printf("【CMahJongObj::OnInitInstance】m_pJudge=%p", static_cast<void*>(m_pJudge));
        return 0;
    }
    m_pJudge->SetGameMode(m_param.gameMode, m_param.option);
    m_pJudge->SetRuleSwitches(m_param.ruleSwitch1, m_param.ruleSwitch2);
    // Both values describe the tables file as it lies on disk now; a successful SetFanTree
    // replaces them with the numbers its caller passes.
    m_nFanVersion = ReadFanTablesVersion(kFanTablesFile);
    m_nFanChecksum = ComputeFanTablesChecksum(kFanTablesFile);
    // No chair is banker yet, so SetWind returns 0 until a valid one is set.
    m_nBanker = -1;
    m_nPrevailingWind = 0;
    BuildKindTable();
    return 1;
}

int CMahJongObj::OnExitInstance()
{
    return TRUE;
}

// Bit n of tileSetFlags enables suit n. Suits up to the dragons count four copies of each kind and
// later suits one, so enabling just the first five gives 34 kinds and a wall of 136 tiles.
void CMahJongObj::BuildKindTable()
{
    m_nWallSize = 0;
    for (int suit = 0; suit < kSuitCount; ++suit) {
        bool enabled = (m_param.tileSetFlags >> suit) & 1;
        int copies = suit <= kSuitDragons ? 4 : 1;
        for (int rank = 0; rank < GetSuitRankCount(suit); ++rank) {
            TileKindEntry& entry = m_kinds[kKindBase[suit] + rank];
            entry = enabled ? TileKindEntry{suit, rank, 0, copies} : TileKindEntry{};
            m_nWallSize += entry.count;
        }
    }
}

void CMahJongObj::SetGameRule(int word, LONG value)
{
    if (word >= 0 && word < kGameRuleWords)
        m_nGameRules[word] = value;
}

// ---- new hand ----

void CMahJongObj::NewHand()
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        if (m_pPlayers[chair] == nullptr)
            continue;
        m_pPlayers[chair]->Reset();
        // The allowance is applied after Reset so that nothing Reset clears can take it away
        // again.
        m_pPlayers[chair]->AdjustCounter(m_nGameRules[kRuleAllowance]);
    }
    for (CMahjongTile* tile : m_pTiles) {
        if (tile)
            tile->Clear();
    }
    ResetHandState();
}

void CMahJongObj::ResetHandState()
{
    m_nBreakChair = -1;
    m_nDice = -1;
    // Forgetting the wall frees nothing: the tiles belong to m_pTiles, through which the
    // destructor deletes them.
    std::fill(std::begin(m_pWall), std::end(m_pWall), nullptr);
    m_nWallHead = m_nWallTail = m_nWallLimit = -1;
    for (int suit = 0; suit < kSuitCount; ++suit) {
        bool enabled = (m_param.tileSetFlags >> suit) & 1;
        for (int rank = 0; rank < GetSuitRankCount(suit); ++rank) {
            TileKindEntry& entry = m_kinds[kKindBase[suit] + rank];
            // An enabled kind keeps the copy count that BuildKindTable gave it and starts over
            // with none seen.
            entry.seen = 0;
            if (!enabled)
                entry.count = 0;
        }
    }
    std::fill(std::begin(m_nSeen), std::end(m_nSeen), 0);
    m_dwWildcard = 0;
    m_nDiscardChair = -1;
    m_pCurDiscardTile = nullptr;
    m_nDrawingChair = -1;
    m_nDrawKind = 0;
    ClearLastKong();
    m_nWildcardKongChair = -1;
    m_bWallEnd = 0;
    m_nKongCount = m_nExposedKongs = m_nConcealedKongs = 0;
    m_bTrackOpening = 0;
    m_nOpeningRuns = 0;
    m_openingDiscards.clear();
    std::fill(std::begin(m_bFirstGo), std::end(m_bFirstGo), 1);
    std::fill(std::begin(m_bFirstDiscard), std::end(m_bFirstDiscard), 1);
}

// ---- lookups ----

CMahjongPlayer* CMahJongObj::GetPlayer(int chair) const
{
    int count = GetPlayerCount();
    // The count check also keeps the modulo below from dividing by zero. Chairs past the last wrap
    // round: with four players, chair 5 means chair 1.
    if (chair < 0 || !IsValidPlayerCount(count))
        return nullptr;
    return m_pPlayers[chair % count];
}

// Unlike GetPlayer this does not wrap, so a chair number past the last player gives null instead
// of somebody else.
CMahjongPlayer* CMahJongObj::GetSeatPlayer(int chair) const
{
    if (chair < 0 || chair >= GetPlayerCount() || chair >= kMaxPlayers)
        return nullptr;
    return m_pPlayers[chair];
}

CMahjongPlayer* CMahJongObj::GetPlayerByOrder(int position) const
{
    int count = GetPlayerCount();
    if (position < 0 || !IsValidPlayerCount(count))
        return nullptr;
    position %= count;
    // Turn positions are assigned separately from chairs, so the holder has to be searched for;
    // null when nobody holds the position.
    for (int chair = 0; chair < count; ++chair) {
        if (m_pPlayers[chair] && m_pPlayers[chair]->GetTurnPosition() == position)
            return m_pPlayers[chair];
    }
    return nullptr;
}

CMahjongPlayer* CMahJongObj::FindPlayerByName(LPCSTR name) const
{
    if (name == nullptr)
        return nullptr;
    for (int chair = 0; chair < GetPlayerCount() && chair < kMaxPlayers; ++chair) {
        // lstrcmpiA ignores case, so of two names that differ only in case the lower chair is
        // returned.
        if (m_pPlayers[chair] && lstrcmpiA(m_pPlayers[chair]->GetName(), name) == 0)
            return m_pPlayers[chair];
    }
    return nullptr;
}

// Steps by turn position, not by chair number. From position 3 of four the lookup is for 4, which
// GetPlayerByOrder wraps to 0.
int CMahJongObj::GetNextChair(int chair) const
{
    const CMahjongPlayer* player = GetPlayer(chair);
    const CMahjongPlayer* next = player ? GetPlayerByOrder(player->GetTurnPosition() + 1) : nullptr;
    return next ? next->GetChair() : -1;
}

int CMahJongObj::GetPrevChair(int chair) const
{
    const CMahjongPlayer* player = GetPlayer(chair);
    // Adding the count less one steps back without going negative, which GetPlayerByOrder would
    // refuse: from position 0 of four it asks for 3.
    const CMahjongPlayer* prev = player ? GetPlayerByOrder(player->GetTurnPosition() + GetPlayerCount() - 1) : nullptr;
    return prev ? prev->GetChair() : -1;
}

int CMahJongObj::GetTileKindEntry(int suit, int rank)
{
    // A suit outside the table is treated as suit 0. The rank is checked only against the end of
    // the whole table, so the caller must keep it within its suit.
    int base = (suit >= 1 && suit < kSuitCount) ? kKindBase[suit] : 0;
    int entry = base + rank;
    return (rank >= 0 && entry < kKindEntries) ? entry : -1;
}

TileKindEntry* CMahJongObj::GetKindEntry(int entry)
{
    return (entry >= 0 && entry < kKindEntries) ? &m_kinds[entry] : nullptr;
}

int CMahJongObj::AddSeenTile(TileCode code, int n)
{
    int kind = GetTileKindIndex(code);
    if (code == 0 || kind >= kSeenKinds)
        return 0;
    m_nSeen[kind] += n;
    return 1;
}

// Compares against four copies of a kind. A self-drawn tile is not expected in the seen count yet,
// so three seen make it the fourth; another player's tile is itself counted and needs four.
int CMahJongObj::IsLastOfKind(TileCode code, bool selfDrawn) const
{
    int kind = GetTileKindIndex(code);
    if (code == 0 || kind >= kSeenKinds)
        return 0;
    return selfDrawn ? m_nSeen[kind] >= 3 : m_nSeen[kind] > 3;
}

int CMahJongObj::IsKongTile(TileCode code) const
{
    return m_pLastKongTile != nullptr && m_pLastKongTile->IsCode(code);
}

// Also drops the current discard, so the tile has to be set after the chair, not before.
void CMahJongObj::SetDiscardChair(int chair)
{
    m_nDiscardChair = chair;
    m_pCurDiscardTile = nullptr;
}

CMahjongTile* CMahJongObj::FindDiscardedTile(TileCode code) const
{
    for (const CMahjongPlayer* player : m_pPlayers) {
        // The loop covers the whole array, so slots without a player arrive as null and are passed
        // over.
        CMahjongTile* tile = player ? player->FindRiverTile(code) : nullptr;
        if (tile)
            return tile;
    }
    return nullptr;
}

CMahjongTile* CMahJongObj::FindMeldTile(TileCode code) const
{
    for (const CMahjongPlayer* player : m_pPlayers) {
        CMahjongTile* tile = player ? player->FindMeldTileByCode(code) : nullptr;
        if (tile)
            return tile;
    }
    return nullptr;
}

void CMahJongObj::ClearLastKong()
{
    m_nLastKongChair = -1;
    m_dwLastKongFlags = 0;
    m_pLastKongTile = nullptr;
    m_nKongSourceChair = -1;
}

int CMahJongObj::SetWind(int wind)
{
    // The prevailing wind is kept even when the banker is missing and the call returns 0.
    m_nPrevailingWind = wind;
    const CMahjongPlayer* banker = GetSeatPlayer(m_nBanker);
    if (banker == nullptr) {
        TheLog().Printf("【CMahJongObj::SetWind(%d)】,banker=%d", wind, m_nBanker);
        return 0;
    }
    int b = banker->GetTurnPosition();
    for (int i = 0; i < GetPlayerCount(); ++i) {
        // Seat winds count from the banker, who gets 0. With the banker at position 2 of four,
        // positions 2, 3, 0 and 1 get winds 0, 1, 2 and 3.
        CMahjongPlayer* player = GetPlayerByOrder(i + b);
        if (player)
            player->SetSeatWind(i);
    }
    return 1;
}

// ---- fan tables ----

int CMahJongObj::SetFanTree(DWORD version, DWORD checksum, const BYTE* bytes, int length)
{
    if (length <= 0 || length > kMaxFanTreeBytes || bytes == nullptr) {
        TheLog().Printf("【CMahJongObj::SetFanTree】refused fan tables of %d bytes", length);
        return 0;
    }
    if (m_pJudge == nullptr) {
        TheLog().Printf("【CMahJongObj::SetFanTree】no judge to load the fan tables");
        return 0;
    }
    // Only the write is worth repeating (another process may hold the file a moment); tables that
    // were written but hold no fan key would load no better the next time.
    for (int attempt = 1; attempt <= kFanTreeAttempts; ++attempt) {
        int loaded = 0;
        if (WriteFanTables(bytes, length, &loaded)) {
            if (loaded == 0) {
                TheLog().Printf("【CMahJongObj::SetFanTree】fan tables of %d bytes hold no fan list", length);
                return 0;
            }
            // The caller's version and checksum are recorded as given, not recomputed, and only
            // once the judge has loaded the tables, so a failed call keeps the old pair.
            m_nFanVersion = int(version);
            m_nFanChecksum = int(checksum);
            return loaded;
        }
        // The wait blocks the calling thread and is skipped after the last attempt, when nothing
        // is left to wait for.
        if (attempt < kFanTreeAttempts)
            Sleep(kFanTreeRetryMs);
    }
    TheLog().Printf("【CMahJongObj::SetFanTree】fan tables not stored after %d attempts", kFanTreeAttempts);
    return 0;
}

// One attempt: the file is replaced whole (never left half written), then loaded. False only when
// the file could not be written; *loaded tells what the judge made of it.
bool CMahJongObj::WriteFanTables(const BYTE* bytes, int length, int* loaded)
{
    try {
        // The explicit length keeps zero bytes in the data from ending the text early.
        std::string_view contents(reinterpret_cast<const char*>(bytes), size_t(length));
        if (!WriteFileAtomically(kFanTablesFile, contents))
            return false;
        *loaded = m_pJudge->LoadFanTables(kFanTablesFile);
        return true;
    } catch (...) {
        // An exception from the write or from the load counts as a failed attempt, so SetFanTree
        // tries again.
        TheLog().Printf("[exception]set fan tree");
        return false;
    }
}
