#pragma once
// A loopback relay between the client and the server that cuts both byte streams into frames and
// writes every one to a transcript (direction, id, length, the first body words), as it passes.
// A test waits on what it has seen, can hold the server's frames back for a while (a slow
// server), and can slip bytes of its own into the client's stream (a malformed frame).

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FrameRecord {
    bool toClient = false;      // server to client, else client to server
    uint32_t id = 0;            // as on the wire, the packing bit left out
    uint32_t length = 0;        // whole frame, header included
    std::vector<uint32_t> words;  // the first body words (none for a packed body)
    int connection = 0;         // which client connection, counted from 1
    uint32_t Word(size_t i) const { return i < words.size() ? words[i] : 0xFFFFFFFFu; }
};

class CFrameProxy {
public:
    CFrameProxy() = default;
    ~CFrameProxy();
    CFrameProxy(const CFrameProxy&) = delete;
    CFrameProxy& operator=(const CFrameProxy&) = delete;

    // Listens on a free loopback port and relays each connection to the server's port.
    bool Start(uint16_t serverPort, const std::string& transcript);
    uint16_t Port() const { return m_port; }
    void Stop();

    // Waits up to timeoutMs until the frames seen so far satisfy the test; its result.
    bool WaitFor(const std::function<bool(const std::vector<FrameRecord>&)>& test, int timeoutMs);
    std::vector<FrameRecord> Frames();
    // How many frames of the id went the way.
    int Count(uint32_t id, bool toClient);
    // Whether the client's connection has ended (on either side).
    bool ClientClosed();

    // From now on every server frame reaches the client delayMs after it came.
    void SetServerDelay(int delayMs);
    // Bytes given to the client after the server frames already passed on.
    void InjectToClient(const std::vector<uint8_t>& bytes);
    // A line of the test's own in the transcript.
    void Note(const std::string& text);

private:
    struct Held {
        std::vector<uint8_t> bytes;
        int64_t due = 0;
    };
    struct Direction {
        std::vector<uint8_t> parse;    // bytes not yet a whole frame
        std::vector<uint8_t> out;      // bytes ready for the other side
        std::vector<Held> held;        // frames waiting out the delay
        bool broken = false;           // a header past the wire's limit: relayed unparsed
    };
    struct Link {
        int client = -1;
        int server = -1;
        int number = 0;
        Direction up;    // client to server
        Direction down;  // server to client
        bool ended = false;
    };

    void Run();
    void Accept();
    bool Read(int fd, Link& link, bool toClient);
    void Cut(Link& link, bool toClient);
    void Flush(Link& link, int64_t now);
    void Record(const FrameRecord& record);
    void WriteNote(const std::string& text);
    void EndLink(Link& link);

    uint16_t m_serverPort = 0;
    uint16_t m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    FILE* m_transcript = nullptr;
    int64_t m_start = 0;

    std::mutex m_lock;  // guards everything below
    std::condition_variable m_changed;
    std::vector<FrameRecord> m_frames;
    std::vector<Link> m_links;
    int m_delayMs = 0;
    std::vector<uint8_t> m_inject;
    bool m_stop = false;
    int m_connections = 0;
    bool m_clientClosed = false;
};
