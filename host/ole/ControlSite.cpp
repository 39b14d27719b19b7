// CWnd's hosted-control members and the table of live controls.

#include "host/ole/ControlSite.h"

#include "host/afx/Wnd.h"
#include "host/ole/ControlRegistry.h"
#include "host/ole/EventSink.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;  // guards g_controls; calls come from the UI thread and the advert thread
// Each entry shares ownership of its control, so a control lives at least until a sweep finds its
// window gone.
std::map<HWND, std::shared_ptr<IHostedControl>> g_controls;
// Kept per thread, so a call on one thread does not overwrite the outcome another is about to
// read.
thread_local HRESULT t_lastResult = S_OK;

void LogFailure(const char* method, const char* text, long value)
{
    // The brackets as UTF-8 bytes: literals here are compiled to code page 936.
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %ld\n", method, text, value);
}

// Drops the entries whose windows are gone (handles are never reused). UI thread.
void SweepDeadControls()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Erasing can drop the last reference, so a control's destructor may run here with g_lock held
    // and must not look controls up in this table.
    for (auto it = g_controls.begin(); it != g_controls.end();) {
        if (!::IsWindow(it->first))
            it = g_controls.erase(it);
        else
            ++it;
    }
}

// Reads the arguments the type string names from a va_list.
bool ReadArguments(const BYTE* types, va_list args, std::vector<CDispValue>& out)
{
    // The type string ends with a zero byte; a null one means no arguments.
    for (const BYTE* p = types; p && *p; ++p) {
        switch (*p) {
        case VT_I2:
            // A short passed through "..." arrives as an int and has to be read as one.
            out.push_back(CDispValue::Short(short(va_arg(args, int))));
            break;
        case VT_I4:
            out.push_back(CDispValue::Long(LONG(va_arg(args, int))));
            break;
        case VT_BOOL:
            out.push_back(CDispValue::Bool(va_arg(args, int)));
            break;
        case VT_BSTR:
            out.push_back(CDispValue::Text(va_arg(args, const char*)));
            break;
        case VT_I4 | VT_MFCBYREF:
            // By-reference types carry the caller's pointer, so the variable must stay alive for
            // the whole call.
            out.push_back(CDispValue::LongRef(va_arg(args, LONG*)));
            break;
        case VT_I2 | VT_MFCBYREF:
            out.push_back(CDispValue::ShortRef(va_arg(args, short*)));
            break;
        case VT_DISPATCH:
            out.push_back({VT_DISPATCH, 0, {}, nullptr, va_arg(args, void*), nullptr});
            break;
        default:
            // The size of an unknown argument cannot be told, so those behind it cannot be found
            // either and the whole call is given up.
            LogFailure("CWnd::InvokeHelper", "unknown argument type", long(*p));
            return false;
        }
    }
    return true;
}

// Stores a result into the caller's variable by the type the caller asked for.
void StoreResult(WORD vtRet, void* pvRet, const CDispValue& value)
{
    if (!pvRet)
        return;
    // pvRet must point to the C++ type that matches vtRet: a short, LONG, BOOL, CString or void
    // pointer. A truth value is brought to TRUE or FALSE, so 5 is stored as 1. A type not listed
    // stores nothing.
    switch (vtRet) {
    case VT_I2:
        *static_cast<short*>(pvRet) = short(value.lVal);
        break;
    case VT_I4:
        *static_cast<LONG*>(pvRet) = value.lVal;
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = value.lVal ? TRUE : FALSE;
        break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = value.strVal.c_str();
        break;
    case VT_DISPATCH:
        *static_cast<void**>(pvRet) = value.pdispVal;
        break;
    default:
        break;
    }
}

HRESULT Call(HWND hwnd, LONG id, WORD flags, WORD vtRet, void* pvRet, const std::vector<CDispValue>& args)
{
    // This reference keeps the control alive through Invoke, even if its table entry is swept
    // meanwhile. The table lock is already released, so the control may make calls of its own.
    std::shared_ptr<IHostedControl> control = FindHostedControl(hwnd);
    if (!control) {
        LogFailure("CWnd::InvokeHelper", "no control in this window; dispatch id", long(id));
        return OLE_E_NOT_RUNNING;
    }
    CDispValue result;
    HRESULT hr = control->Invoke(id, flags, args, vtRet == VT_EMPTY ? nullptr : &result);
    // On failure the caller's result variable is left as it was.
    if (hr < 0) {
        LogFailure("CWnd::InvokeHelper", "the control refused dispatch id", long(id));
        return hr;
    }
    if (vtRet != VT_EMPTY)
        StoreResult(vtRet, pvRet, result);
    return hr;
}

}  // namespace

std::shared_ptr<IHostedControl> FindHostedControl(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_controls.find(hwnd);
    return found == g_controls.end() ? nullptr : found->second;
}

HRESULT GetLastDispatchResult()
{
    return t_lastResult;
}

BOOL CWnd::CreateControl(const GUID& clsid, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // This is where the table grows, so dead entries are cleared here as well.
    SweepDeadControls();
    if (m_hWnd) {
        LogFailure("CWnd::CreateControl", "the object has a window already; id", long(nID));
        return FALSE;
    }
    HRESULT error = S_OK;
    std::shared_ptr<IHostedControl> control = CreateControlInstance(clsid, &error);
    if (!control) {
        std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", "CWnd::CreateControl", "class not registered",
                     GuidToString(clsid).c_str());
        return FALSE;
    }
    HWND hwnd = control->CreateControlWindow(dwStyle, rect, pParentWnd ? pParentWnd->m_hWnd : nullptr, nID);
    if (!hwnd) {
        LogFailure("CWnd::CreateControl", "the control made no window; id", long(nID));
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Entered before Advise and SubclassWindow, so a call by dispatch id that comes during
        // either one already finds the control.
        g_controls[hwnd] = control;
    }
    // The control's events go to the event sink map of whichever window holds it when they come.
    control->Advise([hwnd, nID](DISPID id, std::vector<CDispValue>& args) {
        if (CWnd* holder = CWnd::FromHandlePermanent(::GetParent(hwnd)))
            holder->OnEvent(nID, id, args);
    });
    return SubclassWindow(hwnd);
}

BOOL CWnd::OnEvent(UINT idCtrl, LONG dispid, std::vector<CDispValue>& args)
{
    // The window's own class is searched first, then its bases, and the first matching entry
    // decides. If its handler wants more arguments than came, the result is FALSE and no base
    // entry is tried.
    for (const AFX_EVENTSINKMAP* map = GetEventSinkMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY* entry = map->lpEntries; entry != nullptr && entry->pfn != nullptr; ++entry) {
            if (entry->nCtlID == idCtrl && entry->dispid == dispid)
                return entry->pfn(this, args);
        }
    }
    return FALSE;
}

void CWnd::InvokeHelper(LONG dwDispID, WORD wFlags, WORD vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    std::vector<CDispValue> args;
    va_list list;
    va_start(list, pbParamInfo);
    bool ok = ReadArguments(pbParamInfo, list, args);
    va_end(list);
    // Arguments that could not be read count as a type mismatch, and the control is not called.
    // The outcome is kept for GetLastDispatchResult, as this method returns nothing.
    t_lastResult = ok ? Call(m_hWnd, dwDispID, wFlags, vtRet, pvRet, args) : DISP_E_TYPEMISMATCH;
}

void CWnd::GetProperty(LONG dwDispID, WORD vtProp, void* pvProp) const
{
    t_lastResult = Call(m_hWnd, dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, {});
}

// vtProp is a UINT because va_start may not follow a parameter of a type that is widened when
// passed, such as WORD. The single value is read through a one-entry type string.
void CWnd::SetProperty(LONG dwDispID, UINT vtProp, ...)
{
    const BYTE types[2] = {BYTE(vtProp), 0};
    std::vector<CDispValue> args;
    va_list list;
    va_start(list, vtProp);
    bool ok = ReadArguments(types, list, args);
    va_end(list);
    t_lastResult = ok ? Call(m_hWnd, dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, args) : DISP_E_TYPEMISMATCH;
}
