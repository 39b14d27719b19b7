/*
 * Plays sounds by four routes: cached sound-buffer waves, PlaySound, MCI for MIDI, and the music
 * component. PlayWave and PlayResWave each supply a key and a loader to PlayCached, which sweeps
 * finished waves and then replays a cached one or has PlayNew load it. The cache owns its waves,
 * so a pointer from FindWave is good only until a later play or stop removes that wave. The wave
 * and music routes take the recursive lock; the PlaySound and MIDI routes do not.
 */
#include "platform/sound/SoundManager.h"

#include "host/afx/afxwin.h"
#include "host/kernel/resource.h"
#include "host/media/AudioDevice.h"
#include "host/media/mmsystem.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h>

namespace {

void LogAudioNote(const char* note)
{
    TheLog().Printf("【CSoundManager::OpenAudio】%s", note);
}

// The module handle comes first in decimal, so equal ids in different modules get different keys:
// id 5 in a module with handle 4096 gives 4096_5.
std::string ResourceKey(UINT resourceId)
{
    char key[64];
    std::snprintf(key, sizeof(key), "%lld_%u", static_cast<long long>(reinterpret_cast<INT_PTR>(AfxGetResourceHandle())),
                  resourceId);
    return key;
}

}  // namespace

CSoundManager& TheSoundManager()
{
    static CSoundManager manager;
    return manager;
}

void LogAudioNotes()
{
    // The device may still be opening when the process exits: the handler goes before the log
    // does (made first here, the log is destroyed after what is registered with atexit below).
    static std::once_flag once;
    std::call_once(once, [] {
        TheLog();
        std::atexit([] { SetAudioNoteHandler(nullptr); });
    });
    SetAudioNoteHandler(&LogAudioNote);
}

CSoundManager::CSoundManager()
{
    LogAudioNotes();
    // The device opens now, on its own thread, so the first sound does not wait for it.
    CAudioDevice::Instance().BeginOpen();
}

CSoundManager::~CSoundManager()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The array does not free what it points to, so each wave is deleted before the list is
    // emptied.
    for (int i = 0; i < m_cache.GetCount(); ++i)
        delete WaveAt(i);
    m_cache.RemoveAll();
}

// Callers hold the lock. Case is ignored, so A.wav and a.WAV share one entry; a null name gives
// -1.
int CSoundManager::FindIndex(LPCSTR name) const
{
    for (int i = 0; name && i < m_cache.GetCount(); ++i) {
        if (strcasecmp(WaveAt(i)->GetName(), name) == 0)
            return i;
    }
    return -1;
}

CDSoundWave* CSoundManager::FindWave(LPCSTR name) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int index = FindIndex(name);
    return index < 0 ? nullptr : WaveAt(index);
}

void CSoundManager::Remove(int index)
{
    delete WaveAt(index);
    m_cache.RemoveAt(index);
}

void CSoundManager::SweepFinished()
{
    // Runs backwards because Remove shifts the later entries down; those have already been
    // visited, so none is skipped. Looping waves stay, as they are still playing.
    for (int i = m_cache.GetCount() - 1; i >= 0; --i) {
        CDSoundWave* wave = WaveAt(i);
        if (wave->HasBuffer() && !wave->IsPlaying())
            Remove(i);
    }
}

template <typename Loader>
void CSoundManager::PlayNew(LPCSTR name, DWORD flags, Loader load)
{
    auto* wave = new CDSoundWave;
    m_bReady = wave->IsReady();
    // The name must be set before the loader runs, because LoadFile opens the file that the name
    // gives. A failure at any step deletes the wave, which is not yet in the cache.
    if (!m_bReady || !wave->SetName(name) || !load(*wave)) {
        delete wave;
        return;
    }
    // Caching comes before playing, so a wave that sounds can be found by StopWave. If Add fails,
    // the wave still belongs to this method.
    if (!m_cache.Add(wave)) {
        TheLog().Printf("【CSoundManager::PlayWave】声音缓存已满");
        delete wave;
        return;
    }
    wave->Play(flags);
}

template <typename Loader>
void CSoundManager::PlayCached(LPCSTR name, DWORD flags, Loader load)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The sweep comes before the enabled test, so finished waves are freed even while sound is
    // switched off.
    SweepFinished();
    if (!m_bEnabled || !name)
        return;
    int index = FindIndex(name);
    if (index < 0) {
        PlayNew(name, flags, load);
        return;
    }
    // This wave survived the sweep, so Play normally adds another overlapping sound on one of its
    // free buffers.
    CDSoundWave* wave = WaveAt(index);
    // Readiness depends on the main window's handle, which may have changed since the wave was
    // loaded; a wave that is no longer ready is dropped.
    m_bReady = wave->RefreshReady();
    if (m_bReady)
        wave->Play(flags);
    else
        Remove(index);
}

void CSoundManager::PlayWave(LPCSTR name, DWORD flags)
{
    PlayCached(name, flags, [](CDSoundWave& wave) { return wave.LoadFile(); });
}

void CSoundManager::PlayResWave(UINT resourceId, DWORD flags)
{
    std::string key = ResourceKey(resourceId);
    // The loader carries the id itself, since the wave's name holds only the combined key.
    PlayCached(key.c_str(), flags, [resourceId](CDSoundWave& wave) { return wave.LoadResource(resourceId); });
}

void CSoundManager::StopWave(LPCSTR name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int index = FindIndex(name);
    if (index >= 0) {
        WaveAt(index)->Stop();
        // The wave leaves the cache along with its stop, so the next play of that name loads it
        // afresh.
        Remove(index);
    }
}

void CSoundManager::StopResWave(UINT resourceId)
{
    // The key uses the resource module current now; a wave started under another module is not
    // found.
    StopWave(ResourceKey(resourceId).c_str());
}

void CSoundManager::PlayResSound(UINT resourceId)
{
    if (!m_bEnabled)
        return;
    HMODULE module = AfxGetResourceHandle();
    PlaySound(nullptr, module, SND_PURGE);
    PlaySound(MAKEINTRESOURCE(LOWORD(resourceId)), module, SND_RESOURCE | SND_ASYNC);
}

void CSoundManager::PlaySoundFile(LPCSTR path)
{
    if (!m_bEnabled)
        return;
    HMODULE module = AfxGetResourceHandle();
    PlaySound(nullptr, module, SND_PURGE);
    PlaySound(path, module, SND_FILENAME | SND_ASYNC);
}

BOOL CSoundManager::PlayMidi(LPCSTR path)
{
    if (!path)
        return FALSE;
    // The alias sq can name only one open device, so the previous one is closed first. The result
    // is ignored, as there may be nothing to close.
    mciSendString("close sq", nullptr, 0, nullptr);
    m_bMidiOpen = 0;
    std::string open = std::string("open ") + path + " type sequencer alias sq";
    MCIERROR error = mciSendString(open.c_str(), nullptr, 0, nullptr);
    if (error == 0) {
        m_bMidiOpen = 1;
        CWnd* main = AfxGetMainWnd();
        // With notify, MCI sends MM_MCINOTIFY to the main window when the playback ends.
        error = mciSendString("play sq from 0 notify", nullptr, 0, main ? main->GetSafeHwnd() : nullptr);
    }
    if (error != 0) {
        char text[256] = {};
        mciGetErrorString(error, text, sizeof(text));
        TheLog().Printf("【CSoundManager::PlayMidi】%s: %s", path, text);
    }
    return error == 0;
}

void CSoundManager::StopMidi()
{
    mciSendString("close sq", nullptr, 0, nullptr);
    m_bMidiOpen = 0;
}

int CSoundManager::PlayMusic(LPCSTR path, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // While the component is not valid, each play tries to load it again. The other music methods
    // never load it and return 0 instead.
    if (!m_music.IsValid())
        m_music.Load();
    return m_music.IsValid() ? m_music.PlayFile(path, parameter) : 0;
}

int CSoundManager::StopMusic(LPCSTR name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_music.IsValid() ? m_music.StopPlayName(name) : 0;
}

int CSoundManager::StopMusicById(int id)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_music.IsValid() ? m_music.StopPlayID(id) : 0;
}

int CSoundManager::CloseAllMusic()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_music.IsValid() ? m_music.CloseAll() : 0;
}

int CSoundManager::SetMusicVolume(int volume)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Before the first PlayMusic this returns 0 and the volume is not remembered for later.
    return m_music.IsValid() ? m_music.SetVolume(volume) : 0;
}

int CSoundManager::SetMusicVolumeOf(LPCSTR name, int volume)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_music.IsValid() ? m_music.SetVolumeF(name, volume) : 0;
}
