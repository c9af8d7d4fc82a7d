#pragma once
// Local wall-clock time as a count of 100-nanosecond ticks since 0001-01-01 00:00:00, the form the
// saved state keeps ("lastFreeSpinUsed" is such a count written in decimal), and the spans between
// two such times. No time zone is attached: a DateTime is what a wall clock shows.

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

class TimeSpan {
  public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}

    // Fractions are rounded to the nearest tick; values beyond the tick range saturate.
    static TimeSpan fromDays(double days);
    static TimeSpan fromHours(double hours);
    static TimeSpan fromMinutes(double minutes);
    static TimeSpan fromSeconds(double seconds);
    static TimeSpan fromMilliseconds(double milliseconds);

    constexpr std::int64_t ticks() const { return m_ticks; }
    double totalDays() const { return static_cast<double>(m_ticks) / kTicksPerDay; }
    double totalHours() const { return static_cast<double>(m_ticks) / kTicksPerHour; }
    double totalMinutes() const { return static_cast<double>(m_ticks) / kTicksPerMinute; }
    double totalSeconds() const { return static_cast<double>(m_ticks) / kTicksPerSecond; }
    double totalMilliseconds() const { return static_cast<double>(m_ticks) / kTicksPerMillisecond; }

    TimeSpan operator-() const { return TimeSpan() - *this; }
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    constexpr auto operator<=>(const TimeSpan&) const = default;

  private:
    std::int64_t m_ticks = 0;
};

class DateTime {
  public:
    // 9999-12-31 23:59:59.9999999, the last representable instant.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;  // 0001-01-01 00:00:00

    // Nothing for a count outside [0, kMaxTicks].
    static std::optional<DateTime> fromTicks(std::int64_t ticks);
    // Nothing for fields that do not name a real moment (month 13, 30 February, hour 24, ...).
    static std::optional<DateTime> fromCalendar(int year, int month, int day, int hour = 0,
                                                int minute = 0, int second = 0,
                                                int millisecond = 0);
    // The local wall-clock reading of a point on the system clock.
    static DateTime fromSystemTime(std::time_t seconds, std::int64_t subSecondTicks = 0);

    static constexpr DateTime minValue() { return DateTime(0); }
    static constexpr DateTime maxValue() { return DateTime(kMaxTicks); }

    constexpr std::int64_t ticks() const { return m_ticks; }
    int year() const;
    int month() const;  // 1..12
    int day() const;    // 1..31
    int hour() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerHour % 24); }
    int minute() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerMinute % 60); }
    int second() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerSecond % 60); }
    int millisecond() const {
        return static_cast<int>(m_ticks / TimeSpan::kTicksPerMillisecond % 1000);
    }
    int dayOfWeek() const;  // 0 Sunday .. 6 Saturday
    DateTime date() const { return DateTime(m_ticks - m_ticks % TimeSpan::kTicksPerDay); }

    // "yyyy/MM/dd HH:mm:ss": four-digit year, two-digit month, day, 24-hour hour, minute, second.
    std::string format() const;
    // Strict reading of the same form: exactly those widths and separators, a real date and time.
    // Anything else is reported as not parsed.
    static std::optional<DateTime> parse(std::string_view text);

    // Adding a span saturates at minValue and maxValue.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    constexpr auto operator<=>(const DateTime&) const = default;

  private:
    constexpr explicit DateTime(std::int64_t ticks) : m_ticks(ticks) {}
    struct Civil {
        int year, month, day;
    };
    Civil civil() const;

    std::int64_t m_ticks = 0;
};

}  // namespace lw
