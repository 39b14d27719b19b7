#include "platform/sound/SoundManager.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/respack.h"
#include "host/media/AudioDevice.h"
#include "host/media/MusicPlayer.h"
#include "tests/platform/sound/SoundFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(SoundManager, CacheReusesAPlayingWaveAndFreesFinishedOnesAtTheNextPlay)
{
    CSoundScene scene;
    CSoundManager manager;
    std::string first = scene.dir.Write("Discard.wav", WaveOfMs(1000));
    std::string second = scene.dir.Write("draw.wav", WaveOfMs(300));
    manager.PlayWave(first.c_str());
    ASSERT_EQ(manager.GetCachedCount(), 1);
    EXPECT_TRUE(manager.IsReady());
    // The file is gone, yet the second play sounds: the loaded wave is reused, on a copy, and
    // the name matches without regard to case.
    std::remove(first.c_str());
    std::string upper = scene.dir.Path() + "/DISCARD.WAV";
    manager.PlayWave(upper.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 1);
    EXPECT_EQ(manager.FindWave(first.c_str())->CountPlaying(), 2);

    manager.PlayWave(second.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 2);
    scene.clock.Advance(400);  // the short one ends, the long one still sounds
    manager.PlayWave(scene.dir.File("missing.wav").c_str());
    EXPECT_EQ(manager.GetCachedCount(), 1);
    EXPECT_NE(manager.FindWave(first.c_str()), nullptr);
    EXPECT_EQ(manager.FindWave(second.c_str()), nullptr);
    scene.clock.Advance(1000);
    manager.PlayWave(second.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 1);  // the long one went, the short one came back
    EXPECT_NE(manager.FindWave(second.c_str()), nullptr);
    // Stopping frees the wave at once.
    manager.StopWave(second.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 0);
}

TEST(SoundManager, NothingWithoutAMainWindowOrWhenDisabled)
{
    CSoundScene scene(false);
    CSoundManager manager;
    std::string path = scene.dir.Write("a.wav", WaveOfMs(500));
    manager.PlayWave(path.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 0);
    EXPECT_FALSE(manager.IsReady());
    scene.CreateMainWindow();
    manager.SetEnabled(FALSE);
    manager.PlayWave(path.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 0);
    manager.SetEnabled(TRUE);
    manager.PlayWave(path.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 1);
    // Disabled, the sweep still frees what has finished.
    manager.SetEnabled(FALSE);
    scene.clock.Advance(600);
    manager.PlayWave(path.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 0);
}

class CWaveModule {
public:
    explicit CWaveModule(const CTempDir& dir)
    {
        CResourcePackWriter writer;
        std::string image = WaveOfMs(1000);
        writer.Add(ResKey::Name("WAVE"), ResKey::Id(301), 0, std::vector<BYTE>(image.begin(), image.end()));
        std::vector<BYTE> pack = writer.Build();
        std::string path = dir.Write("res.dll", std::string(pack.begin(), pack.end()));
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        AfxSetResourceHandle(m_module);
    }
    ~CWaveModule()
    {
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_module);
    }
    bool Loaded() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
};

TEST(SoundManager, ResourceSoundsPurgeThePreviousSystemSound)
{
    CSoundScene scene;
    CWaveModule module(scene.dir);
    ASSERT_TRUE(module.Loaded());
    CSoundManager manager;
    manager.PlayResSound(301);
    EXPECT_TRUE(IsPlaySoundBusy());
    // A button whose sound is missing still silences the one before.
    manager.PlayResSound(302);
    EXPECT_FALSE(IsPlaySoundBusy());
    manager.PlayResSound(0x10000 + 301);  // only the low 16 bits are the id
    EXPECT_TRUE(IsPlaySoundBusy());
    manager.SetEnabled(FALSE);
    manager.PlayResSound(302);
    EXPECT_TRUE(IsPlaySoundBusy());  // disabled: nothing at all, not even the purge
    manager.SetEnabled(TRUE);
    manager.PlaySoundFile(scene.dir.Write("f.wav", WaveOfMs(100)).c_str());
    EXPECT_TRUE(IsPlaySoundBusy());
    PlaySound(nullptr, nullptr, SND_PURGE);

    // The same resource as a cached wave, looped by default.
    manager.PlayResWave(301);
    ASSERT_EQ(manager.GetCachedCount(), 1);
    scene.clock.Advance(5000);
    manager.PlayResWave(301);
    EXPECT_EQ(manager.GetCachedCount(), 1);
    manager.StopResWave(301);
    EXPECT_EQ(manager.GetCachedCount(), 0);
}

TEST(SoundManager, MidiNeedsASynthesizerAndSaysSo)
{
    CSoundScene scene;
    CLogCapture log;
    CSoundManager manager;
    EXPECT_FALSE(manager.PlayMidi(scene.dir.Write("song.mid", "MThd").c_str()));
    EXPECT_FALSE(manager.IsMidiOpen());
    EXPECT_TRUE(log.Contains("【CSoundManager::PlayMidi】"));
    EXPECT_TRUE(log.Contains("MIDI"));
    manager.StopMidi();
}

TEST(SoundManager, MusicComponentPlaysWaveAndMp3ByNameAndStops)
{
    CSoundScene scene(true, "sdl", "dummy");
    CSoundManager manager;
    std::string wave = scene.dir.Write("voice.wav", WaveOfMs(1000));
    const char* source = std::getenv("TORVA_SOURCE_DIR");
    std::string mp3 = std::string(source ? source : ".") + "/tests/platform/sound/data/tone.mp3";
    for (const std::string& path : {wave, mp3}) {
        SCOPED_TRACE(path);
        int id = manager.PlayMusic(path.c_str(), -1);  // repeats until stopped
        ASSERT_GT(id, 0);
        EXPECT_TRUE(CMusicPlayer::Instance().IsPlaying(id));
        EXPECT_EQ(manager.StopMusic(path.c_str()), 1);
        EXPECT_FALSE(CMusicPlayer::Instance().IsPlaying(id));
        id = manager.PlayMusic(path.c_str(), -1);
        EXPECT_EQ(manager.StopMusicById(id), 1);
        EXPECT_FALSE(CMusicPlayer::Instance().IsPlaying(id));
    }
    EXPECT_EQ(manager.PlayMusic(scene.dir.File("none.mp3").c_str(), 0), 0);
    // Volumes are clamped: 150 is the most, 100 stays 100.
    EXPECT_EQ(manager.SetMusicVolume(150), 1);
    EXPECT_EQ(CMusicPlayer::Instance().GetVolume(), 100);
    manager.SetMusicVolume(100);
    EXPECT_EQ(CMusicPlayer::Instance().GetVolume(), 100);
    manager.SetMusicVolume(-20);
    EXPECT_EQ(CMusicPlayer::Instance().GetVolume(), 0);
    manager.SetMusicVolume(100);
    EXPECT_EQ(manager.CloseAllMusic(), 1);
}

}  // namespace

namespace {

TEST(SoundManager, AnAudioDeviceThatDoesNotOpenFallsBackSilentlyWithOneLogLine)
{
    CSoundScene scene(true, "sdl", "no-such-driver");
    CLogCapture log;
    CSoundManager manager;
    std::string path = scene.dir.Write("a.wav", WaveOfMs(500));
    manager.PlayWave(path.c_str());
    manager.PlayWave(path.c_str());
    EXPECT_EQ(manager.GetCachedCount(), 1);  // plays on, silently
    // The device opens on its own thread: the line comes once that opening has ended.
    EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
    int lines = 0;
    for (const std::string& entry : log.Entries())
        lines += entry.find("【CSoundManager::OpenAudio】") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("failed to open"));
}

}  // namespace

namespace {

// A music command (the welcome voice at start-up takes that way) can open the device before any
// sound manager exists: once the application asks for the audio line, the log has it, once.
TEST(SoundManager, TheAudioLineReachesTheLogWhicheverSoundOpensTheDevice)
{
    CSoundScene scene(true, "sdl", "no-such-driver");
    SetAudioNoteHandler(nullptr);
    CLogCapture log;
    std::string path = scene.dir.Write("welcome.wav", WaveOfMs(300));
    CMusicPlayer::Instance().Play(path.c_str(), false);
    EXPECT_FALSE(CAudioDevice::Instance().HasOutput());
    EXPECT_FALSE(log.Contains("【CSoundManager::OpenAudio】"));
    LogAudioNotes();
    LogAudioNotes();
    int lines = 0;
    for (const std::string& entry : log.Entries())
        lines += entry.find("【CSoundManager::OpenAudio】") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("failed to open"));
    CMusicPlayer::Instance().CloseAll();
}

}  // namespace
