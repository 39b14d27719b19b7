#include "host/media/MusicPlayer.h"

#include "host/kernel/paths.h"
#include "host/media/AudioDevice.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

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

}  // namespace

CMusicPlayer& CMusicPlayer::Instance()
{
    static CMusicPlayer* player = new CMusicPlayer;  // lives as long as the device
    return *player;
}

bool CMusicPlayer::PlayingLocked(int channel) const
{
    return m_channelId[size_t(channel)] != 0 && Mix_Playing(channel);
}

Mix_Chunk* CMusicPlayer::LoadLocked(const std::string& key)
{
    for (const File& file : m_files) {
        if (file.key == key)
            return file.chunk;
    }
    TrimLocked();
    Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
    if (chunk)
        m_files.push_back({key, chunk});
    return chunk;
}

void CMusicPlayer::TrimLocked()
{
    if (m_files.size() < kKeptFiles)
        return;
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
    if (!IsFile(key))
        return 0;
    bool output = CAudioDevice::Instance().HasOutput();  // before the lock: the device calls in
    std::lock_guard<std::mutex> guard(m_lock);
    int id = m_nextId++;
    if (!output)
        return id;
    Mix_Chunk* chunk = LoadLocked(key);
    if (!chunk)
        return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels)
        return 0;
    m_channelId[size_t(channel)] = id;
    m_channelKey[size_t(channel)] = key;
    m_channelVolume[size_t(channel)] = 100;
    ApplyVolumeLocked(channel);
    return id;
}

bool CMusicPlayer::StopName(LPCSTR path)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
    bool stopped = false;
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelKey[size_t(c)] == key && PlayingLocked(c)) {
            Mix_HaltChannel(c);
            stopped = true;
        }
        if (m_channelKey[size_t(c)] == key)
            m_channelId[size_t(c)] = 0;
    }
    return stopped;
}

bool CMusicPlayer::StopId(int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (int c = 0; id > 0 && c < kChannels; ++c) {
        if (m_channelId[size_t(c)] == id) {
            bool playing = PlayingLocked(c);
            Mix_HaltChannel(c);
            m_channelId[size_t(c)] = 0;
            return playing;
        }
    }
    return false;
}

void CMusicPlayer::CloseAll()
{
    bool output = CAudioDevice::Instance().HasOutput();
    std::lock_guard<std::mutex> guard(m_lock);
    if (output)
        Mix_HaltChannel(-1);
    m_channelId.fill(0);
    for (File& file : m_files)
        Mix_FreeChunk(file.chunk);
    m_files.clear();
}

void CMusicPlayer::ReleaseAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Mix_HaltChannel(-1);
    m_channelId.fill(0);
    for (File& file : m_files)
        Mix_FreeChunk(file.chunk);
    m_files.clear();
}

bool CMusicPlayer::DeleteMusic(LPCSTR path)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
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
    for (int c = 0; id > 0 && c < kChannels; ++c) {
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
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelKey[size_t(c)] == key && PlayingLocked(c))
            return true;
    }
    return false;
}

void CMusicPlayer::SetVolume(int percent)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = Clamp(percent);
    for (int c = 0; c < kChannels; ++c) {
        if (m_channelId[size_t(c)] != 0)
            ApplyVolumeLocked(c);
    }
}

bool CMusicPlayer::SetVolumeOf(LPCSTR path, int percent)
{
    if (!path)
        return false;
    std::string key = HostPath(path);
    std::lock_guard<std::mutex> guard(m_lock);
    bool found = false;
    for (int c = 0; c < kChannels; ++c) {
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
