#pragma once
// The process's one audio device, opened at start-up (BeginOpen) or at first need: TORVA_AUDIO=sdl
// (the default) plays through SDL2's audio with SDL2_mixer; TORVA_AUDIO=null, or an SDL device
// that does not open, gives the silent device, on which voices still move on with the host clock
// (so tests step them with a manual clock). The SDL device is opened on a thread of its own, never
// on the caller's: until it is open, voices move on as on the silent device. The choice is
// reported once, through the note handler.

#include "host/media/AudioMixer.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CAudioDevice {
public:
    static constexpr int kOutputRate = 44100;

    static CAudioDevice& Instance();

    // Starts opening the device when it is neither open nor opening; returns at once.
    void BeginOpen();
    // Starts opening the device when needed and brings the voices up to the host clock while no
    // output runs; the mixer of PCM voices (the same object for the life of the process).
    CAudioMixer& Mixer();
    // The mixer without opening the device (stopping a voice needs no device).
    CAudioMixer& MixerIfAny() { return m_mixer; }
    // True when output goes through SDL2_mixer (music files can be decoded and played); waits
    // for an opening under way, so the UI thread asks IsSilent instead.
    bool HasOutput();
    // True once the device is open without output; false while it opens. Never waits.
    bool IsSilent();
    // Stops every voice and closes the output; the next use opens again and reads TORVA_AUDIO anew.
    void Close();
    // The text of the last open: which device, or why the SDL device was not used.
    std::string StartNote();

    // Runs on the opening thread just before the SDL device is opened (tests hold the opening with
    // it); empty for none.
    static void SetOpenHook(std::function<void()> hook);

private:
    enum class State { kClosed, kOpening, kOpen };
    CAudioDevice() : m_mixer(kOutputRate) {}
    void BeginOpenLocked(std::unique_lock<std::mutex>& guard);
    void FinishOpenLocked(std::unique_lock<std::mutex>& guard);
    void OpenSdlOutput();
    void PumpLocked();
    void JoinOpener(std::unique_lock<std::mutex>& guard);

    CAudioMixer m_mixer;
    std::mutex m_lock;  // guards the fields below (never held by the output thread)
    std::condition_variable m_opened;
    State m_state = State::kClosed;
    std::thread m_opener;  // the opening thread; joined once it is done
    bool m_bOutput = false;
    ULONGLONG m_pumpTick = 0;
    std::string m_note;
};

// Receives the one line that says which audio device was opened; null for none. A line made while
// no handler was set goes to the next handler set before the device closes. Once this returns,
// the handler replaced is not running and will not be called (the device may open on a thread of
// its own, even while the process exits).
void SetAudioNoteHandler(void (*handler)(const char* note));
