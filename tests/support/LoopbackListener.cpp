/*
 * Wraps the blocking socket calls the fake servers need so that waits for input go through
 * WaitReady and end after a set time. Listen and ConnectLoopback give descriptors the caller must
 * close, with -1 for failure; the read and write helpers report failure as false and leave the
 * socket open.
 */
#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testnet {

namespace {

bool WaitReady(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

namespace {

int ListenWithBacklog(uint16_t* port, int backlog)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // Port 0 in address lets the system pick a free port, which getsockname then writes back into
    // address.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

int Listen(uint16_t* port)
{
    return ListenWithBacklog(port, 4);
}

int ListenFull(uint16_t* port, int* filler)
{
    int fd = ListenWithBacklog(port, 0);
    *filler = fd < 0 ? -1 : ConnectLoopback(*port);
    // CloseFd sets fd to -1, so a failed filler connection makes the whole call return -1.
    if (*filler < 0)
        CloseFd(fd);
    return fd;
}

int Accept(int listener, const std::atomic<bool>* stop)
{
    // Short polls so a stop request is seen quickly.
    for (int waited = 0; waited < kAcceptWaitMs; waited += 20) {
        // Up to 1500 polls of 20 ms make up kAcceptWaitMs; stop may be null when nothing needs to
        // cut the wait short.
        if (stop && *stop)
            return -1;
        if (WaitReady(listener, POLLIN, 20))
            return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    return -1;
}

bool ReadExact(int fd, void* buffer, size_t length)
{
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
        // The limit applies to each wait, not the whole read, so a peer that trickles bytes can
        // take longer than kWaitMs.
        if (!WaitReady(fd, POLLIN, kWaitMs))
            return false;
        ssize_t got = recv(fd, out + done, length - done, 0);
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool ReadZeroTerminated(int fd, std::string& text, size_t limit)
{
    text.clear();
    char c = 0;
    while (text.size() < limit) {
        // Single-byte reads leave what follows the zero in the socket for the next reader. The
        // zero counts towards limit: 512 allows 511 characters.
        if (!ReadExact(fd, &c, 1))
            return false;
        if (c == 0)
            return true;
        text += c;
    }
    return false;
}

bool WriteAll(int fd, const void* buffer, size_t length)
{
    const char* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < length) {
        // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE and end the test process.
        ssize_t sent = send(fd, in + done, length - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += size_t(sent);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size());
}

int ConnectLoopback(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WaitForClose(int fd)
{
    char buffer[512];
    while (WaitReady(fd, POLLIN, kWaitMs)) {
        ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return true;
    }
    return false;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void PutU32(std::string& bytes, uint32_t value)
{
    // Low byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    // offset + 3 must lie inside bytes. The uint8_t cast keeps a byte such as 0xFF from being
    // sign-extended over the higher bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[offset + size_t(i)]);
    return value;
}

} // namespace testnet
