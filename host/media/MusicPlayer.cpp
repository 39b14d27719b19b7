/*
 * Plays sound files by name in two stages: a request is checked and queued on the calling thread,
 * then a worker decodes the file and starts it on a mixer channel. The queue entry stays in place
 * during decoding, so stops, volume changes and status queries look in the queue as well as in the
 * per-channel tables. Those tables hold the id, key and volume of the play last started on each
 * channel. Files are matched by their HostPath key throughout. One mutex guards all of this state,
 * and methods whose names end in Locked expect the caller to hold it.
 */
#include "host/media/MusicPlayer.h"

#include "host/kernel/paths.h"
#include "host/media/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Once this many files are kept, the next decode first frees the idle ones.
constexpr size_t kKeptFiles = 32;

int Clamp(int percent)
{
    return std::clamp(percent, 0, 100);
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// WAVE, MP3 (with or without a tag), Ogg or FLAC by the first bytes: what is worth handing to the
// worker. Reading twelve bytes costs the caller nothing; decoding is the worker's.
bool IsKnownKind(const std::string& path)
{
    // The read may come up short, so each test below also checks how many bytes arrived.
    unsigned char head[12] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    const size_t got = file ? std::fread(head, 1, sizeof(head), file) : 0;
    if (file)
        std::fclose(file);
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return true;
    if (got >= 4 && (std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "fLaC", 4) == 0))
        return true;
    // An MP3 without a tag starts with a frame header, whose first eleven bits are set: 0xFF, then
    // a byte with its top three bits on. FF FB passes, FF 1B does not.
    return (got >= 3 && std::memcmp(head, "ID3", 3) == 0) || (got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

}  // namespace

CMusicPlayer& CMusicPlayer::Instance()
{
    // The object is never deleted, so no destructor meets a worker that is still joinable at exit,
    // which would terminate the process.
    static CMusicPlayer* player = new CMusicPlayer;  // lives as long as the device
    return *player;
}

// Nothing clears the id when a sound runs out by itself, so the mixer is asked too. An id of 0
// marks a channel whose play was stopped, or that never had one.
bool CMusicPlayer::PlayingLocked(int channel) const
{
    return m_channelId[size_t(channel)] != 0 && Mix_Playing(channel);
}

// The chunk stays valid only while the lock is held, because other methods free chunks under it.
Mix_Chunk* CMusicPlayer::FindLocked(const std::string& key) const
{
    for (const File& file : m_files) {
        if (file.key == key)
            return file.chunk;
    }
    return nullptr;
}

// Frees every kept file that no channel is playing, not just enough to get below the limit. If all
// are sounding, the list grows past it.
void CMusicPlayer::TrimLocked()
{
    if (m_files.size() < kKeptFiles)
        return;
    // Going from the back means that erasing an entry does not shift the ones still to be visited.
    for (size_t i = m_files.size(); i-- > 0;) {
        bool busy = false;
        for (int c = 0; c < kChannels; ++c)
            busy = busy || (m_channelKey[size_t(c)] == m_files[i].key && PlayingLocked(c));
        if (!busy) {
            Mix_FreeChunk(m_files[i].chunk);
            m_files.erase(m_files.begin() + long(i));
        }
    }
}

// The channel's own percent is scaled by the overall one, then to the mixer's range of 0 to 128:
// 50 of 80 percent is 40, which gives 51. Muting leaves both stored percents alone, so lifting it
// brings the old level back.
void CMusicPlayer::ApplyVolumeLocked(int channel)
{
    int percent = m_bMute ? 0 : m_channelVolume[size_t(channel)] * m_volume / 100;
    Mix_Volume(channel, percent * MIX_MAX_VOLUME / 100);
}

int CMusicPlayer::Play(LPCSTR path, bool loop)
{
    if (!path || !*path)
        return 0;
    std::string key = HostPath(path);
    if (!IsFile(key) || !IsKnownKind(key))
        return 0;
    const bool silent = CAudioDevice::Instance().IsSilent();  // before the lock: the device calls in
    std::lock_guard<std::mutex> guard(m_lock);
    // An id is used up even on the silent device. It is then found neither in the queue nor on a
    // channel, so IsPlaying reports false for it.
    int id = m_nextId++;
    if (silent)
        return id;
    m_pending.push_back(Pending{id, key, loop, 100});
    // There is no worker before the first queued play, nor after StopWorker has moved it out.
    if (!m_worker.joinable()) {
        m_bStopWorker = false;
        m_worker = std::thread([this] { RunWorker(); });
    }
    m_wake.notify_one();
    return id;
}

// Takes the oldest waiting play, decodes its file without the lock (the device may still be
// opening: the worker waits for it, not the caller) and starts it unless it was stopped meanwhile.
void CMusicPlayer::RunWorker()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_bStopWorker || !m_pending.empty(); });
        if (m_bStopWorker) {
            guard.unlock();
            SDL_TLSCleanup();  // SDL keeps its error text per thread; this one ends here
            return;
        }
        // Copied, because the queue can change while the lock is released.
        const Pending next = m_pending.front();
        guard.unlock();
        const bool decoded = CAudioDevice::Instance().HasOutput() && Decode(next.key);
        guard.lock();
        // Found again under the lock: the file may have been freed since it was decoded.
        Mix_Chunk* chunk = decoded ? FindLocked(next.key) : nullptr;
        // The entry is looked up again by id: a stop during decoding has removed it, and a volume
        // change is in the entry but not in the copy.
        if (Pending* play = PendingLocked(next.id)) {
            if (chunk)
                StartLocked(*play, chunk);
            m_pending.erase(m_pending.begin() + (play - &m_pending.front()));
        }
        if (m_pending.empty())
            m_idle.notify_all();
    }
}

// Called without the lock, which it takes twice for short spells. The slow load between them
// therefore leaves the other methods free to run.
bool CMusicPlayer::Decode(const std::string& key)
{
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (FindLocked(key))
            return true;
        // The hook is copied out and runs without the lock, so it can hold up the worker without
        // blocking callers.
        hook = m_decodeHook;
    }
    if (hook)
        hook(key);
    Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
    if (!chunk)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    // Trimming comes before the new file is added. No channel plays that file yet, so trimming
    // afterwards could free it at once.
    TrimLocked();
    m_files.push_back({key, chunk});
    return true;
}

// Channel -1 asks the mixer for any free channel, and a loop count of -1 repeats without end while
// 0 plays once.
void CMusicPlayer::StartLocked(const Pending& play, Mix_Chunk* chunk)
{
    int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
    // With no free channel the mixer returns -1. Nothing is recorded, and RunWorker then drops the
    // play. The upper bound keeps the index inside the tables.
    if (channel < 0 || channel >= kChannels)
        return;
    m_channelId[size_t(channel)] = play.id;
    m_channelKey[size_t(channel)] = play.key;
    m_channelVolume[size_t(channel)] = play.volume;
    ApplyVolumeLocked(channel);
}

// The pointer is good only until the queue next changes or the lock is released.
CMusicPlayer::Pending* CMusicPlayer::PendingLocked(int id)
{
    for (Pending& play : m_pending) {
        if (play.id == id)
            return &play;
    }
    return nullptr;
}

// An empty key drops every waiting play. Waiters on m_idle are woken here because the queue may
// have just emptied.
void CMusicPlayer::DropPendingLocked(const std::string& key)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&key](const Pending& play) { return key.empty() || play.key == key; }),
                    m_pending.end());
    if (m_pending.empty())
        m_idle.notify_all();
}

void CMusicPlayer::StopWorker()
{
    // The thread is moved out so that it can be joined without the lock, which the worker needs in
    // order to see the flag and leave. A decode already under way finishes first.
    std::thread worker;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStopWorker = true;
        worker = std::move(m_worker);
    }
    m_wake.notify_all();
    if (worker.joinable())
        worker.join();
    std::lock_guard<std::mutex> guard(m_lock);
    // The flag is reset for a later start, and plays left waiting are dropped because the joined
    // worker will not take them.
    m_bStopWorker = false;
    DropPendingLocked(std::string());
}

bool CMusicPlayer::WaitUntilDecoded(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The result is the condition's own value at the end, so a timeout of 0 simply tests whether
    // the queue is empty.
    return m_idle.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_pending.empty(); });
}

void CMusicPlayer::SetDecodeHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_decodeHook = std::move(hook);
}

bool CMusicPlayer::StopName(LPCSTR path)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
    const size_t waiting = m_pending.size();
    DropPendingLocked(key);
    // A shorter queue means that a waiting play was dropped, which counts as stopping something.
    bool stopped = m_pending.size() != waiting;
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelKey[size_t(c)] == key && PlayingLocked(c)) {
            Mix_HaltChannel(c);
            stopped = true;
        }
        // The id is cleared even where the sound had already ended, though that alone does not
        // make the result true.
        if (m_channelKey[size_t(c)] == key)
            m_channelId[size_t(c)] = 0;
    }
    return stopped;
}

bool CMusicPlayer::StopId(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Ids start at 1. Without the test for above 0, an id of 0 would match every unused channel in
    // the loop below.
    if (Pending* play = id > 0 ? PendingLocked(id) : nullptr) {
        m_pending.erase(m_pending.begin() + (play - &m_pending.front()));
        if (m_pending.empty())
            m_idle.notify_all();
        return true;
    }
    for (int c = 0; id > 0 && c < kChannels; ++c) {
        if (m_channelId[size_t(c)] == id) {
            // Read before the halt, after which the channel would no longer report as playing.
            bool playing = PlayingLocked(c);
            Mix_HaltChannel(c);
            m_channelId[size_t(c)] = 0;
            return playing;
        }
    }
    return false;
}

// Channels are halted before their chunks are freed. The worker is left running, so later plays
// need no restart.
void CMusicPlayer::CloseAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    DropPendingLocked(std::string());
    // Files were decoded only with the device's output open; without them nothing sounds.
    if (!m_files.empty())
        Mix_HaltChannel(-1);
    m_channelId.fill(0);
    for (File& file : m_files)
        Mix_FreeChunk(file.chunk);
    m_files.clear();
}

void CMusicPlayer::ReleaseAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    DropPendingLocked(std::string());
    // Unlike CloseAll, this halts the channels whether or not any file is kept.
    Mix_HaltChannel(-1);
    m_channelId.fill(0);
    for (File& file : m_files)
        Mix_FreeChunk(file.chunk);
    m_files.clear();
}

// Waiting plays of the file are dropped too, but they do not affect the result, which tells only
// whether a decoded copy was freed.
bool CMusicPlayer::DeleteMusic(LPCSTR path)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
    DropPendingLocked(key);
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].key != key)
            continue;
        Mix_FreeChunk(m_files[i].chunk);  // halts the channels that play it
        m_files.erase(m_files.begin() + long(i));
        for (int c = 0; c < kChannels; ++c) {
            if (m_channelKey[size_t(c)] == key)
                m_channelId[size_t(c)] = 0;
        }
        return true;
    }
    return false;
}

bool CMusicPlayer::IsPlaying(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (id > 0 && PendingLocked(id))
        return true;
    for (int c = 0; id > 0 && c < kChannels; ++c) {
        // A channel taken over by a newer play carries the newer id, so the older id is no longer
        // found and counts as ended.
        if (m_channelId[size_t(c)] == id)
            return PlayingLocked(c);
    }
    return false;
}

bool CMusicPlayer::IsPlayingName(LPCSTR path)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Pending& play : m_pending) {
        if (play.key == key)
            return true;
    }
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelKey[size_t(c)] == key && PlayingLocked(c))
            return true;
    }
    return false;
}

void CMusicPlayer::SetVolume(int percent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Waiting plays need no update here: StartLocked applies the overall volume when they reach a
    // channel.
    m_volume = Clamp(percent);
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelId[size_t(c)] != 0)
            ApplyVolumeLocked(c);
    }
}

// Changes every play of the file, waiting or on a channel, and leaves its other plays in future at
// 100 percent.
bool CMusicPlayer::SetVolumeOf(LPCSTR path, int percent)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
    bool found = false;
    for (Pending& play : m_pending) {
        if (play.key == key) {
            play.volume = Clamp(percent);
            found = true;
        }
    }
    for (int c = 0; c < kChannels; ++c) {
        // Stopping clears a channel's id but not its key, so the key alone could match a play that
        // is over.
        if (m_channelId[size_t(c)] != 0 && m_channelKey[size_t(c)] == key) {
            m_channelVolume[size_t(c)] = Clamp(percent);
            ApplyVolumeLocked(c);
            found = true;
        }
    }
    return found;
}

bool CMusicPlayer::SetVolumeOfId(int id, int percent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (Pending* play = id > 0 ? PendingLocked(id) : nullptr) {
        // StartLocked carries this value over to the channel once the file is decoded.
        play->volume = Clamp(percent);
        return true;
    }
    for (int c = 0; id > 0 && c < kChannels; ++c) {
        if (m_channelId[size_t(c)] == id) {
            m_channelVolume[size_t(c)] = Clamp(percent);
            ApplyVolumeLocked(c);
            return true;
        }
    }
    return false;
}

int CMusicPlayer::GetVolume()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The stored percent is returned even while muted.
    return m_volume;
}

void CMusicPlayer::SetMute(bool mute)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bMute = mute;
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelId[size_t(c)] != 0)
            ApplyVolumeLocked(c);
    }
}

bool CMusicPlayer::GetMute()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bMute;
}
