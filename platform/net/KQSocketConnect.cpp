// Connecting CKQSocket: directly or through a SOCKS4/4a or SOCKS5 proxy, with the port-80
// substitute; the connect runs while the UI thread keeps handling its messages.

#include "platform/net/KQSocket.h"

#include "host/kernel/clock.h"
#include "host/kernel/environment.h"
#include "platform/log/LogFile.h"
#include "platform/net/SocksRequest.h"

namespace {

constexpr DWORD kPort80HeaderId = 0x663;

} // namespace

BOOL CKQSocket::Connect(LPCSTR host, UINT port, BOOL showMessages)
{
    if (m_bConnecting)
        return FALSE;
    Close();
    m_bConnecting = TRUE;
    m_nCloseReason = 0;
    m_proxy = ReadProxySettings();
    BOOL savedShow = m_bShowMessages;
    m_bShowMessages = showMessages;
    if (m_nPort80 == 0)
        m_nPort80 = LookupPort80(port);

    LPCSTR targetHost = m_proxy.m_bEnabled ? m_proxy.m_szServer : host;
    UINT targetPort = m_proxy.m_bEnabled ? UINT(m_proxy.m_dwPort) : (m_nPort80 > 0 ? UINT(m_nPort80) : port);
    TheLog().Printf("【CKQSocket::Connect】%s:%u%s", targetHost ? targetHost : "", targetPort,
                    m_proxy.m_bEnabled ? " (proxy)" : "");
    m_nConnectState = 1;
    if (!m_connect.Start(targetHost, targetPort)) {
        m_nConnectState = 0;
        m_nCloseError = m_proxy.m_bEnabled ? KQ_ERR_PROXY_CONNECT : m_connect.GetError();
        return FailConnect(savedShow);
    }
    if (!WaitConnected(GetTickCount()))
        return FailConnect(savedShow);

    SOCKET raw = m_connect.TakeSocket();
    if (KQSocketLibraryData().wHighVersion >= 0x0200) {
        linger slow{1, 5};
        setsockopt(raw, SOL_SOCKET, SO_LINGER, &slow, sizeof(slow));
    }
    if (!Attach(raw, FD_ALL_EVENTS)) {
        m_nCloseError = GetLastError();
        closesocket(raw);
        return FailConnect(savedShow);
    }
    if (m_proxy.m_bEnabled) {
        if (!ProxyHandshake(host, port)) {
            if (!m_bCancelled)
                m_nCloseError = KQ_ERR_PROXY_HANDSHAKE;
            return FailConnect(savedShow);
        }
    } else if (m_nPort80 > 0) {
        DWORD body[2] = {DWORD(port), m_dwPort80Extra};
        FramePtr header = MakeFrame(kPort80HeaderId, body, sizeof(body));
        if (!header || !SendRequest(header.get())) {
            m_nCloseError = GetLastError();
            return FailConnect(savedShow);
        }
    }
    m_bShowMessages = savedShow;
    m_bConnecting = FALSE;
    return TRUE;
}

// Runs wait steps until the connect ends; a failed step (time-out declined, cancel) gives the
// attempt up.
BOOL CKQSocket::WaitConnected(DWORD start)
{
    while (m_nConnectState == 1) {
        switch (m_connect.Poll()) {
        case CConnectAttempt::State::Connected:
            m_nConnectState = 2;
            break;
        case CConnectAttempt::State::Pending:
            if (!WaitStep(&start, m_bPump)) {
                m_connect.Abandon();
                m_nConnectState = 0;
                return FALSE;
            }
            break;
        default:
            m_nConnectState = 0;
            m_nCloseError = m_proxy.m_bEnabled ? KQ_ERR_PROXY_CONNECT : m_connect.GetError();
            return FALSE;
        }
    }
    return m_nConnectState == 2;
}

BOOL CKQSocket::FailConnect(BOOL savedShow)
{
    TheLog().Printf("【CKQSocket::Connect】failed (%d)", m_nCloseError);
    OnClose(m_nCloseError);
    m_bShowMessages = savedShow;
    m_bConnecting = FALSE;
    return FALSE;
}

BOOL CKQSocket::SendBytes(const std::string& bytes)
{
    return Send(bytes.data(), int(bytes.size())) == int(bytes.size());
}

BOOL CKQSocket::ProxyHandshake(LPCSTR host, UINT port)
{
    return m_proxy.m_dwVersion == 4 ? Socks4Handshake(host, port) : Socks5Handshake(host, port);
}

BOOL CKQSocket::Socks4Handshake(LPCSTR host, UINT port)
{
    char user[257] = {};
    DWORD size = sizeof(user);
    if (!GetUserNameA(user, &size))
        user[0] = 0;
    UINT requested = m_nPort80 > 0 ? UINT(m_nPort80) : port;
    BYTE reply[8];
    if (!SendBytes(BuildSocks4Request(host, requested, user)) || !ReceiveExact(reply, sizeof(reply)))
        return FALSE;
    if (!Socks4Granted(reply)) {
        TheLog().Printf("【CKQSocket::Socks4Handshake】refused (0x%02X)", reply[1]);
        return FALSE;
    }
    return TRUE;
}

BOOL CKQSocket::Socks5Handshake(LPCSTR host, UINT port)
{
    BYTE answer[2];
    if (!SendBytes(Socks5Greeting()) || !ReceiveExact(answer, sizeof(answer)))
        return FALSE;
    if (answer[1] == 0x02) {
        if (!SendBytes(BuildSocks5Login(m_proxy.m_szUserName, m_proxy.m_szPassword)) ||
            !ReceiveExact(answer, sizeof(answer)))
            return FALSE;
        if (answer[1] != 0) {
            TheLog().Printf("【CKQSocket::Socks5Handshake】login refused (0x%02X)", answer[1]);
            return FALSE;
        }
    } else if (answer[1] != 0x00) {
        TheLog().Printf("【CKQSocket::Socks5Handshake】no method accepted (0x%02X)", answer[1]);
        return FALSE;
    }
    BYTE head[4];
    if (!SendBytes(BuildSocks5Connect(host, port)) || !ReceiveExact(head, sizeof(head)))
        return FALSE;
    // The bound address that follows is read by its type, so nothing of it is left behind.
    BYTE nameLength = 0;
    if (head[3] == 3 && !ReceiveExact(&nameLength, 1))
        return FALSE;
    int tail = Socks5ReplyTail(head[3], nameLength);
    BYTE rest[257];
    if (tail < 0 || !ReceiveExact(rest, tail))
        return FALSE;
    if (head[1] != 0) {
        TheLog().Printf("【CKQSocket::Socks5Handshake】connect refused (0x%02X)", head[1]);
        return FALSE;
    }
    return TRUE;
}
