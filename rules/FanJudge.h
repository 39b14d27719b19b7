#pragma once
// The fan judge: decides whether a hand wins and which fans it scores, which tiles a hand waits
// on and which claims it can make, with the fan tables the server sends. The set-up lives in
// FanJudge.cpp; the win check, the fan rules, the claims and the checks without a caller in the
// game live beside it.

#include "host/base/CString.h"
#include "rules/FanTables.h"
#include "rules/HandRecord.h"
#include "rules/JudgeRecords.h"
#include "rules/SplitSummary.h"
#include "rules/WinCheckResult.h"
#include "rules/WinFlags.h"

#include <memory>
#include <vector>

// A tile kind as the judge keeps it: the copy nibble is 0xF.
constexpr DWORD MakeJudgeKindCode(int suit, int rank)
{
    return DWORD(suit << 8 | rank << 4 | 0xF);
}

constexpr int kJudgeKinds = 34;
constexpr DWORD kNoWildcardMatch = 0xFFFF;  // suit and rank bits that match no valid tile
constexpr int kFanNames = 14;

// Rule flag: a standard split wins only with a 2, 5 or 8 of a numbered suit in the hand.
constexpr DWORD kRuleNeeds258 = 0x200;
// Action bits of ListClaimOptions.
constexpr DWORD kClaimChow = 1;
constexpr DWORD kClaimPong = 2;
constexpr DWORD kClaimKong = 4;
constexpr DWORD kClaimTriple = 128;  // this value or more

class CFanJudge;
class CFanSearchNode;
struct KindCounts;
struct PairCandidate;
struct SplitNeeds;

struct FanRule {
    LONG value;
    DWORD argument;  // switch bytes the rule clears when it holds (bit n = byte n)
    bool (CFanJudge::*test)(const WinCheckResult& result);
    void (CFanJudge::*apply)(WinCheckResult& result, int rule);
};

class CFanJudge {
public:
    explicit CFanJudge(int ruleMode);
    virtual ~CFanJudge();
    CFanJudge(const CFanJudge&) = delete;
    CFanJudge& operator=(const CFanJudge&) = delete;

    // Counts, fan rules and the kind table, then the fan tables from the working folder.
    virtual int Init();
    // 0: the hand wins with at least one fan (result filled); 1: complete but no fan; 2: not
    // complete, or not 3n + 2 tiles.
    virtual int CheckWin(const HandRecord* hand, WinCheckResult* result);
    // Per tile that may be given up, the kinds that would win. 0 when something wins, 1 when only
    // fanless completions exist, else 2.
    virtual int ListWaitingTiles(const HandRecord* hand, std::vector<WaitingRecord>& out);
    virtual void SetWildcard(DWORD code) { m_dwWildcard = code; }
    // Name of fan id 0-13 and, for ids with a rule (0-7), the rule's value as text.
    virtual int GetFanName(int id, CString& name, CString& value) const;
    // Scores the result's split; 0 when the fan total is at least 1, else 1.
    virtual int EvaluateFans(WinCheckResult* result);
    // The claim patterns; the list's entry 0 is the offered tile, the others the hand.
    virtual void FindChowOptions(const HandRecord& claim, const TileInfo* list, int count, ClaimOptionList& out);
    virtual void FindPongOptions(const HandRecord& claim, const TileInfo* list, int count, ClaimOptionList& out);
    virtual void FindKongOptions(const HandRecord& claim, const TileInfo* list, int count, ClaimOptionList& out);
    virtual void FindTripleOptions(const HandRecord& claim, const TileInfo* list, int count, ClaimOptionList& out);
    // Wildcards behind the real tiles, real tiles in kind order.
    virtual void SortTiles(TileInfo* tiles, int count) const;
    // Statistics of a sorted hand; while a hand is being checked its melds are added when the
    // hand holds fewer than 14 tiles.
    virtual void CountTiles(const TileInfo* tiles, int count, HandStatistics* stats) const;
    // The statistics the fan rules read, from the result's groups or tile list.
    virtual void AnalyseResult(const WinCheckResult* result, HandStatistics* stats) const;

    // Options for the action bits (1 chow, 2 pong, 4 kong, 128 or more triples); writes at most
    // capacity records and returns how many exist.
    int ListClaimOptions(const HandRecord* claim, DWORD actionBits, TileGroup* out, int capacity);
    // Appends one fan record per scored rule of the result; returns 0.
    int ApplyBonusRules(const WinCheckResult* result, std::vector<FanRecord>& out);

    int LoadFanTables(LPCSTR path);
    void SetRuleMode(int mode, int option);
    // Also resets the eight fan-rule values.
    void SetGameMode(int mode, int option);
    void SetRuleSwitches(int switch1, int switch2);
    void SetRuleFlags(DWORD flags) { m_dwRuleFlags = flags; }

    bool IsWildcard(const TileInfo& tile) const { return IsWildcardCode(tile.code); }
    bool IsWildcardCode(DWORD code) const
    {
        return m_dwWildcard != 0 && code != 0 && (m_dwWildcard & 0xFF0) == (code & 0xFF0);
    }
    bool IsWildcardKind(int suit, int rank) const;

    int GetRuleMode() const { return m_nRuleMode; }
    int GetGameMode() const { return m_nGameMode; }
    int GetOption() const { return m_nOption; }
    DWORD GetWildcard() const { return m_dwWildcard; }
    DWORD GetRuleFlags() const { return m_dwRuleFlags; }
    int GetRuleSwitch1() const { return m_nRuleSwitch1; }
    int GetRuleSwitch2() const { return m_nRuleSwitch2; }
    const std::vector<int>& GetFanList(int mode, int color) const { return m_fanLists[mode * kFanColors + color]; }
    const FanRule& GetFanRule(int rule) const { return m_fanRules[rule]; }
    const TileInfo& GetKind(int index) const { return m_kinds[index]; }
    const HandStatistics& GetAnalysis() const { return m_analysis; }

    // Checks kept for other rule sets; the game does not call them.
    int TryWildcardGroups(int groupIndex, WinCheckResult* result);
    int VerifyWin(const HandRecord* hand, WinCheckResult* result);
    int VerifyResult(const HandRecord* hand, const WinCheckResult* result) const;
    int IsThirteenOrphansShape(const TileInfo* tiles) const;
    int IsValidRun(const TileGroup& group) const;
    static int IsValidPong(const TileGroup& group);
    static int IsValidKong(const TileGroup& group);
    static int IsValidPair(const TileGroup& group);
    static int IsValidKnittedRun(const TileGroup& group);
    static int IsTripleGroup(const TileGroup& group);
    int UseHandTile(const TileInfo& tile, const HandRecord& hand, DWORD* used, int& usedCount, int capacity) const;
    // Kinds the analysed hand lacks for a knitted pattern; returns how many were written.
    int FillKnittedWildcards(TileInfo* out, int count, const int (&residues)[3]) const;
    int FindGroupTile(DWORD code, const TileGroup* groups, GroupTilePosition& out) const;
    static int GetGroupCodes(const TileInfo* tiles, DWORD* codes);
    static int IsPongOrKong(const TileGroup& group);
    static int IsTerminalOrWindSet(const TileGroup& group);
    void ClassifyHand(const WinCheckResult* result, int& kind, int& handClass);
    static void InsertFanSorted(std::vector<FanRecord>& list, const FanRecord& record);

protected:
    void InstallFanRules();
    void BuildKindTable();

    // The win check's steps (FanJudgeWin.cpp).
    bool SortTilesByKey(TileInfo* tiles, int count) const;
    bool IsHandUsable(const HandRecord& hand, LPCSTR caller) const;
    int CheckWinOn(const HandRecord& hand, WinCheckResult& result);
    int CheckThirteenOrphans(const TileInfo* tiles, int real, const HandStatistics& stats,
                             const WinCheckResult& base, WinCheckResult& result);
    int CheckStandardSplit(const TileInfo* tiles, int real, KindCounts& counts, const SplitNeeds& needs,
                           const WinCheckResult& base, WinCheckResult& result);
    bool RestMaySplit(KindCounts& counts, const TileInfo* tiles, int real, const PairCandidate& pair,
                      const SplitNeeds& needs, int restWildcards, int& numberedNeed) const;
    void TakeSplit(const CFanSearchNode& search, int k, const WinCheckResult& base, int room,
                   const SplitSummary& melds, bool runsVary, CScoredSummaries& scored, CScoredSummaries& store,
                   SplitOutcome& outcome, WinCheckResult& result);
    void FillSplit(const CFanSearchNode& search, int k, const WinCheckResult& base, int room, const ScoredLook& look,
                   WinCheckResult& trial) const;
    static bool Count(bool wins, LONG total, SplitOutcome& outcome);
    static bool AllLooksScored(const CScoredSummaries& scored, const SplitSummary& expected, int moreRuns);
    // Run counts of a pair's splits (bit n: n more runs than the expected look).
    struct RunMasks {
        unsigned relevant;  // looks that may still change the outcome
        unsigned decisive;  // the best of them, when all are known; 0 otherwise
    };
    static RunMasks RelevantRuns(const CScoredSummaries& scored, const CScoredSummaries& store,
                                 const SplitSummary& expected, int moreRuns, const SplitOutcome& outcome);
    bool ScoreListedSplit(const HandRecord& hand, const TileInfo* tiles, int count, const KindCounts& counts,
                          WinCheckResult& result, int& answer);
    bool SplitExists(const TileInfo* tiles, int real, int wildcards, const PairCandidate& candidate, int room);
    // Fills the trial with solution k of the search and scores it; EvaluateFans' answer.
    int ScoreSplit(const CFanSearchNode& search, int k, const WinCheckResult& base, int room, WinCheckResult& trial);
    int CheckSevenPairs(const TileInfo* tiles, int real, const HandStatistics& stats, const WinCheckResult& base,
                        WinCheckResult& result, bool resultWins);
    bool HasTile258(const HandRecord& hand, const TileInfo* tiles, int count) const;
    bool ListWaitsAfterDiscards(const HandRecord& hand, std::vector<WaitingRecord>& out, bool& fanless);
    // Copies of the kind among the loose tiles of work (counted already when loose is given), the
    // tile given up (may be null) and the melds.
    int CopiesHeld(const HandRecord& work, const KindCounts* loose, int kindIndex, const TileInfo* givenUp) const;
    // Tries every kind in work.drawn, which it puts back afterwards, but a kind whose four copies
    // are held; givenUp is the tile given up for this listing (null for none).
    int ListWaitsFor(HandRecord& work, const TileInfo* givenUp, WaitingRecord& record, bool& fanless);
    CScoredSummaries* PrepareScoreStore(DWORD winFlags);
    void CountLoose(const TileInfo* tiles, int count, KindCounts& counts) const;
    bool CountHandTiles(const TileInfo* tiles, int count, KindCounts& counts) const;
    int CountWindRuns(const WinCheckResult& result) const;

    // The fan rules' tests and effects (FanRules.cpp).
    bool TestOneSuit(const WinCheckResult& result);
    bool TestSevenPairs(const WinCheckResult& result);
    bool TestKongReplacement(const WinCheckResult& result);
    bool TestPattern20(const WinCheckResult& result);
    bool TestPattern40(const WinCheckResult& result);
    bool TestWindRuns(const WinCheckResult& result);
    bool TestPattern10(const WinCheckResult& result);
    bool TestNoOtherFan(const WinCheckResult& result);
    void ApplyRule(WinCheckResult& result, int rule);
    void ApplyWindRuns(WinCheckResult& result, int rule);
    bool RunRule(WinCheckResult& result, int rule);

    DWORD m_dwRuleFlags = 0;  // bit 0x200 is read by the win check
    int m_nRuleMode;
    int m_nGameMode = 2;
    int m_nOption = 0;
    DWORD m_dwWildcard = kNoWildcardMatch;  // 0 = no wildcard
    int m_nBonusCount = 0;
    int m_nFanCount = 0;
    int m_nSearchDepth = 0;
    std::vector<int> m_fanLists[kFanLists];
    FanRule m_fanRules[kFanRuleCount] = {};
    // The hand under evaluation, set only for the length of a check; null otherwise.
    const HandRecord* m_pCurrentHand = nullptr;
    HandStatistics m_analysis = {};           // of the result last analysed for the fan rules
    BYTE m_switchBytes[kFanRuleCount] = {};   // 1 = the rule may still hold in this evaluation
    TileInfo m_kinds[kJudgeKinds] = {};
    int m_nRuleSwitch1 = 0;  // non-zero: the decomposition search also forms wind groups
    int m_nRuleSwitch2 = 0;  // non-zero: fan rule 5 is evaluated
    // While a waiting-tile listing checks its hands (a check then fills only the total and the
    // kind of its result).
    bool m_bListing = false;
    // How each look of a split scored in the checks so far, and what the scores depended on.
    struct ScoreRules {
        FanRule rules[kFanRuleCount];
        int switch1;
        int switch2;
        DWORD kongFlag;
    };
    CScoredSummaries m_scoreStore;
    ScoreRules m_scoreRules = {};
    bool m_bScoreStoreValid = false;
    // The search trees, made once so that a check allocates nothing.
    std::unique_ptr<CFanSearchNode> m_pSearch;
    std::unique_ptr<CFanSearchNode> m_pWindSearch;
};
