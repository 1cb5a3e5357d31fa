// Sequences of the outpatient settlement window that once lost or doubled money or records:
// each runs the window's logic against the host's shipped statements and procedures, then
// looks at what reached the centre and what IAR1 and IAS1 hold.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "errors/VxError.h"
#include "tables/TIAR1Helper.h"

#include <pugixml.hpp>

#include <sstream>

namespace vx::test {
namespace {

using Page = OutCheckoutLogic::Page;

/// The request with its /Root/IAR1 row replaced by `row` (attributes only, as a centre
/// answering with a shorter visit row does).
std::string WithVisitRow(const std::string& xml, const std::string& row) {
    // Parses the request, drops its first IAR1 element and puts the replacement after the
    // remaining children, so any PayInfo in the request is kept unchanged. The row is parsed in
    // its own document wrapped in <IAR1>, and only that element is copied in. format_raw saves the
    // result with no indentation or line breaks.
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    pugi::xml_node root = doc.child("Root");
    root.remove_child("IAR1");
    pugi::xml_document answer;
    answer.load_string(("<IAR1>" + row + "</IAR1>").c_str());
    root.append_copy(answer.first_child());
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

// The case lambdas get the test by reference and are not members, so the fixture's protected
// members they use are made public here.
class OutCheckoutSequenceTest : public OutCheckoutFixture {
public:
    // The sequences reach the fixture through the test they run in.
    using OutCheckoutFixture::AnswerLikeACentre;
    using OutCheckoutFixture::centre;
    using OutCheckoutFixture::db;
    using OutCheckoutFixture::informed;
    using OutCheckoutFixture::Logged;
    using OutCheckoutFixture::logged;
    using OutCheckoutFixture::MakeLogic;
    using OutCheckoutFixture::Scalar;
    using OutCheckoutFixture::Text;

    // One row of the sequence table. `name` goes into SCOPED_TRACE. `check` runs on the same logic
    // object after `run`, even when the outcome did not match, so it sees whatever state `run`
    // left behind.
    struct Case {
        const char* name;
        /// The sequence; its last step's outcome is what `outcome` names.
        std::function<void(OutCheckoutSequenceTest&, OutCheckoutLogic&)> run;
        /// Expected start of the last step's message; "" for success.
        const char* outcome;
        // Assertions on the database, the recorded centre calls and the window state after the
        // sequence. Some checks also drive further steps on the logic.
        std::function<void(OutCheckoutSequenceTest&, OutCheckoutLogic&)> check;
    };

    /// 主单 search of a patient's visit, its charged checkouts ticked (王建国: 401 and 402,
    /// not the archived 403; 李四: 404), the card read.
    void SearchAndTick(OutCheckoutLogic& logic, const char* patient) {
        // A false second argument is the main search; the third case passes true to append. Locate
        // fails for checkouts the search did not list, and those are skipped. That way one loop
        // serves both patients: for 李四 only 404 is found and ticked.
        logic.SettlementPage().SearchCheckouts(patient, false);
        for (int id : {CheckoutA, CheckoutB, OtherCheckout}) {
            if (!logic.SettlementPage().kbmVAK1.Locate("VAK01", Variant(id)))
                continue;
            logic.SettlementPage().kbmVAK1.Edit();
            logic.SettlementPage().kbmVAK1.FieldByName("Selected").SetAsBoolean(true);
            logic.SettlementPage().kbmVAK1.Post();
        }
        // The card is read after ticking, so it is read for the settlement page with the selection
        // already in place.
        logic.ReadCard(Page::Settlement);
    }
    // VAK01 of every row the settlement list currently holds, in list order. The list is compared
    // as a whole, so extra or missing checkouts both fail.
    std::vector<int> Offered(OutCheckoutLogic& logic) {
        std::vector<int> ids;
        for (int i = 0; i < logic.SettlementPage().kbmVAK1.RecordCount(); ++i)
            ids.push_back(logic.SettlementPage().kbmVAK1.RowAt(i).Value("VAK01").AsInt());
        return ids;
    }
    // Each recorded call adds 1 when its code matches and 0 otherwise.
    int Calls(InsuranceCommand code) {
        int count = 0;
        for (const auto& call : centre->calls)
            count += call.code == code;
        return count;
    }
    // All cases share one fixture and one database, so the tables and the recorded dialogs are
    // emptied before each case. pickRow goes back to 1 in case an earlier step changed it.
    // lastOutcome is not cleared here; only the save-failure case writes it, and that case reads
    // it back.
    void Reset() {
        db->Execute("delete from IAS1");
        db->Execute("delete from IAR1");
        informed.clear();
        warned.clear();
        questions.clear();
        picks.clear();
        pickRow = 1;
    }

    // Written by the save-failure sequence before it rethrows, so its check can still read the
    // full message after the loop has compared the prefix.
    std::string lastOutcome;
};

// Each case gets a fresh logic object, opened after the centre's default answers are installed.
// Its outcome is the message of whatever the run threw, or "" if nothing was thrown.
TEST_P(OutCheckoutSequenceTest, EachSequenceKeepsRecordsAndMoneyWhole) {
    // Expected message when the centre's settle answer carries no PayInfo element.
    const char* const noAmounts = "保险接口返回的结算结果中没有结算金额信息(PayInfo)";
    const Case cases[] = {
        {"看过甲的挂号再结算乙: 乙的结算只写乙的登记",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // An earlier record for MZ0001's visit 201: IAR01 7, ACF01 0, IAR32 1, centre number
             // DJ-7. The settlement that follows is for the other patient's visit.
             t.db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR25, "
                           "IAR32) values (7, 0, 101, 201, 1, 'YB0001', 'DJ-7', 1)");
             t.SearchAndTick(logic, "MZ0002");
             // This loads record 7 into the registration panel between ticking and settling. The
             // settlement must not pick it up from there.
             logic.RegistrationPage().SearchRegistration("MZ0001");
             ASSERT_EQ(logic.Panel(Page::Registration).RegistrationId(), 7);
             // The card is read again on the settlement page, after the registration page has been
             // looked at.
             logic.ReadCard(Page::Settlement);
             logic.SettlementPage().Settle();
         },
         "",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic&) {
             // Record 7 must be untouched: the same number, visit and state.
             EXPECT_EQ(t.Text("select IAR25 from IAR1 where IAR01 = 7"), "DJ-7");
             EXPECT_EQ(t.Scalar("select VAA07 from IAR1 where IAR01 = 7"), Visit);
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1 where IAR01 = 7"), 1);
             // The settlement wrote a separate row for visit 202 with ACF01 1 and IAR32 4, which
             // makes two rows in all.
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1 where VAA07 = 202 and ACF01 = 1"), 4);
             EXPECT_EQ(t.Scalar("select count(*) from IAR1"), 2);
             for (InsuranceCommand code :
                  {InsuranceCommand::ReadCard, InsuranceCommand::OutpatientSettle}) {
                 const auto* call = t.centre->Last(code);
                 ASSERT_NE(call, nullptr);
                 // Neither the card read nor the settle request may name record 7. The settle
                 // request must name visit 202.
                 EXPECT_NE(Attr(call->request, "Root/IAR1", "IAR01"), "7") << CodeOf(code);
             }
             EXPECT_EQ(Attr(t.centre->Last(InsuranceCommand::OutpatientSettle)->request,
                            "Root/IAR1", "VAA07"),
                       "202");
         }},
        {"同一批单据结算两次: 已结算的结账单不再列出, 过期的列表被拒绝",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // After a settlement, searching again lists only the archived checkout. The settled
             // 401 and 402 are no longer offered.
             t.SearchAndTick(logic, "MZ0001");
             logic.SettlementPage().Settle();
             logic.SettlementPage().SearchCheckouts("MZ0001", false);
             EXPECT_EQ(t.Offered(logic), std::vector<int>{CheckoutArchived});
             // A list searched before another window settled its bills.
             auto other = t.MakeLogic();
             // The centre's answers are installed again after the second MakeLogic, in the same
             // order the main loop uses.
             t.AnswerLikeACentre();
             other->Open(DateTime::Now());
             // With the first settlement's IAS1 row gone, the second window's search lists all
             // three checkouts again. This is its stale list.
             t.db->Execute("delete from IAS1");
             t.SearchAndTick(*other, "MZ0001");
             ASSERT_EQ(other->SettlementPage().kbmVAK1.RecordCount(), 3);
             // Row 90 records bills 311, 312 and 313 as settled after that search. The second
             // window's Settle must find it and refuse.
             t.db->Execute("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAS31, IAS28, VAI01C) "
                           "values (90, 1, 1, 1, 1, '" +
                           DateTime::Now().ToDateTimeText() + "', '311,312,313,')");
             other->SettlementPage().Settle();
         },
         "单据(311,312,313)已有医保结算记录，不能重复结算！",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic&) {
             // The count is 0 even though the first window settled. The counter read here
             // therefore covers only the second window, and 0 means the refused settle never
             // reached the centre.
             EXPECT_EQ(t.Calls(InsuranceCommand::OutpatientSettle), 0);
             EXPECT_EQ(t.Scalar("select count(*) from IAS1"), 1);
         }},
        {"追加乙的结账单到甲的结算: 拒绝",
         [](OutCheckoutSequenceTest&, OutCheckoutLogic& logic) {
             // Main search for MZ0001, then an append search for MZ0002. The append must be
             // refused.
             logic.SettlementPage().SearchCheckouts("MZ0001", false);
             logic.SettlementPage().SearchCheckouts("MZ0002", true);
         },
         "追加的挂号记录(门诊号：MZ0002，姓名：李四)不是当前结算病人的，不能追加到本次结算！",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // The refused append left the list as the main search built it.
             EXPECT_EQ(t.Offered(logic),
                       (std::vector<int>{CheckoutA, CheckoutB, CheckoutArchived}));
             // With every listed checkout selected, a settle still goes through afterwards. The
             // PayInfo total it sends is checked against a fixed amount.
             logic.SettlementPage().SelectAll(true);
             logic.ReadCard(Page::Settlement);
             logic.SettlementPage().Settle();
             EXPECT_EQ(
                 Currency::Parse(Attr(t.centre->Last(InsuranceCommand::OutpatientSettle)->request,
                                      "Root/PayInfo", "IAS37")),
                 Currency::FromScaled(625000));
         }},
        {"中心答复没有PayInfo: 失败, 状态不变",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             t.SearchAndTick(logic, "MZ0001");
             // This answer has a visit row but no PayInfo element. The window must fail before it
             // stores anything or reports settlement.
             t.centre->answers[InsuranceCommand::OutpatientSettle] = [](int, std::string& xml) {
                 xml = "<Root><IAR1><Ie RecordID=\"1\" IAR25=\"JS-1\"/></IAR1></Root>";
                 return CommandResult::Done;
             };
             logic.SettlementPage().Settle();
         },
         noAmounts,
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // The visit row is still in state 1, no settled notice went to the centre, no success
             // box was shown, and the list still holds all three checkouts.
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1 where VAA07 = 201"), 1);
             EXPECT_EQ(t.Calls(InsuranceCommand::OutpatientSettled), 0);
             EXPECT_TRUE(t.informed.empty());
             EXPECT_EQ(logic.SettlementPage().kbmVAK1.RecordCount(), 3);
         }},
        {"已结算的就诊再医保挂号: 拒绝, 状态不回退",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // Row 8 looks the way the first case's settlement left its row: ACF01 1, IAR32 4.
             t.db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR32) "
                           "values (8, 1, 101, 201, 1, 'YB0001', 4)");
             logic.RegistrationPage().SearchRegistration("MZ0001");
             logic.ReadCard(Page::Registration);
             logic.RegistrationPage().Register();
         },
         "当前就诊已医保结算，不能再医保挂号！",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // Registration is refused before any call to the centre, and no second row is added.
             EXPECT_EQ(t.Calls(InsuranceCommand::OutpatientRegister), 0);
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1 where IAR01 = 8"), 4);
             EXPECT_EQ(t.Scalar("select count(*) from IAR1"), 1);
             // Nor is a settled record cancelled as a registration.
             logic.RegistrationPage().SearchRegistration("MZ0001");
             // With ACF01 1, the row is not taken as this visit's registration. Once ACF01 is set
             // to 0, the refusal comes from its settled state instead.
             EXPECT_EQ(Outcome([&] { logic.RegistrationPage().CancelRegistration(); }),
                       "当前医保登记不是该挂号的医保挂号记录，不能医保退号！");
             t.db->Execute("update IAR1 set ACF01 = 0");
             logic.RegistrationPage().SearchRegistration("MZ0001");
             EXPECT_EQ(Outcome([&] { logic.RegistrationPage().CancelRegistration(); }),
                       "当前就诊已医保结算，不能医保退号！");
             EXPECT_EQ(t.Calls(InsuranceCommand::OutpatientCancelRegistration), 0);
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1 where IAR01 = 8"), 4);
         }},
        {"已退号的医保挂号不再用于结算",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // Record 7 in state 2 is the cancelled registration the case name describes.
             t.db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR25, "
                           "IAR32) values (7, 0, 101, 201, 1, 'YB0001', 'DJ-OLD', 2)");
             t.SearchAndTick(logic, "MZ0001");
             logic.SettlementPage().Settle();
         },
         "",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // The cancelled record keeps its state and ACF01. The settlement writes its own ACF01
             // 1 row in state 4 and does not send IAR01 7.
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1 where IAR01 = 7"), 2);
             EXPECT_EQ(t.Scalar("select ACF01 from IAR1 where IAR01 = 7"), 0);
             EXPECT_EQ(t.Scalar("select count(*) from IAR1 where ACF01 = 1 and IAR32 = 4"), 1);
             EXPECT_NE(Attr(t.centre->Last(InsuranceCommand::OutpatientSettle)->request,
                            "Root/IAR1", "IAR01"),
                       "7");
             // A cancelled registration is not cancelled again either.
             logic.RegistrationPage().SearchRegistration("MZ0001");
             // The panel is pointed at record 7 by hand, because the search no longer offers it.
             logic.Panel(Page::Registration).SetValue("IAR01", Variant(7));
             logic.Panel(Page::Registration).SetValue("IAK05", Variant("YB0001"));
             EXPECT_EQ(Outcome([&] { logic.RegistrationPage().CancelRegistration(); }),
                       "当前挂号记录已医保退号！");
         }},
        {"中心答复的登记缺少IAA01: 合并进窗口的登记, 照样保存",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             t.SearchAndTick(logic, "MZ0001");
             // Wraps the scripted answer. The centre's normal reply is produced first, then its
             // visit row is replaced with one that has only RecordID, IAR25 and IAR32 9.
             auto settle = t.centre->answers[InsuranceCommand::OutpatientSettle];
             t.centre->answers[InsuranceCommand::OutpatientSettle] = [settle](int id,
                                                                              std::string& xml) {
                 const CommandResult result = settle(id, xml);
                 xml = WithVisitRow(xml, "<Ie RecordID=\"1\" IAR25=\"JS-DJ-9\" IAR32=\"9\"/>");
                 return result;
             };
             logic.SettlementPage().Settle();
         },
         "",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // Still one row. IAA01, VAA07 and IAK05 come from the window's own record. IAR32 is
             // 4, not the centre's 9. Only IAR25 is taken from the answer.
             EXPECT_EQ(t.Scalar("select count(*) from IAR1"), 1);
             EXPECT_EQ(t.Scalar("select IAA01 from IAR1"), Institution);
             EXPECT_EQ(t.Scalar("select VAA07 from IAR1"), Visit);
             EXPECT_EQ(t.Scalar("select IAR32 from IAR1"), 4);
             EXPECT_EQ(t.Text("select IAR25 from IAR1"), "JS-DJ-9");
             EXPECT_EQ(t.Text("select IAK05 from IAR1"), "YB0001");
             logic.SettlementPage().SearchCheckouts("MZ0001", false);
             EXPECT_EQ(t.Offered(logic), std::vector<int>{CheckoutArchived});
         }},
        {"100407成功后本地保存失败: 告知已结算, 不留重试",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             t.SearchAndTick(logic, "MZ0001");
             auto settle = t.centre->answers[InsuranceCommand::OutpatientSettle];
             t.centre->answers[InsuranceCommand::OutpatientSettle] =
                 [&t, settle](int id, std::string& xml) {
                     const CommandResult result = settle(id, xml);
                     // The visit table is gone until the centre has answered.
                     t.db->Execute("alter table IAR1 rename to IAR1_GONE");
                     return result;
                 };
             t.logged.clear();
             t.lastOutcome = Outcome([&] { logic.SettlementPage().Settle(); });
             // The table is renamed back before rethrowing. Otherwise the check and the following
             // cases would run without IAR1.
             t.db->Execute("alter table IAR1_GONE rename to IAR1");
             // Rethrowing passes the message to the loop's outcome comparison. The full text stays
             // in lastOutcome.
             if (!t.lastOutcome.empty())
                 throw VxError(t.lastOutcome);
         },
         "医保结算已在保险中心完成(中心结算流水号=",
         [](OutCheckoutSequenceTest& t, OutCheckoutLogic& logic) {
             // The message warns against settling again. The list is emptied so the same selection
             // cannot be retried. A level 5 log entry is written, and the settled notice is not
             // sent.
             EXPECT_NE(t.lastOutcome.find("请勿重复结算"), std::string::npos);
             EXPECT_TRUE(logic.SettlementPage().kbmVAK1.IsEmpty());
             EXPECT_TRUE(t.Logged(5, "医保结算本地保存失败"));
             EXPECT_EQ(t.Calls(InsuranceCommand::OutpatientSettled), 0);
             // The centre's settlement is in IAS1: its checkouts are not offered again ...
             logic.SettlementPage().SearchCheckouts("MZ0001", false);
             EXPECT_EQ(t.Offered(logic), std::vector<int>{CheckoutArchived});
             // ... and this window refuses its bills even where nothing else recorded them.
             t.db->Execute("delete from IAS1");
             logic.SettlementPage().SearchCheckouts("MZ0001", false);
             logic.SettlementPage().SelectAll(true);
             EXPECT_EQ(Outcome([&] { logic.SettlementPage().Settle(); }),
                       "单据(311,312,313)已有医保结算记录，不能重复结算！请重新检索结算单。");
             EXPECT_EQ(t.Calls(InsuranceCommand::OutpatientSettle), 1);
         }},
    };
    // Each case starts from Reset, a new logic object and the default centre answers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto logic = MakeLogic();
        AnswerLikeACentre();
        logic->Open(DateTime::Now());
        const std::string outcome = Outcome([&] { c.run(*this, *logic); });
        // An empty expected outcome means the run must succeed exactly. Otherwise rfind(…, 0) == 0
        // checks only that the message starts with the expected text, and the whole message is
        // printed when it does not.
        if (std::string(c.outcome).empty())
            EXPECT_EQ(outcome, "");
        else
            EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
        c.check(*this, *logic);
    }
}

// Sixty extra bills on checkout 402 push the bill list past the 255-character column. Settle must
// refuse the whole selection rather than store a shortened list.
TEST_P(OutCheckoutSequenceTest, ABillListLongerThanItsColumnIsRefusedNotCut) {
    // 60 more bills on checkout 402: "311,312,313,10000,…,10059," is 372 characters.
    std::string rows;
    // The rows are joined with ", " into one multi-row insert.
    for (int id = 10000; id < 10060; ++id)
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(id) +
                ", 101, 201, 1, 'SF" + std::to_string(id) + "', '" +
                DateTime::Now().ToDateTimeText() + "', 1, 1, 0, 402)";
    db->Execute("insert into VAI1 (VAI01, VAA01, VAA07, ACF01, VAI04, VAI13, VAI16, VAI18, VAI22, "
                "VAK01) values " +
                rows);
    auto logic = MakeLogic();
    AnswerLikeACentre();
    logic->Open(DateTime::Now());
    SearchAndTick(*logic, "MZ0001");
    // 3 original bills + 60 new = 63. The list is "311,312,313," (12 characters) plus 60 ×
    // "10000," (6 characters each) = 12 + 360 = 372.
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().Settle(); }),
              "所选结账记录共有63张单据，单据号列表长372个字符，超过医保结算记录可保存的255个字符，"
              "请分次结算！");
    // The refusal comes before any call to the centre and before any row is written.
    EXPECT_EQ(Calls(InsuranceCommand::OutpatientSettle), 0);
    EXPECT_EQ(Scalar("select count(*) from IAR1"), 0);

    // The first checkout alone fits.
    logic->SettlementPage().kbmVAK1.First();
    // Clears every tick, then ticks only CheckoutA.
    logic->SettlementPage().SelectAll(false);
    ASSERT_TRUE(logic->SettlementPage().kbmVAK1.Locate("VAK01", Variant(CheckoutA)));
    logic->SettlementPage().kbmVAK1.Edit();
    logic->SettlementPage().kbmVAK1.FieldByName("Selected").SetAsBoolean(true);
    logic->SettlementPage().kbmVAK1.Post();
    logic->SettlementPage().Settle();
    // 401 alone carries bills 311 and 312, and that list is short enough to settle.
    EXPECT_EQ(
        Attr(centre->Last(InsuranceCommand::OutpatientSettle)->request, "Root/PayInfo", "VAI01C"),
        "311,312,");
}

// Saving the same record object twice must update the row it first inserted, null fields included.
TEST_P(OutCheckoutSequenceTest, TheShippedVisitSaveWritesEveryColumnOfTheRecord) {
    // The host's handler stores the record it is given, nulls included: the window must hand
    // it a whole record, never the centre's partial answer.
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    visit->Append();
    for (const auto& [field, value] : {std::pair{"ACF01", Variant(1)},
                                       {"VAA01", Variant(101)},
                                       {"VAA07", Variant(201)},
                                       {"IAA01", Variant(1)},
                                       {"IAK05", Variant("YB0001")},
                                       {"IAR25", Variant("DJ-1")}})
        visit->SetValue(field, value);
    visit->Post();
    const int id = visit->Save();
    ASSERT_GT(id, 0);
    // IAR25 set to null and saved again: the same id comes back, and the column is null in the
    // database.
    visit->SetValue("IAR25", Variant());
    visit->PostIfEditing();
    EXPECT_EQ(visit->Save(), id);
    EXPECT_EQ(Text("select coalesce(IAR25, '(null)') from IAR1"), "(null)");
    EXPECT_EQ(Text("select IAK05 from IAR1"), "YB0001");

    // With IAA01 null, the save throws and the stored row keeps IAA01 1.
    visit->SetValue("IAA01", Variant());
    visit->PostIfEditing();
    EXPECT_THROW(visit->Save(), std::exception);
    EXPECT_EQ(Scalar("select IAA01 from IAR1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutCheckoutSequenceTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
