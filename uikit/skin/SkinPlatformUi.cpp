/*
 * Shows the platform layer's message boxes, notice boxes, wait notice and wait cursor through the
 * toolkit's dialogs. The skinned form is tried first when asked for, and the plain one takes over
 * if its window cannot be made. For the wait notice, ShowWaitWindow only chooses the object and
 * SetWaitText gives it its text; at most one of the two wait pointers is set at a time.
 */
#include "uikit/skin/SkinPlatformUi.h"

#include "host/user/cursor.h"
#include "platform/log/LogFile.h"
#include "uikit/skin/MsgBoxDlg.h"
#include "uikit/skin/SkinMsgBox.h"
#include "uikit/skin/SkinWaitDlg.h"
#include "uikit/skin/WaitDlg.h"

namespace {

// A skinned box that cannot be made (no skin file, no background) gives way to the plain one,
// so the message still reaches the user.
template <class Plain, class Skinned, class... Args>
int RunBox(BOOL skinned, Args... args)
{
    if (skinned) {
        Skinned box(args...);
        // DoModal returns -1 when the dialog cannot be created, and only then is the plain box
        // tried with the same arguments.
        const INT_PTR result = box.DoModal();
        if (result != -1)
            return int(result);
        TheLog().Printf("【CSkinPlatformUi::RunBox】the skinned message box could not be made; the plain one is shown");
    }
    Plain box(args...);
    return int(box.DoModal());
}

template <class Box>
int RunNotice(Box& box, UINT style, CString* input, bool* made)
{
    // The flag has to be in place before DoModal, which returns only after the box has closed.
    box.SetSecondInput((style & kMsgBoxSecondInputBit) != 0);
    *made = box.DoModal() != -1;
    // The two inputs are joined without a separator: "ab" and "cd" come back as "abcd".
    if (input) {
        CString joined = box.GetInputText1();
        joined += box.GetInputText2();
        *input = joined;
    }
    return box.GetChosenResult();
}

}  // namespace

CSkinPlatformUi::CSkinPlatformUi() = default;

CSkinPlatformUi::~CSkinPlatformUi() = default;

int CSkinPlatformUi::MessageBoxText(LPCSTR text, UINT style, int seconds, BOOL skinned)
{
    return RunBox<CMsgBoxDlg, CSkinMsgBox>(skinned, text ? text : "", style, seconds);
}

int CSkinPlatformUi::MessageBoxId(UINT stringId, UINT style, int seconds, BOOL skinned)
{
    return RunBox<CMsgBoxDlg, CSkinMsgBox>(skinned, stringId, style, seconds);
}

int CSkinPlatformUi::NoticeBox(LPCSTR text, UINT style, int seconds, BOOL skinned, BOOL wantInput, CString* input)
{
    bool made = false;
    if (skinned) {
        CSkinMsgBox box(wantInput, text, style, seconds);
        // Without wantInput the caller's string is not touched. If the skinned box fails, the text
        // it left in input is overwritten by the plain box's run.
        const int result = RunNotice(box, style, wantInput ? input : nullptr, &made);
        if (made)
            return result;
        TheLog().Printf("【CSkinPlatformUi::NoticeBox】the skinned notice box could not be made; the plain one is shown");
    }
    CMsgBoxDlg box(wantInput, text, style, seconds);
    return RunNotice(box, style, wantInput ? input : nullptr, &made);
}

void CSkinPlatformUi::ShowWaitWindow(BOOL skinned)
{
    // Any earlier notice goes first, whichever kind it was.
    DestroyWaitWindow();
    if (skinned)
        m_skinWait = std::make_unique<CSkinWaitDlg>();
    else
        m_plainWait = std::make_unique<CWaitDlg>();
}

void CSkinPlatformUi::SetWaitText(LPCSTR text)
{
    if (m_skinWait) {
        m_skinWait->SetText(text, FALSE);
        // Whether the window could be made is known only after SetText. On failure the plain
        // notice replaces the skinned one for good and receives the same text below.
        if (m_skinWait->IsCreated())
            return;
        TheLog().Printf("【CSkinPlatformUi::SetWaitText】the skinned wait notice could not be made; the plain one is shown");
        m_skinWait.reset();
        m_plainWait = std::make_unique<CWaitDlg>();
    }
    if (m_plainWait)
        m_plainWait->SetText(text, FALSE);
}

void CSkinPlatformUi::DestroyWaitWindow()
{
    m_skinWait.reset();
    m_plainWait.reset();
}

HWND CSkinPlatformUi::GetWaitWindow() const
{
    if (m_skinWait && m_skinWait->IsCreated())
        return m_skinWait->GetSafeHwnd();
    if (m_plainWait && m_plainWait->IsCreated())
        return m_plainWait->GetSafeHwnd();
    return nullptr;
}

void CSkinPlatformUi::DoWaitCursor(BOOL on)
{
    if (on) {
        // Calls nest: only the first saves the cursor, so after on, on, off the wait cursor stays,
        // and the second off restores it.
        if (m_nWaitCursor++ == 0)
            m_hSavedCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        return;
    }
    // A surplus off is ignored, which keeps the count from going below 0.
    if (m_nWaitCursor == 0)
        return;
    if (--m_nWaitCursor == 0)
        ::SetCursor(m_hSavedCursor ? m_hSavedCursor : ::LoadCursor(nullptr, IDC_ARROW));
}

void InstallSkinPlatformUi()
{
    // A static object, so the pointer handed to the platform stays valid after this function
    // returns.
    static CSkinPlatformUi ui;
    SetPlatformUi(&ui);
}
