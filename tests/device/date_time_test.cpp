/*
 * Pins down the calendar, tick and text conversions of DateTime and the arithmetic it shares with
 * TimeSpan. Ticks count from 0001-01-01 00:00:00, with ten million to the second. One table of
 * known dates feeds both the tick conversions and the text round trip, so a new row is checked in
 * both. Conversions that can refuse their input return an optional, which the tests dereference
 * unchecked only for fields known to be valid, whereas span arithmetic clamps at its limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/device/date_time.h"

namespace lw {
namespace {

// One moment in both forms. For example, 1970-01-01 is 719,162 days after the first date, and at
// 864,000,000,000 ticks a day that gives 621,355,968,000,000,000.
struct KnownDate {
    int year, month, day, hour, minute, second;
    std::int64_t ticks;
};

// Tick counts checked against an independent calendar implementation.
constexpr KnownDate kKnownDates[] = {
    {1, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 0, 0, 1, 10'000'000},
    {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
    {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000},
    {2024, 2, 29, 13, 45, 7, 638'448'111'070'000'000},
    {2026, 12, 23, 0, 0, 0, 639'335'808'000'000'000},
    {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000},
};

TEST(DateTimeTest, KnownDatesHaveTheirTickCountsBothWays) {
    for (const KnownDate& k : kKnownDates) {
        // Names the date in failures from this pass of the loop, which would otherwise show only
        // bare numbers.
        SCOPED_TRACE(testing::Message() << k.year << "-" << k.month << "-" << k.day);
        std::optional<DateTime> d =
            DateTime::fromCalendar(k.year, k.month, k.day, k.hour, k.minute, k.second);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->ticks(), k.ticks);

        std::optional<DateTime> back = DateTime::fromTicks(k.ticks);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->year(), k.year);
        EXPECT_EQ(back->month(), k.month);
        EXPECT_EQ(back->day(), k.day);
        EXPECT_EQ(back->hour(), k.hour);
        EXPECT_EQ(back->minute(), k.minute);
        EXPECT_EQ(back->second(), k.second);
    }
}

TEST(DateTimeTest, DayOfWeekAndDate) {
    DateTime d = *DateTime::fromCalendar(2026, 12, 23, 17, 5, 9);
    EXPECT_EQ(d.dayOfWeek(), 3);  // a Wednesday
    // date() drops the 17:05:09 and leaves midnight of the same day.
    EXPECT_EQ(d.date(), *DateTime::fromCalendar(2026, 12, 23));
    EXPECT_EQ(DateTime::minValue().dayOfWeek(), 1);  // 0001-01-01 was a Monday
}

// Bad fields are refused, not carried over: April 31 does not become May 1. Century years are leap
// years only when divisible by 400, which separates 1900 from 2000.
TEST(DateTimeTest, InvalidCalendarFieldsAndTickCountsAreRefused) {
    EXPECT_FALSE(DateTime::fromCalendar(2023, 2, 29));
    EXPECT_TRUE(DateTime::fromCalendar(2024, 2, 29));
    EXPECT_FALSE(DateTime::fromCalendar(1900, 2, 29));  // not a leap year
    EXPECT_TRUE(DateTime::fromCalendar(2000, 2, 29));
    EXPECT_FALSE(DateTime::fromCalendar(2026, 4, 31));
    EXPECT_FALSE(DateTime::fromCalendar(2026, 13, 1));
    EXPECT_FALSE(DateTime::fromCalendar(0, 1, 1));
    EXPECT_FALSE(DateTime::fromCalendar(10000, 1, 1));
    EXPECT_FALSE(DateTime::fromCalendar(2026, 1, 1, 24, 0, 0));
    EXPECT_FALSE(DateTime::fromCalendar(2026, 1, 1, 0, 60, 0));
    EXPECT_FALSE(DateTime::fromCalendar(2026, 1, 1, 0, 0, -1));
    EXPECT_FALSE(DateTime::fromTicks(-1));
    // kMaxTicks itself is still valid. It lies near 3.16e18, well under the 64-bit limit of about
    // 9.22e18, so adding one here cannot overflow.
    EXPECT_FALSE(DateTime::fromTicks(DateTime::kMaxTicks + 1));
    EXPECT_TRUE(DateTime::fromTicks(DateTime::kMaxTicks));
}

TEST(DateTimeTest, SpansAddAcrossMonthYearAndLeapDayBoundaries) {
    DateTime eve = *DateTime::fromCalendar(2023, 12, 31, 23, 30, 0);
    DateTime next = eve + TimeSpan::fromHours(1);
    EXPECT_EQ(next.format(), "2024/01/01 00:30:00");
    EXPECT_EQ((*DateTime::fromCalendar(2024, 2, 28, 12, 0, 0) + TimeSpan::fromDays(1)).format(),
              "2024/02/29 12:00:00");
    EXPECT_EQ((*DateTime::fromCalendar(2024, 3, 1) - TimeSpan::fromSeconds(1)).format(),
              "2024/02/29 23:59:59");
    EXPECT_DOUBLE_EQ((next - eve).totalHours(), 1.0);
    EXPECT_DOUBLE_EQ((eve - next).totalSeconds(), -3600.0);
    // A millisecond is 10,000 ticks, so the half is kept and not rounded away.
    EXPECT_EQ(TimeSpan::fromMilliseconds(1.5).ticks(), 15'000);
}

// Signed overflow is undefined in C++, so the limits have to be tested before the sum is formed,
// not after.
TEST(DateTimeTest, ArithmeticSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(DateTime::maxValue() + TimeSpan::fromDays(1), DateTime::maxValue());
    EXPECT_EQ(DateTime::minValue() - TimeSpan::fromDays(1), DateTime::minValue());
    const TimeSpan huge(std::numeric_limits<std::int64_t>::max());
    const TimeSpan tiny(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(DateTime::maxValue() + huge, DateTime::maxValue());
    EXPECT_EQ(DateTime::minValue() - huge, DateTime::minValue());
    // Subtracting the most negative span moves forward in time, so the result stops at the
    // maximum.
    EXPECT_EQ(DateTime::maxValue() - tiny, DateTime::maxValue());
    EXPECT_EQ((huge + huge).ticks(), huge.ticks());
    EXPECT_EQ((tiny - huge).ticks(), tiny.ticks());
    // The lowest 64-bit value has no positive counterpart, since its negation is one more than the
    // maximum. It becomes the maximum instead.
    EXPECT_EQ((-tiny).ticks(), huge.ticks());
    EXPECT_EQ(TimeSpan::fromDays(1e300).ticks(), huge.ticks());
    // NaN compares false with both limits, so clamping alone would not catch it before the
    // conversion to an integer.
    EXPECT_EQ(TimeSpan::fromSeconds(std::nan("")).ticks(), 0);
}

TEST(DateTimeTest, FormatAndParseRoundTrip) {
    for (const KnownDate& k : kKnownDates) {
        DateTime d = *DateTime::fromCalendar(k.year, k.month, k.day, k.hour, k.minute, k.second);
        const std::string text = d.format();
        std::optional<DateTime> back = DateTime::parse(text);
        ASSERT_TRUE(back) << text;
        // Exact equality holds because the rows of the table are all whole seconds.
        EXPECT_EQ(*back, d) << text;
    }
    EXPECT_EQ(DateTime::fromCalendar(5, 3, 7, 8, 9, 1)->format(), "0005/03/07 08:09:01");
    // The written form has no fraction: parsing gives whole seconds.
    DateTime fractional = *DateTime::fromCalendar(2026, 1, 2, 3, 4, 5, 678);
    // The 678 milliseconds, or 6,780,000 ticks, are lost in the text.
    EXPECT_EQ(DateTime::parse(fractional.format())->ticks(),
              fractional.ticks() - 678 * TimeSpan::kTicksPerMillisecond);
}

TEST(DateTimeTest, MalformedTextIsNotParsed) {
    // The layout is fixed at 19 characters, but length alone is not enough: "2026/12/23 0:00:000"
    // has 19 too, with a colon out of place. The signed entries fit the field widths and would
    // pass a number reader that accepts + or -. Second 60 is refused, so there are no leap
    // seconds.
    const char* bad[] = {
        "",
        "2026/12/23",
        "2026/12/23 00:00",
        "2026/12/23 00:00:00 ",
        " 2026/12/23 00:00:00",
        "2026-12-23 00:00:00",
        "2026/12/23T00:00:00",
        "2026/12/23 00.00.00",
        "2026/1/23 00:00:00",
        "26/12/23 00:00:00",
        "2026/12/23 0:00:000",
        "2026/12/32 00:00:00",
        "2026/13/01 00:00:00",
        "2026/00/10 00:00:00",
        "2023/02/29 12:00:00",
        "2026/12/23 24:00:00",
        "2026/12/23 23:60:00",
        "2026/12/23 23:59:60",
        "0000/01/01 00:00:00",
        "+026/12/23 00:00:00",
        "2026/+2/23 00:00:00",
        "2026/12/23 -1:00:00",
        "abcd/ef/gh ij:kl:mn",
        "2026/12/23\t00:00:00",
        "\xff\xfe\xfd\xfc/12/23 00:00:00",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(DateTime::parse(text)) << '"' << text << '"';
    }
    // The explicit length keeps the final null byte in the view. As a plain C string the text
    // would end after 18 characters and fail for its length instead.
    EXPECT_FALSE(DateTime::parse(std::string_view("2026/12/23 00:00:0\0", 19)));
    EXPECT_TRUE(DateTime::parse("2024/02/29 23:59:59"));
}

TEST(DateTimeTest, SystemTimeBecomesLocalWallClock) {
    // The same instant read through the C library's local time must give the same fields.
    const std::time_t instant = 1'798'000'000;
    std::tm local{};
    ASSERT_TRUE(localtime_r(&instant, &local));
    DateTime d = DateTime::fromSystemTime(instant, 1234);
    // tm_year counts from 1900 and tm_mon from 0. Because both sides use the machine's own time
    // zone, the test does not depend on which one is set.
    EXPECT_EQ(d.year(), local.tm_year + 1900);
    EXPECT_EQ(d.month(), local.tm_mon + 1);
    EXPECT_EQ(d.day(), local.tm_mday);
    EXPECT_EQ(d.hour(), local.tm_hour);
    EXPECT_EQ(d.minute(), local.tm_min);
    EXPECT_EQ(d.second(), local.tm_sec);
    // The second argument is a count of ticks within the second, not milliseconds.
    EXPECT_EQ(d.ticks() % TimeSpan::kTicksPerSecond, 1234);
}

}  // namespace
}  // namespace lw
