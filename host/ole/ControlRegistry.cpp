/*
 * Keeps a map from class id to factory behind one mutex and makes controls from it; the same map
 * answers version queries by library file name. Creating a control or a scoped class first runs
 * the once-only setup, which installs the version provider and the built-in controls. The plain
 * register, unregister and lookup calls do not run it and see just what has been registered so
 * far.
 */
#include "host/ole/ControlRegistry.h"

#include "host/kernel/version.h"
#include "host/ole/BuiltinControls.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <strings.h>

namespace {

std::mutex g_lock;  // guards g_classes
// A local static, so the map is built at its first use even if that comes during another file's
// static initialisation. Callers hold g_lock.
std::map<CLSID, CControlClass>& Classes()
{
    static std::map<CLSID, CControlClass> classes;
    return classes;
}

// The file name after the last folder separator.
std::string FileNameOf(const char* path)
{
    std::string text(path);
    size_t cut = text.find_last_of("\\/");
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

class CControlVersionProvider final : public IBuiltinVersionProvider {
public:
    bool VersionBlock(LPCSTR path, std::vector<BYTE>& block) override
    {
        if (!path || !*path)
            return false;
        std::string name = FileNameOf(path);
        std::lock_guard<std::mutex> guard(g_lock);
        // The folder plays no part, only the file name with case ignored. If two classes name the
        // same library, the one with the lower class id answers.
        for (const auto& entry : Classes())
            if (strcasecmp(entry.second.libraryName.c_str(), name.c_str()) == 0)
                return BuildVersionBlock(entry.second.version, block);
        return false;
    }
};

}  // namespace

std::string GuidToString(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

void EnsureHostedControls()
{
    static std::once_flag once;
    // Nothing called in here may come back to EnsureHostedControls: a nested call_once on the same
    // flag would deadlock. The provider is static because its address is handed out.
    std::call_once(once, [] {
        static CControlVersionProvider provider;
        SetBuiltinVersionProvider(&provider);
        RegisterBuiltinControls();
    });
}

bool RegisterControlClass(REFCLSID clsid, CControlClass cls)
{
    if (!cls.create)
        return false;
    std::lock_guard<std::mutex> guard(g_lock);
    Classes()[clsid] = std::move(cls);
    return true;
}

void UnregisterControlClass(REFCLSID clsid)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Classes().erase(clsid);
}

bool IsControlClassRegistered(REFCLSID clsid)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return Classes().count(clsid) != 0;
}

std::shared_ptr<IHostedControl> CreateControlInstance(REFCLSID clsid, HRESULT* error)
{
    EnsureHostedControls();
    std::function<std::shared_ptr<IHostedControl>()> create;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto found = Classes().find(clsid);
        // The factory is copied out and run without the lock, so it may use the registry itself;
        // g_lock is not recursive.
        if (found != Classes().end())
            create = found->second.create;
    }
    std::shared_ptr<IHostedControl> control = create ? create() : nullptr;
    // A factory that returns null is reported the same way as a class that is not registered.
    if (error)
        *error = control ? S_OK : REGDB_E_CLASSNOTREG;
    return control;
}

CScopedControlClass::CScopedControlClass(REFCLSID clsid, CControlClass cls) : m_clsid(clsid)
{
    // Must come first: the built-in class is then in place to be saved as the previous one, and a
    // later first use cannot register it over the test's class.
    EnsureHostedControls();
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto found = Classes().find(clsid);
        if (found != Classes().end()) {
            m_hadPrevious = true;
            m_previous = found->second;
        }
    }
    RegisterControlClass(clsid, std::move(cls));
}

// Scopes on the same class id must end in reverse order, or an earlier registration is put back
// too soon.
CScopedControlClass::~CScopedControlClass()
{
    if (m_hadPrevious)
        RegisterControlClass(m_clsid, m_previous);
    else
        UnregisterControlClass(m_clsid);
}

VersionInfo MakeControlVersion(WORD a, WORD b, WORD c, WORD d)
{
    VersionInfo info;
    info.fixed.dwFileVersionMS = MAKELONG(b, a);
    info.fixed.dwFileVersionLS = MAKELONG(d, c);
    info.fixed.dwProductVersionMS = info.fixed.dwFileVersionMS;
    info.fixed.dwProductVersionLS = info.fixed.dwFileVersionLS;
    info.fixed.dwFileType = VFT_DLL;
    info.translations.push_back({0x0804, 936});
    return info;
}
