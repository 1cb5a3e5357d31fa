// The outpatient independent settlement window's operations against a demo-shaped database:
// registration, cancellation, settlement of ticked checkouts, refund, and what each leaves in
// IAR1 and in the requests the centre receives.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "errors/VxError.h"
#include "tables/TIAR1Helper.h"

#include <pugixml.hpp>

#include <set>
#include <span>

namespace vx::test {
namespace {

// Text of each child of Root/CheckoutInfo/VAIList, in document order. A request without that path
// yields an empty list, because the null node has no children.
std::vector<std::string> BillList(const std::string& xml) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    std::vector<std::string> ids;
    for (pugi::xml_node id : doc.first_element_by_path("Root/CheckoutInfo/VAIList").children())
        ids.push_back(id.text().get());
    return ids;
}

/// The sections under Root of a request, as paths, in document order.
std::vector<std::string> Sections(const std::string& xml) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    std::vector<std::string> paths;
    // Only the direct children of Root are listed, by name. The "/Root/" prefix makes them
    // comparable with the paths that core::RequestSections returns.
    for (pugi::xml_node section : doc.child("Root").children())
        paths.push_back(std::string("/Root/") + section.name());
    return paths;
}

// Runs against each backend named in INSTANTIATE_TEST_SUITE_P; the fixture rebuilds the database
// before every test.
class OutCheckoutLogicTest : public OutCheckoutFixture {
protected:
    /// Open, search the registration of 王建国 and read the card on the registration page.
    std::unique_ptr<OutCheckoutLogic> ReadyToRegister() {
        auto logic = MakeLogic();
        AnswerLikeACentre();
        // Opening at now keeps the default date ranges around the rows stamped today.
        logic->Open(DateTime::Now());
        // The spaces around the number check that the search trims the typed text.
        logic->RegistrationPage().SearchRegistration(" MZ0001 ");
        logic->ReadCard(OutCheckoutLogic::Page::Registration);
        return logic;
    }
    /// Open, search 王建国's checkouts, tick the first two, read the card on the settlement page.
    std::unique_ptr<OutCheckoutLogic> ReadyToSettle() {
        auto logic = MakeLogic();
        AnswerLikeACentre();
        logic->Open(DateTime::Now());
        // false starts a new list; true appends to a list already loaded and is refused when none
        // is.
        logic->SettlementPage().SearchCheckouts("MZ0001", false);
        // Checkouts 401 and 402 carry bills 311, 312 and 313, worth 18 + 12 + 20 = 50.
        Tick(*logic, {CheckoutA, CheckoutB});
        logic->ReadCard(OutCheckoutLogic::Page::Settlement);
        return logic;
    }
    // Locate moves the current row to the checkout before the Selected flag is edited and posted.
    // A failed ASSERT_TRUE returns only from Tick, not from the calling test.
    static void Tick(OutCheckoutLogic& logic, std::initializer_list<int> checkouts) {
        for (int id : checkouts) {
            ASSERT_TRUE(logic.SettlementPage().kbmVAK1.Locate("VAK01", Variant(id)));
            logic.SettlementPage().kbmVAK1.Edit();
            logic.SettlementPage().kbmVAK1.FieldByName("Selected").SetAsBoolean(true);
            logic.SettlementPage().kbmVAK1.Post();
        }
    }
    // Counts every IAR1 row, for any visit or kind.
    int VisitRows() { return Scalar("select count(*) from IAR1"); }
};

TEST_P(OutCheckoutLogicTest, OpensOnTheFirstInstitutionWithItsOutpatientLists) {
    auto logic = MakeLogic();
    // A fixed day checks the derived dates: the registration date is the day without its time, the
    // settlement range starts seven days earlier (26 February) and the refund range ends on the
    // day.
    const DateTime today = DateTime::FromParts(2026, 3, 5, 14, 20);
    logic->Open(today);
    EXPECT_EQ(logic->kbmIAA1.RecordCount(), 2);
    EXPECT_EQ(logic->RefundPage().refundInstitution, 1);
    for (auto page : {OutCheckoutLogic::Page::Registration, OutCheckoutLogic::Page::Settlement}) {
        OutCheckoutPanel& panel = logic->Panel(page);
        EXPECT_EQ(panel.Institution(), 1);
        EXPECT_EQ(panel.SubCentres().RecordCount(), 2);
        // Outpatient categories only: kind 1 and the rows used by both kinds.
        EXPECT_EQ(panel.Categories().RecordCount(), 2);
    }
    EXPECT_EQ(logic->RegistrationPage().regDate, DateTime::FromParts(2026, 3, 5));
    EXPECT_EQ(logic->SettlementPage().settleStart, DateTime::FromParts(2026, 2, 26));
    EXPECT_EQ(logic->RefundPage().refundEnd, DateTime::FromParts(2026, 3, 5));

    // The institution changes for one page only. Institution 2 has one sub-centre, the
    // registration page keeps institution 1's two, and institution 0 leaves the list empty.
    logic->ChangeInstitution(OutCheckoutLogic::Page::Settlement, 2);
    EXPECT_EQ(logic->Panel(OutCheckoutLogic::Page::Settlement).SubCentres().RecordCount(), 1);
    EXPECT_EQ(logic->Panel(OutCheckoutLogic::Page::Registration).SubCentres().RecordCount(), 2);
    logic->ChangeInstitution(OutCheckoutLogic::Page::Settlement, 0);
    EXPECT_TRUE(logic->Panel(OutCheckoutLogic::Page::Settlement).SubCentres().IsEmpty());
}

TEST_P(OutCheckoutLogicTest, RegistersAndCancelsAnInsuredRegistration) {
    auto logic = ReadyToRegister();
    // The picker ran over the chosen day, whole day, with the typed text trimmed.
    ASSERT_EQ(picks.size(), 1u);
    // The picker's first argument is left unchecked; its second is the end of the chosen day.
    EXPECT_EQ(picks[0].sqlNumber, 2474);
    EXPECT_EQ(picks[0].text, "MZ0001");
    ASSERT_EQ(picks[0].args.size(), 2u);
    EXPECT_EQ(picks[0].args[1].AsDateTime().ToDateTimeText().substr(11), "23:59:59");
    ASSERT_EQ(logic->RegistrationPage().kbmMZGH.RecordCount(), 1);
    EXPECT_EQ(logic->RegistrationPage().kbmMZGH.FieldByName("VAC01").AsInteger(), Visit);

    const auto* card = centre->Last(InsuranceCommand::ReadCard);
    ASSERT_NE(card, nullptr);
    // Location is "0" on the registration page and "1" on the settlement page, as the settlement
    // test checks.
    EXPECT_EQ(Attr(card->request, "Root/PersonInfo", "Location"), "0");
    EXPECT_EQ(Attr(card->request, "Root/PersonInfo", "PtName"), "王建国");
    EXPECT_EQ(Attr(card->request, "Root/PersonInfo", "IDNumber"), "310104196505123614");
    OutCheckoutPanel& panel = logic->Panel(OutCheckoutLogic::Page::Registration);
    EXPECT_EQ(panel.Text("IAK05"), "YB0001");
    // 88.5 from the card answer equals 885000, so Currency keeps four decimals.
    EXPECT_EQ(panel.Value("IAR33").AsCurrency(), Currency::FromScaled(885000));
    EXPECT_EQ(panel.Text("IAR43"), "在职");
    EXPECT_TRUE(warned.empty());

    logic->RegistrationPage().Register();
    const auto* reg = centre->Last(InsuranceCommand::OutpatientRegister);
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(Attr(reg->request, "Root/RegInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(reg->request, "Root/RegInfo", "VAC01"), "201");
    EXPECT_EQ(Attr(reg->request, "Root/PayInfo", "VAI01"), "301");
    EXPECT_EQ(Attr(reg->request, "Root/PayInfo", "VAI01C"), "301");
    // The total is the registration bill 301's single detail of 5.00.
    EXPECT_EQ(Currency::Parse(Attr(reg->request, "Root/PayInfo", "IAS37")), Currency::FromInt(5));
    EXPECT_EQ(Attr(reg->request, "Root/PayInfo", "ACF01"), "0");
    EXPECT_EQ(Attr(reg->request, "Root/IAR1", "IAK05"), "YB0001");
    EXPECT_EQ(informed.back(), "医保挂号成功！");
    EXPECT_EQ(VisitRows(), 1);
    // IAR32 goes to 1 on registration, to 2 on cancellation and to 4 on settlement.
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201 and ACF01 = 0"), 1);
    EXPECT_EQ(Text("select IAR25 from IAR1 where VAA07 = 201"), "DJ-0001");
    // After success the list and the panel are cleared; Institution() 0 shows the panel's
    // institution was reset too.
    EXPECT_TRUE(logic->RegistrationPage().kbmMZGH.IsEmpty());
    EXPECT_EQ(panel.Text("IAK05"), "");
    EXPECT_EQ(panel.Institution(), 0);

    // Searching again shows the stored registration, its id included; then cancel it.
    logic->RegistrationPage().SearchRegistration("MZ0001");
    // A positive id shows that the panel now holds the stored IAR1 row rather than a new one.
    EXPECT_GT(panel.RegistrationId(), 0);
    EXPECT_EQ(panel.Text("IAR25"), "DJ-0001");
    EXPECT_EQ(panel.Institution(), 1);
    logic->RegistrationPage().CancelRegistration();
    EXPECT_NE(centre->Last(InsuranceCommand::OutpatientCancelRegistration), nullptr);
    EXPECT_EQ(informed.back(), "医保退号成功！");
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 2);
    EXPECT_EQ(VisitRows(), 1);
}

// Only Done succeeds. NotProvided shows a fixed text, NotHandled aborts without text, and Failed
// shows the centre's lastError.
TEST_P(OutCheckoutLogicTest, RegistrationAndCancellationSucceedOnlyForResultOne) {
    struct Case {
        CommandResult result;
        const char* outcome;
    };
    const Case cases[] = {{CommandResult::NotProvided, "保险机构不支持该业务！"},
                          {CommandResult::NotHandled, "(abort)"},
                          {CommandResult::Failed, "中心拒绝挂号"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // Each round starts with no IAR1 rows and no messages, so the counts below belong to this
        // round.
        db->Execute("delete from IAR1");
        informed.clear();
        auto logic = ReadyToRegister();
        centre->lastError = "中心拒绝挂号";
        centre->answers[InsuranceCommand::OutpatientRegister] = [&](int, std::string&) {
            return c.result;
        };
        EXPECT_EQ(Outcome([&] { logic->RegistrationPage().Register(); }), c.outcome);
        EXPECT_TRUE(informed.empty());
        // Saved before the call and left as it was: not registered.
        EXPECT_EQ(VisitRows(), 1);
        // The row is saved before the centre is called; after any failure its IAR32 stays null,
        // read here as 0.
        EXPECT_EQ(Scalar("select coalesce(IAR32, 0) from IAR1"), 0);

        // Cancellation of a registered visit keeps it registered unless the centre agrees.
        db->Execute("update IAR1 set IAR32 = 1");
        logic->RegistrationPage().SearchRegistration("MZ0001");
        logic->ReadCard(OutCheckoutLogic::Page::Registration);
        centre->answers[InsuranceCommand::OutpatientCancelRegistration] = [&](int, std::string&) {
            return c.result;
        };
        EXPECT_EQ(Outcome([&] { logic->RegistrationPage().CancelRegistration(); }), c.outcome);
        EXPECT_EQ(Scalar("select IAR32 from IAR1"), 1);
        EXPECT_TRUE(informed.empty());
    }
}

// An answer with no IAR1 section leaves the record as saved before the call: still tied to visit
// 201, marked registered, with the card's insurance number.
TEST_P(OutCheckoutLogicTest, ARegistrationAnswerWithoutTheVisitKeepsTheSavedRecord) {
    auto logic = ReadyToRegister();
    centre->answers[InsuranceCommand::OutpatientRegister] = [](int, std::string& xml) {
        xml = "<Root/>";
        return CommandResult::Done;
    };
    logic->RegistrationPage().Register();
    EXPECT_EQ(VisitRows(), 1);
    EXPECT_EQ(Scalar("select count(*) from IAR1 where VAA07 is null"), 0);
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 1);
    EXPECT_EQ(Text("select IAK05 from IAR1"), "YB0001");
}

// The detail rows go first, then the bill. Without a registration bill the request sends id 0 and
// an empty total.
TEST_P(OutCheckoutLogicTest, ARegistrationWithoutBillSendsZero) {
    db->Execute("delete from VAJ1 where VAI01 = 301");
    db->Execute("delete from VAI1 where VAI01 = 301");
    auto logic = ReadyToRegister();
    logic->RegistrationPage().Register();
    const auto* reg = centre->Last(InsuranceCommand::OutpatientRegister);
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(Attr(reg->request, "Root/PayInfo", "VAI01"), "0");
    EXPECT_EQ(Attr(reg->request, "Root/PayInfo", "VAI01C"), "0");
    EXPECT_EQ(Currency::Parse(Attr(reg->request, "Root/PayInfo", "IAS37")), Currency());
}

// The answer carries only IAK04, so IAR31 and IAK05 keep what was typed. The name it returns
// differs from the patient's, which gives exactly one warning.
TEST_P(OutCheckoutLogicTest, ReadingTheCardKeepsWhatTheAnswerLeavesOutAndWarnsOfAnotherName) {
    auto logic = MakeLogic();
    logic->Open(DateTime::Now());
    logic->RegistrationPage().SearchRegistration("MZ0001");
    OutCheckoutPanel& panel = logic->Panel(OutCheckoutLogic::Page::Registration);
    panel.SetValue("IAR31", Variant("MZ-77"));
    panel.SetValue("IAK05", Variant("typed"));
    centre->answers[InsuranceCommand::ReadCard] = [](int, std::string& xml) {
        xml = "<Root><PersonInfo><Ie RecordID=\"1\" PtName=\"李四\"/></PersonInfo>"
              "<IAR1><Ie RecordID=\"1\" IAK04=\"KA9\"/></IAR1></Root>";
        return CommandResult::Done;
    };
    logic->ReadCard(OutCheckoutLogic::Page::Registration);
    EXPECT_EQ(panel.Text("IAK04"), "KA9");
    EXPECT_EQ(panel.Text("IAR31"), "MZ-77");
    EXPECT_EQ(panel.Text("IAK05"), "typed");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(
        warned[0],
        "当前病人姓名：王建国，医保读卡返回姓名为:李四，不一致，请注意是否符合医保报销政策！");

    // Results other than success: 2 silent, 3 the centre's text, 0 not provided.
    const std::pair<CommandResult, const char*> results[] = {
        {CommandResult::NotHandled, "(abort)"},
        {CommandResult::Failed, "读卡失败"},
        {CommandResult::NotProvided, "保险机构不支持该业务！"}};
    for (const auto& [result, outcome] : results) {
        centre->lastError = "读卡失败";
        // The init-capture copies the result into the stored answer, which outlives this loop
        // iteration.
        centre->answers[InsuranceCommand::ReadCard] = [result = result](int, std::string&) {
            return result;
        };
        EXPECT_EQ(Outcome([&] { logic->ReadCard(OutCheckoutLogic::Page::Registration); }), outcome);
    }
}

// With no institution chosen the centre's default is asked for. A default of 0 is refused; a
// default of 2 is taken into the panel and used for the call.
TEST_P(OutCheckoutLogicTest, ReadingTheCardWithoutInstitutionAsksForTheDefault) {
    auto logic = MakeLogic();
    logic->Open(DateTime::Now());
    logic->RegistrationPage().SearchRegistration("MZ0001");
    logic->ChangeInstitution(OutCheckoutLogic::Page::Registration, 0);
    centre->defaultInstitution = 0;
    EXPECT_EQ(Outcome([&] { logic->ReadCard(OutCheckoutLogic::Page::Registration); }),
              "请选择保险机构！");
    centre->defaultInstitution = 2;
    logic->ReadCard(OutCheckoutLogic::Page::Registration);
    EXPECT_EQ(logic->Panel(OutCheckoutLogic::Page::Registration).Institution(), 2);
    EXPECT_EQ(centre->Last(InsuranceCommand::ReadCard)->institution, 2);
}

TEST_P(OutCheckoutLogicTest, SettlesTwoTickedCheckoutsAndRefundsTheSettlement) {
    auto logic = ReadyToSettle();
    // Three rows: 401, 402 and the archived 403; 404 belongs to the other patient.
    ASSERT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);
    ASSERT_TRUE(logic->SettlementPage().kbmVAK1.Locate("VAK01", Variant(CheckoutArchived)));
    // PARTS 2 marks a checkout kept in the _2 archive tables, which DetailTablesFor picks for part
    // 2.
    EXPECT_EQ(logic->SettlementPage().kbmVAK1.FieldByName("PARTS").AsInteger(), 2);
    EXPECT_EQ(
        Attr(centre->Last(InsuranceCommand::ReadCard)->request, "Root/PersonInfo", "Location"),
        "1");

    logic->SettlementPage().Settle();
    const auto* settle = centre->Last(InsuranceCommand::OutpatientSettle);
    ASSERT_NE(settle, nullptr);
    // 50 = the ticked checkouts' bills 18 + 12 + 20.
    EXPECT_EQ(Currency::Parse(Attr(settle->request, "Root/PayInfo", "IAS37")),
              Currency::FromInt(50));
    // The bill list ends with a comma after its last id; VAI01 is "0" because a settlement sends
    // no single bill.
    EXPECT_EQ(Attr(settle->request, "Root/PayInfo", "VAI01C"), "311,312,313,");
    EXPECT_EQ(Attr(settle->request, "Root/PayInfo", "VAI01"), "0");
    EXPECT_EQ(Attr(settle->request, "Root/PayInfo", "ACF01"), "1");
    EXPECT_EQ(BillList(settle->request), (std::vector<std::string>{"311", "312", "313"}));
    EXPECT_EQ(Attr(settle->request, "Root/CheckoutInfo", "AloneCall"), "1");
    EXPECT_EQ(Attr(settle->request, "Root/CheckoutInfo", "BillMode"), "1");
    EXPECT_EQ(Attr(settle->request, "Root/CheckoutInfo", "VAC01"), "201");
    EXPECT_EQ(Attr(settle->request, "Root/CheckoutInfo", "BCK03B"), "内科门诊");
    // The visit is sent as registered (1) before settlement marks it 4.
    EXPECT_EQ(Attr(settle->request, "Root/IAR1", "IAR32"), "1");
    // The notice follows the settlement.
    ASSERT_GE(centre->calls.size(), 2u);
    EXPECT_EQ(centre->calls.back().code, InsuranceCommand::OutpatientSettled);

    // AnswerLikeACentre splits 50.00 into 30.00 reimbursed, 10.00 account and 10.00 cash.
    EXPECT_EQ(informed.back(), "医保结算成功！报销总额=30.00, 账户支付=10.00, 现金支付=10.00");
    EXPECT_EQ(VisitRows(), 1);
    // The settlement reuses the one IAR1 row and sets its IAR32 to 4.
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201 and ACF01 = 1"), 4);
    EXPECT_TRUE(logic->SettlementPage().kbmVAK1.IsEmpty());
    EXPECT_EQ(logic->Panel(OutCheckoutLogic::Page::Settlement).Text("IAK05"), "");

    // Refund page: the settlement the centre stored, refunded on its own. The registration's
    // own settlement is undone with the registration, never refunded here.
    db->Execute("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAS28, IAS31, IAS37) select 999, "
                "IAR01, 0, 1, '" +
                DateTime::Now().ToDateTimeText() + "', 1, 5 from IAR1 where VAA07 = 201");
    std::string text = "  MZ0001 ";
    // The text is passed by reference and comes back trimmed.
    logic->RefundPage().SearchSettlements(text);
    EXPECT_EQ(text, "MZ0001");
    ASSERT_EQ(logic->RefundPage().kbmIAS1.RecordCount(), 1);
    EXPECT_EQ(informed.back(), "查询完毕！");
    EXPECT_EQ(logic->RefundPage().kbmIAS1.FieldByName("VAA03").AsString(), "MZ0001");
    logic->RefundPage().Refund();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "请确认是否要退费当前选择医保记录？");
    const auto* refund = centre->Last(InsuranceCommand::OutpatientRefund);
    ASSERT_NE(refund, nullptr);
    EXPECT_EQ(Attr(refund->request, "Root/RefundInfo", "AloneCall"), "1");
    // VAK01 is "0" because the stored settlement is tied to no hospital checkout.
    EXPECT_EQ(Attr(refund->request, "Root/RefundInfo", "VAK01"), "0");
    EXPECT_EQ(Attr(refund->request, "Root/RefundInfo", "VAC01"), "201");
    EXPECT_EQ(Attr(refund->request, "Root/PayInfo", "VAI01C"), "311,312,313,");
    EXPECT_EQ(Attr(refund->request, "Root/IAR1", "IAR32"), "4");
    EXPECT_EQ(informed.back(), "医保退费成功！");
    EXPECT_TRUE(logic->RefundPage().kbmIAS1.IsEmpty());
}

// Drives every command once, so each kind of request is checked against core::RequestSections.
TEST_P(OutCheckoutLogicTest, EveryRequestCarriesItsCommandsSectionsInOrder) {
    // Registration, cancellation, settlement with its notice, refund: what the centre reads.
    auto logic = ReadyToRegister();
    logic->RegistrationPage().Register();
    logic->RegistrationPage().SearchRegistration("MZ0001");
    logic->ReadCard(OutCheckoutLogic::Page::Registration);
    logic->RegistrationPage().CancelRegistration();
    logic->SettlementPage().SearchCheckouts("MZ0001", false);
    Tick(*logic, {CheckoutA});
    logic->ReadCard(OutCheckoutLogic::Page::Settlement);
    logic->SettlementPage().Settle();
    std::string text = "MZ0001";
    logic->RefundPage().SearchSettlements(text);
    logic->RefundPage().Refund();

    std::set<InsuranceCommand> sent;
    for (const ScriptedCentre::Call& call : centre->calls) {
        SCOPED_TRACE(CodeOf(call.code));
        const std::span<const std::string_view> expected = core::RequestSections(call.code);
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> sections(expected.begin(), expected.end());
        // The settlement also asks, last, to close its journal entry with its own save.
        if (call.code == InsuranceCommand::OutpatientSettle)
            sections.push_back("/Root/TransInfo");
        EXPECT_EQ(Sections(call.request), sections);
        sent.insert(call.code);
    }
    // The set shows that the script reached each of the six commands.
    EXPECT_EQ(sent, (std::set<InsuranceCommand>{
                        InsuranceCommand::ReadCard, InsuranceCommand::OutpatientRegister,
                        InsuranceCommand::OutpatientCancelRegistration,
                        InsuranceCommand::OutpatientSettle, InsuranceCommand::OutpatientSettled,
                        InsuranceCommand::OutpatientRefund}));
}

// NotHandled has a fixed text of its own, whatever lastError holds. After any failure no Settled
// notice is sent, the visit stays at 1 and the ticked list is kept.
TEST_P(OutCheckoutLogicTest, SettlementFailuresShowTheirOwnTextAndKeepTheSavedVisit) {
    struct Case {
        CommandResult result;
        const char* outcome;
    };
    const Case cases[] = {{CommandResult::NotProvided, "保险机构不支持该业务！"},
                          {CommandResult::NotHandled, "保险接口未处理医保结算，本次结算未完成！"},
                          {CommandResult::Failed, "中心网络中断"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        db->Execute("delete from IAR1");
        auto logic = ReadyToSettle();
        // An earlier call's error must not show for a result that carries none.
        centre->lastError = c.result == CommandResult::Failed ? "中心网络中断" : "旧的读卡错误";
        centre->answers[InsuranceCommand::OutpatientSettle] = [&](int, std::string&) {
            return c.result;
        };
        EXPECT_EQ(Outcome([&] { logic->SettlementPage().Settle(); }), c.outcome);
        EXPECT_EQ(centre->Last(InsuranceCommand::OutpatientSettled), nullptr);
        EXPECT_EQ(Scalar("select IAR32 from IAR1"), 1);
        EXPECT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);
    }
}

// A registration's IAR1 row (id 7) already exists for the visit. Settlement updates that row
// rather than adding one, stores the chosen disease on it and sends its registration number DJ-7.
TEST_P(OutCheckoutLogicTest, SettlementUsesTheRegistrationsInsuranceRecordWhenThereIsOne) {
    db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR25, IAR32) values "
                "(7, 0, 101, 201, 1, 'YB0001', 'DJ-7', 1)");
    auto logic = ReadyToSettle();
    logic->Panel(OutCheckoutLogic::Page::Settlement).SetValue("IAD03", Variant("J00"));
    logic->SettlementPage().Settle();
    EXPECT_EQ(VisitRows(), 1);
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where IAR01 = 7"), 4);
    EXPECT_EQ(Text("select IAD03 from IAR1 where IAR01 = 7"), "J00");
    EXPECT_EQ(Attr(centre->Last(InsuranceCommand::OutpatientSettle)->request, "Root/IAR1", "IAR25"),
              "DJ-7");
}

TEST_P(OutCheckoutLogicTest, TheSettlementListFollowsItsCurrentRowAndAppendsOnlyNewCheckouts) {
    auto logic = MakeLogic();
    logic->Open(DateTime::Now());
    // Appending before any main search is refused.
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().SearchCheckouts("MZ0001", true); }),
              "请先检索主单结算信息！");
    logic->SettlementPage().SearchCheckouts("MZ0001", false);
    ASSERT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);
    // The list opens on the first checkout, 401, whose details are its two rows, 501 and 502.
    EXPECT_EQ(logic->SettlementPage().kbmVAK1.FieldByName("VAK01").AsInteger(), CheckoutA);
    EXPECT_EQ(logic->SettlementPage().kbmVAJ1.RecordCount(), 2);
    logged.clear();
    // Moving to 403 reloads the details. Logged is cleared first, so the log check sees only this
    // load.
    ASSERT_TRUE(logic->SettlementPage().kbmVAK1.Locate("VAK01", Variant(CheckoutArchived)));
    // The archived checkout's details come from the archive tables.
    ASSERT_EQ(logic->SettlementPage().kbmVAJ1.RecordCount(), 1);
    EXPECT_EQ(logic->SettlementPage().kbmVAJ1.FieldByName("VAJ57").AsString(), "归档");
    EXPECT_EQ(logic->SettlementPage().kbmVAJ1.FieldByName("VAI04").AsString(), "SF321");
    EXPECT_TRUE(Logged(0, "加载明细"));
    EXPECT_FALSE(host->Library().HasLog(0, "加载明细")) << "only through the data port";

    // Appending the same patient's search finds no new checkouts, so the count stays 3.
    logic->SettlementPage().SearchCheckouts("MZ0001", true);
    EXPECT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);

    logic->SettlementPage().SelectAll(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(logic->SettlementPage().kbmVAK1.RowAt(i).Value("Selected").AsBool());
    logic->SettlementPage().SelectAll(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(logic->SettlementPage().kbmVAK1.RowAt(i).Value("Selected").AsBool());

    // With answerYes false the question is declined and the row is kept.
    answerYes = false;
    logic->SettlementPage().DropCurrentCheckout();
    EXPECT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 3);
    answerYes = true;
    logic->SettlementPage().kbmVAK1.First();
    logic->SettlementPage().DropCurrentCheckout();
    // The question names the checkout's first bill, SF311, and the checkout's total of 30.00;
    // after the drop the detail list is closed.
    EXPECT_EQ(questions.back(),
              "请确认是否要删除结账单据号“SF311”和结账金额为“30.00”的门诊结算单记录？");
    EXPECT_EQ(logic->SettlementPage().kbmVAK1.RecordCount(), 2);
    EXPECT_FALSE(logic->SettlementPage().kbmVAJ1.Active());
}

TEST_P(OutCheckoutLogicTest, CommandsRefuseWhatTheyCannotDo) {
    auto logic = MakeLogic();
    logic->Open(DateTime::Now());
    using Page = OutCheckoutLogic::Page;
    // Lists never loaded: nothing happens, nothing fails.
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().SelectAll(true); }), "");
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().DropCurrentCheckout(); }), "");
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().LoadDetails(); }), "");
    EXPECT_EQ(Outcome([&] { logic->RegistrationPage().SearchRegistration("   "); }), "");
    // Blank text is ignored before the picker runs, so no pick is recorded.
    EXPECT_TRUE(picks.empty());

    // Each refusal runs in order on lists that were never loaded. The date cases leave their dates
    // empty, which the Open below restores.
    const std::pair<std::function<void()>, const char*> refusals[] = {
        {[&] { logic->SettlementPage().Settle(); }, "请检索需要结算的记录"},
        {[&] { logic->RegistrationPage().Register(); }, "请检索需要的挂号记录"},
        {[&] { logic->RegistrationPage().CancelRegistration(); }, "请检索需要的退号记录"},
        {[&] { logic->ReadCard(Page::Registration); }, "请检索需要的挂号记录"},
        {[&] { logic->ReadCard(Page::Settlement); }, "请先检索门诊结算记录"},
        {[&] { logic->RefundPage().Refund(); }, "请检索需要退费的医保结算记录"},
        {[&] {
             logic->RegistrationPage().regDate = DateTime();
             logic->RegistrationPage().SearchRegistration("MZ0001");
         },
         "挂号日期不能为空！"},
        {[&] {
             logic->SettlementPage().settleEnd = DateTime();
             logic->SettlementPage().SearchCheckouts("MZ0001", false);
         },
         "挂号结束日期不能为空！"},
        {[&] {
             std::string text = "MZ";
             logic->RefundPage().refundInstitution = 0;
             logic->RefundPage().SearchSettlements(text);
         },
         "请先选择保险机构！"},
    };
    for (const auto& [call, message] : refusals)
        EXPECT_EQ(Outcome(call), message);

    logic->Open(DateTime::Now());
    logic->RegistrationPage().SearchRegistration("MZ0001");
    // No card has been read, so there is no insurance number. With a number typed, cancellation is
    // still refused because the visit has no insurance registration.
    EXPECT_EQ(Outcome([&] { logic->RegistrationPage().Register(); }), "请先医保刷卡");
    logic->Panel(Page::Registration).SetValue("IAK05", Variant("YB0001"));
    EXPECT_EQ(Outcome([&] { logic->RegistrationPage().CancelRegistration(); }),
              "当前挂号记录无医保挂号，无需医保退号！");

    // An active list with every row dropped: nothing is ticked.
    logic->SettlementPage().SearchCheckouts("MZ0001", false);
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().Settle(); }),
              "未勾选需要结算的结账记录，请先勾选！");
    // Dropping every row leaves an active but empty list, which Settle still refuses and
    // DropCurrentCheckout passes over silently.
    while (!logic->SettlementPage().kbmVAK1.IsEmpty())
        logic->SettlementPage().DropCurrentCheckout();
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().Settle(); }),
              "未勾选需要结算的结账记录，请先勾选！");
    EXPECT_EQ(Outcome([&] { logic->SettlementPage().DropCurrentCheckout(); }), "");

    // A settlement linked to a hospital checkout is not refunded on its own.
    db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAR32) values "
                "(9, 1, 101, 201, 1, 4)");
    db->Execute("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAS31, IAS28, VAK01) values "
                "(5, 9, 1, 1, 1, '" +
                DateTime::Now().ToDateTimeText() + "', 401)");
    std::string text = "MZ0001";
    logic->RefundPage().refundInstitution = 1;
    logic->RefundPage().SearchSettlements(text);
    EXPECT_EQ(Outcome([&] { logic->RefundPage().Refund(); }),
              "当前选择的医保结算记录有关联HIS结账记录(VAK01=401)，不能单独退费！");
    // Nothing found in the chosen days.
    logic->RefundPage().refundStart = logic->RefundPage().refundEnd = DateTime::Now().AddDays(-3);
    EXPECT_EQ(
        Outcome([&] { logic->RefundPage().SearchSettlements(text); }),
        "未查找到病人(姓名：王建国, 门诊号：MZ0001)收费记录，请确认查询起止日期范围是否正确！");
}

TEST_P(OutCheckoutLogicTest, TheDiseasePickerFillsCodeAndName) {
    auto logic = MakeLogic();
    logic->Open(DateTime::Now());
    // Blank text moves the focus to the disease name cell and picks nothing.
    logic->PickDisease(OutCheckoutLogic::Page::Settlement, "  ");
    EXPECT_EQ(focused, std::vector<std::string>{"cvg_Insure_MZJS.IAD04"});
    // "高血压" matches 原发性高血压, so both its code and its name are filled.
    logic->PickDisease(OutCheckoutLogic::Page::Settlement, "高血压");
    OutCheckoutPanel& panel = logic->Panel(OutCheckoutLogic::Page::Settlement);
    EXPECT_EQ(panel.Text("IAD03"), "I10");
    EXPECT_EQ(panel.Text("IAD04"), "原发性高血压");
    logic->ChangeInstitution(OutCheckoutLogic::Page::Settlement, 0);
    EXPECT_EQ(Outcome([&] { logic->PickDisease(OutCheckoutLogic::Page::Settlement, "J"); }),
              "请选择保险机构！");
}

// Every TEST_P of this suite runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, OutCheckoutLogicTest, ::testing::Values("sqlite", "postgresql"));

TEST(OutCheckoutDetailTables, ReplacesTheViewNamesByTheCheckoutsTables) {
    // The view names differ in case and also appear inside the SQL comment, so the replacement is
    // checked to ignore case and to reach comments too.
    const std::string text = "select * from v_vaj_full j join V_VAI_Full i on 1=1 -- V_VAJ_FULL";
    EXPECT_EQ(outcheckout::DetailTablesFor(text, 1),
              "select * from VAJ1 j join VAI1 i on 1=1 -- VAJ1");
    EXPECT_EQ(outcheckout::DetailTablesFor(text, 2),
              "select * from VAJ1_2 j join VAI1_2 i on 1=1 -- VAJ1_2");
    // Only parts 1 and 2 have tables; any other part returns the text unchanged.
    EXPECT_EQ(outcheckout::DetailTablesFor(text, 0), text);
    EXPECT_EQ(outcheckout::DetailTablesFor(text, 3), text);
}

TEST(OutCheckoutPanelTest, ClearingKeepsThePersonCategory) {
    OutCheckoutPanel panel;
    panel.SetValue("IAA01", Variant(3));
    panel.SetValue("IAR43", Variant("退休"));
    panel.SetValue("IAK05", Variant("YB1"));
    panel.SetValue("IAR33", Variant("12.5"));
    // An empty string is stored as null, and "12.5" is stored as the currency 125000.
    panel.SetValue("IAR01", Variant(""));
    EXPECT_EQ(panel.Value("IAR33").AsCurrency(), Currency::FromScaled(125000));
    EXPECT_TRUE(panel.Value("IAR01").IsNull());
    // Clear resets the institution, the insurance number and the amounts, but keeps the person
    // category IAR43.
    panel.Clear();
    EXPECT_EQ(panel.Institution(), 0);
    EXPECT_EQ(panel.Text("IAR43"), "退休");
    EXPECT_EQ(panel.Text("IAK05"), "");
    EXPECT_EQ(panel.Value("IAR33").AsCurrency(), Currency());
    EXPECT_FALSE(panel.HasInsuranceNumber());
    EXPECT_EQ(panel.Rows().size(), 19u);
    // RowOf ignores case: "iar01" finds IAR01 at row 18, the last of 19.
    EXPECT_EQ(panel.RowOf("iar01"), 18);
}

} // namespace
} // namespace vx::test
