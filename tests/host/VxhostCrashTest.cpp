// A money request interrupted where it hurts most, with the real program, the real module and
// the demo centre on each backend: the host killed between the centre's answer and the local
// save, or the answer lost on the way (the centre settled, the module saw a time-out). Started
// again, the host shows the request uncertain; settled with the centre, nothing is lost and
// nothing is doubled.
#include "host/VxhostRun.h"
#include "support/LoadedLibrary.h"
#include "support/TestDatabase.h"

#include "db/Query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

constexpr int KilledExit = 128 + 9;
const std::string Checkout =
    "exec 100407 --param 1 --text-file " VX_SOURCE_DIR "/host/demo/samples/checkout.xml";

class VxhostCrashTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        m_program = test::BuiltFolder() / "vxhost";
        if (!fs::exists(m_program) || !fs::exists(test::BuiltFolder() / "libVXSI_Demo.so"))
            GTEST_SKIP() << "vxhost not built in " << test::BuiltFolder();
        m_database = test::TestDatabase::Create(GetParam());
        if (!m_database)
            GTEST_SKIP() << "VX_TEST_PG is not set";
        m_home = fs::temp_directory_path() / ("vxhost-crash-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        const ProgramRun made = Vxhost("init-demo");
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    ProgramRun Vxhost(const std::string& arguments, const std::string& environment = {}) {
        return RunVxhost(m_program, m_home,
                         "--db \"" + m_database->ConnectionText() + "\" " + arguments, environment);
    }
    int Scalar(const std::string& sql) {
        db::Query query(m_database->Connection());
        query.SetText(sql);
        query.Open();
        return query.Next() ? int(query.Value(0).AsInt64()) : -1;
    }
    std::string Text(const std::string& sql) {
        db::Query query(m_database->Connection());
        query.SetText(sql);
        query.Open();
        return query.Next() ? query.Value(0).AsText() : std::string();
    }
    /// The demo centre's settings for institution 1 (interface parameters).
    void SetCentreParameter(const std::string& name, const std::string& value) {
        m_database->Connection().Execute("delete from IAJ1 where IAJ03 = '演示接口' and IAJ04 = '" +
                                         name + "'");
        if (!value.empty())
            m_database->Connection().Execute(
                "insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY) values "
                "((select coalesce(max(IAJ01), 0) + 1 from IAJ1), 1, '演示接口', '" +
                name + "', '" + value + "', 1, 2)");
    }
    /// The hospital's settlement rows of the sample's bills (63, 64), by state.
    int SampleSettlements(int state) {
        return Scalar("select count(*) from IAS1 where VAI01C = '63,64,' and IAS31 = " +
                      std::to_string(state));
    }
    /// The one uncertain request's id as `resolve --list` shows it; fails when not exactly one.
    std::string OnlyUncertainRequest() {
        const ProgramRun listed = Vxhost("resolve --list --json");
        EXPECT_EQ(listed.exitCode, 0) << listed.output;
        std::smatch found;
        const std::regex id("\"requestId\":\"([0-9a-f]{32})\"");
        EXPECT_TRUE(std::regex_search(listed.output, found, id)) << listed.output;
        EXPECT_EQ(
            std::distance(std::sregex_iterator(listed.output.begin(), listed.output.end(), id),
                          std::sregex_iterator()),
            1)
            << listed.output;
        return found.empty() ? std::string() : found[1].str();
    }

    fs::path m_program;
    fs::path m_home;
    std::unique_ptr<test::TestDatabase> m_database;
};

TEST_P(VxhostCrashTest, AHostKilledAfterTheCentresAnswerLosesNothingAndDoublesNothing) {
    const ProgramRun killed = Vxhost(Checkout, "VX_FAULT_POINT=centre-answered");
    ASSERT_EQ(killed.exitCode, KilledExit) << killed.output;
    // The centre settled and wrote the hospital's row; the journal never heard its answer.
    EXPECT_EQ(SampleSettlements(1), 1);
    EXPECT_EQ(Scalar("select count(*) from IBJ1 where IBJ04 = 0"), 1);

    // Started again, the host tells of it and lists it.
    const std::string request = OnlyUncertainRequest();
    const ProgramRun told = Vxhost("exec 100001");
    EXPECT_NE(told.output.find("有1笔医保收退费的结果尚未确认"), std::string::npos) << told.output;
    // The same bills again: the centre refuses them, nothing is settled twice.
    EXPECT_EQ(Vxhost(Checkout).exitCode, 3);

    const ProgramRun resolved = Vxhost("resolve --json");
    EXPECT_EQ(resolved.exitCode, 0) << resolved.output;
    EXPECT_NE(resolved.output.find("\"action\":\"补记\""), std::string::npos) << resolved.output;
    EXPECT_EQ(Scalar("select IBJ04 from IBJ1 where IBJ02 = '" + request + "'"), 2);
    EXPECT_EQ(Text("select IAS12 from IBJ1 where IBJ02 = '" + request + "'"),
              Text("select IAS12 from IAS1 where VAI01C = '63,64,'"));
    EXPECT_EQ(SampleSettlements(1), 1);
    EXPECT_EQ(Scalar("select count(*) from IBJ1 where IBJ04 in (0, 1)"), 0);
    EXPECT_NE(Vxhost("resolve --list").output.find("没有未确认的医保交易"), std::string::npos);
    EXPECT_GE(Scalar("select count(*) from IBJ2"), 1) << "the resolution is kept";
}

TEST_P(VxhostCrashTest, ALostAnswerIsUncertainUntilTheCentreSaysWhatItDid) {
    SetCentreParameter("应答丢失", "100407");
    const ProgramRun lost = Vxhost(Checkout);
    EXPECT_EQ(lost.exitCode, 5) << lost.output;
    EXPECT_NE(lost.output.find("保险中心应答超时"), std::string::npos) << lost.output;
    EXPECT_EQ(Scalar("select IBJ12 from IBJ1"), 4);
    const std::string request = OnlyUncertainRequest();
    SetCentreParameter("应答丢失", "");

    // The clerk chooses to reverse it: the centre undoes it and the bills are free again.
    const ProgramRun reversed = Vxhost("resolve --reverse " + request + " --json");
    EXPECT_EQ(reversed.exitCode, 0) << reversed.output;
    EXPECT_NE(reversed.output.find("\"action\":\"冲正\""), std::string::npos) << reversed.output;
    EXPECT_EQ(Scalar("select IBJ04 from IBJ1 where IBJ02 = '" + request + "'"), 4);
    EXPECT_EQ(SampleSettlements(1), 0);
    const ProgramRun again = Vxhost(Checkout);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(SampleSettlements(1), 1);
    EXPECT_EQ(Scalar("select count(*) from IBJ1 where IBJ04 = 2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, VxhostCrashTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::host
