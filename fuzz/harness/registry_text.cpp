// The registry store's text: parsed whatever it holds, written back, and parsed again, which
// must give the same text (the store's file survives a load and a save).

#include "fuzz/support/FuzzSupport.h"
#include "host/kernel/regtext.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CRegTextReport report;
    CRegNode top = ParseRegistryText(text, report);
    std::string written = FormatRegistryText(top);
    CRegTextReport again;
    CRegNode reread = ParseRegistryText(written, again);
    if (again.m_nDamagedLines != 0 || FormatRegistryText(reread) != written)
        std::abort();
    return 0;
}
