#include "host/media/AudioDevice.h"

#include "host/kernel/clock.h"
#include "host/lazy/LazyLibrary.h"
#include "host/media/MusicPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

// Who hears the device's note. Never destroyed: the device may still be opening on its own
// thread while the process exits.
struct CNoteRoute {
    std::mutex lock;  // guards the fields below
    void (*handler)(const char*) = nullptr;
    std::string unheard;  // the open device's note while no handler has taken it
};

CNoteRoute& NoteRoute()
{
    static CNoteRoute* route = new CNoteRoute;
    return *route;
}

// The note goes to the handler, or waits for the first one set while the device stays open: the
// line reaches the log whichever sound opened the device first. The handler runs under the lock,
// so once it is replaced (at the process's exit, say) no call to it is still under way.
void TellNote(const std::string& note)
{
    CNoteRoute& route = NoteRoute();
    std::lock_guard<std::mutex> guard(route.lock);
    if (route.handler != nullptr)
        route.handler(note.c_str());
    else
        route.unheard = note;
}

void ForgetUnheardNote()
{
    CNoteRoute& route = NoteRoute();
    std::lock_guard<std::mutex> guard(route.lock);
    route.unheard.clear();
}

std::mutex g_hookLock;                 // guards g_openHook
std::function<void()> g_openHook;

void PostMix(void* mixer, Uint8* stream, int length)
{
    static_cast<CAudioMixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

void DropSoundLibraryError(const char*, int, const char*, int, const char*, ...)
{
}

// The sound library SDL speaks to on Linux prints every error it meets on the terminal (where no
// sound card is, line after line of "cannot find card" before the open fails). Its error
// handler is replaced by a silent one before SDL opens it: SDL loads the same library by the same
// name, and the cause of a failed open still reaches the log through SDL's own error text. Where
// the library is missing SDL does not use it either.
void QuietSoundLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept open for the life of the process, so the handler stays the library's.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
        if (setHandler != nullptr)
            setHandler(&DropSoundLibraryError);
    });
}

// Opens SDL audio with the mixer library on top; empty on success, else the cause.
std::string OpenSdl()
{
    // The libraries are opened with the output, so a silent run never loads them.
    std::string missing;
    if (!SdlLibrary().Load(&missing) || !MixerLibrary().Load(&missing))
        return "the sound libraries cannot be loaded: " + missing;
    QuietSoundLibrary();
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
    CNoteRoute& route = NoteRoute();
    std::lock_guard<std::mutex> guard(route.lock);
    route.handler = handler;
    if (handler != nullptr && !route.unheard.empty()) {
        handler(route.unheard.c_str());
        route.unheard.clear();
    }
}

CAudioDevice& CAudioDevice::Instance()
{
    // Never destroyed: sound objects released during the process's exit still find it.
    static CAudioDevice* device = new CAudioDevice;
    return *device;
}

void CAudioDevice::SetOpenHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_openHook = std::move(hook);
}

void CAudioDevice::BeginOpen()
{
    std::unique_lock<std::mutex> guard(m_lock);
    BeginOpenLocked(guard);
}

// The silent choices are made here at once; the SDL device opens on a thread of its own, since
// opening a sound server can take seconds.
void CAudioDevice::BeginOpenLocked(std::unique_lock<std::mutex>& guard)
{
    if (m_state != State::kClosed)
        return;
    JoinOpener(guard);
    m_pumpTick = GetTickCount64();
    const char* value = std::getenv("TORVA_AUDIO");
    const std::string wanted = value && *value ? value : "sdl";
    if (wanted == "sdl") {
        m_state = State::kOpening;
        m_opener = std::thread([this] { OpenSdlOutput(); });
        return;
    }
    m_bOutput = false;
    m_note = wanted == "null" ? "audio device null" : "unknown audio device \"" + wanted + "\"; using null";
    m_state = State::kOpening;
    FinishOpenLocked(guard);
}

// The note is told before the device counts as open: whoever waited for the opening (the UI
// thread, while the music worker joined the opener) and then sets a handler finds the line there,
// never told after it looked. It is told without the device's lock, which the handler may need.
void CAudioDevice::FinishOpenLocked(std::unique_lock<std::mutex>& guard)
{
    const std::string note = m_note;
    guard.unlock();
    TellNote(note);
    guard.lock();
    m_state = State::kOpen;
    m_opened.notify_all();
}

void CAudioDevice::OpenSdlOutput()
{
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> hookGuard(g_hookLock);
            hook = g_openHook;
        }
        if (hook)
            hook();
    }
    const std::string cause = OpenSdl();
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_bOutput = cause.empty();
        if (m_bOutput) {
            Mix_SetPostMix(&PostMix, &m_mixer);
            m_note = std::string("audio device sdl (") + SDL_GetCurrentAudioDriver() + ")";
        } else {
            m_note = "audio device sdl failed to open (" + cause + "); using null";
        }
        // The voices moved on with the clock while the device opened.
        PumpLocked();
        FinishOpenLocked(guard);
    }
    SDL_TLSCleanup();  // SDL keeps its error text per thread; this one ends here
}

void CAudioDevice::JoinOpener(std::unique_lock<std::mutex>& guard)
{
    m_opened.wait(guard, [this] { return m_state != State::kOpening; });
    // Several callers may have waited for the same opening (the music worker and the UI thread):
    // the first one joins the opener, the others find it gone.
    if (!m_opener.joinable())
        return;
    std::thread done = std::move(m_opener);
    guard.unlock();
    done.join();
    guard.lock();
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
    std::unique_lock<std::mutex> guard(m_lock);
    BeginOpenLocked(guard);
    PumpLocked();
    return m_mixer;
}

bool CAudioDevice::HasOutput()
{
    std::unique_lock<std::mutex> guard(m_lock);
    BeginOpenLocked(guard);
    JoinOpener(guard);
    return m_bOutput;
}

bool CAudioDevice::IsSilent()
{
    std::unique_lock<std::mutex> guard(m_lock);
    BeginOpenLocked(guard);
    return m_state == State::kOpen && !m_bOutput;
}

void CAudioDevice::Close()
{
    // The music worker may be waiting for the device: it stops before the device's lock is taken.
    CMusicPlayer::Instance().StopWorker();
    std::unique_lock<std::mutex> guard(m_lock);
    JoinOpener(guard);
    if (m_state != State::kOpen)
        return;
    if (m_bOutput) {
        CMusicPlayer::Instance().ReleaseAll();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_mixer.StopAll();
    m_state = State::kClosed;
    m_bOutput = false;
    ForgetUnheardNote();
}

std::string CAudioDevice::StartNote()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_note;
}
