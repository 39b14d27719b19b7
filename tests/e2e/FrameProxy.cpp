/*
 * Relays TCP connections on the loopback between a client and a server, cutting both byte streams
 * into frames that are recorded and then passed on. One worker thread does all the socket work: it
 * accepts, reads, cuts, holds back and sends, while the test's thread changes or inspects the
 * shared state under m_lock. Bytes go from a socket to a direction's parse buffer, as whole frames
 * through held or straight to out, and from there to the other socket. Start comes before
 * everything else; Stop joins the worker before the descriptors and the transcript are closed.
 */
#include "tests/e2e/FrameProxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint32_t kReplyBit = 0x80000000u;
constexpr uint32_t kPackedBit = 0x40000000u;
constexpr uint32_t kCloseNotice = 0xFFFFFFFFu;
// The largest frame the wire carries, header included, with room for a reply's extra word.
constexpr uint32_t kLargestFrame = 0x10000 + 12;
constexpr size_t kRecordedWords = 20;  // a deal's chair, dice, count and up to 14 codes

// Steady clock, so a change of the system time cannot move due times or transcript stamps; only
// differences between two readings mean anything.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Builds the word byte by byte, so neither the host's byte order nor the alignment of p matters:
// 14 B0 00 80 gives 0x8000B014.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t HeaderSize(uint32_t id)
{
    return (id & kReplyBit) ? 12 : 8;
}

// With port 0 and listen set the system picks a free port. On failure the descriptor is closed and
// -1 returned.
int Loopback(uint16_t port, bool listen)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = listen ? bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                                 ::listen(fd, 8) == 0
                           : connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    // Non-blocking only from here on, so connect above finishes before the socket is used.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    if (!listen)
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
}

} // namespace

CFrameProxy::~CFrameProxy()
{
    Stop();
}

// The port, transcript and start time are set before the thread exists, because the worker reads
// them without having set them up itself.
bool CFrameProxy::Start(uint16_t serverPort, const std::string& transcript)
{
    m_serverPort = serverPort;
    m_listen = Loopback(0, true);
    if (m_listen < 0 || pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_transcript = std::fopen(transcript.c_str(), "we");
    m_start = NowMs();
    m_thread = std::thread([this] { Run(); });
    return m_transcript != nullptr;
}

// A second call, such as the destructor's after an explicit Stop, finds no joinable thread and
// returns.
void CFrameProxy::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    // Ends a poll that may otherwise sleep until its timeout, so the worker sees m_stop at once.
    const char byte = 0;
    (void)!write(m_wake[1], &byte, 1);
    m_thread.join();
    for (Link& link : m_links)
        EndLink(link);
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
    if (m_transcript)
        std::fclose(m_transcript);
    m_transcript = nullptr;
}

// Holds m_lock except while it sleeps in poll, which is when the test's calls get their turn.
// Every live link is read each round whatever poll reported; the sockets are non-blocking, so an
// idle one costs one failed read.
void CFrameProxy::Run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int64_t nextDue = -1;
        for (const Link& link : m_links) {
            // Ended links stay in the list with closed descriptors, whose numbers the system may
            // hand out again, so they must be skipped.
            if (link.ended)
                continue;
            fds.push_back({link.client, short(POLLIN | (link.down.out.empty() ? 0 : POLLOUT)), 0});
            fds.push_back({link.server, short(POLLIN | (link.up.out.empty() ? 0 : POLLOUT)), 0});
            if (!link.down.held.empty() && (nextDue < 0 || link.down.held.front().due < nextDue))
                nextDue = link.down.held.front().due;
        }
        // Sleeps just until the earliest held frame is due, or 200 ms when none is held; a due
        // time already past gives 0, not a negative wait, which poll takes as endless.
        const int wait = nextDue < 0 ? 200 : int(std::max<int64_t>(0, nextDue - NowMs()));
        hold.unlock();
        poll(fds.data(), fds.size(), wait);
        hold.lock();
        if (fds[1].revents) {
            char drain[64];
            while (read(m_wake[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (fds[0].revents & POLLIN)
            Accept();
        for (Link& link : m_links) {
            if (link.ended)
                continue;
            if (!Read(link.client, link, false) || !Read(link.server, link, true)) {
                EndLink(link);
                continue;
            }
            Flush(link, NowMs());
        }
        m_changed.notify_all();
    }
}

void CFrameProxy::Accept()
{
    const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    const int server = Loopback(m_serverPort, false);
    if (server < 0) {
        close(client);
        return;
    }
    Link link;
    link.client = client;
    link.server = server;
    link.number = ++m_connections;
    m_links.push_back(std::move(link));
    if (m_transcript)
        std::fprintf(m_transcript, "%8.3f connection %d opened\n", double(NowMs() - m_start) / 1000, m_connections);
}

// Reads until the socket has nothing more, cutting after each chunk. False means end of stream or
// a real error, and the caller then ends both sides of the link.
bool CFrameProxy::Read(int fd, Link& link, bool toClient)
{
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n == 0)
            return false;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        Direction& way = toClient ? link.down : link.up;
        way.parse.insert(way.parse.end(), buffer, buffer + n);
        Cut(link, toClient);
    }
}

// Takes whole frames off the front of the parse buffer and leaves an incomplete one for the next
// read. Each direction has its own broken flag, so one can go unparsed while the other is still
// cut.
void CFrameProxy::Cut(Link& link, bool toClient)
{
    Direction& way = toClient ? link.down : link.up;
    size_t at = 0;
    while (!way.broken && way.parse.size() - at >= 8) {
        const uint8_t* head = way.parse.data() + at;
        const uint32_t id = Le32(head);
        const uint32_t total = HeaderSize(id) + Le32(head + 4);
        // The body length is checked by itself too, since the sum can wrap: 0xFFFFFFF8 plus a
        // header of 8 gives a total of 0.
        if (Le32(head + 4) > kLargestFrame || total > kLargestFrame) {
            way.broken = true;
            WriteNote(std::string(toClient ? "s>c" : "c>s") + " frame header past the wire's limit; relayed unparsed");
            break;
        }
        if (way.parse.size() - at < total)
            break;
        FrameRecord record;
        record.toClient = toClient;
        // The close notice has all bits set, so clearing the packing bit would turn it into
        // another id.
        record.id = id == kCloseNotice ? id : (id & ~kPackedBit);
        record.length = total;
        record.connection = link.number;
        if (!(id & kPackedBit) || id == kCloseNotice)
            for (uint32_t offset = HeaderSize(id); offset + 4 <= total && record.words.size() < kRecordedWords;
                 offset += 4)
                record.words.push_back(Le32(head + offset));
        Record(record);
        std::vector<uint8_t> bytes(head, head + total);
        // Frames queue behind held ones even once the delay is back to 0, which keeps their order.
        // One held at 1000 with a delay of 500 is due at 1500; one cut at 1100 without delay still
        // waits behind it.
        if (toClient && (m_delayMs > 0 || !way.held.empty()))
            way.held.push_back(Held{std::move(bytes), NowMs() + m_delayMs});
        else
            way.out.insert(way.out.end(), bytes.begin(), bytes.end());
        at += total;
    }
    if (way.broken) {
        way.out.insert(way.out.end(), way.parse.begin() + long(at), way.parse.end());
        way.parse.clear();
        return;
    }
    way.parse.erase(way.parse.begin(), way.parse.begin() + long(at));
}

void CFrameProxy::Flush(Link& link, int64_t now)
{
    while (!link.down.held.empty() && link.down.held.front().due <= now) {
        std::vector<uint8_t>& bytes = link.down.held.front().bytes;
        link.down.out.insert(link.down.out.end(), bytes.begin(), bytes.end());
        link.down.held.erase(link.down.held.begin());
    }
    // Injected bytes go to the first link flushed with nothing held, and do not pass through Cut,
    // so they appear neither in m_frames nor in the transcript.
    if (!m_inject.empty() && link.down.held.empty()) {
        link.down.out.insert(link.down.out.end(), m_inject.begin(), m_inject.end());
        m_inject.clear();
    }
    auto pass = [](int fd, std::vector<uint8_t>& out) {
        while (!out.empty()) {
            const ssize_t n = send(fd, out.data(), out.size(), MSG_NOSIGNAL);
            // What the socket does not take stays in out, and Run then asks poll for POLLOUT.
            if (n <= 0)
                return;
            out.erase(out.begin(), out.begin() + n);
        }
    };
    pass(link.client, link.down.out);
    pass(link.server, link.up.out);
}

void CFrameProxy::Record(const FrameRecord& record)
{
    m_frames.push_back(record);
    if (!m_transcript)
        return;
    std::fprintf(m_transcript, "%8.3f %s 0x%08X len %u", double(NowMs() - m_start) / 1000,
                 record.toClient ? "s>c" : "c>s", record.id, record.length);
    for (uint32_t word : record.words)
        std::fprintf(m_transcript, " %X", word);
    std::fputc('\n', m_transcript);
    std::fflush(m_transcript);
}

// Flushing with the largest time releases every held frame whatever its delay. m_clientClosed
// stays true from the first ended link on.
void CFrameProxy::EndLink(Link& link)
{
    if (link.ended)
        return;
    // What the server still had for the client is given before the client's side closes.
    Flush(link, INT64_MAX);
    close(link.client);
    close(link.server);
    link.ended = true;
    m_clientClosed = true;
    if (m_transcript) {
        std::fprintf(m_transcript, "%8.3f connection %d closed\n", double(NowMs() - m_start) / 1000, link.number);
        std::fflush(m_transcript);
    }
}

// The test runs with m_lock held, so it must look only at the frames it is given; calling Count or
// Frames from it would lock the mutex twice.
bool CFrameProxy::WaitFor(const std::function<bool(const std::vector<FrameRecord>&)>& test, int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return test(m_frames); });
}

std::vector<FrameRecord> CFrameProxy::Frames()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_frames;
}

// The id is compared as recorded, without the packing bit but with the reply bit: a packed reply
// 0xC000B014 counts under 0x8000B014.
int CFrameProxy::Count(uint32_t id, bool toClient)
{
    std::lock_guard<std::mutex> hold(m_lock);
    int count = 0;
    for (const FrameRecord& record : m_frames)
        count += record.id == id && record.toClient == toClient;
    return count;
}

bool CFrameProxy::ClientClosed()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_clientClosed;
}

void CFrameProxy::SetServerDelay(int delayMs)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_delayMs = delayMs;
}

void CFrameProxy::InjectToClient(const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_inject.insert(m_inject.end(), bytes.begin(), bytes.end());
    }
    const char byte = 0;
    (void)!write(m_wake[1], &byte, 1);
}

void CFrameProxy::Note(const std::string& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    WriteNote(text);
}

// Expects m_lock to be held already: Note takes it, and Cut runs on the worker, which has it.
void CFrameProxy::WriteNote(const std::string& text)
{
    if (!m_transcript)
        return;
    std::fprintf(m_transcript, "%8.3f note %s\n", double(NowMs() - m_start) / 1000, text.c_str());
    std::fflush(m_transcript);
}
