// The scripted demo of tools/run-client: the local server deals the hands, and the client's seat
// is played through clicks on the table (the route a player's clicks take) by the seat player of
// the end-to-end tests. Once the server has ended the game, the client is closed as a user would.
//
//   torva_seatdemo --folder DIR --hands N [--seed N] [--backend headless|sdl] [--screenshot FILE]
//                  [--trusteeship]
//
// DIR/demo holds the run: the transcript of every frame both ways, the client's log and home.
// The screenshot is the screen at the last hand's results. With --trusteeship the seat is handed
// to the table after each deal (its button, then the notice's OK) and the table plays it through
// the hand, but for the first of several hands, where the button takes the seat back after a few
// of the table's discards and the seat is played by clicks to the hand's end; the screenshot is
// then the table in the first hand with the seat's trusteeship mark, once the table has discarded
// for it, and beside it FILE-back (the first own turn after the seat was taken back) and
// FILE-results (the last results of the game, ended in trusteeship). The exit code is the
// client's, or 1 when the hands could not be played or a picture not taken.

#include "tests/e2e/SeatPlayer.h"
#include "tools/ToolUsage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct DemoOptions {
    std::string folder;
    int hands = 0;
    std::string seed = "1";
    std::string backend = "headless";
    std::string screenshot;
    bool trusteeship = false;
};

constexpr uint32_t kDealAck = 0x8000B012;   // the client's: its deal is laid out
constexpr uint32_t kOwnState = 0x8000021B;  // the seat's trusteeship state, word 0's low half
constexpr uint32_t kOwnSeat = 0xB067;
constexpr uint32_t kDiscard = 0xB016;
constexpr uint32_t kNewHand = 0xB008;
constexpr uint32_t kReady = 0xB003;
constexpr uint32_t kOffer = 0xB014;
constexpr uint32_t kPassAnswer = 0x8000B014;
constexpr uint32_t kOwnTurnFlag = 0x20;
constexpr int kNoticeOk = 201;
constexpr int kPictureDiscards = 3;
// How long the client is given to show the moves before the turn the table offers the seat it
// took back: it lands them in one frame each until the table's answer.
constexpr int kCatchUpMs = 1500;

int CountFrames(CE2eRun& run, const std::function<bool(const FrameRecord&)>& match)
{
    int count = 0;
    for (const FrameRecord& f : run.Proxy().Frames())
        count += match(f) ? 1 : 0;
    return count;
}

bool WaitForMore(CE2eRun& run, const std::function<bool(const FrameRecord&)>& match, int before, int boundMs)
{
    return CE2eRun::WaitUntil([&] { return CountFrames(run, match) > before; }, boundMs);
}

// The notice that tells of the switch is modal over the table: its OK is clicked and the notice
// waited away.
bool DismissNotice(CE2eRun& run)
{
    WindowInfo ok;
    auto find = [&] { return run.FindButton(kNoticeOk, &ok) || run.FindButton(1, &ok); };
    if (!CE2eRun::WaitUntil(find, kStepBoundMs))
        return false;
    run.Proxy().Note("demo: the notice's OK");
    run.Click(ok.CenterX(), ok.CenterY());
    return CE2eRun::WaitUntil([&] { return !find(); }, kStepBoundMs);
}

// FILE with "-tag" before its extension.
std::string TaggedPath(const std::string& file, const std::string& tag)
{
    const size_t dot = file.rfind('.');
    const size_t slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file + "-" + tag;
    return file.substr(0, dot) + "-" + tag + file.substr(dot);
}

bool SavePicture(CE2eRun& run, const std::string& name, const std::string& file)
{
    std::error_code error;
    return run.SaveScreen(name) &&
           std::filesystem::copy_file(run.Folder() + "/" + name + ".png", file,
                                      std::filesystem::copy_options::overwrite_existing, error);
}

// Whether the transcript holds a turn of the seat that its player is to play after the table's
// answer to the button that took the seat back (the answer after the first states of state 0): the
// turn the table still owed when it answered, when the client had not answered it yet, or the
// first turn offered after the answer.
bool TurnLeftToPlayer(const std::vector<FrameRecord>& frames, int ownChair, int states)
{
    size_t answer = frames.size();
    for (size_t i = 0, seen = 0; i < frames.size() && answer == frames.size(); ++i) {
        const bool left = frames[i].toClient && frames[i].id == kOwnState && (frames[i].Word(0) & 0xFFFF) == 0;
        if (left && int(++seen) > states)
            answer = i;
    }
    if (answer == frames.size())
        return false;
    const auto ownOffer = [&](const FrameRecord& f) {
        return f.toClient && f.id == kOffer && int(f.Word(0)) == ownChair;
    };
    for (size_t i = answer; i-- > 0;) {
        if (ownOffer(frames[i])) {
            if (frames[i].Word(2) & kOwnTurnFlag)
                return true;
            break;  // a claim offer: the player's turn comes later
        }
        if (!frames[i].toClient && (frames[i].id == kDiscard || frames[i].id == kPassAnswer))
            break;  // the client had answered the last offer itself
    }
    for (size_t i = answer; i < frames.size(); ++i)
        if (ownOffer(frames[i]) && (frames[i].Word(2) & kOwnTurnFlag))
            return true;
    return false;
}

// The button takes the seat back from the table; the first turn the table offers it from then on
// is pictured once the client shows it, and the seat is played by clicks to the hand's end.
bool TakeBackAndPlay(CE2eRun& run, const DemoOptions& options, int ownChair, std::string* where)
{
    const auto left = [](const FrameRecord& f) {
        return f.toClient && f.id == kOwnState && (f.Word(0) & 0xFFFF) == 0;
    };
    const int states = CountFrames(run, left);
    run.Proxy().Note("demo: the trusteeship button takes the seat back");
    if (!run.ClickButton(kTrusteeButtonId, kStepBoundMs) || !WaitForMore(run, left, states, kStepBoundMs) ||
        !DismissNotice(run))
        return *where = "the seat was not taken back", false;
    if (!options.screenshot.empty()) {
        const bool offered = run.Proxy().WaitFor(
            [&](const std::vector<FrameRecord>& frames) { return TurnLeftToPlayer(frames, ownChair, states); },
            kStartBoundMs);
        CE2eRun::WaitUntil([] { return false; }, kCatchUpMs);
        if (!offered || !SavePicture(run, "taken-back", TaggedPath(options.screenshot, "back")))
            return *where = "the picture of the first turn after the seat was taken back was not saved", false;
    }
    CSeatPlayer player(run);
    if (!player.PlayUntil([](const PlayTally& tally) { return tally.handsEnded >= 1; }))
        return *where = "the seat taken back was not played to the hand's end: " + player.Where(), false;
    return true;
}

// Each hand: once the deal is laid out the seat goes to the table, which plays it to the hand's
// end; the result window is continued. The picture is taken in the first hand, after the table's
// first discard for the seat; when more hands follow, the seat is then taken back and played by
// clicks. The last results are pictured before they are continued.
bool PlayInTrusteeship(CE2eRun& run, const DemoOptions& options, int* hands, std::string* where)
{
    int ownChair = -1;
    bool tableHadTheSeat = false;  // at the end of the hand before
    for (int hand = 0; hand < options.hands; ++hand) {
        const auto dealt = [](const FrameRecord& f) { return !f.toClient && f.id == kDealAck; };
        // A new hand takes the seat back from the table, and the notice that says so stands
        // modal over the deal until its OK is clicked.
        if (tableHadTheSeat && !DismissNotice(run))
            return *where = "the notice of the seat taken back was not shown", false;
        if (!WaitForMore(run, dealt, hand, kStartBoundMs))
            return *where = "the deal was not laid out", false;
        for (const FrameRecord& f : run.Proxy().Frames())
            if (f.toClient && f.id == kOwnSeat)
                ownChair = int(f.Word(0));
        const auto entered = [](const FrameRecord& f) {
            return f.toClient && f.id == kOwnState && (f.Word(0) & 0xFFFF) == 1;
        };
        const int states = CountFrames(run, entered);
        run.Proxy().Note("demo: the trusteeship button");
        if (!run.ClickButton(kTrusteeButtonId, kStepBoundMs) || !WaitForMore(run, entered, states, kStepBoundMs) ||
            !DismissNotice(run))
            return *where = "the seat did not go to the table", false;
        const auto ended = [](const FrameRecord& f) { return f.toClient && f.id == kNewHand; };
        const bool takeBack = hand == 0 && options.hands > 1;
        if (hand == 0 && (takeBack || !options.screenshot.empty())) {
            const auto tableDiscard = [ownChair](const FrameRecord& f) {
                return f.toClient && f.id == kDiscard && int(f.Word(0)) == ownChair;
            };
            // A few of the seat's discards lie in its river by then.
            const bool discarded = CE2eRun::WaitUntil(
                [&] { return CountFrames(run, tableDiscard) >= kPictureDiscards || CountFrames(run, ended) > hand; },
                kStartBoundMs * 2);
            if (!discarded || (!options.screenshot.empty() && !SavePicture(run, "trusteeship", options.screenshot)))
                return *where = "the picture of the seat in trusteeship was not saved", false;
        }
        if (takeBack && CountFrames(run, ended) == hand) {
            if (!TakeBackAndPlay(run, options, ownChair, where))
                return false;
            ++*hands;
            tableHadTheSeat = false;
            continue;
        }
        if (!WaitForMore(run, ended, hand, kStartBoundMs * 5))
            return *where = "the table did not end the hand", false;
        ++*hands;
        tableHadTheSeat = true;
        WindowInfo button;
        if (!CE2eRun::WaitUntil([&] { return run.FindButton(kResultContinueId, &button); }, kStepBoundMs))
            return *where = "the result window was not shown", false;
        if (hand == options.hands - 1 && !options.screenshot.empty() &&
            !SavePicture(run, "results", TaggedPath(options.screenshot, "results")))
            return *where = "the picture of the last results was not saved", false;
        const int readies = run.Proxy().Count(kReady, false);
        run.Proxy().Note("demo: result window continued");
        run.Click(button.CenterX(), button.CenterY());
        if (!CE2eRun::WaitUntil([&] { return run.Proxy().Count(kReady, false) > readies || run.Proxy().ClientClosed(); },
                                kStepBoundMs))
            return *where = "the result window's continue sent nothing", false;
    }
    return true;
}

bool ReadCount(const char* text, int low, int high, int* value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < low || number > high)
        return false;
    *value = int(number);
    return true;
}

bool ParseOptions(int argc, char** argv, DemoOptions* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int number = 0;
        if (arg == "--folder" && hasValue)
            options->folder = argv[++i];
        else if (arg == "--hands" && hasValue && ReadCount(argv[i + 1], 1, 100, &number))
            options->hands = number, ++i;
        else if (arg == "--seed" && hasValue && ReadCount(argv[i + 1], 0, 1 << 30, &number))
            options->seed = argv[++i];
        else if (arg == "--backend" && hasValue && (std::string(argv[i + 1]) == "headless" || std::string(argv[i + 1]) == "sdl"))
            options->backend = argv[++i];
        else if (arg == "--screenshot" && hasValue)
            options->screenshot = argv[++i];
        else if (arg == "--trusteeship")
            options->trusteeship = true;
        else
            return false;
    }
    return !options->folder.empty() && options->hands > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: torva_seatdemo --folder DIR --hands N [--seed N] [--backend headless|sdl] "
                        "[--screenshot FILE] [--trusteeship]";
    const int answer = CheckToolCommandLine(argc, argv, "torva_seatdemo", usage,
                                            {{"--folder", true}, {"--hands", true}, {"--seed", true},
                                             {"--backend", true}, {"--screenshot", true}, {"--trusteeship", false}});
    if (answer >= 0)
        return answer;
    DemoOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    CE2eRun run("demo", options.folder);
    run.SetBackend(options.backend);
    std::vector<std::string> server = {"--seed", options.seed, "--hands", std::to_string(options.hands), "--countdown",
                                       "60"};
    if (!run.StartServer(server) ||
        !run.StartClient() || !run.ClickButton(kReadyButtonId, kStartBoundMs)) {
        std::fprintf(stderr, "seatdemo: the table did not start; %s\n", TranscriptNote(run).c_str());
        return 1;
    }
    if (options.trusteeship) {
        int hands = 0;
        std::string where;
        const bool played = PlayInTrusteeship(run, options, &hands, &where);
        if (!played)
            std::fprintf(stderr, "seatdemo: %s; %s\n", where.c_str(), TranscriptNote(run).c_str());
        int code = 1;
        const bool closed = run.CloseClient(&code);
        std::printf("seatdemo: %d hands played by the table for the seat in trusteeship; client exit code %d\n", hands,
                    closed ? code : -1);
        if (!played || !closed)
            return code != 0 ? code : 1;
        return code;
    }
    CSeatPlayer player(run);
    bool pictured = options.screenshot.empty();
    player.OnMoment([&](const std::string& moment, const PlayTally& tally) {
        if (moment != "results" || tally.handsEnded != options.hands || options.screenshot.empty())
            return;
        std::error_code error;
        pictured = run.SaveScreen("results") &&
                   std::filesystem::copy_file(run.Folder() + "/results.png", options.screenshot,
                                              std::filesystem::copy_options::overwrite_existing, error);
    });
    const bool played = player.PlayHands(options.hands);
    const PlayTally& tally = player.Tally();
    if (!played)
        std::fprintf(stderr, "seatdemo: %s; %s\n", player.Where().c_str(), TranscriptNote(run).c_str());
    int code = 1;
    const bool closed = run.CloseClient(&code);
    std::printf("seatdemo: %d hands played: %d discards, %d claim offers (%d passed), %d wins asked, %d results "
                "continued; client exit code %d\n",
                tally.handsEnded, tally.discards, tally.claimOffers, tally.claimAnswers, tally.wins,
                tally.resultsAnswered, closed ? code : -1);
    if (!pictured)
        std::fprintf(stderr, "seatdemo: the picture at the last results was not saved\n");
    if (!played || !closed || !pictured)
        return code != 0 ? code : 1;
    return code;
}
