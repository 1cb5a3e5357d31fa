// Footer total formats: number patterns with optional text around them.
#include "grid/SummaryFormat.h"

#include <gtest/gtest.h>

namespace vx::widgets {
namespace {

// A pattern, the value formatted with it, and the exact text expected.
struct NumberCase {
    const char* pattern;
    double value;
    const char* expected;
};

// "#" places are optional and "0" places are always shown. Rounding goes half away from zero:
// 1.0000005 becomes 1.000001 and 2.5 becomes 3. A value that rounds to zero reads "0", never "-0".
TEST(SummaryFormat, NumbersFollowThePattern) {
    const NumberCase cases[] = {
        {"0.######", 12.5, "12.5"},
        {"0.######", 3, "3"},
        {"0.######", 0.1 + 0.2, "0.3"}, // the double's noise beyond six places is rounded away
        {"0.######", 1.0000004, "1"},
        {"0.######", 1.0000005, "1.000001"},
        {"0.######", -2.25, "-2.25"},
        {"0.######", -0.0000001, "0"},
        {"合计(0.######)", 1234.5678, "合计(1234.5678)"},
        {"平均值(0.######)", 2.0 / 3.0, "平均值(0.666667)"},
        {"共(0)条", 42, "共(42)条"},
        {"0.00", 7, "7.00"},
        {"0", 2.5, "3"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(FormatSummary(QString::fromUtf8(c.pattern), c.value).toStdString(), c.expected)
            << c.pattern << " " << c.value;
}

// FromScaled(9000000000012345) is 900000000001.2345, sixteen significant digits that come out
// exact. FromScaled(-25000) is -2.5 and rounds away from zero to "-3". FormatSummaryText puts the
// text where the number pattern stood.
TEST(SummaryFormat, MoneyIsExactAndTextTakesThePlaceOfTheNumber) {
    EXPECT_EQ(
        FormatSummary(QStringLiteral("合计(0.######)"), Currency::FromScaled(9000000000012345))
            .toStdString(),
        "合计(900000000001.2345)");
    EXPECT_EQ(FormatSummary(QStringLiteral("0"), Currency::FromScaled(-25000)).toStdString(), "-3");
    EXPECT_EQ(FormatSummaryText(QStringLiteral("最大值(0.######)"), QStringLiteral("2026-03-01"))
                  .toStdString(),
              "最大值(2026-03-01)");
}

} // namespace
} // namespace vx::widgets
