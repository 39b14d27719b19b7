/*
 * Binds the music component at run time and forwards calls to it through function pointers. Load
 * has to come first: until then the pointers are null and each forwarded call returns 0. Names
 * pass through CopyName, which gives the exports the writable buffer their LPSTR parameters ask
 * for, and volumes pass through ClampVolume. The object has no lock of its own; CSoundManager's
 * music methods hold theirs around it.
 */
#include "platform/sound/MusicPlayerDll.h"

#include "host/kernel/module.h"
#include "platform/BuiltinModuleProvider.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// T is deduced from the member passed in, so the cast follows that member's declared type. A
// missing export yields null.
template <typename T>
void Take(HMODULE module, LPCSTR name, T& pointer)
{
    pointer = reinterpret_cast<T>(GetProcAddress(module, name));
}

}  // namespace

CMusicPlayerDll::CMusicPlayerDll(LPCSTR moduleName)
{
    std::snprintf(m_szModule, sizeof(m_szModule), "%s", moduleName ? moduleName : KQMP_MODULE_NAME);
}

CMusicPlayerDll::~CMusicPlayerDll()
{
    if (m_hModule)
        FreeLibrary(m_hModule);
    Clear();
}

void CMusicPlayerDll::Clear()
{
    m_hModule = nullptr;
    m_pfnInit = nullptr;
    m_pfnIsValid = nullptr;
    m_pfnPlayFile = nullptr;
    m_pfnStopPlayName = nullptr;
    m_pfnStopPlayID = nullptr;
    m_pfnCloseAll = nullptr;
    m_pfnDeleteMusic = nullptr;
    m_pfnSetVolume = nullptr;
    m_pfnSetMute = nullptr;
    m_pfnGetMute = nullptr;
    m_pfnSetVolumeF = nullptr;
    m_pfnSetVolumeD = nullptr;
}

int CMusicPlayerDll::Load()
{
    if (!m_hModule) {
        // The built-in component must be registered and the provider installed before LoadLibrary
        // looks for the name.
        RegisterMusicComponent();
        InstallBuiltinModuleProvider();
        m_hModule = LoadLibrary(m_szModule);
        if (!m_hModule) {
            TheLog().Printf("【CMusicPlayerDll::Load】加载%s失败", m_szModule);
            return 0;
        }
        // A missing export does not fail the load; it only leaves its own pointer null, which the
        // matching method tests before calling.
        Take(m_hModule, "KQMPInit", m_pfnInit);
        Take(m_hModule, "KQMPIsValid", m_pfnIsValid);
        Take(m_hModule, "KQMPPlayFile", m_pfnPlayFile);
        Take(m_hModule, "KQMPStopPlayName", m_pfnStopPlayName);
        Take(m_hModule, "KQMPStopPlayID", m_pfnStopPlayID);
        Take(m_hModule, "KQMPCloseAll", m_pfnCloseAll);
        Take(m_hModule, "KQMPDeleteMusic", m_pfnDeleteMusic);
        Take(m_hModule, "KQMPSetVolume", m_pfnSetVolume);
        Take(m_hModule, "KQMPSetMute", m_pfnSetMute);
        Take(m_hModule, "KQMPGetMute", m_pfnGetMute);
        Take(m_hModule, "KQMPSetVolumeF", m_pfnSetVolumeF);
        Take(m_hModule, "KQMPSetVolumeD", m_pfnSetVolumeD);
    }
    // Init runs at each Load, also when the library is already in, so a caller can try again while
    // IsValid still gives 0.
    return m_pfnInit ? m_pfnInit() : 0;
}

int CMusicPlayerDll::ClampVolume(int volume)
{
    // For example, 150 becomes 100 and -5 becomes 0.
    return std::clamp(volume, 0, 100);
}

BOOL CMusicPlayerDll::CopyName(LPCSTR name, char* buffer)
{
    // The longest name that fits is 275 characters plus the zero. A longer one is refused and not
    // cut, since a shortened name could match a different file.
    if (!name || std::strlen(name) >= size_t(kPathSize)) {
        TheLog().Printf("【CMusicPlayerDll::CopyName】文件名过长或为空");
        return FALSE;
    }
    std::snprintf(buffer, kPathSize, "%s", name);
    return TRUE;
}

int CMusicPlayerDll::IsValid()
{
    // Gives 0 before Load, which is how CSoundManager::PlayMusic knows that it has to load.
    return m_pfnIsValid ? m_pfnIsValid() : 0;
}

int CMusicPlayerDll::PlayFile(LPCSTR path, int parameter)
{
    char buffer[kPathSize];
    // The pointer is tested first, so without the export the name is neither copied nor logged as
    // bad.
    if (!m_pfnPlayFile || !CopyName(path, buffer))
        return 0;
    return m_pfnPlayFile(buffer, parameter);
}

int CMusicPlayerDll::StopPlayName(LPCSTR name)
{
    char buffer[kPathSize];
    return m_pfnStopPlayName && CopyName(name, buffer) ? m_pfnStopPlayName(buffer) : 0;
}

int CMusicPlayerDll::StopPlayID(int id)
{
    return m_pfnStopPlayID ? m_pfnStopPlayID(id) : 0;
}

int CMusicPlayerDll::CloseAll()
{
    return m_pfnCloseAll ? m_pfnCloseAll() : 0;
}

int CMusicPlayerDll::DeleteMusic(LPCSTR name)
{
    char buffer[kPathSize];
    return m_pfnDeleteMusic && CopyName(name, buffer) ? m_pfnDeleteMusic(buffer) : 0;
}

int CMusicPlayerDll::SetVolume(int volume)
{
    return m_pfnSetVolume ? m_pfnSetVolume(ClampVolume(volume)) : 0;
}

int CMusicPlayerDll::SetVolumeF(LPCSTR name, int volume)
{
    char buffer[kPathSize];
    return m_pfnSetVolumeF && CopyName(name, buffer) ? m_pfnSetVolumeF(buffer, ClampVolume(volume)) : 0;
}

int CMusicPlayerDll::SetVolumeD(int id, int volume)
{
    return m_pfnSetVolumeD ? m_pfnSetVolumeD(id, ClampVolume(volume)) : 0;
}

int CMusicPlayerDll::SetMute(int mute)
{
    // The value goes on unchanged; the built-in export takes any non-zero value as mute.
    return m_pfnSetMute ? m_pfnSetMute(mute) : 0;
}

int CMusicPlayerDll::GetMute()
{
    return m_pfnGetMute ? m_pfnGetMute() : 0;
}
