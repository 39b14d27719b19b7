#pragma once
// Builds resource modules for the module and resource tests.

#include "host/kernel/respack.h"
#include "host/kernel/resource.h"

#include <map>
#include <string>
#include <vector>

inline std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// A string block in the module layout: sixteen (u16 length, bytes) entries.
inline std::vector<BYTE> StringBlock(UINT blockId, const std::map<UINT, std::string>& texts)
{
    std::vector<BYTE> block;
    for (UINT id = (blockId - 1) * 16; id < blockId * 16; ++id) {
        auto found = texts.find(id);
        std::string text = found == texts.end() ? std::string() : found->second;
        block.push_back(BYTE(text.size()));
        block.push_back(BYTE(text.size() >> 8));
        block.insert(block.end(), text.begin(), text.end());
    }
    return block;
}

inline std::string ImageText(const std::vector<BYTE>& image)
{
    return std::string(image.begin(), image.end());
}

// Recomputes the checksum after a test changed bytes behind the header.
inline void Reseal(std::vector<BYTE>& image)
{
    DWORD crc = ResPackCrc32(image.data() + RESPACK_HEADER_SIZE, image.size() - RESPACK_HEADER_SIZE);
    for (int i = 0; i < 4; ++i)
        image[24 + i] = BYTE(crc >> (8 * i));
}
