#pragma once
// The thread that watches every asynchronous socket of the process and posts a window message to
// the socket's owner when an event it selected becomes ready. An event, once posted, stays quiet
// until the owner enables it again (a read enables the read events, a send that found no room
// enables the write event, selecting enables every selected event), so the owner's queue holds
// at most one notification of a kind per socket while it is not handled, and data left unread
// is announced again after the next read (level-triggered). The thread runs while sockets are
// registered; the last one leaving asks it to stop and joins it.

#include "host/base/handles.h"
#include "host/net/winsock.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CSocketPoller {
public:
    static CSocketPoller& Instance();

    // Notifications for the socket go to hwnd as message (wParam = the registration id, lParam =
    // WSAMAKESELECTREPLY(event, error)). Nothing is selected yet. 0 when the thread cannot run.
    UINT_PTR Register(SOCKET socket, HWND hwnd, UINT message);
    void Unregister(UINT_PTR id);
    // The events of interest from now on; each of them is enabled again.
    void Select(UINT_PTR id, long events);
    // Enables events again: FD_READ after a read, FD_WRITE after a send found no room.
    void Enable(UINT_PTR id, long events);
    // A connect is under way; its end is posted as FD_CONNECT with the connect's error.
    void ExpectConnect(UINT_PTR id);
    // The socket is connected or listens: its events are watched from now on. (A fresh socket is
    // not watched: the system reports it as hung up.)
    void Activate(UINT_PTR id);

    // Whether the watching thread runs (tests check that it stops with the last socket).
    bool IsRunning();

private:
    CSocketPoller() = default;

    struct Entry {
        SOCKET socket = INVALID_SOCKET;
        HWND hwnd = nullptr;
        UINT message = 0;
        long selected = 0;
        long enabled = 0;
        bool connecting = false;
        bool active = false;
    };
    struct Post {
        HWND hwnd;
        UINT message;
        UINT_PTR id;
        LPARAM lParam;
    };

    void Run();
    void Wake();
    static short PollEventsOf(const Entry& entry);
    static void Collect(UINT_PTR id, Entry& entry, short revents, std::vector<Post>& posts);
    bool StartLocked();
    void StopAndJoin();

    std::mutex m_lifeLock;  // serialises starting and stopping the thread
    std::mutex m_lock;      // guards m_entries, m_nextId, m_bStop
    std::map<UINT_PTR, Entry> m_entries;
    UINT_PTR m_nextId = 1;
    bool m_bStop = false;
    int m_wakeFd = -1;
    std::thread m_thread;  // started and joined under m_lifeLock
};
