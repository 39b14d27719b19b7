/*
 * Runs a modeless wait notice whose window is made by the first SetText and laid out afresh by
 * each later one. OnInitDialog takes three window heights from the untouched template, and SetText
 * picks one of them, fits the width to the measured text, centres the window and shows it.
 * Cancelling only sets a flag, which the next SetText clears, so the caller must poll it before
 * changing the text.
 */
#include "uikit/skin/WaitDlg.h"

#include "platform/log/LogFile.h"

#include <cstring>

SIZE MeasureWaitText(HWND window, HFONT font, LPCSTR text)
{
    SIZE extent{0, 0};
    HDC dc = ::GetDC(window);
    if (!dc)
        return extent;
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    // An empty text is measured as one space, so the label keeps the height of a line.
    const char* measured = (text && *text) ? text : " ";
    ::GetTextExtentPoint32(dc, measured, int(std::strlen(measured)), &extent);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return extent;
}

CWaitDlg::CWaitDlg(LPCSTR text, BOOL showButton, CWnd* centreOn)
    : CDialog(IDD), m_bShowButton(showButton), m_pCentreOn(centreOn)
{
    // Create runs inside the constructor here, so an OnInitDialog override in a derived class
    // would not be reached.
    if (text)
        SetText(text, FALSE);
}

CWaitDlg::CWaitDlg(UINT stringId, BOOL showButton, CWnd* centreOn)
    : CDialog(IDD), m_bShowButton(showButton), m_pCentreOn(centreOn)
{
    SetText(stringId, FALSE);
}

CWaitDlg::~CWaitDlg()
{
    if (m_bCreated && m_hWnd)
        DestroyWindow();
}

BOOL CWaitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    RECT window{};
    GetWindowRect(&window);
    RECT button{};
    if (CWnd* cancel = GetDlgItem(kWaitCancelId))
        cancel->GetWindowRect(&button);
    POINT clientTop{0, 0};
    ClientToScreen(&clientTop);
    // All in screen coordinates. With the window from 100 to 220, the client area starting at 123
    // and the button at 180, the heights are 125 with the button, 80 on top and 62 plain, which
    // leaves out the caption.
    m_nHeightWithButton = (window.bottom - window.top) + 5;
    m_nHeightTopMost = button.top - window.top;
    m_nHeightPlain = button.top - clientTop.y + 5;
    return TRUE;
}

void CWaitDlg::SetText(UINT stringId, BOOL showButton)
{
    CString text;
    text.LoadString(stringId);
    SetText(text, showButton);
}

void CWaitDlg::SetText(LPCSTR text, BOOL showButton)
{
    if (m_bCreated && !::IsWindow(m_hWnd))
        m_bCreated = FALSE;  // destroyed with its owner: made again
    if (!m_bCreated) {
        if (!Create(IDD, nullptr)) {
            TheLog().Printf("【CWaitDlg::SetText】the wait notice could not be made");
            return;
        }
        m_bCreated = TRUE;
        // A window made again has lost its topmost place, so the remembered flag is applied once
        // more.
        if (m_bTopMost)
            SetTopMost();
    }
    m_bShowButton = showButton;
    m_bCancelled = FALSE;
    ShowWindow(SW_HIDE);
    SetDlgItemText(kWaitTextId, text ? text : "");
    RECT textRect{};
    if (CWnd* label = GetDlgItem(kWaitTextId)) {
        label->GetWindowRect(&textRect);
        ScreenToClient(&textRect);
        const SIZE extent = MeasureWaitText(m_hWnd, m_hFont, text);
        textRect.right = textRect.left + extent.cx;
        textRect.bottom = textRect.top + extent.cy + 2;
        label->MoveWindow(&textRect, FALSE);
    }
    // A label starting at 20 with a text 150 wide ends at 170, giving a window 202 wide.
    const int width = textRect.right + 32;
    // A notice without a button and not on top has no caption.
    if (!m_bTopMost && !showButton)
        ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    else
        ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED);
    int height = m_bTopMost ? m_nHeightTopMost : m_nHeightPlain;
    CWnd* cancel = GetDlgItem(kWaitCancelId);
    if (showButton)
        height = m_nHeightWithButton;
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (cancel) {
        if (showButton) {
            RECT client{};
            // Read after the resize: in a client area 200 wide, a button 60 wide goes to (200 -
            // 60) / 2 = 70.
            GetClientRect(&client);
            RECT b{};
            cancel->GetWindowRect(&b);
            ScreenToClient(&b);
            const int w = b.right - b.left;
            cancel->SetWindowPos(nullptr, (client.right - w) / 2, b.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        cancel->ShowWindow(showButton ? SW_SHOW : SW_HIDE);
    }
    CenterWindow(m_pCentreOn);
    ShowWindow(SW_SHOW);
    // Paints at once, so the text appears even if the caller works on without pumping messages.
    UpdateWindow();
}

void CWaitDlg::SetTopMost()
{
    m_bTopMost = TRUE;
    if (m_hWnd)
        SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CWaitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The cancel button (a click, or the skinned button's posted command) only raises the flag.
    if (LOWORD(wParam) == kWaitCancelId && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
