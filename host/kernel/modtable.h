#pragma once
// Inside the module layer: the table of loaded resource modules, shared by the module, resource
// and version calls. Not for program code.

#include "host/base/handles.h"
#include "host/kernel/respack.h"

#include <string>

struct CResourceModule {
    std::string path;  // the file, or the executable's path
    CResourcePackReader pack;
    int refs = 0;
    bool executable = false;
};

// Resolves a module handle (null: the executable) to a live resource module; null when the
// handle is unknown or freed. The module stays valid while the caller holds its reference.
const CResourceModule* LookupResourceModule(HMODULE module);
// The handle of the executable module.
HMODULE ExecutableModule();
