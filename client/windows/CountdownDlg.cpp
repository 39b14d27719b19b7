/*
 * Runs two modal dialogs that count down once a second and cancel themselves when the time is up.
 * Each OnInitDialog prepares the background picture, places the buttons, writes the starting
 * number and starts the timer last. From then on OnTimer passes each tick to Tick in the shared
 * base, while OnCommand turns a button press into IDOK or IDCANCEL. A missing theme or picture
 * ends the dialog with -1, before any timer runs.
 */
#include "client/windows/CountdownDlg.h"

#include "client/theme/Theme.h"
#include "host/afx/ControlMaps.h"
#include "host/gdi/gdi.h"
#include "host/user/messages.h"

namespace {

constexpr COLORREF kKeyColour = RGB(255, 0, 255);

} // namespace

BEGIN_MESSAGE_MAP(CCountdownDlgBase, CThemedDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCountdownDlgBase::CCountdownDlgBase(UINT templateId, int seconds, CWnd* parent)
    : CThemedDialog(templateId, parent), m_nSeconds(seconds > 0 ? seconds : 10)
{
}

CCountdownDlgBase::~CCountdownDlgBase()
{
    // The brush is made on first use in OnCtlColor and may never have been needed.
    if (m_brWhite)
        DeleteObject(m_brWhite);
}

BOOL CCountdownDlgBase::PrepareBackground(HBITMAP background, int corner)
{
    // The memory image has to exist before the background can be copied into it.
    if (!PrepareImage(background, corner))
        return FALSE;
    CopyBackground(background);
    return TRUE;
}

void CCountdownDlgBase::Tick()
{
    // The value before the decrement decides, so 0 stays on show for a full tick before the dialog
    // ends. With 1 second left, this tick shows 0 and the next one ends it, leaving the counter at
    // -1.
    const int old = m_nSeconds--;
    if (old <= 0) {
        EndDialog(IDCANCEL);
        return;
    }
    CString text;
    text.Format("%d", m_nSeconds);
    SetDlgItemText(kSecondsId, text);
    InvalidateItem(kSecondsId);
}

void CCountdownDlgBase::OnTimer(UINT_PTR id)
{
    if (id == kTickTimer)
        Tick();
}

void CCountdownDlgBase::OnDestroy()
{
    KillTimer(kTickTimer);
    CThemedDialog::OnDestroy();
}

// Unlike the information dialogs, the countdown leaves its buttons' colours to the dialog and
// shows the seconds on white.
HBRUSH CCountdownDlgBase::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_STATIC)
        return TransparentText(dc);
    if (wnd && wnd->GetDlgCtrlID() == kSecondsId) {
        // Kept in a member because the caller paints with the brush after this method returns; a
        // new one per call would leak.
        if (m_brWhite == nullptr)
            m_brWhite = CreateSolidBrush(RGB(255, 255, 255));
        dc->SetTextColor(0xBD4BFF);
        return m_brWhite;
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

CCountdownDlg::CCountdownDlg(int seconds, CWnd* parent) : CCountdownDlgBase(IDD, seconds, parent) {}

BOOL CCountdownDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    if (theme == nullptr || !PrepareBackground(theme->Bmp("ExitDlg.bmp"), 63)) {
        // The value -1 lets the caller of DoModal tell a dialog that could not be set up from one
        // that was cancelled.
        EndDialog(-1);
        return FALSE;
    }
    PlaceButton(m_buttons[0], kOkId, theme->Bmp("ExitBtn0.bmp"), 33, 105);
    PlaceButton(m_buttons[1], kCancelId, theme->Bmp("ExitBtn1.bmp"), 198, 105);
    PlaceButton(m_buttons[2], kCloseId, theme->Bmp("ExchangeBtn2.bmp"), 303, 6);
    // The shape is cut again with the smaller corner once the picture is in place.
    theme->SetWindowRgnFromBitmap(m_hWnd, theme->Bmp("ExitDlg.bmp"), 20, kKeyColour);
    CString text;
    text.Format("%d", m_nSeconds);
    SetDlgItemText(kSecondsId, text);
    CenterWindow();
    // The first tick comes one interval later, so the starting value is on show for about a second
    // before it drops.
    SetTimer(kTickTimer, kTickMs, nullptr);
    return TRUE;
}

BOOL CCountdownDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kOkId:
        EndDialog(IDOK);
        return TRUE;
    // Both ways out give the same result as running out of time, so the caller cannot tell them
    // apart.
    case kCancelId:
    case kCloseId:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CCountdownDlgBase::OnCommand(wParam, lParam);
    }
}

CCountdownDlg2::CCountdownDlg2(int seconds, CWnd* parent) : CCountdownDlgBase(IDD, seconds, parent) {}

BOOL CCountdownDlg2::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    if (theme == nullptr || !PrepareBackground(theme->Bmp("MessageDlg0.bmp"), 20)) {
        EndDialog(-1);
        return FALSE;
    }
    PlaceButton(m_button, kOkId, theme->Bmp("MessageBtn0.bmp"), 126, 106);
    CString text;
    text.Format("%d", m_nSeconds);
    SetDlgItemText(kSecondsId, text);
    // Makes the dialog topmost without activating it; the zero position and size are ignored
    // because of the flags, and CenterWindow does the placing.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
    SetTimer(kTickTimer, kTickMs, nullptr);
    return TRUE;
}

BOOL CCountdownDlg2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Control 200 confirms here, whereas in CCountdownDlg the same number is the close button and
    // cancels.
    if (LOWORD(wParam) == kOkId) {
        EndDialog(IDOK);
        return TRUE;
    }
    return CCountdownDlgBase::OnCommand(wParam, lParam);
}
