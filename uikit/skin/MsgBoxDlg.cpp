/*
 * Connects the dialog framework to a CMsgBoxState, which holds the plan, the inputs and the
 * result. Initialisation sets up the buttons and icon, measures the controls and applies the
 * computed layout; after that, clicks, Enter, cancel and timer ticks are passed on to the state.
 */
#include "uikit/skin/MsgBoxDlg.h"

CMsgBoxDlg::CMsgBoxDlg(BOOL hasInput, LPCSTR text, UINT type, int seconds)
    : CDialog(IDD), m_state(hasInput, text, type, seconds)
{
}

CMsgBoxDlg::CMsgBoxDlg(LPCSTR text, UINT type, int seconds) : CDialog(IDD), m_state(FALSE, text, type, seconds) {}

CMsgBoxDlg::CMsgBoxDlg(UINT stringId, UINT type, int seconds) : CDialog(IDD), m_state(stringId, type, seconds) {}

CMsgBoxDlg::~CMsgBoxDlg()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CMsgBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_state.m_hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    const BOOL focusFree = m_state.SetUpButtons(*this);
    // The system icons are part of the resource module.
    if (m_hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(m_state.Plan().m_nSystemIcon));
    if (m_hIcon)
        SendDlgItemMessage(kMsgBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);
    const MsgBoxLayoutInput in = m_state.MeasureControls(*this);
    RECT window{};
    RECT client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    // What the border and caption add to the client area: a window 320 wide with a client 314 wide
    // gives 6.
    const SIZE frame{(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom};
    m_state.Apply(*this, LayOutMsgBox(in), frame);
    CenterWindow();
    return focusFree;
}

void CMsgBoxDlg::OnOK()
{
    // The base version, which would end the dialog at once, is not called; the state decides.
    m_state.OnEnter(*this);
}

void CMsgBoxDlg::OnCancel()
{
    m_state.OnCancel(*this);
}

void CMsgBoxDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    m_state.Exchange(pDX);
}

BOOL CMsgBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click the state does not take goes on to the framework.
    if (HIWORD(wParam) == BN_CLICKED && m_state.OnButton(*this, LOWORD(wParam)))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CMsgBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kMsgBoxTimerId) {
        m_state.OnTick(*this);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
