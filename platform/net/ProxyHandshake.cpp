/*
 * Runs the SOCKS4 and SOCKS5 exchanges as strict send-then-read steps over the channel, giving up
 * at the first step that fails. For SOCKS5 the method choice and any login must succeed before the
 * connect request is sent. A refusal by the proxy is logged with its code, while a failed send or
 * read returns FALSE without a line here.
 */
#include "platform/net/ProxyHandshake.h"

#include "platform/log/LogFile.h"
#include "platform/net/SocksRequest.h"

BOOL CProxyHandshake::Socks4(LPCSTR host, UINT port, LPCSTR user)
{
    BYTE reply[8];
    if (!m_channel.SendBytes(BuildSocks4Request(host, port, user)) || !m_channel.ReceiveExact(reply, sizeof(reply)))
        return FALSE;
    if (!Socks4Granted(reply)) {
        TheLog().Printf("【CProxyHandshake::Socks4】refused (0x%02X)", reply[1]);
        return FALSE;
    }
    return TRUE;
}

BOOL CProxyHandshake::Socks5(LPCSTR host, UINT port, LPCSTR user, LPCSTR password)
{
    return Socks5Method(user, password) && Socks5Connect(host, port);
}

BOOL CProxyHandshake::Socks5Method(LPCSTR user, LPCSTR password)
{
    BYTE answer[2];
    if (!m_channel.SendBytes(Socks5Greeting()) || !m_channel.ReceiveExact(answer, sizeof(answer)))
        return FALSE;
    // 0x00 means the proxy wants no login, so user and password are never sent; 0x02 asks for
    // them.
    if (answer[1] == 0x00)
        return TRUE;
    if (answer[1] != 0x02) {
        TheLog().Printf("【CProxyHandshake::Socks5】no method accepted (0x%02X)", answer[1]);
        return FALSE;
    }
    if (!m_channel.SendBytes(BuildSocks5Login(user, password)) || !m_channel.ReceiveExact(answer, sizeof(answer)))
        return FALSE;
    if (answer[1] != 0) {
        TheLog().Printf("【CProxyHandshake::Socks5】login refused (0x%02X)", answer[1]);
        return FALSE;
    }
    return TRUE;
}

BOOL CProxyHandshake::Socks5Connect(LPCSTR host, UINT port)
{
    BYTE head[4];
    if (!m_channel.SendBytes(BuildSocks5Connect(host, port)) || !m_channel.ReceiveExact(head, sizeof(head)))
        return FALSE;
    // The bound address that follows is read by its type, so nothing of it is left behind.
    BYTE nameLength = 0;
    // For a host name the length byte comes first and has to be read before the size of the rest
    // is known.
    if (head[3] == 3 && !m_channel.ReceiveExact(&nameLength, 1))
        return FALSE;
    int tail = Socks5ReplyTail(head[3], nameLength);
    // Room for the longest tail: a 255-byte name plus the 2-byte port.
    BYTE rest[257];
    if (tail < 0) {
        TheLog().Printf("【CProxyHandshake::Socks5】unknown address type %u in the reply", head[3]);
        return FALSE;
    }
    if (!m_channel.ReceiveExact(rest, tail))
        return FALSE;
    if (head[1] != 0) {
        TheLog().Printf("【CProxyHandshake::Socks5】connect refused (0x%02X)", head[1]);
        return FALSE;
    }
    return TRUE;
}
