/*
 * Checks that a wave sound plays several times at once, refuses files it cannot use and reports
 * whether it is ready. Each test builds a CSoundScene first, which supplies the folder for the
 * wave files, the main window and a clock the test moves by hand. A wave is named, then loaded,
 * then played, and the results are read from its buffers.
 */
#include "platform/sound/DSoundWave.h"

#include "tests/platform/sound/SoundFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Returns the play cursor as a byte offset into the buffer.
DWORD Position(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    return play;
}

TEST(DSoundWave, NinePlayAtOnceTheTenthIsDroppedAndStopRewindsAll)
{
    CSoundScene scene;
    CDSoundWave wave;
    ASSERT_TRUE(wave.IsReady());
    ASSERT_TRUE(wave.SetName(scene.dir.Write("hit.wav", WaveOfMs(1000)).c_str()));
    ASSERT_TRUE(wave.LoadFile());
    for (int i = 1; i <= 9; ++i) {
        wave.Play(0);
        EXPECT_EQ(wave.CountPlaying(), i);
    }
    scene.clock.Advance(100);
    wave.Play(0);  // all nine sound: dropped
    EXPECT_EQ(wave.CountPlaying(), 9);
    // Index 0 is the main buffer and the rest are its copies, so the loop includes kCopies. 100 ms
    // at 8000 bytes a second is 800, and a restarted buffer would stand at 0.
    for (int i = 0; i <= CDSoundWave::kCopies; ++i)
        EXPECT_EQ(Position(wave.GetBuffer(i)), 800u) << i;  // no buffer restarted
    wave.Stop();
    EXPECT_FALSE(wave.IsPlaying());
    for (int i = 0; i <= CDSoundWave::kCopies; ++i)
        EXPECT_EQ(Position(wave.GetBuffer(i)), 0u) << i;
    // Once the main buffer ends, it is the one used again.
    wave.Play(0);
    wave.Play(0);
    // 1100 ms is longer than the 1000 ms sound, so both buffers have run out.
    scene.clock.Advance(1100);
    EXPECT_FALSE(wave.IsPlaying());
    wave.Play(DSBPLAY_LOOPING);
    DWORD status = 0;
    wave.GetBuffer(0)->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST(DSoundWave, RefusesWhatItCannotPlay)
{
    CSoundScene scene;
    CLogCapture log;
    // The first image has format tag 2 where PCM is 1, the second lacks its data chunk and the
    // third has no RIFF header.
    struct Case {
        const char* name;
        std::string image;
    } cases[] = {
        {"non-pcm", Riff(Chunk("fmt ", FmtBody(2, 1, 8000, 8)) + Chunk("data", "abcd"))},
        {"no data", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8)))},
        {"not riff", "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDSoundWave wave;
        ASSERT_TRUE(wave.SetName(scene.dir.Write(std::string(c.name) + ".wav", c.image).c_str()));
        EXPECT_FALSE(wave.LoadFile());
        EXPECT_FALSE(wave.HasBuffer());
        wave.Play(0);  // harmless
        EXPECT_FALSE(wave.IsPlaying());
    }
    EXPECT_TRUE(log.Contains("【CDSoundWave::Parse】"));
    CDSoundWave missing;
    missing.SetName(scene.dir.File("none.wav").c_str());
    EXPECT_FALSE(missing.LoadFile());
    // A name longer than the field is refused, not cut.
    EXPECT_FALSE(missing.SetName(std::string(CDSoundWave::kNameSize, 'a').c_str()));
    EXPECT_STREQ(missing.GetName(), scene.dir.File("none.wav").c_str());
}

TEST(DSoundWave, NotReadyWithoutAMainWindowOrADevice)
{
    CSoundScene scene(false);
    CDSoundWave wave;
    EXPECT_FALSE(wave.IsReady());
    scene.CreateMainWindow();
    EXPECT_TRUE(wave.RefreshReady());
    SetDirectSoundCreateFails(true);
    CDSoundWave broken;
    // The failure is switched off right after the constructor, yet RefreshReady stays false. It
    // looks for the main window again but does not retry the device.
    SetDirectSoundCreateFails(false);
    EXPECT_FALSE(broken.IsReady());
    EXPECT_FALSE(broken.RefreshReady());
}

}  // namespace
