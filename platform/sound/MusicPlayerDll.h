#pragma once
// The music-player component's wrapper: loads "KQMPDll.dll" by its bare name and calls its
// twelve exports; every call gives 0 (or does nothing) while its export is missing.

#include "platform/sound/MusicComponent.h"

#include "host/base/handles.h"

class CMusicPlayerDll {
public:
    static constexpr int kPathSize = 276;

    // The library name: the component's, unless a test gives another.
    explicit CMusicPlayerDll(LPCSTR moduleName = KQMP_MODULE_NAME);
    virtual ~CMusicPlayerDll();
    CMusicPlayerDll(const CMusicPlayerDll&) = delete;
    CMusicPlayerDll& operator=(const CMusicPlayerDll&) = delete;

    // Loads the library (once) and takes the exports; the result of KQMPInit (0 without it).
    int Load();
    BOOL IsLoaded() const { return m_hModule != nullptr; }
    int IsValid();
    // 0 when the path does not fit the 276-byte field.
    int PlayFile(LPCSTR path, int parameter);
    int StopPlayName(LPCSTR name);
    int StopPlayID(int id);
    int CloseAll();
    int DeleteMusic(LPCSTR name);
    // Volumes are clamped to 0-100.
    int SetVolume(int volume);
    int SetVolumeF(LPCSTR name, int volume);
    int SetVolumeD(int id, int volume);
    int SetMute(int mute);
    int GetMute();

    static int ClampVolume(int volume);

private:
    BOOL CopyName(LPCSTR name, char* buffer);
    void Clear();

    char m_szModule[MAX_PATH] = {};
    HMODULE m_hModule = nullptr;
    PFN_KQMPInit m_pfnInit = nullptr;
    PFN_KQMPIsValid m_pfnIsValid = nullptr;
    PFN_KQMPPlayFile m_pfnPlayFile = nullptr;
    PFN_KQMPStopPlayName m_pfnStopPlayName = nullptr;
    PFN_KQMPStopPlayID m_pfnStopPlayID = nullptr;
    PFN_KQMPCloseAll m_pfnCloseAll = nullptr;
    PFN_KQMPDeleteMusic m_pfnDeleteMusic = nullptr;
    PFN_KQMPSetVolume m_pfnSetVolume = nullptr;
    PFN_KQMPSetMute m_pfnSetMute = nullptr;
    PFN_KQMPGetMute m_pfnGetMute = nullptr;
    PFN_KQMPSetVolumeF m_pfnSetVolumeF = nullptr;
    PFN_KQMPSetVolumeD m_pfnSetVolumeD = nullptr;
};
