#pragma once
// Which pages of a block of private anonymous memory (what calloc hands out for a surface) the
// process has never touched. Such a page reads as zero without being there, so a copy between
// two surfaces can leave it alone where the other side holds zeros too: the result is the same,
// and the page is neither mapped (which costs more than copying it) nor resident. The kernel's
// page map tells; where it cannot be read, no page counts as untouched.

#include "host/base/windef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CUntouchedPages {
public:
    // Reads the state of the pages under [begin, end).
    CUntouchedPages(const BYTE* begin, const BYTE* end);
    // True when every page under [p, p + n) was untouched when this object was made.
    bool Untouched(const BYTE* p, size_t n) const;
    // Bytes from p to the next page boundary.
    static size_t ToPageEnd(const BYTE* p);

private:
    uintptr_t m_first = 0;  // number of the first page read
    std::vector<uint64_t> m_entries;  // page map entries from m_first on (empty when unknown)
};
