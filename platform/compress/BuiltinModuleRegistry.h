#pragma once
// Components the program loads by library name but that are built into this executable. A
// name resolves by its file part (folder ignored, letter case ignored), so "x\KQCompress.dll"
// and "kqcompress.dll" find the same component. Load and export lookups are counted, which
// lets callers prove that a failed load is not retried.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using BUILTINPROC = void (*)();

struct BuiltinExport {
    const char* name;
    BUILTINPROC proc;
};

class CBuiltinModuleRegistry {
public:
    static CBuiltinModuleRegistry& Instance();

    // Replaces any component of the same name. The export table must outlive the registration.
    void Register(LPCSTR name, const BuiltinExport* exports, int count);
    void Unregister(LPCSTR name);

    // Null when no component of that file name is registered.
    HMODULE Load(LPCSTR path);
    // Null for an unknown module or export name.
    BUILTINPROC GetExport(HMODULE module, LPCSTR exportName);

    int GetLoadCount() const { return m_loadCount.load(); }

private:
    CBuiltinModuleRegistry();

    struct Component {
        std::string name;
        const BuiltinExport* exports;
        int count;
        bool present;
    };

    Component* Find(const std::string& name);

    std::mutex m_lock;                    // guards m_components
    std::vector<std::unique_ptr<Component>> m_components;  // never shrinks: handles stay valid
    std::atomic<int> m_loadCount{0};
};
