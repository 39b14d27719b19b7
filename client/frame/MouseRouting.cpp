/*
 * Maps mouse event bits to handler slots and spaces events out; a refused event leaves the
 * recorded tick unchanged.
 */
#include "client/frame/MouseRouting.h"

int MouseSlotOf(UINT kind)
{
    for (int slot = 0; slot < kMouseSlots; ++slot) {
        if (kind & (1u << slot))
            return slot;
    }
    return -1;
}

bool CTickGuard::Accept(DWORD now)
{
    if (!IsClear(now))
        return false;
    Record(now);
    return true;
}

CTickGuard& TheMoveThrottle()
{
    static CTickGuard throttle(kMoveThrottleMs);
    return throttle;
}
