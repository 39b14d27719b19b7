/*
 * Looks names up on worker threads, with one current lookup whose answer is handed over when
 * polled. Start puts host and asker into a shared Job, the worker fills it in and posts a wake-up,
 * and Poll joins the worker and copies the result out. A job given up moves to m_stopped, where
 * Reap joins it once it is done.
 */
#include "host/net/HostResolver.h"

#include "host/kernel/sync.h"
#include "host/user/winuser.h"

#include <mutex>
#include <string>
#include <system_error>
#include <thread>

struct CHostResolver::Job {
    std::string host;
    DWORD asker = 0;
    std::mutex lock;  // guards done, error and address
    bool done = false;
    int error = 0;
    in_addr_t address = 0;
    std::thread worker;

    bool IsDone()
    {
        std::lock_guard<std::mutex> guard(lock);
        return done;
    }
};

CHostResolver::~CHostResolver()
{
    Stop();
    Reap(true);
}

BOOL CHostResolver::Start(LPCSTR host)
{
    Stop();
    Reap(false);
    auto job = std::make_shared<Job>();
    job->host = host ? host : "";
    job->asker = GetCurrentThreadId();
    Lookup lookup = m_lookup;
    try {
        // The worker holds only its own job; the answer is posted, never pushed into the asker.
        job->worker = std::thread([job, lookup] {
            in_addr_t address = 0;
            int error = lookup(job->host.c_str(), &address);
            {
                std::lock_guard<std::mutex> guard(job->lock);
                job->error = error;
                job->address = address;
                job->done = true;
            }
            PostThreadMessage(job->asker, WM_NULL, 0, 0);
        });
    } catch (const std::system_error&) {
        return FALSE;
    }
    m_job = std::move(job);
    return TRUE;
}

CHostResolver::State CHostResolver::Poll(int* error, in_addr_t* address)
{
    Reap(false);
    if (!m_job)
        return State::Idle;
    if (!m_job->IsDone())
        return State::Running;
    // The worker sets done just before its closing post, so there is little left to wait for. The
    // join has to come before the reset, because destroying a std::thread that is still joinable
    // terminates the process.
    m_job->worker.join();
    if (error)
        *error = m_job->error;
    if (address)
        *address = m_job->address;
    m_job.reset();
    return State::Done;
}

void CHostResolver::Stop()
{
    if (m_job)
        m_stopped.push_back(std::move(m_job));
    m_job.reset();
    Reap(false);
}

// With wait false, jobs still running stay in the list for a later call; with wait true, the join
// blocks until each lookup returns.
void CHostResolver::Reap(bool wait)
{
    for (auto it = m_stopped.begin(); it != m_stopped.end();) {
        if (!wait && !(*it)->IsDone()) {
            ++it;
            continue;
        }
        (*it)->worker.join();
        it = m_stopped.erase(it);
    }
}
