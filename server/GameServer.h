#pragma once
// The local game server: a listener on 127.0.0.1, the login of each client, and one table. It is
// driven by Pump, which waits for socket readiness at most the given time and then handles what
// came; the program's main loop and the in-process tests both call it. Quit, a closed connection
// or a malformed frame ends only that client's connection; its chair plays on in trusteeship.
// What clients can make it hold is bounded (ServerLimits): each round reads a bounded amount from
// each connection, connections that do not log in in time are closed, and the number of
// connections and watchers and the output waiting for slow readers have ceilings.

#include "server/FrameStream.h"
#include "server/GameTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ServerLimits {
    // Every connection, logged in or not; never more than the process's descriptors allow. When
    // full, a new connection takes the place of the oldest one that has not logged in.
    int maxConnections = 64;
    int maxWatchers = 16;
    DWORD loginTimeoutMs = 5000;               // host clock; a connection not logged in by then goes
    size_t readPerRound = 64 << 10;            // bytes read from one connection per round
    DWORD maxRequestUnpacked = 16 << 10;       // what a client's compressed request may unpack to
    int socketSendBuffer = 32 << 10;           // the kernel's room per connection; the rest waits here
    size_t maxPendingOutput = 4 << 20;         // one client that reads nothing is let go past this
    size_t maxTotalPendingOutput = 32 << 20;   // all of them: the one holding most is let go
    DWORD acceptBackoffMs = 250;               // the listener rests this long after accept fails
};

class CGameServer final : public ITableOutput {
public:
    explicit CGameServer(const TableOptions& options, const ServerLimits& limits = ServerLimits());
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
    // What the connections hold: bytes read and not yet cut into frames (their buffers' room) and
    // output not yet sent.
    size_t HeldBytes() const;
    size_t PendingOutput() const;
    // The connection bound in force (the limit, or fewer when descriptors are short).
    int ConnectionBound() const { return m_nConnectionBound; }
    // The listener and every connection, for a caller that waits on them with its own sockets.
    std::vector<int> Sockets() const;

    void Deliver(int seat, const ServerMessage& frame) override;

private:
    struct Connection {
        explicit Connection(DWORD maxUnpacked) : input(maxUnpacked) {}
        int fd = -1;
        int seat = -1;
        int watching = -1;     // a watcher's chair: it gets that chair's frames and sends nothing
        ULONGLONG since = 0;   // host clock tick of the accept
        CFrameStream input;
        std::string output;
        bool closing = false;  // close once the output is written
        std::string name;      // the login's name
        bool LoggedIn() const { return seat >= 0 || watching >= 0; }
    };

    int LiveConnections() const;
    void Accept();
    void AcceptFailed(int error);
    // Makes room for one more connection; false when every connection has logged in.
    bool MakeRoom();
    void CloseLateLogins();
    void Read(Connection& connection);
    // What the room allows a seated player (the trusteeship button among it).
    void SendRoomOptions(Connection& connection);
    // The accepted login's answer for a player taking the chair, or a watcher (chair -1).
    FramePtr BuildLoginReply(int chair, const std::string& name) const;
    // Cuts and handles the frames of what was read; false once the connection is gone.
    bool Take(Connection& connection, const char* data, size_t length);
    void BoundTotalOutput();
    void Sweep();
    void Handle(Connection& connection, const ServerMessage& frame);
    void Login(Connection& connection, const ServerMessage& frame);
    // Seats 4-7 of the login watch chair seat & 3: its frames, no requests.
    void Watch(Connection& connection, int chair, const std::string& name);
    void Write(Connection& connection);
    void Close(Connection& connection, const char* why);
    // Once the table is done: every client (and watcher) learns that the server ended the game
    // (0x80000219), on which it closes by itself, its last results read.
    void EndGame();

    // Seats, watchers and kicks (GameServerSeats.cpp).
    // A seat request (0x1AB) of a player or a watcher: sit at a free chair between hands, or
    // watch another chair; answered with 0x800001AB (extra word 1 done, 0 refused).
    void ChangeSeat(Connection& connection, const ServerMessage& frame);
    void SitDown(Connection& connection, int chair);
    void WatchChair(Connection& connection, int chair);
    void ReplySeat(Connection& connection, DWORD result, int seat, bool watcher);
    // A kick (0x111) of a player between hands: the named player's connection is closed.
    void Kick(Connection& connection, const ServerMessage& frame);

    CGameTable m_table;
    ServerLimits m_limits;
    int m_nConnectionBound = 0;
    ULONGLONG m_acceptResume = 0;  // host clock tick before which the listener is not polled
    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    bool m_bGameEnded = false;  // the end of the game went out
};
