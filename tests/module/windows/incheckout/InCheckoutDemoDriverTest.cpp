// The inpatient settlement window's workflow as a clerk runs it on the demo hospital: its
// commands through the module's insurance adapter, the host, the module library and the demo
// driver, as the running host does it.
#include "module/windows/incheckout/InCheckoutFixture.h"

#include "insurance/TVXSIAdapter.h"
#include "module/frame/ModalWindows.h"
#include "records/TInptRegInfo.h"
#include "tables/TIAR1Helper.h"
#include "windows/common/InsuranceDocuments.h"

namespace vx::test {
namespace {

// Drives the real window and logic through the demo centre session; the session is built over the
// fixture's host and torn down before it.
class InCheckoutDemoDriverTest : public InCheckoutFixture {
protected:
    void SetUp() override {
        std::string why;
        // Without a demo centre the test is skipped before any hospital is opened; Available
        // writes the reason into why.
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        InCheckoutFixture::SetUp();
        // The base SetUp can skip as well, and then no session is made.
        if (IsSkipped())
            return;
        session = std::make_unique<DemoCentreSession>(*host);
    }
    void TearDown() override {
        // The session is made from the host, so it goes first.
        session.reset();
        InCheckoutFixture::TearDown();
    }
    /// The demo driver fails `command` with `text` from the next Start on.
    void FailCommand(InsuranceCommand command, const std::string& text) {
        // Stores 'code:text' in institution 1's demo setting. The driver only reads it at its next
        // Start, so callers set it before session->Start().
        db->Execute("update IAJ1 set IAJ05 = '" + std::to_string(core::CodeOf(command)) + ":" +
                    text + "' where IAA01 = 1 and IAJ03 = '演示接口' and IAJ04 = '失败命令'");
    }
    /// A command of the fee side (the management window's) for the stay the logic shows.
    std::string StayCommand(InCheckoutLogic& logic, InsuranceCommand command) {
        // The document is built from the stay's registration and record, sent for institution 1,
        // and must return 1. The returned xml is what the caller reads the centre's answer from,
        // as with the budget's VBM08 below.
        std::string xml =
            windows::Document(*logic.Stay().RegistrationOfStay(), logic.Stay().Record());
        EXPECT_EQ(SIAdapter().Execute(core::CodeOf(command), 1, xml), 1) << SIAdapter().LastError();
        return xml;
    }
    int RegistrationState() {
        // Stay 900001's inpatient registration state, with a missing value read as 0. It is 1
        // after registering and 2 after cancelling in these tests.
        return Scalar("select coalesce(IAR32, 0) from IAR1 where VAA07 = 900001 and ACF01 = 2");
    }
    int LiveSettlements() {
        // Only settlements with IAS31 = 1 count, so a cancelled one drops out of the count.
        return Scalar("select count(*) from IAS1 s join IAR1 r on r.IAR01 = s.IAR01 where "
                      "r.VAA07 = 900001 and s.IAS31 = 1");
    }
    /// 王建国's stay picked, card read, registered and his fees uploaded.
    std::unique_ptr<InCheckoutLogic> ReadyToSettle() {
        // The steps a settlement follows in these tests: a stay, its card, a centre registration
        // and the uploaded fees.
        auto logic = AdapterLogic();
        logic->Stay().Search("ZY900001");
        logic->Stay().ReadCard();
        logic->Registration().Register();
        StayCommand(*logic, InsuranceCommand::UploadFees);
        return logic;
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(InCheckoutDemoDriverTest, AClerkRegistersSettlesCancelsAndSettlesAgain) {
    session->Start();
    auto window = OpenWindow(nullptr);
    InCheckoutLogic& logic = window->Logic();
    // Every message box the clerk would see is recorded (and closed); none is expected.
    MsgBoxAnswerer boxes(MsgBoxAnswerer::PressEscape);
    SearchStay(*window, "ZY900001");
    EXPECT_EQ(EditorText(*window, "VAA05"), "王建国");
    EXPECT_EQ(GridRows(*window, "grdVAK1"), 1);
    Action(*window, "act_ReadCard")->trigger();
    EXPECT_EQ(EditorText(*window, "IAK05"), "310100000001");
    EXPECT_TRUE(warned.empty());

    Action(*window, "act_Register")->trigger();
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "医保登记成功！");
    // The centre's registration number shown on the panel must be the one stored for the stay.
    const QString regNo = EditorText(*window, "IAR25");
    EXPECT_FALSE(regNo.isEmpty());
    EXPECT_EQ(RegistrationState(), 1);
    EXPECT_EQ(Text("select IAR25 from IAR1 where VAA07 = 900001"), regNo.toStdString());

    // The fees go up from the management window; the pre-checkout answers the amounts.
    StayCommand(logic, InsuranceCommand::UploadFees);
    // The pre-checkout document returns with the centre's budget; a non-empty VBM08 shows the
    // amounts came back.
    const std::string budget = StayCommand(logic, InsuranceCommand::PreCheckout);
    EXPECT_NE(Attr(budget, "Root/RegInfo", "VBM08"), "");

    Action(*window, "act_Settle")->trigger();
    EXPECT_EQ(informed.back(), "医保出院结算成功！");
    EXPECT_EQ(GridRows(*window, "grdIAS1"), 1);
    EXPECT_TRUE(Captions(*window, "grdIAS1").contains("统筹支付"));
    MemTable& settlements = logic.Stay().kbm_IAS1;
    settlements.First();
    // The stay's charged total from V_VAJ_2. The settlement's total must equal it, and so must the
    // sum of the pooled, personal-account and cash payments.
    const Currency charged =
        Variant(Text("select sum(VAJ38) from V_VAJ_2 where VAA07 = 900001")).AsCurrency();
    const auto amount = [&](const char* name) {
        return settlements.FieldByName(name).AsCurrency();
    };
    EXPECT_EQ(amount("本次结算总额"), charged);
    EXPECT_EQ(amount("统筹支付") + amount("个人账户支付") + amount("现金支付"), charged);
    EXPECT_GT(amount("统筹支付"), Currency());
    EXPECT_EQ(LiveSettlements(), 1);

    // Cancelling leaves no live settlement and also drops the grid's rows and columns.
    Action(*window, "act_CancelSettle")->trigger();
    EXPECT_EQ(informed.back(), "取消保险结算完成！");
    EXPECT_EQ(LiveSettlements(), 0);
    EXPECT_EQ(GridRows(*window, "grdIAS1"), 0);
    EXPECT_TRUE(Captions(*window, "grdIAS1").empty());

    // The cancelled settlement does not block the next one.
    SearchStay(*window, "ZY900001");
    EXPECT_EQ(GridRows(*window, "grdIAS1"), 0);
    // Searching again reloads the stay, and a fresh settlement is accepted.
    Action(*window, "act_Settle")->trigger();
    EXPECT_EQ(LiveSettlements(), 1);
    // The streamed seen[0] is only evaluated when the assertion fails, that is, when a box exists.
    ASSERT_TRUE(boxes.seen.empty()) << boxes.seen[0].text;
    // A second settlement of the stay is refused in the module's box.
    Action(*window, "act_Settle")->trigger();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "已存在医保结算记录，不能再次医保结算！");
    // The refusal is dropped and the second settlement cancelled; the registration is then
    // cancelled with no live settlement left.
    boxes.seen.clear();
    Action(*window, "act_CancelSettle")->trigger();

    SearchStay(*window, "ZY900001");
    Action(*window, "act_CancelRegister")->trigger();
    EXPECT_EQ(informed.back(), "医保取消登记成功！");
    // Cancelling the registration moves its state to 2 and empties the panel's VAE94.
    EXPECT_EQ(RegistrationState(), 2);
    EXPECT_EQ(LiveSettlements(), 0);
    EXPECT_EQ(EditorText(*window, "VAE94"), "");
    EXPECT_TRUE(boxes.seen.empty()) << boxes.seen[0].text;
}

// Stay 900004 at institution 2 is written differently by the centre; reading the card gives
// exactly one warning that names the hospital's 赵小梅.
TEST_P(InCheckoutDemoDriverTest, ACardWhoseNameDiffersIsReportedBeforeRegistration) {
    session->Start();
    auto logic = AdapterLogic();
    logic->Stay().Search("ZY900004");
    logic->Stay().ChangeInstitution(2);
    logic->Stay().ReadCard();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("当前病人姓名：赵小梅"), std::string::npos) << warned[0];
}

// Each case arranges the stay up to one command, makes only that command fail at the demo centre,
// and checks that nothing it would change has moved.
TEST_P(InCheckoutDemoDriverTest, TheCentresFailureSettingReachesTheClerkPerCommand) {
    struct Case {
        InsuranceCommand command;
        std::function<std::unique_ptr<InCheckoutLogic>()> arrange;
        std::function<void(InCheckoutLogic&)> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {InsuranceCommand::ReadCard,
         [this] {
             auto logic = AdapterLogic();
             logic->Stay().Search("ZY900003");
             logic->Stay().ChangeInstitution(1);
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Stay().ReadCard(); },
         [this] { EXPECT_EQ(Scalar("select count(*) from IAR1 where VAA07 = 900003"), 0); }},
        {InsuranceCommand::InpatientRegister,
         [this] {
             auto logic = AdapterLogic();
             logic->Stay().Search("ZY900001");
             logic->Stay().ReadCard();
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Registration().Register(); },
         [this] {
             // Saved before the call, not registered.
             EXPECT_EQ(RegistrationState(), 0);
             // The card number was stored before the failed call.
             EXPECT_EQ(Text("select IAK05 from IAR1 where VAA07 = 900001"), "310100000001");
         }},
        {InsuranceCommand::InpatientCancelRegistration,
         [this] {
             auto logic = AdapterLogic();
             logic->Stay().Search("ZY900001");
             logic->Stay().ReadCard();
             logic->Registration().Register();
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Registration().Cancel(); },
         [this] { EXPECT_EQ(RegistrationState(), 1); }},
        {InsuranceCommand::InpatientSettle, [this] { return ReadyToSettle(); },
         [](InCheckoutLogic& logic) { logic.Settlement().Settle(); },
         [this] { EXPECT_EQ(LiveSettlements(), 0); }},
        {InsuranceCommand::InpatientRefund,
         [this] {
             // A settlement is made first so that the refund has something to cancel.
             auto logic = ReadyToSettle();
             logic->Settlement().Settle();
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Settlement().Cancel(); },
         [this] { EXPECT_EQ(LiveSettlements(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::CodeOf(c.command));
        // A fresh hospital, centre and module for each command.
        TearDown();
        SetUp();
        FailCommand(c.command, "中心网络中断");
        session->Start();
        auto logic = c.arrange();
        // Arranging may itself report successes, so they are dropped before the failing command.
        informed.clear();
        // The centre's failing text is what Outcome must report, and no success message may
        // appear.
        EXPECT_EQ(Outcome([&] { c.act(*logic); }), "中心网络中断");
        EXPECT_TRUE(informed.empty());
        c.check();
    }
}

// Each test runs once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, InCheckoutDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
