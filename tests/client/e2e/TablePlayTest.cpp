// End to end: the real client, in this process and headless, against the local server program on
// loopback. The table is set up by the server's messages, the hand is dealt and played by the four
// chairs (the own one by the table's trusteeship once its short countdown runs out), and every
// message the client gets reaches its handler without being dropped as malformed. Pictures of
// the table after the deal and in the middle of the hand are saved.

#include "tests/client/app/AppFixture.h"

#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "uikit/images/ImageLoaders.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 743;

// The server program with its output on a pipe, stopped when the object goes.
class CServerProcess {
public:
    bool Start(const std::vector<std::string>& args, const std::string& folder)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            std::vector<char*> argv;
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_output = fds[0];
        return m_pid > 0;
    }
    // The port from the start-up line; 0 when it did not come within the time.
    uint16_t ReadPort()
    {
        const std::string prefix = "listening on 127.0.0.1:";
        std::string text;
        char buffer[256];
        pollfd p{m_output, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(m_output, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
            const size_t at = text.find(prefix);
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                return uint16_t(std::atoi(text.c_str() + at + prefix.size()));
        }
        return 0;
    }
    ~CServerProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const std::string folder = keep && *keep ? keep : std::string(TORVA_TEST_HOME);
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

// The table as the game object paints it, on the felt colour, under the table lock.
bool SaveTablePicture(CMahjongClientObj* game, const char* name)
{
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(kWidth, kHeight, 32, &bits);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH felt = CreateSolidBrush(RGB(20, 96, 60));
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, felt);
    DeleteObject(felt);
    TheTableLock().Lock();
    game->PaintBackground(dc);
    game->PaintTable(dc);
    TheTableLock().Unlock();
    SelectObject(dc, old);
    const bool saved = GdiSaveBitmapPng(bitmap, PicturePath(name).c_str()) != FALSE;
    DeleteObject(bitmap);
    DeleteDC(dc);
    return saved;
}

int Count(const CMainFrame::DispatchCounts& counts, DWORD id)
{
    const auto found = counts.handled.find(id);
    return found == counts.handled.end() ? 0 : found->second;
}

class TablePlayTest : public AppTest {
protected:
    void TearDown() override
    {
        TheTableEnv().ready = false;
        AppTest::TearDown();
    }
};

TEST_F(TablePlayTest, ClientFollowsTheServerThroughSetUpDealAndTenTurns)
{
    CServerProcess server;
    const std::string folder = std::string(TORVA_TEST_HOME) + "/table-play-server";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(server.Start({std::string(TORVA_BIN_DIR) + "/torva_server", "--port", "0", "--seed", "3",
                              "--countdown", "1", "--hands", "3"},
                             folder));
    const uint16_t port = server.ReadPort();
    ASSERT_NE(port, 0);
    SetLaunchRecord(0, port);
    ASSERT_TRUE(RunInitInstance());
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const CMainFrame::DispatchCounts& counts = frame->GetDispatchCounts();

    // The table is set up; the user says ready as the ready button would.
    ASSERT_TRUE(PumpUntil([&] { return Count(counts, 0xB002) > 0 && frame->m_pGame != nullptr; }, 15000));
    TheTableEnv().ready = true;
    const DWORD ready[6] = {DWORD(theApp.GetOwnChair()), 0, 0, 0, 0, 0};
    FramePtr request = MakeFrame(0xB003, ready, sizeof(ready));
    ASSERT_TRUE(frame->SendMsg(request.get()));

    // Dealt: every seat holds its tiles.
    // A table closed under the test ends the wait instead of reading a freed frame.
    ASSERT_TRUE(PumpUntil([&] { return theApp.GetMainFrame() != frame ||
                                       (Count(counts, 0xB012) > 0 && !frame->m_pGame->IsDealing() &&
                                        Count(counts, 0xB014) > 0); },
                          30000));
    if (theApp.GetMainFrame() != frame) {
        for (const std::string& line : m_log.Entries())
            ADD_FAILURE() << line;
        FAIL() << "the table closed before the deal was played";
    }
    EXPECT_TRUE(SaveTablePicture(frame->m_pGame, "table_play_dealt.png"));

    // The seat winds run in turn order from the banker (East), and the turn passes to the right:
    // the seat at the right of the own one has the next wind, the one at the left the previous.
    {
        TheTableLock().Lock();
        CMahjongClientObj* game = frame->m_pGame;
        const int banker = game->GetBanker();
        int winds[4] = {-1, -1, -1, -1};
        for (int position = 0; position < 4; ++position)
            if (CMahjongClientPlayer* player = game->GetPlayerAtPosition(position))
                winds[position] = player->GetSeatWind();
        const CMahjongPlayer* bankerPlayer = game->GetSeatPlayer(banker);
        const int bankerWind = bankerPlayer ? bankerPlayer->GetSeatWind() : -1;
        TheTableLock().Unlock();
        EXPECT_EQ(bankerWind, 0) << "the banker is East";
        ASSERT_NE(winds[3], -1);
        EXPECT_EQ(winds[2], (winds[3] + 1) % 4) << "right of the own seat";
        EXPECT_EQ(winds[1], (winds[3] + 2) % 4) << "across";
        EXPECT_EQ(winds[0], (winds[3] + 3) % 4) << "left of the own seat";
    }

    // Ten turns and a claim.
    auto claims = [&] { return Count(counts, 0xB019) + Count(counts, 0xB01A) + Count(counts, 0xB01B); };
    // A table closed under the test (the server gone) ends the wait instead of reading a freed frame.
    const bool played = PumpUntil(
        [&] {
            return theApp.GetMainFrame() != frame ||
                   (Count(counts, 0xB016) >= 10 && Count(counts, 0xB017) >= 10 && claims() >= 1);
        },
        90000);
    ASSERT_EQ(theApp.GetMainFrame(), frame) << "the table closed during the hand";
    EXPECT_TRUE(SaveTablePicture(frame->m_pGame, "table_play_midhand.png"));
    EXPECT_TRUE(played) << "discards " << Count(counts, 0xB016) << ", draws " << Count(counts, 0xB017)
                        << ", claims " << claims();

    // Only the ids of the hand-end, seat and watcher handlers may still be waiting for them.
    EXPECT_EQ(counts.outcomes[int(DispatchOutcome::TooShort)], 0);
    for (DWORD id : {0xB001u, 0xB002u, 0xB004u, 0xB005u, 0xB006u, 0xB010u, 0xB011u, 0xB012u, 0xB014u, 0x8000B003u})
        EXPECT_GT(Count(counts, id), 0) << std::hex << id;
    EXPECT_EQ(counts.outcomes[int(DispatchOutcome::Unknown)], 0);
    for (const std::string& line : m_log.Entries()) {
        const bool frameLine = line.find("【CMainFrame::") != std::string::npos ||
                               line.find("【CMahjongClientObj::") != std::string::npos ||
                               line.find("【CMahJongObj::") != std::string::npos;
        EXPECT_FALSE(frameLine && (line.find("refused") != std::string::npos ||
                                   line.find("dropped") != std::string::npos ||
                                   line.find("shorter") != std::string::npos))
            << line;
    }
    // The discard river and the hands hold what the messages said.
    int river = 0;
    TheTableLock().Lock();
    for (int chair = 0; chair < 4; ++chair)
        if (CMahjongPlayer* player = frame->m_pGame->GetSeatPlayer(chair))
            river += player->GetRiverCount();
    TheTableLock().Unlock();
    EXPECT_GE(river + claims(), 10);
    EndRun();
}

}  // namespace
