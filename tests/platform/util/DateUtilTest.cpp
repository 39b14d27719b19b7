/*
 * Checks date packing, decimal stamps, time formatting and number conversions against exact
 * values, mostly at the edges where a result changes. Date tests share a fixture that switches the
 * process to UTC before each test and puts the old zone back afterwards, so local-time conversions
 * agree with the expected values built by Utc. Tests that need a present moment construct a
 * CManualClock first, and the functions called after it read that clock without being handed it.
 */
#include "platform/util/DateUtil.h"
#include "platform/util/NumberUtil.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Calendar arithmetic in these tests runs in UTC, whatever the machine's zone.
class DateUtil : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // An unset TZ and an empty one are different states, so a flag is kept beside the text.
        // The text is copied because setenv may invalidate the pointer getenv returned.
        m_hadZone = zone != nullptr;
        m_zone = zone ? zone : "";
        setenv("TZ", "UTC", 1);
        // The C library caches the zone, so a changed TZ is applied explicitly here and again
        // after the restore.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadZone = false;
    std::string m_zone;
};

time_t Utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    // The fields tm counts differently are shifted: years from 1900 and months from 0, so March
    // 2008 is stored as 108 and 2. timegm reads them as UTC whatever TZ says.
    tm value{};
    value.tm_year = year - 1900;
    value.tm_mon = month - 1;
    value.tm_mday = day;
    value.tm_hour = hour;
    value.tm_min = minute;
    value.tm_sec = second;
    return timegm(&value);
}

} // namespace

TEST_F(DateUtil, PackedDateTime)
{
    // The lower fields add up as 30 + 12*64 + 5*4096 + 3*262144 = 0xC531E, and the year sits above
    // them. Seconds have no place in the value.
    EXPECT_EQ(PackDateTime(2008, 3, 5, 12, 30), 0x090C531Eu);
    char text[20];
    EXPECT_STREQ(FormatPackedDateTime(0x090C531E, text, sizeof(text)), "2008-03-05 12:30:00");
    // The text is 19 characters long and needs a 20th byte for the terminator; a buffer one byte
    // short gives null instead of cut text.
    EXPECT_EQ(FormatPackedDateTime(0x090C531E, text, 19), nullptr);
    tm value{};
    UnpackDateTime(0x090C531E, &value);
    EXPECT_EQ(value.tm_wday, 3);  // a Wednesday
    EXPECT_EQ(value.tm_sec, 0);
    // Separators and a two-digit year are accepted, and the 59 seconds of the second row are
    // dropped, so the three spellings give one value.
    struct Case {
        const char* text;
        DWORD packed;
    } cases[] = {
        {"2008-03-05 12:30", 0x090C531E},
        {"08/3/5 12h30m59s", 0x090C531E},
        {"2008.03.05.12.30.00", 0x090C531E},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePackedDateTime(c.text), c.packed) << c.text;
    // Crossing a month end through the calendar.
    EXPECT_EQ(AddSecondsToPacked(PackDateTime(2008, 2, 29, 23, 50), 600), PackDateTime(2008, 3, 1, 0, 0));
    EXPECT_EQ(AddSecondsToPacked(PackDateTime(2008, 3, 1, 0, 0), -60), PackDateTime(2008, 2, 29, 23, 59));
}

TEST_F(DateUtil, DecimalStamps)
{
    // The digits read as year, month, day, hour and minute, two each: 08 03 05 12 30. The leading
    // zero vanishes in the number.
    EXPECT_EQ(DecimalStampOf(Utc(2008, 3, 5, 12, 30)), 803051230u);
    // Years past 2021 no longer fit a signed stamp; the unsigned one holds them.
    EXPECT_EQ(DecimalStampOf(Utc(2026, 12, 31, 23, 59)), 2612312359u);
    char text[20];
    EXPECT_STREQ(FormatDecimalStamp(803051230, text, sizeof(text)), "2008-03-05 12:30:00");
    EXPECT_EQ(DecimalStampToTime(803051230), Utc(2008, 3, 5, 12, 30));
    EXPECT_EQ(ParseDecimalStamp("2008-03-05 12:30"), 803051230u);
    // This number has a four-digit year and ends at the hour, so the minutes come back as 0.
    EXPECT_EQ(DateHourNumberToTime(2008030512u), Utc(2008, 3, 5, 12, 0));
    EXPECT_EQ(DateHourNumberToTime(0), 0);
    EXPECT_EQ(ParseDateTimeToTime("2008-03-05 12:30:15"), Utc(2008, 3, 5, 12, 30, 15));
}

TEST_F(DateUtil, NowComesFromTheHostClock)
{
    // SYSTEMTIME puts the weekday before the day: the second 3 is Wednesday and the 5 is the day
    // of the month.
    CManualClock clock(1000, SYSTEMTIME{2008, 3, 3, 5, 12, 30, 0, 0});
    EXPECT_EQ(HostNow(), Utc(2008, 3, 5, 12, 30));
    EXPECT_EQ(ParseDateTimeToTime(""), Utc(2008, 3, 5, 12, 30));
    EXPECT_EQ(LevelSince(Utc(2008, 3, 5, 12, 30) - 300 * 86400), 2);
    // 2000-01-01 lies 2986 days back, inside the 1950 to 3059 band of stage 15.
    EXPECT_EQ(StageSince(Utc(2000, 1, 1, 0, 0)), 15);
    // A start one day in the future counts as level 0, not as a negative age.
    EXPECT_EQ(LevelSince(HostNow() + 86400), 0);
}

TEST_F(DateUtil, FormatTime)
{
    time_t when = Utc(2008, 3, 5, 7, 4, 9);
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"%Y-%M-%D %H:%I:%S", "2008-03-05 07:04:09"},
        {"%y%m%d", "20080305"},
        {"100%% %Q done", "100%  done"},
        {"trailing %", "trailing "},
    };
    char out[32];
    for (const auto& c : cases)
        EXPECT_STREQ(FormatTime(when, c.format, out, sizeof(out)), c.text) << c.format;
    // A small buffer cuts the text here: five bytes hold "2008" and the terminator.
    EXPECT_STREQ(FormatTime(when, "%Y-%M-%D", out, 5), "2008");
}

TEST(NumberUtil, LevelsAndStages)
{
    // Rows come in pairs around a threshold, such as 929 and 930 days, so an off-by-one comparison
    // shows up.
    struct Case {
        int days;
        int level;
        int stage;
    } cases[] = {
        {0, 0, 5}, {1, 1, 5}, {299, 1, 5}, {300, 2, 5}, {929, 3, 5}, {930, 4, 10},
        {1949, 6, 10}, {1950, 7, 15}, {3059, 9, 15}, {3060, 10, 20}, {3850, 12, 20}, {99999, 12, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelFromDays(c.days), c.level) << c.days;
        EXPECT_EQ(StageFromDays(c.days), c.stage) << c.days;
    }
    EXPECT_EQ(LevelMinimumDays(4), 930);
    EXPECT_EQ(LevelMinimumDays(0), 0);
    EXPECT_EQ(LevelMinimumDays(13), 3850);
    // From level 2 on the minimum doubles: 500, 1000, up to 500 * 2^18 = 131072000 for level 20,
    // which is the highest.
    struct ValueCase {
        DWORD value;
        int level;
    } values[] = {{0, 0}, {1, 1}, {499, 1}, {500, 2}, {999, 2}, {1000, 3}, {65536000, 19},
                  {131071999, 19}, {131072000, 20}, {0xFFFFFFFF, 20}};
    for (const auto& c : values)
        EXPECT_EQ(LevelFromValue(c.value), c.level) << c.value;
    EXPECT_EQ(LevelMinimumValue(20), 131072000u);
}

TEST(NumberUtil, RoundingTicksAndMemory)
{
    // Halves round up, so 2.5 gives 3 and not the even 2. Results outside the 32-bit range stick
    // to 0 or 0xFFFFFFFF.
    struct Case {
        double value;
        DWORD rounded;
    } cases[] = {{-3.0, 0}, {0.49, 0}, {0.5, 1}, {2.5, 3}, {4294967294.49, 4294967294u},
                 {4294967294.5, 0xFFFFFFFF}, {1e20, 0xFFFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToU32Rounded(c.value), c.rounded) << c.value;
    CManualClock clock(0xFFFFFF00ull);
    EXPECT_EQ(TicksSince(0xFFFFFE00u), 0x100u);
    clock.Advance(0x200);  // the 32-bit counter wraps
    EXPECT_EQ(TicksSince(0xFFFFFF00u), 0x200u);
    // The counter now reads 0x100. A start 0x100 ahead of it gives that distance, not the wrapped
    // difference 0xFFFFFF00.
    EXPECT_EQ(TicksSince(0x00000200u), 0x100u);
    SIZE_T current = 0;
    SIZE_T peak = 0;
    ASSERT_TRUE(GetProcessMemory(&current, &peak));
    EXPECT_GT(current, 0u);
    EXPECT_GE(peak, current);
}
