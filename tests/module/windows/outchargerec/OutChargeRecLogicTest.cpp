// The charge-record window's rules over a real database: the four filters, which repairs each
// state allows, the repairs' checks against the stored row, the centre's answers, and that a
// repaired settlement is never repaired twice.
#include "module/windows/outchargerec/OutChargeRecFixture.h"

#include "db/Query.h"
#include "errors/VxError.h"

#include <algorithm>

namespace vx::test {
namespace {

using Filter = OutChargeRecLogic::Filter;

// Every test runs once against each backend listed at the end.
class OutChargeRecLogicTest : public OutChargeRecFixture {};

// BothSides has a checkout, so only its own filter and All list it. The rows without a checkout
// and with a state other than 0 are CentreOnly. State 0 is NotSubmitted. Rows 708, of institution
// 2, and 709, three days old, are never listed.
TEST_P(OutChargeRecLogicTest, EachFilterListsItsSettlementsOfTheInstitutionAndDates) {
    struct Case {
        Filter filter;
        std::vector<int> all, patient101, patient102;
    };
    const Case cases[] = {
        {Filter::BothSides, {BothSides}, {BothSides}, {}},
        {Filter::CentreOnly,
         {CentreOnly, Registration, Refunded, Reversed, Young},
         {CentreOnly, Registration, Refunded, Reversed},
         {Young}},
        {Filter::NotSubmitted, {NotSubmitted}, {}, {NotSubmitted}},
        {Filter::All,
         {BothSides, CentreOnly, Registration, Refunded, Reversed, NotSubmitted, Young},
         {BothSides, CentreOnly, Registration, Refunded, Reversed},
         {NotSubmitted, Young}},
    };
    auto logic = MakeChargeRecLogic();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        logic->filter = c.filter;
        // Compares ids as sets, since the list's order is not checked.
        const auto sorted = [](std::vector<int> ids) {
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        logic->Query();
        EXPECT_EQ(sorted(Listed(*logic)), sorted(c.all));
        for (const auto& [patient, expected] :
             {std::pair{"MZ0001", c.patient101}, {"MZ0002", c.patient102}}) {
            // The picker's answer is set to row 1 before each search.
            pickRow = 1;
            // The padding is trimmed: SearchPatient writes the trimmed text back into its
            // argument.
            std::string text = std::string("  ") + patient + " ";
            const std::string outcome = Outcome([&] { logic->SearchPatient(text); });
            EXPECT_EQ(text, patient);
            // rfind(…, 0) == 0 is a prefix test. A patient with no settlement under the filter
            // gets the not-found message.
            if (expected.empty())
                EXPECT_EQ(outcome.rfind("未查找到病人(姓名：", 0), 0u) << outcome;
            else
                EXPECT_EQ(sorted(Listed(*logic)), sorted(expected)) << patient;
        }
    }
}

TEST_P(OutChargeRecLogicTest, SearchesNeedAnInstitutionAndSayWhatTheyFound) {
    auto logic = MakeChargeRecLogic();
    // Without an institution the query stops with a message and moves focus to the institution
    // control.
    logic->institution = 0;
    EXPECT_EQ(Outcome([&] { logic->Query(); }), "请先选择保险机构！");
    EXPECT_EQ(focused.back(), outchargerec::InstitutionControl);
    // A blank search ends silently and opens no picker.
    std::string blank = "   ";
    EXPECT_EQ(Outcome([&] { logic->SearchPatient(blank); }), "");
    EXPECT_TRUE(picks.empty()) << "an empty search opens no picker";

    logic->institution = 1;
    logic->Query();
    EXPECT_EQ(informed.back(), "查询完毕！");
    // A range ten days back, of one day, holds no settlement, so the query reports that nothing
    // was found.
    logic->start = logic->end = serverNow.AddDays(-10);
    EXPECT_EQ(Outcome([&] { logic->Query(); }),
              "未查找到收费记录，请确认查询起止日期范围是否正确！");
}

TEST_P(OutChargeRecLogicTest, TheRepairsFollowTheCurrentRowsState) {
    struct Case {
        int id;
        bool canVoid, canComplete;
    };
    // CanVoid allows Young: only VoidCentreSettlement applies the three-minute rule. Only
    // NotSubmitted can be completed.
    const Case cases[] = {
        {BothSides, false, false}, {CentreOnly, true, false}, {Registration, true, false},
        {Refunded, false, false},  {Reversed, false, false},  {NotSubmitted, false, true},
        {Young, true, false},
    };
    auto logic = MakeChargeRecLogic();
    int changes = 0;
    // Each row move tells the window to refresh its commands, so there is at least one change per
    // case.
    logic->commandsChanged = [&] { ++changes; };
    logic->Query();
    for (const Case& c : cases) {
        ASSERT_TRUE(MoveTo(*logic, c.id)) << c.id;
        EXPECT_EQ(logic->CanVoid(), c.canVoid) << c.id;
        EXPECT_EQ(logic->CanComplete(), c.canComplete) << c.id;
    }
    EXPECT_GE(changes, int(std::size(cases)));
    // With no row current, neither repair is allowed.
    logic->kbmOutChargeRec.EmptyTable();
    logic->CurrentRowChanged();
    EXPECT_FALSE(logic->CanVoid());
    EXPECT_FALSE(logic->CanComplete());
}

TEST_P(OutChargeRecLogicTest, VoidingRefusesWhatIsNotACentreOnlySettlement) {
    struct Case {
        int id;
        std::string refusal;
    };
    const Case cases[] = {
        {BothSides, "本功能只用来作废中心已结账，本地未结账的收费记录！"},
        {NotSubmitted, "本功能只用来作废中心已结账，本地未结账的收费记录！"},
        {Refunded, "该结账记录已退费或红冲，不能重复作废！"},
        {Reversed, "该结账记录已退费或红冲，不能重复作废！"},
        // Two minutes old by the server's clock: wait one more.
        {Young,
         "该结账记录发生时间距当前时间未超过3分钟（可能当前业务尚未完全完成），为了防止作废尚未"
         "结账完的医保收费记录，请在1分钟后重新查询刷新数据再作废！"},
    };
    auto logic = MakeChargeRecLogic();
    // Before any query the list is empty and voiding asks for a search first.
    EXPECT_EQ(Outcome([&] { logic->VoidCentreSettlement(); }), "请先查找出需要作废的结账记录！");
    logic->Query();
    for (const Case& c : cases) {
        ASSERT_TRUE(MoveTo(*logic, c.id));
        EXPECT_EQ(Outcome([&] { logic->VoidCentreSettlement(); }), c.refusal) << c.id;
    }
    // No refusal reaches the centre.
    EXPECT_TRUE(centre->calls.empty());
}

TEST_P(OutChargeRecLogicTest, AChargeIsRefundedAndARegistrationUndoneOnceEach) {
    struct Case {
        int id;
        InsuranceCommand command;
        const char* lastSection;
        const char* done;
    };
    // Both rows belong to registration 601, visit 201 of patient MZ0001.
    const Case cases[] = {
        {CentreOnly, InsuranceCommand::OutpatientRefund, "RefundInfo", "退费成功！"},
        {Registration, InsuranceCommand::OutpatientCancelRegistration, "RegInfo", "挂号退费成功！"},
    };
    auto logic = MakeChargeRecLogic();
    logic->Query();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(MoveTo(*logic, c.id));
        // The scripted answer sets state 3 in IAS1, and the logic reads the list again after the
        // repair.
        logic->VoidCentreSettlement();
        EXPECT_EQ(informed.back(), c.done);
        const ScriptedCentre::Call* call = centre->Last(c.command);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->institution, 1);
        // The visit record, the stored payment row, then the refund or registration.
        EXPECT_EQ(Attr(call->request, "Root/IAR1", "IAR25"), "GH601");
        EXPECT_EQ(Attr(call->request, "Root/PayInfo", "IAS01"), std::to_string(c.id));
        const std::string section = std::string("Root/") + c.lastSection;
        EXPECT_EQ(Attr(call->request, section.c_str(), "VAC01"), "201");
        EXPECT_EQ(Attr(call->request, section.c_str(), "VAA03"), "MZ0001");
        // The list was read again: the row is refunded now and cannot be voided again.
        ASSERT_TRUE(MoveTo(*logic, c.id)) << "the list keeps the row under the filter 'all'";
        EXPECT_EQ(logic->kbmOutChargeRec.FieldByName("IAS31").AsInteger(), 3);
        EXPECT_FALSE(logic->CanVoid());
        EXPECT_EQ(Outcome([&] { logic->VoidCentreSettlement(); }),
                  "该结账记录已退费或红冲，不能重复作废！");
        // The refused second try made no second call.
        EXPECT_EQ(centre->Count(c.command), 1);
    }
    // Row 702 has a null checkout, which the refund request carries as "0".
    EXPECT_EQ(
        Attr(centre->Last(InsuranceCommand::OutpatientRefund)->request, "Root/RefundInfo", "VAK01"),
        "0");
}

TEST_P(OutChargeRecLogicTest, ARepairChecksTheStoredRowNotTheListsCopy) {
    struct Case {
        const char* change;
        std::string refusal;
    };
    const Case cases[] = {
        {"delete from IAS1 where IAS01 = 702",
         "该记录(IAS01=702)在本院已不存在，不能作废，请重新查询！"},
        {"update IAS1 set VAK01 = 402 where IAS01 = 702", "该结账记录已完成本地结账，不能作废！"},
        {"update IAS1 set IAS31 = 3 where IAS01 = 702", "该结账记录已退费或红冲，不能重复作废！"},
        {"delete from IAR1 where IAR01 = 601", "该记录的医保登记(IAR01=601)已不存在，不能作废！"},
    };
    // A fresh logic, and with it a fresh scripted centre, per case, so calls.size() counts only
    // this case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto logic = MakeChargeRecLogic();
        logic->Query();
        ASSERT_TRUE(MoveTo(*logic, CentreOnly));
        // IAS1 and IAR1 are saved after the list is read and before the change. The list keeps the
        // old copy while the stored rows differ.
        db->Execute("create table Saved_IAS1 as select * from IAS1");
        db->Execute("create table Saved_IAR1 as select * from IAR1");
        db->Execute(c.change);
        EXPECT_EQ(Outcome([&] { logic->VoidCentreSettlement(); }), c.refusal);
        EXPECT_EQ(centre->calls.size(), 0u);
        // Restores both tables and drops the copies, so the next case starts from the fixture's
        // rows and can create the copies again.
        db->Execute("delete from IAS1");
        db->Execute("insert into IAS1 select * from Saved_IAS1");
        db->Execute("delete from IAR1");
        db->Execute("insert into IAR1 select * from Saved_IAR1");
        db->Execute("drop table Saved_IAS1");
        db->Execute("drop table Saved_IAR1");
    }
}

TEST_P(OutChargeRecLogicTest, AnUnsubmittedRecordIsHandedToTheDriverOnce) {
    auto logic = MakeChargeRecLogic();
    // Before any query there is nothing to complete.
    EXPECT_EQ(Outcome([&] { logic->CompleteUnsubmitted(); }), "请先查找出未提交收退费记录！");
    logic->Query();
    ASSERT_TRUE(MoveTo(*logic, CentreOnly));
    EXPECT_EQ(Outcome([&] { logic->CompleteUnsubmitted(); }), "本功能只用来处理未提交收退费记录！");

    ASSERT_TRUE(MoveTo(*logic, NotSubmitted));
    // The list still says state 0, but the stored row says 1, and the stored row decides.
    db->Execute("update IAS1 set IAS31 = 1 where IAS01 = 706");
    EXPECT_EQ(Outcome([&] { logic->CompleteUnsubmitted(); }), "该结账记录已提交！");
    db->Execute("update IAS1 set IAS31 = 0 where IAS01 = 706");
    // Thirty seconds old is under three minutes, so completing is refused without calling the
    // centre.
    db->Execute("update IAS1 set IAS28 = '" + serverNow.AddMs(-30000).ToDateTimeText() +
                "' where IAS01 = 706");
    logic->Query();
    ASSERT_TRUE(MoveTo(*logic, NotSubmitted));
    EXPECT_EQ(
        Outcome([&] { logic->CompleteUnsubmitted(); }),
        "该记录发生时间距当前时间未超过3分钟（可能当前业务尚未完全完成），为了防止不正确处理医保"
        "收退费记录，请在3分钟后重新查询刷新数据再处理！");
    EXPECT_TRUE(centre->calls.empty());

    // An hour old passes the time check, and the centre is called.
    db->Execute("update IAS1 set IAS28 = '" + serverNow.AddMs(-3600000).ToDateTimeText() +
                "' where IAS01 = 706");
    logic->Query();
    ASSERT_TRUE(MoveTo(*logic, NotSubmitted));
    logic->CompleteUnsubmitted();
    EXPECT_EQ(informed.back(), "处理成功！");
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::OutpatientUnsubmitted);
    ASSERT_NE(call, nullptr);
    // The registration, the visit record, the payment row, in that order.
    EXPECT_LT(call->request.find("<RegInfo"), call->request.find("<IAR1"));
    EXPECT_LT(call->request.find("<IAR1"), call->request.find("<PayInfo"));
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAC01"), "202");
    // Row 706 belongs to registration 602, visit 202.
    EXPECT_EQ(Attr(call->request, "Root/RegInfo", "VAA05"), "李四");
    EXPECT_EQ(Attr(call->request, "Root/PayInfo", "IAS12"), "JS706");
    ASSERT_TRUE(MoveTo(*logic, NotSubmitted));
    // The scripted answer set state 1, so after the re-read the row can no longer be completed.
    EXPECT_FALSE(logic->CanComplete());
    EXPECT_EQ(Outcome([&] { logic->CompleteUnsubmitted(); }), "本功能只用来处理未提交收退费记录！");
    EXPECT_EQ(centre->Count(InsuranceCommand::OutpatientUnsubmitted), 1);
}

TEST_P(OutChargeRecLogicTest, TheCentresAnswerDecidesTheMessage) {
    struct Case {
        CommandResult result;
        std::string outcome;
        const char* informedText; ///< null: nothing shown
    };
    const Case refund[] = {
        {CommandResult::Done, "", "退费成功！"},
        {CommandResult::NotProvided, "", "未提供门诊退费接口！"},
        {CommandResult::Failed, "中心拒绝退费", nullptr},
        {CommandResult::NotHandled, "(abort)", nullptr},
    };
    // The answer captures `c` by reference, which is enough because the logic and its centre live
    // only for this iteration.
    for (const Case& c : refund) {
        SCOPED_TRACE(static_cast<int>(c.result));
        auto logic = MakeChargeRecLogic();
        // A failed answer surfaces lastError as the outcome.
        centre->lastError = "中心拒绝退费";
        // This answer replaces the fixture's one, so IAS31 stays unchanged whatever the result.
        centre->answers[InsuranceCommand::OutpatientRefund] = [&c](int, std::string&) {
            return c.result;
        };
        logic->Query();
        informed.clear();
        ASSERT_TRUE(MoveTo(*logic, CentreOnly));
        EXPECT_EQ(Outcome([&] { logic->VoidCentreSettlement(); }), c.outcome);
        if (c.informedText)
            EXPECT_EQ(informed, std::vector<std::string>{c.informedText});
        else
            EXPECT_TRUE(informed.empty());
        // Whatever the centre answered, the list was read again under the default filter and holds
        // all seven settlements of institution 1.
        EXPECT_EQ(logic->kbmOutChargeRec.RecordCount(), 7) << "the list was read again";
    }
    const std::pair<InsuranceCommand, const char*> notProvided[] = {
        {InsuranceCommand::OutpatientCancelRegistration, "未提供门诊挂号退费接口！"},
        {InsuranceCommand::OutpatientUnsubmitted, "未提供处理未提交收退费记录的接口！"},
    };
    for (const auto& [command, text] : notProvided) {
        auto logic = MakeChargeRecLogic();
        centre->answers[command] = [](int, std::string&) { return CommandResult::NotProvided; };
        logic->Query();
        // The unsubmitted command needs the NotSubmitted row; cancelling a registration needs row
        // 703.
        ASSERT_TRUE(MoveTo(*logic, command == InsuranceCommand::OutpatientUnsubmitted
                                       ? NotSubmitted
                                       : Registration));
        if (command == InsuranceCommand::OutpatientUnsubmitted)
            logic->CompleteUnsubmitted();
        else
            logic->VoidCentreSettlement();
        EXPECT_EQ(informed.back(), text);
    }
}

TEST(OutChargeRecTexts, StatesSexesAndAmountsShowAsTheListShowsThem) {
    using namespace outchargerec;
    // An unknown state shows as its digits, and null shows as empty.
    const std::pair<Variant, std::string> states[] = {{Variant(0), "未提交"}, {Variant(1), "结账"},
                                                      {Variant(2), "红冲"},   {Variant(3), "退费"},
                                                      {Variant(7), "7"},      {Variant(), ""}};
    for (const auto& [state, text] : states)
        EXPECT_EQ(StateText(state), text);
    EXPECT_EQ(SexText(Variant("1")), "男");
    EXPECT_EQ(SexText(Variant("2")), "女");
    // An unknown sex code shows as it stands.
    EXPECT_EQ(SexText(Variant("9")), "9");
    const std::pair<Variant, std::string> amounts[] = {
        {Variant(Currency::FromScaled(0)), "0.0000"},
        {Variant(Currency::FromScaled(12345)), "1.2345"},
        {Variant(Currency::FromScaled(12345678900)), "1,234,567.8900"},
        {Variant(Currency::FromScaled(-10000000)), "-1,000.0000"},
        {Variant(Currency::FromScaled(-5)), "-0.0005"},
        {Variant(), ""},
    };
    for (const auto& [amount, text] : amounts)
        EXPECT_EQ(AmountText(amount), text);
    EXPECT_EQ(ToneOf(0), RowTone::Maroon);
    EXPECT_EQ(ToneOf(1), RowTone::WindowText);
    EXPECT_EQ(ToneOf(2), RowTone::Blue);
    EXPECT_EQ(ToneOf(3), RowTone::Red);
}

// Every test of the suite runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, OutChargeRecLogicTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
