/*
 * Conversions from days or values to levels and stages, along with rounding, tick distances and
 * the memory figures of this process. The Since functions reduce two times to whole days and pass
 * them to the matching FromDays function.
 */
#include "platform/util/NumberUtil.h"

#include "host/kernel/clock.h"
#include "platform/util/DateUtil.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Entry i is the first day count of level i + 1.
const int kDayBounds[12] = {1, 300, 610, 930, 1260, 1600, 1950, 2310, 2680, 3060, 3450, 3850};

int WholeDays(time_t start, time_t now)
{
    // A now of 0 stands for the current time.
    if (now == 0)
        now = HostNow();
    if (now <= start)
        return 0;
    double days = std::difftime(now, start) / 86400.0;
    // Capped before the cast, as converting a double beyond int's range is undefined.
    return days > 2e9 ? 2000000000 : int(days);
}

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
bool StatusValue(const char* name, SIZE_T& bytes)
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr)
        return false;
    char line[256];
    bool found = false;
    size_t length = std::strlen(name);
    while (!found && std::fgets(line, sizeof(line), file)) {
        unsigned long long kb = 0;
        // The colon test keeps a name from matching a longer one that begins with it.
        if (std::strncmp(line, name, length) == 0 && line[length] == ':' &&
            std::sscanf(line + length + 1, "%llu", &kb) == 1) {
            bytes = SIZE_T(kb * 1024);
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

} // namespace

int LevelFromDays(int days)
{
    // 650 days pass the bounds 1, 300 and 610 but not 930, giving level 3; 0 or fewer give level
    // 0.
    int level = 0;
    while (level < 12 && days >= kDayBounds[level])
        ++level;
    return level;
}

int LevelMinimumDays(int level)
{
    if (level <= 0)
        return 0;
    return kDayBounds[(level > 12 ? 12 : level) - 1];
}

int LevelSince(time_t start, time_t now)
{
    return LevelFromDays(WholeDays(start, now));
}

int StageFromDays(int days)
{
    // The limits are the first days of levels 4, 7 and 10 in kDayBounds.
    if (days < 930)
        return 5;
    if (days < 1950)
        return 10;
    if (days < 3060)
        return 15;
    return 20;
}

int StageSince(time_t start, time_t now)
{
    return StageFromDays(WholeDays(start, now));
}

int LevelFromValue(DWORD value)
{
    int level = 0;
    while (level < 20 && value >= LevelMinimumValue(level + 1))
        ++level;
    return level;
}

DWORD LevelMinimumValue(int level)
{
    if (level <= 0)
        return 0;
    if (level == 1)
        return 1;
    // Doubles from 500 at level 2; the cap at level 20 gives 131072000, which fits 32 bits.
    return 500u << ((level > 20 ? 20 : level) - 2);
}

DWORD DoubleToU32Rounded(double value)
{
    // Written as a negation so that NaN also gives 0.
    if (!(value >= 0.5))
        return 0;
    if (value >= 4294967294.5)
        return 0xFFFFFFFF;
    return DWORD(std::floor(value + 0.5));
}

DWORD TicksSince(DWORD start)
{
    DWORD now = GetTickCount();
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32. Taking the
    // smaller direction keeps a start slightly ahead of now small too, but distances beyond 2^31
    // ticks come out shorter.
    DWORD forward = now - start;
    DWORD backward = start - now;
    return forward < backward ? forward : backward;
}

BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peakWorkingSet)
{
    SIZE_T current = 0;
    SIZE_T peak = 0;
    // Both figures are read before either output is written, so a failure leaves the caller's
    // values alone.
    if (!StatusValue("VmRSS", current) || !StatusValue("VmHWM", peak))
        return FALSE;
    if (workingSet)
        *workingSet = current;
    if (peakWorkingSet)
        *peakWorkingSet = peak;
    return TRUE;
}
