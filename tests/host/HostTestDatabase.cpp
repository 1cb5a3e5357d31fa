#include "HostTestDatabase.h"

#include "db/Query.h"
#include "demo/DemoSchema.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vx::host::test {

namespace fs = std::filesystem;

namespace {
std::string UniqueSuffix() {
    static std::atomic<int> counter{0};
    return std::to_string(getpid()) + "_" + std::to_string(++counter);
}
} // namespace

std::unique_ptr<HostTestDatabase> HostTestDatabase::Create(const std::string& backend) {
    std::unique_ptr<HostTestDatabase> database(new HostTestDatabase());
    if (backend == SqliteBackend) {
        database->m_folder =
            (fs::temp_directory_path() / ("vxhost_test_" + UniqueSuffix())).string();
        fs::create_directories(database->m_folder);
        database->m_text =
            "Provider=SQLite;Data Source=" + database->m_folder + "/demo.db;Initial Catalog=demo";
    } else {
        const char* server = std::getenv("VX_TEST_PG");
        if (!server || !*server)
            return nullptr;
        database->m_serverText = server;
        database->m_schema = "vxhost_t" + UniqueSuffix();
        db::Connection admin(server);
        admin.Execute("create schema " + database->m_schema);
        database->m_text = std::string(server) + ";Schema=" + database->m_schema;
    }
    database->m_connection = std::make_shared<db::Connection>(database->m_text);
    return database;
}

HostTestDatabase::~HostTestDatabase() {
    if (m_connection)
        m_connection->Close();
    m_connection.reset();
    std::error_code ec;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ec);
    if (!m_schema.empty()) {
        try {
            db::Connection admin(m_serverText);
            admin.Execute("drop schema " + m_schema + " cascade");
        } catch (...) {
            // A schema left behind costs nothing but space in a throw-away server.
        }
    }
}

void BackendTest::SetUp() {
    m_database = HostTestDatabase::Create(GetParam());
    if (!m_database)
        GTEST_SKIP() << "VX_TEST_PG 未设置，跳过 PostgreSQL";
}

Variant Scalar(db::Connection& connection, const std::string& sql) {
    db::Query query(connection, false);
    query.SetText(sql);
    query.Open();
    if (!query.Next())
        return Variant();
    return query.Value(0);
}

std::string SchemaDirectory() {
    return demo::DemoSchema::FindDirectory("");
}

} // namespace vx::host::test
