#pragma once
// Runs a handler on this thread while another thread holds the table lock whenever the handler
// does not, as if a round of the render thread painted at every moment it could. The holder lets
// go only while the handler waits for the lock, and takes it back the moment the handler lets go
// (the handler goes on only then). So whatever painted state the handler changes outside its own
// holds changes under the holder's eyes: the holder reads it all along and reports a change.
// Each time the handler waits, the holder also tries the sprite-list lock, as the render thread
// takes it inside the table lock: a handler that waits for the table lock holding the sprite-list
// lock takes them the wrong way round. No timing is involved: each side moves on only when the
// other has reached its step.
#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

struct TableLockProbe {
    int holds = 0;                // times the handler took the lock from the holder
    bool changedOutside = false;  // the painted state changed while the holder held the lock
    bool waitedInsideSprites = false;  // the handler waited for the table lock with the sprites locked
};

inline TableLockProbe ProbeTableLock(const std::function<void()>& handler,
                                     const std::function<std::vector<long long>()>& painted,
                                     CAnimSpriteList* sprites = nullptr)
{
    const DWORD self = GetCurrentThreadId();
    std::atomic<bool> held{false}, returned{false}, changed{false}, inverted{false};
    std::atomic<int> releases{0}, reholds{0}, holds{0};
    // The handler, having let go entirely, waits until the holder holds the lock again.
    TheTableLock().SetReleaseHook([&](DWORD thread) {
        if (thread != self)
            return;
        const int release = ++releases;
        while (reholds < release)
            std::this_thread::yield();
    });
    std::thread holder([&] {
        TheTableLock().Lock();
        std::vector<long long> seen = painted();
        held = true;
        for (;;) {
            if (painted() != seen)
                changed = true;
            if (returned)
                break;
            if (!TheTableLock().IsWaiting(self)) {
                std::this_thread::yield();
                continue;
            }
            ++holds;
            if (sprites != nullptr) {
                if (sprites->TryLock())
                    sprites->Unlock();
                else
                    inverted = true;
            }
            TheTableLock().Unlock();
            while (releases == reholds)
                std::this_thread::yield();
            TheTableLock().Lock();
            seen = painted();
            ++reholds;
        }
        // The handler's last change may have come after the last look.
        if (painted() != seen)
            changed = true;
        TheTableLock().Unlock();
    });
    while (!held)
        std::this_thread::yield();
    handler();
    returned = true;
    holder.join();
    TheTableLock().SetReleaseHook(nullptr);
    return TableLockProbe{holds.load(), changed.load(), inverted.load()};
}
