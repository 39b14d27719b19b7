#pragma once
// A small deterministic source of choices for the random-model tests: the same seed gives the
// same walk on every machine and build, so a failing step can be replayed.

#include <cstdint>

class CPicks {
public:
    explicit CPicks(uint32_t seed) : m_state(seed) {}
    // A choice in [0, n), 0 when n is not positive.
    int Below(int n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return n <= 0 ? 0 : int((m_state >> 8) % uint32_t(n));
    }

private:
    uint32_t m_state;
};
