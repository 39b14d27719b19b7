#pragma once
// The fan judge: decides whether a hand wins and which fans it scores, with the fan tables the
// server sends. This file holds its data and set-up; the checks live beside it.

#include "rules/FanTables.h"
#include "rules/HandRecord.h"
#include "rules/WinCheckResult.h"

#include <vector>

// A tile kind as the judge keeps it: the copy nibble is 0xF.
constexpr DWORD MakeJudgeKindCode(int suit, int rank)
{
    return DWORD(suit << 8 | rank << 4 | 0xF);
}

constexpr int kJudgeKinds = 34;
constexpr DWORD kNoWildcardMatch = 0xFFFF;  // suit and rank bits that match no valid tile

class CFanJudge;

struct FanRule {
    LONG value;
    DWORD argument;
    bool (CFanJudge::*test)(const WinCheckResult& result);
    void (CFanJudge::*apply)(WinCheckResult& result, int rule);
};

class CFanJudge {
public:
    explicit CFanJudge(int ruleMode);
    virtual ~CFanJudge() = default;
    CFanJudge(const CFanJudge&) = delete;
    CFanJudge& operator=(const CFanJudge&) = delete;

    // Counts, fan rules and the kind table, then the fan tables from the working folder.
    virtual int Init();
    virtual void SetWildcard(DWORD code) { m_dwWildcard = code; }

    int LoadFanTables(LPCSTR path);
    void SetRuleMode(int mode, int option);
    // Also resets the eight fan-rule values.
    void SetGameMode(int mode, int option);
    void SetRuleSwitches(int switch1, int switch2);
    void SetRuleFlags(DWORD flags) { m_dwRuleFlags = flags; }

    bool IsWildcard(const TileInfo& tile) const { return IsWildcardCode(tile.code); }
    bool IsWildcardCode(DWORD code) const;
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

protected:
    void InstallFanRules();
    void BuildKindTable();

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
    TileInfo m_kinds[kJudgeKinds] = {};
    int m_nRuleSwitch1 = 0;  // non-zero: the decomposition search also forms wind groups
    int m_nRuleSwitch2 = 0;  // non-zero: fan rule 5 is evaluated
};
