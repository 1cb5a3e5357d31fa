#pragma once
// A throw-away database for tests on either backend: a SQLite file in a temporary folder, or a
// schema of its own in the PostgreSQL server named by VX_TEST_PG (absent: Create answers null
// and the PostgreSQL cases skip). Parameterised suites run once per backend name.
#include "db/Connection.h"

#include <memory>
#include <string>

namespace vx::test {

inline constexpr const char* SqliteBackend = "sqlite";
inline constexpr const char* PostgresBackend = "postgresql";

class TestDatabase {
public:
    /// Null for PostgreSQL when VX_TEST_PG is not set.
    static std::unique_ptr<TestDatabase> Create(const std::string& backend);
    ~TestDatabase();

    /// Key=Value text for a second connection or for HostDatabase.
    const std::string& ConnectionText() const { return m_text; }
    db::Connection& Connection() { return *m_connection; }
    std::shared_ptr<db::Connection> Shared() { return m_connection; }

private:
    TestDatabase() = default;

    std::string m_text;
    std::string m_folder;     ///< SQLite: removed at the end
    std::string m_schema;     ///< PostgreSQL: dropped at the end
    std::string m_serverText; ///< PostgreSQL: the server without the schema
    std::shared_ptr<db::Connection> m_connection;
};

} // namespace vx::test
