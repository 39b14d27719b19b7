/*
 * Turns voice requests into sound files and follows them to the music player. The naming helpers
 * are checked alone first; then requests are resolved against a small folder of packs written for
 * each test, with the fallbacks from pack to pack and from variant to plain key. Playing is
 * observed through a window in the test's own process that records the received command in a
 * global string. The last test resolves against the real shared folder instead of the temporary
 * one. The program folder must be set before anything is resolved.
 */
#include "client/game/GameVoice.h"

#include "host/user/winuser.h"
#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Two packs: the default pack 0 and pack 7 with only the discard of one tile.
class GameVoiceTest : public CWorkingFolderTest {
protected:
    void SetUp() override
    {
        CWorkingFolderTest::SetUp();
        // mkdir creates one level at a time, so the parent comes first. A pack is an ini file next
        // to a folder of the same name, and the names inside the ini are relative to that folder.
        mkdir((dir.Path() + "/sound").c_str(), 0755);
        mkdir((dir.Path() + "/sound/sound00").c_str(), 0755);
        mkdir((dir.Path() + "/sound/sound07").c_str(), 0755);
        dir.Write("sound/sound00.ini",
                  "[02-210]\r\nSound=d0.wav\r\nSound0=w0.wav\r\n"
                  "[05-014]\r\nSound=deal.wav\r\n"
                  "[04-002]\r\nSound1=  a.wav , b.wav ,c.wav  \r\n"
                  "[05-001]\r\nSound=gone.wav\r\n");
        dir.Write("sound/sound07.ini", "[02-230]\r\nSound0=s7.wav\r\n");
        // Four bytes are enough, as the tests only need the files to exist and never decode them.
        for (const char* name : {"sound00/d0.wav", "sound00/w0.wav", "sound00/deal.wav", "sound00/a.wav",
                                 "sound00/b.wav", "sound00/c.wav", "sound07/s7.wav"})
            dir.Write(std::string("sound/") + name, "RIFF");
        m_voice.SetProgramFolder(dir.Path());
    }
    // Cuts off the temporary folder, which differs between runs, so cases can compare fixed text;
    // "-" stands for a request that did not resolve.
    std::string Resolved(DWORD action, DWORD code, int variant, DWORD pack)
    {
        std::string path;
        VoiceRequest request{action, code, variant, pack, 0};
        if (!m_voice.Resolve(request, &path))
            return "-";
        return path.substr(dir.Path().size());
    }

    CGameVoice m_voice;
};

}  // namespace

TEST(GameVoiceNames, SectionKeepsSuitAndRankForDiscardsAndIsDecimalOtherwise)
{
    // For a discard the code is written in hex with its last digit zeroed, 0x215 giving 210. Other
    // actions use three decimal digits: 128 stays 128, where hex would give 080.
    EXPECT_EQ(CGameVoice::SectionName(2, 0x215), "02-210");
    EXPECT_EQ(CGameVoice::SectionName(5, 14), "05-014");
    EXPECT_EQ(CGameVoice::SectionName(4, 128), "04-128");
    // -1 means no variant and gives the plain key without a number.
    EXPECT_EQ(CGameVoice::KeyName(-1), "Sound");
    EXPECT_EQ(CGameVoice::KeyName(3), "Sound3");
}

TEST(GameVoiceNames, SplitTrimsBlanksAndKeepsAtMostTwelveNames)
{
    std::string names[CGameVoice::MaxNames];
    ASSERT_EQ(CGameVoice::SplitNames("  a.wav , b.wav ,c.wav  ", names), 3);
    EXPECT_EQ(names[0], "a.wav");
    EXPECT_EQ(names[1], "b.wav");
    EXPECT_EQ(names[2], "c.wav");
    // The first twelve are kept and the rest dropped, so the array of MaxNames strings is never
    // overrun. Entries that are blank after trimming do not count, as the next case shows.
    EXPECT_EQ(CGameVoice::SplitNames("1,2,3,4,5,6,7,8,9,10,11,12,13,14", names), 12);
    EXPECT_EQ(names[11], "12");
    EXPECT_EQ(CGameVoice::SplitNames(" , ", names), 0);
}

TEST_F(GameVoiceTest, ResolvesThroughThePackAndItsFallbacks)
{
    struct Case { DWORD action, code; int variant; DWORD pack; const char* path; };
    const Case cases[] = {
        {2, 0x215, -1, 0, "\\sound\\sound00\\d0.wav"},  // copy number dropped from the tile code
        {5, 14, -1, 0, "\\sound\\sound00\\deal.wav"},
        {2, 0x232, 0, 7, "\\sound\\sound07\\s7.wav"},   // found in the pack asked for
        {5, 14, -1, 7, "\\sound\\sound00\\deal.wav"},   // missing in pack 7: pack 0's folder
        {2, 0x210, 1, 7, "\\sound\\sound00\\w0.wav"},   // variant 1 steps down to 0 in pack 0
        {2, 0x210, 5, 0, "\\sound\\sound00\\d0.wav"},   // any other variant straight to the plain key
        {5, 99, -1, 0, "-"},                            // no section anywhere
        {5, 1, -1, 0, "-"},                             // named, but the file does not exist
    };
    // In the variant 1 case, pack 7 has only section 02-230, so the search moves to pack 0; its
    // 02-210 has no Sound1, so Sound0 answers with w0.wav.
    for (const Case& c : cases)
        EXPECT_EQ(Resolved(c.action, c.code, c.variant, c.pack), c.path) << c.action << " " << c.code;
}

TEST_F(GameVoiceTest, SeveralNamesAreChosenAmong)
{
    // The choice is random, so the test asks for two different names in 60 tries, not all three;
    // with an even choice, a run of 60 equal names is practically impossible.
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i)
        seen.insert(Resolved(4, 2, 1, 0));
    for (const std::string& path : seen)
        EXPECT_TRUE(path == "\\sound\\sound00\\a.wav" || path == "\\sound\\sound00\\b.wav" ||
                    path == "\\sound\\sound00\\c.wav") << path;
    EXPECT_GE(seen.size(), 2u);
}

namespace {

// Global because a window procedure is a plain function and cannot reach the fixture.
std::string g_played;

LRESULT MusicWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        // The data of WM_COPYDATA is valid only while the message is handled, so the text is
        // copied into the string. The high word of dwData carries the play code and is put before
        // the colon.
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        auto* command = static_cast<const KQMusicCommand*>(data->lpData);
        g_played = std::to_string(data->dwData >> 16) + ":" + command->text;
        return TRUE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(GameVoiceTest, PlaySendsTheFileToTheMusicPlayerAndSkipsWhatIsMissing)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = MusicWindowProc;
    wc.lpszClassName = "VoiceTestMusic";
    RegisterClass(&wc);
    // The class name is the test's own; the window carries the player's title, by which the client
    // can find it.
    HWND music = CreateWindowEx(0, "VoiceTestMusic", CKQMusicClient::kWindowTitle, WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(music, nullptr);
    g_played.clear();
    // Play returns 1 for a missing voice as well, so only the recorded text tells whether anything
    // was sent.
    EXPECT_EQ(m_voice.Play({5, 99, -1, 0, 1}), 1);
    EXPECT_EQ(g_played, "");
    EXPECT_EQ(m_voice.Play({5, 14, -1, 0, 1}), 1);
    // Can be read right after Play, because the message is sent and handled before the call
    // returns.
    EXPECT_EQ(g_played, std::to_string(CKQMusicClient::PlayCode(TRUE, TRUE)) + ":" + dir.Path() +
                            "\\sound\\sound00\\deal.wav");
    DestroyWindow(music);
}

TEST_F(GameVoiceTest, WithoutMusicModeThereIsNoWorker)
{
    // Init succeeds even without a worker, so its result does not mean that requests can be
    // queued; Queue itself refuses them.
    EXPECT_TRUE(m_voice.Init());
    EXPECT_FALSE(m_voice.HasWorker());
    EXPECT_FALSE(m_voice.Queue({5, 14, -1, 0, 0}));
    m_voice.Exit();
}

// The default voice pack the build lays out has a voice for every event the table plays: the
// shown wins (21-25) included.
TEST(GameVoiceDefaultPack, EveryWinAndHandEndVoiceTheTablePlaysResolvesToAFile)
{
    // The working directory belongs to the whole process, so it is remembered here and restored
    // before the result is checked.
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(TORVA_SHARE_DIR), 0);
    CGameVoice voice;
    voice.SetProgramFolder(TORVA_SHARE_DIR);
    std::vector<DWORD> silent;
    for (DWORD code : {0u, 1u, 11u, 12u, 14u, 15u, 17u, 19u, 21u, 22u, 23u, 24u, 25u}) {
        // Failing codes are collected instead of stopping at the first, so one run lists every
        // voice the pack lacks.
        std::string path;
        // The winner's voice field as the variant, as the frame asks for it.
        if (!voice.Resolve(VoiceRequest{5, code, 3, 0, 0}, &path))
            silent.push_back(code);
    }
    EXPECT_EQ(chdir(previous), 0);
    EXPECT_EQ(silent, std::vector<DWORD>{}) << "codes without a voice";
}
