/*
 * Tests the numbered SQL repository format and the shipped statement file. A block opens with "--
 * @N", optionally followed by a dialect and a description. A lookup takes the block's dialect
 * variant first, then the common text, and otherwise returns a "脚本[N]不存在" message. Malformed files
 * are refused with VxError. The shipped file must hold the institution statements, must avoid the
 * words the module refuses, and every statement must run on a demo database of each backend.
 */
#include "sql/SqlRepository.h"
#include "HostTestDatabase.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "sql/DocumentStatements.h"
#include "sql/HostProcedures.h"
#include "sql/StatementArguments.h"
#include "text/Format.h"

#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

using db::SqlDialect;

// Block 10 has only common text. Block 20 has common text plus a postgresql variant. Block 30 has
// only an sqlite variant, so PostgreSQL misses it. Block 40 keeps its --UseSlave line and trailing
// comment, while blank lines between blocks are dropped.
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

// A missing number still yields text from Text, the "不存在" message, while Find returns an empty
// optional.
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
    // Number 20 is listed once although it has two texts.
    EXPECT_EQ(repository.Numbers(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_FALSE(repository.Find(1234, SqlDialect::Sqlite).has_value());
}

// Dialect names compare without case, so "sqlite" and "SQLite" clash. A number must be a positive
// integer, and every block needs a statement.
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
            // A number with no text for one backend returns the "不存在" message, so this check also
            // catches statements missing on either backend.
            const std::string text = repository.Text(number, dialect);
            // The module refuses any text holding these words as an unknown statement.
            EXPECT_EQ(text.find("为空"), std::string::npos) << number;
            EXPECT_EQ(text.find("不存在"), std::string::npos) << number;
        }
    }
}

/// Every shipped statement runs on a demo database of each backend, its placeholders
/// filled with plain values (1 for numbers, a date for texts) and its named parameters null.
/// Procedure calls write; their own tests run them, here they must only be registered.
class ShippedStatementsTest : public BackendTest {
protected:
    // Registration makes "exec" statements resolvable through the global procedure registry.
    void SetUp() override {
        BackendTest::SetUp();
        RegisterHostProcedures();
        RegisterDocumentStatements();
    }

    /// The procedure an "exec NAME ..." statement calls.
    static std::optional<std::string> ProcedureName(const std::string& statement) {
        std::istringstream words(statement);
        std::string verb, name;
        // Reads the first two whitespace-separated words; "exec P 1" yields "P".
        words >> verb >> name;
        // Only exactly "exec" or "EXEC" counts.
        if (verb != "exec" && verb != "EXEC")
            return std::nullopt;
        return name;
    }
};

TEST_P(ShippedStatementsTest, EveryStatementRunsOnTheDemoDatabase) {
    demo::DemoOptions options;
    // A fixed today keeps the generated data near the sample dates 2025-03-01 to 2025-03-14.
    options.today = DateTime::FromParts(2025, 3, 14);
    demo::GenerateDemoDatabase(Db(), demo::DemoSchema::Load(SchemaDirectory()), options);
    const SqlRepository repository = SqlRepository::Load(SqlRepository::FindFile(""));
    // Statements made of the caller's clauses, or with dates inside their own quotes: a sample
    // of what the window passes.
    const std::map<int, std::vector<Variant>> clauses = {
        {2197, {Variant(1), Variant("2025-03-01"), Variant("2025-03-14")}},
        {13403, {Variant("1 = 1")}},
        {13407, {Variant("1 = 1 order by ZAL01")}},
        {13408, {Variant("1 = 0")}},
        {13409,
         {Variant("ZAL1.ZAL01 as ID"), Variant("ZAL1 left join ZAM1 on ZAM1.ZAL01 = ZAL1.ZAL01"),
          Variant("1 = 1")}},
        {13410, {Variant("1 = 0")}}};
    for (int number : repository.Numbers()) {
        SCOPED_TRACE(number);
        const std::string text = repository.Text(number, Db().Dialect());
        // A bare %s is a fragment the module builds: left empty here, or a condition that
        // holds where it stands alone in parentheses.
        const auto sample = clauses.find(number);
        std::vector<Variant> values;
        if (sample != clauses.end())
            values = sample->second;
        // A sample supplies the whole argument list, so placeholder kinds are only read for
        // statements without one.
        for (char kind : sample != clauses.end() ? std::vector<char>() : PlaceholderKinds(text)) {
            // With two values filled so far, this looks for "(%2:s)"; an empty text there would
            // leave "()", so it gets "1 = 1" instead.
            const std::string alone = "(%" + std::to_string(values.size()) + ":s)";
            // A 'q' placeholder gets a timestamp text, 'f' gets 1.0, and any other kind gets 1.
            if (kind == 'q')
                values.emplace_back(std::string("2025-03-14 00:00:00"));
            else if (kind == 's' && text.find(alone) != std::string::npos)
                values.emplace_back(std::string("1 = 1"));
            else if (kind == 's')
                values.emplace_back(std::string());
            else if (kind == 'f')
                values.emplace_back(1.0);
            else
                values.emplace_back(1);
        }
        const std::string statement = Format(text, values);
        // Procedure calls are not run here, only checked to be registered.
        if (const auto procedure = ProcedureName(statement)) {
            EXPECT_TRUE(db::ProcedureRegistry::Global().FindProcedure(*procedure)) << *procedure;
            continue;
        }
        db::Query query(Db());
        query.SetText(statement);
        // Every named parameter is bound to null, so only the statement's syntax and columns are
        // exercised.
        for (db::Parameter& parameter : query.Parameters())
            parameter.value = Variant();
        EXPECT_NO_THROW(query.Open());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ShippedStatementsTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
