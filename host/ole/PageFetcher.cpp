/*
 * Fetches pages over HTTP on one worker thread and posts a window message when a page is ready.
 * Request stores the address under m_lock, raises m_serial and wakes Run, which copies the
 * request, calls Fetch without the lock and keeps the page only if the serial is still current.
 * The window gets that serial in WPARAM and collects the page with TakeResult. A newer Request or
 * a Cancel changes the serial, which also ends the running transfer; Stop ends the thread for
 * good.
 */
#include "host/ole/PageFetcher.h"

#include "host/lazy/LazyLibrary.h"
#include "host/user/winuser.h"

#include <cstdio>
#include <functional>
#include <curl/curl.h>

namespace {

void LogFetch(const char* method, const char* text, const std::string& detail)
{
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", method, text, detail.c_str());
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (CurlLibrary().Load(nullptr))
            curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// The longest wait before Perform looks at Abandoned again when no wakeup comes.
constexpr int kPollMs = 100;

struct CTransfer : CTransferState {
    std::string* body = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
    // Asks whether the request was replaced or the fetcher is stopping.
    std::function<bool()> abandoned;
    bool Abandoned() const override { return abandoned(); }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<CTransfer*>(user);
    size_t bytes = size * count;
    // body never grows past maxBytes, so the subtraction cannot wrap, while adding the sizes
    // could. With a bound of 1000 and 900 held, 100 bytes pass and 101 do not.
    if (bytes > transfer->maxBytes - transfer->body->size()) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->body->append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<CTransfer*>(user);
    return transfer->abandoned() ? 1 : 0;
}

}  // namespace

// Runs the transfer in steps, so a stop or a newer request ends it at once (the waker interrupts
// the wait) instead of at the next progress call.
int CPageFetcher::Perform(void* handle, const CTransferState& transfer)
{
    CURL* curl = static_cast<CURL*>(handle);
    CURLM* multi = curl_multi_init();
    if (!multi)
        return int(CURLE_OUT_OF_MEMORY);
    curl_multi_add_handle(multi, curl);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_multi = multi;
    }
    // Stays in force when the loop ends before curl reports a result, so an abandoned transfer
    // never counts as a success.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running && !transfer.Abandoned()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running)
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;
    {
        // Cleared under the lock before the cleanup, or WakeTransfer could wake a handle already
        // freed.
        std::lock_guard<std::mutex> guard(m_lock);
        m_multi = nullptr;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return int(code);
}

// The caller holds m_lock, which keeps m_multi alive during the call.
void CPageFetcher::WakeTransfer()
{
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

CPageFetcher::~CPageFetcher()
{
    Stop();
}

// The thread starts with the first request. Only the newest request is kept, and after Stop none
// is fetched, though a serial still comes back.
unsigned CPageFetcher::Request(const std::string& url, const CFetchLimits& limits, HWND hwnd, UINT message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_thread.joinable() && !m_stop)
        m_thread = std::thread([this] { Run(); });
    m_url = url;
    m_limits = limits;
    m_hwnd = hwnd;
    m_message = message;
    m_pending = true;
    ++m_serial;
    WakeTransfer();
    m_wake.notify_all();
    return m_serial;
}

// The raised serial outdates both a running fetch and a finished page not yet taken.
void CPageFetcher::Cancel()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_serial;
    m_pending = false;
    WakeTransfer();
}

bool CPageFetcher::TakeResult(unsigned serial, CFetchedPage& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The first test refuses a request since replaced or cancelled, the second a page that has not
    // arrived yet.
    if (serial != m_serial || m_result.serial != serial)
        return false;
    out = std::move(m_result);
    m_result = {};
    return true;
}

void CPageFetcher::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        WakeTransfer();
        m_wake.notify_all();
    }
    // Joined with the lock released, because the worker needs it to see m_stop and leave.
    if (m_thread.joinable())
        m_thread.join();
}

void CPageFetcher::Run()
{
    InitCurlOnce();
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stop || m_pending; });
        if (m_stop)
            return;
        m_pending = false;
        std::string url = m_url;
        CFetchLimits limits = m_limits;
        unsigned serial = m_serial;
        // Fetch must run unlocked: its abandoned check takes m_lock itself and would deadlock.
        guard.unlock();
        CFetchedPage page = Fetch(url, limits, serial);
        guard.lock();
        if (m_stop)
            return;
        if (serial != m_serial)
            continue;  // replaced or cancelled while it ran
        m_result = std::move(page);
        // Posted after the result is stored, so the receiver finds it; posting does not wait for
        // the window thread while the lock is held.
        PostMessage(m_hwnd, m_message, WPARAM(serial), 0);
    }
}

CFetchedPage CPageFetcher::Fetch(const std::string& url, const CFetchLimits& limits, unsigned serial)
{
    CFetchedPage page;
    page.serial = serial;
    page.url = url;
    std::string missing;
    if (!CurlLibrary().Load(&missing)) {
        page.error = "the transfer library cannot be loaded: " + missing;
        LogFetch("CPageFetcher::Fetch", page.error.c_str(), url);
        return page;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        page.error = "no transfer handle";
        return page;
    }
    CTransfer transfer;
    transfer.body = &page.body;
    transfer.maxBytes = limits.maxBytes;
    transfer.abandoned = [this, serial] {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_stop || serial != m_serial;
    };
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot lead the fetch to a file
    // address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    // Works on the announced length only; WriteBody stops a body that grows past the bound
    // unannounced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    CURLcode code = CURLcode(Perform(curl, transfer));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // type and effective point into memory of the curl handle, so both are copied before the
    // cleanup.
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        page.contentType = type;
    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        page.finalUrl = effective;
    curl_easy_cleanup(curl);
    if (transfer.Abandoned()) {
        page.error = "stopped";
        return page;  // nobody waits for it: no log line
    }
    // A refusal by WriteBody reaches code as a plain write error, so the flag is tested first.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        page.error = "the page is larger than the bound";
    } else if (code != CURLE_OK) {
        page.error = message[0] ? message : curl_easy_strerror(code);
    } else if (status >= 400) {
        page.error = "the server answered " + std::to_string(status);
    } else {
        page.ok = true;
    }
    if (!page.ok) {
        LogFetch("CPageFetcher::Fetch", page.error.c_str(), url);
        page.body.clear();
    }
    return page;
}
