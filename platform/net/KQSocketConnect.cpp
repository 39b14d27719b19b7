// Connecting CKQSocket: directly or through a SOCKS4/4a or SOCKS5 proxy (CProxyHandshake), with
// the port-80 substitute; the connect runs while the UI thread keeps handling its messages.

#include "platform/net/KQSocket.h"

#include "host/kernel/clock.h"
#include "host/kernel/environment.h"
#include "platform/log/LogFile.h"
#include "platform/net/ProxyHandshake.h"

namespace {

// Id of the first frame sent on a direct connection to the substitute port. Its body holds the
// port asked for and the extra word.
constexpr DWORD kPort80HeaderId = 0x663;

} // namespace

// Works in stages: start the attempt, run wait steps until it ends, take the raw socket over, then
// do the proxy handshake or send the port-80 header. Once past the guard, each failure leaves
// through FailConnect.
BOOL CKQSocket::Connect(LPCSTR host, UINT port, BOOL showMessages)
{
    // Messages handled during the wait can lead back here. The nested call returns FALSE and
    // leaves the running attempt alone.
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
    // With port 7000 and a substitute of 80, a direct connect goes to 80; with -1 it goes to 7000.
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
    // Version 2.2 reads as 0x0202 and passes, 1.1 reads as 0x0101 and does not. The linger lets a
    // blocking close wait up to five seconds for unsent data.
    if (KQSocketLibraryData().wHighVersion >= 0x0200) {
        linger slow{1, 5};
        setsockopt(raw, SOL_SOCKET, SO_LINGER, &slow, sizeof(slow));
    }
    if (!Attach(raw, FD_ALL_EVENTS)) {
        // The error is read before closesocket can overwrite it. The socket was not attached, so
        // it is closed here.
        m_nCloseError = GetLastError();
        closesocket(raw);
        return FailConnect(savedShow);
    }
    if (m_proxy.m_bEnabled) {
        if (!ProxyHandshake(host, port)) {
            // A cancelled wait keeps the close error it already has.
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
    // A message handled inside WaitStep may also end the loop by changing the state, so only state
    // 2 counts as success.
    return m_nConnectState == 2;
}

BOOL CKQSocket::FailConnect(BOOL savedShow)
{
    TheLog().Printf("【CKQSocket::Connect】failed (%d)", m_nCloseError);
    // OnClose runs before the two resets: it still sees the message setting of this call, and a
    // Connect made from inside it is turned away.
    OnClose(m_nCloseError);
    m_bShowMessages = savedShow;
    m_bConnecting = FALSE;
    return FALSE;
}

namespace {

// The handshakes' view of the socket: whole sends, and exact reads that keep the thread's
// messages going.
class CSocketChannel : public IProxyChannel {
public:
    explicit CSocketChannel(CKQSocket& socket) : m_socket(socket) {}
    BOOL SendBytes(const std::string& bytes) override
    {
        return m_socket.Send(bytes.data(), int(bytes.size())) == int(bytes.size());
    }
    BOOL ReceiveExact(void* buffer, int length) override { return m_socket.ReceiveExact(buffer, length); }

private:
    CKQSocket& m_socket;
};

} // namespace

BOOL CKQSocket::ProxyHandshake(LPCSTR host, UINT port)
{
    CSocketChannel channel(*this);
    CProxyHandshake handshake(channel);
    // Any version other than 4 is handled as SOCKS5.
    if (m_proxy.m_dwVersion != 4)
        return handshake.Socks5(host, port, m_proxy.m_szUserName, m_proxy.m_szPassword);
    char user[257] = {};
    DWORD size = sizeof(user);
    if (!GetUserNameA(user, &size))
        user[0] = 0;
    // SOCKS4 asks the proxy for the substitute port when there is one, while SOCKS5 above passes
    // the caller's port.
    return handshake.Socks4(host, m_nPort80 > 0 ? UINT(m_nPort80) : port, user);
}
