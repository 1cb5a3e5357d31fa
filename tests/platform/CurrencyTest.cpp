/*
 * Tests Currency as a fixed-point amount held in an int64 of ten-thousandths, so 12.3456 is scaled
 * 123456. Parse, FromDouble, Round and MultipliedBy round half away from zero at the fourth
 * decimal or at the decimals asked for. Values outside the int64 range are refused: Parse returns
 * an empty optional, and the other calls throw VxError. Text from ToString parses back to the same
 * scaled value.
 */
#include "values/Currency.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vx {
namespace {

// The scaled int64 limits, 922337203685477.5807 and -922337203685477.5808 as text.
constexpr std::int64_t MaxScaled = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinScaled = std::numeric_limits<std::int64_t>::min();

// Every digit after the fourth decimal counts, not only the fifth: 0.00004999 stays 0 while
// 0.00005 reaches 1. Any number of leading zeros or trailing digits is accepted.
TEST(CurrencyTest, ParsesDecimalTextAndRoundsHalfAwayFromZero) {
    const struct {
        const char* text;
        std::int64_t scaled;
    } cases[] = {
        {"-12.3456", -123456},
        {"12", 120000},
        {"12.5", 125000},
        {" 12.50 ", 125000},
        {"+5", 50000},
        {".5", 5000},
        {"5.", 50000},
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.00004999", 0},
        {"1.23455", 12346},
        {"-1.23455", -12346},
        {"0.0000000000000000000000000000000000000000009", 0},
        {"00012.00004999999999999999999999999999999999999999", 120000},
        {"922337203685477.5807", MaxScaled},
        {"-922337203685477.5808", MinScaled},
    };
    for (const auto& c : cases) {
        const auto parsed = Currency::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->Scaled(), c.scaled) << c.text;
    }
}

// Anything one past either limit is refused, including -922337203685477.58085, whose tie rounds
// away to -...5809. Exponents, group separators, doubled signs and hex are refused as well.
TEST(CurrencyTest, ParseRejectsWhatIsNotMoney) {
    for (const char* text :
         {"", "  ", "-", ".", "abc", "1.2.3", "1e3", "12 345", "1,5", "--1", "+-1", "0x10",
          "922337203685477.5808", "-922337203685477.58085", "99999999999999999999"}) {
        EXPECT_FALSE(Currency::Parse(text).has_value()) << text;
    }
}

TEST(CurrencyTest, TextDropsTrailingZeros) {
    const struct {
        std::int64_t scaled;
        const char* text;
    } cases[] = {
        {125000, "12.5"},
        {-30000, "-3"},
        {1, "0.0001"},
        {-5000, "-0.5"},
        {0, "0"},
        {120300, "12.03"},
        {-1, "-0.0001"},
        {MaxScaled, "922337203685477.5807"},
        {MinScaled, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::FromScaled(c.scaled).ToString(), c.text);
        // Every text ToString writes must parse back to the value it came from.
        EXPECT_EQ(Currency::Parse(c.text)->Scaled(), c.scaled) << "round trip of " << c.text;
    }
}

// Round keeps 0 to 4 decimals by rounding the scaled value: 99950 to 1 decimal is 9.995 -> 10.0,
// scaled 100000. Outside 0..4 it throws invalid_argument, and rounding MaxScaled to whole units
// overflows and throws VxError.
TEST(CurrencyTest, RoundsToDecimalsHalfAwayFromZero) {
    const struct {
        std::int64_t scaled;
        int decimals;
        std::int64_t expected;
    } cases[] = {
        {12345, 2, 12300}, {12350, 2, 12400},  {-12350, 2, -12400}, {12349, 3, 12350},
        {5000, 0, 10000},  {-5000, 0, -10000}, {4999, 0, 0},        {12345, 4, 12345},
        {-4999, 0, 0},     {99950, 1, 100000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::FromScaled(c.scaled).Round(c.decimals).Scaled(), c.expected)
            << c.scaled << " to " << c.decimals;
    }
    EXPECT_THROW(Currency::FromInt(1).Round(5), std::invalid_argument);
    EXPECT_THROW(Currency::FromInt(1).Round(-1), std::invalid_argument);
    EXPECT_THROW(Currency::FromScaled(MaxScaled).Round(0), VxError);
}

// FromDouble takes the decimal the double is written as: 1.00005 is stored a hair below the tie,
// yet it gives 10001 as the typed tie would.
TEST(CurrencyTest, FromDoubleTakesTheDecimalTheDoubleStandsFor) {
    const struct {
        double value;
        std::int64_t scaled;
    } cases[] = {
        {1.00005, 10001}, // the double is a hair below 1.00005; money means what was typed
        {0.1 + 0.2, 3000},
        {-2.675, -26750},
        {1.23455, 12346},
        {-0.00005, -1},
        {1e-9, 0},
        {-0.0, 0},
        {922337203685477.0, 9223372036854770000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::FromDouble(c.value).Scaled(), c.scaled) << c.value;
    }
    // NaN, infinity and any value whose scaled form leaves the int64 range throw;
    // 922337203685477.6 already lies past the maximum ...5807.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e16,
                       922337203685477.6, -922337203685478.0}) {
        EXPECT_THROW(Currency::FromDouble(bad), VxError) << bad;
    }
}

TEST(CurrencyTest, SumsStayExact) {
    Currency sum;
    for (int i = 0; i < 10; ++i) {
        sum += Currency::FromScaled(1000); // 0.1, which a double cannot hold
    }
    // Ten additions of 1000 give exactly 10000, the scaled form of FromInt(1).
    EXPECT_EQ(sum, Currency::FromInt(1));
    sum -= Currency::FromScaled(1);
    EXPECT_EQ(sum.ToString(), "0.9999");
    EXPECT_EQ((-sum).Scaled(), -9999);
    EXPECT_LT(Currency::FromScaled(-1), Currency());
    EXPECT_DOUBLE_EQ(Currency::FromScaled(-123456).ToDouble(), -12.3456);
}

// MultipliedBy uses the factor's decimal value and then rounds half away: 3 * 0.5 = 1.5 -> 2, 15 *
// 0.3 = 4.5 -> 5, and MaxScaled * 1e-30 falls to 0.
TEST(CurrencyTest, MultipliesByTheFactorsDecimalAndRounds) {
    const struct {
        std::int64_t scaled;
        double factor;
        std::int64_t expected;
    } cases[] = {
        {100000, 0.85, 85000},
        {15, 0.3, 5}, // 0.00045 is a tie only when 0.3 counts as three tenths
        {-15, 0.3, -5},
        {123456, 1.5, 185184},
        {1, 0.5, 1},
        {3, 0.5, 2},
        {-3, 0.5, -2},
        {10000000000, 1e8, 1000000000000000000},
        {MaxScaled, 1e-30, 0},
        {MaxScaled, -1.0, -MaxScaled},
        {123456, 0.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::FromScaled(c.scaled).MultipliedBy(c.factor).Scaled(), c.expected)
            << c.scaled << " * " << c.factor;
    }
    // A product outside the int64 range, or a NaN factor, throws VxError.
    EXPECT_THROW(Currency::FromScaled(MaxScaled).MultipliedBy(2.0), VxError);
    EXPECT_THROW(Currency::FromInt(1).MultipliedBy(1e300), VxError);
    EXPECT_THROW(Currency::FromInt(1).MultipliedBy(std::nan("")), VxError);
}

} // namespace
} // namespace vx
