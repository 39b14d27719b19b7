#include "rules/MahjongPlayer.h"

#include "host/base/gbk.h"
#include "platform/log/LogFile.h"
#include "rules/MahjongTile.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsDrawCount(int count)
{
    return count % 3 == 2;
}

bool IsListed(const CMahjongTile* tile, CMahjongTile* const* list, int count)
{
    for (int i = 0; i < count; ++i) {
        if (list[i] == tile)
            return true;
    }
    return false;
}

} // namespace

CMahjongPlayer::CMahjongPlayer(int chair, int count) : m_nChair(chair), m_nTurnPosition(count - chair - 1)
{
    InitializeCriticalSection(&m_lock);
}

CMahjongPlayer::~CMahjongPlayer()
{
    DeleteCriticalSection(&m_lock);
}

int CMahjongPlayer::SetClaimState(int state, int selfDrawRestricted, int kongAllowed)
{
    m_nClaim[1] = state;
    m_nClaim[2] = selfDrawRestricted;
    m_nClaim[3] = kongAllowed;
    return kongAllowed;
}

void CMahjongPlayer::ClearTiles()
{
    CSectionLock hold(&m_lock);
    std::fill(std::begin(m_pHand), std::end(m_pHand), nullptr);
    m_nHandCount = 0;
    m_pDrawnTile = nullptr;
    for (auto& meld : m_pMelds)
        std::fill(std::begin(meld), std::end(meld), nullptr);
    std::fill(std::begin(m_nMeldKinds), std::end(m_nMeldKinds), 0);
    m_nMeldCount = 0;
    std::fill(std::begin(m_pShown), std::end(m_pShown), nullptr);
    m_nShownCount = 0;
    std::fill(std::begin(m_pRiver), std::end(m_pRiver), nullptr);
    m_nRiverCount = 0;
    std::fill(std::begin(m_pFlowers), std::end(m_pFlowers), nullptr);
    m_nFlowerCount = 0;
}

void CMahjongPlayer::ClearHandState()
{
    ClearTiles();
    m_judgeResult = WinCheckResult{};
    m_nCounter = 0;
    std::fill(std::begin(m_nClaim), std::end(m_nClaim), 0);
    m_nConsecutiveChows = 0;
    m_nConsecutivePongs = 0;
    m_nConsecutiveKongs = 0;
    m_nDiscardsMade = 0;
    m_nStakeMultiple = -1;
}

void CMahjongPlayer::ClearAll(int, int)
{
    ClearHandState();
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szSecondName, 0, sizeof(m_szSecondName));
    std::memset(m_szNameCopy, 0, sizeof(m_szNameCopy));
    std::memset(m_szSecondNameCopy, 0, sizeof(m_szSecondNameCopy));
    std::fill(std::begin(m_dwInfo), std::end(m_dwInfo), 0);
    m_nSeatWind = -1;
    m_dwActionMask = 0;
    m_nStackCount = 0;
    m_nStatusValue = 0;
    m_dwStatus = 0;
    std::fill(std::begin(m_nClientWords), std::end(m_nClientWords), 0);
    m_nClientWord = 0;
    m_nScore = 0;
    m_nTotal = 0;
    m_nRecordWord = 0;
    m_nWins = 0;
    m_nLosses = 0;
    m_nDraws = 0;
    m_bInfoPresent = 0;
}

void CMahjongPlayer::Reset()
{
    ClearHandState();
}

int CMahjongPlayer::QueryFlag()
{
    return 0;
}

CMahjongTile* CMahjongPlayer::GetDiscardCandidate()
{
    CSectionLock hold(&m_lock);
    if (m_nHandCount == 0)
        return nullptr;
    CMahjongTile* tile = m_pDrawnTile ? m_pDrawnTile : m_pHand[m_nHandCount - 1];
    int state = GetClaimState();
    if (!tile->IsWildcard() || state == 1 || state == 2)
        return tile;
    for (int i = 0; i < m_nHandCount; ++i) {
        tile = m_pHand[i];
        if (!tile->IsWildcard())
            break;
    }
    return tile;
}

int CMahjongPlayer::AddFlower(CMahjongTile* tile)
{
    CSectionLock hold(&m_lock);
    if (tile == nullptr || m_nFlowerCount >= kMaxFlowers) {
        TheLog().Printf("【CMahjongPlayer::AddFlower】chair %d: no room for a flower (%d)", m_nChair, m_nFlowerCount);
        return 0;
    }
    RemoveHandTile(tile);
    return PushFlower(tile) ? 1 : 0;
}

int CMahjongPlayer::AddShownTile(CMahjongTile* tile)
{
    CSectionLock hold(&m_lock);
    if (tile == nullptr || m_nShownCount >= kMaxShownTiles) {
        TheLog().Printf("【CMahjongPlayer::AddShownTile】chair %d: no room for a shown tile (%d)", m_nChair, m_nShownCount);
        return 0;
    }
    RemoveHandTile(tile);
    m_pShown[m_nShownCount++] = tile;
    return 1;
}

int CMahjongPlayer::DrawTile(CMahjongTile* tile, int kind)
{
    if (!AddHandTile(tile))
        return 0;
    m_nConsecutiveChows = 0;
    m_nConsecutivePongs = 0;
    if (kind != 4)
        m_nConsecutiveKongs = 0;
    return 1;
}

int CMahjongPlayer::DiscardTile(CMahjongTile* tile, int)
{
    CSectionLock hold(&m_lock);
    if (tile == nullptr || m_nRiverCount >= kMaxRiverTiles) {
        TheLog().Printf("【CMahjongPlayer::DiscardTile】chair %d: no room in the river (%d)", m_nChair, m_nRiverCount);
        return 0;
    }
    RemoveHandTile(tile);
    AddDiscard(tile);
    return ++m_nDiscardsMade;
}

int CMahjongPlayer::Chow(CMahjongTile*, CMahjongTile* tiles[3], int)
{
    int meld = AddMeld(kMeldChow, tiles, 3);
    if (meld >= 0) {
        ++m_nConsecutiveChows;
        m_nConsecutivePongs = 0;
        m_nConsecutiveKongs = 0;
    }
    return meld;
}

int CMahjongPlayer::Pong(CMahjongTile*, CMahjongTile* tiles[3], int)
{
    int meld = AddMeld(kMeldPong, tiles, 3);
    if (meld >= 0) {
        ++m_nConsecutivePongs;
        m_nConsecutiveChows = 0;
        m_nConsecutiveKongs = 0;
    }
    return meld;
}

int CMahjongPlayer::Kong(CMahjongTile* claimed, CMahjongTile* tiles[], int n, int)
{
    int meld = AddMeld(claimed ? kMeldExposedKong : kMeldConcealedKong, tiles, n);
    if (meld >= 0) {
        ++m_nConsecutiveKongs;
        m_nConsecutiveChows = 0;
        m_nConsecutivePongs = 0;
    }
    return meld;
}

int CMahjongPlayer::AddTriple(CMahjongTile* tiles[3])
{
    return AddMeld(kMeldTriple, tiles, 3);
}

int CMahjongPlayer::ReplaceHandCodes(const TileCode* oldCodes, const TileCode* newCodes, int n)
{
    if (oldCodes == nullptr || newCodes == nullptr)
        return 0;
    CSectionLock hold(&m_lock);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < m_nHandCount; ++k) {
            if (m_pHand[k]->IsCode(oldCodes[i])) {
                m_pHand[k]->SetCode(newCodes[i]);
                break;
            }
        }
    }
    return 0;
}

void CMahjongPlayer::CopyName(char (&dst)[kPlayerNameSize], const char (&src)[kPlayerNameSize])
{
    // The record's field need not end in a zero: bound the copy by the field.
    char field[kPlayerNameSize + 1] = {};
    std::memcpy(field, src, kPlayerNameSize);
    lstrcpynA(dst, field, kPlayerNameSize);
}

void CMahjongPlayer::SetPlayerInfo(const PlayerRecord& record)
{
    Reset();
    CopyName(m_szName, record.name);
    CopyName(m_szSecondName, record.secondName);
    std::memcpy(m_szNameCopy, m_szName, sizeof(m_szName));
    std::memcpy(m_szSecondNameCopy, m_szSecondName, sizeof(m_szSecondName));
    m_dwInfo[0] = DWORD(record.words[0]);
    m_dwInfo[2] = DWORD(record.words[3]);
    m_nTotal = record.words[1];
    m_nRecordWord = record.words[2];
    m_dwStatus = DWORD(record.words[4]);
    LONG chair = record.words[5];
    if (chair >= 0 && chair < 4)
        m_nChair = chair;
    else
        TheLog().Printf("【CMahjongPlayer::SetPlayerInfo】%s: chair %d out of range, keeping %d", m_szName, chair, m_nChair);
    m_bInfoPresent = 1;
}

void CMahjongPlayer::ClearStatus(DWORD bits)
{
    m_dwStatus &= ~bits;
    if (bits == kStatusWithValue)
        m_nStatusValue = 0;
}

int CMahjongPlayer::UpdateScore(const CMessageView& result)
{
    int c = m_nChair;
    if (c < 0 || c > 3 || !result.HasWords(20 + c)) {
        TheLog().Printf("【CMahjongPlayer::UpdateScore】chair %d: result of %u bytes too short", c, unsigned(result.GetLength()));
        return 0;
    }
    LONG change = LONG(result.GetWord(15 + c));
    m_nScore += change;
    m_nTotal = LONG(result.GetWord(19 + c));
    if (change > 0)
        ++m_nWins;
    else if (change < 0)
        ++m_nLosses;
    else if (result.GetWord(2) != 0)
        ++m_nDraws;
    return 1;
}

CMahjongTile* CMahjongPlayer::FindTile(TileCode code, bool fromEnd) const
{
    return FindTileExcept(code, fromEnd, nullptr, 0);
}

CMahjongTile* CMahjongPlayer::FindTileExcept(TileCode code, bool fromEnd, CMahjongTile* const* skip, int skipCount) const
{
    for (int k = 0; k < m_nHandCount; ++k) {
        int i = (fromEnd && !m_bOwnSeat) ? m_nHandCount - 1 - k : k;
        CMahjongTile* tile = m_pHand[i];
        if (IsListed(tile, skip, skipCount))
            continue;
        if (!m_bOwnSeat || tile->IsCode(code))
            return tile;
    }
    return nullptr;
}

CMahjongTile* CMahjongPlayer::FindFlowerInHand() const
{
    for (int i = 0; i < m_nHandCount; ++i) {
        if (m_pHand[i]->IsFlower())
            return m_pHand[i];
    }
    return nullptr;
}

CMahjongTile* CMahjongPlayer::FindTileMatchingTriple() const
{
    for (int i = 0; i < m_nHandCount; ++i) {
        for (int m = 0; m < m_nMeldCount; ++m) {
            if (m_nMeldKinds[m] != kMeldTriple)
                continue;
            for (int t = 0; t < 3; ++t) {
                if (m_pMelds[m][t] && m_pHand[i]->IsSameKind(*m_pMelds[m][t]))
                    return m_pHand[i];
            }
        }
    }
    return nullptr;
}

CMahjongTile* CMahjongPlayer::FindRiverTile(TileCode code) const
{
    for (int i = 0; i < m_nRiverCount; ++i) {
        if (m_pRiver[i]->IsCode(code))
            return m_pRiver[i];
    }
    return nullptr;
}

CMahjongTile* CMahjongPlayer::FindMeldTileByCode(TileCode code) const
{
    for (int m = 0; m < m_nMeldCount; ++m) {
        for (CMahjongTile* tile : m_pMelds[m]) {
            if (tile && tile->IsCode(code))
                return tile;
        }
    }
    return nullptr;
}

int CMahjongPlayer::FindPongMeld(int suit, int rank) const
{
    for (int m = 0; m < m_nMeldCount; ++m) {
        if (m_nMeldKinds[m] == kMeldPong && m_pMelds[m][0] && m_pMelds[m][0]->IsKind(suit, rank))
            return m;
    }
    return -1;
}

CMahjongTile* CMahjongPlayer::GetMeldTile(int meld, int i) const
{
    if (meld < 0 || meld >= m_nMeldCount || i < 0 || i >= kMeldTiles)
        return nullptr;
    return m_pMelds[meld][i];
}

void CMahjongPlayer::SetHandTiles(const TileCode* codes, int n, TileCode drawnCode)
{
    CSectionLock hold(&m_lock);
    if (codes == nullptr) {
        for (int i = 0; i < m_nHandCount; ++i)
            m_pHand[i]->SetCode(0);
        return;
    }
    for (int i = 0; i < n && i < m_nHandCount; ++i)
        m_pHand[i]->SetCode(codes[i]);
    if (n > 0 && IsDrawCount(n))
        m_pDrawnTile = FindTile(drawnCode, true);
}

int CMahjongPlayer::AdjustCounter(int delta)
{
    m_nCounter += delta;
    return m_nCounter;
}

bool CMahjongPlayer::IsActionAllowed(int kind, int chair) const
{
    if (kind == kActionKong)
        return GetKongAllowed() != 0;
    if (kind == kActionWin)
        return GetSelfDrawRestricted() == 0 || chair == m_nChair;
    return false;
}

bool CMahjongPlayer::AddHandTile(CMahjongTile* tile)
{
    CSectionLock hold(&m_lock);
    if (tile == nullptr || m_nHandCount >= kMaxHandTiles) {
        TheLog().Printf("【CMahjongPlayer::AddHandTile】chair %d: no room in the hand (%d)", m_nChair, m_nHandCount);
        return false;
    }
    m_pHand[m_nHandCount++] = tile;
    m_pDrawnTile = IsDrawCount(m_nHandCount) ? tile : nullptr;
    return true;
}

void CMahjongPlayer::RemoveHandTile(CMahjongTile* tile)
{
    CSectionLock hold(&m_lock);
    CMahjongTile** end = m_pHand + m_nHandCount;
    CMahjongTile** found = std::find(m_pHand, end, tile);
    if (found == end)
        return;
    std::copy(found + 1, end, found);
    m_pHand[--m_nHandCount] = nullptr;
    // A drawn tile that left the hand is no longer the newest tile in it.
    if (m_pDrawnTile == tile)
        m_pDrawnTile = nullptr;
}

bool CMahjongPlayer::IsInHand(const CMahjongTile* tile) const
{
    return std::find(m_pHand, m_pHand + m_nHandCount, tile) != m_pHand + m_nHandCount;
}

CMahjongTile* CMahjongPlayer::TakeLastDiscard(TileCode)
{
    CSectionLock hold(&m_lock);
    if (m_nRiverCount == 0)
        return nullptr;
    CMahjongTile* tile = m_pRiver[--m_nRiverCount];
    m_pRiver[m_nRiverCount] = nullptr;
    return tile;
}

CMahjongTile* CMahjongPlayer::FindExposedKongTile(TileCode code)
{
    CSectionLock hold(&m_lock);
    for (int m = 0; m < m_nMeldCount; ++m) {
        CMahjongTile* fourth = m_pMelds[m][3];
        if (m_nMeldKinds[m] == kMeldExposedKong && fourth && fourth->IsCode(code))
            return fourth;
    }
    return nullptr;
}

CMahjongTile* CMahjongPlayer::SortHand()
{
    CSectionLock hold(&m_lock);
    if (m_bOwnSeat) {
        std::stable_sort(m_pHand, m_pHand + m_nHandCount, [](const CMahjongTile* a, const CMahjongTile* b) {
            return CMahjongTile::CompareTiles(a, b) < 0;
        });
    }
    m_pDrawnTile = IsDrawCount(m_nHandCount) ? m_pHand[m_nHandCount - 1] : nullptr;
    return m_pDrawnTile;
}

void CMahjongPlayer::GetHandInfo(HandRecord* record) const
{
    if (record == nullptr)
        return;
    record->handCount = m_nHandCount;
    const CMahjongTile* drawn = nullptr;
    if (m_pDrawnTile && IsDrawCount(m_nHandCount) && IsInHand(m_pDrawnTile)) {
        drawn = m_pDrawnTile;
        drawn->GetTileInfo(&record->drawn);
        record->winFlags |= 0x10;
    }
    int listed = 0;
    for (int i = 0; i < m_nHandCount && listed < kHandRecordTiles; ++i) {
        if (m_pHand[i] != drawn)
            m_pHand[i]->GetTileInfo(&record->hand[listed++]);
    }
    record->meldCount = m_nMeldCount;
    record->exposedKongs = 0;
    record->concealedKongs = 0;
    for (int m = 0; m < m_nMeldCount; ++m) {
        TileGroup& group = record->melds[m];
        group.kind = m_nMeldKinds[m];
        record->exposedKongs += group.kind == kMeldExposedKong;
        record->concealedKongs += group.kind == kMeldConcealedKong;
        for (int t = 0; t < kMeldTiles && m_pMelds[m][t]; ++t)
            m_pMelds[m][t]->GetTileInfo(&group.tiles[t]);
    }
    record->flowerCount = m_nFlowerCount;
    for (int i = 0; i < m_nFlowerCount; ++i)
        m_pFlowers[i]->GetTileInfo(&record->flowers[i]);
    record->seatWind = MakeWindKindCode(m_nSeatWind);
}

std::string CMahjongPlayer::FormatHand()
{
    CSectionLock hold(&m_lock);
    auto names = [](std::string& text, CMahjongTile* const* tiles, int count) {
        for (int i = 0; i < count; ++i) {
            if (tiles[i] != nullptr)
                text += std::string(tiles[i]->GetLongName()) + ",";
        }
    };
    std::string text = std::string(m_szName) + "[" + m_szSecondName + "] 手中牌:";
    names(text, m_pHand, m_nHandCount);
    text += "吃碰杠的牌:";
    for (int m = 0; m < m_nMeldCount; ++m) {
        text += "[" + std::to_string(m_nMeldKinds[m]) + ":";
        names(text, m_pMelds[m], kMeldTiles);
        text += "],";
    }
    text += "出的牌:";
    names(text, m_pRiver, m_nRiverCount);
    text += "刚抓的牌:";
    text += m_pDrawnTile ? m_pDrawnTile->GetLongName() : "(无)";
    return text;
}

void CMahjongPlayer::DumpHand()
{
    TheLog().Printf("%s", FormatHand().c_str());
}

int CMahjongPlayer::AddMeld(LONG kind, CMahjongTile* const* tiles, int n)
{
    CSectionLock hold(&m_lock);
    if (tiles == nullptr || n < 1 || n > kMeldTiles || IsListed(nullptr, tiles, n)) {
        TheLog().Printf("【CMahjongPlayer::AddMeld】chair %d: bad meld of %d tiles", m_nChair, n);
        return -1;
    }
    bool upgrade = kind == kMeldExposedKong && n == 1;
    if (!upgrade && m_nMeldCount >= kMaxMelds) {
        TheLog().Printf("【CMahjongPlayer::AddMeld】chair %d: meld store full (%d)", m_nChair, m_nMeldCount);
        return -1;
    }
    if (kind != kMeldConcealedKong && kind != kMeldTriple)
        m_pDrawnTile = nullptr;
    if (upgrade) {
        int pong = FindPongMeld(tiles[0]->GetSuit(), tiles[0]->GetRank());
        if (pong < 0)
            return m_nMeldCount - 1;
        m_nMeldKinds[pong] = kMeldExposedKong;
        m_pMelds[pong][3] = tiles[0];
        return pong;
    }
    int meld = m_nMeldCount++;
    m_nMeldKinds[meld] = kind;
    for (int t = 0; t < kMeldTiles; ++t)
        m_pMelds[meld][t] = t < n ? tiles[t] : nullptr;
    return meld;
}

bool CMahjongPlayer::AddDiscard(CMahjongTile* tile)
{
    CSectionLock hold(&m_lock);
    if (tile == nullptr || m_nRiverCount >= kMaxRiverTiles) {
        TheLog().Printf("【CMahjongPlayer::AddDiscard】chair %d: no room in the river (%d)", m_nChair, m_nRiverCount);
        return false;
    }
    m_pRiver[m_nRiverCount++] = tile;
    return true;
}

bool CMahjongPlayer::PushFlower(CMahjongTile* tile)
{
    CSectionLock hold(&m_lock);
    if (tile == nullptr || m_nFlowerCount >= kMaxFlowers) {
        TheLog().Printf("【CMahjongPlayer::PushFlower】chair %d: no room for a flower (%d)", m_nChair, m_nFlowerCount);
        return false;
    }
    m_pFlowers[m_nFlowerCount++] = tile;
    return true;
}
