// The demo driver library as the host loads it: through its exported entry points only.
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "hostapi/Interfaces.h"
#include "support/FakeHost.h"
#include "support/LoadedLibrary.h"
#include "support/ParameterSource.h"
#include "support/PrintCommandResult.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vx::test {
namespace {

using core::CodeOf;
using core::CommandResult;
using core::InsuranceCommand;
using core::ResultOf;

class DemoDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped, not failed, when the library has not been built.
        const std::filesystem::path file = BuiltFolder() / "libVXSI_Demo.so";
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "not built: " << file;
        // Open returns an empty string on success. No host is passed here, so only the library's
        // own entry points are exercised.
        ASSERT_EQ(library.Open(file, nullptr), "");
        ASSERT_NE(library.Symbol("ReleaseInstance"), nullptr);
        driver = library.component;
    }
    void TearDown() override {
        // The driver is released before the library closes, because releasing it runs code that
        // lives in the library.
        driver.Reset();
        library.Close();
    }
    /// Asks whether a command is implemented with `request`; returns (result, IsImplement or
    /// "(none)").
    std::pair<CommandResult, std::string> AskImplements(std::string request) {
        // Execute rewrites request in place, so the answer is parsed from the same string
        // afterwards. A missing IsImplement attribute shows as (none), which keeps it apart from
        // an empty value.
        int result = -1;
        EXPECT_EQ(driver->Execute(CodeOf(InsuranceCommand::IsImplemented), 1, request, result),
                  S_OK);
        pugi::xml_document doc;
        doc.load_string(request.c_str());
        pugi::xml_attribute answer = doc.child("Root").child("Param").attribute("IsImplement");
        return {ResultOf(result), answer ? answer.value() : "(none)"};
    }

    LoadedLibrary library;
    ComPtr<hostapi::IVXExtention> driver;
};

TEST_F(DemoDriverTest, TheDriverClassStaysHidden) {
    // The class's vtable and constructor would be exported with default visibility.
    for (const char* hidden :
         {"_ZTVN2vx4demo10DemoDriverE", "_ZN2vx4demo10DemoDriverC1EPNS_7hostapi14IVxApplicationE"})
        EXPECT_EQ(library.Symbol(hidden), nullptr) << hidden;
}

TEST_F(DemoDriverTest, ImplementsAnswersPerCommand) {
    // 100004 is a command the demo provides, so the answer is 1. 100999 is not, yet the question
    // itself still succeeds, answering 0.
    EXPECT_EQ(AskImplements("<Root><Param NamingServices=\"100004\"/></Root>"),
              std::make_pair(CommandResult::Done, std::string("1")));
    EXPECT_EQ(AskImplements("<Root><Param NamingServices=\"100999\"/></Root>"),
              std::make_pair(CommandResult::Done, std::string("0")));
}

TEST_F(DemoDriverTest, ABadImplementsRequestFailsWithAReason) {
    for (const char* request :
         {"<Root/>", "not xml", "<Root><Param NamingServices=\"x1\"/></Root>"}) {
        EXPECT_EQ(AskImplements(request).first, CommandResult::Failed) << request;
        std::string error;
        driver->LastError(error);
        EXPECT_FALSE(error.empty()) << request;
    }
}

TEST_F(DemoDriverTest, CommandsItDoesNotProvideAnswerZeroAndKeepTheText) {
    std::string text = "<Root/>";
    int result = -1;
    // Running an unprovided command directly answers NotProvided and leaves the text exactly as it
    // was.
    EXPECT_EQ(driver->Execute(100999, 1, text, result), S_OK);
    EXPECT_EQ(ResultOf(result), CommandResult::NotProvided);
    EXPECT_EQ(text, "<Root/>");
}

/// The driver under a host: settings through the module, state in the host's work folder.
class DemoDriverHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = BuiltFolder() / "libVXSI_Demo.so";
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "not built: " << file;
        // Naming the folder by process id keeps concurrent test processes apart. Wiping it first
        // keeps state from an earlier run out.
        work = std::filesystem::temp_directory_path() /
               ("vx_demo_driver_" + std::to_string(::getpid()));
        std::filesystem::remove_all(work);
        host = ComPtr<FakeHost>(new FakeHost());
        host->pathInfo.WorkPath = work.string() + "/";
        source = ComPtr<ParameterSource>(new ParameterSource());
        // The driver asks the host for the module named Vx.Insurance to get its settings, and the
        // parameter source serves that here.
        host->extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(source.Get());
        Load();
    }
    void TearDown() override {
        Unload();
        std::filesystem::remove_all(work);
    }
    void Load() {
        ASSERT_EQ(library.Open(file, host.Get()), "");
        driver = library.component;
    }
    void Unload() {
        driver.Reset();
        library.Close();
    }
    std::pair<CommandResult, std::string> Run(int code, int institution = 1) {
        std::string text = "<Root><Param NamingServices=\"100004\"/></Root>";
        int result = -1;
        EXPECT_EQ(driver->Execute(code, institution, text, result), S_OK);
        std::string error;
        driver->LastError(error);
        const CommandResult answer = ResultOf(result);
        // On failure the string is LastError; otherwise it is the rewritten request text.
        return {answer, answer == CommandResult::Failed ? error : text};
    }
    std::vector<std::pair<int, int>> Journal() {
        // Reads the driver's state database straight from the work folder to see which commands
        // were journaled.
        db::Connection state("sqlite:" + (work / "VXSI_Demo.db").string());
        db::Query query(state);
        query.SetText("select Serial, Code from DemoJournal order by Serial");
        query.Open();
        std::vector<std::pair<int, int>> rows;
        while (query.Next())
            rows.emplace_back(query.Value(0).AsInt(), query.Value(1).AsInt());
        return rows;
    }

    std::filesystem::path file, work;
    ComPtr<FakeHost> host;
    ComPtr<ParameterSource> source;
    LoadedLibrary library;
    ComPtr<hostapi::IVXExtention> driver;
};

TEST_F(DemoDriverHostTest, TheFailureSettingMakesChosenCommandsFail) {
    struct Case {
        const char* setting;
        int code;
        std::pair<CommandResult, std::string> expected;
    };
    // The setting is code:message pairs split by semicolons, and full-width colons and semicolons
    // work too. Only the first colon separates, so 读卡失败：请重插卡 keeps its second one. Spaces are
    // trimmed and a pair with a non-numeric code is ignored. A bare code fails with a default
    // message naming it, an unprovided command stays NotProvided, IsImplemented can itself be made
    // to fail, and an empty setting fails nothing.
    const Case cases[] = {
        {"100407:中心网络中断;100210:读卡失败",
         CodeOf(InsuranceCommand::OutpatientSettle),
         {CommandResult::Failed, "中心网络中断"}},
        {"100407:中心网络中断;100210:读卡失败",
         CodeOf(InsuranceCommand::ReadCard),
         {CommandResult::Failed, "读卡失败"}},
        {"100407：中心网络中断；100210：读卡失败：请重插卡",
         CodeOf(InsuranceCommand::ReadCard),
         {CommandResult::Failed, "读卡失败：请重插卡"}},
        {" 100407 : 中心网络中断 ; x:y ; ",
         CodeOf(InsuranceCommand::OutpatientSettle),
         {CommandResult::Failed, "中心网络中断"}},
        {"100407",
         CodeOf(InsuranceCommand::OutpatientSettle),
         {CommandResult::Failed, "演示接口设置为失败的命令(100407)"}},
        {"100407:中心网络中断",
         100999,
         {CommandResult::NotProvided, "NamingServices=\"100004\"/>"}},
        {"100004:暂停服务",
         CodeOf(InsuranceCommand::IsImplemented),
         {CommandResult::Failed, "暂停服务"}},
        {"", CodeOf(InsuranceCommand::IsImplemented), {CommandResult::Done, "IsImplement=\"1\""}},
    };
    for (const Case& c : cases) {
        // Each case reloads the driver after changing the setting, so every case runs on a new
        // instance.
        Unload();
        source->failures = c.setting;
        Load();
        const auto [result, text] = Run(c.code);
        EXPECT_EQ(result, c.expected.first) << c.setting << " / " << c.code;
        if (result == CommandResult::Failed)
            EXPECT_EQ(text, c.expected.second) << c.setting << " / " << c.code;
        else
            EXPECT_NE(text.find(c.expected.second), std::string::npos) << text;
    }
}

TEST_F(DemoDriverHostTest, SettingsAreReadBeforeEveryCommand) {
    // A value saved meanwhile counts from the next command on.
    Run(CodeOf(InsuranceCommand::IsImplemented), 1);
    Run(CodeOf(InsuranceCommand::IsImplemented), 1);
    Run(CodeOf(InsuranceCommand::IsImplemented), 2);
    // asked records the institution of each settings request, one per command, in order.
    EXPECT_EQ(source->asked, (std::vector<int>{1, 1, 2}));
}

TEST_F(DemoDriverHostTest, WithoutItsSettingsTheDriverRefusesWithTheModulesReason) {
    // With the source's answer set to 3, the driver refuses and its error carries the module's own
    // message.
    source->answer = 3;
    const auto [result, error] = Run(CodeOf(InsuranceCommand::IsImplemented));
    EXPECT_EQ(result, CommandResult::Failed);
    EXPECT_NE(error.find("您指定的医保接口ID在系统保险机构列表中不存在！"), std::string::npos)
        << error;
}

TEST_F(DemoDriverHostTest, TheCentresJournalSurvivesARestart) {
    source->failures = "100407:中心网络中断";
    Unload();
    Load();
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::IsImplemented)).first, CommandResult::Done);
    // Only the settle is journaled, with serial 1; the IsImplemented question before it adds no
    // row.
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::OutpatientSettle)).first, CommandResult::Failed);
    EXPECT_EQ(Journal(),
              (std::vector<std::pair<int, int>>{{1, CodeOf(InsuranceCommand::OutpatientSettle)}}))
        << "questions about the driver are not journaled";
    Unload();
    Load();
    // After a reload the serial continues at 2, so both the rows and the counter live in the state
    // database, not in the loaded instance.
    EXPECT_EQ(Run(CodeOf(InsuranceCommand::OutpatientSettle)).first, CommandResult::Failed);
    EXPECT_EQ(Journal(),
              (std::vector<std::pair<int, int>>{{1, CodeOf(InsuranceCommand::OutpatientSettle)},
                                                {2, CodeOf(InsuranceCommand::OutpatientSettle)}}));
}

} // namespace
} // namespace vx::test
