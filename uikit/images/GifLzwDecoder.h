#pragma once
// The LZW decoder of GIF image data (variable code width from the minimum code size + 1 up to
// 12 bits, clear and end codes). Every code is checked against the table; the tables belong to
// the object, so decoders never share state.

#include "host/base/windef.h"

#include <cstddef>

class CGifLzwDecoder {
public:
    // Decodes into out (outSize indices). False for a bad minimum code size or a code that names
    // no table entry. Data that end before out is full leave the rest as it was; codes after out
    // is full are ignored.
    bool Decode(int minCodeSize, const BYTE* data, size_t size, BYTE* out, size_t outSize);

private:
    static constexpr int kMaxCodes = 4096;
    WORD m_prefix[kMaxCodes] = {};
    BYTE m_suffix[kMaxCodes] = {};
    BYTE m_stack[kMaxCodes + 1] = {};
};
