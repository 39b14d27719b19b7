#pragma once
// Two compact date-time encodings and calendar helpers. "Now" is the host clock's local time, so
// tests can fix it.
//
// Packed date-time (u32): bits 24-31 year - 1999 (modulo 256), 18-23 month, 12-17 day,
// 6-11 hour, 0-5 minute; 5 March 2008 12:30 is 0x090C531E.
// Decimal stamp (u32): the digits yyMMddHHmm, 803051230 for 5 March 2008 12:30. It is unsigned so
// that years up to 2042 fit.

#include "host/base/windef.h"

#include <ctime>

// The host clock's local time as a calendar time.
time_t HostNow();

DWORD PackDateTime(int year, int month, int day, int hour, int minute);
// Calendar record of a packed value (seconds 0; week and year day filled in).
void UnpackDateTime(DWORD packed, tm* out);
// Packed value plus seconds, through the local calendar.
DWORD AddSecondsToPacked(DWORD packed, LONGLONG seconds);
// "%04d-%02d-%02d %02d:%02d:%02d"; null when out is too small (20 bytes are needed).
LPSTR FormatPackedDateTime(DWORD packed, LPSTR out, size_t capacity);
// Year (below 100 means 2000 + it), month, day, hour and minute from a text whose numbers are
// separated by any non-digits (a sixth number is read and dropped), packed.
DWORD ParsePackedDateTime(LPCSTR text);

// Year, month, day, hour, minute and second read the same way into a calendar record or time;
// an empty or null text gives now. FALSE / -1 when the values make no calendar time.
BOOL ParseDateTimeToCalendar(LPCSTR text, tm* out);
time_t ParseDateTimeToTime(LPCSTR text);

// Decimal stamp of a calendar time (of now when it cannot be converted).
DWORD DecimalStampOf(time_t when);
BOOL DecimalStampToCalendar(DWORD stamp, tm* out);
time_t DecimalStampToTime(DWORD stamp);
// "%04d-%02d-%02d %02d:%02d:00" with year 2000 + yy; null when out is too small.
LPSTR FormatDecimalStamp(DWORD stamp, LPSTR out, size_t capacity);
DWORD ParseDecimalStamp(LPCSTR text);
// yyyyMMddHH to a calendar time; 0 gives 0.
time_t DateHourNumberToTime(DWORD number);

// %Y four-digit year, %M month, %D day, %H hour, %I minute, %S second (either letter case), %% a
// percent sign; a percent sign with any other character is dropped with it. The result is cut to
// fit out; an unconvertible time gives an empty text. Returns out (null for no buffer).
LPSTR FormatTime(time_t when, LPCSTR format, LPSTR out, size_t capacity);
