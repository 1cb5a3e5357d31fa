/*
 * Supplies the backends that the database tests run against, and the fixture they share. Each
 * context reports whether it can run, creates a fresh database or schema and returns its
 * connection text, and drops it again. It also names the column types and statements that differ
 * per backend. BackendTest::SetUp opens a Connection on the new database, and TearDown releases it
 * before dropping the database. The Exec, Scalar and Column helpers run statements through that
 * connection.
 */
#include "BackendContext.h"

#include "db/Query.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vx::db::testing {

namespace {

// The process id plus a counter gives a name that neither this process nor a concurrent one
// reuses. The counter is atomic so that parallel threads never draw the same number.
std::string UniqueSuffix() {
    static std::atomic<int> counter{0};
    return std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

class SqliteContext final : public BackendContext {
public:
    std::string Name() const override { return "SQLite"; }
    std::string Unavailable() const override { return {}; }
    std::string CreateDatabase() override {
        m_path = std::filesystem::temp_directory_path() / ("vx_db_test_" + UniqueSuffix() + ".db");
        return "Provider=SQLite;Data Source=" + m_path.string() + ";Initial Catalog=vx_test";
    }
    // Also removes the journal, WAL and shared-memory files that SQLite may leave beside the
    // database. The error code is ignored, so a missing file does not fail teardown.
    void DropDatabase() override {
        std::error_code ignored;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::filesystem::remove(m_path.string() + suffix, ignored);
    }
    std::string BadConnectionText() const override {
        return "Provider=SQLite;Data Source=/nonexistent-vx-folder/x.db";
    }
    std::string BoolType() const override { return "bit"; }
    std::string DateTimeType() const override { return "datetime"; }
    std::string BlobType() const override { return "blob"; }
    // A recursive count toward four billion rows, so the statement keeps running for as long as a
    // test needs one in progress.
    std::string SlowStatement() const override {
        return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
               "WHERE x < 4000000000) SELECT count(*) FROM c";
    }
    bool HasServer() const override { return false; }

private:
    std::filesystem::path m_path;
};

/// Each test gets its own schema in the database that VX_TEST_PG names, so tests may run in
/// parallel processes.
class PostgresContext final : public BackendContext {
public:
    std::string Name() const override { return "PostgreSQL"; }
    // An empty string means the backend can run. Otherwise the text becomes the message passed to
    // GTEST_SKIP.
    std::string Unavailable() const override {
        return Base().empty() ? "VX_TEST_PG is not set (scripts/start-test-postgres.sh prints it)"
                              : std::string();
    }
    std::string CreateDatabase() override {
        m_schema = "vx_t_" + UniqueSuffix();
        Connection admin(Base());
        // Dropping first clears any schema already present under the same name before a fresh one
        // is created.
        admin.Execute("DROP SCHEMA IF EXISTS " + m_schema + " CASCADE; CREATE SCHEMA " + m_schema);
        return Base() + ";Schema=" + m_schema;
    }
    void DropDatabase() override {
        Connection admin(Base());
        admin.Execute("DROP SCHEMA IF EXISTS " + m_schema + " CASCADE");
    }
    std::string BadConnectionText() const override {
        // Uses the same server and user as the working text but a wrong password, with a 5-second
        // timeout so the failure comes quickly.
        ConnectionString cs = ConnectionString::Parse(Base());
        cs.Set("Password", "wrong-password");
        cs.Set("Connect Timeout", "5");
        return cs.ToString();
    }
    std::string BoolType() const override { return "boolean"; }
    std::string DateTimeType() const override { return "timestamp"; }
    std::string BlobType() const override { return "bytea"; }
    std::string SlowStatement() const override { return "SELECT pg_sleep(30)"; }
    bool HasServer() const override { return true; }

private:
    static std::string Base() {
        const char* text = std::getenv("VX_TEST_PG");
        return text ? text : "";
    }
    std::string m_schema;
};

} // namespace

// Function-local statics live for the whole run, so the raw pointers given to the parameterized
// tests stay valid.
std::vector<BackendContext*> AllBackends() {
    static SqliteContext sqlite;
    static PostgresContext postgres;
    return {&sqlite, &postgres};
}

std::string BackendName(const ::testing::TestParamInfo<BackendContext*>& info) {
    return info.param->Name();
}

void BackendTest::SetUp() {
    if (const std::string reason = Ctx().Unavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    // m_created is set only after CreateDatabase returns, so TearDown drops nothing after a skip
    // or a failed create.
    m_text = Ctx().CreateDatabase();
    m_created = true;
    m_db = std::make_unique<Connection>(m_text);
}

void BackendTest::TearDown() {
    // The connection is released first, so the drop never runs while this fixture still holds the
    // database open.
    m_db.reset();
    if (m_created)
        Ctx().DropDatabase();
}

void BackendTest::Exec(const std::string& statements) {
    Db().Execute(statements);
}

Variant BackendTest::Scalar(const std::string& statement) {
    Query query(Db(), false);
    query.SetText(statement);
    query.Open();
    // An empty result is an error rather than a null, so a test cannot mistake a missing row for a
    // null value.
    if (!query.Next())
        throw std::runtime_error("no row: " + statement);
    return query.Value(0);
}

std::vector<Variant> BackendTest::Column(const std::string& statement) {
    Query query(Db(), false);
    query.SetText(statement);
    query.Open();
    std::vector<Variant> values;
    while (query.Next())
        values.push_back(query.Value(0));
    return values;
}

} // namespace vx::db::testing
