/*
 * Exercises the DirectSound interface on the silent device, where playing follows the manual clock
 * instead of a sound card. The fixture creates one sound object per test and its helpers build
 * buffers and read back their state. The tests cover position and status over time, locking with
 * wrap-around, duplicates, and refused descriptions. A separate test without the fixture counts
 * device notes to show whether the device was opened again.
 */
#include "host/media/dsound.h"

#include "tests/host/media/AudioFixture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A made-up handle that must not be null, because SetCooperativeLevel refuses null.
HWND FakeWindow()
{
    return reinterpret_cast<HWND>(0x1234);
}

// The order of the members matters: they are destroyed in reverse, so the audio setting closes the
// device while the manual clock still exists. TearDown runs earlier still and releases the sound
// object first.
struct CBufferTest : ::testing::Test {
    CManualClock clock;
    CAudioSetting audio{"null"};
    LPDIRECTSOUND sound = nullptr;
    // Mono 16-bit at 44100 Hz: 2 bytes a frame, 88200 bytes a second.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};

    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
        ASSERT_EQ(sound->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL), DS_OK);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and sound may then still be null.
        if (sound)
            sound->Release();
    }
    LPDIRECTSOUNDBUFFER Make(DWORD bytes)
    {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        return buffer;
    }
    static DWORD Status(LPDIRECTSOUNDBUFFER buffer)
    {
        DWORD status = 0;
        buffer->GetStatus(&status);
        return status;
    }
    static DWORD Position(LPDIRECTSOUNDBUFFER buffer)
    {
        DWORD play = 0, write = 0;
        buffer->GetCurrentPosition(&play, &write);
        return play;
    }
};

TEST_F(CBufferTest, PlaysOnTheClockOnceOrLoopedAndStopKeepsThePosition)
{
    LPDIRECTSOUNDBUFFER buffer = Make(88200);  // one second
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
    clock.Advance(500);
    // Half a second at 88200 bytes a second is 44100 bytes.
    EXPECT_EQ(Position(buffer), 44100u);
    EXPECT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(Status(buffer), 0u);
    clock.Advance(5000);
    EXPECT_EQ(Position(buffer), 44100u);
    EXPECT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(Position(buffer), 0u);
    buffer->Play(0, 0, 0);
    // One millisecond more than the buffer lasts.
    clock.Advance(1001);
    EXPECT_EQ(Status(buffer), 0u);  // played to the end
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    clock.Advance(2500);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Valid offsets run from 0 to 88199; the buffer's size itself is already outside.
    EXPECT_EQ(buffer->SetCurrentPosition(88200), DSERR_INVALIDPARAM);
    // The buffer is still looping here, yet the count falls to 0, so playing holds no counted
    // reference to it.
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(CBufferTest, LockWrapsAndCopiesShareSamplesButPlayApart)
{
    LPDIRECTSOUNDBUFFER buffer = Make(8);
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Four bytes from offset 6 of an 8-byte buffer: 2 up to the end, then 2 from the start. The
    // second part therefore begins at the buffer's base, which is 6 bytes below the first.
    ASSERT_EQ(buffer->Lock(6, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 2u);
    EXPECT_EQ(n2, 2u);
    EXPECT_EQ(static_cast<BYTE*>(p2) + 6, p1);
    std::memset(p1, 0x11, n1);
    std::memset(p2, 0x22, n2);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    // Neither an offset at the end of the buffer nor a length above its size is wrapped; both are
    // refused.
    EXPECT_EQ(buffer->Lock(8, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 9, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);

    LPDIRECTSOUNDBUFFER copy = nullptr;
    ASSERT_EQ(sound->DuplicateSoundBuffer(buffer, &copy), DS_OK);
    // With DSBLOCK_ENTIREBUFFER the length of 0 is ignored and the lock spans the 8 bytes in one
    // part, so the second part's pointers may be null.
    ASSERT_EQ(copy->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, 8u);
    // The wrapped part wrote offsets 0 and 1, the first part offsets 6 and 7. The bytes between
    // were not written and read as zero.
    const BYTE expected[8] = {0x22, 0x22, 0, 0, 0, 0, 0x11, 0x11};
    EXPECT_EQ(std::memcmp(p1, expected, 8), 0);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Status(copy), 0u);
    copy->Play(0, 0, 0);
    EXPECT_EQ(Status(copy), DSBSTATUS_PLAYING);
    // Releasing the original leaves the copy's samples alive.
    buffer->Release();
    EXPECT_EQ(Status(copy), DSBSTATUS_PLAYING);
    copy->Release();
}

TEST_F(CBufferTest, RefusesBadDescriptionsAndFormats)
{
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = 100;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    WAVEFORMATEX adpcm = format;
    // The other fields stay those of a good PCM format, so the refusal is down to the tag.
    adpcm.wFormatTag = 2;
    desc.lpwfxFormat = &adpcm;
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    desc.lpwfxFormat = &format;
    desc.dwBufferBytes = 3;  // below the least and not whole frames
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    // Large enough this time, but 101 bytes is 50 frames of 2 bytes and a half.
    desc.dwBufferBytes = 101;
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc.dwSize = 20;
    // Back to a whole number of frames, which leaves dwSize as the cause of the refusal.
    desc.dwBufferBytes = 100;
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(sound->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    // This switch outlives the test, so it has to be turned off again below or later
    // DirectSoundCreate calls would fail too.
    SetDirectSoundCreateFails(true);
    LPDIRECTSOUND other = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DSERR_NODRIVER);
    SetDirectSoundCreateFails(false);
}

}  // namespace

namespace {

TEST(DirectSound, ReleasingABufferDoesNotOpenTheDevice)
{
    // The handler captures nothing, so it can reach the counter only if that is static. Being
    // static, it also keeps its value when the test is repeated in one process, hence the reset.
    static int notes = 0;
    notes = 0;
    SetAudioNoteHandler([](const char*) { ++notes; });
    {
        CAudioSetting audio("null");
        LPDIRECTSOUND sound = nullptr;
        ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwBufferBytes = 16;
        desc.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        ASSERT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        EXPECT_EQ(notes, 1);
        CAudioDevice::Instance().Close();  // as at the end of the run
        // The buffer was left looping when the device closed. Opening the device again to stop it
        // would tell a second note, which the count below would show.
        buffer->Release();
        sound->Release();
        EXPECT_EQ(notes, 1);
    }
    SetAudioNoteHandler(nullptr);
}

}  // namespace
