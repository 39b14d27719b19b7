#pragma once
// CGameSocket: the game's one connection to its server. The platform's relay-proxy socket does the
// framing, proxies and platform messages; this class hands what is left to its owner (the main
// frame) through callbacks into the owner that it registers when its window is created. Before
// that, only the platform layer handles frames. UI thread only.

#include "platform/net/RelayProxySocket.h"

#include <functional>

// The base of whoever owns the socket.
class CGameSocketOwner {
public:
    virtual ~CGameSocketOwner() = default;
};

class CGameSocket : public CRelayProxySocket {
public:
    // Each is empty until the owner registers it.
    using CloseCallback = std::function<int(int reason)>;
    using DropCallback = std::function<int(int reserved)>;
    using MessageCallback = std::function<int(const ServerMessage* frame)>;

    CGameSocket() = default;
    ~CGameSocket() override = default;

    void OnClose(int nErrorCode) override;
    BOOL OnPlatformMessage(ServerMessage* frame) override;
    void DropConnection(int reserved = 0) override;
    void OnPlayerDropped(const ServerMessage* frame) override;
    void OnPlayerBack(const ServerMessage* frame) override;
    void OnTrusteeshipCancelReply(const ServerMessage* frame) override;
    void OnTrusteeshipReply(const ServerMessage* frame) override;

    // The registration of the owner (its window's creation).
    CGameSocketOwner* m_pOwner = nullptr;
    CloseCallback m_pfnClose;
    DropCallback m_pfnDropConnection;
    MessageCallback m_pfnPlayerDropped;
    MessageCallback m_pfnPlayerBack;
    MessageCallback m_pfnTrusteeshipCancel;
    MessageCallback m_pfnTrusteeship;
    // Also run the base's own handling before the callback.
    BOOL m_bBaseOnDropped = FALSE;
    BOOL m_bBaseOnBack = FALSE;
    MessageCallback m_pfnDefault;

    // The result of the last trusteeship callback (non-zero when none was registered).
    int GetLastTrusteeshipResult() const { return m_nLastTrusteeshipResult; }

private:
    int CallMessage(const MessageCallback& callback, const ServerMessage* frame);

    int m_nLastTrusteeshipResult = 1;
};
