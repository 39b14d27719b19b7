/*
 * Packs numbered texts into an in-memory resource image, registers it as the program's resources,
 * and withdraws the registration on destruction.
 */
#include "tests/support/TestStrings.h"

#include "host/kernel/module.h"
#include "host/kernel/respack.h"
#include "host/kernel/resource.h"

#include <vector>

CTestStrings::CTestStrings(const std::map<UINT, std::string>& texts)
{
    // Strings are stored in blocks of sixteen: block (id >> 4) + 1, entry id & 15, each entry a
    // 16-bit length and the bytes.
    std::map<UINT, std::vector<std::string>> blocks;
    for (const auto& [id, text] : texts) {
        // Id 29936 goes to block 1872, entry 0; id 5 goes to block 1, entry 5.
        std::vector<std::string>& block = blocks[(id >> 4) + 1];
        // Entries carry no id, only their position, so all sixteen must be written; an unused one
        // becomes a zero length.
        block.resize(16);
        block[id & 15] = text;
    }
    CResourcePackWriter writer;
    for (const auto& [blockId, entries] : blocks) {
        std::vector<BYTE> data;
        for (const std::string& text : entries) {
            data.push_back(BYTE(text.size() & 0xFF));
            data.push_back(BYTE(text.size() >> 8));
            data.insert(data.end(), text.begin(), text.end());
        }
        writer.Add(ResKey::Id(RT_ID_STRING), ResKey::Id(blockId), 0x0804, data);
    }
    std::vector<BYTE> image = writer.Build();
    RegisterExecutableResources(image.data(), image.size());
    InstallResourceStringLoader();
}

CTestStrings::~CTestStrings()
{
    RegisterExecutableResources(nullptr, 0);
}
