/*
 * Checks the key counter behind Core_NewID on each backend. The fixture creates the empty demo
 * schema and takes IAJ1 keys 1, 2 and 5 in one transaction. Tests then ask for keys through an
 * exec statement or through NextKey directly. The checks show that keys come above both the
 * table's largest key and the last key handed out, that counters are kept per table, that they
 * follow the caller's transaction, and that names which are not columns are refused.
 */
#include "HostTestDatabase.h"
#include "db/Query.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "sql/HostProcedures.h"

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

/// The demo schema, empty, with a few keys already taken in IAJ1.
class CoreNewIdTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        // The schema and the seed rows are committed together, so every test starts with the same
        // state.
        db::Transaction transaction(Db());
        demo::DemoSchema::Load(SchemaDirectory()).Create(Db());
        for (int id : {1, 2, 5})
            InsertParameter(id);
        transaction.Commit();
    }

    void InsertParameter(int id) {
        Db().Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04) values (" + std::to_string(id) +
                     ", 1, 'c', 'n" + std::to_string(id) + "')");
    }

    /// Runs the procedure as the module writes it and returns the output parameter.
    std::int64_t NewIdThroughStatement() {
        db::Query query(Db());
        // The output parameter is bound by name and read back once ExecSQL returns.
        query.SetText("exec Core_NewID 'IAJ1', 'IAJ01', :NewID output");
        query.ExecSQL();
        return query.Param("NewID").value.AsInt64();
    }
};

TEST_P(CoreNewIdTest, HandsOutKeysAboveTheCounterAndTheTable) {
    // The first key is the table's largest key plus one, 5 + 1. The next is 7 from the counter,
    // although the table still holds 5 as its largest key.
    EXPECT_EQ(NewIdThroughStatement(), 6);
    EXPECT_EQ(NewIdThroughStatement(), 7);
    // A row written without the counter pushes the next key past it.
    InsertParameter(40);
    // The table's 40 is above the counter's 7, so the next key is 41.
    EXPECT_EQ(NewIdThroughStatement(), 41);
    EXPECT_EQ(NextKey(Db(), "iaj1", "iaj01"), 42) << "names are case-blind";
}

TEST_P(CoreNewIdTest, WithoutOutputArgumentAnswersARow) {
    db::Query query(Db());
    // Without the output argument, the key comes back as a one-row result with a NewID column.
    query.SetText("exec Core_NewID 'IAJ1', 'IAJ01'");
    query.Open();
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Value("NewID").AsInt64(), 6);
}

TEST_P(CoreNewIdTest, CountersArePerTable) {
    EXPECT_EQ(NextKey(Db(), "IAJ1", "IAJ01"), 6);
    // IAA1 is empty in this fixture, so its first key is 1, whatever IAJ1's counter holds.
    EXPECT_EQ(NextKey(Db(), "IAA1", "IAA01"), 1);
    EXPECT_EQ(NextKey(Db(), "IAJ1", "IAJ01"), 7);
}

TEST_P(CoreNewIdTest, RunsInTheCallersTransaction) {
    {
        db::Transaction transaction(Db());
        EXPECT_EQ(NewIdThroughStatement(), 6);
        // Rolling back also undoes the counter's step. The committed 7 stays, so the next key is
        // 8.
        transaction.Rollback();
    }
    EXPECT_EQ(NewIdThroughStatement(), 6) << "a rolled-back key is handed out again";
    {
        db::Transaction transaction(Db());
        EXPECT_EQ(NewIdThroughStatement(), 7);
        transaction.Commit();
    }
    EXPECT_EQ(NewIdThroughStatement(), 8);
}

TEST_P(CoreNewIdTest, RefusesNamesThatAreNotColumnsOfTheDatabase) {
    const struct {
        const char* table;
        const char* column;
    } cases[] = {
        {"NOPE1", "NOPE01"},
        {"IAJ1", "IAJ99"},
        {"IAJ1; drop table IAA1", "IAJ01"},
        {"IAJ1", "IAJ01) from IAA1 --"},
        {"", "IAJ01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table + std::string(".") + c.column);
        EXPECT_THROW(NextKey(Db(), c.table, c.column), VxError);
    }
    // IAA1 still exists after the name that tried to drop it.
    EXPECT_TRUE(Db().HasTable("IAA1"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CoreNewIdTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
