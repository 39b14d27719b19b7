/*
 * Drives CAudioMixer by hand: voices built from literal samples are played, then Mix or Advance
 * moves them by a number of output frames, so results are exact without a device or a clock. Mix
 * writes left and right samples interleaved, while positions count bytes in the voice's own data.
 */
#include "host/media/AudioMixer.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<CMixerVoice> Voice(unsigned channels, DWORD rate, unsigned bits, std::vector<BYTE> bytes)
{
    auto block = std::make_shared<CPcmBlock>();
    block->format = {WAVE_FORMAT_PCM, WORD(channels), rate, rate * channels * bits / 8, WORD(channels * bits / 8),
                     WORD(bits), 0};
    block->bytes = std::move(bytes);
    return std::make_shared<CMixerVoice>(block);
}

std::vector<BYTE> Le16(std::initializer_list<int> samples)
{
    std::vector<BYTE> out;
    // Low byte first: -2000 is 0xF830 and is stored as 0x30, 0xF8.
    for (int s : samples) {
        out.push_back(BYTE(s & 0xFF));
        out.push_back(BYTE((s >> 8) & 0xFF));
    }
    return out;
}

TEST(AudioMixer, MonoGoesToBothSidesAndEndsAfterItsFrames)
{
    CAudioMixer mixer(8000);
    auto voice = Voice(1, 8000, 16, Le16({1000, -2000, 3000}));
    mixer.Play(voice, false);
    std::int16_t out[10] = {};
    mixer.Mix(out, 5);
    const std::int16_t expected[10] = {1000, 1000, -2000, -2000, 3000, 3000, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // A voice that ran out reports position 0, not its end at byte 6.
    EXPECT_EQ(mixer.GetPosition(voice), 0u);
}

TEST(AudioMixer, EightBitStereoHalfRateLoopingAndClipping)
{
    CAudioMixer mixer(16000);
    // 8-bit: 0x80 is silence; at half the output rate every frame sounds twice.
    auto voice = Voice(2, 8000, 8, {0xC0, 0x40, 0x80, 0xFF});
    mixer.Play(voice, true);
    std::int16_t out[12] = {};
    mixer.Mix(out, 6);
    // An 8-bit sample becomes (value - 128) * 256: 0xC0 gives 16384 and 0xFF gives 32512. Six
    // output frames use three source frames, so the last two pairs show the loop back at the first
    // frame.
    const std::int16_t expected[12] = {16384, -16384, 16384, -16384, 0, 32512, 0, 32512, 16384, -16384, 16384, -16384};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_TRUE(mixer.IsLooping(voice));
    // Two loud voices add up and clip instead of wrapping.
    auto loud = Voice(1, 16000, 16, Le16({30000, -30000}));
    auto loud2 = Voice(1, 16000, 16, Le16({30000, -30000}));
    // The looping voice is still in the mix and would add its samples to the sum below.
    mixer.Stop(voice);
    mixer.Play(loud, false);
    mixer.Play(loud2, false);
    std::int16_t sum[4] = {};
    mixer.Mix(sum, 2);
    // 30000 + 30000 is 60000, held at the 16-bit limit.
    EXPECT_EQ(sum[0], 32767);
    EXPECT_EQ(sum[2], -32768);
}

TEST(AudioMixer, StopKeepsThePositionAndAdvanceMovesWithoutSound)
{
    CAudioMixer mixer(1000);
    auto voice = Voice(1, 1000, 16, Le16({1, 2, 3, 4, 5, 6, 7, 8}));
    mixer.Play(voice, false);
    mixer.Advance(3);
    EXPECT_EQ(mixer.GetPosition(voice), 6u);
    mixer.Stop(voice);
    mixer.Advance(3);
    EXPECT_EQ(mixer.GetPosition(voice), 6u);
    mixer.SetPosition(voice, 5);  // rounded down to the frame
    EXPECT_EQ(mixer.GetPosition(voice), 4u);
    mixer.Play(voice, false);
    mixer.Advance(100);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // Looping wraps around.
    mixer.Play(voice, true);
    // The one-shot play ran out, so this loop starts from frame 0.
    mixer.Advance(10);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.GetPosition(voice), 4u);  // (0 + 10) mod 8 frames, 2 bytes each
}

}  // namespace
