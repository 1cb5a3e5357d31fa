// The outpatient settlement operations end to end: the window's logic in this process, its
// commands through the insurance adapter, the host, the module library and the demo driver
// library, as the running host does it.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "db/Query.h"
#include "insurance/TVXSIAdapter.h"
#include "records/TVXSIPayments.h"
#include "support/LoadedLibrary.h"
#include "tables/TIAR1Helper.h"

#include <cstdlib>
#include <fstream>

namespace vx::test {
namespace {

// The availability check runs before the base SetUp, so a missing demo centre skips the test with
// its reason. The session is built afterwards because it needs the host.
class OutCheckoutDemoDriverTest : public OutCheckoutFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        OutCheckoutFixture::SetUp();
        if (IsSkipped())
            return;
        m_session = std::make_unique<DemoCentreSession>(*host);
    }
    /// Loads the driver and the module library; the failure setting must be stored before.
    void StartCentre() { m_session->Start(); }
    // The session was made over the host, so it is released before the base teardown.
    void TearDown() override {
        m_session.reset();
        OutCheckoutFixture::TearDown();
    }
    // Unlike a scripted centre, this logic sends its commands through the adapter to the started
    // demo centre.
    std::unique_ptr<OutCheckoutLogic> AdapterLogic() {
        return std::make_unique<OutCheckoutLogic>(TestUi(), windows::MakeAdapterCentre(),
                                                  TestData());
    }

private:
    std::unique_ptr<DemoCentreSession> m_session;
};

TEST_P(OutCheckoutDemoDriverTest, RegistersSettlesAndRefundsWithTheDemoCentre) {
    StartCentre();
    auto logic = AdapterLogic();
    logic->Open(DateTime::Now());
    logic->RegistrationPage().SearchRegistration("MZ0001");
    logic->ReadCard(OutCheckoutLogic::Page::Registration);
    OutCheckoutPanel& reg = logic->Panel(OutCheckoutLogic::Page::Registration);
    EXPECT_EQ(reg.Text("IAK05"), "310100000001");
    EXPECT_EQ(reg.Text("IAR43"), "在职");
    EXPECT_TRUE(warned.empty());

    logic->RegistrationPage().Register();
    EXPECT_EQ(informed.back(), "医保挂号成功！");
    // IAR32 reads 1 after registration and 4 after settlement, and the settlement keeps the single
    // IAR1 row.
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201 and ACF01 = 0"), 1);
    EXPECT_EQ(Text("select IAR25 from IAR1 where VAA07 = 201").substr(0, 2), "GH");

    logic->SettlementPage().SearchCheckouts("MZ0001", false);
    ASSERT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);
    logic->SettlementPage().SelectAll(true);
    logic->ReadCard(OutCheckoutLogic::Page::Settlement);
    logic->SettlementPage().Settle();
    // 62.50 for a person at work: the fund pays 70 %, the account the rest.
    EXPECT_EQ(informed.back(), "医保结算成功！报销总额=43.75, 账户支付=18.75, 现金支付=0.00");
    EXPECT_EQ(Scalar("select count(*) from IAR1"), 1);
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 4);
    ASSERT_NE(logic->SettlementPage().Payments(), nullptr);
    EXPECT_EQ(logic->SettlementPage().Payments()->FieldByName("IAS12").AsString().substr(0, 2),
              "JS");

    // The centre stored the settlement in the hospital's IAS1; the refund page finds it there.
    EXPECT_EQ(Scalar("select IAS31 from IAS1"), 1);
    std::string patient = "MZ0001";
    logic->RefundPage().SearchSettlements(patient);
    ASSERT_EQ(logic->RefundPage().kbmIAS1.RecordCount(), 1);
    logic->RefundPage().Refund();
    EXPECT_EQ(informed.back(), "医保退费成功！");
    EXPECT_EQ(logic->RefundPage().kbmIAS1.RecordCount(), 0);
    EXPECT_EQ(Scalar("select IAS31 from IAS1"), 3);
}

TEST_P(OutCheckoutDemoDriverTest, TheCentresFailureSettingReachesTheClerkPerCommand) {
    // The setting pairs command codes with error texts, separated by ':' and ';'. It must be
    // stored before StartCentre loads the driver.
    db->Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY) values "
                "(1, 1, '演示接口', '失败命令', '100407:中心网络中断;100401:挂号服务停用', 1, 2)");
    StartCentre();
    auto logic = AdapterLogic();
    logic->Open(DateTime::Now());
    logic->RegistrationPage().SearchRegistration("MZ0001");
    logic->ReadCard(OutCheckoutLogic::Page::Registration);
    // Registration is refused with the text paired with 100401, and no IAR32 is set.
    try {
        logic->RegistrationPage().Register();
        ADD_FAILURE() << "registration went through";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "挂号服务停用");
    }
    EXPECT_EQ(Scalar("select coalesce(IAR32, 0) from IAR1"), 0);

    logic->SettlementPage().SearchCheckouts("MZ0001", false);
    logic->SettlementPage().SelectAll(true);
    logic->ReadCard(OutCheckoutLogic::Page::Settlement);
    // Settlement is refused with 100407's text. IAR32 then reads 1, all three checkouts stay
    // listed and no information message is shown.
    try {
        logic->SettlementPage().Settle();
        ADD_FAILURE() << "settlement went through";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "中心网络中断");
    }
    EXPECT_EQ(Scalar("select IAR32 from IAR1"), 1);
    EXPECT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);
    EXPECT_TRUE(informed.empty());
}

// Each test runs once per database backend named here.
INSTANTIATE_TEST_SUITE_P(Backends, OutCheckoutDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
