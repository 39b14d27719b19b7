#pragma once
// The application's one sound service: short wave sounds through sound buffers with a small
// cache (a wave stays cached only while it sounds; finished ones are freed at the next play),
// wave resources through PlaySound, MIDI through MCI strings, and music files through the
// music component. Meant for the UI thread; the voice player's worker may call it too, so the
// cache and the music component are kept under one lock.

#include "platform/sound/DSoundWave.h"
#include "platform/sound/MusicPlayerDll.h"
#include "platform/sound/SimplePtrArray.h"

#include <mutex>

class CSoundManager {
public:
    CSoundManager();
    virtual ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // flags: 0 once, DSBPLAY_LOOPING looped.
    void PlayWave(LPCSTR name, DWORD flags = 0);
    // A "WAVE" resource of the current resource module, cached as "<module>_<id>".
    void PlayResWave(UINT resourceId, DWORD flags = 1);
    void StopWave(LPCSTR name);
    void StopResWave(UINT resourceId);

    // Through PlaySound on its channel, purging the sound before.
    void PlayResSound(UINT resourceId);
    void PlaySoundFile(LPCSTR path);

    BOOL PlayMidi(LPCSTR path);
    void StopMidi();

    // Loads the music component on first need; the play's id or 0.
    int PlayMusic(LPCSTR path, int parameter);
    int StopMusic(LPCSTR name);
    int StopMusicById(int id);
    int CloseAllMusic();
    // Volumes are clamped to 0-100.
    int SetMusicVolume(int volume);
    int SetMusicVolumeOf(LPCSTR name, int volume);

    void SetEnabled(BOOL enabled) { m_bEnabled = enabled ? 1 : 0; }
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL IsReady() const { return m_bReady; }
    BOOL IsMidiOpen() const { return m_bMidiOpen; }
    int GetCachedCount() const
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        return m_cache.GetCount();
    }
    // The cached wave of that name, or null (tests).
    CDSoundWave* FindWave(LPCSTR name) const;
    CMusicPlayerDll& GetMusicDll() { return m_music; }

private:
    void SweepFinished();
    int FindIndex(LPCSTR name) const;
    void Remove(int index);
    // Loads with the loader on a new wave object; plays and caches it.
    template <typename Loader>
    void PlayNew(LPCSTR name, DWORD flags, Loader load);
    template <typename Loader>
    void PlayCached(LPCSTR name, DWORD flags, Loader load);
    CDSoundWave* WaveAt(int index) const { return static_cast<CDSoundWave*>(m_cache.GetAt(index)); }

    mutable std::recursive_mutex m_lock;  // guards the cache, the flags and the music component
    DWORD m_bEnabled = 1;
    DWORD m_bMidiOpen = 0;
    CSimplePtrArray m_cache{10};  // of CDSoundWave*, owned
    DWORD m_bReady = 0;
    CMusicPlayerDll m_music;
};

// The process-wide sound manager, made at its first use.
CSoundManager& TheSoundManager();

// From now on the audio device's one line (which device opened, or that none did and the sound is
// silent) goes to the process log, whichever sound opens the device: a voice, a music command, a
// button's sound. The application calls it once its log has its place.
void LogAudioNotes();
