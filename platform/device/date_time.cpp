/*
 * Calendar fields, text and system time are all turned into one tick count, and sums clamp at the
 * ends of the range instead of wrapping. Both parsing and the system clock go through
 * fromCalendar, which holds the field checks. Reading back splits the count into whole days, which
 * chrono turns into a date, and a remainder for the time of day. A DateTime stays within 0 and
 * kMaxTicks, while a TimeSpan may use the full 64-bit range.
 */
#include "platform/device/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lw {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// 0001-01-01 is this many days before 1970-01-01, the system clock's day zero.
constexpr std::int64_t kDaysBeforeUnixEpoch = 719'162;

// A sum can overflow only when both operands have the same sign, so the sign of b alone tells
// which end was passed.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out;
    if (__builtin_add_overflow(a, b, &out)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

TimeSpan spanOf(double amount, std::int64_t ticksPerUnit) {
    if (std::isnan(amount)) return TimeSpan();
    const double ticks = amount * static_cast<double>(ticksPerUnit);
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit) return TimeSpan(std::numeric_limits<std::int64_t>::max());
    if (ticks <= -kLimit) return TimeSpan(std::numeric_limits<std::int64_t>::min());
    return TimeSpan(std::llround(ticks));
}

// Reads exactly `width` decimal digits.
bool readDigits(std::string_view text, std::size_t at, std::size_t width, int& out) {
    // The caller must make sure that the text reaches at + width, as no bounds are checked here.
    // `out` is written only on success.
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

TimeSpan TimeSpan::fromDays(double v) {
    return spanOf(v, kTicksPerDay);
}
TimeSpan TimeSpan::fromHours(double v) {
    return spanOf(v, kTicksPerHour);
}
TimeSpan TimeSpan::fromMinutes(double v) {
    return spanOf(v, kTicksPerMinute);
}
TimeSpan TimeSpan::fromSeconds(double v) {
    return spanOf(v, kTicksPerSecond);
}
TimeSpan TimeSpan::fromMilliseconds(double v) {
    return spanOf(v, kTicksPerMillisecond);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return TimeSpan(saturatingAdd(m_ticks, other.m_ticks));
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t out;
    // Overflow upwards needs a negative right-hand side. Negation relies on this too: zero minus
    // the lowest count gives the highest.
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &out)) {
        out = other.m_ticks < 0 ? std::numeric_limits<std::int64_t>::max()
                                : std::numeric_limits<std::int64_t>::min();
    }
    return TimeSpan(out);
}

std::optional<DateTime> DateTime::fromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks);
}

std::optional<DateTime> DateTime::fromCalendar(int year, int month, int day, int hour, int minute,
                                               int second, int millisecond) {
    // This comes before the casts to unsigned below, which would turn a negative month or day into
    // a large number.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const year_month_day ymd{std::chrono::year{year},
                             std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    // This catches days that the particular month lacks, such as 31 April or 29 February in 2023.
    if (!ymd.ok()) return std::nullopt;
    // chrono counts from 1970, so 0001-01-01 comes out as -719162 and becomes day 0 here.
    const std::int64_t dayNumber =
        static_cast<std::int64_t>(sys_days(ymd).time_since_epoch().count()) + kDaysBeforeUnixEpoch;
    // The tick constants are 64-bit, so each product is computed in 64 bits. Even the last
    // millisecond of year 9999 stays below kMaxTicks.
    return DateTime(dayNumber * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                    minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                    millisecond * TimeSpan::kTicksPerMillisecond);
}

DateTime DateTime::fromSystemTime(std::time_t seconds, std::int64_t subSecondTicks) {
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return DateTime();
    // A leap second reads as :60 on some systems; the tick count has no room for it.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
    std::optional<DateTime> whole = fromCalendar(
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second);
    if (!whole) return DateTime();
    // A fraction outside one second is dropped, not carried into the seconds.
    if (subSecondTicks < 0 || subSecondTicks >= TimeSpan::kTicksPerSecond) subSecondTicks = 0;
    return *whole + TimeSpan(subSecondTicks);
}

DateTime::Civil DateTime::civil() const {
    // The count is never negative, so the division rounds down to the start of the day.
    const std::int64_t dayNumber = m_ticks / TimeSpan::kTicksPerDay;
    const year_month_day ymd{sys_days(days(dayNumber - kDaysBeforeUnixEpoch))};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int DateTime::year() const {
    return civil().year;
}
int DateTime::month() const {
    return civil().month;
}
int DateTime::day() const {
    return civil().day;
}

// Day 0 gives 1, Monday. For 1970-01-01 the sum is 719163, which leaves 4, Thursday.
int DateTime::dayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((m_ticks / TimeSpan::kTicksPerDay + 1) % 7);
}

// Fractions of a second are not written, so parsing the result gives the time cut down to the
// whole second.
std::string DateTime::format() const {
    const Civil c = civil();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  hour(), minute(), second());
    return buffer;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // yyyy/MM/dd HH:mm:ss
    // 0123456789012345678
    if (text.size() != 19) return std::nullopt;
    // The length test above keeps these fixed positions, and the digit reads below, inside the
    // text.
    if (text[4] != '/' || text[7] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int year, month, day, hour, minute, second;
    if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) ||
        !readDigits(text, 8, 2, day) || !readDigits(text, 11, 2, hour) ||
        !readDigits(text, 14, 2, minute) || !readDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // The digits may still spell month 13 or hour 24; fromCalendar turns those down.
    return fromCalendar(year, month, day, hour, minute, second);
}

DateTime DateTime::operator+(TimeSpan span) const {
    // The 64-bit sum saturates first and is then clamped to the narrower DateTime range, so a huge
    // span ends at maxValue.
    const std::int64_t t = saturatingAdd(m_ticks, span.ticks());
    if (t < 0) return minValue();
    if (t > kMaxTicks) return maxValue();
    return DateTime(t);
}

DateTime DateTime::operator-(TimeSpan span) const {
    std::int64_t t;
    // As m_ticks is never negative, only a very negative span can overflow here, and that leads to
    // maxValue.
    if (__builtin_sub_overflow(m_ticks, span.ticks(), &t))
        return span.ticks() < 0 ? maxValue() : minValue();
    if (t < 0) return minValue();
    if (t > kMaxTicks) return maxValue();
    return DateTime(t);
}

}  // namespace lw
