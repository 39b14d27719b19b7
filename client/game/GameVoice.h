#pragma once
// The game's voice effects: a sound file chosen from a voice pack by action and code, with the
// default pack as fallback, handed to the music player.

#include "platform/sound/KQMusicClient.h"

#include "host/kernel/sync.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct VoiceRequest {
    DWORD nAction = 0;   // 1-99
    DWORD nCode = 0;     // a tile code for action 2, an action number otherwise
    int nVariant = -1;   // -1: the plain key "Sound"
    DWORD nPack = 0;     // voice pack 0-99
    DWORD nFlag = 0;     // the music player's first play flag
};

class CGameVoice {
public:
    static constexpr int MaxNames = 12;
    static constexpr int MaxValue = 1024;

    CGameVoice();
    ~CGameVoice();
    CGameVoice(const CGameVoice&) = delete;
    CGameVoice& operator=(const CGameVoice&) = delete;

    // Reads Settings/PlayMusicMode; only a non-zero mode starts the worker. FALSE when the worker
    // cannot start.
    BOOL Init();
    void Exit();
    // Plays the request's file at once when one is found. Always 1.
    int Play(const VoiceRequest& request);
    // The file for a request; false when the packs name none or the file does not exist.
    bool Resolve(const VoiceRequest& request, std::string* path);
    // Hands a request to the worker (played through the sound manager); FALSE without a worker.
    BOOL Queue(const VoiceRequest& request);

    // The folder below which sound\soundNN\ holds the files: the program's folder by default.
    void SetProgramFolder(const std::string& folder) { m_strProgramFolder = folder; }
    CKQMusicClient& GetMusicClient() { return m_music; }
    BOOL HasWorker() const { return m_worker.joinable(); }

    static std::string SectionName(DWORD action, DWORD code);
    static std::string KeyName(int variant);
    static int SplitNames(const char* value, std::string names[MaxNames]);

private:
    bool Lookup(DWORD pack, DWORD action, DWORD code, int variant, std::string* value);
    bool LookupWithFallbacks(const VoiceRequest& request, DWORD* pack, std::string* value);
    void WorkerLoop();
    void PlayOnWorker(const VoiceRequest& request);

    std::mutex m_listLock;  // guards m_requests and m_bStop
    std::condition_variable m_wake;
    std::deque<VoiceRequest> m_requests;
    bool m_bStop = false;
    std::thread m_worker;
    std::string m_strProgramFolder;
    CKQMusicClient m_music;
};

// The process's one voice player.
CGameVoice& TheGameVoice();
