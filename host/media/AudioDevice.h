#pragma once
// The process's one audio device, opened at first need: TORVA_AUDIO=sdl (the default) plays
// through SDL2's audio with SDL2_mixer; TORVA_AUDIO=null, or an SDL device that does not open,
// gives the silent device, on which voices still move on with the host clock (so tests step
// them with a manual clock). The choice is reported once, through the note handler.

#include "host/media/AudioMixer.h"

#include <mutex>
#include <string>

class CAudioDevice {
public:
    static constexpr int kOutputRate = 44100;

    static CAudioDevice& Instance();

    // Opens the device when it is not open yet and brings the silent device's voices up to the
    // host clock; the mixer of PCM voices (the same object for the life of the process).
    CAudioMixer& Mixer();
    // The mixer without opening the device (stopping a voice needs no device).
    CAudioMixer& MixerIfAny() { return m_mixer; }
    // True when output goes through SDL2_mixer (music files can be decoded and played).
    bool HasOutput();
    // Stops every voice and closes the output; the next use opens again and reads TORVA_AUDIO anew.
    void Close();
    // The text of the last open: which device, or why the SDL device was not used.
    std::string StartNote();

private:
    CAudioDevice() : m_mixer(kOutputRate) {}
    void OpenLocked();
    void PumpLocked();

    CAudioMixer m_mixer;
    std::mutex m_lock;  // guards the fields below (never held by the output thread)
    bool m_bOpen = false;
    bool m_bOutput = false;
    ULONGLONG m_pumpTick = 0;
    std::string m_note;
};

// Receives the one line that says which audio device was opened; null for none.
void SetAudioNoteHandler(void (*handler)(const char* note));
