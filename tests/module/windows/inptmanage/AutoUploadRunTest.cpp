// The automatic upload against the demo hospital: the stored settings row, the run over an
// institution's insured inpatients with a scripted centre and with the demo driver, and the
// schedule on a clock the test moves.
#include "module/windows/inptmanage/AutoUploadFixture.h"

#include "insurance/TIAJ1Reader.h"
#include "records/TInptRegInfo.h"
#include "windows/incheckout/InCheckoutLogic.h"
#include "windows/inptmanage/AutoUploadOption.h"
#include "windows/inptmanage/AutoUploadTimer.h"

#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace vx::test {
namespace {

using namespace inptmanage;

// True when any line has piece as a substring; an empty list gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(piece) != std::string::npos;
    });
}

// Adds a ScriptedCentre and a context built on it; Run makes a fresh AutoUploadRun for each call
// and keeps the stays that run covered.
class AutoUploadRunTest : public AutoUploadFixture {
protected:
    void SetUp() override {
        AutoUploadFixture::SetUp();
        if (IsSkipped())
            return;
        // context is built on centre and declared after it, so it is destroyed first.
        context = Context(centre);
    }
    void Run(TInptAutoUpLoadInfoSet& entry) {
        // The clock function reads the fixture's clock at each call, so a test can move time
        // between runs.
        AutoUploadRun run(*context, window, RecordingInsuranceLog(), [this] { return clock; });
        run.Run(entry);
        stays = run.Stays();
    }
    // The lock file name carries the process id, so timers in one test share a lock while separate
    // test processes do not refuse each other.
    std::string LockPath() const {
        return (std::filesystem::temp_directory_path() /
                ("vx_autoupload_lock_" + std::to_string(::getpid())))
            .string();
    }

    ScriptedCentre centre;
    std::unique_ptr<windows::ClerkContext> context;
    std::vector<int> stays;
};

// SaveLastUpload changes only an existing row that already has settings; Save keeps exactly one
// row and returns the text it stored; SaveLastUpload rewrites only the date and keeps what another
// workstation saved.
TEST_P(AutoUploadRunTest, SavingAgainUpdatesTheOneRowAndTheLastUploadSaveKeepsOtherChanges) {
    SettingsStore store(*data);
    // No row at all: nothing to change, nothing added.
    EXPECT_FALSE(store.StoredText(3).has_value());
    EXPECT_FALSE(store.SaveLastUpload(3, clock));
    EXPECT_EQ(SettingsRows(3), 0);
    // The demo institutions have the row, still empty.
    EXPECT_EQ(store.StoredText(1), std::optional<std::string>(""));
    EXPECT_FALSE(store.SaveLastUpload(1, clock));

    TInptAutoUpLoadInfoSet entry = Entry(DailyUpload);
    EXPECT_EQ(store.Save(entry), SettingsText(entry));
    // A reader loaded before the row existed is what the options command used to trust.
    TIAJ1Reader stale;
    stale.SetInstitution(1);
    entry.HostIP = "10.0.0.8";
    store.Save(entry);
    EXPECT_EQ(SettingsRows(1), 1);
    // The save also writes RONLY as 2 and the settings description into IAJ08.
    EXPECT_EQ(Scalar("select RONLY from IAJ1 where IAJ03 = '计划任务' and IAA01 = 1"), 2);
    EXPECT_EQ(Text("select IAJ08 from IAJ1 where IAJ03 = '计划任务' and IAA01 = 1"),
              SettingsDescription);

    // Another workstation changes the time and the pre-checkout; the run's save keeps them.
    TInptAutoUpLoadInfoSet changed = entry;
    changed.UploadTime = *ParseTimeOfDay("21:30:00");
    changed.AutoPreCheckout = true;
    store.Save(changed);
    // The row now holds the other workstation's time and pre-checkout, so the expected text is
    // that changed entry with only LastUpLoadDate set to the clock.
    EXPECT_TRUE(store.SaveLastUpload(1, clock));
    changed.LastUpLoadDate = clock;
    EXPECT_EQ(StoredText(1), SettingsText(changed));
    EXPECT_EQ(SettingsRows(1), 1);
    // Institution 2's row is left empty.
    EXPECT_EQ(StoredText(2), "");
}

// No reader on the centre lists nothing; a reader over an empty row lists nothing; a periodic
// entry of an accepted host is listed; a refusing host check or a manual method empties the list
// again.
TEST_P(AutoUploadRunTest, OnlyScheduledSettingsOfThisHostAreListedAndMissingOnesAreNoSchedule) {
    centre.params = nullptr;
    const auto anyHost = [](const std::string&) { return true; };
    EXPECT_TRUE(LoadSettingsList({1, 2}, centre, anyHost, "10.0.0.1", clock).empty());

    TIAJ1Reader reader;
    centre.params = &reader;
    reader.SetInstitution(1);
    EXPECT_TRUE(LoadSettingsList({1}, centre, anyHost, "10.0.0.1", clock).empty());

    SettingsStore store(*data);
    store.Save(Entry(PeriodicUpload));
    // The reader is reloaded after each save so the list is built from the row just stored.
    reader.Reload();
    const auto list = LoadSettingsList({1}, centre, anyHost, "10.0.0.1", clock);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].UpLoadInterval, 15);
    EXPECT_EQ(list[0].HostIP, "WS-UPLOAD");
    const auto otherHost = [](const std::string& ip) { return ip == "WS-OTHER"; };
    EXPECT_TRUE(LoadSettingsList({1}, centre, otherHost, "10.0.0.1", clock).empty());
    store.Save(Entry(ManualUpload));
    reader.Reload();
    EXPECT_TRUE(LoadSettingsList({1}, centre, anyHost, "10.0.0.1", clock).empty());
}

TEST_P(AutoUploadRunTest, AFailedUploadOfOnePatientDoesNotStopTheOthers) {
    InsureInHospitalStays(1);
    ShowInGrid(1, StayA);
    // The first patient's upload fails at the centre; each answer adds a mark that the next
    // command of the same patient must receive.
    centre.answers[InsuranceCommand::UploadFees] = [this](int, std::string& xml) {
        xml = WithAttrs(xml, "Root/Mark", {{"By", "100604"}});
        // Only the very first fee upload fails, that of the grid's first patient, while its answer
        // still adds the mark.
        if (centre.Count(InsuranceCommand::UploadFees) == 1) {
            centre.lastError = "中心忙";
            return CommandResult::Failed;
        }
        return CommandResult::Done;
    };
    TInptAutoUpLoadInfoSet entry = Entry(PeriodicUpload);
    // The statement may list more demo stays than the two seeded here, so counts are checked
    // against n rather than 2.
    const int n = Patients(1);
    ASSERT_GE(n, 2);
    Run(entry);

    EXPECT_EQ(entry.LastUpLoadDate, clock);
    EXPECT_EQ(int(stays.size()), n);
    EXPECT_NE(std::find(stays.begin(), stays.end(), StayA), stays.end());
    EXPECT_NE(std::find(stays.begin(), stays.end(), StayB), stays.end());
    // Each patient gets one fee upload and one stay information upload, the failed one included,
    // and no pre-checkout since the entry does not ask for it.
    ASSERT_EQ(centre.Count(InsuranceCommand::UploadFees), n);
    ASSERT_EQ(centre.Count(InsuranceCommand::UploadInpatientInfo), n);
    EXPECT_EQ(centre.Count(InsuranceCommand::PreCheckout), 0);
    std::vector<int> sent;
    for (const ScriptedCentre::Call& call : centre.calls) {
        EXPECT_EQ(call.institution, 1);
        if (call.code == InsuranceCommand::UploadFees) {
            EXPECT_EQ(Attr(call.request, "Root", "isAuto"), "(no row)"); // an attribute, not a row
            EXPECT_NE(call.request.find("<ParamEx isAuto=\"1\""), std::string::npos);
            // The fee request names the stay both on IAR1 and on RegInfo, and the stays sent
            // follow the order the run reports.
            EXPECT_EQ(Attr(call.request, "Root/IAR1", "VAA07"),
                      Attr(call.request, "Root/RegInfo", "VAE01"));
            sent.push_back(std::stoi(Attr(call.request, "Root/RegInfo", "VAE01")));
        } else {
            // Each command other than the fee upload comes after a fee upload of the same patient,
            // so it carries that answer's mark, even for the patient whose upload failed.
            EXPECT_EQ(Attr(call.request, "Root/Mark", "By"), "100604");
        }
    }
    EXPECT_EQ(sent, stays);
    const std::vector<std::string>& lines = window.log.Lines();
    // Two lines per patient, fees then stay information; the first patient's fee line ends with
    // the centre's lastError.
    ASSERT_EQ(int(lines.size()), 2 * n);
    EXPECT_NE(lines[0].find("住院费用明细时出错：中心忙"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("住院信息成功"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("住院费用明细成功"), std::string::npos) << lines[2];
    EXPECT_TRUE(Contains(lines, "住院号(ZY900004)住院费用明细成功"));
    // The window got everything back, and its current patient is the grid's again.
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(window.commandsEnabled, (std::vector<bool>{false, true}));
    // Events are processed and progress shown once per patient.
    EXPECT_EQ(window.events, n);
    EXPECT_EQ(int(window.progress.size()), n);
    // The single restore at the end makes the grid's current row, StayA, the current patient
    // again.
    EXPECT_EQ(window.restored, 1);
    EXPECT_EQ(window.patient.StayId(), StayA);
    EXPECT_TRUE(Contains(insuranceLog, "AutoUpLoad|调试点|kbmPt_Auto.VAE01=900004"));
    EXPECT_TRUE(Contains(insuranceLog, "AutoUpLoad|调试点|函数出口"));
    EXPECT_TRUE(Logged(0, "调试点"));
}

/// A pre-checkout answer: the request with a result table of its own and, when asked, the
/// registration's amounts.
std::string BudgetAnswer(const std::string& request, bool withRegistration) {
    const std::string xml =
        withRegistration ? WithAttrs(request, "Root/RegInfo",
                                     {{"VBM08", "250"}, {"VBM09", "50.25"}, {"VBM10", "0.25"}})
                         : request;
    pugi::xml_document full;
    full.load_string(xml.c_str());
    pugi::xml_node fullRoot = full.child("Root");
    if (!withRegistration)
        fullRoot.remove_child("RegInfo");
    pugi::xml_node defs = fullRoot.append_child("FieldDefs");
    // The run logs each field as caption=value from the Data row, which gives the tail of the
    // expected log lines below.
    const char* fields[][3] = {{"Total", "费用总额", "1"}, {"Rows", "条数", "3"}};
    int number = 1;
    for (const auto& field : fields) {
        pugi::xml_node row = defs.append_child("Ie");
        row.append_attribute("RecordID") = number++;
        row.append_attribute("Name") = field[0];
        row.append_attribute("Caption") = field[1];
        row.append_attribute("Type") = field[2];
        row.append_attribute("Size") = 20;
    }
    pugi::xml_node data = fullRoot.append_child("Data").append_child("Ie");
    data.append_attribute("Total") = "300.5";
    data.append_attribute("Rows") = "12";
    return core::XmlText(full);
}

// One case per kind of pre-checkout answer; each case clears VBM2, both logs and the recorded
// calls so its counts are its own.
TEST_P(AutoUploadRunTest, ThePreCheckoutLogsItsResultAndStoresTheAmountsThatCameBack) {
    InsureInHospitalStays(1);
    const std::string name =
        Text("select a.VAA05 from VAA1 a join VAE1 e on e.VAA01 = a.VAA01 where e.VAE01 = 900003");
    const std::string who = "病人(" + name + "), 住院号(ZY900003)住院预算";
    struct Case {
        const char* what;
        CommandResult result;
        bool withRegistration;
        const char* answeredStay; ///< VAE01 of the answer's registration; null: the one sent
        std::string line;
        int budgets; ///< VBM2 rows of the stay afterwards
    };
    const Case cases[] = {
        {"failed", CommandResult::Failed, false, nullptr, who + "出错：预算失败", 0},
        {"not provided", CommandResult::NotProvided, false, nullptr, "未提供社保预算接口！", 0},
        {"amounts back", CommandResult::Done, true, nullptr,
         who + "成功，其中：（现金支付=50.25, 赔付总额=250, 医保帐户支付=0.25） 详细预算结果：\r\n"
               ",费用总额=300.5,条数=12",
         1},
        {"table only", CommandResult::Done, false, nullptr,
         who + "成功， 详细预算结果：\r\n,费用总额=300.5,条数=12", 0},
        {"another stay's amounts", CommandResult::Done, true, "900008",
         who + "成功， 详细预算结果：\r\n,费用总额=300.5,条数=12", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->Execute("delete from VBM2");
        window.log.Clear();
        insuranceLog.clear();
        centre.calls.clear();
        // lastError is set in every case, so the exit line of the insurance log shows it even when
        // the command succeeded.
        centre.lastError = "预算失败";
        centre.answers[InsuranceCommand::PreCheckout] = [&c](int, std::string& xml) {
            if (c.result == CommandResult::Done)
                xml = BudgetAnswer(xml, c.withRegistration);
            // Overwriting the RegInfo stay makes the answer belong to another stay; its amounts
            // are then neither logged nor stored.
            if (c.answeredStay)
                xml = WithAttrs(xml, "Root/RegInfo", {{"VAE01", c.answeredStay}});
            return c.result;
        };
        TInptAutoUpLoadInfoSet entry = Entry(PeriodicUpload);
        entry.AutoPreCheckout = true;
        Run(entry);
        // One pre-checkout per patient, in every case.
        ASSERT_EQ(centre.Count(InsuranceCommand::PreCheckout), Patients(1));
        // The pre-checkout gets what the stay information upload left.
        const ScriptedCentre::Call* budget = centre.Last(InsuranceCommand::PreCheckout);
        EXPECT_NE(budget->request.find("<ParamEx isAuto=\"1\""), std::string::npos);
        const std::vector<std::string>& lines = window.log.Lines();
        // Three lines per patient now: fees, stay information and the pre-checkout.
        ASSERT_EQ(int(lines.size()), 3 * Patients(1));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // substr(9) drops a fixed nine-character prefix of each line, so the rest is compared
            // exactly.
            return line.substr(9) == c.line;
        })) << lines[2];
        // Only the case whose answer brings amounts for the sent stay stores a VBM2 row.
        EXPECT_EQ(Scalar("select count(*) from VBM2 where VAE01 = 900003"), c.budgets);
        EXPECT_EQ(Scalar("select count(*) from VBM2 where VAE01 = 900008"), 0)
            << "never the amounts of a stay that was not sent";
        EXPECT_TRUE(Contains(insuranceLog, "AutoPreCheckOut|函数结束|iRet=" +
                                               std::to_string(int(c.result)) + ", Error=预算失败"));
    }
}

// A command the centre reports as not provided ends the whole run with its message; the window
// still gets its busy state, commands and current patient back.
TEST_P(AutoUploadRunTest, AnErrorRaisedEndsTheRunAndGivesTheWindowBack) {
    InsureInHospitalStays(1);
    struct Case {
        InsuranceCommand missing;
        const char* error;
    };
    for (const Case& c :
         {Case{InsuranceCommand::UploadFees, "未提供住院费用上传接口！"},
          Case{InsuranceCommand::UploadInpatientInfo, "未提供住院信息上传接口！"}}) {
        SCOPED_TRACE(c.error);
        ShowInGrid(1, StayB);
        window.busy.clear();
        window.commandsEnabled.clear();
        centre.calls.clear();
        centre.answers.clear();
        centre.answers[c.missing] = [](int, std::string&) { return CommandResult::NotProvided; };
        TInptAutoUpLoadInfoSet entry = Entry(DailyUpload);
        EXPECT_EQ(Outcome([&] { Run(entry); }), c.error);
        // When the missing command is the stay information upload, one fee upload came before it
        // and the run stopped after the first patient.
        EXPECT_EQ(centre.Count(c.missing), 1);
        EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), 1);
        EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
        EXPECT_EQ(window.commandsEnabled, (std::vector<bool>{false, true}));
        EXPECT_EQ(window.patient.StayId(), StayB);
    }
    // A driver without the stay information upload is not asked for it.
    centre.answers.clear();
    centre.calls.clear();
    // A command the driver does not implement is skipped instead, and the run goes on over every
    // patient.
    centre.notImplemented.insert(InsuranceCommand::UploadInpatientInfo);
    TInptAutoUpLoadInfoSet entry = Entry(DailyUpload);
    Run(entry);
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), Patients(1));
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadInpatientInfo), 0);
}

// An institution with nobody in hospital and a patient list that fails to load both end the run
// before any command; the first never even makes the window busy.
TEST_P(AutoUploadRunTest, NoPatientsOrAListThatCannotLoadEndTheRunQuietly) {
    TInptAutoUpLoadInfoSet entry = Entry(PeriodicUpload);
    entry.IAA01 = 999; // no such institution: nobody in hospital for it
    Run(entry);
    EXPECT_TRUE(centre.calls.empty());
    EXPECT_TRUE(window.busy.empty());

    // Both library statements get SQL naming a missing column, so the list fails on either
    // backend; the failure is logged and does not escape the run.
    host->Library().sqlTexts[2485] = "select no_such_column from VAE1 where 1 = %d";
    host->Library().sqlTexts[2231] = host->Library().sqlTexts[2485];
    Run(entry);
    EXPECT_TRUE(centre.calls.empty());
    EXPECT_TRUE(Logged(5, "加载病人列表执行异常"));
    EXPECT_TRUE(Contains(insuranceLog, "加载病人列表执行异常|AdoCon="));
}

// A daily entry runs at the first tick past its stored time, saves its clock as the last upload,
// and runs again only on a later day.
TEST_P(AutoUploadRunTest, ADailyEntryRunsOnceADayAfterItsTimeWithTheSettingsStoredMeanwhile) {
    InsureInHospitalStays(1);
    const int n = Patients(1);
    SettingsStore store(*data);
    const TInptAutoUpLoadInfoSet opened = Entry(DailyUpload);
    store.Save(opened);
    const auto isHost = [](const std::string& ip) { return ip == "WS-UPLOAD"; };
    AutoUploadTimer timer(
        *context, window, {opened}, isHost, "10.0.0.1", [this] { return clock; },
        RecordingInsuranceLog(), LockPath());
    // Switching on starts the Qt timer and changes the command's caption.
    timer.Switch(true);
    EXPECT_TRUE(timer.Timer().isActive());
    EXPECT_STREQ(timer.Caption(), "停止费用明细自动上传");

    // One minute before the 23:00 time nothing runs.
    clock = DateTime::FromParts(2026, 12, 13, 22, 59, 0);
    timer.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), 0);

    // Another workstation moves the time meanwhile; the stored time decides and survives.
    TInptAutoUpLoadInfoSet changed = opened;
    changed.UploadTime = *ParseTimeOfDay("23:10:00");
    store.Save(changed);
    // The timer reads the stored row, so at 23:05 the moved 23:10 time holds it back, and one
    // second past 23:10 one run uploads every patient.
    clock = DateTime::FromParts(2026, 12, 13, 23, 5, 0);
    timer.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), 0);
    clock = DateTime::FromParts(2026, 12, 13, 23, 10, 1);
    timer.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), n);
    // The run stores its clock as the last upload and keeps the time the other workstation saved.
    changed.LastUpLoadDate = clock;
    EXPECT_EQ(StoredText(1), SettingsText(changed));
    EXPECT_TRUE(timer.Timer().isActive());
    EXPECT_TRUE(Contains(insuranceLog, "Timer|Timer函数|进入"));
    EXPECT_TRUE(Contains(insuranceLog, "Timer|While|I=0, InptAutoUpLoadInfoSetList.Count=1"));

    // A later tick the same evening does not run, since the last upload is already that day.
    clock = DateTime::FromParts(2026, 12, 13, 23, 50, 0);
    timer.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), n);
    // A window that read the settings before the run reads them again before running, so
    // neither it nor one opened again the same evening repeats the day's run.
    AutoUploadTimer stale(
        *context, window, {opened}, isHost, "10.0.0.1", [this] { return clock; },
        RecordingInsuranceLog(), LockPath());
    stale.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), n);
    // The reopened entry is parsed from the stored text, so it starts with the last upload the run
    // saved.
    TInptAutoUpLoadInfoSet reopened = ReadSettings(1, StoredText(1), "10.0.0.1", clock);
    timer.Switch(false);
    AutoUploadTimer again(
        *context, window, {reopened}, isHost, "10.0.0.1", [this] { return clock; },
        RecordingInsuranceLog(), LockPath());
    again.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), n);
    // The next evening, two seconds past 23:10, the reopened timer runs once more, doubling the
    // count.
    clock = DateTime::FromParts(2026, 12, 14, 23, 10, 2);
    again.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), 2 * n);

    // Settings no longer for this workstation stop the schedule.
    changed.HostIP = "WS-OTHER";
    store.Save(changed);
    clock = DateTime::FromParts(2026, 12, 15, 23, 30, 0);
    again.Tick();
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), 2 * n);
}

// With a 15-minute interval from a last upload at 10:00, ticks at 10:14:59 and 10:29 do nothing
// while 10:15 and 10:30 run; the second run counts from the first run's time, although the stored
// text never changes.
TEST_P(AutoUploadRunTest, APeriodicEntryCountsFromThisWindowsLastRunAndSavesNothing) {
    InsureInHospitalStays(1);
    const int n = Patients(1);
    SettingsStore store(*data);
    TInptAutoUpLoadInfoSet entry = Entry(PeriodicUpload);
    entry.LastUpLoadDate = DateTime::FromParts(2026, 12, 13, 10, 0, 0);
    const std::string stored = store.Save(entry);
    AutoUploadTimer timer(
        *context, window, {entry}, [](const std::string&) { return true; }, "10.0.0.1",
        [this] { return clock; }, RecordingInsuranceLog(), LockPath());
    struct Step {
        DateTime at;
        int runs; ///< runs so far, each uploading every patient
    };
    const Step steps[] = {
        {DateTime::FromParts(2026, 12, 13, 10, 14, 59), 0},
        {DateTime::FromParts(2026, 12, 13, 10, 15, 0), 1},
        {DateTime::FromParts(2026, 12, 13, 10, 29, 0), 1},
        {DateTime::FromParts(2026, 12, 13, 10, 30, 0), 2},
    };
    for (const Step& step : steps) {
        clock = step.at;
        timer.Tick();
        EXPECT_EQ(centre.Count(InsuranceCommand::UploadFees), step.runs * n)
            << step.at.ToDateTimeText();
    }
    EXPECT_EQ(StoredText(1), stored);
}

TEST_P(AutoUploadRunTest, TheSwitchIsRefusedDuringARunAndToASecondHolderOfTheMachine) {
    InsureInHospitalStays(1);
    SettingsStore store(*data);
    TInptAutoUpLoadInfoSet entry = Entry(PeriodicUpload);
    store.Save(entry);
    AutoUploadTimer timer(
        *context, window, {entry}, [](const std::string&) { return true; }, "10.0.0.1",
        [this] { return clock; }, RecordingInsuranceLog(), LockPath());
    AutoUploadTimer second(
        *context, window, {entry}, [](const std::string&) { return true; }, "10.0.0.1",
        [this] { return clock; }, RecordingInsuranceLog(), LockPath());
    timer.Switch(true);
    // The second timer shares the lock path, so switching it on while the first is on is refused
    // and leaves it off.
    EXPECT_EQ(Outcome([&] { second.Switch(true); }),
              "不能在同一台机器上同时开启多个自动上传任务！");
    EXPECT_FALSE(second.On());
    EXPECT_STREQ(second.Caption(), "开启费用明细自动上传");

    std::vector<std::string> refusals;
    // onEvents fires inside the run at each patient's event processing, so switching off is tried
    // mid-run and refused once per patient.
    window.onEvents = [&] {
        EXPECT_TRUE(timer.Running());
        refusals.push_back(Outcome([&] { timer.Switch(false); }));
    };
    // The clock is far past the entry's last upload plus its 15 minutes, so this tick runs.
    clock = DateTime::FromParts(2026, 12, 14, 0, 0, 0);
    timer.Tick();
    EXPECT_EQ(refusals, (std::vector<std::string>(std::size_t(Patients(1)),
                                                  "正在执行计划任务，请稍候再操作！")));
    EXPECT_TRUE(timer.On());
    EXPECT_FALSE(timer.Running());
    timer.Switch(false);
    EXPECT_FALSE(timer.Timer().isActive());
    // Switching the first timer off frees the lock, so the second can now switch on without an
    // error.
    EXPECT_EQ(Outcome([&] { second.Switch(true); }), "");
}

TEST_P(AutoUploadRunTest, TheOptionsCommandNeedsAnInstitutionAndSavesWhatTheDialogGives) {
    EXPECT_EQ(Outcome([&] {
                  EditAutoUploadSettings(*context, 0, "10.0.0.1", clock,
                                         [](TInptAutoUpLoadInfoSet&) { return true; });
              }),
              "请选择保险机构！");
    // With institution 0 the command refuses before any dialog and focuses the institution
    // control.
    EXPECT_EQ(focused, std::vector<std::string>{InstitutionControl});

    TIAJ1Reader reader;
    centre.params = &reader;
    const auto dialog = [](TInptAutoUpLoadInfoSet& settings) {
        // The empty stored row reads as a manual upload; the dialog then changes it to periodic
        // every 20 minutes on another host.
        EXPECT_EQ(settings.UpLoadMethod, ManualUpload);
        OptionValues values = ValuesOf(settings);
        values.method = PeriodicUpload;
        values.interval = "20";
        values.hostIp = "10.0.0.9";
        settings = ApplyValues(values, settings);
        return true;
    };
    EXPECT_TRUE(EditAutoUploadSettings(*context, 1, "10.0.0.1", clock, dialog));
    // A confirmed dialog saves the row and informs the clerk; the stored text is then parsed back
    // to check the values.
    EXPECT_EQ(informed.back(), SettingsChangedMessage);
    const TInptAutoUpLoadInfoSet stored = ReadSettings(1, StoredText(1), "", clock);
    EXPECT_EQ(stored.UpLoadMethod, PeriodicUpload);
    EXPECT_EQ(stored.UpLoadInterval, 20);
    // The reader is read again, so the dialog shows what was just saved, and a cancel saves
    // nothing.
    EXPECT_FALSE(EditAutoUploadSettings(*context, 1, "10.0.0.1", clock,
                                        [](TInptAutoUpLoadInfoSet& settings) {
                                            EXPECT_EQ(settings.UpLoadInterval, 20);
                                            settings.UpLoadInterval = 5;
                                            return false;
                                        }));
    // The cancelled dialog's interval of 5 never reaches the row, and the row stays single.
    EXPECT_EQ(ReadSettings(1, StoredText(1), "", clock).UpLoadInterval, 20);
    EXPECT_EQ(SettingsRows(1), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, AutoUploadRunTest, ::testing::Values("sqlite", "postgresql"));

/// The run through the module's adapter and the demo driver, as the running host does it.
class AutoUploadDemoDriverTest : public AutoUploadFixture {
protected:
    // Skips when the demo driver is not available; the session is released before the base
    // TearDown.
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        AutoUploadFixture::SetUp();
        if (IsSkipped())
            return;
        // The session is built on the host the base SetUp opened, so it must come after that call.
        session = std::make_unique<DemoCentreSession>(*host);
    }
    void TearDown() override {
        session.reset();
        AutoUploadFixture::TearDown();
    }
    /// Registers an in-hospital stay at the demo centre as the settlement window does, unless
    /// the demo database has it registered already.
    void Register(const char* number, int stay, int institution) {
        // Skips the registration when IAR1 already has a row of the stay with ACF01 2 and IAR32 1,
        // so the test also runs on a demo database that kept it.
        if (Scalar("select count(*) from IAR1 where ACF01 = 2 and IAR32 = 1 and VAA07 = " +
                   std::to_string(stay)) > 0)
            return;
        // Registers through the settlement window's logic in a clerk's order: search by number,
        // switch institution when needed, read the card, register.
        InCheckoutLogic logic(TestClerkUi(), windows::MakeAdapterCentre(), TestData());
        logic.Open();
        logic.Stay().Search(number);
        if (institution != 1)
            logic.Stay().ChangeInstitution(institution);
        logic.Stay().ReadCard();
        logic.Registration().Register();
        ASSERT_EQ(Scalar("select count(*) from IAR1 where ACF01 = 2 and IAR32 = 1 and VAA07 = " +
                         std::to_string(stay)),
                  1);
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(AutoUploadDemoDriverTest, ARunUploadsTheFeesOfTheInstitutionsInsuredInpatients) {
    session->Start();
    // StayB is registered at institution 2, so institution 1's run must leave it out.
    Register("ZY900003", StayA, 1);
    Register("ZY900004", StayB, 2);
    ShowInGrid(1, StayA);
    std::unique_ptr<windows::InsuranceCentre> adapter = windows::MakeAdapterCentre();
    auto context = Context(*adapter);
    TInptAutoUpLoadInfoSet entry = Entry(PeriodicUpload);
    entry.AutoPreCheckout = true;
    AutoUploadRun run(*context, window, RecordingInsuranceLog(), [this] { return clock; });
    run.Run(entry);

    // Institution 1's own stays only; 900004 belongs to institution 2.
    const std::vector<int> covered = run.Stays();
    EXPECT_NE(std::find(covered.begin(), covered.end(), StayA), covered.end());
    EXPECT_EQ(std::find(covered.begin(), covered.end(), StayB), covered.end());
    const std::vector<std::string>& lines = window.log.Lines();
    EXPECT_TRUE(Contains(lines, "住院号(ZY900003)住院费用明细成功"));
    EXPECT_FALSE(Contains(lines, "出错"));
    // The pre-checkout's amounts went into the log and were stored for the stay.
    EXPECT_TRUE(Contains(lines, "住院号(ZY900003)住院预算成功，其中：（现金支付="));
    EXPECT_TRUE(Contains(lines, ",上传明细条数="));
    EXPECT_EQ(Scalar("select count(*) from VBM2 where VAE01 = 900003"), 1);
    EXPECT_TRUE(Contains(insuranceLog, "AutoPreCheckOut|函数结束|iRet=1, Error="));
    // The logged count of uploaded detail lines equals the stay's VAJ1 rows.
    const int fees = Scalar("select count(*) from VAJ1 where VAA07 = 900003");
    EXPECT_GT(fees, 0);
    EXPECT_TRUE(Contains(lines, ",上传明细条数=" + std::to_string(fees)));
    EXPECT_EQ(window.patient.StayId(), StayA);

    // Institution 2's run reaches the other stay.
    ShowInGrid(1, StayA);
    entry.IAA01 = 2;
    run.Run(entry);
    EXPECT_NE(std::find(run.Stays().begin(), run.Stays().end(), StayB), run.Stays().end());
    EXPECT_EQ(std::find(run.Stays().begin(), run.Stays().end(), StayA), run.Stays().end());
    EXPECT_TRUE(Contains(window.log.Lines(), "住院号(ZY900004)住院费用明细成功"));
}

INSTANTIATE_TEST_SUITE_P(Backends, AutoUploadDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
