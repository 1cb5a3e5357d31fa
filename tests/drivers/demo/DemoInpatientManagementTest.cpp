// The demo centre behind the inpatient management window: the centre's fee list as an exchange
// table, withdrawing chosen rows, all rows or the registration, uploading again, the front
// sheet, the driver's menu methods; a stay the centre does not know is refused throughout.
#include "drivers/demo/DemoCentreFixture.h"

#include "db/Query.h"
#include "xml/TVXSIMemTable.h"

#include <sstream>

namespace vx::test {
namespace {

// Drives the demo centre through the inpatient management commands for the seeded stay. Requests
// are built from StayRequest's sections with extra XML fragments appended under Root. Answers are
// read back through the fee exchange table and the visit record. Every case reuses a fixture that
// seeds the stay in SetUp and starts one workstation lazily. Each test then compares the answer
// with the centre's tables (through CentreScalar) and with the hospital's IAQ1, IAR1 and IAJ1
// rows. ManagementCommands lists the window's commands that the tests loop over; all but
// ListMethods act on one stay.
constexpr InsuranceCommand ManagementCommands[] = {
    InsuranceCommand::ToSelfPaying,        InsuranceCommand::UploadFeesAgain,
    InsuranceCommand::DownloadCentreFees,  InsuranceCommand::DeleteCentreFees,
    InsuranceCommand::ClearCentreFees,     InsuranceCommand::UploadOrders,
    InsuranceCommand::UploadMedicalRecord, InsuranceCommand::UploadInpatientInfo,
    InsuranceCommand::ListMethods,         InsuranceCommand::RunMethod,
    InsuranceCommand::UndoMedicalRecord};

// Raw output without a declaration, so the text can be read again by ReadXMLText or appended into
// requests.
std::string Text(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

/// The window's request of `code` for the seeded stay, with `extra` (a fragment under Root)
/// appended.
std::string Request(InsuranceCommand code, const std::string& extra = "",
                    const StayRequest& stay = {}) {
    // RunMethod and DeleteCentreFees carry the stay in the sections UploadFees uses; every other
    // command uses its own.
    const InsuranceCommand sections =
        code == InsuranceCommand::RunMethod || code == InsuranceCommand::DeleteCentreFees
            ? InsuranceCommand::UploadFees
            : code;
    pugi::xml_document document;
    document.load_string(stay.Xml(sections).c_str());
    pugi::xml_document fragment;
    // The fragment is wrapped in one element, so that several sibling elements parse as one
    // document and are appended under Root in their order.
    fragment.load_string(("<X>" + extra + "</X>").c_str());
    for (pugi::xml_node node : fragment.child("X").children())
        document.child("Root").append_copy(node);
    return Text(document);
}

/// Rows of "/Root/FeeItems/Data" as VAJ01 and key column values.
std::vector<std::pair<std::string, std::string>> FeeRows(const Answer& answer, const char* key) {
    // A missing attribute yields an empty text, so a row without `key` still appears, paired with
    // "".
    std::vector<std::pair<std::string, std::string>> rows;
    for (pugi::xml_node row :
         answer.document.child("Root").child("FeeItems").child("Data").children("Ie"))
        rows.emplace_back(row.attribute("VAJ01").value(), row.attribute(key).value());
    return rows;
}

class DemoInpatientManagementTest : public DemoCentreTest {
protected:
    void SetUp() override {
        DemoCentreTest::SetUp();
        // When the base fixture skipped this backend, no stay is seeded.
        if (IsSkipped())
            return;
        SeedStay();
    }
    void TearDown() override {
        // The workstation, with its own connection, is released before the base fixture's teardown
        // runs.
        station.reset();
        DemoCentreTest::TearDown();
    }
    // Starts the default workstation "ws1" on first use and reuses it after that.
    Workstation& Station() {
        if (!station)
            station = StartWorkstation();
        return *station;
    }
    std::unique_ptr<Answer> Run(InsuranceCommand code, const std::string& extra = "") {
        return Station().Run(code, Request(code, extra));
    }
    void Expect(InsuranceCommand code, const std::string& extra = "") {
        const auto answer = Run(code, extra);
        // As a googletest fatal assertion in a helper, this ends only Expect and not the test that
        // called it.
        ASSERT_EQ(answer->result, CommandResult::Done) << CodeOf(code) << ": " << answer->error;
    }
    std::int64_t CentreFees() { return CentreScalar("select count(*) from {DemoInptFee}"); }
    // Hospital fee rows marked as uploaded (IAQ02 = 1).
    std::int64_t Uploaded() { return Scalar("select count(*) from IAQ1 where IAQ02 = 1"); }

    std::unique_ptr<Workstation> station;
};

TEST_P(DemoInpatientManagementTest, TheCentresFeesAreListedWithdrawnInPartAndUploadedAgain) {
    Expect(InsuranceCommand::InpatientRegister);
    // The automatic run marks its request; the centre uploads the same.
    Expect(InsuranceCommand::UploadFees, "<ParamEx isAuto=\"1\"/>");
    EXPECT_EQ(CentreFees(), 3);
    EXPECT_EQ(Uploaded(), 3);

    const auto listed = Run(InsuranceCommand::DownloadCentreFees);
    ASSERT_EQ(listed->result, CommandResult::Done) << listed->error;
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    table->ReadXMLText(Text(listed->document), "/Root/FeeItems/");
    EXPECT_EQ(table->FieldByName("VAJ01").DisplayName(), "记账流水号");
    EXPECT_EQ(table->FieldByName("Amount").DisplayName(), "金额");
    EXPECT_EQ(table->FieldByName("BBY05").DisplayName(), "项目名称");
    std::vector<std::string> names;
    for (table->First(); !table->Eof(); table->Next())
        names.push_back(table->FieldByName("VAJ01").AsString() + ":" +
                        table->FieldByName("BBY05").AsString() + ":" +
                        table->FieldByName("Amount").AsString());
    // The three seeded fee rows in VAJ01 order: 100.1 + 200.25 + 55 = 355.35, the StayTotal.
    EXPECT_EQ(names, (std::vector<std::string>{"1:头孢克肟分散片:100.1", "2:头孢克肟分散片:200.25",
                                               "3:头孢克肟分散片:55"}));
    EXPECT_NE(listed->Attr("IAR1", "IAR01"), "") << "the visit record comes back";

    // Keys sent in descending order; 99 is unknown to the centre, 2 settled by the hospital.
    database->Connection().Execute("update IAQ1 set IAS01 = 7 where VAJ01 = 2");
    const std::string chosen =
        "<FeeItems><FieldDefs>"
        "<Ie RecordID=\"1\" Name=\"VAJ01\" Caption=\"记账流水号\" Type=\"3\" Size=\"0\"/>"
        "<Ie RecordID=\"2\" Name=\"ID\" Caption=\"ID\" Type=\"3\" Size=\"0\"/>"
        "</FieldDefs><Data>"
        "<Ie RecordID=\"1\" VAJ01=\"99\" ID=\"4\"/><Ie RecordID=\"2\" VAJ01=\"3\" ID=\"3\"/>"
        "<Ie RecordID=\"3\" VAJ01=\"2\" ID=\"2\"/><Ie RecordID=\"4\" VAJ01=\"1\" ID=\"1\"/>"
        "</Data></FeeItems>";
    const auto withdrawn = Run(InsuranceCommand::DeleteCentreFees, chosen);
    ASSERT_EQ(withdrawn->result, CommandResult::Done) << withdrawn->error;
    // Rows 3 and 1 were withdrawn. What comes back is 99 and 2 in the order sent, each with the ID
    // it was sent with.
    EXPECT_EQ(FeeRows(*withdrawn, "ID"),
              (std::vector<std::pair<std::string, std::string>>{{"99", "4"}, {"2", "2"}}))
        << "the rows that remain, in the order sent, with their keys";
    // Only row 2 is left at the centre, and only its IAQ1 row is still marked as uploaded.
    EXPECT_EQ(CentreFees(), 1);
    EXPECT_EQ(Scalar("select count(*) from IAQ1 where IAQ02 = 1 and VAJ01 = 2"), 1);
    EXPECT_EQ(Uploaded(), 1);

    // With no row held by a hospital settlement, uploading again restores all three.
    database->Connection().Execute("update IAQ1 set IAS01 = null");
    Expect(InsuranceCommand::UploadFeesAgain);
    EXPECT_EQ(CentreFees(), 3);
    EXPECT_EQ(Uploaded(), 3);
    // A row set not to be uploaded leaves the centre with the next upload.
    database->Connection().Execute("update IAQ1 set IAH04 = '不上传' where VAJ01 = 3");
    Expect(InsuranceCommand::UploadFees);
    EXPECT_EQ(CentreFees(), 2);
    // The row set not to be uploaded loses its upload mark as well.
    EXPECT_EQ(Scalar("select IAQ02 from IAQ1 where VAJ01 = 3"), 0);

    Expect(InsuranceCommand::ClearCentreFees);
    // Clearing withdraws every fee: none at the centre, none marked as uploaded, and the download
    // lists nothing.
    EXPECT_EQ(CentreFees(), 0);
    EXPECT_EQ(Uploaded(), 0);
    EXPECT_EQ(FeeRows(*Run(InsuranceCommand::DownloadCentreFees), "VAJ01").size(), 0u);
    EXPECT_EQ(Scalar("select count(*) from IAJ1 where IAJ05 = ','"), 1) << "no lock is left";
}

TEST_P(DemoInpatientManagementTest, AStayTheCentreDoesNotKnowIsRefusedByEveryStayCommand) {
    for (const InsuranceCommand code : ManagementCommands) {
        if (code == InsuranceCommand::ListMethods)
            continue;
        // RunMethod needs a method name and DeleteCentreFees a fee table, so that both reach the
        // stay check instead of failing on a missing part.
        const std::string extra =
            code == InsuranceCommand::RunMethod ? "<Method MenuItemName=\"DemoCheckFees\"/>"
            : code == InsuranceCommand::DeleteCentreFees
                ? "<FeeItems><FieldDefs><Ie Name=\"VAJ01\" Caption=\"\" Type=\"3\" "
                  "Size=\"0\"/></FieldDefs><Data><Ie VAJ01=\"1\"/></Data></FeeItems>"
                : "";
        const auto answer = Run(code, extra);
        EXPECT_EQ(answer->result, CommandResult::Failed) << CodeOf(code);
        EXPECT_NE(answer->error.find("未在医保中心入院登记"), std::string::npos)
            << CodeOf(code) << ": " << answer->error;
    }
    // None of the refused commands wrote fee rows or a front-sheet state.
    EXPECT_EQ(Scalar("select count(*) from IAQ1"), 0);
    EXPECT_EQ(Scalar("select count(*) from IAR1 where IAR46 is not null"), 0);
}

TEST_P(DemoInpatientManagementTest, TheFailureSettingFailsEachCommandAndTheDriverOffersThem) {
    for (const InsuranceCommand code : ManagementCommands) {
        const std::string number = std::to_string(CodeOf(code));
        // Each command gets its own workstation whose failure setting is "<code>:中心网络中断", so that
        // only this command fails.
        auto failing = StartWorkstation("fail" + number, number + ":中心网络中断");
        const auto answer = failing->Run(code, Request(code));
        EXPECT_EQ(answer->result, CommandResult::Failed) << number;
        // The refusal text must be exactly the configured one.
        EXPECT_EQ(answer->error, "中心网络中断") << number;
        const auto offered =
            Station().Run(InsuranceCommand::IsImplemented,
                          "<Root><Param NamingServices=\"" + number + "\"/></Root>");
        EXPECT_EQ(offered->document.child("Root").child("Param").attribute("IsImplement").value(),
                  std::string("1"))
            << number;
    }
}

TEST_P(DemoInpatientManagementTest, TheFrontSheetStateFollowsUploadAndWithdrawal) {
    Expect(InsuranceCommand::InpatientRegister);
    const struct {
        InsuranceCommand code;
        const char* state;
    } steps[] = {{InsuranceCommand::UploadMedicalRecord, "1"},
                 {InsuranceCommand::UndoMedicalRecord, "0"},
                 {InsuranceCommand::UploadMedicalRecord, "1"}};
    // Uploading sets the front-sheet state to 1 and withdrawing sets it to 0. Each step must show
    // the same state in the answer, in the hospital's IAR1 row and in the centre's record of stay
    // 900001.
    for (const auto& step : steps) {
        const auto answer = Run(step.code);
        ASSERT_EQ(answer->result, CommandResult::Done) << answer->error;
        EXPECT_EQ(answer->Attr("IAR1", "IAR46"), step.state) << CodeOf(step.code);
        EXPECT_EQ(Scalar("select cast(IAR46 as integer) from IAR1 where IAR01 = 1"),
                  std::stoi(step.state));
        EXPECT_EQ(CentreScalar("select cast(IAR46 as integer) from {DemoInptRecord} where "
                               "VAE01 = 900001"),
                  std::stoi(step.state));
    }
    // Orders and inpatient information only have to be accepted once the stay is registered.
    for (const InsuranceCommand code :
         {InsuranceCommand::UploadOrders, InsuranceCommand::UploadInpatientInfo})
        Expect(code);
}

TEST_P(DemoInpatientManagementTest, SelfPayingCancelsTheRegistrationUnlessTheStayIsSettled) {
    Expect(InsuranceCommand::InpatientRegister);
    Expect(InsuranceCommand::UploadFees);
    const auto changed = Run(InsuranceCommand::ToSelfPaying);
    ASSERT_EQ(changed->result, CommandResult::Done) << changed->error;
    // The answer's visit record shows state 2 in IAR32, and the centre's registration is no longer
    // active (State = 1).
    EXPECT_EQ(changed->Attr("IAR1", "IAR32"), "2");
    EXPECT_EQ(CentreScalar("select count(*) from {DemoInptReg} where State = 1"), 0);
    // Changing to self-paying withdraws the stay's fees on both sides.
    EXPECT_EQ(CentreFees(), 0);
    EXPECT_EQ(Uploaded(), 0);

    Expect(InsuranceCommand::InpatientRegister);
    Expect(InsuranceCommand::UploadFees);
    Expect(InsuranceCommand::InpatientSettle);
    // Once the stay is settled, the change is refused until the settlement is cancelled, and the
    // registration and all three fees stay.
    const auto refused = Run(InsuranceCommand::ToSelfPaying);
    EXPECT_EQ(refused->result, CommandResult::Failed);
    EXPECT_NE(refused->error.find("请先取消结算"), std::string::npos) << refused->error;
    EXPECT_EQ(CentreScalar("select count(*) from {DemoInptReg} where State = 1"), 1);
    EXPECT_EQ(CentreFees(), 3);
    const auto withdraw = Run(InsuranceCommand::ClearCentreFees);
    // Withdrawing the fees of a settled stay is refused too.
    EXPECT_EQ(withdraw->result, CommandResult::Failed) << "a settled stay keeps its fees";
}

TEST_P(DemoInpatientManagementTest, TheDriversMethodsAreListedAndRun) {
    const auto listed = Station().Run(InsuranceCommand::ListMethods, "");
    ASSERT_EQ(listed->result, CommandResult::Done) << listed->error;
    std::vector<std::string> methods;
    for (pugi::xml_node method : listed->document.child("Root").child("MethodList").children())
        methods.push_back(std::string(method.attribute("MenuItemName").value()) + "/" +
                          method.attribute("MenuPath").value() + "/" +
                          method.attribute("MenuItemCaption").value() + "/" +
                          method.attribute("MethodType").value());
    // Each entry reads as name/menu path/caption/method type. DemoCheckFees has type 0 and
    // DemoCountFees type 1.
    EXPECT_EQ(methods, (std::vector<std::string>{"DemoCheckFees/演示接口/核对中心费用/0",
                                                 "DemoCountFees/演示接口/统计所选费用/1"}));

    Expect(InsuranceCommand::InpatientRegister);
    Expect(InsuranceCommand::UploadFees);
    const struct {
        std::string extra;
        const char* result;
    } cases[] = {
        {"<Method MenuItemName=\"DemoCheckFees\"/>", "中心费用与医院一致，共3条"},
        {"<Method MenuItemName=\"DemoCountFees\"/><FeeItems><FieldDefs><Ie RecordID=\"1\" "
         "Name=\"VAJ01\" Caption=\"流水号\" Type=\"3\" Size=\"0\"/></FieldDefs><Data>"
         "<Ie RecordID=\"1\" VAJ01=\"1\"/><Ie RecordID=\"2\" VAJ01=\"3\"/></Data></FeeItems>",
         "收到2条费用明细"},
        {"<Method MenuItemName=\"DemoCountFees\"/>", nullptr},
        {"<Method MenuItemName=\"NoSuchMethod\"/>", nullptr},
    };
    for (const auto& c : cases) {
        const auto answer = Run(InsuranceCommand::RunMethod, c.extra);
        if (!c.result) {
            EXPECT_EQ(answer->result, CommandResult::Failed) << c.extra;
            continue;
        }
        ASSERT_EQ(answer->result, CommandResult::Done) << answer->error;
        EXPECT_EQ(
            std::string(answer->document.child("Root").child("Method").attribute("Result").value()),
            c.result);
        // Every successful method call also returns the stay's visit record.
        EXPECT_EQ(answer->Attr("IAR1", "IAR01"), "1") << "the visit record comes back";
    }
}

TEST_P(DemoInpatientManagementTest, ACentreStartingBesideTheHospitalTakesItsRegisteredStaysOver) {
    // The hospital already marks the stay as registered, with a registration number and one
    // uploaded fee, although the centre never saw a registration. The centre must take this over
    // instead of refusing the stay.
    database->Connection().Execute(
        "update IAR1 set IAR32 = 1, IAR25 = 'ZY100000101' where IAR01 = 1");
    database->Connection().Execute("insert into IAQ1 (VAJ01, IAQ02) values (2, 1)");
    const auto listed = Run(InsuranceCommand::DownloadCentreFees);
    ASSERT_EQ(listed->result, CommandResult::Done) << listed->error;
    // Only the fee the hospital marked as uploaded (row 2, 200.25) is listed.
    EXPECT_EQ(FeeRows(*listed, "Amount"),
              (std::vector<std::pair<std::string, std::string>>{{"2", "200.25"}}));
    Expect(InsuranceCommand::UploadFees);
    // Uploading afterwards brings all three fees to the centre.
    EXPECT_EQ(CentreFees(), 3);
    const auto estimate = Run(InsuranceCommand::PreCheckout);
    ASSERT_EQ(estimate->result, CommandResult::Done) << estimate->error;
    auto result = TVXSIDataSet::Create<TVXSIMemTable>();
    result->ReadXMLText(Text(estimate->document), "/Root/");
    EXPECT_EQ(result->FieldByName("TotalAmount").DisplayName(), "费用总额");
    // The estimate's total covers all three fees: 355.35.
    EXPECT_EQ(result->FieldByName("TotalAmount").AsString(), StayTotal);
    EXPECT_FALSE(estimate->Attr("RegInfo", "VBM08").empty());
}

// Each management case runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DemoInpatientManagementTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
