/*
 * Formats dates, times and doubles as fixed texts and parses such texts back. Parsing runs a small
 * forward cursor over the trimmed text. ParseDateTimeText decides from the first five characters
 * whether a date leads, reads the date and an optional time with ReadTime, drops a zone with
 * SkipZone, and has Make build the value, turning a refused date into nullopt. Number texts go
 * through std::from_chars, so no locale is involved.
 */
#include "db/detail/ValueText.h"

#include "db/detail/TextUtil.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace vx::db::detail {

namespace {

// A forward-only cursor over the text. Peek returns '\0' past the end, which stops every digit
// loop without separate bounds checks.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    void Skip() { ++m_pos; }
    bool Accept(char c) {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    /// Reads between `minDigits` and `maxDigits` digits.
    std::optional<int> Digits(int minDigits, int maxDigits) {
        int value = 0;
        int count = 0;
        // Stops at maxDigits even when more digits follow, leaving them for the caller. With at
        // most four digits read, the int cannot overflow.
        while (count < maxDigits && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (Peek() - '0');
            ++m_pos;
            ++count;
        }
        // Digits already consumed are not put back; every caller gives up on nullopt, so the
        // position no longer matters.
        if (count < minDigits)
            return std::nullopt;
        return value;
    }
    /// Milliseconds from a fraction of any length (extra digits are cut, not rounded).
    int FractionMs() {
        int ms = 0;
        int count = 0;
        // Every digit is consumed but only the first three count, and shorter fractions are then
        // scaled up. So ".5" gives 500, ".05" gives 50, ".1239" gives 123, and no digits at all
        // gives 0.
        while (Peek() >= '0' && Peek() <= '9') {
            if (count < 3)
                ms = ms * 10 + (Peek() - '0');
            ++count;
            ++m_pos;
        }
        for (; count < 3; ++count)
            ms *= 10;
        return ms;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, ms = 0;
};

std::optional<TimeOfDay> ReadTime(Reader& in) {
    TimeOfDay t;
    // Hours take one or two digits ("9:05" is read), minutes and seconds exactly two. The ranges
    // are not checked here but left to DateTime::FromParts.
    const auto hour = in.Digits(1, 2);
    if (!hour || !in.Accept(':'))
        return std::nullopt;
    const auto minute = in.Digits(2, 2);
    if (!minute)
        return std::nullopt;
    t.hour = *hour;
    t.minute = *minute;
    if (in.Accept(':')) {
        const auto second = in.Digits(2, 2);
        if (!second)
            return std::nullopt;
        t.second = *second;
        // A fraction may follow after '.' or ':', as in "10:20:30:500". It is read only when
        // seconds are present.
        if (in.Accept('.') || in.Accept(':'))
            t.ms = in.FractionMs();
    }
    return t;
}

/// A zone suffix ("Z", "+08", "-05:30") is dropped: values are local wall-clock times.
bool SkipZone(Reader& in) {
    // A 'Z' must end the text.
    if (in.Accept('Z'))
        return in.AtEnd();
    if (in.Peek() == '+' || in.Peek() == '-') {
        in.Skip();
        // An offset is two hour digits with an optional ":mm". "+0530" is refused, because the
        // "30" left over is not the end.
        if (!in.Digits(2, 2))
            return false;
        if (in.Accept(':') && !in.Digits(2, 2))
            return false;
    }
    // With no zone the text must simply end here, so any trailing text makes the whole parse fail.
    return in.AtEnd();
}

// FromParts throws for parts it refuses; that exception becomes nullopt.
std::optional<DateTime> Make(int y, int mo, int d, const TimeOfDay& t) {
    try {
        return DateTime::FromParts(y, mo, d, t.hour, t.minute, t.second, t.ms);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Needs four digits, then '-' or '/', and at least eight characters in all. "12:30:00" fails the
// digit test and is therefore read as a bare time.
bool StartsWithDate(std::string_view text) {
    return text.size() >= 8 &&
           text.substr(0, 4).find_first_not_of("0123456789") == std::string_view::npos &&
           (text[4] == '-' || text[4] == '/');
}

} // namespace

std::string DateTimeText(const DateTime& value, bool dateOnly) {
    // The value's own formatters split the date once; this runs for every bound time.
    if (dateOnly)
        return value.ToDateText();
    std::string text = value.ToDateTimeText();
    // Milliseconds are appended as ".%03d", so 45 ms becomes ".045" and the width stays fixed.
    if (const int ms = value.Millisecond(); ms != 0) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ".%03d", ms);
        text += buffer;
    }
    return text;
}

std::string TimeText(const DateTime& value) {
    // 24 bytes leave room for the 12 characters of the longest form and its terminator.
    char buffer[24];
    if (value.Millisecond() != 0)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", value.Hour(), value.Minute(),
                      value.Second(), value.Millisecond());
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", value.Hour(), value.Minute(),
                      value.Second());
    return buffer;
}

std::optional<DateTime> ParseDateTimeText(std::string_view text) {
    text = TrimView(text);
    Reader in(text);
    // A bare time is placed on 1899-12-30, and a trailing zone is dropped for it as for dates.
    if (!StartsWithDate(text)) {
        const auto time = ReadTime(in);
        if (!time || !SkipZone(in))
            return std::nullopt;
        return Make(1899, 12, 30, *time);
    }
    // Cannot fail: StartsWithDate has already seen four digits.
    const auto year = in.Digits(4, 4);
    // The separator after the year, '-' or '/', must recur after the month. "2024/1/5" is read;
    // "2024-01/05" is refused.
    const char separator = in.Peek();
    in.Skip();
    const auto month = in.Digits(1, 2);
    if (!month || !in.Accept(separator))
        return std::nullopt;
    const auto day = in.Digits(1, 2);
    if (!day)
        return std::nullopt;
    TimeOfDay time;
    // A date alone keeps midnight from the zeroed TimeOfDay.
    if (in.Accept(' ') || in.Accept('T')) {
        const auto read = ReadTime(in);
        if (!read)
            return std::nullopt;
        time = *read;
    }
    if (!SkipZone(in))
        return std::nullopt;
    return Make(*year, *month, *day, time);
}

bool LooksLikeDateTime(std::string_view text) {
    // The StartsWithDate test keeps bare times out, though ParseDateTimeText would accept them.
    return StartsWithDate(TrimView(text)) && ParseDateTimeText(text).has_value();
}

std::string DoubleText(double value) {
    char buffer[64];
    // With no format given, to_chars writes the shortest text that reads back to the same double,
    // e.g. 0.1 as "0.1". 64 bytes are ample for any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> ParseDouble(std::string_view text) {
    text = TrimView(text);
    // from_chars does not take a leading '+', so one is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a value out of range, or any characters left after the number give nullopt. Both
    // "1.5x" and "" fail.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = TrimView(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    // Works as for doubles, but a decimal point or exponent is left unread, so "12.5" is nullopt.
    // A value beyond the range of long long is nullopt as well.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace vx::db::detail
