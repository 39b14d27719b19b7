/*
 * Loads a component library from the share folder on first demand, gets objects from its factory
 * export and releases them. The module handle is kept for later calls and freed in the destructor,
 * so objects must be released before their CKQSoundDll goes, because their code lives in that
 * library.
 */
#include "platform/sound/KQSoundDll.h"

#include "host/kernel/module.h"
#include "platform/BuiltinModuleProvider.h"
#include "platform/log/LogFile.h"
#include "platform/settings/SharedRegistry.h"

#include <string>

CKQSoundDll::~CKQSoundDll()
{
    if (m_hModule)
        FreeLibrary(m_hModule);
}

IKQSoundObject* CKQSoundDll::CreateSoundObject(LPCSTR name, DWORD flags, HWND window)
{
    if (!m_hModule) {
        CString share = GetSharePath();
        if (share.IsEmpty())
            return nullptr;
        std::string path = std::string(static_cast<LPCSTR>(share)) + "\\KQSound\\" KQSOUND_MODULE_NAME;
        if (path.size() >= MAX_PATH)
            return nullptr;
        InstallBuiltinModuleProvider();
        m_hModule = LoadLibrary(path.c_str());
        if (!m_hModule)
            return nullptr;
    }
    auto create = reinterpret_cast<PFN_CreateSoundObject>(GetProcAddress(m_hModule, "CreateSoundObject"));
    return create ? create(name, flags, window) : nullptr;
}

BOOL ReleaseSoundObject(IKQSoundObject** holder)
{
    if (!holder || !*holder)
        return FALSE;
    // The holder is emptied before Release, so code that Release calls back into, or a caller
    // after an exception, finds null and not a dying object.
    IKQSoundObject* object = *holder;
    *holder = nullptr;
    try {
        object->Release();
    } catch (...) {
        TheLog().Printf("【ReleaseSoundObject】[exception]");
    }
    return TRUE;
}
