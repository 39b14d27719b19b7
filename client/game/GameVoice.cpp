/*
 * Turns a voice request into a sound file and plays it, on the caller's thread through Play or on
 * a worker thread through Queue. Both ways use Resolve, which finds the ini entry, picks one of
 * its file names and checks that the file exists. Init has to start the worker before Queue
 * accepts anything, and Exit stops and joins it. The request list and the stop flag pass between
 * the threads under m_listLock.
 */
#include "client/game/GameVoice.h"

#include "platform/log/LogFile.h"
#include "platform/sound/SoundManager.h"
#include "platform/util/KQRandom.h"

#include "host/afx/WinApp.h"
#include "host/kernel/paths.h"
#include "host/kernel/profile.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <strings.h>

CGameVoice::CGameVoice() : m_strProgramFolder(GetModuleFolder()) {}

// A std::thread destroyed while still joinable ends the process, so the worker is joined first.
CGameVoice::~CGameVoice()
{
    Exit();
}

BOOL CGameVoice::Init()
{
    CWinApp* app = AfxGetApp();
    int mode = app ? int(app->GetProfileInt("Settings", "PlayMusicMode", 0)) : 0;
    // With the setting at 0 this succeeds without a worker, and Queue then returns FALSE.
    if (mode == 0 || HasWorker())
        return TRUE;
    // Cleared before the thread exists; after an earlier Exit the new worker would otherwise
    // return at once.
    m_bStop = false;
    try {
        m_worker = std::thread([this] { WorkerLoop(); });
    } catch (const std::exception& e) {
        TheLog().Printf("【CGameVoice::Init】no voice worker: %s", e.what());
        return FALSE;
    }
    return TRUE;
}

void CGameVoice::Exit()
{
    {
        // Setting the flag under the lock keeps the worker from missing it between its check and
        // its wait. Requests still waiting are dropped.
        std::lock_guard<std::mutex> hold(m_listLock);
        m_bStop = true;
        m_requests.clear();
    }
    m_wake.notify_all();
    // Joined without the lock, which the worker needs to leave its loop. A sound call in progress
    // is waited for.
    if (m_worker.joinable())
        m_worker.join();
}

// For action 2 the low four bits of the code are dropped and the rest is written in hex, so code
// 0x123 gives "02-120". Other actions use decimal: action 5, code 1 gives "05-001".
std::string CGameVoice::SectionName(DWORD action, DWORD code)
{
    char section[32];
    if (action == 2)
        std::snprintf(section, sizeof(section), "%02u-%03X", unsigned(action), unsigned(code & 0xFF0));
    else
        std::snprintf(section, sizeof(section), "%02u-%03u", unsigned(action), unsigned(code));
    return section;
}

std::string CGameVoice::KeyName(int variant)
{
    return variant == -1 ? std::string("Sound") : "Sound" + std::to_string(variant);
}

// A missing key and an empty value both count as not found.
bool CGameVoice::Lookup(DWORD pack, DWORD action, DWORD code, int variant, std::string* value)
{
    char ini[64];
    std::snprintf(ini, sizeof(ini), ".\\sound\\sound%02u.ini", unsigned(pack));
    char buffer[MaxValue] = {};
    GetPrivateProfileString(SectionName(action, code).c_str(), KeyName(variant).c_str(), "", buffer,
                            sizeof(buffer), ini);
    *value = buffer;
    return buffer[0] != '\0';
}

// The pack asked for, then pack 0 with the same variant, then pack 0 with the variant stepping
// down (1 to 0 to the plain key; any other straight to the plain key).
bool CGameVoice::LookupWithFallbacks(const VoiceRequest& request, DWORD* pack, std::string* value)
{
    *pack = request.nPack;
    if (Lookup(request.nPack, request.nAction, request.nCode, request.nVariant, value))
        return true;
    *pack = 0;
    // The pack handed back is now 0, so Resolve looks for the file in the folder of the pack whose
    // ini named it.
    int variant = request.nVariant;
    if (request.nPack != 0 && Lookup(0, request.nAction, request.nCode, variant, value))
        return true;
    while (variant != -1) {
        variant = variant == 1 ? 0 : -1;
        if (Lookup(0, request.nAction, request.nCode, variant, value))
            return true;
    }
    return false;
}

// Trims spaces and skips empty entries without counting them: "a.wav, ,b.wav" gives two names.
// Names past MaxNames are ignored.
int CGameVoice::SplitNames(const char* value, std::string names[MaxNames])
{
    int count = 0;
    const char* start = value;
    while (count < MaxNames) {
        const char* comma = std::strchr(start, ',');
        const char* end = comma ? comma : start + std::strlen(start);
        const char* first = start;
        while (first < end && *first == ' ')
            ++first;
        const char* last = end;
        while (last > first && last[-1] == ' ')
            --last;
        if (last > first)
            names[count++].assign(first, last);
        if (!comma)
            break;
        start = comma + 1;
    }
    return count;
}

bool CGameVoice::Resolve(const VoiceRequest& request, std::string* path)
{
    DWORD pack = 0;
    std::string value;
    if (!LookupWithFallbacks(request, &pack, &value))
        return false;
    std::string names[MaxNames];
    int count = SplitNames(value.c_str(), names);
    if (count == 0)
        return false;
    int chosen = 0;
    if (count > 1) {
        CKQRandom random;
        chosen = random.NextBelow(count);
        if (chosen < 0 || chosen >= count)
            chosen = 0;
    }
    char file[MAX_PATH];
    int length = std::snprintf(file, sizeof(file), "%s\\sound\\sound%02u\\%s", m_strProgramFolder.c_str(),
                               unsigned(pack), names[chosen].c_str());
    // snprintf returns the length it needed, so a value of the buffer size or more means the path
    // was cut.
    if (length < 0 || length >= int(sizeof(file))) {
        TheLog().Printf("【CGameVoice::Resolve】path too long for %s", names[chosen].c_str());
        return false;
    }
    *path = file;
    // The path is filled in even when the file is missing, so callers must go by the result.
    return GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES;
}

// Returns 1 whether or not a sound was found; exceptions end in the log.
int CGameVoice::Play(const VoiceRequest& request)
{
    try {
        std::string path;
        if (Resolve(request, &path))
            m_music.Play(path.c_str(), request.nFlag, TRUE, nullptr);
    } catch (const std::exception& e) {
        TheLog().Printf("【CGameVoice::Play】%s", e.what());
    }
    return 1;
}

BOOL CGameVoice::Queue(const VoiceRequest& request)
{
    if (!HasWorker())
        return FALSE;
    {
        std::lock_guard<std::mutex> hold(m_listLock);
        m_requests.push_back(request);
    }
    m_wake.notify_one();
    return TRUE;
}

void CGameVoice::WorkerLoop()
{
    std::unique_lock<std::mutex> hold(m_listLock);
    while (true) {
        // The wait gives up the lock while sleeping. Its condition also catches requests queued
        // before the wait began.
        m_wake.wait(hold, [this] { return m_bStop || !m_requests.empty(); });
        if (m_bStop)
            return;
        VoiceRequest request = m_requests.front();
        m_requests.pop_front();
        // Played without the lock, so Queue and Exit need not wait for the sound call to take it.
        // The request is a copy because its list entry is already gone.
        hold.unlock();
        PlayOnWorker(request);
        hold.lock();
    }
}

// Exceptions are caught here because one leaving the thread's function would end the process.
void CGameVoice::PlayOnWorker(const VoiceRequest& request)
{
    try {
        std::string path;
        if (!Resolve(request, &path))
            return;
        // The last three letters decide, in either case: "x.MP3" plays as music, anything else as
        // a wave.
        bool music = path.size() >= 3 && strcasecmp(path.c_str() + path.size() - 3, "mp3") == 0;
        if (music)
            TheSoundManager().PlayMusic(path.c_str(), int(request.nFlag));
        else
            TheSoundManager().PlayWave(path.c_str(), request.nFlag);
    } catch (const std::exception& e) {
        TheLog().Printf("【CGameVoice::PlayOnWorker】%s", e.what());
    }
}

CGameVoice& TheGameVoice()
{
    static CGameVoice voice;
    return voice;
}
