#pragma once
// Loopback plumbing for the client benchmarks: a connected pair of TCP sockets on 127.0.0.1, a
// writer thread that pours a prepared byte stream into one end, and the game server's frames as
// wire bytes. Every failure is reported to the benchmark, never waited out forever.

#include <cstdint>
#include <string>
#include <thread>

namespace benchnet {

// A connected pair: server is the accepted end, client the connecting one. Both blocking.
struct CLoopbackPair {
    int server = -1;
    int client = -1;
    bool Open();
    void Close();
    ~CLoopbackPair() { Close(); }
};

// Writes the whole stream to fd on its own thread.
class CStreamWriter {
public:
    void Start(int fd, const std::string* bytes);
    // True when every byte went out.
    bool Join();
    ~CStreamWriter() { Join(); }

private:
    std::thread m_thread;
    bool m_bOk = false;
};

// count game frames with bodies of a few typical sizes (16, 64 and 200 bytes), back to back.
std::string GameFrameStream(int count);

} // namespace benchnet
