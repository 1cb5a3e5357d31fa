#pragma once
// The built vxhost on a fresh demo database of each backend (a SQLite file, or a schema of its
// own in the server of VX_TEST_PG), with the database at hand for what a test plants or reads.
// Skipped when the program or the demo driver is not built, or the backend is not available.
#include "host/VxhostRun.h"
#include "support/LoadedLibrary.h"
#include "support/TestDatabase.h"

#include "db/Query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace vx::host {

class VxhostOnDatabase : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        m_program = test::BuiltFolder() / "vxhost";
        if (!std::filesystem::exists(m_program) ||
            !std::filesystem::exists(test::BuiltFolder() / "libVXSI_Demo.so"))
            GTEST_SKIP() << "vxhost not built in " << test::BuiltFolder();
        m_database = test::TestDatabase::Create(GetParam());
        if (!m_database)
            GTEST_SKIP() << "VX_TEST_PG is not set";
        m_home = std::filesystem::temp_directory_path() /
                 ("vxhost-on-database-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_home);
        const ProgramRun made = Vxhost("init-demo");
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

    /// vxhost on the test's database and home; `environment` goes before it ("env" syntax).
    ProgramRun Vxhost(const std::string& arguments, const std::string& environment = {}) {
        return RunVxhost(m_program, m_home,
                         "--db \"" + m_database->ConnectionText() + "\" " + arguments, environment);
    }
    std::string Text(const std::string& sql) {
        db::Query query(m_database->Connection());
        query.SetText(sql);
        query.Open();
        return query.Next() ? query.Value(0).AsText() : std::string();
    }
    int Scalar(const std::string& sql) {
        const std::string text = Text(sql);
        return text.empty() ? -1 : std::stoi(text);
    }

    std::filesystem::path m_program;
    std::filesystem::path m_home;
    std::unique_ptr<test::TestDatabase> m_database;
};

} // namespace vx::host
