#pragma once
// What the dialog tests share: the default control skin loaded through the real class loaders, an
// owner window that runs one scripted step each time a modal loop waits, and picture saving.

#include "host/afx/Wnd.h"
#include "tests/host/user/TemplateBuilder.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CODDialog;

// The owner of modal dialogs in tests: one step of the script per idle turn; with no step left the
// dialog ends with -2 so no test waits forever.
class CScriptOwner : public CWnd {
public:
    std::vector<std::function<void(HWND)>> m_steps;
    size_t m_next = 0;

protected:
    afx_msg void OnEnterIdle(UINT, CWnd* who);
    DECLARE_MESSAGE_MAP()
};

// Ends a framework dialog or a message box with the result.
void EndAnyDialog(HWND hwnd, int result);

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The default skin with the given variant (0..3) as a plain ini over its resource module.
    static std::string DefaultSkin(int variant = 0);
    // Saves the window (frame included) as a PNG in the picture folder; false when it cannot.
    static bool SaveWindow(HWND hwnd, const std::string& name);
    // The point in screen coordinates of (x, y) in the window's own coordinates.
    static POINT WindowToScreen(HWND hwnd, int x, int y);
    // The centre of a caption element in window coordinates, found by scanning the caption with
    // the dialog's own hit test; (-1, -1) when the caption has none.
    static POINT CaptionCentre(CODDialog& dialog, int hit);

    // Loads a copy of the default skin whose key of the section has the value (GBK); the copy
    // lives in the fixture's folder.
    void ReloadSkinWith(const std::string& section, const std::string& key, const std::string& value);

    CManualClock m_clock;  // timers fire only when a test moves it
    CScriptOwner m_owner;
    std::unique_ptr<CTempDir> m_skinCopy;
};

// A 180 x 90 dialog-unit dialog of the style with a label (1001), an OK and a Cancel button.
std::vector<BYTE> CaptionTemplate(DWORD style, const std::string& title);
