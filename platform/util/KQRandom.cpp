/*
 * Steps a 32-bit state by multiplication and addition, wrapping modulo 2^32, and returns its upper
 * bits. The same seed therefore repeats the same sequence.
 */
#include "platform/util/KQRandom.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"

#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

// A fast-changing 32-bit counter: the cycle counter where there is one, else nanoseconds.
DWORD CycleCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return DWORD(__rdtsc());
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return DWORD(now.tv_nsec) ^ DWORD(now.tv_sec);
#endif
}

} // namespace

CKQRandom::CKQRandom()
{
    Randomize();
}

CKQRandom::~CKQRandom() = default;

void CKQRandom::Randomize()
{
    m_dwState = DWORD(std::time(nullptr)) * GetTickCount() * CycleCounter();
}

int CKQRandom::Next()
{
    // From seed 0 the state becomes 1 and the result is 0; the next state, 22695478, gives 346.
    m_dwState = m_dwState * 22695477u + 1u;
    return int((m_dwState >> 16) & 0x7FFF);
}

int CKQRandom::NextBelow(int n)
{
    if (n == 0) {
        TheLog().Printf("【CKQRandom::NextBelow】bound 0 refused");
        return 0;
    }
    // Next() is not negative, so a negative n works like its absolute value.
    return Next() % n;
}
