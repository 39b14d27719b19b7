#pragma once
// The hidden window "RelayProxyWnd" through which the speed-test thread reaches the UI thread:
// message 0x4D4 runs one background test on its socket.

#include "host/afx/afxwin.h"

class CRelayProxySocket;

constexpr char kRelayProxyWndName[] = "RelayProxyWnd";

class CRelayProxyWnd : public CWnd {
public:
    explicit CRelayProxyWnd(CRelayProxySocket* socket) : m_pSocket(socket) {}
    ~CRelayProxyWnd() override;

    // A hidden top-level window of a registered default class. FALSE (logged) when it fails.
    BOOL CreateHidden();

protected:
    LRESULT OnSpeedTest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CRelayProxySocket* m_pSocket;
};
