/*
 * Forwards each call to the hosted control by dispatch id and keeps no page state of its own, so
 * every getter asks the control afresh. Create must have made the control before the other calls
 * can reach one. Events take another path: SetEventSink looks the control up by window handle and
 * hands it the sink.
 */
#include "host/ole/WebBrowser2.h"

#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlRegistry.h"
#include "host/ole/ControlSite.h"
#include "host/ole/WebBrowserControl.h"

BOOL CWebBrowser2::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    EnsureHostedControls();
    return CreateControl(CLSID_BuiltinWebBrowser, windowName, style, rect, parent, id);
}

void CWebBrowser2::Navigate(LPCTSTR url, LONG flags, LPCTSTR targetFrame, LPCTSTR postData, LPCTSTR headers)
{
    // One type per argument, in the order passed below; the two lists must change together because
    // the arguments are variadic. Null strings go out as "".
    static const BYTE params[] = VTS_BSTR VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR;
    InvokeHelper(DISPID_WB_NAVIGATE, DISPATCH_METHOD, VT_EMPTY, nullptr, params, url ? url : "", int(flags),
                 targetFrame ? targetFrame : "", postData ? postData : "", headers ? headers : "");
}

void CWebBrowser2::Stop()
{
    InvokeHelper(DISPID_WB_STOP, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_NONE));
}

void CWebBrowser2::Refresh()
{
    InvokeHelper(DISPID_WB_REFRESH, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_NONE));
}

CString CWebBrowser2::GetLocationURL() const
{
    CString url;
    GetProperty(DISPID_WB_LOCATIONURL, VT_BSTR, &url);
    return url;
}

CString CWebBrowser2::GetLocationName() const
{
    CString name;
    GetProperty(DISPID_WB_LOCATIONNAME, VT_BSTR, &name);
    return name;
}

BOOL CWebBrowser2::GetBusy() const
{
    BOOL busy = FALSE;
    GetProperty(DISPID_WB_BUSY, VT_BOOL, &busy);
    return busy;
}

LONG CWebBrowser2::GetReadyState() const
{
    // This value is returned if the property read writes nothing.
    LONG state = READYSTATE_UNINITIALIZED;
    GetProperty(DISPID_WB_READYSTATE, VT_I4, &state);
    return state;
}

BOOL CWebBrowser2::SetEventSink(HostedEventSink sink)
{
    std::shared_ptr<IHostedControl> control = FindHostedControl(m_hWnd);
    // The sink is moved from only when a control was found.
    return control && control->Advise(std::move(sink)) ? TRUE : FALSE;
}
