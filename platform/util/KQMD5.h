#pragma once
// The MD5 message digest of RFC 1321 as a context class, and a one-shot digest of a buffer.

#include "host/base/windef.h"

class CKQMD5 {
public:
    CKQMD5();  // empty buffer and count, the RFC's initial state
    virtual ~CKQMD5();

    void Update(const void* data, size_t length);
    // Pads with 0x80 and zeros to 56 bytes modulo 64, appends the bit count (8 bytes,
    // little-endian) and writes the four state words little-endian. The context is not cleared.
    void Final(BYTE digest[16]);
    // Wipes buffer, count and state (what the message leaves behind); Update needs a new context.
    void Clear();

private:
    void Transform(const BYTE block[64]);

    BYTE m_buffer[64];
    DWORD m_count[2];  // bits, low word first
    DWORD m_state[4];
};

void MD5Buffer(BYTE digest[16], const void* data, size_t length);
