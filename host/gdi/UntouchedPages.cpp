#include "host/gdi/UntouchedPages.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kPage = 4096;
// A page map entry of a page that is neither present nor swapped out, nor backed by a file.
constexpr uint64_t kThereBits = (uint64_t(1) << 63) | (uint64_t(1) << 62) | (uint64_t(1) << 61);

int PageMap()
{
    // Kept open for the life of the process; -1 where the kernel has no page map.
    static const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    return fd;
}

}  // namespace

CUntouchedPages::CUntouchedPages(const BYTE* begin, const BYTE* end)
{
    if (end <= begin || sysconf(_SC_PAGESIZE) != long(kPage) || PageMap() < 0)
        return;
    m_first = reinterpret_cast<uintptr_t>(begin) / kPage;
    const uintptr_t last = (reinterpret_cast<uintptr_t>(end) - 1) / kPage;
    m_entries.resize(last - m_first + 1);
    const size_t bytes = m_entries.size() * sizeof(uint64_t);
    if (pread(PageMap(), m_entries.data(), bytes, off_t(m_first * sizeof(uint64_t))) != ssize_t(bytes))
        m_entries.clear();
}

bool CUntouchedPages::Untouched(const BYTE* p, size_t n) const
{
    if (m_entries.empty() || n == 0)
        return false;
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) / kPage;
    const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + n - 1) / kPage;
    if (first < m_first || last - m_first >= m_entries.size())
        return false;
    for (uintptr_t page = first; page <= last; ++page) {
        if (m_entries[page - m_first] & kThereBits)
            return false;
    }
    return true;
}

size_t CUntouchedPages::ToPageEnd(const BYTE* p)
{
    return kPage - reinterpret_cast<uintptr_t>(p) % kPage;
}
