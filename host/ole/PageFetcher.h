#pragma once
// Fetches web pages for the page viewer on a worker thread of its own, so the UI thread never
// waits on the network. One page at a time: a new request replaces the one under way. Only http
// and https are fetched (redirects included); the body is bounded in size and the whole transfer
// in time. A stop or a newer request wakes the transfer under way and ends it. When a fetch ends, the result is kept under the lock and the window is told by a
// posted message. The worker stops by request and is joined by Stop() and the destructor.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

struct CFetchedPage {
    unsigned serial = 0;     // the request this answers
    bool ok = false;
    std::string url;         // the address asked for
    std::string finalUrl;    // after redirects
    std::string contentType; // as the server sent it
    std::string body;
    std::string error;       // why it failed (for the log)
};

struct CFetchLimits {
    size_t maxBytes = 1024 * 1024;
    long timeoutMs = 10000;
};

// Whether the transfer under way is no longer wanted.
struct CTransferState {
    virtual ~CTransferState() = default;
    virtual bool Abandoned() const = 0;
};

class CPageFetcher {
public:
    CPageFetcher() = default;
    ~CPageFetcher();
    CPageFetcher(const CPageFetcher&) = delete;
    CPageFetcher& operator=(const CPageFetcher&) = delete;

    // Asks for url (UTF-8); when it ends, message is posted to hwnd with wParam = the serial
    // returned here. Starts the worker on first use.
    unsigned Request(const std::string& url, const CFetchLimits& limits, HWND hwnd, UINT message);
    // Drops the request under way (its result is never posted).
    void Cancel();
    // The result of request serial once its message arrived; false when it is not the latest.
    bool TakeResult(unsigned serial, CFetchedPage& out);
    // Stops and joins the worker.
    void Stop();

private:
    void Run();
    CFetchedPage Fetch(const std::string& url, const CFetchLimits& limits, unsigned serial);
    int Perform(void* handle, const CTransferState& transfer);
    void WakeTransfer();  // m_lock held

    std::mutex m_lock;  // guards every member below except m_thread
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_pending = false;
    unsigned m_serial = 0;
    std::string m_url;
    CFetchLimits m_limits;
    HWND m_hwnd = nullptr;
    UINT m_message = 0;
    CFetchedPage m_result;
    void* m_multi = nullptr;  // the transfer under way, to wake it
    std::thread m_thread;  // started and joined by the owner's thread
};
