#pragma once
// Music and voice files by name (mp3, ogg and WAVE, as SDL2_mixer decodes them), several at
// once on the audio device's channels. Each play gets an id; plays stop by id or by file name.
// Files are decoded on the player's own worker thread, never the caller's: a play waits there
// (and counts as playing) until its file is decoded, then starts on a channel. Decoded files are
// kept for reuse while they are few. On the silent device a play of an existing file succeeds
// and ends at once. Any thread may call.

#include "host/base/windef.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

class CMusicPlayer {
public:
    static constexpr int kChannels = 16;

    static CMusicPlayer& Instance();

    // The play's id (above 0), or 0 when the file is missing or not of a kind the player knows.
    // A file that then does not decode, or finds every channel sounding, ends its play at once.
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
    // Asks the worker to stop and joins it (the device does, before it closes); the next play
    // starts it again.
    void StopWorker();
    // Waits until no play waits for its file, at most the given time; true when none does.
    bool WaitUntilDecoded(int timeoutMs);
    // Runs on the worker before each file is decoded (tests hold the decoding with it).
    void SetDecodeHook(std::function<void(const std::string&)> hook);

private:
    CMusicPlayer() = default;
    struct File {
        std::string key;  // the host path, as the file is found
        Mix_Chunk* chunk;
    };
    // A play waiting for its file.
    struct Pending {
        int id;
        std::string key;
        bool loop;
        int volume;  // percent
    };
    void RunWorker();
    Mix_Chunk* FindLocked(const std::string& key) const;
    // Decodes the file into the kept files unless it is there; false when it does not decode.
    bool Decode(const std::string& key);
    void StartLocked(const Pending& play, Mix_Chunk* chunk);
    Pending* PendingLocked(int id);
    void DropPendingLocked(const std::string& key);
    void TrimLocked();
    void ApplyVolumeLocked(int channel);
    bool PlayingLocked(int channel) const;

    std::mutex m_lock;  // guards every field below and the mixer library's channel calls
    std::condition_variable m_wake;  // the worker's: a play waits, or stop
    std::condition_variable m_idle;  // the callers': no play waits
    std::deque<Pending> m_pending;
    std::thread m_worker;
    bool m_bStopWorker = false;
    std::function<void(const std::string&)> m_decodeHook;
    std::vector<File> m_files;
    std::array<int, kChannels> m_channelId{};          // the play on each channel, 0 = none
    std::array<std::string, kChannels> m_channelKey{};
    std::array<int, kChannels> m_channelVolume{};      // percent
    int m_nextId = 1;
    int m_volume = 100;
    bool m_bMute = false;
};
