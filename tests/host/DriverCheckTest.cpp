// The driver conformance check against the demo driver and against small drivers that each
// break the protocol one way: every broken one fails with its own reason, and the checker
// survives the crash of the driver it checks.
#include "app/DriverCheck.h"

#include "support/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

// Test drivers are shared libraries named lib<name>.so in the directory given by
// VX_TEST_DRIVER_DIR.
fs::path TestDriver(const std::string& name) {
    return fs::path(VX_TEST_DRIVER_DIR) / ("lib" + name + ".so");
}

TEST(DriverCheckTest, TheDemoDriverPasses) {
    const fs::path file = test::BuiltFolder() / "libVXSI_Demo.so";
    // Skipped rather than failed when the demo driver was not built next to the tests.
    if (!fs::exists(file))
        GTEST_SKIP() << "not built: " << file;
    const DriverCheckReport report = CheckDriver(file.string(), nullptr);
    // Passing is not enough: the loop below also requires an explicit line for card reading and
    // for each transaction command.
    EXPECT_TRUE(report.Passed()) << report.Text();
    // It provides card reading and the transaction commands, and says so.
    for (const char* line :
         {"[通过] 100210 读卡: 已实现", "[通过] 100700 查询中心交易: 已实现",
          "[通过] 100701 冲正中心交易: 已实现", "[通过] 100702 中心当日汇总: 已实现",
          "[通过] 100703 中心当日明细: 已实现"})
        EXPECT_NE(report.Text().find(line), std::string::npos) << line << "\n" << report.Text();
}

TEST(DriverCheckTest, EachBrokenDriverFailsWithItsReason) {
    struct Case {
        const char* driver;
        const char* reason;
    };
    // Each broken driver must fail with its own reason. The crash case expects the reason to name
    // signal 11, so the driver's segfault must be reported without ending this test process.
    const Case cases[] = {
        {"VXSI_TestNoRelease", "缺少导出函数 ReleaseInstance"},
        {"VXSI_TestCrashOnEmpty", "(空请求): 驱动崩溃(信号 11"},
        {"VXSI_TestSilentFailure", "100210 读卡 (空文档请求): 结果为 3(失败)但 LastError 为空"},
        {"VXSI_TestMalformedAnswer",
         "100210 读卡 (空文档请求): 结果为 1 但答复不是含 Root 结点的有效 XML"},
        {"VXSI_TestMissingSection",
         "100407 门诊结算 (空文档请求): 结果为 1 但答复缺少模块读取的结点 /Root/PayInfo"},
        {"VXSI_TestLyingImplements",
         "100401 门诊挂号: 100004 答复已实现(IsImplement=1)，但命令答复 0(未提供)"},
        {"VXSI_TestQueryWithoutState",
         "100700 查询中心交易 (空文档请求): 结果为 1 但答复的 /Root/TransInfo/Ie 缺少 State"},
    };
    // ASSERT on the file stops the test at the first missing driver instead of checking a report
    // about a file that was never built.
    for (const Case& c : cases) {
        const fs::path file = TestDriver(c.driver);
        ASSERT_TRUE(fs::exists(file)) << file;
        const DriverCheckReport report = CheckDriver(file.string(), nullptr);
        EXPECT_FALSE(report.Passed()) << c.driver << "\n" << report.Text();
        // Failing alone would not prove the checker caught the intended break, so the specific
        // reason text is required.
        EXPECT_TRUE(report.HasFailure(c.reason)) << c.driver << "\n" << report.Text();
    }
}

TEST(DriverCheckTest, HooksThatOnlyCallTheBasePassWithAWarningEach) {
    const DriverCheckReport report =
        CheckDriver(TestDriver("VXSI_TestBaseOnlyHooks").string(), nullptr);
    // Hooks that only call the base still pass, but with a warning each.
    EXPECT_TRUE(report.Passed()) << report.Text();
    // Commands the driver does not provide count as passed, including the transaction commands.
    for (const char* line :
         {"[警告] 100210 读卡: 100004 在调用前答复 IsImplement=1，调用后才改为 0",
          "[警告] 100601 住院登记: 100004 在调用前答复 IsImplement=1，调用后才改为 0",
          "[通过] 100407 门诊结算: 未提供",
          // A driver from before the transaction commands passes without them.
          "[通过] 100700 查询中心交易: 未提供", "[通过] 100703 中心当日明细: 未提供"})
        EXPECT_NE(report.Text().find(line), std::string::npos) << line << "\n" << report.Text();
}

TEST(DriverCheckTest, AMissingFileFailsBeforeAnythingIsLoaded) {
    const DriverCheckReport report = CheckDriver("/nonexistent/libVXSI_None.so", nullptr);
    EXPECT_FALSE(report.Passed());
    EXPECT_TRUE(report.HasFailure("驱动文件不存在")) << report.Text();
    // A single report line shows the check stopped at the missing file without loading or calling
    // anything.
    EXPECT_EQ(report.lines.size(), 1u) << report.Text();
}

TEST(DriverCheckTest, AChildThatDiesOrSaysNothingIsToldApartFromOneThatAnswers) {
    struct Case {
        std::function<std::string()> work;
        IsolatedRun::End end;
        int signal;
        std::string output;
    };
    // Three ends must be told apart: a normal answer keeps its output, a signal gives Crashed with
    // that signal, and an escaping exception gives Crashed with signal 0.
    const Case cases[] = {
        {[] { return std::string("答复"); }, IsolatedRun::End::Finished, 0, "答复"},
        {[]() -> std::string {
             // The return below only gives the lambda its std::string result type. The case
             // expects the run to end by SIGABRT, with empty output.
             std::raise(SIGABRT);
             return {};
         },
         IsolatedRun::End::Crashed, SIGABRT, ""},
        {[]() -> std::string { throw std::runtime_error("x"); }, IsolatedRun::End::Crashed, 0, ""},
    };
    for (const Case& c : cases) {
        // The same limit is passed in every case, and none of the works below should come near it.
        const IsolatedRun run = RunIsolated(c.work, 60000);
        EXPECT_EQ(run.end, c.end);
        EXPECT_EQ(run.signal, c.signal);
        EXPECT_EQ(run.output, c.output);
    }
}

} // namespace
} // namespace vx::host
