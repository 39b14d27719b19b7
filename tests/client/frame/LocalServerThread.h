#pragma once
// The local game server in this process, pumped on a thread of its own while the client's
// blocking login waits on the test's thread. Its fan tables go to a folder of its own.

#include "server/GameServer.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <thread>

class CServerThread {
public:
    explicit CServerThread(const TableOptions& options) : m_server(options) {}
    ~CServerThread() { Stop(); }
    bool Start()
    {
        // The table writes its fan tables into the working folder: keep them out of the share.
        char previous[4096] = {};
        if (getcwd(previous, sizeof(previous)) == nullptr || chdir(m_folder.Path().c_str()) != 0)
            return false;
        const bool started = m_server.Start(0);
        if (chdir(previous) != 0 || !started)
            return false;
        m_thread = std::thread([this] {
            while (!m_stop)
                m_server.Pump(5);
        });
        return true;
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Only once stopped: the server is not shared with its thread.
    CGameServer& Server() { return m_server; }
    uint16_t Port() const { return m_server.Port(); }

private:
    CTempDir m_folder;
    CGameServer m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
