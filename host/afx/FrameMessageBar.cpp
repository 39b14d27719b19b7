// The frame's message bar text.

#include "host/afx/FrameWnd.h"

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDlgItem(int(AFX_IDW_STATUS_BAR));
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // A null text clears the bar.
    if (CWnd* bar = GetMessageBar())
        bar->SetWindowText(lpszText ? lpszText : "");
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString text;
    // An id without a string clears the bar instead of leaving the previous message.
    if (!text.LoadString(nID))
        text.Empty();
    SetMessageText(text);
}
