/*
 * Holds the judge's set-up and its rule switches. The constructor makes both search trees and
 * fills the kind table; Init clears the rule table, installs the rules and reads the fan lists.
 * Because of that clearing, rule values written by SetGameMode before Init are lost. SetRuleMode
 * and SetGameMode share m_nOption, so the later call decides it.
 */
#include "rules/FanJudge.h"

#include "platform/log/LogFile.h"
#include "rules/FanSearchNode.h"

namespace {

constexpr LONG kFanRuleValues[kFanRuleCount] = {2, 2, 2, 4, 3, 1, 2, 1};

} // namespace

CFanJudge::CFanJudge(int ruleMode)
    : m_nRuleMode(ruleMode),
      m_pSearch(std::make_unique<CFanSearchNode>()),
      m_pWindSearch(std::make_unique<CFanWindSearchNode>())
{
    BuildKindTable();
}

CFanJudge::~CFanJudge() = default;

int CFanJudge::Init()
{
    m_nBonusCount = 8;
    m_nFanCount = 14;
    m_nSearchDepth = 5;
    for (FanRule& rule : m_fanRules)
        rule = FanRule{};
    InstallFanRules();
    BuildKindTable();
    // The server sends the tables after the table is set up, so a missing file only means none
    // have arrived yet.
    if (LoadFanTables(kFanTablesFile) == 0)
        TheLog().Printf("【CFanJudge::Init】no fan tables in %s yet, starting with empty tables", kFanTablesFile);
    return 1;
}

void CFanJudge::BuildKindTable()
{
    // The index runs on across the suits, 9 + 9 + 9 + 4 + 3 = 34 entries, so suit 3 starts at 27.
    int index = 0;
    auto add = [&](int suit, int ranks) {
        for (int rank = 0; rank < ranks; ++rank)
            m_kinds[index++] = TileInfo{MakeJudgeKindCode(suit, rank), suit, rank};
    };
    add(0, 9);
    add(1, 9);
    add(2, 9);
    add(3, 4);
    add(4, 3);
}

int CFanJudge::LoadFanTables(LPCSTR path)
{
    return ReadFanLists(path, m_fanLists);
}

void CFanJudge::SetRuleMode(int mode, int option)
{
    m_nRuleMode = mode;
    m_nOption = option;
}

void CFanJudge::SetGameMode(int mode, int option)
{
    m_nGameMode = mode;
    m_nOption = option;
    for (int i = 0; i < kFanRuleCount; ++i)
        m_fanRules[i].value = kFanRuleValues[i];
}

void CFanJudge::SetRuleSwitches(int switch1, int switch2)
{
    m_nRuleSwitch1 = switch1;
    m_nRuleSwitch2 = switch2;
}

bool CFanJudge::IsWildcardKind(int suit, int rank) const
{
    // Drops the copy nibble: 0x14F gives 0x14 = 1 * 16 + 4, suit 1 rank 4.
    return m_dwWildcard != 0 && ((m_dwWildcard >> 4) & 0xFF) == DWORD(suit * 16 + rank);
}
