// PlaySound: one channel of the mixer, apart from every sound buffer.

#include "host/media/mmsystem.h"

#include "host/kernel/resource.h"
#include "host/media/AudioDevice.h"
#include "host/media/WaveReader.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_channelLock;                  // guards g_channel
std::shared_ptr<CMixerVoice> g_channel;    // the sound the channel plays, or null

// Each step runs only if the one before gave a result, so a missing resource ends in false with
// the block unfilled.
bool LoadResourceWave(LPCSTR name, HMODULE module, CPcmBlock& block)
{
    HRSRC found = FindResource(module, name, "WAVE");
    HGLOBAL data = found ? LoadResource(module, found) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    return bytes && ReadWaveMemory(bytes, SizeofResource(module, found), &block.format, &block.bytes, nullptr);
}

void StopChannel(CAudioMixer& mixer)
{
    std::lock_guard<std::mutex> guard(g_channelLock);
    if (g_channel)
        mixer.Stop(g_channel);
    g_channel.reset();
}

}  // namespace

bool IsPlaySoundBusy()
{
    CAudioMixer& mixer = CAudioDevice::Instance().Mixer();
    std::lock_guard<std::mutex> guard(g_channelLock);
    // The pointer stays set after a sound ends by itself, so the mixer decides.
    return g_channel && mixer.IsPlaying(g_channel);
}

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    CAudioMixer& mixer = CAudioDevice::Instance().Mixer();
    if (!sound) {
        StopChannel(mixer);
        return TRUE;
    }
    // Tested before anything is loaded or stopped, so a refused call leaves the current sound
    // untouched.
    if ((flags & SND_NOSTOP) && IsPlaySoundBusy())
        return FALSE;
    auto block = std::make_shared<CPcmBlock>();
    bool loaded = false;
    // All bits of the flag are compared: in Windows SND_RESOURCE includes the SND_MEMORY bit, so a
    // plain bit test would also take a memory sound for a resource.
    if ((flags & SND_RESOURCE) == SND_RESOURCE)
        loaded = LoadResourceWave(sound, module, *block);
    else if (!(flags & (SND_MEMORY | SND_ALIAS)))
        loaded = ReadWaveFile(sound, &block->format, &block->bytes, nullptr);
    // Sounds in memory without a length, and system sound aliases, are not available here.
    StopChannel(mixer);
    // The earlier sound has been stopped by now, so a failed load leaves the channel quiet.
    if (!loaded)
        return FALSE;
    auto voice = std::make_shared<CMixerVoice>(std::move(block));
    {
        std::lock_guard<std::mutex> guard(g_channelLock);
        // The channel keeps its own reference to the voice, through which later calls can query or
        // stop it.
        g_channel = voice;
    }
    mixer.Play(voice, (flags & SND_LOOP) != 0);
    return TRUE;
}
