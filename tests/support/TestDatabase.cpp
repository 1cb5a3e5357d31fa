#include "support/TestDatabase.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vx::test {

namespace fs = std::filesystem;

namespace {
std::string UniqueSuffix() {
    static std::atomic<int> counter{0};
    return std::to_string(getpid()) + "_" + std::to_string(++counter);
}
} // namespace

std::unique_ptr<TestDatabase> TestDatabase::Create(const std::string& backend) {
    std::unique_ptr<TestDatabase> database(new TestDatabase());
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

TestDatabase::~TestDatabase() {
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

} // namespace vx::test
