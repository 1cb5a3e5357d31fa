/*
 * Pins down how Variant converts between its kinds and how it compares them. Its kinds are null,
 * bool, integers, doubles, fixed-point currency, date-times, text and bytes. Each As… conversion
 * is checked on the values it accepts, including rounding and range edges. It is also checked on
 * the exact error text it raises for anything else. Compare is checked both ways and against ==,
 * including mixed numeric kinds, NaN, and mixed other kinds. A sort then shows that the resulting
 * order is consistent.
 */
#include "values/Variant.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vx {
namespace {

// Range edges and special doubles shared by the conversion and comparison tables.
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
const double NaN = std::nan("");
const double Inf = std::numeric_limits<double>::infinity();

// Builds a Currency from its scaled integer. The tables show a scale of 10000, so Money(25000) is
// 2.5 and Money(12345) is 1.2345.
Variant Money(std::int64_t scaled) {
    return Currency::FromScaled(scaled);
}

/// Runs `convert` and expects a VxError with exactly `message`.
void ExpectError(const std::function<void()>& convert, const std::string& message) {
    // Any exception other than VxError escapes the catch, so it also fails the test.
    try {
        convert();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const VxError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(VariantTest, KnowsItsKind) {
    EXPECT_EQ(Variant().Type(), VariantType::Null);
    EXPECT_TRUE(Variant(nullptr).IsNull());
    EXPECT_EQ(Variant(std::int64_t{1}).Type(), VariantType::Int64);
    EXPECT_EQ(Variant("x").Type(), VariantType::Text);
    EXPECT_TRUE(Variant(std::string_view("x")).IsText());
    // Int, Int64, Double and Currency count as numeric. Bool, text, date-time and bytes do not,
    // even when their text would parse as a number.
    for (const Variant& v : {Variant(1), Variant(std::int64_t{1}), Variant(1.0), Money(1)}) {
        EXPECT_TRUE(v.IsNumeric());
    }
    for (const Variant& v :
         {Variant(), Variant(true), Variant("1"), Variant(DateTime()), Variant(Bytes{1})}) {
        EXPECT_FALSE(v.IsNumeric());
    }
}

TEST(VariantTest, BoolConversion) {
    const struct {
        Variant value;
        bool expected;
    } cases[] = {
        {Variant(), false}, {"True", true},
        {"true", true},     {" TRUE ", true},
        {"1", true},        {"-1", true},
        {"2", true},        {"False", false},
        {"0", false},       {0.0, false},
        {0.5, true},        {Money(1), true},
        {Money(0), false},  {std::int64_t{-3}, true},
        {0, false},
    };
    for (const auto& c : cases) {
        // Text is trimmed and its case ignored, and any nonzero number counts as true, including
        // -1, 2 and 0.5.
        EXPECT_EQ(c.value.AsBool(), c.expected) << c.value.AsText();
    }
    ExpectError([] { Variant("abc").AsBool(); }, "'abc' 不是有效的布尔值");
    ExpectError([] { Variant("").AsBool(); }, "'' 不是有效的布尔值");
    // A date-time has no bool reading at all, so the error names the two type labels instead of
    // quoting the value.
    ExpectError([] { Variant(DateTime()).AsBool(); },
                "无法将类型为 (日期时间) 的值转换为类型 (布尔)");
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, with the same for negatives.
// Currency and numeric text follow the same rule, so "13.5" gives 14. Money(-25001) is -2.5001,
// just past the tie, so it goes to -3.
TEST(VariantTest, IntegerConversionRoundsHalfToEven) {
    const struct {
        Variant value;
        std::int32_t expected;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {Money(25000), 2},
        {Money(35000), 4},
        {Money(-25000), -2},
        {Money(-25001), -3},
        {"12", 12},
        {" -7 ", -7},
        {"+8", 8},
        {"12.5", 12},
        {"13.5", 14},
        {"1e3", 1000},
        {true, 1},
        {false, 0},
        {Variant(), 0},
        {std::int64_t{-2147483648}, -2147483647 - 1},
        {DateTime::FromSerial(45292.5), 45292},
    };
    // Null reads as 0 and booleans as 1 and 0. A date-time gives its day serial rounded the same
    // way, so 45292.5 gives 45292.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.AsInt(), c.expected) << c.value.AsText();
    }
}

// Malformed text gets the "not a valid integer" message and overflow gets the "out of range" one.
// Both quote the value as AsText prints it, so 3e9 shows as 3000000000 and 1e19 as 1E19.
TEST(VariantTest, IntegerConversionErrorsNameTheValue) {
    ExpectError([] { Variant("abc").AsInt(); }, "'abc' 不是有效的整数值");
    ExpectError([] { Variant("").AsInt(); }, "'' 不是有效的整数值");
    ExpectError([] { Variant("12abc").AsInt64(); }, "'12abc' 不是有效的整数值");
    ExpectError([] { Variant("0x10").AsInt(); }, "'0x10' 不是有效的整数值");
    ExpectError([] { Variant(std::int64_t{3000000000}).AsInt(); }, "'3000000000' 超出整数的范围");
    ExpectError([] { Variant(3e9).AsInt(); }, "'3000000000' 超出整数的范围");
    // 2147483648 is one past the int32 maximum, so AsInt rejects it.
    ExpectError([] { Variant("2147483648").AsInt(); }, "'2147483648' 超出整数的范围");
    ExpectError([] { Variant("99999999999999999999").AsInt64(); },
                "'99999999999999999999' 超出整数的范围");
    ExpectError([] { Variant(1e19).AsInt64(); }, "'1E19' 超出整数的范围");
    ExpectError([] { Variant(Bytes{1}).AsInt(); }, "无法将类型为 (字节串) 的值转换为类型 (整数)");
}

TEST(VariantTest, Int64KeepsTheFullRange) {
    EXPECT_EQ(Variant("9223372036854775807").AsInt64(), Int64Max);
    EXPECT_EQ(Variant("-9223372036854775808").AsInt64(), Int64Min);
    // -2^63 is exactly representable as a double, so it converts to Int64Min without tripping the
    // range check.
    EXPECT_EQ(Variant(-9223372036854775808.0).AsInt64(), Int64Min);
    // With the 10000 scale, the largest currency is 922337203685477.5807, which rounds to
    // 922337203685478.
    EXPECT_EQ(Variant(Money(Int64Max)).AsInt64(), 922337203685478);
    // 2^53 + 1 has no exact double, so the result is the nearest one, 2^53.
    EXPECT_EQ(Variant(std::int64_t{9007199254740993}).AsDouble(), 9007199254740992.0);
}

TEST(VariantTest, DoubleConversion) {
    const struct {
        Variant value;
        double expected;
    } cases[] = {
        {"1.5", 1.5},
        {" 2e3 ", 2000.0},
        {".5", 0.5},
        {"-0.25", -0.25},
        {"+4", 4.0},
        {Money(12345), 1.2345},
        {true, 1.0},
        {Variant(), 0.0},
        {std::int64_t{-7}, -7.0},
        {DateTime::FromParts(2024, 1, 1, 18), 45292.75},
    };
    // A date-time converts to its day serial plus the fraction of a day. Here 18:00 adds 0.75 to
    // 45292.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.expected) << c.value.AsText();
    }
    // Only a sign, digits, a point and an exponent are accepted. Words such as inf and nan are
    // rejected, as are hex, a comma decimal, a second point, a lone sign, a bare exponent and
    // empty text.
    for (const char* text : {"abc", "inf", "nan", "-", "0x10", "1,5", "", "1.5.2", "e5"}) {
        ExpectError([&] { Variant(text).AsDouble(); },
                    std::string("'") + text + "' 不是有效的浮点数值");
    }
}

TEST(VariantTest, CurrencyConversionIsExact) {
    const struct {
        Variant value;
        std::int64_t scaled;
    } cases[] = {
        {"12.345678", 123457},
        {" -0.5 ", -5000},
        {"1.5E3", 15000000},
        {1.00005, 10001},
        {0.1 + 0.2, 3000},
        {7, 70000},
        {true, 10000},
        {Variant(), 0},
        {std::int64_t{922337203685477}, 9223372036854770000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.AsCurrency().Scaled(), c.scaled) << c.value.AsText();
    }
    ExpectError([] { Variant("abc").AsCurrency(); }, "'abc' 不是有效的货币值");
    // 922337203685478 × 10000 is past Int64Max, so it is out of currency range, while
    // 922337203685477 in the table still fits.
    ExpectError([] { Variant(std::int64_t{922337203685478}).AsCurrency(); },
                "'922337203685478' 超出货币的范围");
}

TEST(VariantTest, DateTimeConversion) {
    const DateTime expected = DateTime::FromParts(2024, 3, 5, 8, 9, 10);
    EXPECT_EQ(Variant("2024-03-05 08:09:10").AsDateTime(), expected);
    EXPECT_EQ(Variant(expected).AsDateTime(), expected);
    EXPECT_EQ(Variant(45292.5).AsDateTime(), DateTime::FromParts(2024, 1, 1, 12));
    EXPECT_EQ(Variant(2).AsDateTime(), DateTime::FromParts(1900, 1, 1));
    EXPECT_EQ(Variant(Money(12500)).AsDateTime(), DateTime::FromParts(1899, 12, 31, 6));
    EXPECT_EQ(Variant().AsDateTime(), DateTime());
    ExpectError([] { Variant("2024-02-30").AsDateTime(); }, "'2024-02-30' 不是有效的日期时间值");
    ExpectError([] { Variant(1e10).AsDateTime(); }, "'10000000000' 超出日期时间的范围");
    ExpectError([] { Variant(true).AsDateTime(); },
                "无法将类型为 (布尔) 的值转换为类型 (日期时间)");
}

// Doubles print with the shortest digits that read back the same, and large or small ones use an
// upper-case exponent. Currency drops trailing zeros, a midnight date-time prints only the date,
// and bytes print as their raw characters.
TEST(VariantTest, TextOfEveryKind) {
    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(), ""},
        {true, "True"},
        {false, "False"},
        {-5, "-5"},
        {Int64Max, "9223372036854775807"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1E20"},
        {-1.5e-7, "-1.5E-7"},
        {Money(125000), "12.5"},
        {DateTime::FromParts(2024, 3, 5), "2024-03-05"},
        {DateTime::FromParts(2024, 3, 5, 8, 9, 10), "2024-03-05 08:09:10"},
        {"中文", "中文"},
        {Bytes{0x41, 0x42}, "AB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.AsText(), c.text);
    }
    // An embedded zero byte is kept, so the text has all three bytes.
    EXPECT_EQ(Variant(Bytes{0x41, 0x00, 0x42}).AsText(), std::string("A\0B", 3));
}

TEST(VariantTest, BytesOfTextAreItsRawBytes) {
    // Text yields its UTF-8 bytes unchanged, and a number yields the bytes of its text.
    EXPECT_EQ(Variant("中").AsBytes(), (Bytes{0xE4, 0xB8, 0xAD}));
    EXPECT_EQ(Variant().AsBytes(), Bytes());
    EXPECT_EQ(Variant(12).AsBytes(), (Bytes{'1', '2'}));
    EXPECT_EQ(Variant(Bytes{0, 255}).AsBytes(), (Bytes{0, 255}));
}

// Null sorts below everything and numbers of any kind compare by exact value. NaN equals NaN and
// sorts above every other number, and text compares byte by byte. Other mixes of kinds compare by
// their text, so 10 sorts before "9".
TEST(VariantTest, CompareOrdersByValueAndKind) {
    const struct {
        Variant a;
        Variant b;
        int expected;
    } cases[] = {
        {Variant(), Variant(), 0},
        {Variant(), 0, -1},
        {Variant(), "", -1},
        {1, std::int64_t{1}, 0},
        {2, 1.5, 1},
        {2.0, 2, 0},
        {Int64Max, 9223372036854775808.0, -1}, // exact, not through a double
        {std::int64_t{9007199254740993}, 9007199254740992.0, 1},
        {-0.5, 0, -1},
        {Money(123400), 12.34, 0}, // the double stands for 12.34
        {Money(123400), 12.3400001, -1},
        {Money(10000), 1, 0},
        {Money(15000), 1, 1},
        {Money(Int64Max), Int64Max, -1},
        {Money(Int64Min), -Inf, 1},
        {Money(0), NaN, -1},
        {NaN, NaN, 0},
        {NaN, 1e308, 1},
        {"a", "b", -1},
        {"é", "z", 1}, // bytewise: 0xC3 after 'z'
        {"abc", "ab", 1},
        {false, true, -1},
        {DateTime::FromUnixMs(1), DateTime::FromUnixMs(2), -1},
        {Bytes{1, 2}, Bytes{1, 3}, -1},
        {10, "9", -1}, // mixed kinds by their text
        {true, "True", 0},
        {DateTime::FromParts(2024, 3, 5), "2024-03-05", 0},
    };
    // Each case is also run in reverse and against ==, so the order has to be antisymmetric and
    // agree with equality.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.a.AsText() << " vs " << c.b.AsText();
        EXPECT_EQ(c.b.Compare(c.a), -c.expected) << c.b.AsText() << " vs " << c.a.AsText();
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }
}

// Null comes first, -INF and NAN sit at the ends, and ints, doubles and currency fall into one
// numeric order. "-INF" and "NAN" are how AsText prints the special doubles.
TEST(VariantTest, SortingMixedNumbersGivesOneOrder) {
    std::vector<Variant> values = {3,   Money(25000),  Variant(), 2.25, std::int64_t{-1},
                                   NaN, Money(-15000), 2,         -Inf};
    std::sort(values.begin(), values.end(),
              [](const Variant& a, const Variant& b) { return a.Compare(b) < 0; });
    std::vector<std::string> texts;
    for (const Variant& v : values) {
        texts.push_back(v.AsText());
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"", "-INF", "-1.5", "-1", "2", "2.25", "2.5", "3", "NAN"}));
}

} // namespace
} // namespace vx
