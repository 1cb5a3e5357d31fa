#pragma once
// Date-time with millisecond precision and the module's fixed text forms.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class DateTime {
public:
    constexpr DateTime() = default;
    /// Throws std::invalid_argument for an impossible date or time.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int millisecond = 0);
    static DateTime Now(); ///< local time
    static DateTime
    FromUnixMs(std::int64_t ms); ///< milliseconds since 1970-01-01 00:00 (local wall clock)
    /// Days since 1899-12-30 with the fraction as time of day (the original's serial form);
    /// below zero the whole part counts back while the fraction stays the time of day
    /// (-1.25 is 1899-12-29 06:00). Rounds to the millisecond; throws std::invalid_argument
    /// outside the years 1..9999.
    static DateTime FromSerial(double serial);

    std::int64_t UnixMs() const { return m_ms; }
    double ToSerial() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DateTime DatePart() const;

    std::string ToDateText() const;     ///< "YYYY-MM-DD"
    std::string ToDateTimeText() const; ///< "YYYY-MM-DD HH:NN:SS"
    std::string ToExchangeText() const; ///< "yyyy-mm-dd hh:mm:ss:zzz" (exchange documents)
    /// The short form when there is no time of day, else the date-time form.
    std::string ToText() const;

    /// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd hh:mm:ss:zzz",
    /// "yyyy-mm-dd hh:mm:ss.zzz" and the "T" separated form; "/" may stand for "-". Month, day
    /// and hour may have one digit; blanks around are ignored; a fraction finer than
    /// milliseconds is cut. Impossible dates give nullopt.
    static std::optional<DateTime> Parse(std::string_view text);

    DateTime AddDays(int days) const { return FromUnixMs(m_ms + std::int64_t(days) * 86400000); }
    DateTime AddMs(std::int64_t ms) const { return FromUnixMs(m_ms + ms); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    std::int64_t m_ms = 0;
};

} // namespace vx
