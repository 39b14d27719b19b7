#include "host/media/AudioDevice.h"

#include "host/kernel/clock.h"
#include "host/media/MusicPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<void (*)(const char*)> g_noteHandler{nullptr};

void PostMix(void* mixer, Uint8* stream, int length)
{
    static_cast<CAudioMixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

// Opens SDL audio with the mixer library on top; empty on success, else the cause.
std::string OpenSdl()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("SDL audio: ") + SDL_GetError();
    if (Mix_OpenAudioDevice(CAudioDevice::kOutputRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        std::string cause = std::string("opening the device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return cause;
    }
    Mix_AllocateChannels(16);
    return {};
}

}  // namespace

void SetAudioNoteHandler(void (*handler)(const char* note))
{
    g_noteHandler = handler;
}

CAudioDevice& CAudioDevice::Instance()
{
    // Never destroyed: sound objects released during the process's exit still find it.
    static CAudioDevice* device = new CAudioDevice;
    return *device;
}

void CAudioDevice::OpenLocked()
{
    if (m_bOpen)
        return;
    const char* value = std::getenv("TORVA_AUDIO");
    std::string wanted = value && *value ? value : "sdl";
    if (wanted == "sdl") {
        std::string cause = OpenSdl();
        m_bOutput = cause.empty();
        if (m_bOutput) {
            Mix_SetPostMix(&PostMix, &m_mixer);
            m_note = std::string("audio device sdl (") + SDL_GetCurrentAudioDriver() + ")";
        } else {
            m_note = "audio device sdl failed to open (" + cause + "); using null";
        }
    } else {
        m_bOutput = false;
        m_note = wanted == "null" ? "audio device null" : "unknown audio device \"" + wanted + "\"; using null";
    }
    m_bOpen = true;
    m_pumpTick = GetTickCount64();
    if (auto handler = g_noteHandler.load())
        handler(m_note.c_str());
}

void CAudioDevice::PumpLocked()
{
    ULONGLONG now = GetTickCount64();
    if (!m_bOutput && now > m_pumpTick)
        m_mixer.Advance((now - m_pumpTick) * ULONGLONG(kOutputRate) / 1000);
    m_pumpTick = now;
}

CAudioMixer& CAudioDevice::Mixer()
{
    std::lock_guard<std::mutex> guard(m_lock);
    OpenLocked();
    PumpLocked();
    return m_mixer;
}

bool CAudioDevice::HasOutput()
{
    std::lock_guard<std::mutex> guard(m_lock);
    OpenLocked();
    return m_bOutput;
}

void CAudioDevice::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bOpen)
        return;
    if (m_bOutput) {
        CMusicPlayer::Instance().ReleaseAll();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_mixer.StopAll();
    m_bOpen = false;
    m_bOutput = false;
}

std::string CAudioDevice::StartNote()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_note;
}
