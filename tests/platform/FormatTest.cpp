/*
 * Tests Format, which fills a format string from a list of Variant arguments, and FloatToText. The
 * specifiers d, x, s, f, n, e and g take an optional argument index, '-', width and precision, and
 * '*' can draw width, precision or index from the arguments; the letters may be upper case. Exact
 * ties round half away from zero for doubles, integers and Currency, and Currency prints from its
 * scaled integer. Bad specifiers, missing arguments and arguments of the wrong kind throw VxError
 * naming the specifier.
 */
#include "text/Format.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vx {
namespace {

// One row: the format, its arguments and the exact text expected.
struct FormatCase {
    const char* format;
    std::vector<Variant> args;
    const char* expected;
};

// Builds a Currency argument from ten-thousandths, so Money(12345) is 1.2345.
Variant Money(std::int64_t scaled) {
    return Currency::FromScaled(scaled);
}

// The int64 minimum as a Variant, for rows that need its sign and full width.
const Variant Int64Min = std::numeric_limits<std::int64_t>::min();

// Formats each row and reports the format with any mismatch, continuing through the whole table.
void ExpectCases(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Format(c.format, c.args), c.expected) << "format: " << c.format;
    }
}

// Expected values of this table are reference values, produced by running every row through an
// independent implementation of the same format language. Default digits of e and g are not in
// it: the reference defaults to 17 there, we to 15 (see DefaultsAndOwnRules).
TEST(FormatTest, MatchesReferenceValues) {
    // %x of a negative int prints its 32 bits (-1 -> FFFFFFFF), while an int64 prints 64. %.2f of
    // 1.005 gives 1.00 because the double lies below 1.005, while exact ties such as 2.5 and 0.125
    // round away to 3 and 0.13. In "%d%0:d%d" the index resets the cursor, so {1, 2} gives 112. In
    // "%2:*d|%*:d", 6 is the width and 7 the value, then '*' takes index 0 from the next argument,
    // so the value is 1.
    const std::vector<FormatCase> cases = {
        // Integers
        {"%d|%5d|%-5d|", {12, 12, 12}, "12|   12|12   |"},
        {"%.5d|%8.5d|%-8.5d|", {-12, -12, -12}, "-00012|  -00012|-00012  |"},
        {"%.3d|%5d|%.d|%5.d", {-1, -123, 12, 12}, "-001| -123|12|   12"},
        {"%d %d",
         {std::int64_t{9223372036854775807}, Int64Min},
         "9223372036854775807 -9223372036854775808"},
        {"%x|%X|%.4x|%8x|%-8X|", {255, 255, 255, 4095, 4095}, "FF|FF|00FF|     FFF|FFF     |"},
        {"%x %x", {-1, -255}, "FFFFFFFF FFFFFF01"},
        {"%x %x %x",
         {std::int64_t{-1}, std::int64_t{1099511627776}, Int64Min},
         "FFFFFFFFFFFFFFFF 10000000000 8000000000000000"},
        {"%10.3d|%-10.3x|%.10x", {7, 255, 255}, "       007|0FF       |00000000FF"},
        // Texts
        {"%s|%5s|%-5s|%.2s|%5.2s|%-5.2s|",
         {"abc", "abc", "abc", "abc", "abcdef", "abcdef"},
         "abc|  abc|abc  |ab|   ab|ab   |"},
        {"[%s]%.0s|%3.1s|%0s|", {"", "ab", "ab", "ab"}, "[]|  a|ab|"},
        // Fixed
        {"%f|%n|%.0f|%.3n", {1000.0, 1000.0, 1000.0, 1000.0}, "1000.00|1,000.00|1000|1,000.000"},
        {"%.2f|%.0f|%.2f|%.2f|%.2f", {1.005, 2.5, 0.125, 0.145, 0.375}, "1.00|3|0.13|0.14|0.38"},
        {"%.0f|%.0n|%.2f|%.2f|%.0f", {-2.5, -2.5, -0.005, -0.001, 0.5}, "-3|-3|-0.01|0.00|1"},
        {"%.2f|%.2f|%.1f|%.2f|%.3f",
         {2.675, 0.995, 4.35, 9.995, 9.9996},
         "2.67|0.99|4.3|9.99|10.000"},
        {"%n|%.0n|%.4n|%15.2n|%-15n|",
         {1234567.891, 1234567.891, 1234567.891, 1234567.891, 1234567.891},
         "1,234,567.89|1,234,568|1,234,567.8910|   1,234,567.89|1,234,567.89   |"},
        {"%n|%f|%n|%.0n",
         {-1234567.891, -1234567.891, 123.0, 123.0},
         "-1,234,567.89|-1234567.89|123.00|123"},
        {"%.0n|%.0n|%n|%.0n|%.1n",
         {123456.0, -123456.0, 999999.996, 1234.5, 1234.5},
         "123,456|-123,456|1,000,000.00|1,235|1,234.5"},
        {"%.18f|%.20f|%.17f",
         {0.1, 0.1, 0.1},
         "0.100000000000000006|0.100000000000000006|0.10000000000000001"},
        {"%f|%n|%.10f",
         {1e20, 1e20, 123456789.123456789},
         "100000000000000000000.00|100,000,000,000,000,000,000.00|123456789.1234567910"},
        {"%10.1f|%f|%.20f|%f",
         {123.456, -0.0, 1e-20, 0.0},
         "     123.5|0.00|0.000000000000000000|0.00"},
        // Exponent
        {"%.15e|%.3e|%.1e|%.0e",
         {1000.0, 1000.0, 1000.0, 1000.0},
         "1.00000000000000E+003|1.00E+003|1.0E+003|1.0E+003"},
        {"%.15e|%.15e|%.15e",
         {-1234567.891, 0.000012345, 0.0},
         "-1.23456789100000E+006|1.23450000000000E-005|0.00000000000000E+000"},
        {"%.3e|%.4e|%-10.1e|%12.2e|",
         {9.995, 9.9996, 123.456, 0.5},
         "9.99E+000|1.000E+001|1.2E+002  |    5.0E-001|"},
        {"%.17e|%.20e|%.15e|%.15e",
         {0.1, 0.1, 1.5e300, 2.5e-300},
         "1.0000000000000001E-001|1.0000000000000001E-001|1.50000000000000E+300|2.50000000000000E-"
         "300"},
        {"%.2e|%.5e", {5.0, -0.00012345}, "5.0E+000|-1.2345E-004"},
        // General
        {"%.15g|%.15g|%.15g|%.15g",
         {1.2345e-6, 1e-5, 0.000012345, 0.00012345},
         "1.2345E-6|0.00001|0.000012345|0.00012345"},
        {"%.15g|%.15g|%.15g|%.15g",
         {1e15, 1e14, 123456789012345678.0, 1e-7},
         "1E15|100000000000000|1.23456789012346E17|1E-7"},
        {"%.15g|%.15g|%.3g|%.15g",
         {-1.5e-7, -1e20, 999.9999, 0.3333333333333333},
         "-1.5E-7|-1E20|1E3|0.333333333333333"},
        {"%.5g|%.2g|%.1g|%.1g|%.1g",
         {123456789012345.0, 100.0, 15.0, 123.0, 0.15},
         "1.2346E14|1E2|15|1.2E2|0.15"},
        {"%12.4g|%.17g|%.16g|%.3g|%.4g",
         {123.456, 0.30000000000000004, 0.30000000000000004, 12345.0, 9.9996},
         "       123.5|0.30000000000000004|0.3|1.23E4|10"},
        {"%.15g|%.15g|%.15g", {0.0, -0.0, 1.7976931348623157e308}, "0|0|1.79769313486232E308"},
        // Currency
        {"%.2f|%.3f|%f|%.6f|%n|%.0f|%.3e|%.4g",
         {Money(12345), Money(12345), Money(12345), Money(12345), Money(12345), Money(12345),
          Money(12345), Money(12345)},
         "1.23|1.235|1.23|1.234500|1.23|1|1.23E+000|1.235"},
        {"%.2f|%.3f|%.1f|%.0f|%.2f",
         {Money(11250), Money(11250), Money(11250), Money(11250), Money(11350)},
         "1.13|1.125|1.1|1|1.14"},
        {"%.0f|%.0n|%.1g|%.2g|%.3g",
         {Money(125000), Money(125000), Money(125000), Money(125000), Money(125000)},
         "13|13|13|13|12.5"},
        {"%.0f|%.0f|%.0f|%.0f|%f|%n",
         {Money(135000), Money(45000), Money(55000), Money(-15000), Money(-15000), Money(-15000)},
         "14|5|6|-2|-1.50|-1.50"},
        {"%f|%.4f|%n|%.20g",
         {Money(9223372036854775807), Money(9223372036854775807), Money(9223372036854775807),
          Money(9223372036854775807)},
         "922337203685477.58|922337203685477.5807|922,337,203,685,477.58|922337203685477.5807"},
        {"%f|%.4f|%n",
         {Money(-9223372036854775807), Money(-9223372036854775807), Money(-9223372036854775807)},
         "-922337203685477.58|-922337203685477.5807|-922,337,203,685,477.58"},
        {"%f|%.4f|%.3f|%g", {Money(1), Money(1), Money(1), Money(1)}, "0.00|0.0001|0.000|0.0001"},
        {"%.2f|%.2n|%.3e|%.6g|%.2g|%.3g",
         {Money(12345678), Money(12345678), Money(12345678), Money(12345678), Money(1000000),
          Money(1000000)},
         "1234.57|1,234.57|1.23E+003|1234.57|1E2|100"},
        {"%.10g|%.5g|%.15e|%.15g",
         {Money(12345671234), Money(12345671234), Money(12345671234), Money(12345671234)},
         "1234567.123|1.2346E6|1.23456712340000E+006|1234567.1234"},
        {"%f|%n|%.15e|%.15g",
         {Money(0), Money(0), Money(0), Money(0)},
         "0.00|0.00|0.00000000000000E+000|0"},
        // Index
        {"%0:s%1:s%0:s|%s", {"a", "b"}, "aba|b"},
        {"%d%0:d%d", {1, 2}, "112"},
        {"%3:s|%s", {"a", "b", "c", "d", "e"}, "d|e"},
        {"%*d|%-*d|%.*f|%*.*f|", {5, 12, 5, 12, 3, 1.5, 8, 2, 1.5}, "   12|12   |1.500|    1.50|"},
        {"%1:*.*f|", {9, 8, 2, 3.14159}, "    3.14|"},
        {"%2:*d|%*:d", {1, 5, 6, 7, 0, 5}, "     7|1"},
        {"%-*s|%.*s|", {4, "a", 1, "abc"}, "a   |a|"},
        // Letters
        {"%D %S %F %.3E %.3G %N %X",
         {1, "a", 1.5, 1.5, 1.5, 1.5, 255},
         "1 a 1.50 1.50E+000 1.5 1.50 FF"},
        {"%%|%5%|%-5%|100%%", {}, "%|    %|%    |100%"},
        {"a%sb%dc", {"-", 0}, "a-b0c"},
    };
    ExpectCases(cases);
}

// Rules of our own: the defaults of e and g, widths in characters, exact currency and integers.
TEST(FormatTest, DefaultsAndOwnRules) {
    const double inf = std::numeric_limits<double>::infinity();
    // "中文" is two characters, so width 6 adds four spaces. Money(50) is 0.005, an exact tie, so
    // %.2f gives 0.01. 9007199254740993 is 2^53 + 1, which a double cannot hold, yet %.2f prints
    // it exactly. Infinities and NaN print as words and still take a width.
    const std::vector<FormatCase> cases = {
        // e and g default to 15 significant digits.
        {"%e|%e", {1000.0, -1234567.891}, "1.00000000000000E+003|-1.23456789100000E+006"},
        {"%g|%g|%g|%g", {1234567.891, 0.1, 1.0 / 3, 2.1}, "1234567.891|0.1|0.333333333333333|2.1"},
        {"%g|%g|%g|%g", {1e15, 123456789012345.0, 1e-20, 0.0}, "1E15|123456789012345|1E-20|0"},
        {"%e|%g", {Money(12345), Money(12345)}, "1.23450000000000E+000|1.2345"},
        // Width and precision count characters, so Chinese pads and cuts whole characters.
        {"%6s|%-6s|%.1s|%4.3s|",
         {"中文", "中文", "中文", "中文字符"},
         "    中文|中文    |中| 中文字|"},
        {"%-4s|%3s", {"é", "一二三四"}, "é   |一二三四"},
        // Currency prints from its scaled integer: a double would show ...477.625 here.
        {"%.3f|%.19g|%.18e",
         {Money(9223372036854775807), Money(9223372036854775807), Money(-9223372036854775807)},
         "922337203685477.581|922337203685477.5807|-9.22337203685477581E+014"},
        {"%.2f|%.2f|%.0f|%.4e",
         {Money(50), Money(-50), Money(-5000), Money(1)},
         "0.01|-0.01|-1|1.000E-004"},
        // Integers are exact for f n e g as well.
        {"%.2f|%n|%.3e|%.19g",
         {std::int64_t{9007199254740993}, std::int64_t{1234567}, 12345,
          std::int64_t{9223372036854775807}},
         "9007199254740993.00|1,234,567.00|1.23E+004|9223372036854775807"},
        // A "*" width below zero counts by its size, a "*" precision below zero as none.
        {"%*d|%.*f|%.*s|", {-5, 12, -1, 1.5, -3, "abc"}, "   12|1.50|abc|"},
        {"%f|%e|%g|%5n|", {inf, -inf, std::nan(""), inf}, "INF|-INF|NAN|  INF|"},
    };
    ExpectCases(cases);
}

// Ties on values that a double holds exactly must round as the same money does.
TEST(FormatTest, DoubleTiesRoundLikeCurrency) {
    // Steps of one eighth from -10 to 10: each double is exact, and eighths * 1250 is the same
    // amount in ten-thousandths. Ties such as 0.125 at two decimals therefore reach both the
    // double and the Currency path.
    for (std::int64_t eighths = -80; eighths <= 80; ++eighths) {
        const double value = double(eighths) / 8;
        const Variant money = Money(eighths * 1250);
        for (const char* format : {"%.2f", "%.1f", "%.0f", "%.2n", "%.3e", "%.2g"}) {
            EXPECT_EQ(Format(format, {value}), Format(format, {money}))
                << format << " of " << value;
        }
    }
}

// One failing call: the format, its arguments and the exact VxError message.
struct ErrorCase {
    const char* format;
    std::vector<Variant> args;
    const char* message;
};

TEST(FormatTest, RejectsBadSpecifiersArgumentsAndTypes) {
    // A malformed specifier is quoted only as far as it was read, so "%--5d" is reported as '%--'
    // and "%.-1f" as '%.-'. An argument problem quotes the whole specifier, '*' included. A bool
    // is not taken as a number, and a width of 2000000 is refused.
    const std::vector<ErrorCase> cases = {
        // An argument of the wrong kind.
        {"%d", {"12"}, "格式 '%d' 无效或与参数不兼容"},
        {"%d", {true}, "格式 '%d' 无效或与参数不兼容"},
        {"a%5d", {1.5}, "格式 '%5d' 无效或与参数不兼容"},
        {"%x", {Money(10000)}, "格式 '%x' 无效或与参数不兼容"},
        {"%s", {12}, "格式 '%s' 无效或与参数不兼容"},
        {"%s", {Variant()}, "格式 '%s' 无效或与参数不兼容"},
        {"%f", {"1.5"}, "格式 '%f' 无效或与参数不兼容"},
        {"%.2n", {false}, "格式 '%.2n' 无效或与参数不兼容"},
        {"%g", {DateTime::FromParts(2024, 1, 2)}, "格式 '%g' 无效或与参数不兼容"},
        {"%e", {Bytes{1, 2}}, "格式 '%e' 无效或与参数不兼容"},
        {"%*d", {"5", 1}, "格式 '%*d' 无效或与参数不兼容"},
        // A missing argument, also behind an index or a "*".
        {"%d %d", {1}, "格式 '%d' 缺少参数"},
        {"%3:d", {1, 2, 3}, "格式 '%3:d' 缺少参数"},
        {"%*d", {5}, "格式 '%*d' 缺少参数"},
        {"%s", {}, "格式 '%s' 缺少参数"},
        // Malformed specifiers.
        {"%", {}, "格式 '%' 无效或与参数不兼容"},
        {"abc%", {1}, "格式 '%' 无效或与参数不兼容"},
        {"%q", {1}, "格式 '%q' 无效或与参数不兼容"},
        {"%u", {1}, "格式 '%u' 无效或与参数不兼容"},
        {"%5", {1}, "格式 '%5' 无效或与参数不兼容"},
        {"%1:", {1}, "格式 '%1:' 无效或与参数不兼容"},
        {"%--5d", {1}, "格式 '%--' 无效或与参数不兼容"},
        {"%.-1f", {1.5}, "格式 '%.-' 无效或与参数不兼容"},
        {"%2000000d", {1}, "格式 '%2000000d' 无效或与参数不兼容"},
    };
    for (const ErrorCase& c : cases) {
        // A call that returns text fails the row. An exception other than VxError is not caught
        // here and fails the test.
        try {
            const std::string text = Format(c.format, c.args);
            ADD_FAILURE() << c.format << " gave '" << text << "' instead of an error";
        } catch (const VxError& e) {
            EXPECT_EQ(e.Message(), c.message) << "format: " << c.format;
        }
    }
}

TEST(FormatTest, FloatToTextIsShortestRoundTrip) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {0.30000000000000004, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0, "0"},
        {123456789012345.67, "123456789012345.67"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {1.5e-7, "1.5E-7"},
        {std::nan(""), "NAN"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToText(c.value), c.text);
    }
}

} // namespace
} // namespace vx
