// The inpatient management window's rules over the demo hospital with a scripted centre: the
// three ways of selecting patients, the current patient, the fee query and the local fee
// flags, the commands for the chosen patients and the drivers' own methods.
#include "module/windows/inptmanage/InptManageFixture.h"

#include "data/RowValues.h"
#include "records/TInptRegInfo.h"
#include "tables/TIAR1Helper.h"

#include <algorithm>

namespace vx::test {
namespace {

using core::CommandResult;
using core::InsuranceCommand;

// Tests of the window's logic, built through the fixture with MakeLogic, Listing and Choose over a
// ScriptedCentre whose answer for any command can be replaced by a lambda. Each result is checked
// against SQL run through Scalar and Text on the same database, so the expected counts follow the
// demo data rather than fixed numbers. Dialog answers are fixture members such as datesStart,
// datesAnswer, pickRow, chosenFees, chosenPatients, chosenCentreFees and chooseFees, set before
// the call that asks for them. Messages, focus requests, picker calls, log entries and wait texts
// land in fixture vectors that the tests read from the back. TEST_P runs every case once per
// database backend.
class InptManageLogicTest : public InptManageFixture {
protected:
    /// Row numbers of the fee list whose VAJ01 is one of `fees`.
    static std::vector<int> FeeRows(InptManageLogic& logic, const std::vector<int>& fees) {
        std::vector<int> rows;
        MemTable& list = logic.Fees().kbmFeeList;
        // Returned numbers are 1-based, as SetRecNo takes them, and follow the order of `fees`; a
        // fee with no row adds nothing, so callers assert the size before indexing.
        for (int fee : fees)
            for (int row = 0; row < list.RecordCount(); ++row)
                if (list.ValueAt(row, list.FieldIndex("VAJ01")).AsInt() == fee)
                    rows.push_back(row + 1);
        return rows;
    }
    // Picks the smallest fee id of the stay that has an IAQ1 row with IAQ02 = 1; taking the
    // minimum makes the pick repeatable on both backends.
    int UploadedFee(int stay) {
        return Scalar("select min(q.VAJ01) from IAQ1 q join VAJ1 j on j.VAJ01 = q.VAJ01 where "
                      "q.IAQ02 = 1 and j.VAA07 = " +
                      std::to_string(stay));
    }
    // Only fees with no IAQ1 row at all and VAJ05 below 3 count. `after` yields distinct fees:
    // FreeFee(s) gives a, FreeFee(s, a) gives the next such id above a.
    int FreeFee(int stay, int after = 0) {
        return Scalar("select min(j.VAJ01) from VAJ1 j left join IAQ1 q on q.VAJ01 = j.VAJ01 "
                      "where q.VAJ01 is null and j.VAJ05 < 3 and j.VAA07 = " +
                      std::to_string(stay) + " and j.VAJ01 > " + std::to_string(after));
    }
    // Tests compare only the message text, so the time prefix is cut off; substr throws
    // std::out_of_range on a line shorter than 9 characters.
    std::vector<std::string> LogLines(InptManageLogic& logic) {
        std::vector<std::string> lines;
        for (const std::string& line : logic.Log().Lines())
            lines.push_back(line.substr(9)); // without "HH:MM:SS "
        return lines;
    }
};

TEST_P(InptManageLogicTest, OpeningListsInstitutionsFixesThePatientColumnsAndAsksTheDrivers) {
    auto logic = MakeLogic();
    // Every institution row is loaded, so the count equals the whole IAA1 table.
    EXPECT_EQ(logic->kbmIAA1.RecordCount(), Scalar("select count(*) from IAA1"));
    EXPECT_TRUE(logic->Patients().kbmPt.Active());
    EXPECT_EQ(logic->Patients().kbmPt.RecordCount(), 0) << "the structure only";
    for (const char* column : {"VAA04", "Status", "VAA05", "IAR46", "InDept", "VAE01", "IAR01"})
        EXPECT_NE(logic->Patients().kbmPt.FindField(column), nullptr) << column;
    // The repay kinds are loaded when the window opens, not when a patient is chosen.
    EXPECT_GT(logic->repayKinds.RecordCount(), 0);
    // Under the default scripted centre every command is implemented, so both offers are on.
    EXPECT_TRUE(logic->Offers().centreFees);
    EXPECT_TRUE(logic->Offers().withdrawAll);
}

TEST_P(InptManageLogicTest, WhatNoDriverOffersIsNotOffered) {
    auto scripted = std::make_unique<ScriptedCentre>();
    scripted->notImplemented = {InsuranceCommand::DownloadCentreFees,
                                InsuranceCommand::ClearCentreFees};
    // Built directly rather than through MakeLogic, so Open has to be called by hand before the
    // offers are read.
    InptManageLogic logic(TestClerkUi(), WindowUi(), std::move(scripted), TestData());
    logic.Open();
    EXPECT_FALSE(logic.Offers().centreFees);
    EXPECT_FALSE(logic.Offers().withdrawAll);
    // Only the two refused commands are switched off; withdrawing chosen rows needs neither of
    // them.
    EXPECT_TRUE(logic.Offers().withdrawChosen);
}

TEST_P(InptManageLogicTest, TheWaysOfSelectingPatients) {
    auto logic = MakeLogic();
    // 方式一 without an institution: the row is named and nothing loads.
    EXPECT_EQ(Outcome([&] { logic->Patients().Refresh(); }), "请选择保险机构！");
    // The refusal also moves focus to the institution box, and that is the last focus request
    // recorded.
    EXPECT_EQ(focused.back(), inptmanage::InstitutionControl);

    logic->Patients().SetInstitution(1);
    logic->Patients().Refresh();
    const std::vector<int> first = ListedStays(*logic);
    // Institution 1 lists StayAllKinds but neither the stay registered with another centre nor the
    // archived one.
    EXPECT_NE(std::find(first.begin(), first.end(), StayAllKinds), first.end());
    EXPECT_EQ(std::find(first.begin(), first.end(), StayOtherCentre), first.end());
    EXPECT_EQ(std::find(first.begin(), first.end(), StayArchived), first.end()) << "settled";

    // 方式三 by discharge date and by archive date: the dialog's range, whole days.
    const DateTime discharged =
        DateTime::Parse(Text("select VAE26 from VAE1 where VAE01 = 900008")).value();
    // Both ends are set to the same day, so the dialog's range covers exactly one whole day.
    datesStart = discharged.DatePart();
    datesEnd = discharged.DatePart();
    logic->Patients().QueryByDate(inptmanage::DateKind::Discharge);
    EXPECT_EQ(datesTitle, "请输入出院日期");
    EXPECT_EQ(ListedStays(*logic), std::vector<int>{StayArchived});
    EXPECT_EQ(logic->Patients().DateRangeText(),
              discharged.ToDateText() + " 至 " + discharged.ToDateText());
    // Thirty days before the discharge day, no stay was archived, so the list is empty.
    datesStart = datesEnd = discharged.DatePart().AddDays(-30);
    logic->Patients().QueryByDate(inptmanage::DateKind::Archive);
    EXPECT_EQ(datesTitle, "请输入病案首页归档日期");
    EXPECT_TRUE(ListedStays(*logic).empty());
    // With datesAnswer false the dialog is cancelled; datesStart still holds the previous day,
    // which is the range the dialog was offered.
    datesAnswer = false;
    logic->Patients().QueryByDate(inptmanage::DateKind::Archive);
    EXPECT_EQ(datesStart, discharged.DatePart().AddDays(-30)) << "the row's range offered";

    // 方式二 through the picker: the picked row is the whole list.
    pickRow = 1;
    // Text made only of spaces counts as empty: the picker is never called.
    logic->Patients().Search("  ");
    EXPECT_TRUE(picks.empty()) << "an empty text does nothing";
    // The search text is the name of stay 900007's patient; pickRow = 1 makes the picker return
    // its first row.
    logic->Patients().Search(Text("select VAA05 from VAA1 a join VAE1 e on e.VAA01 = a.VAA01 "
                                  "where e.VAE01 = 900007"));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].sqlNumber, inptmanage::SqlPatientPicker);
    // The picker's first argument is 0 here.
    EXPECT_EQ(picks[0].args.at(0).AsInt(), 0);
    EXPECT_EQ(ListedStays(*logic).size(), 1u);

    // Busy: the searches refuse.
    logic->SetBusy(true);
    // While busy, both kinds of search stop with the busy text before doing anything.
    EXPECT_EQ(Outcome([&] { logic->Patients().Search("x"); }), inptmanage::BusyText);
    EXPECT_EQ(Outcome([&] { logic->Patients().QueryByDate(inptmanage::DateKind::Discharge); }),
              inptmanage::BusyText);
}

TEST_P(InptManageLogicTest, OpeningForOneStayListsItAtItsInstitution) {
    auto logic = MakeLogic();
    // The parameter text is KEY=value pairs separated by CRLF. Only the stay id chooses what is
    // listed, and the institution follows from that stay.
    logic->Patients().OpenForStay("VAA01=12\r\nVAA07=900007\r\n");
    EXPECT_EQ(logic->Patients().Institution(), 2);
    EXPECT_EQ(ListedStays(*logic), std::vector<int>{StayOtherCentre});
    // The log entry joins the pairs with commas and drops the line breaks.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const LoggedEntry& e) {
        return e.title == "打开窗口" && e.text == "VAA01=12,VAA07=900007";
    }));
    auto other = MakeLogic();
    other->Patients().OpenForStay("VAA07=abc");
    EXPECT_EQ(other->Patients().Institution(), 0) << "not numeric: 0, nothing listed";
}

TEST_P(InptManageLogicTest, TheCurrentPatientIsMadeWholeFromItsRow) {
    auto logic = Listing(1);
    Choose(*logic, StayNothingUploaded);
    inptmanage::CurrentPatient& patient = logic->Patient();
    EXPECT_EQ(patient.StayId(), StayNothingUploaded);
    EXPECT_EQ(patient.Visit().GetVAA07(), StayNothingUploaded);
    EXPECT_EQ(patient.Visit().GetIAA01(), 1);
    // A field the next row lacks never keeps the previous patient's value.
    patient.Visit().SetValue("IAR29", Variant("上一个病人"));
    Choose(*logic, StayAllKinds);
    EXPECT_NE(patient.Visit().GetText("IAR29"), "上一个病人");
    EXPECT_EQ(patient.Visit().GetVAA07(), StayAllKinds);
    // The fee query follows the patient: from the admission to now.
    EXPECT_EQ(logic->Fees().search.begin,
              DateTime::Parse(Text("select VAE11 from VAE1 where VAE01 = 900005")).value());
    // The pay kinds are filled once a patient has been chosen.
    EXPECT_GT(logic->Patients().payKinds.RecordCount(), 0);
    // A root institution (IAA01A -1) and one no longer listed price their own fees.
    EXPECT_EQ(logic->Fees().FeeInstitution(1), 1);
    EXPECT_EQ(logic->Fees().FeeInstitution(999), 999);
}

TEST_P(InptManageLogicTest, TheFeeQueryShowsTheStaysRowsWithTheirStateAndSearchesItems) {
    auto logic = Listing(1);
    Choose(*logic, StayAllKinds);
    // Saving before any fee query is refused with NeedFeesText.
    EXPECT_EQ(Outcome([&] { logic->Fees().SaveOwnPay(); }), inptmanage::NeedFeesText);
    QueryAllFees(*logic);
    MemTable& fees = logic->Fees().kbmFeeList;
    // The query keeps only the stay's rows with VAJ05 below 3 and ACF01 = 2.
    EXPECT_EQ(fees.RecordCount(),
              Scalar("select count(*) from VAJ1 where VAJ05 < 3 and ACF01 = 2 and VAA07 = 900005"));
    ASSERT_NE(fees.FindField("IsEdit"), nullptr);
    EXPECT_EQ(informed.back(), "查询完毕！");
    // A name in Chinese searches names, letters and digits search codes, both by prefix.
    logic->Fees().SearchItem("阿莫");
    EXPECT_GT(fees.RecordCount(), 0);
    for (int row = 0; row < fees.RecordCount(); ++row)
        EXPECT_EQ(fees.ValueAt(row, fees.FieldIndex("BBY05")).AsText().rfind("阿莫", 0), 0u);
    // The search filters the fee list in place; a code that matches nothing empties it until the
    // next query.
    logic->Fees().SearchItem("ZZZ_no_such_code");
    EXPECT_EQ(fees.RecordCount(), 0);
    // 未上传: only rows without an upload.
    logic->Fees().search.extra = "已上传至中心的费用明细";
    QueryAllFees(*logic);
    EXPECT_EQ(fees.RecordCount(), Scalar("select count(*) from IAQ1 q join VAJ1 j on j.VAJ01 = "
                                         "q.VAJ01 where q.IAQ02 = 1 and j.VAA07 = 900005"));
}

TEST_P(InptManageLogicTest, OwnPayIsSavedForChangedRowsOnly) {
    auto logic = Listing(1);
    Choose(*logic, StayAllKinds);
    QueryAllFees(*logic);
    // Two distinct fees with no upload row, so neither can be refused for having been uploaded.
    const int fee = FreeFee(StayAllKinds), other = FreeFee(StayAllKinds, fee);
    const auto rows = FeeRows(*logic, {fee, other});
    ASSERT_EQ(rows.size(), 2u);
    const int before = Scalar("select VAJ39 from VAJ1 where VAJ01 = " + std::to_string(other));
    // Ticked and unticked: unchanged, nothing sent for it.
    logic->Fees().SetOwnPay(rows[1], before == 0);
    logic->Fees().SetOwnPay(rows[1], before != 0);
    EXPECT_FALSE(logic->Fees().kbmFeeList.FieldByName("IsEdit").AsBoolean());
    const int own = Scalar("select VAJ39 from VAJ1 where VAJ01 = " + std::to_string(fee));
    // Flip the first fee's own-pay flag: a stored 0 becomes true, anything else becomes false.
    logic->Fees().SetOwnPay(rows[0], own == 0);
    logic->Fees().SaveOwnPay();
    // The bool compares as 0 or 1, so VAJ39 must now be 1 if it was 0, else 0.
    EXPECT_EQ(Scalar("select VAJ39 from VAJ1 where VAJ01 = " + std::to_string(fee)), own == 0);
    EXPECT_EQ(Scalar("select VAJ39 from VAJ1 where VAJ01 = " + std::to_string(other)), before);
    EXPECT_EQ(informed.back(), "设置完毕！");
}

TEST_P(InptManageLogicTest, NotToUploadSavesAllChosenRowsOrNone) {
    auto logic = Listing(1);
    Choose(*logic, StayAllKinds);
    QueryAllFees(*logic);
    const int a = FreeFee(StayAllKinds), b = FreeFee(StayAllKinds, a);
    const int uploaded = UploadedFee(StayAllKinds);
    // Two free fees plus one already uploaded; that one uploaded row must make the whole run fail.
    chosenFees = FeeRows(*logic, {a, b, uploaded});
    ASSERT_EQ(chosenFees.size(), 3u);
    const std::string refused = Outcome([&] { logic->Fees().SetNotUploaded(); });
    // The refusal text names the uploaded row, so the test looks for it inside the message rather
    // than comparing the whole message.
    EXPECT_NE(refused.find("已上传或已保险结算，不能再设置！"), std::string::npos) << refused;
    EXPECT_EQ(Scalar("select count(*) from IAQ1 where VAJ01 in (" + std::to_string(a) + "," +
                     std::to_string(b) + ")"),
              0)
        << "nothing of the run saved";
    MemTable& fees = logic->Fees().kbmFeeList;
    for (int row : FeeRows(*logic, {a, b})) {
        // SetRecNo is 1-based, matching the numbers FeeRows returns.
        fees.SetRecNo(row);
        EXPECT_EQ(data::CurrentText(fees, "IAH04C"), "") << "no mark left on screen";
    }

    // With only the free fees chosen, both get an IAQ1 row marked 不上传.
    chosenFees = FeeRows(*logic, {a, b});
    logic->Fees().SetNotUploaded();
    EXPECT_EQ(Scalar("select count(*) from IAQ1 where IAH04 = '不上传' and VAJ01 in (" +
                     std::to_string(a) + "," + std::to_string(b) + ")"),
              2);

    // 设置费用上传: the dialog offers the marked rows; the ticked ones go back to upload.
    chooseFees = [&](MemTable& rows) {
        // The dialog's table carries a bUpLoad flag and at least the two rows marked just before.
        EXPECT_NE(rows.FindField("bUpLoad"), nullptr);
        EXPECT_GE(rows.RecordCount(), 2);
        for (int row = 1; row <= rows.RecordCount(); ++row) {
            rows.SetRecNo(row);
            // Only fee a is ticked. Each change goes through Edit and Post so the table records
            // it, and returning true accepts the dialog.
            if (data::CurrentInt(rows, "VAJ01") == a) {
                rows.Edit();
                rows.FieldByName("bUpLoad").SetAsBoolean(true);
                rows.Post();
            }
        }
        return true;
    };
    logic->Fees().SetUploadAgain();
    // coalesce makes a NULL and an empty mark both read as "", so either way the mark on a is
    // cleared.
    EXPECT_EQ(Text("select coalesce(IAH04, '') from IAQ1 where VAJ01 = " + std::to_string(a)), "");
    EXPECT_EQ(Text("select IAH04 from IAQ1 where VAJ01 = " + std::to_string(b)), "不上传");
}

TEST_P(InptManageLogicTest, AnUploadOverChosenPatientsGoesOnPastAFailureAndStopsWhereNotProvided) {
    auto logic = Listing(1);
    const std::vector<int> stays = ListedStays(*logic);
    ASSERT_GE(stays.size(), 2u);
    // Rows 1 and 2 of the patient list, which the assertion above shows exist.
    chosenPatients = {1, 2};
    int call = 0;
    centre->lastError = "中心拒绝";
    // The first call fails and the second succeeds; lastError supplies the text quoted in the
    // failure's log line.
    centre->answers[InsuranceCommand::UploadFees] = [&](int, std::string&) {
        return ++call == 1 ? CommandResult::Failed : CommandResult::Done;
    };
    logic->Operations().UploadFees();
    const auto lines = LogLines(*logic);
    // One log line per patient: the failure on the first does not stop the second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("住院费用明细时出错：中心拒绝"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("住院费用明细成功"), std::string::npos) << lines[1];
    EXPECT_EQ(informed.back(), "上传完毕！");
    EXPECT_EQ(centre->Count(InsuranceCommand::UploadFees), 2);
    EXPECT_EQ(waits.back(), "") << "the wait text hidden at the end";

    // NotProvided is a different case from Failed: the run stops at the first patient with its own
    // message.
    centre->answers[InsuranceCommand::UploadFees] = [](int, std::string&) {
        return CommandResult::NotProvided;
    };
    EXPECT_EQ(Outcome([&] { logic->Operations().UploadFees(); }), "未提供住院费用上传接口！");
    // The count rises from 2 to 3, so exactly one call was made.
    EXPECT_EQ(centre->Count(InsuranceCommand::UploadFees), 3) << "stopped at the first";

    logic->SetBusy(true);
    EXPECT_EQ(Outcome([&] { logic->Operations().UploadFees(); }), inptmanage::BusyText);
}

TEST_P(InptManageLogicTest, WithdrawingChosenCentreRowsRemovesThoseTheAnswerNoLongerHolds) {
    auto logic = Listing(1);
    Choose(*logic, StayAllKinds);
    // Before any download, the centre list is empty and withdrawing is refused.
    EXPECT_EQ(Outcome([&] { logic->Operations().WithdrawChosen(); }),
              "没有费用明细可以撤销，请先进行费用明细下载！");
    // A centre list of five rows with a column already named ID.
    centre->answers[InsuranceCommand::DownloadCentreFees] = [](int, std::string& xml) {
        xml = "<Root><FeeItems><FieldDefs>"
              "<Ie RecordID=\"1\" Name=\"ID\" Caption=\"中心流水号\" Type=\"3\" Size=\"0\"/>"
              "<Ie RecordID=\"2\" Name=\"ItemName\" Caption=\"项目\" Type=\"1\" Size=\"40\"/>"
              "</FieldDefs><Data>"
              "<Ie ID=\"11\" ItemName=\"甲\"/><Ie ID=\"12\" ItemName=\"乙\"/>"
              "<Ie ID=\"13\" ItemName=\"丙\"/><Ie ID=\"14\" ItemName=\"丁\"/>"
              "<Ie ID=\"15\" ItemName=\"戊\"/></Data></FeeItems></Root>";
        return CommandResult::Done;
    };
    logic->Operations().DownloadCentreFees();
    MemTable& list = logic->Operations().kbmCenterFeeList;
    ASSERT_EQ(list.RecordCount(), 5);
    // The downloaded list remembers the institution it was fetched for.
    EXPECT_EQ(logic->Operations().CentreListInstitution(), 1);

    // Rows 5, 3 and 1 chosen in a descending grid; the centre keeps the middle one (3).
    chosenCentreFees = {5, 3, 1};
    std::string sent;
    centre->answers[InsuranceCommand::DeleteCentreFees] = [&](int, std::string& xml) {
        sent = xml;
        // The request's key column avoids the existing ID field by taking the name ID1.
        EXPECT_NE(xml.find("Name=\"ID1\""), std::string::npos) << "ID is taken: the key is ID1";
        // The answer lists by ID1 the row numbers the centre still holds: 3 stays, and 5 and 1 go.
        xml = "<Root><FeeItems><FieldDefs>"
              "<Ie RecordID=\"1\" Name=\"ID1\" Caption=\"ID1\" Type=\"3\" Size=\"0\"/>"
              "</FieldDefs><Data><Ie ID1=\"3\"/></Data></FeeItems></Root>";
        return CommandResult::Done;
    };
    logic->Operations().WithdrawChosen();
    std::vector<std::string> left;
    for (int row = 0; row < list.RecordCount(); ++row)
        left.push_back(list.ValueAt(row, list.FieldIndex("ItemName")).AsText());
    // Rows 1 (甲) and 5 (戊) were removed, leaving rows 2 to 4 in order.
    EXPECT_EQ(left, (std::vector<std::string>{"乙", "丙", "丁"}));
    EXPECT_EQ(informed.back(), "撤销费用上传成功！");

    // A refusal whose answer holds no rows gives the centre's reason and removes nothing.
    centre->lastError = "中心维护中";
    centre->answers[InsuranceCommand::DeleteCentreFees] = [](int, std::string& xml) {
        // The answer is not a row list, so nothing is removed; the message comes from lastError,
        // and the three rows remain.
        xml = "维护";
        return CommandResult::Failed;
    };
    chosenCentreFees = {1};
    EXPECT_EQ(Outcome([&] { logic->Operations().WithdrawChosen(); }), "中心维护中");
    EXPECT_EQ(list.RecordCount(), 3);
}

TEST_P(InptManageLogicTest, SelfPayingWithoutARegistrationAtTheCentreSendsNothing) {
    auto logic = Listing(1);
    Choose(*logic, StayNothingUploaded);
    // IAR32 is zeroed after the patient was chosen, and ToSelfPaying still acts on the zero.
    db->Execute("update IAR1 set IAR32 = 0 where VAA07 = 900006 and ACF01 = 2");
    const int listed = logic->Patients().kbmPt.RecordCount();
    logic->Operations().ToSelfPaying();
    EXPECT_EQ(centre->Count(InsuranceCommand::ToSelfPaying), 0);
    // Even with nothing sent to the centre, the patient leaves the list and success is reported.
    EXPECT_EQ(logic->Patients().kbmPt.RecordCount(), listed - 1);
    EXPECT_EQ(informed.back(), "社保病人转自费病人成功！");
}

TEST_P(InptManageLogicTest, AMethodTwoInstitutionsListIsOneButtonForEither) {
    // Every institution receives the same one-item method list.
    const auto list = [](int, std::string& xml) {
        xml = "<Root><MethodList><Item MenuItemName=\"mnuCheck\" MenuPath=\"中心\\核对\" "
              "MenuItemCaption=\"费用核对\" MethodType=\"x\"/></MethodList></Root>";
        return CommandResult::Done;
    };
    auto scripted = std::make_unique<ScriptedCentre>();
    scripted->answers[InsuranceCommand::ListMethods] = list;
    // A raw pointer is kept because ownership moves into the logic; it stays valid while `logic`
    // lives.
    ScriptedCentre* calls = scripted.get();
    InptManageLogic logic(TestClerkUi(), WindowUi(), std::move(scripted), TestData());
    logic.Open();
    ASSERT_EQ(logic.Methods().Buttons().size(), 1u);
    const inptmanage::MethodButton& button = logic.Methods().Buttons()[0];
    // MenuPath is split at the backslash into its two levels.
    EXPECT_EQ(button.path, (std::vector<std::string>{"中心", "核对"}));
    EXPECT_EQ(button.bar, inptmanage::MethodBar::Main) << "a type that is no number is 0";
    // One entry per institution: the identical lists merge into a single button.
    EXPECT_EQ(button.entries.size(), std::size_t(Scalar("select count(*) from IAA1")));

    logic.Patients().SetInstitution(1);
    logic.Patients().Refresh();
    // The run goes to the institution currently selected, 1, and the request carries the item's
    // MenuItemName.
    logic.Methods().Run(0);
    const ScriptedCentre::Call* run = calls->Last(InsuranceCommand::RunMethod);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->institution, 1);
    EXPECT_NE(run->request.find("MenuItemName=\"mnuCheck\""), std::string::npos);
    EXPECT_EQ(informed.back(), "操作完毕！");
}

// Each case runs on both backends; the parameter is the backend's name.
INSTANTIATE_TEST_SUITE_P(Backends, InptManageLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
