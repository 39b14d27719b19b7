#pragma once
// CGameSocket: the game's one connection to its server. The platform's relay-proxy socket does the
// framing, proxies and platform messages; this class hands what is left to its owner (the main
// frame) through member-function callbacks the owner registers when its window is created. Before
// that, only the platform layer handles frames. UI thread only.

#include "platform/net/RelayProxySocket.h"

// The base of whoever owns the socket; the callbacks below are its member functions.
class CGameSocketOwner {
public:
    virtual ~CGameSocketOwner() = default;
};

class CGameSocket : public CRelayProxySocket {
public:
    using CloseCallback = int (CGameSocketOwner::*)(int reason);
    using DropCallback = int (CGameSocketOwner::*)(int reserved);
    using MessageCallback = int (CGameSocketOwner::*)(const ServerMessage* frame);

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
    CloseCallback m_pfnClose = nullptr;
    DropCallback m_pfnDropConnection = nullptr;
    MessageCallback m_pfnPlayerDropped = nullptr;
    MessageCallback m_pfnPlayerBack = nullptr;
    MessageCallback m_pfnTrusteeshipCancel = nullptr;
    MessageCallback m_pfnTrusteeship = nullptr;
    // Also run the base's own handling before the callback.
    BOOL m_bBaseOnDropped = FALSE;
    BOOL m_bBaseOnBack = FALSE;
    MessageCallback m_pfnDefault = nullptr;

    // The result of the last trusteeship callback (non-zero when none was registered).
    int GetLastTrusteeshipResult() const { return m_nLastTrusteeshipResult; }

private:
    int CallMessage(MessageCallback callback, const ServerMessage* frame);

    int m_nLastTrusteeshipResult = 1;
};
