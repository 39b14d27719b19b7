#pragma once
// What the platform layer shows on screen, provided by the toolkit above it: the plain and the
// skinned message boxes, the notice box with its input fields, the login's wait window and the
// wait cursor. The toolkit installs its implementation at start-up; the platform layer never
// includes the toolkit's headers. Everything here runs on the UI thread.

#include "host/base/CString.h"
#include "host/base/windef.h"

class IPlatformUi {
public:
    virtual ~IPlatformUi() = default;

    // A modal message box (the skinned or the plain dialog) with a text or a resource string;
    // it closes itself after seconds (0: it stays until answered). Returns the dialog's result.
    virtual int MessageBoxText(LPCSTR text, UINT style, int seconds, BOOL skinned) = 0;
    virtual int MessageBoxId(UINT stringId, UINT style, int seconds, BOOL skinned) = 0;
    // The notice box; bit 31 of style is the dialog's own flag. With wantInput the user's two
    // input fields come back joined in *input (empty when both are empty).
    virtual int NoticeBox(LPCSTR text, UINT style, int seconds, BOOL skinned, BOOL wantInput, CString* input) = 0;

    // The wait window shown while the login connects.
    virtual void ShowWaitWindow(BOOL skinned) = 0;
    virtual void SetWaitText(LPCSTR text) = 0;
    virtual void DestroyWaitWindow() = 0;
    // The framework's wait cursor: on with TRUE, back with FALSE.
    virtual void DoWaitCursor(BOOL on) = 0;
};

// Installs the toolkit's implementation (null: none; messages are then only logged).
void SetPlatformUi(IPlatformUi* ui);
IPlatformUi* GetPlatformUi();
