#pragma once
// One short PCM sound in a sound buffer plus eight copies sharing its samples, so the same sound
// can sound up to nine times at once. Loaded from a RIFF WAVE file (the name) or a "WAVE"
// resource of the current resource module. Sound-manager use only (UI thread).

#include "host/media/dsound.h"

class CDSoundWave {
public:
    static constexpr int kCopies = 8;
    static constexpr int kNameSize = 1024;

    CDSoundWave();
    virtual ~CDSoundWave();
    CDSoundWave(const CDSoundWave&) = delete;
    CDSoundWave& operator=(const CDSoundWave&) = delete;

    // 1 when the current thread's main window has a handle (and the device took it).
    BOOL RefreshReady();
    BOOL IsReady() const { return m_bReady; }

    // The cache key: the file path or "<module>_<id>". FALSE (name unchanged) when it does not
    // fit the name field.
    BOOL SetName(LPCSTR name);
    LPCSTR GetName() const { return m_szName; }

    // The file named by the name.
    BOOL LoadFile();
    BOOL LoadResource(UINT resourceId);

    // Plays on the first buffer that is not playing (0 once, DSBPLAY_LOOPING looped); when all
    // nine play the request is dropped.
    void Play(DWORD flags);
    // Stops every playing buffer and rewinds it to 0.
    void Stop();
    BOOL HasBuffer() const { return m_pBuffer != nullptr; }
    // The main buffer or a copy is playing.
    BOOL IsPlaying() const;
    // How many of the nine buffers play (tests).
    int CountPlaying() const;
    LPDIRECTSOUNDBUFFER GetBuffer(int index) const { return index == 0 ? m_pBuffer : m_pCopies[index - 1]; }

private:
    BOOL Parse(HMMIO file);
    static BOOL IsBufferPlaying(LPDIRECTSOUNDBUFFER buffer);

    LPDIRECTSOUND m_pSound = nullptr;
    LPDIRECTSOUNDBUFFER m_pBuffer = nullptr;
    LPDIRECTSOUNDBUFFER m_pCopies[kCopies] = {};
    BOOL m_bReady = FALSE;
    BOOL m_bCreateFailed = FALSE;
    char m_szName[kNameSize] = {};
};
