// The demo centre's inpatient side: a stay is registered, its fees uploaded from the hospital
// database, estimated and settled for exactly what was uploaded, cancelled once and settled
// again; whatever is refused leaves the centre, the account and the hospital's rows as they were.
#include "drivers/demo/DemoCentreFixture.h"

#include "db/Query.h"

namespace vx::test {
namespace {

// The six inpatient commands. The failure-setting test runs each one with a failure configured and
// asks the driver whether it offers it, and the invalid-request test sends each one a bare Root.
constexpr InsuranceCommand InpatientCommands[] = {
    InsuranceCommand::InpatientRegister, InsuranceCommand::InpatientCancelRegistration,
    InsuranceCommand::UploadFees,        InsuranceCommand::PreCheckout,
    InsuranceCommand::InpatientSettle,   InsuranceCommand::InpatientRefund};

// Fixture run once per backend name (see the instantiation at the end). Each test starts with one
// seeded stay and a started workstation held in station.
class DemoInpatientTest : public DemoCentreTest {
protected:
    // When the base fixture reports the test as skipped, nothing is seeded and station stays null.
    // The stay is seeded before the workstation starts, so the workstation meets a database that
    // already holds it.
    void SetUp() override {
        DemoCentreTest::SetUp();
        if (IsSkipped())
            return;
        SeedStay();
        station = StartWorkstation();
    }
    void TearDown() override {
        // The workstation is released before the base teardown runs, so it is gone before the
        // fixture's own cleanup.
        station.reset();
        DemoCentreTest::TearDown();
    }

    // The request XML is built for the given command from request. Most calls pass the default
    // StayRequest, and tests vary one input by changing a single field on a copy.
    std::unique_ptr<Answer> Run(InsuranceCommand code, const StayRequest& request = {}) {
        return station->Run(code, request.Xml(code));
    }
    /// Registers the stay and uploads its fees; the registration number.
    std::string RegisterAndUpload() {
        // Uses EXPECT rather than ASSERT, so a failed step is reported but the caller carries on
        // with whatever IAR25 the register answer holds.
        const auto registered = Run(InsuranceCommand::InpatientRegister);
        EXPECT_EQ(registered->result, CommandResult::Done) << registered->error;
        const auto uploaded = Run(InsuranceCommand::UploadFees);
        EXPECT_EQ(uploaded->result, CommandResult::Done) << uploaded->error;
        return registered->Attr("IAR1", "IAR25");
    }
    /// Rows of a centre table.
    std::int64_t CentreCount(const std::string& table, const std::string& condition = "1 = 1") {
        // condition is pasted in as SQL text, and the default 1 = 1 counts every row.
        return CentreScalar("select count(*) from {" + table + "} where " + condition);
    }
    std::int64_t HospitalCount(const std::string& table, const std::string& condition = "1 = 1") {
        // Like CentreCount but against the hospital database through Scalar, with the table name
        // used as given.
        return Scalar("select count(*) from " + table + " where " + condition);
    }

    std::unique_ptr<Workstation> station;
};

// A missing or unparseable attribute records a failure and yields a default Currency. The calling
// comparison still runs, so one absent field does not abort the test.
Currency Amount(const Answer& answer, const char* section, const char* name) {
    const std::optional<Currency> value = Currency::Parse(answer.Attr(section, name));
    EXPECT_TRUE(value) << section << "/" << name << " missing";
    return value.value_or(Currency());
}

TEST_P(DemoInpatientTest, AStayIsSettledForItsUploadedFeesCancelledOnceAndSettledAgain) {
    // The dereference assumes StayTotal parses. It is the total of the three seeded fees.
    const Currency total = *Currency::Parse(StayTotal);
    const auto registered = Run(InsuranceCommand::InpatientRegister);
    ASSERT_EQ(registered->result, CommandResult::Done) << registered->error;
    const std::string regNo = registered->Attr("IAR1", "IAR25");
    EXPECT_FALSE(regNo.empty());
    // IAR32 is "1" after registering; the cancellation test shows it becomes "2" once cancelled.
    EXPECT_EQ(registered->Attr("IAR1", "IAR32"), "1");
    // The update of a registration keeps its number.
    EXPECT_EQ(Run(InsuranceCommand::InpatientRegister)->Attr("IAR1", "IAR25"), regNo);

    // Settling before any upload must fail and report that the three seeded fees are not yet
    // uploaded.
    const auto early = Run(InsuranceCommand::InpatientSettle);
    EXPECT_EQ(early->result, CommandResult::Failed);
    EXPECT_NE(early->error.find("3条费用明细尚未上传"), std::string::npos) << early->error;

    ASSERT_EQ(Run(InsuranceCommand::UploadFees)->result, CommandResult::Done);
    // After the upload all three IAQ1 rows carry IAQ02 = 1, and statement 2230 still lists no
    // settlement for the stay.
    EXPECT_EQ(Scalar("select count(*) from IAQ1 where IAQ02 = 1"), 3);
    EXPECT_EQ(StatementRows(2230, {1, StayId}).size(), 0u);

    const auto estimate = Run(InsuranceCommand::PreCheckout);
    ASSERT_EQ(estimate->result, CommandResult::Done) << estimate->error;
    EXPECT_EQ(Amount(*estimate, "Data", "TotalAmount"), total);
    // The three RegInfo amounts must add up to the same total, compared exactly as Currency.
    EXPECT_EQ(Amount(*estimate, "RegInfo", "VBM08") + Amount(*estimate, "RegInfo", "VBM09") +
                  Amount(*estimate, "RegInfo", "VBM10"),
              total);
    EXPECT_EQ(estimate->document.child("Root").child("FieldDefs").select_nodes("Ie").size(), 5u);

    StayRequest checkout;
    // settleAmount must equal the uploaded total; the invalid-request test shows 355.36 is
    // refused.
    checkout.settleAmount = StayTotal;
    const auto settled = Run(InsuranceCommand::InpatientSettle, checkout);
    ASSERT_EQ(settled->result, CommandResult::Done) << settled->error;
    const Currency fund = Amount(*settled, "PayInfo", "IAS45");
    const Currency account = Amount(*settled, "PayInfo", "IAS46");
    const Currency cash = Amount(*settled, "PayInfo", "IAS40");
    // The three parts must add up exactly, so no rounding remainder is lost. Worked: 355.35 × 0.7
    // = 248.745, which rounds to 248.75 for the fund, and the remaining 106.60 falls to account
    // and cash.
    EXPECT_EQ(fund + account + cash, total);
    EXPECT_EQ(fund, *Currency::Parse("248.75")); // 在职: 70 % rounded to the fen
    // The balance drops from 1523.6 by exactly the account part.
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6") - account);
    const auto rows = StatementRows(2230, {1, StayId});
    ASSERT_EQ(rows.size(), 1u);
    // The one statement row ties back to the answer: its serial is IAS12, and its returned amount
    // is fund plus account, leaving cash out.
    EXPECT_EQ(rows[0].at("医保结算号"), settled->Attr("PayInfo", "IAS12"));
    EXPECT_EQ(*Currency::Parse(rows[0].at("本次结算总额")), total);
    EXPECT_EQ(*Currency::Parse(rows[0].at("医保返回费用总额")), fund + account);
    EXPECT_EQ(rows[0].at("保险就诊登记ID"), "1");
    EXPECT_EQ(rows[0].at("结算类型"), "0");

    // All three fees now point at the hospital settlement row through IAS01, which is what makes
    // the second settle below refuse.
    EXPECT_EQ(HospitalCount("IAQ1", "IAS01 = " + rows[0].at("ID")), 3) << "fees settled";
    const auto twice = Run(InsuranceCommand::InpatientSettle, checkout);
    EXPECT_EQ(twice->result, CommandResult::Failed);
    EXPECT_NE(twice->error.find("已在医保中心结算"), std::string::npos) << twice->error;

    StayRequest refund;
    // A refund needs both the centre serial IAS12 and the hospital settlement ID.
    refund.serial = settled->Attr("PayInfo", "IAS12");
    refund.settlementId = rows[0].at("ID");
    ASSERT_EQ(Run(InsuranceCommand::InpatientRefund, refund)->result, CommandResult::Done);
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));
    // The hospital settlement row is kept and marked IAS31 = 3 instead of being deleted.
    EXPECT_EQ(Scalar("select IAS31 from IAS1 where IAS12 = '" + refund.serial + "'"), 3);
    EXPECT_EQ(HospitalCount("IAQ1", "IAS01 is not null"), 0) << "fees free again";
    // The refused second refund must also leave the balance unchanged, so the account is never
    // credited twice.
    const auto again = Run(InsuranceCommand::InpatientRefund, refund);
    EXPECT_EQ(again->result, CommandResult::Failed);
    EXPECT_NE(again->error.find("不能重复取消"), std::string::npos) << again->error;
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));

    // A cancelled settlement blocks neither the window's list nor the next settlement.
    EXPECT_EQ(StatementRows(2230, {1, StayId}).size(), 0u);
    const auto resettled = Run(InsuranceCommand::InpatientSettle, checkout);
    ASSERT_EQ(resettled->result, CommandResult::Done) << resettled->error;
    // The new settlement gets a fresh serial, distinct from the cancelled one.
    EXPECT_NE(resettled->Attr("PayInfo", "IAS12"), refund.serial);
    EXPECT_EQ(StatementRows(2230, {1, StayId}).size(), 1u);
    // The cancelled settlement stays on both sides, leaving two centre rows and two hospital rows
    // with ACF01 = 2.
    EXPECT_EQ(CentreCount("DemoInptSettle"), 2);
    EXPECT_EQ(HospitalCount("IAS1", "ACF01 = 2"), 2);
}

TEST_P(DemoInpatientTest, FeesChangedAfterTheUploadAreRefusedUntilUploadedAgain) {
    RegisterAndUpload();
    // A fourth fee of 44.65 is added after the upload, so settling sees exactly one fee not
    // uploaded.
    AddStayFee(4, "44.65");
    const auto added = Run(InsuranceCommand::InpatientSettle);
    EXPECT_EQ(added->result, CommandResult::Failed);
    EXPECT_NE(added->error.find("1条费用明细尚未上传"), std::string::npos) << added->error;
    // Fee row 2 gets VAJ05 = 3, the row the comment below calls refunded, and the next upload
    // takes it back out of the centre.
    database->Connection().Execute("update VAJ1 set VAJ05 = 3 where VAJ01 = 2");
    ASSERT_EQ(Run(InsuranceCommand::UploadFees)->result, CommandResult::Done);
    // The refunded row went back out of the centre; the new one came in: 355.35 - 200.25 + 44.65.
    StayRequest checkout;
    checkout.settleAmount = StayTotal;
    // StayTotal is now stale: 355.35 − 200.25 + 44.65 = 199.75, so settling for the old amount is
    // refused and 199.75 is accepted.
    const auto stale = Run(InsuranceCommand::InpatientSettle, checkout);
    EXPECT_EQ(stale->result, CommandResult::Failed);
    EXPECT_NE(stale->error.find("不符"), std::string::npos) << stale->error;
    checkout.settleAmount = "199.75";
    const auto settled = Run(InsuranceCommand::InpatientSettle, checkout);
    ASSERT_EQ(settled->result, CommandResult::Done) << settled->error;
    EXPECT_EQ(Amount(*settled, "PayInfo", "IAS37"), *Currency::Parse("199.75"));
    // A settled stay takes no more fees.
    const auto late = Run(InsuranceCommand::UploadFees);
    EXPECT_EQ(late->result, CommandResult::Failed);
    EXPECT_NE(late->error.find("请先取消结算"), std::string::npos) << late->error;
    // After the refused upload the stay's IAJ05 is back to ',', so a failing upload does not keep
    // its lock.
    EXPECT_EQ(Scalar("select count(*) from IAJ1 where IAJ05 = ','"), 1) << "no lock is left";
}

TEST_P(DemoInpatientTest, AFailingHospitalWriteLeavesTheStayUnsettled) {
    RegisterAndUpload();
    // IAS1 refuses the row only when the centre has already done its part.
    database->Connection().Execute("alter table IAS1 rename to IAS1_Away");
    const auto failed = Run(InsuranceCommand::InpatientSettle);
    database->Connection().Execute("alter table IAS1_Away rename to IAS1");
    EXPECT_EQ(failed->result, CommandResult::Failed);
    // The error must start with this text. No centre settlement and an unchanged balance show the
    // centre's part was undone.
    EXPECT_EQ(failed->error.rfind("写入医院结算记录失败，医保中心未结算", 0), 0u) << failed->error;
    EXPECT_EQ(CentreCount("DemoInptSettle"), 0);
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));
    const auto retried = Run(InsuranceCommand::InpatientSettle);
    ASSERT_EQ(retried->result, CommandResult::Done) << "the stay is not held by the failed attempt";
    // Exactly one IAS1 row with IAS31 = 1 carries the retried serial.
    EXPECT_EQ(
        HospitalCount("IAS1", "IAS31 = 1 and IAS12 = '" + retried->Attr("PayInfo", "IAS12") + "'"),
        1);
}

TEST_P(DemoInpatientTest, AnUploadWaitsForTheStaysLockWhichTheReleaseStatementFrees) {
    Run(InsuranceCommand::InpatientRegister);
    // IAJ05 holds a comma-delimited list of entries. While this stay is listed, the upload is
    // refused and nothing reaches DemoInptFee.
    database->Connection().Execute("update IAJ1 set IAJ05 = ',7,900001,' where IAJ01 = 1");
    const auto locked = Run(InsuranceCommand::UploadFees);
    EXPECT_EQ(locked->result, CommandResult::Failed);
    EXPECT_NE(locked->error.find("正在其他工作站上传"), std::string::npos) << locked->error;
    EXPECT_EQ(CentreCount("DemoInptFee"), 0);
    // Running statement 2383 for the stay frees its entry, and the retried upload goes through.
    RunStatement(2383, {1, StayId});
    ASSERT_EQ(Run(InsuranceCommand::UploadFees)->result, CommandResult::Done);
    EXPECT_EQ(CentreCount("DemoInptFee"), 3);
    // The upload gives its lock back and leaves the other stay's.
    {
        db::Query value(database->Connection());
        value.SetText("select IAJ05 from IAJ1 where IAJ01 = 1");
        value.Open();
        ASSERT_TRUE(value.Next());
        // After the upload only ',7,' is left, so the upload removed its own entry and kept the
        // other one.
        EXPECT_EQ(value.Value(0).AsText(), ",7,");
    }
    // Without the parameter the first upload creates it.
    database->Connection().Execute("delete from IAJ1");
    ASSERT_EQ(Run(InsuranceCommand::UploadFees)->result, CommandResult::Done);
    EXPECT_EQ(Scalar("select count(*) from IAJ1 where IAJ05 = ','"), 1);
}

TEST_P(DemoInpatientTest, InvalidRequestsAreRefusedBeforeAnythingIsWritten) {
    const std::string regNo = RegisterAndUpload();
    struct Case {
        InsuranceCommand code;
        StayRequest request;
        const char* error;
    };
    // Each StayRequest starts from the defaults with one field changed. noSerial keeps the
    // defaults, so the default carries no serial.
    StayRequest noStay, badStay, unknownCard, otherInstitution, mid, badAmount, noIar01, wrongRegNo,
        otherAmount, noSerial, unknownSerial, negative;
    noStay.stay = "";
    badStay.stay = "6.9";
    unknownCard.card = "YB0000000000";
    unknownCard.idNumber = "";
    otherInstitution.card = "YB3102000004";
    otherInstitution.idNumber = "";
    mid.mid = "1";
    badAmount.settleAmount = "12,5";
    negative.settleAmount = "-1";
    noIar01.iar01 = "";
    wrongRegNo.regNo = "ZY000000000";
    otherAmount.settleAmount = "355.36";
    unknownSerial.serial = "ZJ9999999999";
    StayRequest otherStay;
    otherStay.stay = "900002";
    // Each expected text only needs to be a substring of the answer's error.
    const Case cases[] = {
        {InsuranceCommand::InpatientRegister, noStay, "住院登记ID(VAE01)"},
        {InsuranceCommand::InpatientRegister, badStay, "不是有效的整数"},
        {InsuranceCommand::InpatientRegister, unknownCard, "没有该参保人"},
        {InsuranceCommand::InpatientRegister, otherInstitution, "不属于该保险机构"},
        {InsuranceCommand::UploadFees, otherStay, "未在医保中心入院登记"},
        {InsuranceCommand::PreCheckout, otherStay, "未在医保中心入院登记"},
        {InsuranceCommand::InpatientSettle, otherStay, "未在医保中心入院登记"},
        {InsuranceCommand::InpatientSettle, mid, "中途结算"},
        {InsuranceCommand::InpatientSettle, badAmount, "不是有效的金额"},
        {InsuranceCommand::InpatientSettle, negative, "不能为负数"},
        {InsuranceCommand::InpatientSettle, noIar01, "医保登记ID(IAR01)"},
        {InsuranceCommand::InpatientSettle, wrongRegNo, "不符"},
        {InsuranceCommand::InpatientSettle, otherAmount, "不符"},
        {InsuranceCommand::InpatientRefund, noSerial, "中心结算流水号IAS12"},
        {InsuranceCommand::InpatientRefund, unknownSerial, "没有该住院结算记录"},
        {InsuranceCommand::InpatientCancelRegistration, otherStay, "未在医保中心入院登记"},
    };
    for (const Case& c : cases) {
        const auto answer = Run(c.code, c.request);
        EXPECT_EQ(answer->result, CommandResult::Failed) << core::CodeOf(c.code) << " " << c.error;
        EXPECT_NE(answer->error.find(c.error), std::string::npos)
            << core::CodeOf(c.code) << ": " << answer->error;
    }
    // No section at all.
    for (const InsuranceCommand code : InpatientCommands)
        EXPECT_EQ(station->Run(code, "<Root/>")->result, CommandResult::Failed) << CodeOf(code);
    // After every refusal the centre still holds just the registration from RegisterAndUpload, in
    // state 1 with its number, plus the three fees and no settlement. The hospital has no IAS1 row
    // and the balance is unchanged.
    EXPECT_EQ(CentreCount("DemoInptSettle"), 0);
    EXPECT_EQ(CentreCount("DemoInptReg"), 1);
    EXPECT_EQ(CentreCount("DemoInptReg", "State = 1 and RegNo = '" + regNo + "'"), 1);
    EXPECT_EQ(CentreCount("DemoInptFee"), 3);
    EXPECT_EQ(HospitalCount("IAS1"), 0);
    EXPECT_EQ(Balance(WangId), *Currency::Parse("1523.6"));

    // A settled stay keeps its registration; cancelled, it can be registered anew.
    ASSERT_EQ(Run(InsuranceCommand::InpatientSettle)->result, CommandResult::Done);
    // Once the stay is settled, cancelling its registration is refused until the settlement is
    // cancelled.
    const auto refused = Run(InsuranceCommand::InpatientCancelRegistration);
    EXPECT_EQ(refused->result, CommandResult::Failed);
    EXPECT_NE(refused->error.find("请先取消结算"), std::string::npos) << refused->error;
}

TEST_P(DemoInpatientTest, ACancelledRegistrationIsNotCancelledTwiceAndMayBeRegisteredAnew) {
    const auto registered = Run(InsuranceCommand::InpatientRegister);
    ASSERT_EQ(registered->result, CommandResult::Done) << registered->error;
    StayRequest cancel;
    cancel.regNo = registered->Attr("IAR1", "IAR25");
    const auto cancelled = Run(InsuranceCommand::InpatientCancelRegistration, cancel);
    ASSERT_EQ(cancelled->result, CommandResult::Done) << cancelled->error;
    // The cancel answer reports IAR32 as "2", against "1" after registering.
    EXPECT_EQ(cancelled->Attr("IAR1", "IAR32"), "2");
    EXPECT_EQ(Run(InsuranceCommand::InpatientCancelRegistration, cancel)->result,
              CommandResult::Failed);
    const auto anew = Run(InsuranceCommand::InpatientRegister);
    ASSERT_EQ(anew->result, CommandResult::Done) << anew->error;
    // Registering anew after a cancellation issues a new number, unlike the plain update in the
    // first test, which keeps it.
    EXPECT_NE(anew->Attr("IAR1", "IAR25"), cancel.regNo);
}

TEST_P(DemoInpatientTest, TheFailureSettingFailsEachInpatientCommandAndTheDriverOffersThem) {
    for (const InsuranceCommand code : InpatientCommands) {
        const std::string number = std::to_string(CodeOf(code));
        // Each command gets its own workstation whose setting "code:message" makes that command
        // fail with exactly that message.
        auto failing = StartWorkstation("fail" + number, number + ":中心网络中断");
        const auto answer = failing->Run(code, StayRequest().Xml(code));
        EXPECT_EQ(answer->result, CommandResult::Failed) << number;
        EXPECT_EQ(answer->error, "中心网络中断") << number;
        // The ordinary station must answer IsImplement="1" for the command number sent in
        // NamingServices.
        const auto offered =
            station->Run(InsuranceCommand::IsImplemented,
                         "<Root><Param NamingServices=\"" + number + "\"/></Root>");
        EXPECT_EQ(offered->document.child("Root").child("Param").attribute("IsImplement").value(),
                  std::string("1"))
            << number;
    }
    // Since every command failed, no fee or settlement row reached the hospital tables.
    EXPECT_EQ(HospitalCount("IAQ1"), 0);
    EXPECT_EQ(HospitalCount("IAS1"), 0);
}

// Every test runs once per backend name.
INSTANTIATE_TEST_SUITE_P(Backends, DemoInpatientTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
