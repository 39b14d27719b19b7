/*
 * Turns the fan tables ini into integer lists and fingerprints the same file byte by byte. The
 * list reader walks sections mode0 to mode8 and keys color0 to color5, passing each value to the
 * blank-separated parser. The version and checksum readers open the path themselves, so no call
 * order ties the three together.
 */
#include "rules/FanTables.h"

#include "host/kernel/paths.h"
#include "host/kernel/profile.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsFanBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<int> ParseFanList(LPCSTR text)
{
    std::vector<int> values;
    const char* p = text;
    while (*p) {
        while (IsFanBlank(*p))
            ++p;
        if (*p == 0)
            break;
        // atoi stops at the first non-digit and gives 0 for a word without a number, so "12x 7"
        // yields 12 and 7.
        values.push_back(std::atoi(p));
        while (*p && !IsFanBlank(*p))
            ++p;
    }
    return values;
}

int ReadFanLists(LPCSTR path, std::vector<int> (&lists)[kFanLists])
{
    DWORD charactersRead = 0;
    for (int mode = 0; mode < kFanModes; ++mode) {
        char section[16];
        std::snprintf(section, sizeof(section), "mode%d", mode);
        for (int color = 0; color < kFanColors; ++color) {
            char key[16];
            std::snprintf(key, sizeof(key), "color%d", color);
            char value[256];
            // An absent key comes back as an empty string and so empties its list; text beyond 255
            // characters is cut.
            charactersRead += GetPrivateProfileStringA(section, key, "", value, sizeof(value), path);
            lists[mode * kFanColors + color] = ParseFanList(value);
        }
    }
    return charactersRead != 0 ? 1 : 0;
}

int ReadFanTablesVersion(LPCSTR path)
{
    return int(GetPrivateProfileIntA("Info", "Version", kDefaultFanTablesVersion, path));
}

int ComputeFanTablesChecksum(LPCSTR path)
{
    FILE* file = HostFopen(path, "rb");
    if (file == nullptr)
        return 0;
    DWORD sum = 0;  // unsigned, so a long file wraps instead of overflowing
    signed char block[1024];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0) {
        for (size_t i = 0; i < got; ++i)
            sum += DWORD(LONG(block[i]));
    }
    std::fclose(file);
    return int(sum);
}
