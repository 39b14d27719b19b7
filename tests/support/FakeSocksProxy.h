#pragma once
// A SOCKS4/4a/5 proxy on loopback for connection tests. It records the handshake bytes it
// received, answers with the methods and reply codes the test chose, then forwards the stream to
// the requested port on 127.0.0.1 (whatever host the client named: tests never leave loopback).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct SocksBehaviour {
    // SOCKS4 reply code (second reply byte): 0x5A granted, 0x5B refused.
    uint8_t socks4Reply = 0x5A;
    // SOCKS5 method the proxy picks: 0x00 none, 0x02 user/password, 0xFF none acceptable.
    uint8_t socks5Method = 0x00;
    // SOCKS5 sub-negotiation status (0 = accepted) and the connect reply code (0 = succeeded).
    uint8_t socks5AuthStatus = 0x00;
    uint8_t socks5Reply = 0x00;
    // Address type of the SOCKS5 connect reply: 1 IPv4, 3 name, 4 IPv6.
    uint8_t socks5ReplyAddressType = 1;
    // Close the connection right after the handshake instead of forwarding.
    bool closeAfterHandshake = false;
    // Relay mode: SOCKS5 only, and a client that does not offer user/password gets 0xFF. When
    // relayUser is set, other credentials get status 1 whatever socks5AuthStatus says.
    bool relayMode = false;
    std::string relayUser;
    std::string relayPassword;
    // Read the SOCKS5 greeting and never answer it (until the client goes away).
    bool holdGreeting = false;
    // Forward to this loopback port instead of the requested one (0: the requested port).
    uint16_t forwardPort = 0;
};

class CFakeSocksProxy {
public:
    explicit CFakeSocksProxy(SocksBehaviour behaviour = {});
    ~CFakeSocksProxy();
    CFakeSocksProxy(const CFakeSocksProxy&) = delete;
    CFakeSocksProxy& operator=(const CFakeSocksProxy&) = delete;

    uint16_t Port() const { return m_port; }
    // Everything the client sent before forwarding began, byte for byte.
    std::string HandshakeBytes();
    // The port the client asked for, and the host name of a 4a or name request ("" for an address).
    uint16_t RequestedPort();
    std::string RequestedHost();
    bool WaitHandshakeDone(int timeoutMs = 5000);
    // Whether a client connected at all, and the user and password of the login step.
    bool WasContacted();
    std::string LoginUser();
    std::string LoginPassword();

private:
    void Run();
    bool Socks4(int fd, uint8_t version);
    bool Socks5(int fd);
    bool Socks5Login(int fd);
    bool ReadRecorded(int fd, void* buffer, size_t length);
    void Forward(int client, uint16_t port);
    void MarkDone();

    SocksBehaviour m_behaviour;
    uint16_t m_port = 0;
    int m_listener = -1;
    int m_client = -1;
    int m_target = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    std::mutex m_lock;  // guards the recorded request
    std::string m_handshake;
    uint16_t m_requestedPort = 0;
    std::string m_requestedHost;
    std::string m_loginUser;
    std::string m_loginPassword;
    bool m_contacted = false;
    bool m_done = false;
};
