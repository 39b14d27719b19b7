#pragma once
// A control the host embeds by class id: a child window of its own that answers calls by
// dispatch id. The built-in components implement this; a test can register a fake one.

#include "host/ole/oleauto.h"

#include <functional>
#include <vector>

// Where a control's events go: the event's dispatch id and its arguments (a by-reference argument
// such as a cancel flag may be written by the receiver). Called on the control's window thread.
using HostedEventSink = std::function<void(DISPID id, std::vector<CDispValue>& args)>;

class IHostedControl {
public:
    virtual ~IHostedControl() = default;
    // Makes the control's window: a child of parent with the given style, rectangle and id.
    // Null when it cannot.
    virtual HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) = 0;
    // One automation call: flags is DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
    // (a put's value is the last argument). result may be null when the caller wants none.
    // DISP_E_MEMBERNOTFOUND for an id the control does not have. May be called from any thread
    // when the control says so; the built-in ones keep their shared state under a lock.
    virtual HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) = 0;
    // Connects the receiver of the control's events (an empty one disconnects). False for a
    // control that has no events.
    virtual bool Advise(HostedEventSink sink)
    {
        (void)sink;
        return false;
    }
};
