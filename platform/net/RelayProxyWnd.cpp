#include "platform/net/RelayProxyWnd.h"

#include "platform/log/LogFile.h"
#include "platform/net/RelayProxySocket.h"

BEGIN_MESSAGE_MAP(CRelayProxyWnd, CWnd)
    ON_MESSAGE(WM_RELAY_SPEED_TEST, OnSpeedTest)
END_MESSAGE_MAP()

CRelayProxyWnd::~CRelayProxyWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CRelayProxyWnd::CreateHidden()
{
    if (CreateEx(0, AfxRegisterWndClass(0), kRelayProxyWndName, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr))
        return TRUE;
    TheLog().Printf("【CRelayProxyWnd::CreateHidden】window not created");
    return FALSE;
}

LRESULT CRelayProxyWnd::OnSpeedTest(WPARAM wParam, LPARAM lParam)
{
    return m_pSocket ? m_pSocket->OnSpeedTestMessage(wParam, lParam) : 0;
}
