#pragma once
// A small linear congruential generator with its own state, so each user gets an independent
// sequence without touching the runtime's shared generator.

#include "host/base/windef.h"

class CKQRandom {
public:
    CKQRandom();  // seeds itself with Randomize
    virtual ~CKQRandom();

    // state = calendar seconds x tick count x low 32 bits of the processor's cycle counter.
    void Randomize();
    void SetSeed(DWORD seed) { m_dwState = seed; }
    DWORD GetState() const { return m_dwState; }
    // state = state x 22695477 + 1; returns bits 16 to 30 of the new state (0..32767).
    int Next();
    // Next() % n as a signed remainder; n 0 is refused with 0 and a log line.
    int NextBelow(int n);

private:
    DWORD m_dwState = 0;
};
