// The scripted demo of tools/run-client: the local server deals the hands, and the client's seat
// is played through clicks on the table (the route a player's clicks take) by the seat player of
// the end-to-end tests. Once the server has ended the game, the client is closed as a user would.
//
//   torva_seatdemo --folder DIR --hands N [--seed N] [--backend headless|sdl] [--screenshot FILE]
//
// DIR/demo holds the run: the transcript of every frame both ways, the client's log and home.
// The screenshot is the screen at the last hand's results. The exit code is the client's, or 1
// when the hands could not be played or the picture not taken.

#include "tests/e2e/SeatPlayer.h"
#include "tools/ToolUsage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct DemoOptions {
    std::string folder;
    int hands = 0;
    std::string seed = "1";
    std::string backend = "headless";
    std::string screenshot;
};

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
        else
            return false;
    }
    return !options->folder.empty() && options->hands > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: torva_seatdemo --folder DIR --hands N [--seed N] [--backend headless|sdl] "
                        "[--screenshot FILE]";
    const int answer = CheckToolCommandLine(argc, argv, "torva_seatdemo", usage,
                                            {{"--folder", true}, {"--hands", true}, {"--seed", true},
                                             {"--backend", true}, {"--screenshot", true}});
    if (answer >= 0)
        return answer;
    DemoOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    CE2eRun run("demo", options.folder);
    run.SetBackend(options.backend);
    if (!run.StartServer({"--seed", options.seed, "--hands", std::to_string(options.hands), "--countdown", "60"}) ||
        !run.StartClient() || !run.ClickButton(kReadyButtonId, kStartBoundMs)) {
        std::fprintf(stderr, "seatdemo: the table did not start; %s\n", TranscriptNote(run).c_str());
        return 1;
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
