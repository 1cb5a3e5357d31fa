// A parameter changed in the parameter window reaches the demo driver with its next command:
// the window saves, the driver asks the module for its parameters (100002) before each command,
// and the module answers what is stored, passwords included.
#include "module/windows/params/ParamsFixture.h"

#include "insurance/TVXSIAdapter.h"

#include <pugixml.hpp>

namespace vx::test {
namespace {

class ParamsDemoDriverTest : public ParamsFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        ParamsFixture::SetUp();
        if (IsSkipped())
            return;
        session = std::make_unique<DemoCentreSession>(*host);
        // The session's folders replace the fixture's: the workstation file goes there.
        std::filesystem::remove_all(home);
        home.clear();
    }
    void TearDown() override {
        session.reset();
        ParamsFixture::TearDown();
    }
    /// One insurance command for institution 1 through the module and the driver; the
    /// driver's reason when it failed.
    std::pair<int, std::string> Send(InsuranceCommand command, std::string xml = {}) {
        const int result = SIAdapter().Execute(core::CodeOf(command), 1, xml);
        return {result, result == 3 ? SIAdapter().LastError() : xml};
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(ParamsDemoDriverTest, ASavedFailureSettingCountsFromTheDriversNextCommand) {
    session->Start();
    auto logic = std::make_unique<params::ParamsLogic>(TestClerkUi(), TestParamsUi(),
                                                       windows::MakeAdapterCentre(), TestData());
    logic->Open({});
    ASSERT_EQ(logic->Institution(), 1);
    // The driver is loaded and has read its parameters once already.
    EXPECT_NE(Send(InsuranceCommand::ReadCard).second, "中心网络中断");

    FillEmptyValues(*logic);
    SetValue(*logic, "演示接口", "失败命令",
             std::to_string(core::CodeOf(InsuranceCommand::ReadCard)) + ":中心网络中断");
    const std::string connection =
        "Provider=PostgreSQL;Host=centre;User ID=yb;Password=Cx'9;Initial Catalog=YB";
    SetValue(*logic, "系统设置", "定点医院编码", connection);
    logic->Save();
    ASSERT_EQ(informed.back(), "保存成功！");

    EXPECT_EQ(Send(InsuranceCommand::ReadCard), std::make_pair(3, std::string("中心网络中断")));
    // The driver's own answer of the parameters holds the password as stored.
    const auto [result, answer] = Send(InsuranceCommand::InterfaceParams);
    ASSERT_EQ(result, 1) << answer;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(answer.c_str())) << answer;
    bool found = false;
    for (pugi::xml_node row : document.child("Root").child("IAJ1").children("Ie"))
        if (std::string(row.attribute("IAJ04").value()) == "定点医院编码") {
            EXPECT_EQ(row.attribute("IAJ05").value(), connection);
            found = true;
        }
    EXPECT_TRUE(found) << answer;
    for (const auto& entry : host->Library().log)
        EXPECT_EQ(entry.text.find("Cx'9"), std::string::npos) << entry.title << ": " << entry.text;

    // Back to no failures: the next command runs again.
    SetValue(*logic, "演示接口", "失败命令", "无");
    logic->Save();
    EXPECT_NE(Send(InsuranceCommand::ReadCard).second, "中心网络中断");
}

INSTANTIATE_TEST_SUITE_P(Backends, ParamsDemoDriverTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
