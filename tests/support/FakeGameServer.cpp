/*
 * Plays a scripted server for one client connection. The builder calls only queue steps; Start()
 * launches the thread that accepts the client and runs them in order until one returns false. The
 * step list is not locked, so the script has to be complete before Start(). Received frames,
 * failures, the go-ahead count and the done flag are shared with the test under m_lock, and
 * m_changed wakes waiters on either side.
 */
#include "tests/support/FakeGameServer.h"

#include "tests/support/LoopbackListener.h"

#include <sys/socket.h>
#include <zlib.h>

using namespace testnet;

std::string BuildFrame(uint32_t id, const std::string& body, std::optional<uint32_t> extra)
{
    std::string bytes;
    PutU32(bytes, id);
    PutU32(bytes, uint32_t(body.size()));
    // The length field leaves out the extra word: a 4-byte body with one states 4 but takes 16
    // bytes on the wire.
    if (extra)
        PutU32(bytes, *extra);
    return bytes + body;
}

std::string BuildCompressedFrame(uint32_t id, const std::string& body, std::optional<uint32_t> extra,
                                 std::optional<uint32_t> statedLength)
{
    uLongf size = compressBound(uLong(body.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
              uLong(body.size()), Z_BEST_COMPRESSION);
    // compress2 has lowered size from the upper bound to the bytes written, so this drops the
    // unused tail.
    packed.resize(size);
    std::string compressed;
    PutU32(compressed, statedLength ? *statedLength : uint32_t(body.size()));
    return BuildFrame(id | 0x40000000u, compressed + packed, extra);
}

CFakeGameServer::CFakeGameServer()
{
    m_listener = Listen(&m_port);
}

CFakeGameServer::~CFakeGameServer()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        m_continues += 1000;  // releases any pause
    }
    m_changed.notify_all();
    // Shutdown ends a read the script thread is blocked in, so the join can finish. The
    // descriptors are closed only after the join, when that thread no longer uses them.
    if (m_client >= 0)
        shutdown(m_client, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    CloseFd(m_client);
    CloseFd(m_listener);
}

CFakeGameServer& CFakeGameServer::Then(std::function<bool(int fd)> step, std::string name)
{
    m_steps.push_back({std::move(name), std::move(step)});
    return *this;
}

CFakeGameServer& CFakeGameServer::ExpectFrame(uint32_t id)
{
    return Then(
        [this, id](int fd) {
            if (!ReadFrame(fd))
                return false;
            // ReadFrame has released m_lock by now; the mutex is not recursive, so it cannot be
            // held across that call. Only the script thread appends, so back() is the frame just
            // read, and it stays recorded even if the id differs.
            std::lock_guard<std::mutex> guard(m_lock);
            return m_frames.back().id == id;
        },
        "expect frame 0x" + [id] { char t[16]; std::snprintf(t, sizeof(t), "%08X", id); return std::string(t); }());
}

CFakeGameServer& CFakeGameServer::ExpectFrames(int count)
{
    for (int i = 0; i < count; ++i)
        Then([this](int fd) { return ReadFrame(fd); }, "expect any frame");
    return *this;
}

CFakeGameServer& CFakeGameServer::Send(const std::string& bytes, std::vector<size_t> cuts, bool pauseBetween)
{
    return Then(
        [this, bytes, cuts, pauseBetween](int fd) {
            size_t start = 0;
            for (size_t cut : cuts) {
                // Skips cuts that would make an empty piece or go backwards, so offsets should
                // ascend. Ten bytes with cuts 3, 3, 7, 12 go out as 0-2, 3-6 and 7-9.
                if (cut <= start || cut >= bytes.size())
                    continue;
                if (!WriteAll(fd, bytes.substr(start, cut - start)))
                    return false;
                if (pauseBetween && !WaitForContinue())
                    return false;
                start = cut;
            }
            return WriteAll(fd, bytes.substr(start));
        },
        "send");
}

CFakeGameServer& CFakeGameServer::SendFrame(uint32_t id, const std::string& body, std::optional<uint32_t> extra)
{
    return Send(BuildFrame(id, body, extra));
}

CFakeGameServer& CFakeGameServer::Pause()
{
    return Then([this](int) { return WaitForContinue(); }, "pause");
}

CFakeGameServer& CFakeGameServer::ExpectClose()
{
    return Then([](int fd) { return WaitForClose(fd); }, "expect close");
}

CFakeGameServer& CFakeGameServer::Close()
{
    return Then(
        [](int fd) {
            // The descriptor stays open here because the destructor closes it.
            shutdown(fd, SHUT_RDWR);
            return true;
        },
        "close");
}

void CFakeGameServer::Start()
{
    // Call once: assigning to a std::thread that is still joinable terminates the program.
    m_thread = std::thread([this] { Run(); });
}

void CFakeGameServer::Run()
{
    m_client = Accept(m_listener, &m_stop);
    if (m_client < 0) {
        Fail("no client connected");
    } else {
        for (const Step& step : m_steps) {
            if (!step.run(m_client)) {
                Fail("step failed: " + step.name);
                break;
            }
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Set after a failed step too, so a true WaitDone() means only that the script has stopped;
    // Failures() tells whether it passed.
    m_done = true;
    m_changed.notify_all();
}

bool CFakeGameServer::ReadFrame(int fd)
{
    std::string header(8, '\0');
    if (!ReadExact(fd, header.data(), 8))
        return false;
    FakeFrame frame;
    frame.id = GetU32(header, 0);
    frame.length = GetU32(header, 4);
    if (frame.length > 0x100000)
        return false;
    if (frame.id & 0x80000000u) {
        std::string extra(4, '\0');
        if (!ReadExact(fd, extra.data(), 4))
            return false;
        frame.extra = GetU32(extra, 0);
    }
    frame.body.resize(frame.length);
    if (frame.length > 0 && !ReadExact(fd, frame.body.data(), frame.length))
        return false;
    // Locked only after the blocking reads, so the test can poll or call Continue() while a frame
    // is still arriving.
    std::lock_guard<std::mutex> guard(m_lock);
    m_frames.push_back(frame);
    m_changed.notify_all();
    return true;
}

void CFakeGameServer::Fail(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failures.push_back(text);
}

bool CFakeGameServer::WaitForContinue()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The destructor releases a pause the test never ends.
    bool released = m_changed.wait_for(lock, std::chrono::milliseconds(kPauseMs), [this] { return m_continues > 0; });
    // Go-aheads are counted, so a Continue() that comes before the pause is not lost, and each one
    // releases a single pause. A timeout or the destructor makes the step fail.
    if (released)
        --m_continues;
    return released && !m_stop;
}

void CFakeGameServer::Continue()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_continues;
    }
    m_changed.notify_all();
}

bool CFakeGameServer::WaitDone(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
}

std::vector<FakeFrame> CFakeGameServer::Frames()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames;
}

std::vector<std::string> CFakeGameServer::Failures()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_failures;
}

size_t CFakeGameServer::FrameCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames.size();
}
