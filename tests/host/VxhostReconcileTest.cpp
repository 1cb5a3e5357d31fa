// `vxhost reconcile` with the real program, module and demo centre on each backend: after a day
// of outpatient and inpatient settlements and a refund, the centre and the journal agree; with
// differences planted on purpose, exactly those are reported, and written to .xlsx too.
#include "host/VxhostOnDatabase.h"

#include "values/DateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

const std::string Samples = " --text-file " VX_SOURCE_DIR "/host/demo/samples/";

class VxhostReconcileTest : public VxhostOnDatabase {
protected:
    /// The request id of the completed journal entry of `command`.
    std::string RequestOf(int command) {
        return Text("select IBJ02 from IBJ1 where IBJ04 = 2 and IBJ03 = " +
                    std::to_string(command));
    }
    /// The (kind, requestId, field) of every difference in a JSON answer, sorted: the centre
    /// lists its rows in an order of its own.
    static std::vector<std::string> Differences(const std::string& json) {
        std::vector<std::string> found;
        const std::regex item(
            R"re(\{"kind":"([a-z-]+)","kindText":"[^"]*","requestId":"([^"]*)","command":\d+,"serial":"[^"]*","field":"([^"]*)")re");
        for (auto it = std::sregex_iterator(json.begin(), json.end(), item);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_P(VxhostReconcileTest, ADayOfSettlementsAgreesAndPlantedDifferencesAreReportedExactly) {
    for (const std::string& step : {"exec 100407 --param 1" + Samples + "checkout.xml",
                                    "exec 100601 --param 1" + Samples + "inpatient-register.xml",
                                    "exec 100604 --param 1" + Samples + "inpatient-stay.xml",
                                    "exec 100613 --param 1" + Samples + "inpatient-checkout.xml"}) {
        const ProgramRun run = Vxhost(step);
        ASSERT_EQ(run.exitCode, 0) << step << "\n" << run.output;
    }
    // The outpatient settlement refunded by its serial (visit 6 of the sample).
    const std::string serial = Text("select IAS12 from IBJ1 where IBJ04 = 2 and IBJ03 = 100407");
    ASSERT_FALSE(serial.empty());
    const fs::path refundFile = m_home / "refund.xml";
    std::ofstream(refundFile) << "<Root><RefundInfo><Ie RecordID=\"1\" VAC01=\"6\"/></RefundInfo>"
                                 "<IAR1><Ie RecordID=\"1\"/></IAR1><PayInfo><Ie RecordID=\"1\" "
                                 "IAS12=\""
                              << serial << "\"/></PayInfo></Root>";
    const ProgramRun refunded = Vxhost("exec 100408 --param 1 --text-file " + refundFile.string());
    ASSERT_EQ(refunded.exitCode, 0) << refunded.output;
    // The stay's settlement cancelled as well: its refund is a transaction of the day too.
    const ProgramRun cancelled = Vxhost("exec 100614 --param 1" + Samples + "inpatient-refund.xml");
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.output;

    const std::string today = vx::DateTime::Now().ToDateText();
    const std::string reconcile = "reconcile --institution 1 --date " + today + " --json";
    const ProgramRun clean = Vxhost(reconcile);
    ASSERT_EQ(clean.exitCode, 0) << clean.output;
    EXPECT_NE(clean.output.find("\"differences\":[]"), std::string::npos) << clean.output;
    for (const char* command : {"100407", "100408", "100613", "100614"})
        EXPECT_NE(clean.output.find("{\"command\":" + std::string(command) +
                                    ",\"centreCount\":1,\"localCount\":1"),
                  std::string::npos)
            << command << "\n"
            << clean.output;
    EXPECT_EQ(Vxhost("reconcile --institution 1 --date 2000-01-01").exitCode, 0);

    // The inpatient settlement's total stored wrong here, the refund missing from the journal,
    // and a completed entry the centre never saw.
    const std::string settled = RequestOf(100613), refund = RequestOf(100408);
    ASSERT_FALSE(settled.empty());
    ASSERT_FALSE(refund.empty());
    m_database->Connection().Execute("update IBJ1 set IBJ06 = IBJ06 + 1 where IBJ02 = '" + settled +
                                     "'");
    m_database->Connection().Execute("delete from IBJ1 where IBJ02 = '" + refund + "'");
    db::Query planted(m_database->Connection());
    planted.SetText("insert into IBJ1 (IBJ01, IAA01, IBJ02, IBJ03, IBJ04, IAS12, IBJ06, IBJ07, "
                    "IBJ08, IBJ09, IBJ10) values (99001, 1, 'planted0000000000000000000000001', "
                    "100407, 2, 'JS-PLANTED', 12.5, 10, 2.5, 0, :at)");
    planted.SetParam("at", Variant(vx::DateTime::Now()));
    planted.ExecSQL();

    const ProgramRun differing = Vxhost(reconcile);
    EXPECT_EQ(differing.exitCode, 1) << differing.output;
    EXPECT_EQ(
        Differences(differing.output),
        (std::vector<std::string>{"amount " + settled + " Total", "centre-only " + refund + " ",
                                  "local-only planted0000000000000000000000001 "}))
        << differing.output;

    const fs::path sheet = m_home / "reconcile.xlsx";
    const ProgramRun written =
        Vxhost("reconcile --institution 1 --date " + today + " --xlsx " + sheet.string());
    EXPECT_EQ(written.exitCode, 1) << written.output;
    EXPECT_NE(written.output.find("本地有、中心无"), std::string::npos) << written.output;
    std::ifstream file(sheet, std::ios::binary);
    char magic[2] = {};
    file.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK") << "an .xlsx is a zip archive";
}

INSTANTIATE_TEST_SUITE_P(Backends, VxhostReconcileTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::host
