#pragma once
// Runs the calling thread's messages until a condition holds, for tests of code that answers
// through the message loop (socket notifications, posted work). Bounded by real time, so a broken
// test ends; the host clock is not touched.

#include <functional>

// Dispatches waiting messages and waits for more until done() is true; false when timeoutMs real
// milliseconds passed first.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Dispatches the messages already waiting (and those they cause) without waiting for more.
void PumpPending();
