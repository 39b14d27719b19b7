#pragma once
// A control that records each call (a block argument is copied while the call runs, as a real
// control reads it), registered under a class id with a chosen version for a test's scope, and a
// registry whose share folder holds the platform's libraries.

#include "host/ole/ControlRegistry.h"
#include "tests/support/RegistrySandbox.h"

#include <memory>
#include <string>
#include <vector>

struct CRecordedCall {
    DISPID id;
    WORD flags;
    std::vector<CDispValue> args;
    std::string block;  // bytes behind a pointer argument followed by its size
};

class CRecordingControl final : public IHostedControl {
public:
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override;
    HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) override;
    std::vector<DISPID> Ids() const;

    std::vector<CRecordedCall> m_calls;
};

class CRecordingScope {
public:
    CRecordingScope(REFCLSID clsid, const char* library, VersionInfo version);
    std::shared_ptr<CRecordingControl> Last() const { return *m_last; }

private:
    std::shared_ptr<std::shared_ptr<CRecordingControl>> m_last;
    CScopedControlClass m_scope;
};

// The registry's share folder set ("Path"), so the platform finds its libraries there.
class CShareFolder {
public:
    CShareFolder();
    const std::string& Path() const { return m_sandbox.Dir().Path(); }

private:
    CRegistrySandbox m_sandbox;
};
