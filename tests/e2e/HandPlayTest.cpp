// Whole hands with the client's seat played through clicks on the table; the score history keeps
// every hand's four scores. The screen is saved at four moments (deal.png, claim.png, win.png with
// the win banner at the winner's seat, results.png in the case's folder). With
// TORVA_E2E_BACKEND=sdl the client draws on the display instead (tools/display-run runs the case
// so under a virtual display and keeps the pictures).

#include "tests/e2e/SeatPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace {

int CountFrames(CFrameProxy& proxy, uint32_t id, bool toClient)
{
    return proxy.Count(id, toClient);
}

// How many lines of the client's log hold the text. The log is UTF-8 and this file's literals are
// GBK: the text is plain ASCII.
int CountLogLines(const CE2eRun& run, const std::string& text)
{
    const std::string log = run.ClientLog();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The score history's four scores of each hand, from the client's log lines, in order.
std::vector<std::vector<long>> ScoreHistoryRows(const CE2eRun& run)
{
    const std::string log = run.ClientLog();
    const std::string mark = " hands in the score history, the last ";
    std::vector<std::vector<long>> rows;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        std::istringstream in(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
        std::vector<long> row(4, 0);
        for (long& score : row)
            in >> score;
        rows.push_back(in ? row : std::vector<long>{});
    }
    return rows;
}

// After each deal the own hand stands sorted: the seat's first discard of a hand, clicked at a
// slot counted from the left, is the tile the sorted hand holds there. Then the hand is the dealt
// tiles (the seat passes every claim, and this table has no flowers): a banker's 14 sorted, the
// largest set apart as its drawn tile; else the 13 sorted and the first draw set apart. How many
// hands were checked.
int ExpectSortedAfterEachDeal(const std::vector<FrameRecord>& frames, const std::vector<int>& slots)
{
    int checked = 0;
    int ownChair = -1;
    size_t discards = 0;
    bool first = false;  // the hand's first discard is still to come
    std::vector<uint32_t> hand;
    uint32_t drawn = 0;
    for (const FrameRecord& f : frames) {
        if (f.toClient && f.id == 0xB067) {
            ownChair = int(f.Word(0));
        } else if (f.toClient && f.id == 0xB012 && f.Word(2) <= 14 && f.words.size() >= 3 + f.Word(2)) {
            hand.assign(f.words.begin() + 3, f.words.begin() + 3 + f.Word(2));
            std::sort(hand.begin(), hand.end());
            drawn = 0;
            first = true;
        } else if (f.toClient && f.id == 0xB017 && int(f.Word(0)) == ownChair && drawn == 0) {
            drawn = f.Word(4);
        } else if (!f.toClient && f.id == 0xB016) {
            const size_t n = discards++;
            if (!first || n >= slots.size())
                continue;
            first = false;
            const size_t slot = size_t(slots[n]);
            const bool setApart = slot + 1 == size_t(kHandSlots) && hand.size() < size_t(kHandSlots);
            const uint32_t expected = setApart ? drawn : (slot < hand.size() ? hand[slot] : 0);
            EXPECT_EQ(f.Word(2), expected) << "discard " << n << " clicked at slot " << slot;
            ++checked;
        }
    }
    return checked;
}

std::string Backend()
{
    const char* backend = std::getenv("TORVA_E2E_BACKEND");
    return backend && *backend ? backend : "headless";
}

// A claim offer the table takes back before the click reaches it (another seat claimed first)
// counts as gone, not as a failure.
TEST(E2eHandPlay, HandsPlayedByClicksEndWithResultsAnswered)
{
    constexpr int kHands = 3;
    const std::string backend = Backend();
    if (backend != "headless" && std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "TORVA_E2E_BACKEND=" << backend << " needs a display and DISPLAY is not set "
                     << "(tools/display-run starts a virtual one)";
    CE2eRun run("hand-play");
    run.SetBackend(backend);
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--hands", std::to_string(kHands), "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);

    CSeatPlayer player(run);
    std::set<std::string> saved;
    std::set<std::string> unsaved;
    int offeredAfterDeal = 0;
    player.OnMoment([&](const std::string& moment, const PlayTally& tally) {
        // Every hand, once dealt, offers the trusteeship button until its end.
        WindowInfo trustee;
        if (moment == "deal" &&
            CE2eRun::WaitUntil([&] { return run.FindButton(kTrusteeButtonId, &trustee); }, kStepBoundMs))
            ++offeredAfterDeal;
        // The first deal, claim offer and win; the last hand's results.
        const bool last = moment == "results" && tally.handsEnded == kHands;
        if (saved.count(moment) != 0 && !last)
            return;
        // The frame takes the win in after the table's earlier moves have played out; its banner
        // is on the canvas by the next round of the render thread, a few round trips of the input
        // script later.
        if (moment == "win") {
            EXPECT_TRUE(CE2eRun::WaitUntil([&] { return CountLogLines(run, " wins from chair ") > 0; },
                                           kStepBoundMs / 3))
                << "the frame never showed the win";
            for (int i = 0; i < 3; ++i)
                run.Input("windows");
        }
        if (run.SaveScreen(moment))
            saved.insert(moment);
        else
            unsaved.insert(moment);
    });
    const bool played = player.PlayHands(kHands);
    const PlayTally& tally = player.Tally();
    ASSERT_TRUE(played) << player.Where() << "; " << TranscriptNote(run);
    CFrameProxy& proxy = run.Proxy();
    EXPECT_GT(CountFrames(proxy, 0xB017, true), kHands * 4) << "draws";
    EXPECT_GT(tally.discards, kHands) << TranscriptNote(run);
    EXPECT_EQ(CountFrames(proxy, 0xB016, false), tally.discards);
    EXPECT_GE(tally.claimAnswers, 1) << TranscriptNote(run);
    EXPECT_EQ(tally.claimAnswers + tally.claimsGone, tally.claimOffers);
    EXPECT_EQ(tally.resultsAnswered, kHands);
    EXPECT_EQ(offeredAfterDeal, kHands) << "the trusteeship button after each deal";
    EXPECT_EQ(ExpectSortedAfterEachDeal(proxy.Frames(), tally.discardSlots), kHands)
        << "hands whose first discard was checked; " << TranscriptNote(run);
    // Every hand ended in a win or a drawn hand, and each new-hand record was answered (the
    // server leaves right after the last one, so that answer may find it gone).
    EXPECT_EQ(CountFrames(proxy, 0xB008, true), kHands);
    EXPECT_GE(CountFrames(proxy, 0x8000B008, false), kHands - 1);
    // The score history holds a row for each hand with the four seats' scores: each row sums to
    // zero, and a hand with a winner moves two seats' scores at least.
    EXPECT_EQ(CountLogLines(run, std::to_string(kHands) + " hands in the score history"), 1) << TranscriptNote(run);
    const std::vector<std::vector<long>> rows = ScoreHistoryRows(run);
    ASSERT_EQ(rows.size(), size_t(kHands)) << TranscriptNote(run);
    int moved = 0;
    for (const std::vector<long>& row : rows) {
        ASSERT_EQ(row.size(), 4u) << TranscriptNote(run);
        EXPECT_EQ(row[0] + row[1] + row[2] + row[3], 0) << row[0] << " " << row[1] << " " << row[2] << " " << row[3];
        moved += std::count_if(row.begin(), row.end(), [](long score) { return score != 0; }) >= 2 ? 1 : 0;
    }
    EXPECT_GE(moved, 1) << "no hand with a winner in the score history";
    // The seat was never handed to the table's trusteeship.
    EXPECT_EQ(CountFrames(proxy, 0x229, true), 0) << TranscriptNote(run);
    EXPECT_TRUE(unsaved.empty()) << "a moment's picture was not saved: " << *unsaved.begin();
    for (const char* moment : {"deal", "claim", "results"})
        EXPECT_EQ(saved.count(moment), 1u) << moment;
    if (saved.count("win") == 0)
        proxy.Note("no hand ended in a win: no win picture");
}

} // namespace
