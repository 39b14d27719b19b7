/*
 * Checks which tone MessageBeep starts for a type and how long it sounds, on the silent device
 * with a manual clock. SoundingMessageBeep gives the block playing now, or null, and
 * MessageBeepSound gives the block belonging to a type, so comparing the two pointers identifies
 * the tone. The second test runs a PlaySound next to the beeps to show that the two channels are
 * separate.
 */
#include "host/media/MessageBeep.h"

#include "host/user/dialog.h"
#include "tests/host/media/AudioFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Compares the sample bytes and not the formats. The sizes are compared first, which keeps the
// index inside both blocks.
bool SameSamples(const CPcmBlock& a, const CPcmBlock& b)
{
    if (a.bytes.size() != b.bytes.size())
        return false;
    for (size_t i = 0; i < a.bytes.size(); ++i)
        if (a.bytes[i] != b.bytes[i])
            return false;
    return true;
}

// Every type sounds its own tone on the silent device until the clock has played it out; a type
// the system has no sound for sounds the default one.
TEST(MessageBeep, EachTypeSoundsItsToneUntilItEnds)
{
    CManualClock clock;
    CAudioSetting audio("null");
    EXPECT_EQ(SoundingMessageBeep(), nullptr);
    std::vector<std::shared_ptr<const CPcmBlock>> tones;
    for (UINT type : {UINT(MB_OK), 0xFFFFFFFFu, UINT(MB_ICONHAND), UINT(MB_ICONQUESTION), UINT(MB_ICONEXCLAMATION),
                      UINT(MB_ICONASTERISK)}) {
        EXPECT_TRUE(MessageBeep(type)) << type;
        std::shared_ptr<const CPcmBlock> sounding = SoundingMessageBeep();
        ASSERT_NE(sounding, nullptr) << type;
        EXPECT_EQ(sounding, MessageBeepSound(type)) << type;
        EXPECT_EQ(sounding->format.wBitsPerSample, 16) << type;
        EXPECT_GT(sounding->bytes.size(), 1000u) << type;
        for (const auto& other : tones)
            EXPECT_FALSE(SameSamples(*other, *sounding)) << type;
        tones.push_back(sounding);
        // One second outlasts the tone, so the next type starts from silence.
        clock.Advance(1000);
        EXPECT_EQ(SoundingMessageBeep(), nullptr) << type;
    }
    EXPECT_EQ(MessageBeepSound(MB_ICONERROR), MessageBeepSound(MB_ICONHAND));
    EXPECT_EQ(MessageBeepSound(MB_ICONINFORMATION), MessageBeepSound(MB_ICONASTERISK));
    // The button bits do not affect the choice, and MB_USERICON has no tone of its own.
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
    // The file holds 8000 one-byte samples at 8000 Hz, one second. After 600 ms the beep is over
    // while the file has 400 ms left.
    clock.Advance(600);
    EXPECT_EQ(SoundingMessageBeep(), nullptr);
    EXPECT_TRUE(IsPlaySoundBusy());
}

}  // namespace
