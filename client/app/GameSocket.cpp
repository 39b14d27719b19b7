#include "client/app/GameSocket.h"

int CGameSocket::CallMessage(const MessageCallback& callback, const ServerMessage* frame)
{
    if (!callback || m_pOwner == nullptr)
        return 0;
    return callback(frame);
}

void CGameSocket::OnClose(int nErrorCode)
{
    int reason = m_nCloseReason;
    m_nCloseReason = 0;
    CRelayProxySocket::OnClose(nErrorCode);
    if (m_pfnClose && m_pOwner != nullptr)
        m_pfnClose(reason);
}

BOOL CGameSocket::OnPlatformMessage(ServerMessage* frame)
{
    if (CRelayProxySocket::OnPlatformMessage(frame))
        return TRUE;
    if (!m_pfnDefault || m_pOwner == nullptr)
        return FALSE;
    m_pfnDefault(frame);
    return TRUE;
}

void CGameSocket::DropConnection(int reserved)
{
    if (m_pfnDropConnection && m_pOwner != nullptr) {
        m_pfnDropConnection(reserved);
        return;
    }
    CRelayProxySocket::DropConnection(reserved);
}

void CGameSocket::OnPlayerDropped(const ServerMessage* frame)
{
    if (!m_pfnPlayerDropped || m_pOwner == nullptr) {
        CRelayProxySocket::OnPlayerDropped(frame);
        return;
    }
    if (m_bBaseOnDropped)
        CRelayProxySocket::OnPlayerDropped(frame);
    CallMessage(m_pfnPlayerDropped, frame);
}

void CGameSocket::OnPlayerBack(const ServerMessage* frame)
{
    if (!m_pfnPlayerBack || m_pOwner == nullptr) {
        CRelayProxySocket::OnPlayerBack(frame);
        return;
    }
    if (m_bBaseOnBack)
        CRelayProxySocket::OnPlayerBack(frame);
    CallMessage(m_pfnPlayerBack, frame);
}

void CGameSocket::OnTrusteeshipCancelReply(const ServerMessage* frame)
{
    m_nLastTrusteeshipResult = m_pfnTrusteeshipCancel ? CallMessage(m_pfnTrusteeshipCancel, frame) : 1;
}

void CGameSocket::OnTrusteeshipReply(const ServerMessage* frame)
{
    m_nLastTrusteeshipResult = m_pfnTrusteeship ? CallMessage(m_pfnTrusteeship, frame) : 1;
}
