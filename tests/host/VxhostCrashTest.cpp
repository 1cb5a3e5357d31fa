// A money request interrupted where it hurts most, with the real program, the real module and
// the demo centre on each backend: the host killed between the centre's answer and the local
// save, or the answer lost on the way (the centre settled, the module saw a time-out). Started
// again, the host shows the request uncertain; settled with the centre, nothing is lost and
// nothing is doubled.
#include "host/VxhostOnDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

constexpr int KilledExit = 128 + 9;
const std::string Checkout =
    "exec 100407 --param 1 --text-file " VX_SOURCE_DIR "/host/demo/samples/checkout.xml";

class VxhostCrashTest : public VxhostOnDatabase {
protected:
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
