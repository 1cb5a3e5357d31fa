// The charge-record window against the demo centre, as the running host does it: the logic in
// this process, its commands through the module's insurance adapter, the host, the module
// library and the demo driver library. A settlement made in the settlement window is voided
// here once; the demo hospital's settlements in every state meet the centre that took them over.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "db/Query.h"
#include "windows/outchargerec/OutChargeRecLogic.h"

namespace vx::test {
namespace {

using Filter = OutChargeRecLogic::Filter;

/// The demo centre loaded behind the module's adapter, for any fixture.
template <class Fixture> class WithDemoCentre : public Fixture {
protected:
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        Fixture::SetUp();
    }
    void StartCentre() {
        m_session = std::make_unique<DemoCentreSession>(*this->host);
        m_session->Start();
    }
    void TearDown() override {
        m_session.reset();
        Fixture::TearDown();
    }
    std::unique_ptr<OutChargeRecLogic> ChargeRecords() {
        auto logic = std::make_unique<OutChargeRecLogic>(
            this->TestClerkUi(), windows::MakeAdapterCentre(), this->TestData());
        const DateTime now = this->TestData()->ServerNow();
        logic->Open(now);
        logic->start = now.AddDays(-1);
        return logic;
    }

private:
    std::unique_ptr<DemoCentreSession> m_session;
};

class OutChargeRecAfterSettlementTest : public WithDemoCentre<OutCheckoutFixture> {};

TEST_P(OutChargeRecAfterSettlementTest, ASettlementOfTheSettlementWindowIsVoidedHereOnce) {
    StartCentre();
    auto settlement =
        std::make_unique<OutCheckoutLogic>(TestUi(), windows::MakeAdapterCentre(), TestData());
    settlement->Open(DateTime::Now());
    settlement->RegistrationPage().SearchRegistration("MZ0001");
    settlement->ReadCard(OutCheckoutLogic::Page::Registration);
    settlement->RegistrationPage().Register();
    settlement->SettlementPage().SearchCheckouts("MZ0001", false);
    settlement->SettlementPage().SelectAll(true);
    settlement->ReadCard(OutCheckoutLogic::Page::Settlement);
    settlement->SettlementPage().Settle();
    ASSERT_EQ(Scalar("select count(*) from IAS1 where IAS31 = 1"), 1);

    auto records = ChargeRecords();
    records->filter = Filter::CentreOnly;
    records->Query();
    ASSERT_EQ(records->kbmOutChargeRec.RecordCount(), 1);
    EXPECT_EQ(records->kbmOutChargeRec.FieldByName("VAA05").AsString(), "王建国");
    // Just settled: the counter may still be completing it.
    EXPECT_NE(Outcome([&] { records->VoidCentreSettlement(); }).find("未超过3分钟"),
              std::string::npos);
    db->Execute("update IAS1 set IAS28 = '" +
                TestData()->ServerNow().AddMs(-5 * 60000).ToDateTimeText() + "'");
    records->Query();
    ASSERT_TRUE(records->CanVoid());
    records->VoidCentreSettlement();
    EXPECT_EQ(informed.back(), "退费成功！");
    EXPECT_EQ(Scalar("select IAS31 from IAS1"), 3);
    EXPECT_EQ(records->kbmOutChargeRec.RecordCount(), 1) << "listed again, now refunded";
    EXPECT_FALSE(records->CanVoid());
    EXPECT_EQ(Outcome([&] { records->VoidCentreSettlement(); }),
              "该结账记录已退费或红冲，不能重复作废！");
    // The list as it was before the refund still cannot refund twice: the stored row decides.
    db->Execute("update IAS1 set IAS31 = 1");
    records->Query();
    db->Execute("update IAS1 set IAS31 = 3");
    EXPECT_EQ(Outcome([&] { records->VoidCentreSettlement(); }),
              "该结账记录已退费或红冲，不能重复作废！");
}

INSTANTIATE_TEST_SUITE_P(Backends, OutChargeRecAfterSettlementTest,
                         ::testing::Values("sqlite", "postgresql"));

class DemoHospitalFixture : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }
};

class OutChargeRecDemoHospitalTest : public WithDemoCentre<DemoHospitalFixture> {
protected:
    /// Makes the demo's settlement of `name` over `total` current; false when not listed.
    static bool MoveTo(OutChargeRecLogic& logic, const char* name, const char* total) {
        MemTable& list = logic.kbmOutChargeRec;
        for (int row = 1; row <= list.RecordCount(); ++row) {
            list.SetRecNo(row);
            if (list.FieldByName("VAA05").AsString() == name &&
                list.FieldByName("IAS37").AsCurrency() == Variant(total).AsCurrency())
                return true;
        }
        return false;
    }
    /// The demo's settlements of today an hour old, so that a run just after midnight, when
    /// they were made minutes ago, can repair them too.
    void AgeTodaysSettlements() {
        const std::string hourAgo = TestData()->ServerNow().AddMs(-3600000).ToDateTimeText();
        db->Execute("update IAS1 set IAS28 = '" + hourAgo +
                    "' where ACF01 in (0, 1) and IAS28 > '" + hourAgo + "'");
    }
    int StateOf(const char* name, const char* total) {
        db::Query query(*db);
        query.SetText(
            "select s.IAS31 from IAS1 s join IAR1 r on r.IAR01 = s.IAR01 "
            "join VAA1 a on a.VAA01 = r.VAA01 where a.VAA05 = :name and s.IAS37 = :total");
        query.SetParam("name", Variant(name)).SetParam("total", Variant(total).AsCurrency());
        query.Open();
        return query.Next() ? query.Value(0).AsInt() : -1;
    }
};

TEST_P(OutChargeRecDemoHospitalTest, EveryStateOfTheDemoMeetsTheCentreThatTookItOver) {
    enum class Repair { Void, Complete };
    struct Case {
        const char* name;
        const char* total;
        Repair repair;
        std::string outcome; ///< "" when the centre answered and informed `done`
        const char* done;
        int stateAfter;
    };
    const Case cases[] = {
        {"王建国", "128", Repair::Void, "", "退费成功！", 3},
        {"王建国", "12", Repair::Void, "", "挂号退费成功！", 3},
        {"王建国", "86.5", Repair::Void, "本功能只用来作废中心已结账，本地未结账的收费记录！",
         nullptr, 1},
        {"李秀英", "45.3", Repair::Void, "该结账记录已退费或红冲，不能重复作废！", nullptr, 3},
        {"李秀英", "60", Repair::Void, "该结账记录已退费或红冲，不能重复作废！", nullptr, 2},
        {"李秀英", "73.2", Repair::Complete, "", "处理成功！", 1},
        {"陈志强", "35", Repair::Complete,
         "医保中心没有该收退费记录(流水号:)，无法补全，请作废本地记录", nullptr, 0},
        {"陈志强", "8", Repair::Complete, "", "处理成功！", 1},
    };
    AgeTodaysSettlements();
    StartCentre();
    auto logic = ChargeRecords();
    logic->Query();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.total);
        ASSERT_TRUE(MoveTo(*logic, c.name, c.total));
        informed.clear();
        const std::string outcome = Outcome([&] {
            if (c.repair == Repair::Void)
                logic->VoidCentreSettlement();
            else
                logic->CompleteUnsubmitted();
        });
        EXPECT_EQ(outcome, c.outcome);
        if (c.done)
            EXPECT_EQ(informed, std::vector<std::string>{c.done});
        EXPECT_EQ(StateOf(c.name, c.total), c.stateAfter);
    }
    // What was repaired stays repaired: a second try finds nothing to do.
    ASSERT_TRUE(MoveTo(*logic, "王建国", "128"));
    EXPECT_EQ(Outcome([&] { logic->VoidCentreSettlement(); }),
              "该结账记录已退费或红冲，不能重复作废！");
    ASSERT_TRUE(MoveTo(*logic, "李秀英", "73.2"));
    EXPECT_EQ(Outcome([&] { logic->CompleteUnsubmitted(); }), "本功能只用来处理未提交收退费记录！");
}

TEST_P(OutChargeRecDemoHospitalTest, TheCentresFailureSettingReachesTheClerkPerCommand) {
    db->Execute("update IAJ1 set IAJ05 = '100408:退费服务停用;100403:退号服务停用;"
                "100416:补全服务停用' where IAA01 = 1 and IAJ04 = '失败命令'");
    AgeTodaysSettlements();
    StartCentre();
    auto logic = ChargeRecords();
    logic->Query();
    const struct {
        const char* name;
        const char* total;
        bool complete;
        const char* failure;
    } cases[] = {
        {"王建国", "128", false, "退费服务停用"},
        {"王建国", "12", false, "退号服务停用"},
        {"李秀英", "73.2", true, "补全服务停用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        ASSERT_TRUE(MoveTo(*logic, c.name, c.total));
        const int before = StateOf(c.name, c.total);
        EXPECT_EQ(Outcome([&] {
                      if (c.complete)
                          logic->CompleteUnsubmitted();
                      else
                          logic->VoidCentreSettlement();
                  }),
                  c.failure);
        EXPECT_EQ(StateOf(c.name, c.total), before);
    }
    EXPECT_TRUE(informed.empty() || informed.back() == "查询完毕！");
}

INSTANTIATE_TEST_SUITE_P(Backends, OutChargeRecDemoHospitalTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
