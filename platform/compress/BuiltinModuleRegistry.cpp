/*
 * Maps library file names to export tables linked into the executable, in place of loading a
 * library from disk. The constructor registers the fixed components; Load turns a path into a
 * handle, and GetExport takes that handle back to look up a function by name. A handle is simply
 * the address of a Component record, so records are switched off rather than destroyed. One mutex
 * guards the list.
 */
#include "platform/compress/BuiltinModuleRegistry.h"

#include "platform/compress/KQCompressComponent.h"
#include "platform/compress/KQZipComponent.h"
#include "platform/CodePageComponent.h"

#include <cctype>
#include <cstring>

namespace {

std::string FilePartLower(LPCSTR path)
{
    // A path that ends in a separator leaves an empty name.
    const char* part = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            part = p + 1;
    }
    std::string name(part);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

CBuiltinModuleRegistry& CBuiltinModuleRegistry::Instance()
{
    static CBuiltinModuleRegistry registry;
    return registry;
}

CBuiltinModuleRegistry::CBuiltinModuleRegistry()
{
    // The components every build carries.
    Register(KQCOMPRESS_MODULE_NAME, GetKQCompressExports(), GetKQCompressExportCount());
    Register(CODECVT_MODULE_NAME, GetCodePageExports(), GetCodePageExportCount());
    Register(KQZIP_MODULE_NAME, GetKQZipExports(), GetKQZipExportCount());
}

// Takes no lock itself: the mutex is not recursive, so callers lock m_lock first and then call
// this.
CBuiltinModuleRegistry::Component* CBuiltinModuleRegistry::Find(const std::string& name)
{
    for (auto& component : m_components) {
        if (component->name == name)
            return component.get();
    }
    return nullptr;
}

void CBuiltinModuleRegistry::Register(LPCSTR name, const BuiltinExport* exports, int count)
{
    if (!name || !exports || count <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    std::string key = FilePartLower(name);
    Component* component = Find(key);
    if (!component) {
        m_components.push_back(std::make_unique<Component>(Component{key, nullptr, 0, false}));
        component = m_components.back().get();
    }
    // An existing record is refilled in place, so a handle obtained earlier now reaches the new
    // table.
    component->exports = exports;
    component->count = count;
    component->present = true;
}

void CBuiltinModuleRegistry::Unregister(LPCSTR name)
{
    if (!name)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (Component* component = Find(FilePartLower(name)))
        component->present = false;
}

HMODULE CBuiltinModuleRegistry::Load(LPCSTR path)
{
    // Counted before any check, so failed loads and null paths count too.
    ++m_loadCount;
    if (!path)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    Component* component = Find(FilePartLower(path));
    if (!component || !component->present)
        return nullptr;
    return reinterpret_cast<HMODULE>(component);
}

BUILTINPROC CBuiltinModuleRegistry::GetExport(HMODULE module, LPCSTR exportName)
{
    if (!module || !exportName)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& component : m_components) {
        // The handle is only compared with known addresses, never dereferenced, so a foreign or
        // unregistered one ends in null.
        if (reinterpret_cast<HMODULE>(component.get()) != module || !component->present)
            continue;
        for (int i = 0; i < component->count; ++i) {
            if (std::strcmp(component->exports[i].name, exportName) == 0)
                return component->exports[i].proc;
        }
    }
    return nullptr;
}
