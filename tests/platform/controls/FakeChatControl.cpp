/*
 * Implements the recording control and the scopes that put it in place for a test. The scope
 * registers a factory, the host calls it when a control is created, and the new control becomes
 * the one that Last returns. From then on each Invoke is stored in order, and tests read the list
 * back.
 */
#include "tests/platform/controls/FakeChatControl.h"

#include "host/user/winuser.h"
#include "platform/settings/SharedRegistry.h"

// For a child window, Win32 takes the control id through the menu parameter, hence the cast.
HWND CRecordingControl::CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateWindowEx(0, "Static", "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
}

HRESULT CRecordingControl::Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result)
{
    CRecordedCall call{id, flags, args, {}};
    // The first form is a pointer followed by a size from 1 to 1024, copied as raw bytes.
    // Otherwise a pointer in the third argument is copied as text up to its zero.
    if (args.size() >= 2 && args[0].vt == (VT_I4 | VT_MFCBYREF) && args[0].plVal && args[1].lVal > 0 &&
        args[1].lVal <= 1024)
        call.block.assign(reinterpret_cast<const char*>(args[0].plVal), size_t(args[1].lVal));
    else if (args.size() >= 3 && args[2].vt == (VT_I4 | VT_MFCBYREF) && args[2].plVal)
        call.block = reinterpret_cast<const char*>(args[2].plVal);
    m_calls.push_back(call);
    // The caller may pass no result; when it does, it is told TRUE.
    if (result)
        *result = CDispValue::Bool(TRUE);
    return S_OK;
}

std::vector<DISPID> CRecordingControl::Ids() const
{
    std::vector<DISPID> ids;
    for (const CRecordedCall& call : m_calls)
        ids.push_back(call.id);
    return ids;
}

// The factory and the scope share one holder, so Last sees a control made long after this
// constructor ran, and returns null before that. m_last must stay declared ahead of m_scope,
// because the lambda copies it during initialization.
CRecordingScope::CRecordingScope(REFCLSID clsid, const char* library, VersionInfo version)
    : m_last(std::make_shared<std::shared_ptr<CRecordingControl>>()),
      m_scope(clsid, {library, version, [last = m_last] {
                          *last = std::make_shared<CRecordingControl>();
                          return *last;
                      }})
{
}

CShareFolder::CShareFolder()
{
    // The sandbox member is already constructed here, so its directory exists when its path is
    // stored.
    SetGameRegValue("Share", "Path", m_sandbox.Dir().Path().c_str());
}
