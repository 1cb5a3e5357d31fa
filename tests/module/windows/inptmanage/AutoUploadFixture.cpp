/*
 * Prepares the automatic upload tests over the demo hospital and gives them helpers that seed
 * insured stays, point the recording window's grid at a stay, count the listed patients and read
 * back the stored settings row by SQL. SetUp fills data and ui, which every later helper relies
 * on, so none may be called before it or on a skipped backend. The settings row is found by
 * institution plus two fixed keys. Entry builds one fully known settings entry, so tests can
 * compare whole stored texts with SettingsText of an entry.
 */
#include "module/windows/inptmanage/AutoUploadFixture.h"
#include "sql/DocumentStatements.h"

namespace vx::test {

void AutoUploadFixture::SetUp() {
    OpenDemoHospital();
    // A skipped backend leaves data and ui unset; the tests return early on the same check.
    if (IsSkipped())
        return;
    // The settings row is saved through the host's document statement 2187.
    host::RegisterDocumentStatements();
    // The schedule's timer needs the application's event loop objects.
    EnsureQtApplication();
    data = TestData();
    ui = TestClerkUi();
}

void AutoUploadFixture::InsureInHospitalStays(int institution) {
    // Each registration is derived from its stay: IAR01 is the stay number less 100000 (900003
    // gives 800003), IAK05 is 'YB' followed by the stay number, and IAR32 is 1.
    db->Execute(
        "insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR32) "
        "select VAE01 - 100000, 2, VAA01, VAE01, " +
        std::to_string(institution) +
        ", 'YB' || cast(VAE01 as varchar(10)), 1 from VAE1 where VAE01 in (900003, 900004)");
}

void AutoUploadFixture::ShowInGrid(int institution, int stay) {
    const SqlArg args[] = {SqlArg(institution)};
    // Loads the institution's patient statement into the grid, moves to the stay and lets the
    // window take it as its current patient; restored is reset afterwards so a test counts only
    // the run's own restores.
    data->Rows(inptmanage::InpatientStatement(*data), args, window.grid);
    ASSERT_TRUE(window.grid.Locate("VAE01", stay));
    window.RestoreCurrentPatient();
    window.restored = 0;
}

int AutoUploadFixture::Patients(int institution) {
    MemTable rows;
    const SqlArg args[] = {SqlArg(institution)};
    data->Rows(inptmanage::InpatientStatement(*data), args, rows);
    return rows.RecordCount();
}

// Matches the row by institution and the two fixed IAJ03 and IAJ04 values, the same keys
// SettingsRows counts by.
std::string AutoUploadFixture::StoredText(int institution) {
    return Text("select IAJ05 from IAJ1 where IAA01 = " + std::to_string(institution) +
                " and IAJ03 = '计划任务' and IAJ04 = '住院费用上传设置'");
}

int AutoUploadFixture::SettingsRows(int institution) {
    return Scalar("select count(*) from IAJ1 where IAA01 = " + std::to_string(institution) +
                  " and IAJ03 = '计划任务' and IAJ04 = '住院费用上传设置'");
}

// Every field but the method is fixed; the last upload lies on the evening before the fixture's
// clock, so a periodic entry is already due at the clock.
inptmanage::TInptAutoUpLoadInfoSet AutoUploadFixture::Entry(std::uint8_t method) {
    inptmanage::TInptAutoUpLoadInfoSet entry;
    entry.IAA01 = 1;
    entry.UpLoadMethod = method;
    entry.UploadTime = *inptmanage::ParseTimeOfDay("23:00:00");
    entry.UpLoadInterval = 15;
    entry.HostIP = "WS-UPLOAD";
    entry.LastUpLoadDate = DateTime::FromParts(2026, 12, 12, 23, 0, 5);
    return entry;
}

inptmanage::InsuranceLog AutoUploadFixture::RecordingInsuranceLog() {
    // The returned function captures this, so it must not outlive the fixture.
    return [this](const std::string& source, const std::string& title, const std::string& text) {
        insuranceLog.push_back(source + "|" + title + "|" + text);
    };
}

std::unique_ptr<windows::ClerkContext>
AutoUploadFixture::Context(windows::InsuranceCentre& centre) {
    return std::make_unique<windows::ClerkContext>(*data, centre, ui, "医疗保险住院病人公共管理");
}

} // namespace vx::test
