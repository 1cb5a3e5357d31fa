#include "module/windows/inptmanage/AutoUploadFixture.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "sql/DocumentStatements.h"

#include <filesystem>

namespace vx::test {

namespace {

/// The insured inpatients as the host's repository lists them, for a repository that does not
/// have the statement yet: the columns the run reads.
constexpr const char* InpatientsText =
    "select coalesce(VAE1.VAE94, a.VAA04) as VAA04, a.VAA05, VAE1.VAE01, a.VAA01, r.IAR01, "
    "r.IAA01, r.ACF01, r.VAA07, r.IAK04, r.IAK05, r.IAR25, r.IAR32 "
    "from VAE1 join VAA1 a on a.VAA01 = VAE1.VAA01 "
    "join IAR1 r on r.IAR01 = (select max(x.IAR01) from IAR1 x "
    "where x.VAA07 = VAE1.VAE01 and x.ACF01 = 2 and x.IAR32 <> 2) "
    "where VAE1.VAE44 < 3 and (%0:d = 0 or r.IAA01 = %0:d)";

} // namespace

void AutoUploadFixture::SetUp() {
    OpenDatabase();
    if (IsSkipped())
        return;
    const auto schema = host::demo::DemoSchema::Load(
        (std::filesystem::path(VX_SOURCE_DIR) / "host" / "demo" / "schema").string());
    host::demo::GenerateDemoDatabase(*db, schema, {});
    ConnectModule(host::demo::DemoDatabaseVersion);
    // The settings row is saved through the host's document statement 2187.
    host::RegisterDocumentStatements();
    for (int number : {2231, 2485})
        if (!host->Library().sqlTexts.count(number))
            host->Library().sqlTexts[number] = InpatientsText;
    // The schedule's timer needs the application's event loop objects.
    EnsureQtApplication();
    data = TestData();
    ui = TestClerkUi();
}

void AutoUploadFixture::InsureInHospitalStays(int institution) {
    db->Execute(
        "insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR32) "
        "select VAE01 - 100000, 2, VAA01, VAE01, " +
        std::to_string(institution) +
        ", 'YB' || cast(VAE01 as varchar(10)), 1 from VAE1 where VAE01 in (900003, 900004)");
}

void AutoUploadFixture::ShowInGrid(int institution, int stay) {
    const SqlArg args[] = {SqlArg(institution)};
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

std::string AutoUploadFixture::StoredText(int institution) {
    return Text("select IAJ05 from IAJ1 where IAA01 = " + std::to_string(institution) +
                " and IAJ03 = '计划任务' and IAJ04 = '住院费用上传设置'");
}

int AutoUploadFixture::SettingsRows(int institution) {
    return Scalar("select count(*) from IAJ1 where IAA01 = " + std::to_string(institution) +
                  " and IAJ03 = '计划任务' and IAJ04 = '住院费用上传设置'");
}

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
    return [this](const std::string& source, const std::string& title, const std::string& text) {
        insuranceLog.push_back(source + "|" + title + "|" + text);
    };
}

std::unique_ptr<windows::ClerkContext>
AutoUploadFixture::Context(windows::InsuranceCentre& centre) {
    return std::make_unique<windows::ClerkContext>(*data, centre, ui, "医疗保险住院病人公共管理");
}

} // namespace vx::test
