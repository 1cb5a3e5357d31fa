// Uncertain settlements end to end in this process: the settlement window's logic and the
// charge-record window over the module's adapter, the module library and the demo centre on
// each backend. A settlement journals itself and is closed by its own save; one whose answer is
// lost stays uncertain, holds back a second settlement of the visit, and is settled from the
// charge-record window's 未确认交易 (completed, or reversed when the clerk chooses).
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/outchargerec/TfrmVxInsurance_OutChargeRec.h"
#include "windows/uncertain/TfrmVxInsurance_Uncertain.h"

#include <QAction>
#include <QTableView>

#include <cstdlib>

namespace vx::test {
namespace {

class UncertainDemoDriverTest : public OutCheckoutFixture {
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
    void TearDown() override {
        m_session.reset();
        OutCheckoutFixture::TearDown();
    }
    void StartCentre() { m_session->Start(); }
    void LoseAnswersOf(const std::string& codes) {
        db->Execute("delete from IAJ1 where IAJ04 = '应答丢失'");
        if (!codes.empty())
            db->Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY) "
                        "values (90, 1, '演示接口', '应答丢失', '" +
                        codes + "', 1, 2)");
    }
    std::unique_ptr<OutCheckoutLogic> RegisteredVisit() {
        auto logic =
            std::make_unique<OutCheckoutLogic>(TestUi(), windows::MakeAdapterCentre(), TestData());
        logic->Open(DateTime::Now());
        logic->RegistrationPage().SearchRegistration("MZ0001");
        logic->ReadCard(OutCheckoutLogic::Page::Registration);
        logic->RegistrationPage().Register();
        return logic;
    }
    static std::string Settle(OutCheckoutLogic& logic) {
        return Outcome([&] {
            logic.SettlementPage().SearchCheckouts("MZ0001", false);
            logic.SettlementPage().SelectAll(true);
            logic.ReadCard(OutCheckoutLogic::Page::Settlement);
            logic.SettlementPage().Settle();
        });
    }
    /// Opens window 12, its 未确认交易, and runs `work` on that window while it is shown.
    void InUncertainWindow(const std::function<void(TfrmVxInsurance_Uncertain&)>& work) {
        EnsureQtApplication();
        TfrmVxInsurance_OutChargeRec records(nullptr, windows::MakeAdapterCentre(), TestData());
        records.SetUi(TestClerkUi());
        records.EnsureConstructed();
        records.onUncertain = [&](TfrmVxInsurance_Uncertain& window) {
            window.SetUi(TestClerkUi());
        };
        bool shown = false;
        WhenShown<TfrmVxInsurance_Uncertain>([&](TfrmVxInsurance_Uncertain& window) {
            shown = true;
            work(window);
            window.done(0);
        });
        records.findChild<QAction*>("act_Uncertain")->trigger();
        EXPECT_TRUE(shown);
    }
    static void Press(QWidget& window, const char* action) {
        QAction* found = window.findChild<QAction*>(action);
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

private:
    std::unique_ptr<DemoCentreSession> m_session;
};

TEST_P(UncertainDemoDriverTest, ASettlementClosesItsJournalEntryWithItsOwnSave) {
    StartCentre();
    auto logic = RegisteredVisit();
    ASSERT_EQ(Settle(*logic), "");
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 4);
    EXPECT_EQ(Scalar("select count(*) from IBJ1"), 1);
    EXPECT_EQ(Scalar("select IBJ04 from IBJ1"), 2);
    EXPECT_EQ(Text("select IAS12 from IBJ1"), Text("select IAS12 from IAS1"));
    EXPECT_EQ(Currency::Parse(Text("select IBJ06 from IBJ1")), Currency::Parse("62.50"));
    EXPECT_EQ(Currency::Parse(Text("select IBJ07 from IBJ1")), Currency::Parse("43.75"));
}

TEST_P(UncertainDemoDriverTest, ALostAnswerIsCompletedFromTheChargeRecordWindow) {
    LoseAnswersOf("100407");
    StartCentre();
    auto logic = RegisteredVisit();
    const std::string lost = Settle(*logic);
    EXPECT_NE(lost.find("保险中心应答超时"), std::string::npos) << lost;
    EXPECT_NE(lost.find("交易结果未知"), std::string::npos) << lost;
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 1);
    EXPECT_EQ(Scalar("select IBJ04 from IBJ1"), 0);
    // Nothing goes out for the visit again before the centre is asked (the demo centre wrote
    // the hospital's row, so the checkouts are not even offered).
    LoseAnswersOf("");
    EXPECT_NE(Settle(*logic), "");
    EXPECT_EQ(Scalar("select count(*) from IBJ1"), 1) << "nothing was sent";

    InUncertainWindow([&](TfrmVxInsurance_Uncertain& window) {
        EXPECT_EQ(window.Grid().TableView()->model()->rowCount(), 1);
        EXPECT_EQ(window.Logic().kbmIBJ1.FieldByName("CommandName").AsString(), "门诊结算");
        if (const char* picture = std::getenv("VX_UNCERTAIN_SCREENSHOT"))
            window.grab().save(QString::fromLocal8Bit(picture));
        Press(window, "act_Resolve");
        EXPECT_EQ(window.Logic().kbmIBJ1.RecordCount(), 0);
    });
    ASSERT_FALSE(informed.empty());
    EXPECT_NE(informed.back().find("本地补记完成"), std::string::npos) << informed.back();
    EXPECT_EQ(Scalar("select IBJ04 from IBJ1"), 2);
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 4);
    EXPECT_EQ(Scalar("select count(*) from IAS1 where IAS31 = 1"), 1);
    EXPECT_EQ(Scalar("select count(*) from IBJ2 where IBJ13 = '补记'"), 1);
    // Settled now: nothing goes out for those bills again.
    EXPECT_NE(Settle(*logic), "");
    EXPECT_EQ(Scalar("select count(*) from IBJ1"), 1);
}

TEST_P(UncertainDemoDriverTest, TheClerkMayReverseALostSettlementAndSettleAgain) {
    LoseAnswersOf("100407");
    StartCentre();
    auto logic = RegisteredVisit();
    EXPECT_NE(Settle(*logic), "");
    LoseAnswersOf("");
    answerYes = false;
    InUncertainWindow([&](TfrmVxInsurance_Uncertain& window) {
        Press(window, "act_Reverse");
        EXPECT_EQ(window.Logic().kbmIBJ1.RecordCount(), 1) << "a No leaves it as it is";
        answerYes = true;
        Press(window, "act_Reverse");
        EXPECT_EQ(window.Logic().kbmIBJ1.RecordCount(), 0);
    });
    EXPECT_NE(questions.back().find("冲正"), std::string::npos);
    EXPECT_EQ(Scalar("select IBJ04 from IBJ1"), 4);
    EXPECT_EQ(Scalar("select count(*) from IAS1 where IAS31 = 1"), 0);
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 1);
    // Reversed at the centre: the same bills settle again, once (in the window opened anew:
    // the one that saw the lost answer keeps refusing those bills).
    auto reopened =
        std::make_unique<OutCheckoutLogic>(TestUi(), windows::MakeAdapterCentre(), TestData());
    reopened->Open(DateTime::Now());
    EXPECT_EQ(Settle(*reopened), "");
    EXPECT_EQ(Scalar("select count(*) from IAS1 where IAS31 = 1"), 1);
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, UncertainDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
