// The real mixer under SDL's test drivers: "disk" writes the mixed output to a file, "dummy"
// consumes it in time; neither needs a sound card.

#include "host/media/AudioDevice.h"
#include "host/media/MusicPlayer.h"
#include "host/media/dsound.h"
#include "host/media/mmsystem.h"

#include "tests/host/media/AudioFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// A recognisable run of samples: 600 frames counting up from 1000.
std::vector<std::int16_t> Ramp()
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 600; ++i)
        samples.push_back(std::int16_t(1000 + i));
    return samples;
}

bool ContainsRamp(const std::int16_t* stereo, size_t frames)
{
    // Mono at the output rate reaches both sides unchanged; look for 100 frames of it in a row.
    for (size_t start = 0; start + 100 <= frames; ++start) {
        if (stereo[2 * start] != 1000 || stereo[2 * start + 1] != 1000)
            continue;
        bool all = true;
        for (size_t i = 0; i < 100 && all; ++i)
            all = stereo[2 * (start + i)] == std::int16_t(1000 + i) && stereo[2 * (start + i) + 1] == std::int16_t(1000 + i);
        if (all)
            return true;
    }
    return false;
}

TEST(SdlOutput, PlayedBufferSamplesReachTheMixedOutputFile)
{
    CTempDir dir;
    std::string output = dir.File("out.raw");
    CAudioSetting audio("sdl", "disk", output.c_str());
    ASSERT_TRUE(CAudioDevice::Instance().HasOutput()) << CAudioDevice::Instance().StartNote();
    EXPECT_NE(CAudioDevice::Instance().StartNote().find("disk"), std::string::npos);

    std::mutex lock;
    std::condition_variable seen;
    bool found = false;
    CAudioDevice::Instance().Mixer().SetTap([&](const std::int16_t* stereo, int frames) {
        if (ContainsRamp(stereo, size_t(frames))) {
            std::lock_guard<std::mutex> guard(lock);
            found = true;
            seen.notify_all();
        }
    });

    LPDIRECTSOUND sound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, CAudioDevice::kOutputRate, CAudioDevice::kOutputRate * 2, 2, 16, 0};
    std::vector<std::int16_t> ramp = Ramp();
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = DWORD(ramp.size() * 2);
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    LPVOID part = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(buffer->Lock(0, desc.dwBufferBytes, &part, &bytes, nullptr, nullptr, 0), DS_OK);
    std::memcpy(part, ramp.data(), bytes);
    buffer->Unlock(part, bytes, nullptr, 0);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    {
        // The device thread mixes on its own; wait for it, with a generous bound.
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(seen.wait_for(guard, std::chrono::seconds(20), [&] { return found; }));
    }
    CAudioDevice::Instance().Mixer().SetTap(nullptr);
    buffer->Release();
    sound->Release();
    CAudioDevice::Instance().Close();

    std::ifstream file(output, std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> written(raw.size() / 2);
    std::memcpy(written.data(), raw.data(), written.size() * 2);
    EXPECT_TRUE(ContainsRamp(written.data(), written.size() / 2));
}

TEST(SdlOutput, MusicPlaysWaveAndMp3ByNameAndStops)
{
    CAudioSetting audio("sdl", "dummy");
    ASSERT_TRUE(CAudioDevice::Instance().HasOutput()) << CAudioDevice::Instance().StartNote();
    CTempDir dir;
    std::vector<std::int16_t> tone(22050, 3000);
    std::string wave = dir.Write("tone.wav", WaveImage(1, 22050, 16, Samples16(tone)));
    std::string mp3 = std::string(std::getenv("TORVA_SOURCE_DIR") ? std::getenv("TORVA_SOURCE_DIR") : ".") +
                      "/tests/platform/sound/data/tone.mp3";
    CMusicPlayer& player = CMusicPlayer::Instance();
    for (const std::string& path : {wave, mp3}) {
        SCOPED_TRACE(path);
        int id = player.Play(path.c_str(), true);
        ASSERT_GT(id, 0);
        EXPECT_TRUE(player.IsPlaying(id));
        EXPECT_TRUE(player.IsPlayingName(path.c_str()));
        EXPECT_TRUE(player.StopName(path.c_str()));
        EXPECT_FALSE(player.IsPlaying(id));
        int again = player.Play(path.c_str(), true);
        EXPECT_NE(again, id);
        EXPECT_TRUE(player.SetVolumeOfId(again, 150));  // clamped, accepted
        EXPECT_TRUE(player.StopId(again));
        EXPECT_FALSE(player.StopId(again));
    }
    EXPECT_EQ(player.Play(dir.File("missing.mp3").c_str(), false), 0);
    std::string junk = dir.Write("junk.mp3", "not a sound at all");
    EXPECT_EQ(player.Play(junk.c_str(), false), 0);
    player.SetMute(true);
    EXPECT_TRUE(player.GetMute());
    player.SetMute(false);
    player.CloseAll();
}

// A gate a test holds a worker at: the worker records its thread and waits to be let through.
class CGate {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_thread = std::this_thread::get_id();
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait_for(guard, std::chrono::seconds(20), [this] { return m_open; });
    }
    // Waits (bounded) until a worker stands at the gate; its thread id.
    std::thread::id Arrived()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(20), [this] { return m_entered > 0; });
        return m_thread;
    }
    void Open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    int Entered()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entered;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread::id m_thread;
    int m_entered = 0;
    bool m_open = false;
};

// The first sound does not wait for the device: it opens on a thread of its own while the
// sound is taken, and the sound plays once it is open.
TEST(SdlOutput, DeviceOpensOffTheCallingThread)
{
    CTempDir dir;
    const std::string wave = dir.Write("ding.wav", WaveImage(1, 22050, 16, Samples16(std::vector<std::int16_t>(22050, 3000))));
    CAudioSetting audio("sdl", "dummy");
    CGate gate;
    CAudioDevice::SetOpenHook([&gate] { gate.Wait(); });
    EXPECT_TRUE(PlaySound(wave.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(IsPlaySoundBusy());
    EXPECT_FALSE(CAudioDevice::Instance().IsSilent());  // still opening: not known silent
    EXPECT_NE(gate.Arrived(), std::this_thread::get_id());
    gate.Open();
    EXPECT_TRUE(CAudioDevice::Instance().HasOutput()) << CAudioDevice::Instance().StartNote();
    CAudioDevice::SetOpenHook(nullptr);
    EXPECT_TRUE(IsPlaySoundBusy());
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_PURGE));
}

// Callers on several threads waiting for the same opening all get the answer: one of them joins
// the opener, the others find it joined.
TEST(SdlOutput, CallersWaitingForOneOpeningAllGetTheAnswer)
{
    CAudioSetting audio("sdl", "no-such-driver");
    CGate gate;
    CAudioDevice::SetOpenHook([&gate] { gate.Wait(); });
    CAudioDevice::Instance().BeginOpen();
    gate.Arrived();
    constexpr int kCallers = 4;
    std::atomic<int> started{0}, silent{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&] {
            ++started;
            if (!CAudioDevice::Instance().HasOutput())
                ++silent;
        });
    }
    while (started < kCallers)
        std::this_thread::yield();
    for (int i = 0; i < 10000; ++i)  // lets the callers reach their wait
        std::this_thread::yield();
    gate.Open();
    for (std::thread& caller : callers)
        caller.join();
    CAudioDevice::SetOpenHook(nullptr);
    EXPECT_EQ(silent, kCallers);
}

// Music files are decoded on the player's worker: a play returns at once with its id and counts
// as playing while it waits; a play stopped while it waits never sounds.
TEST(SdlOutput, MusicIsDecodedOffTheCallingThread)
{
    CTempDir dir;
    const std::string first = dir.Write("first.wav", WaveImage(1, 22050, 16, Samples16(std::vector<std::int16_t>(22050, 2000))));
    const std::string second = dir.Write("second.wav", WaveImage(1, 22050, 16, Samples16(std::vector<std::int16_t>(22050, 4000))));
    CAudioSetting audio("sdl", "dummy");
    ASSERT_TRUE(CAudioDevice::Instance().HasOutput()) << CAudioDevice::Instance().StartNote();
    CMusicPlayer& player = CMusicPlayer::Instance();
    CGate gate;
    player.SetDecodeHook([&gate](const std::string&) { gate.Wait(); });
    const int held = player.Play(first.c_str(), true);
    ASSERT_GT(held, 0);
    EXPECT_NE(gate.Arrived(), std::this_thread::get_id());
    EXPECT_TRUE(player.IsPlaying(held));
    const int waiting = player.Play(second.c_str(), true);
    ASSERT_GT(waiting, 0);
    EXPECT_TRUE(player.SetVolumeOfId(waiting, 40));
    EXPECT_TRUE(player.StopId(held));  // stopped while its file is decoded
    EXPECT_FALSE(player.IsPlaying(held));
    gate.Open();
    ASSERT_TRUE(player.WaitUntilDecoded(20000));
    player.SetDecodeHook(nullptr);
    EXPECT_FALSE(player.IsPlaying(held));
    EXPECT_TRUE(player.IsPlaying(waiting));
    EXPECT_FALSE(player.IsPlayingName(first.c_str()));
    EXPECT_TRUE(player.IsPlayingName(second.c_str()));
    EXPECT_EQ(gate.Entered(), 2);
    player.CloseAll();
    EXPECT_FALSE(player.IsPlaying(waiting));
}

TEST(SdlOutput, UnknownOrFailingDeviceFallsBackToSilentWithOneNote)
{
    static std::vector<std::string> notes;
    notes.clear();
    SetAudioNoteHandler([](const char* note) { notes.push_back(note); });
    {
        CAudioSetting audio("sdl", "no-such-driver");
        EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
        CAudioDevice::Instance().Mixer();
    }
    {
        CAudioSetting audio("loud");
        EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
    }
    SetAudioNoteHandler(nullptr);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("failed to open"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("using null"), std::string::npos);
    EXPECT_NE(notes[1].find("unknown audio device \"loud\""), std::string::npos) << notes[1];
}

// A device opened before anyone listens (a button's sound ahead of the sound manager) keeps its
// note for the first handler set while it stays open, once; a closed device's note is dropped.
TEST(SdlOutput, ANoteMadeBeforeAnyHandlerReachesTheFirstOne)
{
    static std::vector<std::string> notes;
    notes.clear();
    {
        CAudioSetting audio("sdl", "no-such-driver");
        SetAudioNoteHandler(nullptr);
        EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
        SetAudioNoteHandler([](const char* note) { notes.push_back(note); });
        SetAudioNoteHandler([](const char* note) { notes.push_back(std::string("again: ") + note); });
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("using null"), std::string::npos) << notes[0];
    {
        CAudioSetting audio("null");
        SetAudioNoteHandler(nullptr);
        CAudioDevice::Instance().Mixer();
    }
    SetAudioNoteHandler([](const char* note) { notes.push_back(note); });
    SetAudioNoteHandler(nullptr);
    EXPECT_EQ(notes.size(), 1u);
}

// Replacing the handler waits for a call to it that is under way (the device opens on its own
// thread, maybe while the process exits and the log the handler writes to goes away).
TEST(SdlOutput, ReplacingTheNoteHandlerWaitsForItsCallUnderWay)
{
    static CGate gate;
    static std::atomic<bool> done{false};
    done = false;
    CAudioSetting audio("sdl", "no-such-driver");
    SetAudioNoteHandler([](const char*) {
        gate.Wait();
        done = true;
    });
    CAudioDevice::Instance().BeginOpen();
    gate.Arrived();
    std::atomic<bool> replacing{false};
    bool doneWhenReplaced = false;
    std::thread replacer([&] {
        replacing = true;
        SetAudioNoteHandler(nullptr);
        doneWhenReplaced = done;
    });
    while (!replacing)
        std::this_thread::yield();
    for (int i = 0; i < 10000; ++i)  // lets the replacer reach the handler's lock
        std::this_thread::yield();
    gate.Open();
    replacer.join();
    EXPECT_TRUE(doneWhenReplaced);
    EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
}

// Nobody finds the device open before its note is told: a caller that waited for the opening (on
// the UI thread, while the music worker joined the opener) and then sets a handler finds the line
// there, never told after it looked.
TEST(SdlOutput, TheDeviceIsOpenOnlyOnceItsNoteIsTold)
{
    static CGate gate;
    static std::atomic<bool> told{false};
    told = false;
    CAudioSetting audio("sdl", "no-such-driver");
    SetAudioNoteHandler([](const char*) {
        gate.Wait();
        told = true;
    });
    CAudioDevice::Instance().BeginOpen();
    gate.Arrived();
    EXPECT_FALSE(CAudioDevice::Instance().IsSilent()) << "open while its note is still being told";
    constexpr int kWaiters = 2;
    std::atomic<int> started{0};
    std::atomic<int> early{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            ++started;
            CAudioDevice::Instance().HasOutput();
            early += told ? 0 : 1;
        });
    }
    while (started < kWaiters)
        std::this_thread::yield();
    for (int i = 0; i < 10000; ++i)  // lets the waiters reach their wait
        std::this_thread::yield();
    gate.Open();
    for (std::thread& waiter : waiters)
        waiter.join();
    SetAudioNoteHandler(nullptr);
    EXPECT_EQ(early, 0);
    EXPECT_TRUE(CAudioDevice::Instance().IsSilent());
}

// What the process writes to its standard error while the object lives goes to a file.
class CStandardErrorCapture {
public:
    explicit CStandardErrorCapture(const std::string& file)
    {
        std::fflush(stderr);
        m_saved = dup(2);
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dup2(fd, 2);
            close(fd);
        }
    }
    ~CStandardErrorCapture()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, 2);
            close(m_saved);
        }
    }
    CStandardErrorCapture(const CStandardErrorCapture&) = delete;
    CStandardErrorCapture& operator=(const CStandardErrorCapture&) = delete;

private:
    int m_saved = -1;
};

// Where no sound card opens, the sound library under SDL says nothing on the terminal: the device
// falls back to silence with one note for the log.
TEST(SdlOutput, NoSoundCardLeavesTheTerminalQuiet)
{
    static std::vector<std::string> notes;
    notes.clear();
    SetAudioNoteHandler([](const char* note) { notes.push_back(note); });
    CTempDir dir;
    const std::string captured = dir.File("stderr.txt");
    setenv("ALSA_CARD", "TorvaNoSuchCard", 1);  // no card, whatever the machine has
    {
        CStandardErrorCapture capture(captured);
        CAudioSetting audio("sdl", "alsa");
        EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
    }
    unsetenv("ALSA_CARD");
    SetAudioNoteHandler(nullptr);
    std::ifstream in(captured);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("using null"), std::string::npos) << notes[0];
}

}  // namespace
