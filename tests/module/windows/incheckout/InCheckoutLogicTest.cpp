// The inpatient settlement window's rules over the demo hospital with a scripted centre: what a
// picked stay shows, the checks before each command, what each command sends and stores, and
// that only the centre's Done counts as success.
#include "module/windows/incheckout/InCheckoutFixture.h"

#include "tables/TIAR1Helper.h"

namespace vx::test {
namespace {

using windows::InsurancePanel;

// Runs the logic with a scripted centre; the helpers read the stored IAR1 rows directly to compare
// them with what the logic shows.
class InCheckoutLogicTest : public InCheckoutFixture {
protected:
    std::string Stay(int id) { return "ZY" + std::to_string(id); }
    // The highest inpatient (ACF01 = 2) registration id stored for the stay.
    int RegistrationOf(int stay) {
        return Scalar("select max(IAR01) from IAR1 where ACF01 = 2 and VAA07 = " +
                      std::to_string(stay));
    }
    // The registration's IAR32 state, with null read as 0; these tests expect 1 after registering
    // and 2 after cancelling.
    int StateOf(int registration) {
        return Scalar("select coalesce(IAR32, 0) from IAR1 where IAR01 = " +
                      std::to_string(registration));
    }
    /// 王建国's stay picked, his card read and registered with the centre.
    std::unique_ptr<InCheckoutLogic> RegisteredStay() {
        // AnswerLikeACentre goes after MakeLogic, which sets `centre`; informed is cleared so the
        // tests see only their own messages.
        auto logic = MakeLogic();
        AnswerLikeACentre();
        logic->Stay().Search(Stay(StayReady));
        logic->Stay().ReadCard();
        logic->Registration().Register();
        informed.clear();
        return logic;
    }
};

TEST_P(InCheckoutLogicTest, OpeningPutsThePanelOnTheFirstInstitutionWithItsInpatientCategories) {
    // A new logic opens on institution 1 with every IAA1 institution loaded, and the institution's
    // sub-centres with it.
    auto logic = MakeLogic();
    InsurancePanel& panel = logic->Stay().Panel();
    EXPECT_EQ(panel.Institution(), 1);
    EXPECT_EQ(logic->kbmIAA1.RecordCount(), Scalar("select count(*) from IAA1"));
    EXPECT_GT(panel.SubCentres().RecordCount(), 0);
    // Only categories of inpatient business (2) or of both (3).
    ASSERT_GT(panel.Categories().RecordCount(), 0);
    for (int i = 0; i < panel.Categories().RecordCount(); ++i) {
        const Variant kind = panel.Categories().RowAt(i).Value("ACF01");
        EXPECT_TRUE(kind.IsNull() || kind.AsInt() == 2 || kind.AsInt() == 3) << kind.AsText();
    }
    EXPECT_EQ(panel.Text("VAE94"), "") << "no stay picked";
}

TEST_P(InCheckoutLogicTest, APickedStayShowsItsStayItsCheckoutsAndItsInsurance) {
    auto logic = MakeLogic();
    // Spaces around the typed number are trimmed before the single pick query.
    logic->Stay().Search("  " + Stay(StayReady) + " ");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].sqlNumber, 2478);
    EXPECT_EQ(picks[0].text, Stay(StayReady)) << "the typed text trimmed";
    const InsurancePanel& panel = logic->Stay().Panel();
    EXPECT_EQ(panel.Text("VAE94"), "ZY900001");
    EXPECT_EQ(panel.Text("VAA05"), "王建国");
    EXPECT_EQ(panel.Text("ABW01"), "男");
    EXPECT_EQ(panel.DisplayText("VAA12"), "1965-05-12");
    EXPECT_EQ(panel.Int("VAE44"), 3);
    EXPECT_EQ(panel.Int("VAE01"), StayReady);
    EXPECT_EQ(panel.Int("VAA01"), Scalar("select VAA01 from VAE1 where VAE01 = 900001"));
    EXPECT_EQ(panel.Text("BCK03D"), Text("select d.BCK03 from VAE1 e join BCK1 d on d.BCK01 = "
                                         "e.BCK01A where e.VAE01 = 900001"));
    EXPECT_EQ(panel.Text("BCK03C"), Text("select d.BCK03 from VAE1 e join BCK1 d on d.BCK01 = "
                                         "e.BCK01B where e.VAE01 = 900001"));
    EXPECT_NE(panel.DisplayText("VAE26"), "") << "discharged";
    EXPECT_EQ(panel.Int("VAE27"), 7);
    // The card reading stored before: his insurance, not registered at the centre yet.
    EXPECT_EQ(panel.RegistrationId(), RegistrationOf(StayReady));
    EXPECT_EQ(panel.Text("IAK05"), "310100000001");
    EXPECT_EQ(panel.Text("IAK04"), "YB3101000001");
    EXPECT_EQ(panel.Text("IAR43"), "在职");
    EXPECT_EQ(panel.Text("IAR25"), "");
    // One hospital checkout row; the settlement list is open and empty, and its columns are those
    // of institution 1.
    EXPECT_EQ(logic->Stay().kbmVAK1.RecordCount(), 1);
    EXPECT_TRUE(logic->Stay().kbm_IAS1.Active());
    EXPECT_EQ(logic->Stay().kbm_IAS1.RecordCount(), 0);
    EXPECT_EQ(logic->Stay().SettlementColumnsInstitution(), 1);
}

TEST_P(InCheckoutLogicTest, AStayWithoutInsuranceRegistrationLeavesTheInsuranceRowsEmpty) {
    auto logic = MakeLogic();
    logic->Stay().Search(Stay(StayReady));
    // The column version is captured so the next search can be shown to drop the grid's columns.
    const int columns = logic->Stay().SettlementColumnsVersion();
    // Another stay: the first one's insurance, checkouts and settlements are gone.
    logic->Stay().Search(Stay(StayInHospital));
    const InsurancePanel& panel = logic->Stay().Panel();
    EXPECT_EQ(panel.Text("VAA05"), "陈志强");
    EXPECT_EQ(panel.DisplayText("VAE26"), "") << "still in hospital";
    EXPECT_EQ(panel.RegistrationId(), 0);
    EXPECT_EQ(panel.Text("IAK05"), "");
    EXPECT_EQ(panel.Text("IAK04"), "");
    EXPECT_EQ(panel.Text("IAR43"), "在职") << "人员类别 keeps its value";
    EXPECT_EQ(logic->Stay().kbmVAK1.RecordCount(), 0);
    EXPECT_EQ(logic->Stay().kbm_IAS1.RecordCount(), 0);
    EXPECT_EQ(logic->Stay().SettlementColumnsInstitution(), 0) << "settlements not loaded";
    EXPECT_NE(logic->Stay().SettlementColumnsVersion(), columns) << "the grid drops its columns";
}

TEST_P(InCheckoutLogicTest, SexShowsMaleFemaleOrNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "男"}, {"2", "女"}, {"9", ""}, {"", ""}};
    // A new logic for each code makes the search reload the patient; codes other than 1 and 2, and
    // an empty code, show nothing.
    for (const auto& [code, shown] : cases) {
        db->Execute(std::string("update VAA1 set ABW01 = '") + code +
                    "' where VAA01 = (select VAA01 from VAE1 where VAE01 = 900003)");
        auto logic = MakeLogic();
        logic->Stay().Search(Stay(StayInHospital));
        EXPECT_EQ(logic->Stay().Panel().Text("ABW01"), shown) << "code '" << code << "'";
    }
}

TEST_P(InCheckoutLogicTest, AStayRegisteredAtAnotherInstitutionMovesThePanelThere) {
    // A registered row (IAR32 = 1) with id 7001 at institution 2 is inserted for stay 900004. The
    // search then has to follow the stored row instead of staying on institution 1.
    db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAI03, IAR25, IAR32) "
                "select 7001, 2, VAA01, VAE01, 2, '310200000004', '21', 'ZY-77', 1 from VAE1 "
                "where VAE01 = 900004");
    auto logic = MakeLogic();
    logic->Stay().Search(Stay(StayOtherCentre));
    const InsurancePanel& panel = logic->Stay().Panel();
    EXPECT_EQ(panel.Institution(), 2);
    EXPECT_EQ(panel.RegistrationId(), 7001);
    EXPECT_EQ(panel.Text("IAR25"), "ZY-77");
    // The settlement columns follow to institution 2 as well.
    EXPECT_EQ(logic->Stay().SettlementColumnsInstitution(), 2);
    // Text returns the count as a string, so the logic's count is compared in that form.
    const std::string subCentres = Text("select count(*) from IAB1 where IAA01 = 2");
    EXPECT_EQ(std::to_string(logic->Stay().Panel().SubCentres().RecordCount()), subCentres);
}

TEST_P(InCheckoutLogicTest, NothingTypedOrNothingPickedShowsNoStay) {
    auto logic = MakeLogic();
    // Blank input does not reach the pick query.
    logic->Stay().Search("   ");
    EXPECT_TRUE(picks.empty());
    logic->Stay().Search(Stay(StayReady));
    // With pickRow set to 0, the next search is expected to show no stay, and the values of the
    // stay shown before are cleared.
    pickRow = 0;
    logic->Stay().Search(Stay(StayInHospital));
    EXPECT_EQ(logic->Stay().Panel().Text("VAE94"), "");
    EXPECT_EQ(logic->Stay().Panel().RegistrationId(), 0);
    EXPECT_EQ(logic->Stay().kbmVAK1.RecordCount(), 0);
}

TEST_P(InCheckoutLogicTest, EveryOperationNeedsAStayFirst) {
    auto logic = MakeLogic();
    // Each of these is refused with the same prompt while no stay is picked. Cancelling a
    // settlement instead reports that there is no settlement, and no command reaches the centre.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"医保刷卡", [&] { logic->Stay().ReadCard(); }},
        {"登记", [&] { logic->Registration().Register(); }},
        {"取消登记", [&] { logic->Registration().Cancel(); }},
        {"出院结算", [&] { logic->Settlement().Settle(); }},
    };
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(Outcome(operation), "请先检索住院记录") << name;
    EXPECT_EQ(Outcome([&] { logic->Settlement().Cancel(); }),
              "无医保结算记录，不能取消医保出院结算！");
    EXPECT_TRUE(centre->calls.empty());
}

TEST_P(InCheckoutLogicTest, InstitutionAndInsuranceNumberGoTogether) {
    auto logic = MakeLogic();
    // A stay without insurance registration leaves the institution to the clerk.
    logic->Stay().Search(Stay(StayInHospital));
    // The stay has no stored registration, so no institution is chosen for it.
    EXPECT_EQ(logic->Stay().Panel().Institution(), 0);
    logic->Stay().Panel().SetValue("IAK05", Variant("310100000003"));
    // An insurance number without an institution is refused, and focus goes to the institution
    // editor.
    EXPECT_EQ(Outcome([&] { logic->Settlement().Settle(); }), "请选择保险机构！");
    EXPECT_EQ(focused.back(), "cvg_Insure.IAA01");
    logic->Stay().ChangeInstitution(1);
    logic->Stay().Panel().SetValue("IAK05", Variant(""));
    // An institution without an insurance number is refused, with focus on the number editor.
    EXPECT_EQ(Outcome([&] { logic->Registration().Register(); }),
              "保险机构不为空时必须录入保险号！");
    EXPECT_EQ(focused.back(), "cvg_Insure.IAK05");
    EXPECT_TRUE(centre->calls.empty());
}

TEST_P(InCheckoutLogicTest, ReadingTheCardFillsThePanelAndWarnsOfAnotherName) {
    auto logic = MakeLogic();
    AnswerLikeACentre();
    logic->Stay().Search(Stay(StayReady));
    const int registration = logic->Stay().Panel().RegistrationId();
    // The number is cleared, so after the reading the panel's value can only come from the
    // centre's answer.
    logic->Stay().Panel().SetValue("IAK05", Variant(""));
    logic->Stay().ReadCard();
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::ReadCard);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->institution, 1);
    // The request carries the patient's name and id number from the hospital records, and the
    // chosen institution.
    EXPECT_EQ(Attr(call->request, "Root/PersonInfo", "Location"), "2");
    EXPECT_EQ(Attr(call->request, "Root/PersonInfo", "PtName"), "王建国");
    EXPECT_EQ(Attr(call->request, "Root/PersonInfo", "IDNumber"), "310104196505123614");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAA01"), "1");
    const InsurancePanel& panel = logic->Stay().Panel();
    EXPECT_EQ(panel.Text("IAK05"), "310100000001");
    EXPECT_EQ(panel.DisplayText("IAR33"), "1200.50");
    EXPECT_EQ(panel.RegistrationId(), registration) << "医保登记ID stays";
    EXPECT_TRUE(warned.empty());

    // A card in another name: the reading still succeeds but gives one warning with both names.
    centre->answers[InsuranceCommand::ReadCard] = [](int, std::string& xml) {
        xml = WithAttrs(xml, "Root/PersonInfo", {{"PtName", "王建华"}});
        return CommandResult::Done;
    };
    logic->Stay().ReadCard();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0], "当前病人姓名：王建国，医保读卡返回姓名为:王建华，不一致，"
                         "请注意是否符合医保报销政策！");
}

TEST_P(InCheckoutLogicTest, ReadingTheCardWithoutInstitutionAsksTheAdapterForTheDefault) {
    auto logic = MakeLogic();
    AnswerLikeACentre();
    logic->Stay().Search(Stay(StayInHospital));
    // Institution 0 lets the logic ask the centre for its default. That default becomes the
    // panel's institution and the one the request is sent to.
    logic->Stay().ChangeInstitution(0);
    centre->defaultInstitution = 2;
    logic->Stay().ReadCard();
    EXPECT_EQ(logic->Stay().Panel().Institution(), 2);
    EXPECT_EQ(centre->Last(InsuranceCommand::ReadCard)->institution, 2);
    logic->Stay().ChangeInstitution(0);
    // With no default either, the reading is refused.
    centre->defaultInstitution = 0;
    EXPECT_EQ(Outcome([&] { logic->Stay().ReadCard(); }), "请选择保险机构！");
}

TEST_P(InCheckoutLogicTest, RegistrationSavesTheStaysRecordThenStoresTheCentresNumber) {
    auto logic = MakeLogic();
    AnswerLikeACentre();
    logic->Stay().Search(Stay(StayReady));
    const int registration = logic->Stay().Panel().RegistrationId();
    // Diagnosis values typed on the panel travel with the request and are stored on the same row.
    logic->Stay().Panel().SetValue("IAD03", Variant("I10"));
    logic->Stay().Panel().SetValue("IAD04", Variant("高血压"));
    logic->Registration().Register();

    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::InpatientRegister);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAE01"), "900001");
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAA05"), "王建国");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAR01"), std::to_string(registration));
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "VAA07"), "900001");
    // The request carries the stay's registration row: its id, the stay and the inpatient kind.
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "ACF01"), "2");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAD04"), "高血压");
    // Success is reported once. The centre's number is stored on the stay's existing row, now in
    // state 1, without adding a row.
    EXPECT_EQ(informed, std::vector<std::string>{"医保登记成功！"});
    EXPECT_EQ(logic->Stay().Panel().Text("IAR25"), "ZY-0001");
    EXPECT_EQ(logic->Stay().Panel().RegistrationId(), registration) << "the stay's own row";
    EXPECT_EQ(StateOf(registration), 1);
    EXPECT_EQ(Text("select IAR25 from IAR1 where IAR01 = " + std::to_string(registration)),
              "ZY-0001");
    EXPECT_EQ(Text("select IAD04 from IAR1 where IAR01 = " + std::to_string(registration)),
              "高血压");
    EXPECT_EQ(Scalar("select count(*) from IAR1 where VAA07 = 900001"), 1);
}

TEST_P(InCheckoutLogicTest, AnUpdateOfARegisteredStayTakesOnlyTheSubCentreAndTheDiseases) {
    auto logic = RegisteredStay();
    const int registration = logic->Stay().Panel().RegistrationId();
    InsurancePanel& panel = logic->Stay().Panel();
    // The insurance number and insurance type are changed too, but the request carries the stored
    // values; the diagnosis and sub-centre take the new ones.
    panel.SetValue("IAK05", Variant("999"));
    panel.SetValue("IAR45", Variant("改过的险种"));
    panel.SetValue("IAD03", Variant("J18"));
    panel.SetValue("IAB02", Variant("310105"));
    logic->Registration().Register();
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::InpatientRegister);
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAK05"), "310100000001");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAR45"), "职工基本医疗保险");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAD03"), "J18");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAB02"), "310105");
    // There is still one row for the stay, and its state is unchanged at 1.
    EXPECT_EQ(Scalar("select count(*) from IAR1 where VAA07 = 900001"), 1);
    EXPECT_EQ(StateOf(registration), 1);
}

TEST_P(InCheckoutLogicTest, ARegistrationIsNeverSavedWithoutItsStay) {
    // The card reading brought a centre number, but the stay has no stored row yet.
    auto logic = MakeLogic();
    AnswerLikeACentre();
    // The card answer brings its own IAR25, so the panel looks registered while no row exists for
    // stay 900003.
    centre->answers[InsuranceCommand::ReadCard] = [](int, std::string& xml) {
        xml = WithAttrs(xml, "Root/IAR1", {{"IAK05", "310100000003"}, {"IAR25", "ZY-CARD"}});
        return CommandResult::Done;
    };
    logic->Stay().Search(Stay(StayInHospital));
    logic->Stay().ReadCard();
    ASSERT_EQ(logic->Stay().Panel().Text("IAR25"), "ZY-CARD");
    logic->Registration().Register();
    // Registering inserts the row first, with the stay's patient and the inpatient kind, and the
    // panel takes its new id.
    const int registration = RegistrationOf(StayInHospital);
    ASSERT_GT(registration, 0);
    EXPECT_EQ(logic->Stay().Panel().RegistrationId(), registration);
    EXPECT_EQ(Scalar("select VAA01 from IAR1 where IAR01 = " + std::to_string(registration)),
              Scalar("select VAA01 from VAE1 where VAE01 = 900003"));
    EXPECT_EQ(Scalar("select ACF01 from IAR1 where IAR01 = " + std::to_string(registration)), 2);
}

TEST_P(InCheckoutLogicTest, CancellingARegistrationMarksItCancelledAndClearsThePanel) {
    auto logic = RegisteredStay();
    const int registration = logic->Stay().Panel().RegistrationId();
    // A declined question stops the cancel: no call is made and the state stays at 1.
    answerYes = false;
    logic->Registration().Cancel();
    // The confirmation is asked before anything is sent.
    EXPECT_EQ(questions, std::vector<std::string>{"请确认是否要取消医保入院登记？"});
    EXPECT_EQ(centre->Count(InsuranceCommand::InpatientCancelRegistration), 0);
    EXPECT_EQ(StateOf(registration), 1);

    answerYes = true;
    logic->Registration().Cancel();
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::InpatientCancelRegistration);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAE01"), "900001");
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAR01"), std::to_string(registration));
    // After the confirmed call the state is 2 and the stay is cleared from the panel.
    EXPECT_EQ(StateOf(registration), 2);
    EXPECT_EQ(informed, std::vector<std::string>{"医保取消登记成功！"});
    EXPECT_EQ(logic->Stay().Panel().Text("VAE94"), "");
    EXPECT_EQ(logic->Stay().Panel().RegistrationId(), 0);
}

TEST_P(InCheckoutLogicTest, CancellingIsRefusedWithoutNumberOrWhenAlreadyCancelled) {
    auto logic = MakeLogic();
    logic->Stay().Search(Stay(StayReady));
    // Stay 900001 has no centre number yet, so cancelling is refused.
    EXPECT_EQ(Outcome([&] { logic->Registration().Cancel(); }),
              "社保登号为空，不能取消医保入院登记！");

    logic = RegisteredStay();
    const int registration = logic->Stay().Panel().RegistrationId();
    // Cancelled elsewhere since the stay was picked: refused before any question.
    db->Execute("update IAR1 set IAR32 = 2 where IAR01 = " + std::to_string(registration));
    EXPECT_EQ(Outcome([&] { logic->Registration().Cancel(); }), "医保登记已经取消，无需重复取消！");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(centre->Count(InsuranceCommand::InpatientCancelRegistration), 0);
}

TEST_P(InCheckoutLogicTest, SettlementChecksComeInTheirOrder) {
    struct Case {
        const char* what;
        std::function<void(InCheckoutLogic&)> arrange;
        const char* message;
    };
    // The cases follow the order of the checks: each one is arranged to get past the earlier
    // checks and fail its own, and none reaches the centre.
    const Case cases[] = {
        {"no hospital checkout",
         [this](InCheckoutLogic& logic) {
             AnswerLikeACentre();
             logic.Stay().Search(Stay(StayInHospital));
             logic.Stay().ReadCard();
         },
         "无医院结算记录，不能医保出院结算！"},
        {"already settled",
         [this](InCheckoutLogic& logic) { logic.Stay().Search(Stay(StaySettled)); },
         "已存在医保结算记录，不能再次医保结算！"},
        {"not registered at the centre",
         [this](InCheckoutLogic& logic) { logic.Stay().Search(Stay(StayReady)); },
         "社保登记号为空，医保未入院登记，不能医保结算！"},
        {"no stored registration",
         [this](InCheckoutLogic& logic) {
             logic.Stay().Search(Stay(StayReady));
             logic.Stay().Panel().SetValue("IAR25", Variant("ZY-TYPED"));
             // A typed centre number with no stored row id reaches the last check.
             logic.Stay().Panel().SetValue("IAR01", Variant(0));
         },
         "无医保IAR1登记记录，不能医保结算"},
    };
    for (const Case& c : cases) {
        auto logic = MakeLogic();
        c.arrange(*logic);
        EXPECT_EQ(Outcome([&] { logic->Settlement().Settle(); }), c.message) << c.what;
        EXPECT_EQ(centre->Count(InsuranceCommand::InpatientSettle), 0) << c.what;
    }
}

TEST_P(InCheckoutLogicTest, ASettlementMadeElsewhereSinceThePickIsNotSettledAgain) {
    auto logic = RegisteredStay();
    ASSERT_EQ(logic->Stay().kbm_IAS1.RecordCount(), 0);
    const int registration = logic->Stay().Panel().RegistrationId();
    // A live settlement (IAS31 = 1) is stored after the pick without the logic knowing. Settling
    // checks the stored rows, refuses, and the list then shows the new row.
    db->Execute("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAS31, IAS37) values (88001, " +
                std::to_string(registration) + ", 2, 1, 1, 10)");
    EXPECT_EQ(Outcome([&] { logic->Settlement().Settle(); }),
              "已存在医保结算记录，不能再次医保结算！");
    EXPECT_EQ(centre->Count(InsuranceCommand::InpatientSettle), 0);
    EXPECT_EQ(logic->Stay().kbm_IAS1.RecordCount(), 1);
}

TEST_P(InCheckoutLogicTest, SettlementSendsTheStaysChargedTotalAsAFirstDischargeSettlement) {
    auto logic = RegisteredStay();
    const int registration = logic->Stay().Panel().RegistrationId();
    logic->Settlement().Settle();
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::InpatientSettle);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->institution, 1);
    EXPECT_LT(call->request.find("<RegInfo>"), call->request.find("<CheckoutInfo>"));
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAE01"), "900001");
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(call->request, "Root/CheckoutInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(call->request, "Root/CheckoutInfo", "MidCheckout"), "0");
    // A first settlement: no earlier count or amount, and the whole charged total from V_VAJ_2 is
    // sent.
    EXPECT_EQ(Attr(call->request, "Root/CheckoutInfo", "SettleCount"), "0");
    EXPECT_EQ(Variant(Attr(call->request, "Root/CheckoutInfo", "IAS37_Amount")).AsCurrency(),
              Currency());
    EXPECT_EQ(Variant(Attr(call->request, "Root/CheckoutInfo", "SettleAmount")).AsCurrency(),
              Variant(Text("select sum(VAJ38) from V_VAJ_2 where VAA07 = 900001")).AsCurrency());
    EXPECT_NE(Attr(call->request, "Root/CheckoutInfo", "CheckoutDate"), "");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAR01"), std::to_string(registration));
    EXPECT_EQ(informed, std::vector<std::string>{"医保出院结算成功！"});
}

TEST_P(InCheckoutLogicTest, CancellingASettlementNeedsExactlyOneDischargeSettlement) {
    auto logic = MakeLogic();
    logic->Stay().Search(Stay(StaySettled));
    ASSERT_EQ(logic->Stay().kbm_IAS1.RecordCount(), 1);
    const int registration = RegistrationOf(StaySettled);
    // A second discharge settlement row (IAS30 = 1, IAS31 = 1) for the same registration makes the
    // cancel refuse because there are several rows.
    db->Execute("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAS30, IAS31, IAS37) values "
                "(88002, " +
                std::to_string(registration) + ", 2, 1, 1, 1, 10)");
    logic->Stay().LoadSettlements();
    EXPECT_EQ(Outcome([&] { logic->Settlement().Cancel(); }),
              "医保结算记录有多条，无法使用本功能进行取消医保结算！");
    // With the original row set to IAS31 = 3, the expected refusal turns to the mid-settlement
    // one.
    db->Execute("update IAS1 set IAS31 = 3 where IAS01 <> 88002 and IAR01 = " +
                std::to_string(registration));
    logic->Stay().LoadSettlements();
    EXPECT_EQ(Outcome([&] { logic->Settlement().Cancel(); }),
              "当前选择的医保结算记录为中途结算记录，无法使用本功能进行取消医保结算！");
    // Both refusals come before the confirmation question.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(centre->Count(InsuranceCommand::InpatientRefund), 0);
}

TEST_P(InCheckoutLogicTest, CancellingASettlementSendsItsIdAndNumberThenEmptiesTheLists) {
    auto logic = MakeLogic();
    logic->Stay().Search(Stay(StaySettled));
    // The demo settlement is found by its IAS12 number, which the refund must carry together with
    // its id.
    const int settlement = Scalar("select IAS01 from IAS1 where IAS12 = 'ZJ0000000001'");
    answerYes = false;
    logic->Settlement().Cancel();
    // Declining the question sends nothing.
    EXPECT_EQ(questions, std::vector<std::string>{"请确认是否要取消医保出院结算？"});
    EXPECT_EQ(centre->Count(InsuranceCommand::InpatientRefund), 0);

    answerYes = true;
    const int columns = logic->Stay().SettlementColumnsVersion();
    logic->Settlement().Cancel();
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::InpatientRefund);
    ASSERT_NE(call, nullptr);
    // RefundInfo comes before RegInfo, the reverse of the settlement request.
    EXPECT_LT(call->request.find("<RefundInfo>"), call->request.find("<RegInfo>"));
    EXPECT_EQ(Attr(call->request, "Root/RefundInfo", "IAS01"), std::to_string(settlement));
    EXPECT_EQ(Attr(call->request, "Root/RefundInfo", "IAS12"), "ZJ0000000001");
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAE01"), "900002");
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAR01"),
              std::to_string(RegistrationOf(StaySettled)));
    EXPECT_EQ(informed, std::vector<std::string>{"取消保险结算完成！"});
    // A successful refund empties both lists and drops the grid's columns.
    EXPECT_EQ(logic->Stay().kbm_IAS1.RecordCount(), 0);
    EXPECT_EQ(logic->Stay().kbmVAK1.RecordCount(), 0);
    EXPECT_EQ(logic->Stay().SettlementColumnsInstitution(), 0);
    EXPECT_NE(logic->Stay().SettlementColumnsVersion(), columns);
}

TEST_P(InCheckoutLogicTest, TheSettlementGridFollowsThePanelsInstitution) {
    auto logic = RegisteredStay();
    const int version = logic->Stay().SettlementColumnsVersion();
    logic->Stay().LoadSettlements();
    EXPECT_EQ(logic->Stay().SettlementColumnsVersion(), version) << "same institution";
    // The clerk chose another institution: the rows and the columns are that one's, whatever
    // institution the visit record names.
    logic->Stay().ChangeInstitution(2);
    logic->Stay().LoadSettlements();
    EXPECT_EQ(logic->Stay().SettlementColumnsInstitution(), 2);
    // Changing the institution reloads both the rows and the columns for the new one.
    EXPECT_NE(logic->Stay().SettlementColumnsVersion(), version);
}

/// Each command of the window against each result but Done: no success, the right message,
/// what was stored before the call stays stored and the visit's state does not move.
TEST_P(InCheckoutLogicTest, OnlyTheCentresDoneCountsAsSuccess) {
    // NotProvided has a fixed message, and NotHandled is expected to come out as (abort). Failed
    // shows the centre's lastError, which is set in the loop.
    const std::pair<CommandResult, const char*> results[] = {
        {CommandResult::NotProvided, "保险机构不支持该业务！"},
        {CommandResult::NotHandled, "(abort)"},
        {CommandResult::Failed, "中心拒绝了请求"},
    };
    struct Step {
        InsuranceCommand command;
        std::function<std::unique_ptr<InCheckoutLogic>()> arrange;
        std::function<void(InCheckoutLogic&)> act;
        std::function<void(InCheckoutLogic&)> check;
    };
    // Each step arranges a stay up to one command; its check shows that what was stored before the
    // call stayed and that nothing moved after it.
    const Step steps[] = {
        {InsuranceCommand::InpatientRegister,
         [this] {
             auto logic = MakeLogic();
             AnswerLikeACentre();
             logic->Stay().Search(Stay(StayInHospital));
             logic->Stay().ReadCard();
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Registration().Register(); },
         [this](InCheckoutLogic& logic) {
             // Saved before the call, with its new IAR01 on screen; not registered.
             const int registration = RegistrationOf(StayInHospital);
             EXPECT_GT(registration, 0);
             EXPECT_EQ(logic.Stay().Panel().RegistrationId(), registration);
             EXPECT_EQ(StateOf(registration), 0);
             EXPECT_EQ(logic.Stay().Panel().Text("IAR25"), "");
         }},
        {InsuranceCommand::InpatientCancelRegistration,
         [this] {
             auto logic = RegisteredStay();
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Registration().Cancel(); },
         [this](InCheckoutLogic& logic) {
             EXPECT_EQ(StateOf(RegistrationOf(StayReady)), 1);
             EXPECT_EQ(logic.Stay().Panel().Text("VAE94"), "ZY900001") << "panel kept";
         }},
        {InsuranceCommand::InpatientSettle, [this] { return RegisteredStay(); },
         [](InCheckoutLogic& logic) { logic.Settlement().Settle(); },
         [this](InCheckoutLogic&) {
             EXPECT_EQ(Scalar("select count(*) from IAS1 where IAR01 = " +
                              std::to_string(RegistrationOf(StayReady))),
                       0);
         }},
        {InsuranceCommand::InpatientRefund,
         [this] {
             // Stay 900002 comes already settled, so the refund has its row.
             auto logic = MakeLogic();
             logic->Stay().Search(Stay(StaySettled));
             return logic;
         },
         [](InCheckoutLogic& logic) { logic.Settlement().Cancel(); },
         [](InCheckoutLogic& logic) {
             EXPECT_EQ(logic.Stay().kbm_IAS1.RecordCount(), 1) << "the list stays";
         }},
    };
    // Every step is tried against every non-Done result, each time from a fresh logic.
    for (const Step& step : steps) {
        for (const auto& [result, message] : results) {
            SCOPED_TRACE(std::to_string(core::CodeOf(step.command)) + " answering " +
                         std::to_string(int(result)));
            auto logic = step.arrange();
            // Arranging may itself report success, so those messages are dropped first.
            informed.clear();
            centre->lastError = "中心拒绝了请求";
            // The result is copied by an init-capture, because a structured binding cannot be
            // captured before C++20.
            centre->answers[step.command] = [result = result](int, std::string&) { return result; };
            EXPECT_EQ(Outcome([&] { step.act(*logic); }), message);
            EXPECT_TRUE(informed.empty());
            step.check(*logic);
            // A fresh stay for the next case: undo what the arrangement stored.
            db->Execute("update IAR1 set IAR32 = 0, IAR25 = null where VAA07 = 900001");
            db->Execute("delete from IAR1 where VAA07 = 900003");
        }
    }
}

// Every test runs on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, InCheckoutLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
