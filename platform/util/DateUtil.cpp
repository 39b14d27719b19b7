/*
 * Converts between calendar records, time_t, two packed 32-bit forms and text. Text input passes
 * through ReadNumbers and FullYear, and Calendar builds the records that mktime then turns into
 * local time. Conversions that go through mktime carry out-of-range fields over into a real date,
 * while those that only pack or unpack keep the fields as given. The current time comes from
 * HostNow.
 */
#include "platform/util/DateUtil.h"

#include "host/base/gbk.h"
#include "host/kernel/clock.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Up to count numbers separated by any non-digits; missing ones stay 0.
void ReadNumbers(LPCSTR text, int* numbers, int count)
{
    for (int i = 0; i < count; ++i)
        numbers[i] = 0;
    LPCSTR p = text ? text : "";
    for (int i = 0; i < count; ++i) {
        while (*p && !(*p >= '0' && *p <= '9'))
            ++p;
        if (*p == 0)
            return;
        long long value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Stops taking digits once the value has nine of them, so the result is at most
            // 999999999 and fits an int. Further digits are skipped, not treated as a new number.
            if (value < 100000000)
                value = value * 10 + (*p - '0');
        }
        numbers[i] = int(value);
    }
}

int FullYear(int year)
{
    // 8 becomes 2008 and 99 becomes 2099. A missing year, read as 0, becomes 2000.
    return year < 100 ? 2000 + year : year;
}

tm Calendar(int year, int month, int day, int hour, int minute, int second)
{
    tm value{};
    value.tm_year = year - 1900;
    value.tm_mon = month - 1;
    value.tm_mday = day;
    value.tm_hour = hour;
    value.tm_min = minute;
    value.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies. A fixed 0 would shift summer times
    // by the saving.
    value.tm_isdst = -1;
    return value;
}

bool LocalCalendar(time_t when, tm& out)
{
    return localtime_r(&when, &out) != nullptr;
}

DWORD StampOf(const tm& value)
{
    DWORD yy = DWORD((value.tm_year + 1900) % 100);
    return yy * 100000000u + DWORD(value.tm_mon + 1) * 1000000u + DWORD(value.tm_mday) * 10000u +
           DWORD(value.tm_hour) * 100u + DWORD(value.tm_min);
}

} // namespace

time_t HostNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    tm value = Calendar(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return mktime(&value);
}

DWORD PackDateTime(int year, int month, int day, int hour, int minute)
{
    // Each field is masked so that it cannot spill into its neighbour. The year wraps after 256
    // years, so 2255 packs like 1999.
    return (DWORD(year - 1999) & 0xFF) << 24 | (DWORD(month) & 0x3F) << 18 | (DWORD(day) & 0x3F) << 12 |
           (DWORD(hour) & 0x3F) << 6 | (DWORD(minute) & 0x3F);
}

void UnpackDateTime(DWORD packed, tm* out)
{
    if (out == nullptr)
        return;
    *out = Calendar(1999 + int(packed >> 24), int((packed >> 18) & 0x3F), int((packed >> 12) & 0x3F),
                    int((packed >> 6) & 0x3F), int(packed & 0x3F), 0);
    // Week day and year day without moving the fields (timegm never applies a zone).
    tm copy = *out;
    // timegm may normalise the copy, for example turning 31 February into a March date. Just the
    // two derived days are taken from it, so out keeps the packed fields.
    if (timegm(&copy) != time_t(-1)) {
        out->tm_wday = copy.tm_wday;
        out->tm_yday = copy.tm_yday;
    }
}

DWORD AddSecondsToPacked(DWORD packed, LONGLONG seconds)
{
    tm value{};
    UnpackDateTime(packed, &value);
    value.tm_isdst = -1;
    time_t when = mktime(&value);
    // A value that cannot be converted comes back unchanged.
    if (when == time_t(-1))
        return packed;
    when += time_t(seconds);
    tm later{};
    if (!LocalCalendar(when, later))
        return packed;
    // The seconds are dropped here: 12:30 plus 59 seconds packs as 12:30 again, so small steps do
    // not add up over repeated calls.
    return PackDateTime(later.tm_year + 1900, later.tm_mon + 1, later.tm_mday, later.tm_hour, later.tm_min);
}

LPSTR FormatPackedDateTime(DWORD packed, LPSTR out, size_t capacity)
{
    // 19 characters, as in "2008-03-05 12:30:00", and the final zero.
    if (out == nullptr || capacity < 20)
        return nullptr;
    tm value{};
    UnpackDateTime(packed, &value);
    std::snprintf(out, capacity, "%04d-%02d-%02d %02d:%02d:%02d", value.tm_year + 1900, value.tm_mon + 1,
                  value.tm_mday, value.tm_hour, value.tm_min, 0);
    return out;
}

DWORD ParsePackedDateTime(LPCSTR text)
{
    int n[6];
    ReadNumbers(text, n, 6);
    // No calendar check takes place. An empty or null text gives year 2000 with all other fields
    // 0, which is 0x01000000.
    return PackDateTime(FullYear(n[0]), n[1], n[2], n[3], n[4]);
}

BOOL ParseDateTimeToCalendar(LPCSTR text, tm* out)
{
    if (out == nullptr)
        return FALSE;
    if (text == nullptr || *text == 0)
        return LocalCalendar(HostNow(), *out) ? TRUE : FALSE;
    int n[6];
    ReadNumbers(text, n, 6);
    *out = Calendar(FullYear(n[0]), n[1], n[2], n[3], n[4], n[5]);
    tm normalised = *out;
    // mktime carries fields over and fills in the week and year day. "2008-02-30" becomes 1 March
    // 2008, and "2008" alone, with month and day 0, becomes 30 November 2007. On failure out keeps
    // the fields as read.
    if (mktime(&normalised) == time_t(-1))
        return FALSE;
    *out = normalised;
    return TRUE;
}

time_t ParseDateTimeToTime(LPCSTR text)
{
    tm value{};
    if (!ParseDateTimeToCalendar(text, &value))
        return time_t(-1);
    return mktime(&value);
}

DWORD DecimalStampOf(time_t when)
{
    tm value{};
    if (!LocalCalendar(when, value))
        LocalCalendar(HostNow(), value);
    return StampOf(value);
}

BOOL DecimalStampToCalendar(DWORD stamp, tm* out)
{
    if (out == nullptr)
        return FALSE;
    *out = Calendar(2000 + int(stamp / 100000000u), int(stamp / 1000000u % 100), int(stamp / 10000u % 100),
                    int(stamp / 100u % 100), int(stamp % 100), 0);
    return TRUE;
}

time_t DecimalStampToTime(DWORD stamp)
{
    tm value{};
    DecimalStampToCalendar(stamp, &value);
    return mktime(&value);
}

LPSTR FormatDecimalStamp(DWORD stamp, LPSTR out, size_t capacity)
{
    if (out == nullptr || capacity < 20)
        return nullptr;
    tm value{};
    DecimalStampToCalendar(stamp, &value);
    std::snprintf(out, capacity, "%04d-%02d-%02d %02d:%02d:00", value.tm_year + 1900, value.tm_mon + 1, value.tm_mday,
                  value.tm_hour, value.tm_min);
    return out;
}

DWORD ParseDecimalStamp(LPCSTR text)
{
    int n[5];
    ReadNumbers(text, n, 5);
    tm value = Calendar(FullYear(n[0]), n[1], n[2], n[3], n[4], 0);
    // The fields are added up without normalising, so a value above 99 runs into the digits on its
    // left: hour 12 with minute 130 ends in 1330.
    return StampOf(value);
}

time_t DateHourNumberToTime(DWORD number)
{
    if (number == 0)
        return 0;
    // 2008030512 splits into 2008, 3, 5 and hour 12.
    tm value = Calendar(int(number / 1000000u), int(number / 10000u % 100), int(number / 100u % 100),
                        int(number % 100), 0, 0);
    return mktime(&value);
}

LPSTR FormatTime(time_t when, LPCSTR format, LPSTR out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return nullptr;
    out[0] = 0;
    tm value{};
    if (format == nullptr || !LocalCalendar(when, value))
        return out;
    std::string text;
    char field[16];
    for (LPCSTR p = format; *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        char code = p[1];
        if (code == 0)
            break;
        ++p;
        // Stays -1 when the character names no field, which the output step below tells apart from
        // a valid 0.
        int number = -1;
        // Setting bit 0x20 folds letters to lower case and leaves the percent sign as it is, so
        // that falls to the default branch.
        switch (code | 0x20) {
        case 'y': number = value.tm_year + 1900; break;
        case 'm': number = value.tm_mon + 1; break;
        case 'd': number = value.tm_mday; break;
        case 'h': number = value.tm_hour; break;
        case 'i': number = value.tm_min; break;
        case 's': number = value.tm_sec; break;
        default: break;
        }
        if (code == '%') {
            text += '%';
        } else if (number >= 0) {
            std::snprintf(field, sizeof(field), (code | 0x20) == 'y' ? "%04d" : "%02d", number);
            text += field;
        }
    }
    // lstrcpynA takes an int, so a larger capacity is clamped before the cast. It also ends the
    // cut text with a zero.
    lstrcpynA(out, text.c_str(), int(capacity > 0x7FFFFFFF ? 0x7FFFFFFF : capacity));
    return out;
}
