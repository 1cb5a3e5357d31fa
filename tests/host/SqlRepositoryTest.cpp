#include "sql/SqlRepository.h"
#include "HostTestDatabase.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "sql/StatementArguments.h"

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

using db::SqlDialect;

constexpr const char* kRepository = R"(-- header text before the first block is ignored
-- @10 common only
select 1

-- @20 dialect variant below
select 'common'
-- @20 postgresql the server's own
select 'server'

-- @30 sqlite only a variant
select 'embedded'
-- @40
--UseSlave
select 40 -- trailing comment kept
)";

struct LookupCase {
    int number;
    SqlDialect dialect;
    const char* expected;
};

TEST(SqlRepositoryTest, AnswersTheBackendsTextThenTheCommonOneThenMissing) {
    const SqlRepository repository = SqlRepository::Parse(kRepository);
    const LookupCase cases[] = {
        {10, SqlDialect::Sqlite, "select 1"},
        {10, SqlDialect::Postgres, "select 1"},
        {20, SqlDialect::Sqlite, "select 'common'"},
        {20, SqlDialect::Postgres, "select 'server'"},
        {30, SqlDialect::Sqlite, "select 'embedded'"},
        {30, SqlDialect::Postgres, "脚本[30]不存在"},
        {40, SqlDialect::Sqlite, "--UseSlave\nselect 40 -- trailing comment kept"},
        {1234, SqlDialect::Sqlite, "脚本[1234]不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(repository.Text(c.number, c.dialect), c.expected);
    }
    EXPECT_EQ(repository.Numbers(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_FALSE(repository.Find(1234, SqlDialect::Sqlite).has_value());
}

TEST(SqlRepositoryTest, RefusesMalformedFiles) {
    const struct {
        const char* why;
        const char* text;
    } cases[] = {
        {"number defined twice", "-- @1\nselect 1\n-- @1\nselect 2\n"},
        {"variant defined twice", "-- @1 sqlite\nselect 1\n-- @1 SQLite\nselect 2\n"},
        {"block without a statement", "-- @1\n\n-- @2\nselect 2\n"},
        {"number is not a number", "-- @12a\nselect 1\n"},
        {"number missing", "-- @ sqlite\nselect 1\n"},
        {"number not positive", "-- @0\nselect 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(SqlRepository::Parse(c.text), VxError);
    }
}

TEST(SqlRepositoryTest, ShippedFileHoldsTheInstitutionStatementsAndNoRefusedWords) {
    const std::string path = SqlRepository::FindFile("");
    ASSERT_FALSE(path.empty());
    const SqlRepository repository = SqlRepository::Load(path);
    for (int number : {2186, 2251})
        EXPECT_TRUE(repository.Find(number, SqlDialect::Sqlite));
    for (int number : repository.Numbers()) {
        for (SqlDialect dialect : {SqlDialect::Sqlite, SqlDialect::Postgres}) {
            const std::string text = repository.Text(number, dialect);
            // The module refuses any text holding these words as an unknown statement.
            EXPECT_EQ(text.find("为空"), std::string::npos) << number;
            EXPECT_EQ(text.find("不存在"), std::string::npos) << number;
        }
    }
}

/// Every shipped statement runs on a demo database of each backend, its placeholders
/// filled with plain values (1 for numbers, 'x' for texts).
class ShippedStatementsTest : public BackendTest {};

TEST_P(ShippedStatementsTest, EveryStatementRunsOnTheDemoDatabase) {
    demo::DemoOptions options;
    options.today = DateTime::FromParts(2025, 3, 14);
    demo::GenerateDemoDatabase(Db(), demo::DemoSchema::Load(SchemaDirectory()), options);
    const SqlRepository repository = SqlRepository::Load(SqlRepository::FindFile(""));
    for (int number : repository.Numbers()) {
        SCOPED_TRACE(number);
        const std::string text = repository.Text(number, Db().Dialect());
        std::vector<std::string> values;
        for (char kind : PlaceholderKinds(text))
            values.push_back(kind == 's' ? "x" : "1");
        db::Query query(Db(), false);
        query.SetText(FormatStatement(text, values));
        EXPECT_NO_THROW(query.Open());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ShippedStatementsTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
