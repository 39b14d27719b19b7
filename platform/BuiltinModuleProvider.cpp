/*
 * Forwards the host's built-in module loads and export lookups to the module registry singleton.
 * The adapter is a function-local static, so the pointer given to the host stays valid after the
 * installing call returns.
 */
#include "platform/BuiltinModuleProvider.h"

#include "host/kernel/module.h"
#include "platform/compress/BuiltinModuleRegistry.h"

namespace {

class CRegistryProvider final : public IBuiltinModuleProvider {
public:
    HMODULE LoadBuiltin(LPCSTR path) override { return CBuiltinModuleRegistry::Instance().Load(path); }
    FARPROC GetBuiltinExport(HMODULE module, LPCSTR name) override
    {
        return CBuiltinModuleRegistry::Instance().GetExport(module, name);
    }
};

}  // namespace

void InstallBuiltinModuleProvider()
{
    static CRegistryProvider provider;
    static const bool installed = [] {
        SetBuiltinModuleProvider(&provider);
        return true;
    }();
    (void)installed;
}
