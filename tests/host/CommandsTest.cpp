/*
 * Drives the host's command functions the way the command line would. Each test builds a
 * HostApplication over a fresh home folder, puts --home in front of its words, parses them, and
 * calls one command function directly while stdout is captured. init-demo has to run first,
 * because the sql command and the attached database read the demo.db it writes into that home.
 * Refusals come back as VxError exceptions, and the tests match the messages of those exceptions
 * rather than exit codes.
 */
#include "cli/Commands.h"
#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "cli/CommandLine.h"
#include "db/Connection.h"
#include "errors/VxError.h"
#include "hostapi/DbConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

/// A host with its own home folder, whose default database is the demo SQLite file there.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The home folder is named after the process id, so separate processes do not share it.
        m_home = (fs::temp_directory_path() / ("vxhost_cmd_" + std::to_string(getpid()))).string();
        fs::create_directories(m_home);
        // VX_BIN_DIR is optional. When it is unset, an empty folder is passed.
        const char* binDir = std::getenv("VX_BIN_DIR");
        m_host = ComPtr<HostApplication>(
            new HostApplication(HostSettings::Load(m_home), binDir ? binDir : "", false));
    }
    void TearDown() override {
        // The host is released before its home folder is removed. The error_code overload keeps
        // cleanup from throwing.
        m_host.Reset();
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    CommandLine Line(std::vector<std::string> words) {
        // --home goes first, so every command uses the test's home whatever the other words are.
        words.insert(words.begin(), {"--home", m_home});
        return ParseCommandLine(words);
    }

    // Captures stdout around one command call and expects exit code 0, printing the captured
    // output if it differs. The output is returned for the caller's checks.
    std::string Run(int (*command)(HostApplication&, const CommandLine&),
                    std::vector<std::string> words) {
        ::testing::internal::CaptureStdout();
        const int code = command(*m_host, Line(std::move(words)));
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0) << out;
        return out;
    }

    std::string m_home;
    ComPtr<HostApplication> m_host;
};

TEST_F(CommandsTest, InitDemoThenListTheInstitutionsAsJson) {
    const std::string summary = Run(RunInitDemoCommand, {"init-demo"});
    // The summary reports 36 rows in VAA1, the same count the demo generator test expects.
    EXPECT_NE(summary.find("VAA1: 36 行"), std::string::npos) << summary;
    EXPECT_TRUE(fs::exists(fs::path(m_home) / "demo.db"));

    const std::string json = Run(RunSqlCommand, {"sql", "2251", "--json"});
    // rfind at position 0 checks that the JSON output starts with the first institution's row.
    EXPECT_EQ(json.rfind("{\"rows\":[{\"IAA01\":1,", 0), 0u) << json;
    EXPECT_NE(json.find("\"IAA03\":\"城乡居民基本医疗保险\""), std::string::npos) << json;

    // Without --json, the output is a table followed by its row count.
    const std::string table = Run(RunSqlCommand, {"sql", "2158", "2"});
    EXPECT_NE(table.find("区医保分中心"), std::string::npos) << table;
    EXPECT_NE(table.find("(1 行)"), std::string::npos) << table;
}

// Each case must throw a VxError whose message contains the given fragment. A command that returns
// normally is a failure. Text given for an integer placeholder is refused rather than placed into
// the statement.
TEST_F(CommandsTest, RefusesUnknownNumbersAndValuesThatAreNotTheirPlaceholdersKind) {
    Run(RunInitDemoCommand, {"init-demo"});
    const struct {
        const char* why;
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {"unknown number", {"sql", "99999"}, "脚本[99999]不存在"},
        {"text for %d", {"sql", "2156", "1 or 1=1"}, "应为整数"},
        {"no number", {"sql"}, "SQL编号"},
        {"bad size", {"init-demo", "--size", "huge"}, "small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The first word picks the command function to call.
        auto* command = c.words[0] == "sql" ? RunSqlCommand : RunInitDemoCommand;
        try {
            command(*m_host, Line(c.words));
            ADD_FAILURE() << "no error";
        } catch (const VxError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(CommandsTest, AttachedDatabaseServesTextsConnectionsAndItsName) {
    Run(RunInitDemoCommand, {"init-demo"});
    // An empty argument attaches the default database of the home, which is the demo file written
    // just before.
    AttachDatabase(*m_host, "");
    HostServices& services = m_host->Services();
    EXPECT_NE(services.sqlText(2251).find("IAA1"), std::string::npos);
    // An unknown statement number gives a text containing the expected fragment instead of
    // throwing.
    EXPECT_NE(services.sqlText(7).find("不存在"), std::string::npos);
    EXPECT_NE(services.connectionString().find("Initial Catalog=demo"), std::string::npos)
        << services.connectionString();

    const ComPtr<IUnknown> main = services.connection();
    const auto shared = main.As<hostapi::IVXDbConnection>();
    ASSERT_TRUE(shared);
    // Asking twice for the connection gives the same object.
    EXPECT_EQ(services.connection().Get(), main.Get()) << "one object for the one connection";
    EXPECT_TRUE(shared->Connection()->HasTable("IAA1"));

    const auto slave = services.slaveConnection().As<hostapi::IVXDbConnection>();
    ASSERT_TRUE(slave);
    // The second connection is a separate database connection that refuses writes, while the main
    // connection accepts the same delete.
    EXPECT_NE(slave->Connection(), shared->Connection());
    EXPECT_THROW(slave->Connection()->Execute("delete from IAB1"), db::DbError);
    EXPECT_NO_THROW(shared->Connection()->Execute("delete from IAB1"));
}

} // namespace
} // namespace vx::host
