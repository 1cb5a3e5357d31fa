#include "support/TestDatabase.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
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
        // A folder of its own, never one a crashed run left under a reused process id.
        std::string pattern = (fs::temp_directory_path() / "vxhost_test_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a test folder under " + pattern);
        database->m_folder = pattern;
        database->m_text =
            "Provider=SQLite;Data Source=" + database->m_folder + "/demo.db;Initial Catalog=demo";
    } else {
        const char* server = std::getenv("VX_TEST_PG");
        if (!server || !*server)
            return nullptr;
        database->m_serverText = server;
        database->m_schema = "vxhost_t" + UniqueSuffix();
        db::Connection admin(server);
        // A crashed run under the same process id may have left the schema behind.
        admin.Execute("drop schema if exists " + database->m_schema + " cascade");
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
