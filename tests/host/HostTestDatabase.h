#pragma once
// A throw-away database for the host's tests on either backend: a SQLite file in a temporary
// folder, or a schema of its own in the PostgreSQL server named by VX_TEST_PG (absent: the
// PostgreSQL cases skip). Parameterised suites run once per backend name.
#include "db/Connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vx::host::test {

inline constexpr const char* SqliteBackend = "sqlite";
inline constexpr const char* PostgresBackend = "postgresql";

class HostTestDatabase {
public:
    /// Null for PostgreSQL when VX_TEST_PG is not set.
    static std::unique_ptr<HostTestDatabase> Create(const std::string& backend);
    ~HostTestDatabase();

    /// Key=Value text for a second connection or for HostDatabase.
    const std::string& ConnectionText() const { return m_text; }
    db::Connection& Connection() { return *m_connection; }
    std::shared_ptr<db::Connection> Shared() { return m_connection; }

private:
    HostTestDatabase() = default;

    std::string m_text;
    std::string m_folder;     ///< SQLite: removed at the end
    std::string m_schema;     ///< PostgreSQL: dropped at the end
    std::string m_serverText; ///< PostgreSQL: the server without the schema
    std::shared_ptr<db::Connection> m_connection;
};

/// Base of the suites that run on every backend.
class BackendTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    db::Connection& Db() { return m_database->Connection(); }
    HostTestDatabase& Database() { return *m_database; }

    std::unique_ptr<HostTestDatabase> m_database;
};

/// The first column of the first row of a query.
Variant Scalar(db::Connection& connection, const std::string& sql);

/// The demo schema of the source tree.
std::string SchemaDirectory();

} // namespace vx::host::test
