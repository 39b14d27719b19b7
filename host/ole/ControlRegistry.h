#pragma once
// The components this program carries in place of installed controls, keyed by class id. Each
// names the library file it stands for and reports that file's version block, so a version read
// of "<folder>\KQChatEx.dll" answers for the built-in component. The built-in controls are
// registered on first use; tests may put a component of their own under a class id for a while.

#include "host/kernel/verblock.h"
#include "host/ole/HostedControl.h"

#include <functional>
#include <memory>
#include <string>

struct CControlClass {
    std::string libraryName;  // file name the component stands for, e.g. "KQChatEx.dll"
    VersionInfo version;      // its own version block
    std::function<std::shared_ptr<IHostedControl>()> create;
};

// Registers the built-in controls and the version answers once; later calls do nothing.
void EnsureHostedControls();

// Puts cls under clsid (replacing what was there). False for a class without a factory.
bool RegisterControlClass(REFCLSID clsid, CControlClass cls);
void UnregisterControlClass(REFCLSID clsid);
// Whether a component is registered under clsid.
bool IsControlClassRegistered(REFCLSID clsid);
// A new control of that class; null (REGDB_E_CLASSNOTREG in *error) when none is registered.
std::shared_ptr<IHostedControl> CreateControlInstance(REFCLSID clsid, HRESULT* error = nullptr);

// A test's own component under a class id, the previous registration restored when it ends.
class CScopedControlClass {
public:
    CScopedControlClass(REFCLSID clsid, CControlClass cls);
    ~CScopedControlClass();
    CScopedControlClass(const CScopedControlClass&) = delete;
    CScopedControlClass& operator=(const CScopedControlClass&) = delete;

private:
    CLSID m_clsid;
    bool m_hadPrevious = false;
    CControlClass m_previous;
};

// Version information with the four file-version parts set (and the product version the same).
VersionInfo MakeControlVersion(WORD a, WORD b, WORD c, WORD d);
