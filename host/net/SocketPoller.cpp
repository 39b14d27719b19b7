/*
 * Watches registered sockets with one poll thread and posts their ready events as window messages.
 * Callers change an entry under m_lock and then write to the eventfd, so that Run, which sleeps
 * without a time limit, rebuilds its poll list from m_entries. Collect turns the poll results into
 * posts and clears the enabled bits it reported, which stay off until Enable or Select sets them.
 * m_lifeLock is taken before m_lock and spans the thread's start and join.
 */
#include "host/net/SocketPoller.h"

#include "host/user/winuser.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// These events share POLLIN and are quieted and enabled as one; the post carries FD_READ for the
// whole group.
constexpr long kReadGroup = FD_READ | FD_OOB | FD_ACCEPT | FD_CLOSE;

} // namespace

CSocketPoller& CSocketPoller::Instance()
{
    // Never destroyed: sockets of static objects may still leave it during the process's exit.
    static CSocketPoller* poller = new CSocketPoller;
    return *poller;
}

UINT_PTR CSocketPoller::Register(SOCKET socket, HWND hwnd, UINT message)
{
    std::lock_guard<std::mutex> life(m_lifeLock);
    UINT_PTR id = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Ids count up and are not handed out twice, so a late message for an old registration
        // cannot match a newer one.
        id = m_nextId++;
        Entry entry;
        entry.socket = socket;
        entry.hwnd = hwnd;
        entry.message = message;
        m_entries[id] = entry;
    }
    if (!StartLocked()) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.erase(id);
        return 0;
    }
    return id;
}

void CSocketPoller::Unregister(UINT_PTR id)
{
    std::lock_guard<std::mutex> life(m_lifeLock);
    bool empty = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.erase(id);
        empty = m_entries.empty();
    }
    // m_lock is free again here: Run has to take it to see m_bStop, so a join under it would never
    // return.
    if (empty)
        StopAndJoin();
    else
        Wake();
}

void CSocketPoller::Select(UINT_PTR id, long events)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        it->second.selected = events;
        it->second.enabled = events;
    }
    Wake();
}

void CSocketPoller::Enable(UINT_PTR id, long events)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        // FD_READ brings back the whole group, 0x01 | 0x04 | 0x08 | 0x20 = 0x2D; the other
        // read-side bits passed alone add nothing.
        long add = (events & FD_READ) ? kReadGroup : 0;
        add |= events & FD_WRITE;
        if ((it->second.enabled & add) == add)
            return;
        it->second.enabled |= add;
    }
    Wake();
}

void CSocketPoller::ExpectConnect(UINT_PTR id)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        it->second.connecting = true;
        it->second.active = true;
    }
    Wake();
}

void CSocketPoller::Activate(UINT_PTR id)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_entries.find(id);
        if (it == m_entries.end() || it->second.active)
            return;
        it->second.active = true;
    }
    Wake();
}

bool CSocketPoller::IsRunning()
{
    std::lock_guard<std::mutex> life(m_lifeLock);
    return m_thread.joinable();
}

bool CSocketPoller::StartLocked()
{
    if (m_thread.joinable())
        return true;
    if (m_wakeFd < 0)
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Cleared before the thread exists; a flag left from the last stop would make Run return
        // at once.
        m_bStop = false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSocketPoller::StopAndJoin()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = true;
    }
    Wake();
    m_thread.join();
}

void CSocketPoller::Wake()
{
    if (m_wakeFd < 0)
        return;
    uint64_t one = 1;
    ssize_t written = write(m_wakeFd, &one, sizeof(one));
    (void)written;  // a full counter already means "wake up"
}

short CSocketPoller::PollEventsOf(const Entry& entry)
{
    short events = 0;
    if (!entry.active)
        return 0;
    if (entry.selected & entry.enabled & kReadGroup)
        events |= POLLIN;
    if (entry.connecting || (entry.selected & entry.enabled & FD_WRITE))
        events |= POLLOUT;
    return events;
}

// Turns what poll reported for one socket into notifications, quieting each event posted.
void CSocketPoller::Collect(UINT_PTR id, Entry& entry, short revents, std::vector<Post>& posts)
{
    auto post = [&](long event, int error) {
        posts.push_back({entry.hwnd, entry.message, id, WSAMAKESELECTREPLY(event, error)});
    };
    // The descriptor is not open; with both fields cleared PollEventsOf gives 0 and the socket
    // drops out of the poll list.
    if (revents & POLLNVAL) {
        entry.enabled = 0;
        entry.connecting = false;
        return;
    }
    bool failed = (revents & (POLLERR | POLLHUP)) != 0;
    if (entry.connecting && ((revents & POLLOUT) || failed)) {
        int error = 0;
        socklen_t size = sizeof(error);
        // A finished connect, good or bad, ends the wait for POLLOUT; SO_ERROR tells which it was,
        // with 0 for success.
        getsockopt(entry.socket, SOL_SOCKET, SO_ERROR, &error, &size);
        // With this cleared, a socket that is still writable gets its FD_WRITE on a later round,
        // after FD_CONNECT.
        entry.connecting = false;
        if (entry.selected & FD_CONNECT)
            post(FD_CONNECT, WsaErrorFromErrno(error));
        if (error != 0)
            return;
    } else if ((revents & POLLOUT) && (entry.selected & entry.enabled & FD_WRITE)) {
        post(FD_WRITE, 0);
        // Without this, poll would return at once for as long as there is room and flood the owner
        // with messages.
        entry.enabled &= ~FD_WRITE;
    }
    bool readable = (revents & POLLIN) || failed;
    if (readable && (entry.selected & entry.enabled & kReadGroup)) {
        // Whether the read is data, a connection to accept, the end of the stream or an error is
        // decided by the owner when it takes the notification.
        post(FD_READ, 0);
        entry.enabled &= ~kReadGroup;
    } else if (failed && !(entry.selected & entry.enabled & kReadGroup)) {
        // Nothing left to tell about this socket until the owner selects again.
        entry.enabled &= ~FD_WRITE;
    }
}

void CSocketPoller::Run()
{
    std::vector<pollfd> fds;
    std::vector<UINT_PTR> ids;
    std::vector<Post> posts;
    for (;;) {
        fds.clear();
        ids.clear();
        // Slot 0 is the eventfd, so the socket in fds[i] belongs to ids[i - 1].
        fds.push_back({m_wakeFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_bStop)
                return;
            for (const auto& [id, entry] : m_entries) {
                short events = PollEventsOf(entry);
                // poll reports errors and hang-ups even when no event is asked for, so an idle
                // socket is left out altogether instead of being listed with 0.
                if (events == 0)
                    continue;
                fds.push_back({entry.socket, events, 0});
                ids.push_back(id);
            }
        }
        if (poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            continue;  // interrupted: look again
        if (fds[0].revents & POLLIN) {
            // Reading sets the counter back to 0; otherwise the next poll would return at once.
            // Several wakes before the read count as one.
            uint64_t count = 0;
            ssize_t got = read(m_wakeFd, &count, sizeof(count));
            (void)got;
        }
        posts.clear();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                // The lock was free during poll, so the registration may have gone; Collect also
                // checks the current selection, not the one polled for.
                auto it = m_entries.find(ids[i - 1]);
                if (it == m_entries.end() || it->second.socket != fds[i].fd)
                    continue;
                Collect(it->first, it->second, fds[i].revents, posts);
            }
        }
        // Posted without the lock: the owner may be selecting or leaving meanwhile; a notification
        // for a registration that is gone is dropped by the owner.
        for (const Post& post : posts)
            PostMessage(post.hwnd, post.message, WPARAM(post.id), post.lParam);
    }
}
