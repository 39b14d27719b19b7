#pragma once
// Levels and stages from day counts and values, rounding, tick differences and process memory.

#include "host/base/windef.h"

#include <ctime>

// Level 0-12 for a count of days, with the lower bounds 1, 300, 610, 930, 1260, 1600, 1950, 2310,
// 2680, 3060, 3450 and 3850 for levels 1 to 12; and the lower bound of a level (0 for level 0 and
// below, the bound of 12 above it).
int LevelFromDays(int days);
int LevelMinimumDays(int level);
// The level of the whole days from start to now (0 = the host clock's now); 0 before start.
int LevelSince(time_t start, time_t now = 0);
// 5 below 930 days, 10 below 1950, 15 below 3060, else 20.
int StageFromDays(int days);
int StageSince(time_t start, time_t now = 0);
// Level 0-20 with the lower bounds 1, then 500 doubling up to 131072000 (levels 2 to 20).
int LevelFromValue(DWORD value);
DWORD LevelMinimumValue(int level);

// Nearest u32: below 0.5 (and NaN) gives 0, from 4294967294.5 on gives 0xFFFFFFFF.
DWORD DoubleToU32Rounded(double value);
// |GetTickCount() - start| across the counter's wrap.
DWORD TicksSince(DWORD start);
// Resident set size and its peak, in bytes; FALSE when they cannot be read.
BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peakWorkingSet);
