// The demo centre as one hospital's workstations share it: where it lives, what it refuses,
// and that a settlement moves the centre's money and the hospital's IAS1 row together.
#include "drivers/demo/DemoCentreFixture.h"

#include "DemoState.h"
#include "db/ConnectionString.h"
#include "errors/VxError.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Checks where the demo centre is placed for a given hospital connection, and then, on each
// backend, how workstations of one hospital share the centre for outpatient settlement and refund.
// Each parameterised test starts one or more workstations with their own host homes, sends
// checkout or refund XML through Workstation::Run, and reads the answer's PayInfo attributes. It
// then checks the centre's ledger joined with the hospital's IAS1 rows and the insured persons'
// balances. Refusals must leave the ledger, IAS1 and balances as they were, and a refund must name
// its settlement by serial, visit and institution.
TEST(CentreLocationTest, TheCentreLivesBesideOrInTheHospitalDatabase) {
    struct Case {
        const char* hospital;
        const char* setting;
        demo::CentreLocation expected;
    };
    // Each expectation lists connectionText, attachFile, schema and hospital in that order. With
    // no hospital text, the centre is VXSI_Demo.db under the working folder "/w" and hospital is
    // false. A SQLite hospital gets an attached file beside its database: "/h/VXSI_Demo.db" by
    // default, "centre/c.db" resolved against the hospital's folder to "/h/centre/c.db", and an
    // absolute setting kept as given. An in-memory hospital falls back to the working folder.
    // PostgreSQL uses a schema instead of a file, with the setting trimmed (" centre_1 " becomes
    // "centre_1").
    const Case cases[] = {
        {"", "", {"sqlite:/w/VXSI_Demo.db", "", "", false}},
        {"sqlite:/h/demo.db", "", {"sqlite:/h/demo.db", "/h/VXSI_Demo.db", "vxsi_centre", true}},
        {"Provider=SQLite;Data Source=/h/demo.db",
         "centre/c.db",
         {"Provider=SQLite;Data Source=/h/demo.db", "/h/centre/c.db", "vxsi_centre", true}},
        {"sqlite:/h/demo.db", "/srv/c.db", {"sqlite:/h/demo.db", "/srv/c.db", "vxsi_centre", true}},
        {"sqlite::memory:", "", {"sqlite::memory:", "/w/VXSI_Demo.db", "vxsi_centre", true}},
        {"postgresql://u@db/h", "", {"postgresql://u@db/h", "", "", true}},
        {"postgresql://u@db/h", " centre_1 ", {"postgresql://u@db/h", "", "centre_1", true}},
    };
    for (const Case& c : cases) {
        const demo::CentreLocation got = demo::ResolveCentreLocation({c.hospital}, c.setting, "/w");
        EXPECT_EQ(got.connectionText, c.expected.connectionText) << c.hospital;
        EXPECT_EQ(got.attachFile, c.expected.attachFile) << c.hospital << " " << c.setting;
        EXPECT_EQ(got.schema, c.expected.schema) << c.hospital << " " << c.setting;
        EXPECT_EQ(got.hospital, c.expected.hospital) << c.hospital;
        // Resolving must only compute paths; the test relies on "/w" and "/h" not existing on the
        // machine.
        EXPECT_FALSE(fs::exists("/w") || fs::exists("/h")) << "resolving creates nothing";
    }
    // Schema settings that are not a plain identifier (a dot, a statement separator, a leading
    // digit) must throw VxError rather than reach SQL.
    for (const char* schema : {"a.b", "x;drop table IAS1", "1abc"})
        EXPECT_THROW(demo::ResolveCentreLocation({"postgresql://u@db/h"}, schema, "/w"), VxError)
            << schema;
}

// Each workstation has its own host home and connection, so a serial can only be unique across
// them if the centre hands it out from shared storage.
TEST_P(DemoCentreTest, TwoWorkstationsShareOneCentreAndItsSerials) {
    auto first = StartWorkstation("ws1");
    auto second = StartWorkstation("ws2");
    CheckoutRequest wang;
    CheckoutRequest li;
    li.card = LiCard;
    li.visit = "7";
    li.bills = {"70"};
    const auto a = first->Run(InsuranceCommand::OutpatientSettle, wang.Xml());
    const auto b = second->Run(InsuranceCommand::OutpatientSettle, li.Xml());
    ASSERT_EQ(a->result, CommandResult::Done) << a->error;
    ASSERT_EQ(b->result, CommandResult::Done) << b->error;
    EXPECT_NE(a->Attr("PayInfo", "IAS12"), b->Attr("PayInfo", "IAS12"));
    // A refund at the second workstation finds the first one's settlement and touches no other.
    const auto refunded = second->Run(InsuranceCommand::OutpatientRefund,
                                      RefundXml(a->Attr("PayInfo", "IAS12"), "6"));
    // The refund is sent from the workstation that did not make the settlement.
    ASSERT_EQ(refunded->result, CommandResult::Done) << refunded->error;
    const std::vector<LedgerRow> rows = Ledger();
    ASSERT_EQ(rows.size(), 2u);
    // Two rows: one still settled (state 1) and the refunded one (state 3).
    EXPECT_EQ(rows[0].state + rows[1].state, 1 + 3);
    ExpectCentreAndHospitalAgree();
    // The centre must not live in a workstation's work folder; for SQLite it sits beside the
    // hospital database, as the location test expects.
    EXPECT_FALSE(fs::exists(folder / "ws1" / "work" / "VXSI_Demo.db"));
    if (GetParam() == "sqlite") {
        const fs::path hospital =
            db::ConnectionString::FromText(database->ConnectionText()).Get("Data Source");
        const fs::perms perms = fs::status(hospital.parent_path() / "VXSI_Demo.db").permissions();
        // Only owner bits may remain on the centre file; any group or other permission fails the
        // check.
        EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << "the insured persons' data is its owner's only";
    }
}

// Bills 63 and 64 are settled, then the same request and an overlapping one ({65, 64}) must be
// refused. In each case the error names the first bill of the request that the centre already
// holds: 63 in the first and 64 in the second, since 65 was never settled.
TEST_P(DemoCentreTest, TheSameBillsAreSettledOnceUntilRefunded) {
    auto station = StartWorkstation();
    CheckoutRequest request;
    request.bills = {"63", "64"};
    const auto first = station->Run(InsuranceCommand::OutpatientSettle, request.Xml());
    ASSERT_EQ(first->result, CommandResult::Done) << first->error;
    const std::string serial = first->Attr("PayInfo", "IAS12");
    CheckoutRequest overlapping;
    overlapping.bills = {"65", "64"};
    const std::pair<CheckoutRequest, const char*> again[] = {{request, "63"}, {overlapping, "64"}};
    for (const auto& [refused, bill] : again) {
        const auto answer = station->Run(InsuranceCommand::OutpatientSettle, refused.Xml());
        EXPECT_EQ(answer->result, CommandResult::Failed) << bill;
        // The message quotes the serial of the settlement that holds the bill, so a workstation
        // can tell which one to refund.
        EXPECT_EQ(answer->error, "单据(VAI01=" + std::string(bill) + ")已在医保中心结算(流水号" +
                                     serial + ")，不能重复结算！");
    }
    // Once refunded, the bills are free again and the identical request settles.
    ASSERT_EQ(station->Run(InsuranceCommand::OutpatientRefund, RefundXml(serial, "6"))->result,
              CommandResult::Done);
    EXPECT_EQ(station->Run(InsuranceCommand::OutpatientSettle, request.Xml())->result,
              CommandResult::Done)
        << "refunded bills may be settled";
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoCentreTest, AFailingHospitalWriteLeavesNothingBehind) {
    auto station = StartWorkstation();
    // Reading the card first puts the patient's record in place, so the settlement fails only at
    // the hospital write.
    ASSERT_EQ(
        station
            ->Run(InsuranceCommand::ReadCard, "<Root><PersonInfo><Ie RecordID=\"1\" IDNumber=\"" +
                                                  std::string(WangId) + "\"/></PersonInfo></Root>")
            ->result,
        CommandResult::Done);
    // IAS1 refuses the row only when the centre has already done its part.
    database->Connection().Execute("alter table IAS1 rename to IAS1_Away");
    const auto failed = station->Run(InsuranceCommand::OutpatientSettle, CheckoutRequest().Xml());
    // IAS1 is restored right after the one call, so the later checks and the retry see the normal
    // table.
    database->Connection().Execute("alter table IAS1_Away rename to IAS1");
    EXPECT_EQ(failed->result, CommandResult::Failed);
    // rfind at position 0 checks that the error starts with this text; details may follow.
    EXPECT_EQ(failed->error.rfind("写入医院结算记录失败，医保中心未结算", 0), 0u) << failed->error;
    // The centre's part is undone: no settlement remains and the balance is back at its seed of
    // 1523.6.
    EXPECT_TRUE(Ledger().empty());
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));
    const auto retried = station->Run(InsuranceCommand::OutpatientSettle, CheckoutRequest().Xml());
    EXPECT_EQ(retried->result, CommandResult::Done)
        << "the bills are not held by the failed attempt";
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoCentreTest, NewHospitalKeysComeFromCoreNewId) {
    auto station = StartWorkstation();
    // The counter for IAS1.IAS01 starts at 500, so the next key must come from it and not from the
    // table's own maximum.
    database->Connection().Execute("insert into Core_KeyCounter (TableName, ColumnName, LastID) "
                                   "values ('IAS1', 'IAS01', 500)");
    ASSERT_EQ(station->Run(InsuranceCommand::OutpatientSettle, CheckoutRequest().Xml())->result,
              CommandResult::Done);
    // Only one IAS1 row exists, so this reads its key: 500 + 1.
    EXPECT_EQ(Scalar("select IAS01 from IAS1"), 501);
    EXPECT_EQ(Scalar("select LastID from Core_KeyCounter where TableName = 'IAS1'"), 501);
}

TEST_P(DemoCentreTest, InvalidRequestsAreRefusedBeforeAnythingIsWritten) {
    auto station = StartWorkstation();
    struct Case {
        const char* what;
        CheckoutRequest request;
        std::string error;
    };
    // Each case starts from the default request and changes one field, so only that field can
    // cause the refusal.
    auto with = [](auto change) {
        CheckoutRequest request;
        change(request);
        return request;
    };
    // One character over the 20-character limit named in the expected message.
    const std::string longName(21, 'x');
    std::string longBills;
    // Chunks of 8 characters are appended until the text passes 255: after 31 chunks it is 248
    // long, and the 32nd makes it 256.
    while (longBills.size() <= 255)
        longBills += "1234567,";
    const Case cases[] = {
        {"no visit", with([](auto& r) { r.visit.clear(); }), "请求缺少就诊ID(VAC01)"},
        {"decimal visit", with([](auto& r) { r.visit = "6.9"; }),
         "就诊ID(VAC01)不是有效的整数: 6.9"},
        {"exponent visit", with([](auto& r) { r.visit = "1e1"; }),
         "就诊ID(VAC01)不是有效的整数: 1e1"},
        {"decimal bill", with([](auto& r) { r.bills = {"63.5"}; }),
         "单据ID(VAI01)不是有效的整数: 63.5"},
        {"no bills", with([](auto& r) { r.bills.clear(); }),
         "结算请求没有要结算的单据(CheckoutInfo/VAIList)"},
        {"bill twice", with([](auto& r) {
             // A bill listed twice in one request is refused before the centre looks up any bill.
             r.bills = {"63", "63"};
         }),
         "结算请求中单据(VAI01=63)出现了两次"},
        {"no total", with([](auto& r) { r.total.clear(); }), "结算请求缺少结算总额(IAS37)"},
        {"negative total", with([](auto& r) { r.total = "-1"; }), "结算总额(IAS37)不能为负数: -1"},
        {"text total", with([](auto& r) { r.total = "abc"; }),
         "结算总额(IAS37)不是有效的金额: abc"},
        {"huge total", with([](auto& r) { r.total = "99999999999999"; }),
         "结算总额(IAS37)超出医保中心允许的金额范围(9999999999元以内): 99999999999999"},
        {"operator id", with([](auto& r) { r.operatorId = "abc"; }),
         "操作员ID(BCE01)不是有效的整数: abc"},
        {"operator name", with([&](auto& r) { r.operatorName = longName; }),
         "操作员姓名(BCE03)超过20个字符，医院结算记录无法保存: " + longName},
        {"bill list", with([&](auto& r) { r.billText = longBills; }),
         "结算单据列表(VAI01C)超过255个字符，医院结算记录无法保存: " + longBills},
    };
    for (const Case& c : cases) {
        const auto answer = station->Run(InsuranceCommand::OutpatientSettle, c.request.Xml());
        EXPECT_EQ(answer->result, CommandResult::Failed) << c.what;
        EXPECT_EQ(answer->error, c.error) << c.what;
    }
    // A registration whose visit is written with an exponent must be refused like the checkout's
    // "1e1" case.
    const std::string registration = "<Root><RegInfo><Ie RecordID=\"1\" VAC01=\"1e1\"/></RegInfo>"
                                     "<IAR1><Ie RecordID=\"1\" IAK04=\"YB3101000001\"/></IAR1>"
                                     "</Root>";
    const struct {
        const char* what;
        InsuranceCommand code;
        std::string request;
        std::string error;
    } others[] = {
        {"refund without serial", InsuranceCommand::OutpatientRefund, RefundXml("", "6"),
         "退费请求没有指明要退的结算(中心结算流水号IAS12)"},
        {"refund without visit", InsuranceCommand::OutpatientRefund, RefundXml("JS1000000001", ""),
         "请求缺少就诊ID(VAC01)"},
        {"refund, decimal visit", InsuranceCommand::OutpatientRefund,
         RefundXml("JS1000000001", "6.0"), "就诊ID(VAC01)不是有效的整数: 6.0"},
        {"refund, unknown", InsuranceCommand::OutpatientRefund, RefundXml("JS1000000001", "6"),
         "医保中心没有该结算记录(流水号:JS1000000001，就诊ID:6)，无法退费！"},
        {"registration, exponent visit", InsuranceCommand::OutpatientRegister, registration,
         "就诊ID(VAC01)不是有效的整数: 1e1"},
    };
    for (const auto& c : others) {
        const auto answer = station->Run(c.code, c.request);
        EXPECT_EQ(answer->result, CommandResult::Failed) << c.what;
        EXPECT_EQ(answer->error, c.error) << c.what;
    }
    // After every refusal, nothing was written on either side and the seeded balance is untouched.
    EXPECT_TRUE(Ledger().empty());
    EXPECT_EQ(Scalar("select count(*) from IAS1"), 0);
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));
}

TEST_P(DemoCentreTest, ARefundNamesItsSettlementFully) {
    auto station = StartWorkstation();
    const auto settled = station->Run(InsuranceCommand::OutpatientSettle, CheckoutRequest().Xml());
    ASSERT_EQ(settled->result, CommandResult::Done) << settled->error;
    const std::string serial = settled->Attr("PayInfo", "IAS12");
    // The serial is right but the visit is 7 instead of 6, so the refund must not match.
    const auto otherVisit =
        station->Run(InsuranceCommand::OutpatientRefund, RefundXml(serial, "7"));
    EXPECT_EQ(otherVisit->result, CommandResult::Failed);
    // The last argument sends the refund for institution 2, whose settlements do not include this
    // one.
    EXPECT_EQ(station->Run(InsuranceCommand::OutpatientRefund, RefundXml(serial, "6"), 2)->result,
              CommandResult::Failed)
        << "other institution";
    // Neither mismatched refund touched the settlement; it is still in state 1.
    EXPECT_EQ(Ledger().at(0).state, 1);
    EXPECT_EQ(station->Run(InsuranceCommand::OutpatientRefund, RefundXml(serial, "6"))->result,
              CommandResult::Done);
    ExpectCentreAndHospitalAgree();
}

TEST_P(DemoCentreTest, CashNeverCarriesPartsOfAFen) {
    auto station = StartWorkstation();
    CheckoutRequest request;
    // Digits below a fen are dropped before the total is split: 10.0049 is settled as 10.
    request.total = "10.0049";
    const auto answer = station->Run(InsuranceCommand::OutpatientSettle, request.Xml());
    ASSERT_EQ(answer->result, CommandResult::Done) << answer->error;
    EXPECT_EQ(answer->Attr("PayInfo", "IAS37"), "10");
    // The 10 splits into 7 and 3 with no remainder, so the cash part is 0 and not 0.0049.
    EXPECT_EQ(answer->Attr("PayInfo", "IAS45"), "7");
    EXPECT_EQ(answer->Attr("PayInfo", "IAS46"), "3");
    EXPECT_EQ(answer->Attr("PayInfo", "IAS40"), "0");
}

// Each DemoCentreTest case runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DemoCentreTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
