/*
 * Tests PlaySound and the MCI command strings against the silent device, with files written to a
 * temporary directory. PlaySound has one channel, which stays busy until the manual clock passes
 * the end of the sound, a purge stops it or another request fails. MCI commands refer to an opened
 * file by its alias, so the sequence of open, play, status and close matters, and a play there is
 * over at once.
 */
#include "host/media/mmsystem.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/respack.h"
#include "tests/host/media/AudioFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// 8000 one-byte samples at 8000 Hz. 0x90 lies a little above 0x80, the midpoint of 8-bit audio, so
// the data is not silence.
std::string OneSecond()
{
    return WaveImage(1, 8000, 8, std::string(8000, '\x90'));
}

TEST(PlaySound, FileResourcePurgeAndFailures)
{
    CManualClock clock;
    CAudioSetting audio("null");
    CTempDir dir;
    std::string path = dir.Write("ding.wav", OneSecond());
    EXPECT_TRUE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(IsPlaySoundBusy());
    // NOSTOP refuses while the channel sounds; a purge stops it.
    EXPECT_FALSE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_PURGE));
    EXPECT_FALSE(IsPlaySoundBusy());
    // Plays to its end on the clock.
    EXPECT_TRUE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // 100 ms more than the sound lasts.
    clock.Advance(1100);
    EXPECT_FALSE(IsPlaySoundBusy());

    // A "WAVE" resource of a module, by id.
    CResourcePackWriter writer;
    std::string image = OneSecond();
    writer.Add(ResKey::Name("WAVE"), ResKey::Id(101), 0, std::vector<BYTE>(image.begin(), image.end()));
    std::vector<BYTE> pack = writer.Build();
    // The file holds nothing but the resource pack despite its .dll name, so it is loaded below as
    // a data file, not as code.
    std::string modulePath = dir.Write("sounds.dll", std::string(pack.begin(), pack.end()));
    HMODULE module = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(PlaySound(MAKEINTRESOURCE(101), module, SND_RESOURCE | SND_ASYNC));
    EXPECT_TRUE(IsPlaySoundBusy());
    // A sound that cannot be found fails and leaves the channel silent.
    EXPECT_FALSE(PlaySound(MAKEINTRESOURCE(102), module, SND_RESOURCE | SND_ASYNC));
    EXPECT_FALSE(IsPlaySoundBusy());
    // The failed request above has silenced the channel, so no sound from the module is playing
    // when it is freed.
    FreeLibrary(module);
    EXPECT_FALSE(PlaySound(dir.File("none.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // A well-formed RIFF file whose format tag is 2 instead of the 1 that WaveImage writes for
    // PCM: the file is found, but its format is refused.
    std::string bad = dir.Write("bad.wav", Riff(Chunk("fmt ", FmtBody(2, 1, 8000, 8)) + Chunk("data", "abcd")));
    EXPECT_FALSE(PlaySound(bad.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
}

TEST(Mci, SequencerHasNoSynthesizerAndFilesOpenPlayAndClose)
{
    CAudioSetting audio("null");
    CTempDir dir;
    std::string midi = dir.Write("song.mid", "MThd");
    std::string command = "open " + midi + " type sequencer alias sq";
    MCIERROR error = mciSendString(command.c_str(), nullptr, 0, nullptr);
    EXPECT_EQ(error, MCIERR_SEQ_NOMIDIPRESENT);
    char text[128] = {};
    EXPECT_TRUE(mciGetErrorString(error, text, sizeof(text)));
    EXPECT_NE(std::string(text).find("MIDI"), std::string::npos);
    // The failed open left no alias behind, so sq is unknown to play and to close.
    EXPECT_EQ(mciSendString("play sq from 0 notify", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(mciSendString("close sq", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);

    std::string wave = dir.Write("my tune.wav", OneSecond());
    // The file name contains a space, so the path needs quotes to stay one word of the command.
    command = "open \"" + wave + "\" alias tune";
    ASSERT_EQ(mciSendString(command.c_str(), nullptr, 0, nullptr), 0u);
    // The same command again is refused because tune is still open.
    EXPECT_EQ(mciSendString(command.c_str(), nullptr, 0, nullptr), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(mciSendString("play tune from 0", nullptr, 0, nullptr), 0u);
    char mode[32] = {};
    EXPECT_EQ(mciSendString("status tune mode", mode, sizeof(mode), nullptr), 0u);
    EXPECT_STREQ(mode, "stopped");  // the silent device ends a play at once
    EXPECT_EQ(mciSendString("close tune", nullptr, 0, nullptr), 0u);
    EXPECT_EQ(mciSendString("open /no/such.wav alias x", nullptr, 0, nullptr), MCIERR_FILE_NOT_FOUND);
    // The alias is closed by now, yet the error concerns the verb: an unknown command is reported
    // ahead of an unknown device.
    EXPECT_EQ(mciSendString("rewind tune", nullptr, 0, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(mciSendString("", nullptr, 0, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
    // Closing everything succeeds even with nothing open.
    EXPECT_EQ(mciSendString("close all", nullptr, 0, nullptr), 0u);
    // The buffer still holds the MIDI message from above, so the empty text shows that an unknown
    // code clears it as well as returning false.
    EXPECT_FALSE(mciGetErrorString(12345, text, sizeof(text)));
    EXPECT_STREQ(text, "");
}

}  // namespace
