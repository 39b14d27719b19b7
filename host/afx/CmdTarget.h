#pragma once
// The base of everything that has a message map: finds map entries, in the class's own map first
// and then its base classes', and runs commands and notifications through them.

#include "host/afx/MessageMap.h"
#include "host/afx/Object.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // Runs the handler of a command (nCode: the notification code, 0 for a menu or button command)
    // or of a notification (nCode: MAKELONG(code, WM_NOTIFY), pExtra: AFX_NOTIFY*). With
    // pHandlerInfo set it only answers whether there is one. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The entry for a message: window messages match by number, WM_COMMAND and WM_NOTIFY also by
    // code and id range, their reflected forms by code. Null when the class and its bases have none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
