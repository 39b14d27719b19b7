#pragma once
// Music and voice files by name (mp3, ogg and WAVE, as SDL2_mixer decodes them), several at
// once on the audio device's channels. Each play gets an id; plays stop by id or by file name.
// Decoded files are kept for reuse while they are few. On the silent device a play of an
// existing file succeeds and ends at once. Any thread may call.

#include "host/base/windef.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

class CMusicPlayer {
public:
    static constexpr int kChannels = 16;

    static CMusicPlayer& Instance();

    // The play's id (above 0), or 0 when the file cannot be read or decoded, or every channel sounds.
    int Play(LPCSTR path, bool loop);
    // True when something was playing.
    bool StopName(LPCSTR path);
    bool StopId(int id);
    // Stops everything and frees the decoded files.
    void CloseAll();
    // Frees one decoded file (stopping its plays); false when it was not loaded.
    bool DeleteMusic(LPCSTR path);
    bool IsPlaying(int id);
    bool IsPlayingName(LPCSTR path);

    // Percent, clamped to 0-100: every channel, or the plays of one file or one id.
    void SetVolume(int percent);
    bool SetVolumeOf(LPCSTR path, int percent);
    bool SetVolumeOfId(int id, int percent);
    int GetVolume();
    void SetMute(bool mute);
    bool GetMute();

    // The device is closing: stop and free everything (called by the device).
    void ReleaseAll();

private:
    CMusicPlayer() = default;
    struct File {
        std::string key;  // the host path, as the file is found
        Mix_Chunk* chunk;
    };
    Mix_Chunk* LoadLocked(const std::string& key);
    void TrimLocked();
    void ApplyVolumeLocked(int channel);
    bool PlayingLocked(int channel) const;

    std::mutex m_lock;  // guards every field below and the mixer library's channel calls
    std::vector<File> m_files;
    std::array<int, kChannels> m_channelId{};          // the play on each channel, 0 = none
    std::array<std::string, kChannels> m_channelKey{};
    std::array<int, kChannels> m_channelVolume{};      // percent
    int m_nextId = 1;
    int m_volume = 100;
    bool m_bMute = false;
};
