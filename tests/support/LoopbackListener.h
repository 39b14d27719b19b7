#pragma once
// Test-side plumbing for loopback servers: a listening socket on a free 127.0.0.1 port and
// blocking helpers that never wait forever (every wait is bounded so a broken test ends).

#include <atomic>
#include <cstdint>
#include <string>

namespace testnet {

constexpr int kWaitMs = 5000;  // upper bound for any single wait of a fake server
// How long a fake server waits for its client to connect: generous, since under the sanitizers on
// a loaded machine a client may take seconds to start before it connects.
constexpr int kAcceptWaitMs = 30000;

// Listens on 127.0.0.1 with a port chosen by the system. -1 on failure.
int Listen(uint16_t* port);
// A listener whose queue is full (backlog 0 and one connection nobody accepts, in *filler): a
// further connect to it stays under way until it is given up. -1 on failure.
int ListenFull(uint16_t* port, int* filler);
// Accepts one connection within kWaitMs; -1 on time-out, on error or when *stop became true.
int Accept(int listener, const std::atomic<bool>* stop);
// Reads exactly length bytes; false on close, error or time-out.
bool ReadExact(int fd, void* buffer, size_t length);
// Reads bytes up to and including a zero byte (at most limit bytes).
bool ReadZeroTerminated(int fd, std::string& text, size_t limit = 512);
bool WriteAll(int fd, const void* buffer, size_t length);
bool WriteAll(int fd, const std::string& bytes);
// Connects to 127.0.0.1:port; -1 on failure.
int ConnectLoopback(uint16_t port);
// Reads until the peer closes; true when it closed within kWaitMs.
bool WaitForClose(int fd);
void CloseFd(int& fd);

void PutU32(std::string& bytes, uint32_t value);
uint32_t GetU32(const std::string& bytes, size_t offset);

} // namespace testnet
