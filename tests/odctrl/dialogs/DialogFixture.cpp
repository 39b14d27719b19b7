/*
 * Prepares a loaded skin and an owner window for the dialog tests, and drives modal dialogs from
 * inside their own loops. A modal loop that runs out of messages sends WM_ENTERIDLE to the owner,
 * whose handler runs the next scripted step, so a test fills m_steps before it calls DoModal.
 * SetUp and TearDown bracket this with ODCtrlInit and ODCtrlExit, and clear the class skins on
 * both sides so that nothing carries over between tests. The other helpers turn caption elements
 * into points for mouse messages and swap in a skin with one value changed.
 */
#include "tests/odctrl/dialogs/DialogFixture.h"

#include "host/afx/MessageMap.h"
#include "host/user/screen.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODTextMover.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/dialogs/ODDialog.h"
#include "odctrl/dialogs/ODMsgDlg.h"
#include "odctrl/dialogs/ODStatic.h"
#include "odctrl/dialogs/ODWaitDlg.h"
#include "odctrl/popups/ODProgressCtrl.h"
#include "tests/odctrl/core/Canvas.h"

#include <filesystem>
#include <fstream>
#include <sstream>

BEGIN_MESSAGE_MAP(CScriptOwner, CWnd)
ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

void EndAnyDialog(HWND hwnd, int result)
{
    // A framework dialog runs its own loop; a message box the window manager's.
    if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd)))
        dialog->EndDialog(result);
    else
        ::EndDialog(hwnd, result);
}

void CScriptOwner::OnEnterIdle(UINT, CWnd* who)
{
    // m_next is not rewound here: an owner that serves a second modal dialog needs it set back to
    // 0 along with the new steps, or the dialog may end at once with -2.
    if (m_next < m_steps.size()) {
        // The handle is read before the step because the step may end the dialog; IsWindow then
        // decides from the handle alone whether a wake-up message is still wanted.
        const HWND dialog = who ? who->GetSafeHwnd() : nullptr;
        // The index moves on before the step runs, so a step that opens a modal loop of its own is
        // followed there by the next step instead of being entered again.
        m_steps[m_next++](dialog);
        // A step that ran the queue itself (real input) leaves it empty: the loop is to come
        // back to idle rather than wait for a message.
        if (dialog != nullptr && ::IsWindow(dialog))
            ::PostMessage(dialog, WM_NULL, 0, 0);
    } else if (who)
        EndAnyDialog(who->GetSafeHwnd(), -2);
}

void DialogFixture::SetUp()
{
    ODRegisterSkinLoader(OD_SKIN_DIALOG, &CODDialog::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_STATIC, &CODStatic::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_MSGDLG, &CODMsgDlg::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_WAITDLG, &CODWaitDlg::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_BUTTON, &CODButton::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_PROGRESS, &CODProgressCtrl::LoadSkin);
    CODDialog::ResetClassSkin();
    CODStatic::ResetClassSkin();
    CODMsgDlg::ResetClassSkin();
    CODWaitDlg::ResetClassSkin();
    CODTextMover::ResetClassSkin();
    // A fatal failure here makes gtest skip the test body but still run TearDown.
    ASSERT_TRUE(ODCtrlInit(DefaultSkin().c_str(), OD_MODE_INI));
    ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr));
}

void DialogFixture::TearDown()
{
    // The owner goes while the library is still initialised, and the class skins are cleared after
    // ODCtrlExit.
    m_owner.DestroyWindow();
    ODCtrlExit();
    CODDialog::ResetClassSkin();
    CODStatic::ResetClassSkin();
    CODMsgDlg::ResetClassSkin();
    CODWaitDlg::ResetClassSkin();
    CODTextMover::ResetClassSkin();
}

std::string DialogFixture::DefaultSkin(int variant)
{
    return std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn" + std::to_string(variant) + ".ini";
}

bool DialogFixture::SaveWindow(HWND hwnd, const std::string& name)
{
    return SaveWindowPng(hwnd, CanvasPngPath(name).c_str());
}

POINT DialogFixture::WindowToScreen(HWND hwnd, int x, int y)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // The offset counts from the outer corner, frame included, unlike ClientToScreen: a window at
    // (100, 50) turns (3, 7) into (103, 57).
    return POINT{r.left + x, r.top + y};
}

POINT DialogFixture::CaptionCentre(CODDialog& dialog, int hit)
{
    const RECT caption = dialog.GetCaptionRect();
    long sx = 0, sy = 0, n = 0;
    for (int y = caption.top; y < caption.bottom; ++y)
        for (int x = caption.left; x < caption.right; ++x)
            if (dialog.CaptionHitTest(POINT{x, y}) == hit) {
                sx += x;
                sy += y;
                ++n;
            }
    // The mean of the matching pixels, truncated: a button over columns 200 to 219 gives x = 209.
    // The -1 is what callers test for to see that the element is missing.
    return n == 0 ? POINT{-1, -1} : POINT{int(sx / n), int(sy / n)};
}

void DialogFixture::ReloadSkinWith(const std::string& section, const std::string& key, const std::string& value)
{
    std::ifstream in(DefaultSkin());
    std::stringstream text;
    text << in.rdbuf();
    std::string out, line, current;
    std::istringstream lines(text.str());
    bool replaced = false;
    while (std::getline(lines, line)) {
        // For "[ODDialog]" the bracket is found at 9, so substr(1, 8) leaves "ODDialog". Keys
        // below belong to this section until the next header.
        if (!line.empty() && line[0] == '[')
            current = line.substr(1, line.find(']') - 1);
        // The key must start the line and be followed directly by '=', so "Color" does not match
        // "Color2=". If the section repeats the key, every such line is replaced.
        if (current == section && line.rfind(key + "=", 0) == 0) {
            line = key + "=" + value;
            replaced = true;
        }
        out += line + "\n";
    }
    // A misspelt section or key fails here instead of letting the test run on an unchanged skin.
    // The assertion leaves this function but not the test that called it.
    ASSERT_TRUE(replaced) << section << "." << key;
    m_skinCopy = std::make_unique<CTempDir>();
    std::filesystem::copy_file(std::string(TORVA_ODCTRLS_DIR) + "/ODCtrlRes_skn0.dll",
                               m_skinCopy->File("ODCtrlRes_skn0.dll"));
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ODCtrlInit opens it.
    std::ofstream(m_skinCopy->File("skin.ini"), std::ios::binary) << out;
    ODCtrlExit();
    ASSERT_TRUE(ODCtrlInit(m_skinCopy->File("skin.ini").c_str(), OD_MODE_INI));
}

std::vector<BYTE> CaptionTemplate(DWORD style, const std::string& title)
{
    // The builder widens bytes, so its texts stay ASCII; tests set Chinese texts on the windows.
    CTemplateBuilder t(style | DS_SETFONT, 10, 10, 180, 90, title, false, 9, "SimSun");
    // 0x82 and 0x80 are the dialog template class codes for a static and a button. The buttons
    // carry IDOK and IDCANCEL so that the dialog's standard command handling ends it.
    t.Item(0x82, "state", 1001, WS_CHILD | WS_VISIBLE, 10, 10, 120, 12);
    t.Item(0x80, "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 40, 66, 44, 14);
    t.Item(0x80, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 96, 66, 44, 14);
    return t.Bytes();
}
