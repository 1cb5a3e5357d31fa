/*
 * Tests DateTime, a millisecond instant built from calendar fields, Unix milliseconds or serial
 * days counted from 1899-12-30, over years 1 to 9999. FromParts and FromSerial throw
 * std::invalid_argument on impossible or out-of-range input, while Parse returns an empty
 * optional. Text goes out in fixed forms, and the exchange form keeps milliseconds so it parses
 * back exactly. The fixture at the end sets the process time zone, so Now is checked against a
 * known offset, and it restores the caller's zone afterwards.
 */
#include "values/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace vx {
namespace {

// Expected calendar fields of one instant, in the order FromParts takes them.
struct Parts {
    int year, month, day, hour, minute, second, ms;
};

// Checks all seven fields and tags each failure with the context, so the failing table row can be
// found.
void ExpectParts(const DateTime& d, const Parts& p, const std::string& context) {
    EXPECT_EQ(d.Year(), p.year) << context;
    EXPECT_EQ(d.Month(), p.month) << context;
    EXPECT_EQ(d.Day(), p.day) << context;
    EXPECT_EQ(d.Hour(), p.hour) << context;
    EXPECT_EQ(d.Minute(), p.minute) << context;
    EXPECT_EQ(d.Second(), p.second) << context;
    EXPECT_EQ(d.Millisecond(), p.ms) << context;
}

// Covers both sides of the Unix epoch, the leap days of 2024 and 2000, the serial epoch
// 1899-12-30, both ends of the range, and 2100, a century year that is not leap.
TEST(DateTimeTest, PartsRoundTripAcrossTheCalendar) {
    const Parts cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},        {1969, 12, 31, 23, 59, 59, 999},
        {2024, 2, 29, 12, 30, 0, 5},     {2000, 2, 29, 0, 0, 0, 0},
        {1899, 12, 30, 6, 0, 0, 0},      {1, 1, 1, 0, 0, 0, 0},
        {9999, 12, 31, 23, 59, 59, 999}, {2100, 3, 1, 1, 2, 3, 4},
    };
    for (const Parts& p : cases) {
        const DateTime d =
            DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.ms);
        ExpectParts(d, p, d.ToExchangeText());
    }
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).UnixMs(), 0);
    EXPECT_EQ(DateTime::FromParts(1969, 12, 31, 23, 59, 59, 999).UnixMs(), -1);
    // 30 years of 365 days plus 7 leap days is 10957 days, times 86400000 ms.
    EXPECT_EQ(DateTime::FromParts(2000, 1, 1).UnixMs(), 946684800000);
}

TEST(DateTimeTest, FromPartsRefusesImpossibleValues) {
    // 1900 is not leap because it is a century not divisible by 400. Year 0, year 10000, hour 24,
    // minute or second 60 and ms 1000 each lie one past a limit.
    const Parts cases[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},   {2024, 13, 1, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},    {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},   {2024, 1, 1, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const Parts& p : cases) {
        EXPECT_THROW(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.ms),
                     std::invalid_argument)
            << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":" << p.minute;
    }
}

TEST(DateTimeTest, WritesTheFixedTextForms) {
    const DateTime withTime = DateTime::FromParts(2024, 3, 5, 8, 9, 10, 7);
    EXPECT_EQ(withTime.ToDateText(), "2024-03-05");
    EXPECT_EQ(withTime.ToDateTimeText(), "2024-03-05 08:09:10");
    EXPECT_EQ(withTime.ToExchangeText(), "2024-03-05 08:09:10:007");
    EXPECT_EQ(withTime.ToText(), "2024-03-05 08:09:10");

    // At exact midnight ToText writes only the date, while the exchange form always writes every
    // field.
    const DateTime midnight = DateTime::FromParts(2024, 3, 5);
    EXPECT_EQ(midnight.ToText(), "2024-03-05");
    EXPECT_EQ(midnight.ToExchangeText(), "2024-03-05 00:00:00:000");
    EXPECT_EQ(midnight.AddMs(1).ToText(), "2024-03-05 00:00:00"); // a time of day, however small
    // Years are padded to four digits.
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).ToDateText(), "0001-01-01");
    EXPECT_EQ(DateTime::FromParts(1969, 12, 31, 23, 59, 59, 999).ToExchangeText(),
              "1969-12-31 23:59:59:999");
}

// Parse accepts '-' or '/' in the date, unpadded fields, and a space or 'T' before the time.
// Milliseconds come either after ':' with three digits or after '.' as a fraction of a second, so
// .5 is 500 ms.
TEST(DateTimeTest, ParsesTheAcceptedForms) {
    const struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"2024-03-05", {2024, 3, 5, 0, 0, 0, 0}},
        {"2024/3/5", {2024, 3, 5, 0, 0, 0, 0}},
        {" 2024-03-05 ", {2024, 3, 5, 0, 0, 0, 0}},
        {"2024-03-05 08:09", {2024, 3, 5, 8, 9, 0, 0}},
        {"2024-03-05 8:09:10", {2024, 3, 5, 8, 9, 10, 0}},
        {"2024-03-05 08:09:10", {2024, 3, 5, 8, 9, 10, 0}},
        {"2024-03-05 08:09:10:123", {2024, 3, 5, 8, 9, 10, 123}},
        {"2024-03-05 08:09:10:007", {2024, 3, 5, 8, 9, 10, 7}},
        {"2024-03-05 08:09:10.123", {2024, 3, 5, 8, 9, 10, 123}},
        {"2024-03-05 08:09:10.5", {2024, 3, 5, 8, 9, 10, 500}},
        {"2024-03-05 08:09:10.999999", {2024, 3, 5, 8, 9, 10, 999}}, // cut, not rounded up
        {"2024-03-05T08:09:10", {2024, 3, 5, 8, 9, 10, 0}},
        {"2024/03/05 23:59:59", {2024, 3, 5, 23, 59, 59, 0}},
        {"2024-02-29", {2024, 2, 29, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        ExpectParts(*parsed, c.parts, c.text);
    }
}

TEST(DateTimeTest, ParseRejectsMalformedAndImpossibleTexts) {
    // Minutes and seconds need two digits. A two-digit year, a doubled space, a trailing
    // separator, four digits after ':' and a zone suffix are all refused, as is year 0.
    for (const char* text :
         {"", "2024-3", "2024-02-30", "2023-02-29", "2024-03-05 24:00", "2024-03-05 08:60",
          "2024-03-05x", "24-03-05", "2024-03-05 08", "2024-03-05 08:09:", "2024-03-05 08:09:1",
          "2024-03-05 08:09:10:", "2024-03-05 08:09:10.", "2024-03-05 08:09:10:1234", "abcd-ef-gh",
          "2024-03-05  08:09", "2024-03-05 08:09:10 +08", "0000-01-01"}) {
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << text;
    }
}

TEST(DateTimeTest, ExchangeTextReadsBackExactly) {
    for (const DateTime d : {DateTime::FromParts(2024, 12, 31, 23, 59, 59, 999),
                             DateTime::FromParts(1900, 1, 1, 0, 0, 0, 1), DateTime()}) {
        // The exchange text carries milliseconds, so it parses back to the same value. The
        // date-time text drops them, so it matches the value with its milliseconds removed.
        EXPECT_EQ(DateTime::Parse(d.ToExchangeText()), d) << d.ToExchangeText();
        EXPECT_EQ(DateTime::Parse(d.ToDateTimeText()), d.AddMs(-d.Millisecond()));
    }
}

// Serial days count from 1899-12-30; before it the whole part counts down while the fraction
// stays the time of day, so -1.25 is 1899-12-29 06:00.
TEST(DateTimeTest, ConvertsSerialDaysBothWays) {
    const struct {
        double serial;
        Parts parts;
    } cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 0}},     {2.0, {1900, 1, 1, 0, 0, 0, 0}},
        {25569.0, {1970, 1, 1, 0, 0, 0, 0}},   {45292.5, {2024, 1, 1, 12, 0, 0, 0}},
        {45292.75, {2024, 1, 1, 18, 0, 0, 0}}, {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
        {-2.75, {1899, 12, 28, 18, 0, 0, 0}},  {-36522.0, {1800, 1, 1, 0, 0, 0, 0}},
        {-693593.0, {1, 1, 1, 0, 0, 0, 0}},    {2958465.5, {9999, 12, 31, 12, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const DateTime d = DateTime::FromSerial(c.serial);
        ExpectParts(d, c.parts, std::to_string(c.serial));
        // Each serial converts to its fields and back to the same double.
        EXPECT_DOUBLE_EQ(d.ToSerial(), c.serial) << d.ToExchangeText();
    }
}

TEST(DateTimeTest, SerialEdgesRoundToTheMillisecond) {
    // Between -1 and 0 the day is 1899-12-30 itself, whatever the sign.
    ExpectParts(DateTime::FromSerial(-0.5), {1899, 12, 30, 12, 0, 0, 0}, "-0.5");
    // One millisecond as a fraction of a day.
    const double oneMs = 1.0 / 86400000;
    // The fraction is rounded to the nearest millisecond: 1.4 ms becomes 1, and 0.4 ms before
    // midnight rounds up into the next day.
    ExpectParts(DateTime::FromSerial(45292.5 + 1.4 * oneMs), {2024, 1, 1, 12, 0, 0, 1}, "+1.4ms");
    ExpectParts(DateTime::FromSerial(45293.0 - 0.4 * oneMs), {2024, 1, 2, 0, 0, 0, 0}, "-0.4ms");
    EXPECT_THROW(DateTime::FromSerial(std::nan("")), std::invalid_argument);
    // 1e10 days lies past 9999-12-31, and -693594 is one day before 0001-01-01, whose serial is
    // -693593.
    EXPECT_THROW(DateTime::FromSerial(1e10), std::invalid_argument);
    EXPECT_THROW(DateTime::FromSerial(-693594.0), std::invalid_argument);
}

// From 2024-02-28, 59 days back is 2023-12-31 because 28 February is day 59 of its year. Adding 2
// hours at 22:15 crosses into 29 February.
TEST(DateTimeTest, DayArithmeticAndOrder) {
    const DateTime d = DateTime::FromParts(2024, 2, 28, 22, 15, 30, 250);
    ExpectParts(d.AddDays(1), {2024, 2, 29, 22, 15, 30, 250}, "next day");
    ExpectParts(d.AddDays(2), {2024, 3, 1, 22, 15, 30, 250}, "over the month");
    ExpectParts(d.AddDays(-59), {2023, 12, 31, 22, 15, 30, 250}, "back over the year");
    ExpectParts(d.AddMs(2 * 3600000), {2024, 2, 29, 0, 15, 30, 250}, "over midnight");
    ExpectParts(d.DatePart(), {2024, 2, 28, 0, 0, 0, 0}, "date part");
    // DatePart moves toward earlier time, so one millisecond before the epoch keeps the date
    // 1969-12-31.
    ExpectParts(DateTime::FromUnixMs(-1).DatePart(), {1969, 12, 31, 0, 0, 0, 0}, "before 1970");
    EXPECT_LT(d, d.AddMs(1));
    EXPECT_GT(d, d.DatePart());
}

// Now() is the local wall clock: with the zone eight hours east of UTC it runs eight hours
// ahead of the UTC fields of the same instant.
class DateTimeZoneTest : public ::testing::Test {
protected:
    // Records whether TZ was set at all, so TearDown can unset it rather than leave an empty
    // value. It then selects a zone eight hours east of UTC and makes the C library reread TZ.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_hadZone = tz != nullptr;
        m_savedZone = tz ? tz : "";
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    // Restores the saved TZ or removes it, then rereads it, so later tests see the zone they
    // started with.
    void TearDown() override {
        if (m_hadZone) {
            setenv("TZ", m_savedZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_savedZone;
};

TEST_F(DateTimeZoneTest, NowIsTheLocalWallClock) {
    // The UTC clock is read before Now and cut to the second, so the difference can only exceed
    // eight hours. The excess is under a second of truncation plus the time between the two calls,
    // which the one-minute bound allows.
    const std::time_t before = std::time(nullptr);
    const DateTime now = DateTime::Now();
    std::tm utc{};
    gmtime_r(&before, &utc);
    const DateTime utcThen = DateTime::FromParts(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                                 utc.tm_hour, utc.tm_min, utc.tm_sec);
    const std::int64_t offset = now.UnixMs() - utcThen.UnixMs();
    EXPECT_GE(offset, 8 * 3600000);
    EXPECT_LT(offset, 8 * 3600000 + 60000) << now.ToExchangeText();
}

} // namespace
} // namespace vx
