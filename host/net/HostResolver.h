#pragma once
// Finds a host name's IPv4 address on a worker thread, so the thread that asked keeps handling
// its messages (and can give up) while a slow name service answers. The worker posts WM_NULL to
// the asking thread when its answer is in, which wakes a wait that sleeps on the queue.
//
// A lookup cannot be cut short once the name service has it: Stop only asks the worker to drop
// its answer. A stopped worker is joined as soon as it has finished (at the next Start or Poll),
// and at the latest when the resolver goes (which then waits for the name service's own time-out).

#include "host/net/winsock.h"

#include <memory>
#include <vector>

class CHostResolver {
public:
    // The lookup the worker runs: 0 and the address, or a WinSock error.
    using Lookup = int (*)(LPCSTR host, in_addr_t* address);
    enum class State { Idle, Running, Done };

    explicit CHostResolver(Lookup lookup = ResolveHostIPv4) : m_lookup(lookup) {}
    ~CHostResolver();
    CHostResolver(const CHostResolver&) = delete;
    CHostResolver& operator=(const CHostResolver&) = delete;

    void SetLookup(Lookup lookup) { m_lookup = lookup ? lookup : ResolveHostIPv4; }
    // Starts looking host up (stopping a lookup under way). FALSE when no worker could be had.
    BOOL Start(LPCSTR host);
    // Done once the answer is in: *error 0 and *address, or the WinSock error.
    State Poll(int* error, in_addr_t* address);
    // Gives the lookup under way up: its answer is dropped.
    void Stop();

private:
    struct Job;
    void Reap(bool wait);

    Lookup m_lookup;
    std::shared_ptr<Job> m_job;                   // the lookup under way, if any
    std::vector<std::shared_ptr<Job>> m_stopped;  // given up, not joined yet
};
