/*
 * Both functions dispatch queued messages one by one through DispatchOne; PumpUntil also waits for
 * more in short steps.
 */
#include "tests/support/MessagePump.h"

#include "host/kernel/clock.h"
#include "host/user/hostwait.h"
#include "host/user/winuser.h"

namespace {

bool DispatchOne()
{
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    ULONGLONG deadline = SystemClock().TickCount() + ULONGLONG(timeoutMs);
    for (;;) {
        // done() is tested after each message, so those behind the one that satisfied it stay
        // queued. The deadline is checked only once the queue is empty.
        while (DispatchOne()) {
            if (done())
                return true;
        }
        if (done())
            return true;
        if (SystemClock().TickCount() >= deadline)
            return false;
        WaitForThreadMessage(10);
    }
}

void PumpPending()
{
    while (DispatchOne()) {
    }
}
