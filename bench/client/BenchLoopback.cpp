/*
 * Builds the wire bytes of numbered frames, connects two TCP sockets over loopback and pours the
 * bytes into one of them from a second thread. Open must succeed before Start gets one of the
 * descriptors, and Join must come before the result counts, since the thread sets its success flag
 * last. Failures surface as false returns.
 */
#include "bench/client/BenchLoopback.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace benchnet {

namespace {

void PutU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

int ListenAny(uint16_t* port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The zeroed address leaves port 0, so the kernel picks a free one; getsockname then reads it
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

bool CLoopbackPair::Open()
{
    uint16_t port = 0;
    int listener = ListenAny(&port);
    if (listener < 0)
        return false;
    client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // One thread can do both ends: the kernel completes the connection into the listen backlog, so
    // connect returns before accept4 runs.
    if (client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    // The client socket may be open even though no server end exists.
    if (server < 0) {
        Close();
        return false;
    }
    // Both readers see the frames as the game server writes them: small writes, no coalescing delay.
    int one = 1;
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return true;
}

void CLoopbackPair::Close()
{
    if (server >= 0)
        close(server);
    if (client >= 0)
        close(client);
    // Resetting to -1 lets the destructor run after an explicit Close without closing a reused
    // descriptor number.
    server = client = -1;
}

// The thread keeps only the pointer, so the string and fd must stay valid until Join.
void CStreamWriter::Start(int fd, const std::string* bytes)
{
    m_bOk = false;
    m_thread = std::thread([this, fd, bytes] {
        size_t done = 0;
        while (done < bytes->size()) {
            // A send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed
            // peer into an error return instead of SIGPIPE.
            ssize_t sent = send(fd, bytes->data() + done, bytes->size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            done += size_t(sent);
        }
        m_bOk = true;
    });
}

bool CStreamWriter::Join()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_bOk;
}

std::string GameFrameStream(int count)
{
    static const uint32_t kSizes[] = {16, 64, 200};
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        uint32_t length = kSizes[i % 3];
        // Frame 5, for example, has id 0xB017, length 200 and a body of 'f' whose first four bytes
        // hold 5.
        PutU32(bytes, 0xB016 + uint32_t(i % 4));
        PutU32(bytes, length);
        std::string body(length, char('a' + i % 26));
        std::memcpy(body.data(), &i, sizeof(i));  // the sequence number, so order can be checked
        bytes += body;
    }
    return bytes;
}

} // namespace benchnet
