/*
 * Checks how format strings with printf-style placeholders are filled from text values:
 * PlaceholderKinds gives one letter per argument, FormatStatement fills in values checked against
 * those letters, and a suite run on each backend confirms that formatted values come back intact.
 */
#include "sql/StatementArguments.h"
#include "HostTestDatabase.h"
#include "errors/VxError.h"

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

TEST(StatementArgumentsTest, PlaceholdersDecideTheKindOfEachArgument) {
    // The letters, as these cases show: d is an integer, f a number, s text, q text already inside
    // quotes, and ? an index no placeholder names. "%1:s then %0:d" gives "ds" because the letters
    // follow argument index, and "%*.*f" takes two integers before its number.
    const struct {
        const char* format;
        std::string kinds;
    } cases[] = {
        {"where A = %d and B = %s", "ds"},
        {"%1:s then %0:d", "ds"},
        {"%*.*f and %s", "ddfs"},
        {"100%% of %s", "s"},
        {"%-10s|%5d|%.2n|%e|%g|%x", "sdfffd"},
        {"%2:s only", "??s"},
        {"B = '%s' and C = %s and D = '%s", "qss"},
        {"no placeholders", ""},
    };
    for (const auto& c : cases) {
        const std::vector<char> kinds = PlaceholderKinds(c.format);
        EXPECT_EQ(std::string(kinds.begin(), kinds.end()), c.kinds) << c.format;
    }
}

// A %s value is always quoted and its single quotes doubled, even when it is digits. Inside quotes
// it is only doubled, and %.2f rounds 3.14159 to 3.14.
TEST(StatementArgumentsTest, TextsAreQuotedAndNumbersStayNumbers) {
    EXPECT_EQ(FormatStatement("where A = %d and B = %s", {"-12", "O'Neil"}),
              "where A = -12 and B = 'O''Neil'");
    EXPECT_EQ(FormatStatement("where B = %s", {"12"}), "where B = '12'");
    EXPECT_EQ(FormatStatement("where B = '%s'", {"O'Neil"}), "where B = 'O''Neil'");
    EXPECT_EQ(FormatStatement("where P = %.2f", {"3.14159"}), "where P = 3.14");
}

TEST(StatementArgumentsTest, RefusesValuesThatDoNotFit) {
    const struct {
        const char* why;
        const char* format;
        std::vector<std::string> values;
    } cases[] = {
        {"text for an integer", "where A = %d", {"1 or 1=1"}},
        {"decimal for an integer", "where A = %d", {"1.5"}},
        {"text for a number", "where A = %f", {"abc"}},
        {"more values than placeholders", "where A = %d", {"1", "2"}},
        {"value no placeholder names", "%1:s", {"a", "b"}},
        {"fewer values than placeholders", "%d and %d", {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(FormatStatement(c.format, c.values), VxError);
    }
}

/// A value goes through the statement and comes back unchanged, whatever it holds.
class ArgumentRoundTripTest : public BackendTest {};

TEST_P(ArgumentRoundTripTest, QuotesAndPercentSignsComeBackUnchanged) {
    // Quotes, percent signs, SQL-like text, non-ASCII text, a backslash and the empty string must
    // all pass through formatting and the database unchanged.
    for (const std::string value :
         {"it's 100%", "'; drop table x; --", "%s%d%%", "中文'引号'", "back\\slash", ""}) {
        const std::string sql = FormatStatement("select %s as V", {value});
        EXPECT_EQ(Scalar(Db(), sql).AsText(), value) << sql;
    }
    EXPECT_EQ(Scalar(Db(), FormatStatement("select %d + 1 as V", {"41"})).AsInt(), 42);
}

INSTANTIATE_TEST_SUITE_P(Backends, ArgumentRoundTripTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
