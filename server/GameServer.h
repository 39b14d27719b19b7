#pragma once
// The local game server: a listener on 127.0.0.1, the login of each client, and one table. It is
// driven by Pump, which waits for socket readiness at most the given time and then handles what
// came; the program's main loop and the in-process tests both call it. Quit, a closed connection
// or a malformed frame ends only that client's connection; its chair plays on in trusteeship.

#include "server/FrameStream.h"
#include "server/GameTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameServer final : public ITableOutput {
public:
    explicit CGameServer(const TableOptions& options);
    ~CGameServer() override;
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // Sets the table up and listens on the port (0: any free port); false after a log line.
    bool Start(uint16_t port);
    uint16_t Port() const { return m_port; }
    // One round of accepting, reading, handling and writing; waits at most timeoutMs for input.
    void Pump(int timeoutMs);
    void Stop();

    CGameTable& Table() { return m_table; }
    int ConnectionCount() const;
    // The listener and every connection, for a caller that waits on them with its own sockets.
    std::vector<int> Sockets() const;

    void Deliver(int seat, const ServerMessage& frame) override;

private:
    struct Connection {
        int fd = -1;
        int seat = -1;
        int watching = -1;     // a watcher's chair: it gets that chair's frames and sends nothing
        CFrameStream input;
        std::string output;
        bool closing = false;  // close once the output is written
    };

    void Accept();
    void Read(Connection& connection);
    void Handle(Connection& connection, const ServerMessage& frame);
    void Login(Connection& connection, const ServerMessage& frame);
    // Seats 4-7 of the login watch chair seat & 3: its frames, no requests.
    void Watch(Connection& connection, int chair, const std::string& name);
    void Write(Connection& connection);
    void Close(Connection& connection, const char* why);

    CGameTable m_table;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
