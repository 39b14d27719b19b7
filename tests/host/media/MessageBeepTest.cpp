#include "host/media/MessageBeep.h"

#include "host/user/dialog.h"
#include "tests/host/media/AudioFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Every type sounds its own tone on the silent device until the clock has played it out; a type
// the system has no sound for sounds the default one.
TEST(MessageBeep, EachTypeSoundsItsToneUntilItEnds)
{
    CManualClock clock;
    CAudioSetting audio("null");
    EXPECT_EQ(SoundingMessageBeep(), nullptr);
    std::set<std::vector<BYTE>> tones;
    for (UINT type : {UINT(MB_OK), 0xFFFFFFFFu, UINT(MB_ICONHAND), UINT(MB_ICONQUESTION), UINT(MB_ICONEXCLAMATION),
                      UINT(MB_ICONASTERISK)}) {
        EXPECT_TRUE(MessageBeep(type)) << type;
        std::shared_ptr<const CPcmBlock> sounding = SoundingMessageBeep();
        ASSERT_NE(sounding, nullptr) << type;
        EXPECT_EQ(sounding, MessageBeepSound(type)) << type;
        EXPECT_EQ(sounding->format.wBitsPerSample, 16) << type;
        EXPECT_GT(sounding->bytes.size(), 1000u) << type;
        tones.insert(sounding->bytes);
        clock.Advance(1000);
        EXPECT_EQ(SoundingMessageBeep(), nullptr) << type;
    }
    EXPECT_EQ(tones.size(), 6u);
    EXPECT_EQ(MessageBeepSound(MB_ICONERROR), MessageBeepSound(MB_ICONHAND));
    EXPECT_EQ(MessageBeepSound(MB_ICONINFORMATION), MessageBeepSound(MB_ICONASTERISK));
    EXPECT_EQ(MessageBeepSound(MB_YESNO | MB_USERICON), MessageBeepSound(MB_OK));
}

// A beep replaces the beep sounding on its own channel: the PlaySound channel plays on.
TEST(MessageBeep, ABeepLeavesThePlaySoundChannelPlaying)
{
    CManualClock clock;
    CAudioSetting audio("null");
    CTempDir dir;
    const std::string path = dir.Write("long.wav", WaveImage(1, 8000, 8, std::string(8000, '\x90')));
    ASSERT_TRUE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    ASSERT_TRUE(MessageBeep(MB_ICONHAND));
    ASSERT_TRUE(MessageBeep(MB_ICONASTERISK));
    EXPECT_EQ(SoundingMessageBeep(), MessageBeepSound(MB_ICONASTERISK));
    EXPECT_TRUE(IsPlaySoundBusy());
    clock.Advance(600);
    EXPECT_EQ(SoundingMessageBeep(), nullptr);
    EXPECT_TRUE(IsPlaySoundBusy());
}

}  // namespace
