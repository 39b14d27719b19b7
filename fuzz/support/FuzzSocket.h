#pragma once
// A game-server connection that is never connected, for feeding frames through the platform's
// receive path: what it would show is answered at once, pages are never opened.

#include "host/user/winuser.h"
#include "platform/BuiltinModuleProvider.h"
#include "platform/net/KQSocket.h"
#include "platform/settings/OpenPage.h"
#include "platform/ui/PlatformUi.h"

class CFuzzPlatformUi : public IPlatformUi {
public:
    int MessageBoxText(LPCSTR, UINT, int, BOOL) override { return IDOK; }
    int MessageBoxId(UINT, UINT, int, BOOL) override { return IDOK; }
    int NoticeBox(LPCSTR, UINT, int, BOOL, BOOL wantInput, CString* input) override
    {
        if (wantInput && input)
            *input = "fuzz";
        return IDOK;
    }
    void ShowWaitWindow(BOOL) override {}
    void SetWaitText(LPCSTR) override {}
    void DestroyWaitWindow() override {}
    void DoWaitCursor(BOOL) override {}
};

class CFuzzSocket : public CKQSocket {
public:
    using CKQSocket::HandleFrame;
    using CKQSocket::StoreLoginReply;

    CFuzzSocket()
    {
        SetCallbacks([](LPCSTR, UINT, int) { return int(IDOK); }, [](UINT, UINT, int) { return int(IDOK); });
        SetShowMessages(TRUE);
        SetPumpMessages(FALSE);
    }
};

// Installs the built-in components, the answering UI and a page opener that opens nothing (once per process).
inline void FuzzQuietPlatform()
{
    static CFuzzPlatformUi ui;
    static bool done = false;
    if (done)
        return;
    done = true;
    InstallBuiltinModuleProvider();  // the compression component unpacks frames
    SetPlatformUi(&ui);
    SetPageOpener([](const std::vector<std::string>&) { return BOOL(TRUE); });
}
