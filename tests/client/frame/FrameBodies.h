#pragma once
// The pieces the server's frame bodies are made of in the frame tests: little-endian half-words
// and words, and names in their 20-byte fields.

#include "host/base/windef.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

inline std::string U16(uint16_t value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

// The words as the server writes them, low byte first.
inline std::string Words(std::initializer_list<DWORD> words)
{
    std::string bytes;
    for (DWORD word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(BYTE(word >> (8 * i))));
    return bytes;
}

// A name in its 20-byte field, zero-filled; a longer name is cut to the field.
inline std::string Name20(const std::string& name)
{
    std::string field(20, '\0');
    std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 20));
    return field;
}
