// The table model's action messages (draws, discards, flowers, shown tiles, triples, chows, pongs
// and kongs, each with any words and any declared length), then the judge over every player's hand.

#include "fuzz/support/FuzzSupport.h"
#include "rules/FanJudge.h"
#include "rules/JudgeRecords.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"
#include "rules/WinCheckResult.h"

#include <algorithm>

#include <unistd.h>

namespace {

constexpr DWORD kActionIds[] = {0xB017, 0xB016, 0xB015, 0xB0A2, 0xB0A1, 0xB019, 0xB01A, 0xB01B};

// A message of the input's words; the header may claim another body length than is there.
std::vector<DWORD> MessageWords(CFuzzInput& input, DWORD id)
{
    std::vector<DWORD> words{id, 0};
    const int count = input.U8() % 10;
    for (int i = 0; i < count; ++i) {
        // Mostly small values (chairs, kinds, tile codes), sometimes any word.
        const uint8_t form = input.U8();
        words.push_back(form & 0x80 ? input.U32() : (form & 0x40 ? input.U8() : form & 0x3F));
    }
    words[1] = input.Bool() ? input.U32() % 64 : DWORD(count * sizeof(DWORD));
    return words;
}

void RunAction(CMahJongObj& table, CFuzzInput& input)
{
    const int kind = input.U8() % 8;
    std::vector<DWORD> words = MessageWords(input, kActionIds[kind]);
    // Sometimes the message is cut short of its last bytes.
    size_t length = words.size() * sizeof(DWORD);
    if (input.Bool())
        length -= std::min<size_t>(length, input.U8() % 12);
    CMessageView msg(words.data(), length);
    CMahjongTile* out[4] = {};
    int count = 0;
    switch (kind) {
    case 0: table.OnDrawTile(msg); break;
    case 1: table.OnDiscardTile(msg); break;
    case 2: table.OnFlower(msg); break;
    case 3: table.OnShowTile(msg); break;
    case 4: table.OnShowTriple(msg, out); break;
    case 5: table.OnChow(msg, out); break;
    case 6: table.OnPong(msg, out); break;
    default: table.OnKong(msg, out, &count); break;
    }
}

void Judge(CMahJongObj& table, CFuzzInput& input)
{
    CFanJudge* judge = table.GetJudge();
    if (!judge)
        return;
    for (int chair = 0; chair < table.GetPlayerCount(); ++chair) {
        CMahjongPlayer* player = table.GetPlayer(chair);
        if (!player)
            continue;
        HandRecord hand{};
        player->GetHandInfo(&hand);
        WinCheckResult result{};
        judge->CheckWin(&hand, &result);
        std::vector<WaitingRecord> waiting;
        judge->ListWaitingTiles(&hand, waiting);
        TileGroup groups[16];
        judge->ListClaimOptions(&hand, input.U8(), groups, 16);
        table.GetWinFlags(chair, int(input.U8() % 5) - 1, TileCode(input.U8()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static bool inFolder = chdir(FuzzScratchPath("").c_str()) == 0;
    (void)inFolder;
    CFuzzInput input(data, size);
    MahJongInitParam param{};
    param.gameMode = input.U8() % 4;
    param.playerCount = 1 + input.U8() % 4;
    param.tileSetFlags = input.U8();
    param.ruleSwitch1 = input.U8();
    param.ruleSwitch2 = input.U8();
    CMahJongObj table;
    if (table.InitInstance(&param) != 1)
        return 0;
    table.NewHand();
    table.SetBanker(input.U8() % 4);
    for (int chair = 0; chair < param.playerCount; ++chair) {
        if (CMahjongPlayer* player = table.GetPlayer(chair)) {
            player->SetOwnSeat(chair == 0);
            player->SetStackCount(1 + input.U8() % 20);
        }
    }
    table.FillWall();
    for (int step = 0; step < 200 && !input.Empty(); ++step) {
        RunAction(table, input);
        if (input.U8() % 8 == 0)
            Judge(table, input);
    }
    Judge(table, input);
    table.ExitInstance();
    return 0;
}
