// CRelayProxySocket: the connection decision, the relay connect with its SOCKS5 exchange and
// the fall-backs between relay and direct.

#include "platform/net/RelayProxySocket.h"

#include "host/base/gbk.h"
#include "platform/log/LogFile.h"
#include "platform/net/RelayProxyWnd.h"
#include "platform/net/SocksRequest.h"

#include <cstring>

CRelayProxySocket::CRelayProxySocket()
{
    m_settings.ReadAll();
    ClearSamples();
}

CRelayProxySocket::~CRelayProxySocket()
{
    StopTestThread();
    ClearSamples();
    m_pProxyWnd.reset();
    m_settings.Log().Close();
    CRelayProxySocket::Close();
}

void CRelayProxySocket::Close()
{
    StopTestThread();
    ClearSamples();
    m_bCancelledAtClose = m_bCancelled;
    CKQSocket::Close();
}

void CRelayProxySocket::OnClose(int nErrorCode)
{
    StopTestThread();
    ClearSamples();
    CKQSocket::OnClose(nErrorCode);
    m_settings.Log().Printf("[连接]收到OnClose消息网络断开");
}

void CRelayProxySocket::ClearSamples()
{
    m_roomSamples.clear();
    m_backgroundSamples.clear();
}

void CRelayProxySocket::KeepTarget(LPCSTR host, UINT port)
{
    host = host ? host : "";
    size_t fit = GbkFitLength(host, sizeof(m_szGameHost) - 1);
    std::memcpy(m_szGameHost, host, fit);
    m_szGameHost[fit] = 0;
    m_dwGamePort = port;
}

void CRelayProxySocket::ClearOutsideCancel()
{
    if (volatile LONG* flag = GetCancelFlag())
        *flag = 0;
}

BOOL CRelayProxySocket::Connect(LPCSTR host, UINT port, BOOL showMessages)
{
    // The waits inside handle messages; a connect from one of them must not restart this one.
    if (m_bDeciding || m_bConnecting) {
        TheLog().Printf("【CRelayProxySocket::Connect】a connect is already running");
        return FALSE;
    }
    m_bDeciding = TRUE;
    BOOL connected = Decide(host ? host : "", port, showMessages);
    m_bDeciding = FALSE;
    return connected;
}

BOOL CRelayProxySocket::Decide(LPCSTR host, UINT port, BOOL showMessages)
{
    CRelayLog& log = m_settings.Log();
    m_nConnType = RELAY_CONN_NONE;
    m_bFirstDecision = TRUE;
    log.Printf("[连接]客户端创建连接，%s:%d", host, int(port));
    if (m_settings.GetOtherProxy()) {
        log.Printf("[连接]当前使用了其它代理服务器，互联代理不启用。");
        m_nConnType = RELAY_CONN_OTHER_PROXY;
        return DirectConnect(host, port, showMessages);
    }
    log.Printf("[连接]当前没有使用其它代理服务器");

    if (m_settings.GetPort80Mode()) {
        log.Printf("[连接]当前使用了突破防火墙功能，Port=%d", int(port));
        if (!m_settings.FindRelayAddress(port, TRUE)) {
            log.Printf("[连接]当前使用了破突防火墙功能，但配置中没有找到对应的互联代理IP地址");
            m_nConnType = RELAY_CONN_P80_NO_ADDRESS;
            return DirectConnect(host, port, showMessages);
        }
        log.Printf("[连接]找到互联代理的IP地址：%s", m_settings.GetRelayAddress());
        if (port != 80) {
            log.Printf("[连接]当前使用了破突防火墙功能，GameList已配置成使用P80服务, Port:%d", int(port));
            m_nConnType = RELAY_CONN_P80_HEADER;
            return RelayConnect(host, port, showMessages, TRUE);
        }
        log.Printf("[连接]当前使用了破突防火墙功能，但GameList中配置还是使用了80端口");
        m_nConnType = RELAY_CONN_P80_PORT80;
        return RelayConnect(host, port, showMessages, FALSE);
    }
    log.Printf("[连接]当前没有使用突破防火墙功能");

    if (!m_settings.GetUseRelayNet()) {
        log.Printf("[连接]当前手动禁用了互联代理功能");
        m_nConnType = RELAY_CONN_SWITCHED_OFF;
        return DirectConnect(host, port, showMessages);
    }
    log.Printf("[连接]当前没有手动禁用互联代理功能");

    if (!m_settings.FindRelayAddress(port, FALSE)) {
        log.Printf("[连接]当前游戏没有配置支持互联代理，%s:%d", host, int(port));
        m_nConnType = RELAY_CONN_NOT_LISTED;
        return DirectConnect(host, port, showMessages);
    }
    log.Printf("[连接]当前游戏配置了支持互联代理");

    if (m_settings.HasRecord(host, port)) {
        log.Printf("[连接]此游戏服务器连接使用互联代理方式");
        m_nConnType = RELAY_CONN_RECORD;
        return RelayConnect(host, port, showMessages, TRUE);
    }
    log.Printf("[连接]游戏配置了支持互联代理，但此台游戏服务器不支持，%s:%d", host, int(port));
    m_nConnType = RELAY_CONN_DIRECT_FIRST;
    if (DirectConnect(host, port, FALSE))
        return TRUE;
    if (m_bCancelledAtClose) {
        log.Printf("[连接]手动取消了与游戏服务器直连操作，%s:%d", host, int(port));
        return FALSE;
    }
    log.Printf("[连接]直连游戏服务器失败，使用互联代理再次尝试连接，%s:%d", host, int(port));
    ClearOutsideCancel();
    m_nConnType = RELAY_CONN_DIRECT_FAILED;
    return RelayConnect(host, port, showMessages, TRUE);
}

BOOL CRelayProxySocket::DirectConnect(LPCSTR host, UINT port, BOOL showMessages)
{
    CRelayLog& log = m_settings.Log();
    KeepTarget(host, port);
    m_bRelayInUse = FALSE;
    // A relay connection of ours switched the port-80 substitute off; a direct one looks it up.
    if (m_bPort80Held) {
        SetPort80Override(0, 0);
        m_bPort80Held = FALSE;
    }
    SetShowMessages(showMessages);
    log.Printf("[连接]当前使用直连方式连接 GSIP:%s:%d", m_szGameHost, int(port));
    BOOL connected = CKQSocket::Connect(host, port, showMessages);
    if (connected)
        log.Printf("[连接]直连方式连接成功 GSIP:%s:%d", m_szGameHost, int(port));
    else
        log.Printf("[连接]直连方式连接失败 GSIP:%s:%d", m_szGameHost, int(port));
    return connected;
}

BOOL CRelayProxySocket::FallBackToDirect(LPCSTR host, UINT port, BOOL showMessages, int oldTimeout)
{
    ClearOutsideCancel();
    SetPort80Override(0, 0);
    SetReplyTimeout(oldTimeout);
    return DirectConnect(host, port, showMessages);
}

BOOL CRelayProxySocket::RelayConnect(LPCSTR host, UINT port, BOOL showMessages, BOOL withHeader)
{
    CRelayLog& log = m_settings.Log();
    LPCSTR relay = m_settings.GetRelayAddress();
    int relayPort = int(m_settings.GetRelayPort());
    KeepTarget(host, port);
    log.Printf("[连接]准备与互联代理进行连接 %s:%d", relay, relayPort);
    SetPort80Override(-1, 0);
    m_bPort80Held = TRUE;
    SetShowMessages(FALSE);
    int oldTimeout = SetReplyTimeout(kRelayReplyTimeout);

    if (!CKQSocket::Connect(relay, UINT(relayPort), FALSE)) {
        if (m_bCancelledAtClose) {
            log.Printf("[连接]手动取消了与互联代理服务器连接操作，%s:%d", relay, relayPort);
            SetReplyTimeout(oldTimeout);
            SetShowMessages(showMessages);
            return FALSE;
        }
        m_nConnType = RELAY_CONN_RELAY_FAILED;
        log.Printf("[连接]连接互联代理服务器失败切回直连方式 %s:%d", relay, relayPort);
        return FallBackToDirect(host, port, showMessages, oldTimeout);
    }
    log.Printf("[连接]互联代理服务器连接成功 %s:%d", relay, relayPort);
    int port80 = LookupPort80(port);
    UINT target = port80 > 0 ? UINT(port80) : port;

    if (!RelaySocks5Exchange(*this, host, target, m_settings.GetRelayUser(), m_settings.GetRelayPassword())) {
        BOOL cancelled = m_bCancelled;  // Close clears it
        Close();
        if (cancelled) {
            log.Printf("[连接]手动取消了向互联代理服务发送Socket5消息操作，%s:%d", relay, relayPort);
            SetReplyTimeout(oldTimeout);
            SetShowMessages(showMessages);
            return FALSE;
        }
        log.Printf("[连接]Socket5代理协议发送失败切回直连方式 %s:%d", host, int(target));
        m_nConnType = RELAY_CONN_SOCKS_FAILED;
        return FallBackToDirect(host, port, showMessages, oldTimeout);
    }
    log.Printf("[连接]Socket5代理协议发送成功 %s:%d", host, int(target));
    SetShowMessages(showMessages);
    SetReplyTimeout(oldTimeout);

    if (withHeader && port80 > 0) {
        DWORD body[2] = {DWORD(port), 0};
        FramePtr header = MakeFrame(kRelayPort80HeaderId, body, sizeof(body));
        if (!header || !SendRequest(header.get())) {
            int error = GetLastError();
            TheLog().Printf("【CRelayProxySocket::RelayConnect】the port header could not be sent (%d)", error);
            OnClose(error ? error : KQ_ERR_NOT_CONNECTED);
            return FALSE;
        }
        log.Printf("[连接]发送了P80服务使用的消息头%d", int(port));
    }
    m_bRelayInUse = TRUE;
    log.Printf("[连接]当前使用互联代理连接 GSIP:%s:%d WPIP:%s:%d", m_szGameHost, int(port), relay, relayPort);
    return TRUE;
}

BOOL RelaySocks5Exchange(CKQSocket& socket, LPCSTR host, UINT port, LPCSTR user, LPCSTR password)
{
    auto send = [&](const std::string& bytes) {
        return socket.Send(bytes.data(), int(bytes.size())) == int(bytes.size());
    };
    BYTE answer[2];
    if (!send(Socks5Greeting()) || !socket.ReceiveExact(answer, sizeof(answer)))
        return FALSE;
    if (answer[1] == 0x02) {
        if (!send(BuildSocks5Login(user, password)) || !socket.ReceiveExact(answer, sizeof(answer)))
            return FALSE;
        if (answer[1] != 0) {
            TheLog().Printf("【RelaySocks5Exchange】login refused (0x%02X)", answer[1]);
            return FALSE;
        }
    } else if (answer[1] != 0x00) {
        TheLog().Printf("【RelaySocks5Exchange】no method accepted (0x%02X)", answer[1]);
        return FALSE;
    }
    BYTE head[4];
    if (!send(BuildSocks5Connect(host, port)) || !socket.ReceiveExact(head, sizeof(head)))
        return FALSE;
    // The bound address is read by its type, so nothing of the reply stays in the game's stream.
    BYTE nameLength = 0;
    if (head[3] == 3 && !socket.ReceiveExact(&nameLength, 1))
        return FALSE;
    int tail = Socks5ReplyTail(head[3], nameLength);
    BYTE rest[257];
    if (tail < 0 || !socket.ReceiveExact(rest, tail))
        return FALSE;
    if (head[1] != 0) {
        TheLog().Printf("【RelaySocks5Exchange】connect refused (0x%02X)", head[1]);
        return FALSE;
    }
    return TRUE;
}
