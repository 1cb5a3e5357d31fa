// The vxhost program itself, as a script or a person starts it: exit codes, a new home, no
// display. Runs the built program in a child process; skipped when it is not built.
#include "host/VxhostRun.h"
#include "support/LoadedLibrary.h"

#include "values/Currency.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

class VxhostProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_program = test::BuiltFolder() / "vxhost";
        if (!fs::exists(m_program) || !fs::exists(test::BuiltFolder() / "libVXInsurance.so"))
            GTEST_SKIP() << "vxhost not built in " << test::BuiltFolder();
        m_home = fs::temp_directory_path() / ("vxhost-program-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    /// Runs vxhost on the test's home; `environment` goes before the program ("env" syntax).
    ProgramRun Vxhost(const std::string& arguments, const std::string& environment = {}) const {
        return RunVxhost(m_program, m_home, arguments, environment);
    }

    fs::path m_program;
    fs::path m_home;
};

TEST_F(VxhostProgramTest, ANewHomeGetsItsDemoDatabaseAndShowsWindow14) {
    const fs::path picture = m_home / "w14.png";
    const ProgramRun run = Vxhost("open 14 --screenshot " + picture.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(picture)) << run.output;
    EXPECT_EQ(run.output.find("no such table"), std::string::npos) << run.output;
    // The database and the log hold patient data: for their owner's eyes only.
    const auto mode = [](const fs::path& p) {
        return fs::status(p).permissions() & fs::perms::all;
    };
    EXPECT_EQ(mode(m_home / "demo.db"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(m_home), fs::perms::owner_all);
    EXPECT_EQ(mode(m_home / "log"), fs::perms::owner_all);
    ASSERT_FALSE(fs::is_empty(m_home / "log"));
    for (const auto& file : fs::directory_iterator(m_home / "log"))
        EXPECT_EQ(mode(file.path()), fs::perms::owner_read | fs::perms::owner_write);
    // A second run uses the database it found.
    const ProgramRun again = Vxhost("sql 2251");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output.find("建立演示数据库"), std::string::npos) << again.output;
    // The inpatient settlement window opens on the same database.
    const ProgramRun inpatient = Vxhost("open 15 --screenshot " + (m_home / "w15.png").string());
    EXPECT_EQ(inpatient.exitCode, 0) << inpatient.output;
    EXPECT_TRUE(fs::exists(m_home / "w15.png")) << inpatient.output;
}

TEST_F(VxhostProgramTest, ExecExitsNonZeroUnlessTheResultIsOne) {
    struct Case {
        const char* arguments;
        int exitCode;
    };
    const Case cases[] = {
        {"exec -10", 0},          // result 1
        {"exec 17", 3},           // result 3: no such window
        {"exec -5", 4},           // result 0
        {"exec -4", 5},           // result 2
        {"exec 14 --param 1", 5}, // a modal window nobody answers is cancelled: result 2
    };
    for (const Case& c : cases) {
        const ProgramRun run = Vxhost(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    }
}

TEST_F(VxhostProgramTest, CheckDriverPassesTheDemoDriverAndFailsABrokenOne) {
    struct Case {
        fs::path driver;
        int exitCode;
        const char* verdict;
    };
    const Case cases[] = {
        {test::BuiltFolder() / "libVXSI_Demo.so", 0, "检查通过"},
        {fs::path(VX_TEST_DRIVER_DIR) / "libVXSI_TestLyingImplements.so", 1, "检查未通过"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Vxhost("check-driver " + c.driver.string() + " --institution 1");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.driver << "\n" << run.output;
        EXPECT_NE(run.output.find(c.verdict), std::string::npos) << run.output;
    }
}

TEST_F(VxhostProgramTest, ResettingTheDemoAlsoResetsItsCentre) {
    const std::string checkout =
        "exec 100407 --param 1 --text-file " VX_SOURCE_DIR "/host/demo/samples/checkout.xml";
    ASSERT_EQ(Vxhost("init-demo").exitCode, 0);
    const ProgramRun first = Vxhost(checkout);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The same bills again are refused: the centre settled them.
    EXPECT_EQ(Vxhost(checkout).exitCode, 3);
    // A new demo hospital comes with a centre that has settled none of its bills.
    const ProgramRun reset = Vxhost("init-demo");
    ASSERT_EQ(reset.exitCode, 0) << reset.output;
    const ProgramRun again = Vxhost(checkout);
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

/// The amount of attribute `name` in a program's output, escaped or not; 0 when missing.
Currency AmountIn(const std::string& output, const std::string& name) {
    std::smatch found;
    if (!std::regex_search(output, found, std::regex(name + R"(=\\?"(-?[0-9.]+))")))
        return Currency();
    return Currency::Parse(found[1].str()).value_or(Currency());
}

TEST_F(VxhostProgramTest, TheInpatientSamplesSettleTheUploadedFeesExactlyOnce) {
    const std::string samples = " --text-file " VX_SOURCE_DIR "/host/demo/samples/";
    ASSERT_EQ(Vxhost("init-demo").exitCode, 0);
    const ProgramRun registered =
        Vxhost("exec 100601 --param 1" + samples + "inpatient-register.xml");
    ASSERT_EQ(registered.exitCode, 0) << registered.output;
    const ProgramRun uploaded = Vxhost("exec 100604 --param 1" + samples + "inpatient-stay.xml");
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.output;
    const ProgramRun settled =
        Vxhost("exec 100613 --param 1 --json" + samples + "inpatient-checkout.xml");
    ASSERT_EQ(settled.exitCode, 0) << settled.output;
    const Currency total = AmountIn(settled.output, "IAS37");
    EXPECT_GT(total, Currency());
    EXPECT_EQ(AmountIn(settled.output, "IAS45") + AmountIn(settled.output, "IAS46") +
                  AmountIn(settled.output, "IAS40"),
              total)
        << settled.output;
    const ProgramRun listed = Vxhost("sql 2230 1 900001 --json");
    EXPECT_NE(listed.output.find("ZJ1000000001"), std::string::npos) << listed.output;
    EXPECT_EQ(Vxhost("exec 100613 --param 1" + samples + "inpatient-checkout.xml").exitCode, 3);
    EXPECT_EQ(Vxhost("exec 100614 --param 1" + samples + "inpatient-refund.xml").exitCode, 0);
    EXPECT_EQ(Vxhost("exec 100614 --param 1" + samples + "inpatient-refund.xml").exitCode, 3);
    EXPECT_EQ(Vxhost("sql 2230 1 900001 --json").output.find("ZJ1000000001"), std::string::npos);
}

TEST_F(VxhostProgramTest, ReconcileRefusesAMistypedCommandLineWithItsOwnExitCode) {
    // Exit 1 says "differences found": a wrong command line must never look like that.
    for (const char* arguments : {"reconcile --date 2026-12-14", "reconcile --institution 1",
                                  "reconcile --institution x --date 2026-12-14",
                                  "reconcile --institution 0 --date 2026-12-14",
                                  "reconcile --institution 1 --date 14.12.2026",
                                  "reconcile --institution 1 --date 2026-02-30"}) {
        const ProgramRun run = Vxhost(arguments);
        EXPECT_EQ(run.exitCode, 64) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("reconcile --institution N"), std::string::npos) << arguments;
    }
}

TEST_F(VxhostProgramTest, WithoutADisplayItSaysHowToRunOffscreen) {
    const ProgramRun run = Vxhost("", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(run.exitCode, 69) << run.output;
    EXPECT_NE(run.output.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << run.output;
}

} // namespace
} // namespace vx::host
