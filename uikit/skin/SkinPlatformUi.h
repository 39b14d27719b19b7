#pragma once
// The toolkit's side of what the platform layer shows: its message boxes and notice boxes are the
// plain or skinned message box dialogs, its login wait window the plain or skinned wait notice.
// The client installs it at start-up with InstallSkinPlatformUi. UI thread only.

#include "host/base/handles.h"
#include "platform/ui/PlatformUi.h"

#include <memory>

class CWaitDlg;
class CSkinWaitDlg;

class CSkinPlatformUi : public IPlatformUi {
public:
    CSkinPlatformUi();
    ~CSkinPlatformUi() override;

    int MessageBoxText(LPCSTR text, UINT style, int seconds, BOOL skinned) override;
    int MessageBoxId(UINT stringId, UINT style, int seconds, BOOL skinned) override;
    int NoticeBox(LPCSTR text, UINT style, int seconds, BOOL skinned, BOOL wantInput, CString* input) override;
    void ShowWaitWindow(BOOL skinned) override;
    void SetWaitText(LPCSTR text) override;
    void DestroyWaitWindow() override;
    void DoWaitCursor(BOOL on) override;

    // The wait notice now on screen, for whoever must find it (null when none).
    HWND GetWaitWindow() const;

private:
    std::unique_ptr<CWaitDlg> m_plainWait;
    std::unique_ptr<CSkinWaitDlg> m_skinWait;
    HCURSOR m_hSavedCursor = nullptr;
    int m_nWaitCursor = 0;
};

// Installs the process's one instance as the platform's user interface.
void InstallSkinPlatformUi();
