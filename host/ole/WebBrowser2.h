#pragma once
// The framework's wrapper of the web browser control: creates the built-in page viewer by class id
// and calls it by dispatch id. Events reach the handler given to SetEventSink (the window's event
// map in the original design): the event's dispatch id and its arguments.

#include "host/afx/afxwin.h"
#include "host/ole/HostedControl.h"

class CWebBrowser2 : public CWnd {
public:
    BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Flags, target frame, post data and headers are not used by this viewer.
    void Navigate(LPCTSTR url, LONG flags = 0, LPCTSTR targetFrame = nullptr, LPCTSTR postData = nullptr,
                  LPCTSTR headers = nullptr);
    void Stop();
    void Refresh();
    CString GetLocationURL() const;
    CString GetLocationName() const;
    BOOL GetBusy() const;
    LONG GetReadyState() const;
    // False when the window holds no control with events.
    BOOL SetEventSink(HostedEventSink sink);
};
