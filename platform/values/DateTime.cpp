/*
 * Stores a point in time as a signed count of milliseconds from 1970-01-01 on the local wall clock
 * and derives every calendar field from that count each time it is asked for, so no broken-down
 * parts are cached. Day numbers come from a proleptic Gregorian conversion, and floor division
 * splits the count so times before 1970 still get a time of day in 0..one day. Text forms are
 * assembled with fixed-width digit writers. Parse walks the trimmed text with a small forward
 * cursor and validates all parts together at the end.
 */
#include "values/DateTime.h"

#include "text/Utf8.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace vx {
namespace {

constexpr std::int64_t MsPerSecond = 1000;
constexpr std::int64_t MsPerMinute = 60 * MsPerSecond;
constexpr std::int64_t MsPerHour = 60 * MsPerMinute;
constexpr std::int64_t MsPerDay = 24 * MsPerHour;
constexpr std::int64_t SerialOfUnixEpoch = 25569; // 1970-01-01 counted from 1899-12-30
constexpr double MinSerial = -693593.0;           // 0001-01-01
constexpr double MaxSerial = 2958466.0;           // 10000-01-01

struct Civil {
    int year;
    int month;
    int day;
};

// Proleptic Gregorian day numbers (days since 1970-01-01), after H. Hinnant's algorithms.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Months are shifted so the year starts in March and the leap day falls last, with January and
    // February counted in the previous year. Worked: 1970-01-01 gives y 1969, era 4, yoe 369, doy
    // 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Floors toward negative infinity so years before 0 land in the right 400-year era of 146097
    // days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil CivilFromDays(std::int64_t days) {
    // Inverse of DaysFromCivil: shifts day 0 to 0000-03-01, recovers the era, the year of the era
    // and the March-based day of year, then adds one to the year for January and February.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// The && chain short-circuits, so DaysInMonth only indexes its table once month is known to be
// 1..12.
bool ArePartsValid(int year, int month, int day, int hour, int minute, int second, int ms) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59 && ms >= 0 && ms <= 999;
}

std::int64_t MsFromParts(int year, int month, int day, int hour, int minute, int second, int ms) {
    return DaysFromCivil(year, month, day) * MsPerDay + hour * MsPerHour + minute * MsPerMinute +
           second * MsPerSecond + ms;
}

// Rounds toward negative infinity, unlike the / operator: FloorDiv(-1, MsPerDay) is -1, so
// TimeOfDayMs(-1) is 86399999, that is 1969-12-31 23:59:59.999.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t TimeOfDayMs(std::int64_t ms) {
    return ms - FloorDiv(ms, MsPerDay) * MsPerDay;
}

/// Writes `value` as exactly `width` digits.
char* PutDigits(char* p, int value, int width) {
    // Fills from the right, so a narrower value gets leading zeros and a wider one keeps only its
    // low digits.
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

char* PutDate(char* p, const Civil& c) {
    if (c.year < 0 || c.year > 9999) {
        p = std::to_chars(p, p + 12, c.year).ptr; // only from raw millisecond counts
    } else {
        p = PutDigits(p, c.year, 4);
    }
    *p++ = '-';
    p = PutDigits(p, c.month, 2);
    *p++ = '-';
    return PutDigits(p, c.day, 2);
}

// Expects 0..MsPerDay-1 as TimeOfDayMs gives, so the hour has at most two digits.
char* PutTime(char* p, std::int64_t timeOfDay) {
    p = PutDigits(p, static_cast<int>(timeOfDay / MsPerHour), 2);
    *p++ = ':';
    p = PutDigits(p, static_cast<int>(timeOfDay / MsPerMinute % 60), 2);
    *p++ = ':';
    return PutDigits(p, static_cast<int>(timeOfDay / MsPerSecond % 60), 2);
}

/// A small cursor over the text being parsed.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    bool Take(char c) {
        if (!AtEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool TakeDateSeparator() { return Take('-') || Take('/'); }
    /// Reads minDigits..maxDigits digits into `value`; `count` tells how many were read.
    bool Number(int minDigits, int maxDigits, int& value, int* count = nullptr) {
        // Reading stops after maxDigits, so in "20245-01-01" the year takes four digits and the
        // separator check then fails on the fifth.
        int n = 0;
        value = 0;
        while (n < maxDigits && !AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + (m_text[m_pos++] - '0');
            ++n;
        }
        if (count != nullptr) {
            *count = n;
        }
        return n >= minDigits;
    }
    /// Skips further digits of a fraction finer than milliseconds.
    void SkipDigits() {
        while (!AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

/// Reads "[:zzz]" (a count of milliseconds) or "[.fraction]" (a decimal fraction of a second).
bool ReadMilliseconds(Reader& r, int& ms) {
    // ":zzz" is a count as written, so ":5" is 5 ms, while ".5" is a fraction: one digit read,
    // then multiplied by ten twice to 500 ms.
    if (r.Take(':')) {
        return r.Number(1, 3, ms);
    }
    if (r.Take('.')) {
        int digits = 0;
        if (!r.Number(1, 3, ms, &digits)) {
            return false;
        }
        for (; digits < 3; ++digits) {
            ms *= 10;
        }
        r.SkipDigits(); // microseconds from a database are cut, not rounded into the next second
        return true;
    }
    return true;
}

} // namespace

// The parts are checked before conversion, so the count handed on always stands for a valid date.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    if (!ArePartsValid(year, month, day, hour, minute, second, millisecond)) {
        throw std::invalid_argument("DateTime::FromParts: impossible date or time");
    }
    return FromUnixMs(MsFromParts(year, month, day, hour, minute, second, millisecond));
}

DateTime DateTime::Now() {
    timespec now{};
    // Uses the POSIX realtime clock and the local time zone; nanoseconds are cut down to
    // milliseconds.
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second
    return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, second, static_cast<int>(now.tv_nsec / 1000000));
}

// Takes any count without checks; years below 0 or above 9999 are later written unpadded by
// PutDate.
DateTime DateTime::FromUnixMs(std::int64_t ms) {
    DateTime d;
    d.m_ms = ms;
    return d;
}

DateTime DateTime::FromSerial(double serial) {
    if (!std::isfinite(serial) || serial < MinSerial || serial >= MaxSerial) {
        throw std::invalid_argument("DateTime::FromSerial: serial out of range");
    }
    // The whole value in milliseconds; the day truncates toward zero and the time of day is the
    // absolute fraction, so -1.25 is 1899-12-29 06:00.
    const std::int64_t total = std::llround(serial * double(MsPerDay));
    // Worked: -1.25 gives total -108000000, days -1 by truncation and timeOfDay 21600000, six
    // hours; the day is then moved from the serial epoch to the Unix epoch.
    const std::int64_t days = total / MsPerDay;
    const std::int64_t timeOfDay = (total < 0 ? -total : total) % MsPerDay;
    return FromUnixMs((days - SerialOfUnixEpoch) * MsPerDay + timeOfDay);
}

double DateTime::ToSerial() const {
    // Inverse of FromSerial: the day is floored, and below zero the fraction is subtracted, so
    // 1899-12-29 06:00 gives days -1, fraction 0.25 and returns -1.25.
    const std::int64_t days = FloorDiv(m_ms, MsPerDay) + SerialOfUnixEpoch;
    const double fraction = double(TimeOfDayMs(m_ms)) / double(MsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

int DateTime::Year() const {
    return CivilFromDays(FloorDiv(m_ms, MsPerDay)).year;
}
int DateTime::Month() const {
    return CivilFromDays(FloorDiv(m_ms, MsPerDay)).month;
}
int DateTime::Day() const {
    return CivilFromDays(FloorDiv(m_ms, MsPerDay)).day;
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDayMs(m_ms) / MsPerHour);
}
int DateTime::Minute() const {
    return static_cast<int>(TimeOfDayMs(m_ms) / MsPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDayMs(m_ms) / MsPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(TimeOfDayMs(m_ms) % MsPerSecond);
}

// Subtracts the floored time of day, giving midnight of the same calendar day even before 1970.
DateTime DateTime::DatePart() const {
    return FromUnixMs(m_ms - TimeOfDayMs(m_ms));
}

std::string DateTime::ToDateText() const {
    char buf[32];
    char* end = PutDate(buf, CivilFromDays(FloorDiv(m_ms, MsPerDay)));
    return std::string(buf, end);
}

std::string DateTime::ToDateTimeText() const {
    char buf[48];
    char* p = PutDate(buf, CivilFromDays(FloorDiv(m_ms, MsPerDay)));
    *p++ = ' ';
    p = PutTime(p, TimeOfDayMs(m_ms));
    return std::string(buf, p);
}

std::string DateTime::ToExchangeText() const {
    char buf[48];
    const std::int64_t timeOfDay = TimeOfDayMs(m_ms);
    char* p = PutDate(buf, CivilFromDays(FloorDiv(m_ms, MsPerDay)));
    *p++ = ' ';
    p = PutTime(p, timeOfDay);
    *p++ = ':';
    p = PutDigits(p, static_cast<int>(timeOfDay % MsPerSecond), 3);
    return std::string(buf, p);
}

std::string DateTime::ToText() const {
    // Exactly midnight drops the time; for years 1..9999 Parse reads either form back to the same
    // count.
    return TimeOfDayMs(m_ms) == 0 ? ToDateText() : ToDateTimeText();
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Year must be exactly four digits, month and day one or two; each separator may be "-" or "/"
    // independently of the other.
    Reader r(TrimView(text));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!r.Number(4, 4, year) || !r.TakeDateSeparator() || !r.Number(1, 2, month) ||
        !r.TakeDateSeparator() || !r.Number(1, 2, day)) {
        return std::nullopt;
    }
    // Nothing after the date means midnight; otherwise hour and two-digit minutes are required.
    if (!r.AtEnd()) {
        if (!(r.Take(' ') || r.Take('T')) || !r.Number(1, 2, hour) || !r.Take(':') ||
            !r.Number(2, 2, minute)) {
            return std::nullopt;
        }
        // Seconds are read only after a colon; without one, seconds and milliseconds stay 0.
        if (r.Take(':') && (!r.Number(2, 2, second) || !ReadMilliseconds(r, ms))) {
            return std::nullopt;
        }
    }
    // Rejects leftover text such as "2024-01-02x" and impossible parts such as February 30 or hour
    // 24.
    if (!r.AtEnd() || !ArePartsValid(year, month, day, hour, minute, second, ms)) {
        return std::nullopt;
    }
    return FromUnixMs(MsFromParts(year, month, day, hour, minute, second, ms));
}

} // namespace vx
