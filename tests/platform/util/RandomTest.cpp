/*
 * Pins down the random generator and the scrambling that can draw on it. The generator is checked
 * against fixed states and results, at its bounds, and when two objects are made while the clock
 * stands still. The scrambling tests run values forth and back and check that input in the wrong
 * form is refused.
 */
#include "platform/util/KQRandom.h"
#include "platform/util/Scramble.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(KQRandom, KnownSequenceFromSeedZero)
{
    CKQRandom random;
    random.SetSeed(0);
    EXPECT_EQ(random.Next(), 0);
    EXPECT_EQ(random.GetState(), 1u);
    // The numbers fit state = state * 22695477 + 1 with bits 16 to 30 as the result: state
    // 22695478 shifted right by 16 gives 346. The next state gives 32898, whose low 15 bits are
    // 130.
    EXPECT_EQ(random.Next(), 346);
    EXPECT_EQ(random.GetState(), 22695478u);
    EXPECT_EQ(random.Next(), 130);
    EXPECT_EQ(random.GetState(), 2156045615u);
}

TEST(KQRandom, BoundsAndSigns)
{
    CKQRandom a;
    CKQRandom b;
    a.SetSeed(12345);
    b.SetSeed(12345);
    for (int i = 0; i < 200; ++i) {
        int next = b.Next();
        // A remainder by 32768 leaves results of 0 to 32767 unchanged, so both generators must
        // stay in step.
        EXPECT_EQ(a.NextBelow(32768), next);
        EXPECT_GE(next, 0);
        EXPECT_LE(next, 32767);
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a.NextBelow(1), 0);
        int value = a.NextBelow(6);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 6);
        EXPECT_GE(a.NextBelow(-6), 0);  // signed remainder of a non-negative value
    }
    CLogCapture log;
    EXPECT_EQ(a.NextBelow(0), 0);
    EXPECT_TRUE(log.Contains("【CKQRandom::NextBelow】"));
}

TEST(KQRandom, SameMillisecondStillDiffers)
{
    CManualClock clock;  // the tick count does not move between the two
    CKQRandom first;
    CKQRandom second;
    EXPECT_NE(first.GetState(), second.GetState());
}

TEST(Scramble, BlockRoundTripsAndRefusesStrangers)
{
    BYTE value[16];
    for (int i = 0; i < 16; ++i)
        value[i] = BYTE(i * 17 + 3);
    for (DWORD seed : {0u, 1u, 0xDEADBEEFu}) {
        CKQRandom random;
        random.SetSeed(seed);
        BYTE text[64];
        // The flag turns the direction, not the arguments: the 16-byte value comes first and the
        // 64-byte text second both ways.
        ASSERT_TRUE(ScrambleBlock64(value, text, TRUE, random));
        EXPECT_EQ(memmem(text, 64, value, 16), nullptr);
        BYTE back[16] = {};
        ASSERT_TRUE(ScrambleBlock64(back, text, FALSE, random));
        EXPECT_EQ(std::memcmp(back, value, 16), 0) << seed;
    }
    BYTE stranger[64];
    std::memset(stranger, 'A', sizeof(stranger));  // offset 0 is outside 16..32
    BYTE back[16] = {7};
    EXPECT_FALSE(ScrambleBlock64(back, stranger, FALSE));
    EXPECT_EQ(back[0], 7);
}

TEST(Scramble, RecordAndInteger)
{
    BYTE record[16] = "player-name-15";
    BYTE original[16];
    std::memcpy(original, record, 16);
    ASSERT_TRUE(ScrambleRecord15(record, TRUE));
    // Scrambling turns 15 bytes into 16: a blank as the mark, then the data from index 1.
    // Restoring moves the data back to index 0, so only 15 bytes are compared.
    EXPECT_EQ(record[0], ' ');
    EXPECT_NE(std::memcmp(record + 1, original, 15), 0);
    ASSERT_TRUE(ScrambleRecord15(record, FALSE));
    EXPECT_EQ(std::memcmp(record, original, 15), 0);
    BYTE notScrambled[16] = "xyz";
    EXPECT_FALSE(ScrambleRecord15(notScrambled, FALSE));

    // Subtract, reverse the bytes, XOR: distinct inputs stay distinct.
    EXPECT_EQ(ScrambleInt32(0x5A3C96E1u), 0x1F2E3D4Cu);
    // One more than the input above. The reversal carries the change from the lowest byte to the
    // highest, so 0x1F becomes 0x1E and the other bytes stay.
    EXPECT_EQ(ScrambleInt32(0x5A3C96E2u), 0x1E2E3D4Cu);
}
