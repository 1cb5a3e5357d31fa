/*
 * Loads one inpatient stay into a single-row record by visit id, keeps the per-request amounts
 * that belong to that stay, and saves budget amounts. LoadRegistration picks its statement by
 * database version, checks the result, writes the columns into the current row in one edit, and
 * resets the owned diagnoses. Moving to another stay clears the per-stay fields, while reloading
 * the same stay keeps them. SaveBudget sends only the amount columns the budget table has, and
 * LoadWithInsuranceRegistration reloads a stay and then fills an insurance record from it.
 */
#include "records/TInptRegInfo.h"

#include "errors/VxError.h"
#include "records/RecordFields.h"
#include "records/RecordServices.h"
#include "records/TInptDiagnose.h"
#include "tables/TIAR1Helper.h"
#include "tables/TableRowCopy.h"
#include "tables/TableStore.h"
#include "text/Format.h"

using vx::FieldType;
using vx::Variant;
using vx::core::FieldSpec;

namespace {

// VAE01 is set from the requested id; the other fields come from the statement or from the
// per-request setters.
constexpr FieldSpec kFields[] = {
    {"VAE01", FieldType::Integer},
    {"VAA01", FieldType::Integer},
    {"VAA04", FieldType::String, 20},
    {"VAA05", FieldType::String, 64},
    {"BDP02", FieldType::String, 50},
    {"ABW01", FieldType::String, 1},
    {"VAA10", FieldType::Integer},
    {"VAA12", FieldType::DateTime},
    {"AAU01", FieldType::String, 1},
    {"VAA15", FieldType::String, 20},
    {"VAE02", FieldType::String, 20},
    {"VAE11", FieldType::DateTime},
    {"ABO01", FieldType::String, 3},
    {"VAE15", FieldType::String, 64},
    {"WardID", FieldType::Integer},
    {"WardCode", FieldType::String, 10},
    {"WardName", FieldType::String, 64},
    {"InpDeptID", FieldType::Integer},
    {"InDeptCode", FieldType::String, 10},
    {"InDeptName", FieldType::String, 64},
    {"BedNo", FieldType::String, 20},
    {"VAE26", FieldType::DateTime},
    {"VAE27", FieldType::Integer},
    {"OutDoctor", FieldType::String, 64},
    {"InDoctorCode", FieldType::String, 20},
    {"InDoctor", FieldType::String, 64},
    {"VAE83", FieldType::String, 255},
    {"VAE44", FieldType::Integer},
    {"VAE58", FieldType::String, 6},
    {"VAE62", FieldType::String, 64},
    {"VAE63", FieldType::String, 20},
    {"VAE64", FieldType::String, 13},
    {"VAE68", FieldType::String, 20},
    {"VAE71", FieldType::String, 20},
    {"VAE72", FieldType::String, 16},
    {"VBM04", FieldType::Currency},
    {"VBM05", FieldType::Currency},
    {"VAE19", FieldType::Integer},
    {"VBM08", FieldType::Currency},
    {"VBM09", FieldType::Currency},
    {"VBM10", FieldType::Currency},
    {"InWardID", FieldType::Integer},
    {"InWardCode", FieldType::String, 10},
    {"InWardName", FieldType::String, 64},
    {"InpDeptID_New", FieldType::Integer},
    {"InDeptCode_New", FieldType::String, 10},
    {"InDeptName_New", FieldType::String, 64},
    {"BCQ04A", FieldType::String, 20},
    {"ABR01", FieldType::String, 2},
    {"ABV01", FieldType::String, 2},
    {"ACK01", FieldType::String, 2},
    {"AAZ02", FieldType::String, 32},
    {"VAE94", FieldType::String, 20},
    {"VAE95", FieldType::String, 64},
    {"VAE96", FieldType::String, 1},
    {"VAE97", FieldType::DateTime},
    {"VAE98", FieldType::String, 20},
    {"AloneCall", FieldType::Integer},
    {"VBM15", FieldType::Currency},
    {"VBM16", FieldType::Currency},
    {"VBM17", FieldType::Currency},
    {"VBM18", FieldType::Currency},
    {"VBM19", FieldType::String, 2048},
};

// Every registration statement returns these.
constexpr const char* kRequired[] = {
    "VAA01",  "VAA04",    "VAA05",     "BDP02",        "ABW01",      "VAA10",      "VAA12",
    "AAU01",  "VAA15",    "VAE02",     "VAE11",        "VAE19",      "ABO01",      "VAE15",
    "WardID", "WardCode", "WardName",  "InpDeptID",    "InDeptCode", "InDeptName", "BedNo",
    "VAE26",  "VAE27",    "OutDoctor", "InDoctorCode", "InDoctor",   "VAE83",      "VAE44",
    "VAE58",  "VAE62",    "VAE63",     "VAE64"};
// Older statements may lack these.
constexpr const char* kOptional[] = {
    "VAE68",          "VAE71",      "VAE72",      "VBM04",         "VBM05",
    "InWardID",       "InWardCode", "InWardName", "InpDeptID_New", "InDeptCode_New",
    "InDeptName_New", "BCQ04A",     "ABR01",      "ABV01",         "ACK01",
    "VAE94",          "VAE95",      "VAE96",      "VAE97",         "VAE98"};
// Filled per request, never loaded: they belong to the stay they were filled for.
constexpr const char* kPerStay[] = {"VBM08", "VBM09", "VBM10", "VBM15", "VBM16",
                                    "VBM17", "VBM18", "VBM19", "AAZ02", "AloneCall"};
// Sent by the budget save only when the budget table has VBM15.
constexpr const char* kDetailAmounts[] = {"VBM15", "VBM16", "VBM17", "VBM18"};

constexpr const char* kLogSource = "加载InptRegInfo";

} // namespace

TInptRegInfo::TInptRegInfo()
    : TVXSIDataSet(NodePath), m_diagnoses(TVXSIDataSet::Create<TInptDiagnose>()) {
    // The diagnoses start inactive and are made inactive again after every load, so they never
    // hold rows from an earlier stay.
    m_diagnoses->SetActive(false);
}

TInptRegInfo::~TInptRegInfo() = default;

void TInptRegInfo::CreateFields() {
    vx::core::AddFields(Table(), kFields);
    // Opened here so a load or a setter can put a row in without a separate open.
    Table().Open();
}

int TInptRegInfo::VAE01() const {
    // An empty record holds no stay and reads as 0.
    return IsEmpty() ? 0 : FieldByName("VAE01").AsInteger();
}

void TInptRegInfo::SetVAE01(int id) {
    // Asking for the stay already held skips the database; ReloadVAE01 always reads it again.
    if (VAE01() == id)
        return;
    LoadRegistration(id);
}

void TInptRegInfo::ReloadVAE01(int id) {
    LoadRegistration(id);
}

void TInptRegInfo::LoadRegistration(int id) {
    vx::core::IRecordServices& services = vx::core::RecordServices();
    const std::string text = vx::Format("InptRegInfo.VAE01=%d", {id});
    // The numbered log titles 1 to 4 show how far a load got.
    services.WriteLog(0, kLogSource, text, "InptRegInfo1");

    // The stay is read and checked before the row changes, so a failure leaves the record on
    // the stay it held instead of the new id beside the earlier patient's columns.
    const int sqlNumber = services.CompareDBVersion(NewStatementVersion) < 0 ? OldRegistrationSql
                                                                             : NewRegistrationSql;
    // A database older than NewStatementVersion (CompareDBVersion returns -1) gets the old
    // statement; an equal or newer one gets the new statement.
    vx::MemTable rows;
    vx::core::TableStore().Open(sqlNumber, {Variant(id)}, rows);
    // Missing required columns throw before the empty check, so a wrong statement fails even when
    // it returns no rows. Optional columns may be absent.
    vx::core::RequireColumns(rows, kRequired);
    if (!rows.Active() || rows.IsEmpty())
        throw vx::VxError(vx::Format("无效的住院就诊ID，VAE01=%d", {id}));
    rows.First();

    const vx::Field* held = IsEmpty() ? nullptr : &FieldByName("VAE01");
    // For example, holding stay 5 and loading 5 keeps the per-stay amounts; loading 7, or loading
    // into an empty row or one whose VAE01 is null, clears them.
    const bool otherStay = !held || held->IsNull() || held->AsInteger() != id;
    // The id, the copied columns and the cleared per-stay fields all go into one edit and are
    // posted together.
    vx::core::WriteRow(Table(), [&](vx::MemTable& table) {
        services.WriteLog(0, kLogSource, text, "InptRegInfo2");
        table.SetFieldValue("VAE01", id);
        vx::core::CopyColumns(rows, table, kRequired, kOptional);
        if (otherStay) {
            for (const char* name : kPerStay)
                table.SetFieldValue(name, Variant());
        }
    });
    services.WriteLog(0, kLogSource, text, "InptRegInfo3");
    if (m_diagnoses->Active())
        m_diagnoses->EmptyTable();
    m_diagnoses->SetActive(false);
    services.WriteLog(0, kLogSource, text, "InptRegInfo4");
}

vx::Currency TInptRegInfo::Amount(const char* name) const {
    // Shared by the amount getters: an empty record reads as a default Currency.
    return IsEmpty() ? vx::Currency() : FieldByName(name).AsCurrency();
}

vx::Currency TInptRegInfo::VBM08() const {
    return Amount("VBM08");
}
vx::Currency TInptRegInfo::VBM09() const {
    return Amount("VBM09");
}
vx::Currency TInptRegInfo::VBM10() const {
    return Amount("VBM10");
}
vx::Currency TInptRegInfo::VBM15() const {
    return Amount("VBM15");
}
vx::Currency TInptRegInfo::VBM16() const {
    return Amount("VBM16");
}
vx::Currency TInptRegInfo::VBM17() const {
    return Amount("VBM17");
}
vx::Currency TInptRegInfo::VBM18() const {
    return Amount("VBM18");
}
std::string TInptRegInfo::VBM19() const {
    return IsEmpty() ? std::string() : FieldByName("VBM19").AsString();
}

void TInptRegInfo::SetAloneCall(int v) {
    vx::core::SetRowValue(*this, "AloneCall", v);
}

void TInptRegInfo::SaveBudget() {
    // The budget statement gets 4 parameters when the table lacks VBM15, and 9 when it has it
    // (VBM15 to VBM18 plus VBM19 as text of 2048).
    const bool detailed = vx::core::RecordServices().HasColumn(BudgetTable, "VBM15");
    auto value = [this](const char* name) {
        // An empty record sends null values instead of failing on a missing row.
        return IsEmpty() ? Variant() : FieldByName(name).Value();
    };
    std::vector<vx::core::TStoreParam> params = {
        {"VAE01", value("VAE01"), FieldType::Integer, 0},
        {"VBM08", value("VBM08"), FieldType::Currency, 0},
        {"VBM09", value("VBM09"), FieldType::Currency, 0},
        {"VBM10", value("VBM10"), FieldType::Currency, 0},
    };
    if (detailed) {
        for (const char* name : kDetailAmounts)
            params.push_back({name, value(name), FieldType::Currency, 0});
        params.push_back({"VBM19", value("VBM19"), FieldType::String, 2048});
    }
    vx::core::TableStore().ExecuteNamed(SaveBudgetSql, params, nullptr, "保存住院预算");
}

void TInptRegInfo::LoadWithInsuranceRegistration(int visitId, TInptRegInfo& registration,
                                                 TIAR1Helper& insurance) {
    // Always reads the stay again, even when it is already held, and throws as LoadRegistration
    // does.
    registration.ReloadVAE01(visitId);
    vx::MemTable rows;
    // Uses the id the reload stored, which equals visitId once the reload has succeeded.
    vx::core::TableStore().Open(InsuranceRegistrationSql, {Variant(registration.VAE01())}, rows);
    // When there is no insurance registration, the insurance record is left as it was.
    if (!rows.Active() || rows.IsEmpty())
        return;
    rows.First();
    // Written under the setter rule, so an empty insurance record gets a row, and an edit begun
    // here is posted, or cancelled if the copy throws.
    vx::core::WriteRow(insurance.Table(),
                       [&](vx::MemTable& table) { vx::core::CopyCurrentColumns(rows, table); });
}
