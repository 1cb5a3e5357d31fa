/*
 * Fills the outpatient registration row either field by field through the plain setters or from
 * the database through SetVAC01. SetVAC01 makes sure the row exists and holds the id, then loads
 * the registration: it picks the statement by database version, checks the result for the required
 * columns, and copies the first result row into the record, with the optional columns copied when
 * the statement has them.
 */
#include "records/TOutptRegParam.h"

#include "records/RecordFields.h"
#include "records/RecordServices.h"
#include "tables/TableStore.h"

using vx::FieldType;
using vx::core::FieldSpec;

namespace {

constexpr FieldSpec kFields[] = {
    {"VAA01", FieldType::Integer},     {"VAA03", FieldType::String, 20},
    {"VAC01", FieldType::Integer},     {"VAC02", FieldType::String, 20},
    {"VAA05", FieldType::String, 64},  {"BDP02", FieldType::String, 50},
    {"ABW01", FieldType::String, 1},   {"VAA10", FieldType::Integer},
    {"VAA12", FieldType::DateTime},    {"AAU01", FieldType::String, 1},
    {"VAA15", FieldType::String, 20},  {"BCK02A", FieldType::String, 10},
    {"BCK03A", FieldType::String, 64}, {"BCE01A", FieldType::Integer},
    {"BCE02A", FieldType::String, 20}, {"BCE03A", FieldType::String, 20},
    {"BillNo", FieldType::String, 20}, {"VAC19", FieldType::String, 64},
    {"VAC20", FieldType::String, 20},  {"VAA35", FieldType::String, 13},
    {"VAC21", FieldType::String, 32},  {"VAC23", FieldType::String, 64},
    {"VAC24", FieldType::String, 20},  {"VAC36", FieldType::DateTime},
    {"VAC74", FieldType::String, 20},  {"VAC75", FieldType::String, 64},
    {"VAC76", FieldType::String, 1},   {"VAC77", FieldType::String, 20},
    {"VAC78", FieldType::DateTime},    {"AloneCall", FieldType::Integer},
};

// Every registration statement returns these.
constexpr const char* kRequired[] = {"VAA01", "VAA03", "VAC02", "VAA05", "BDP02",  "ABW01",
                                     "VAA10", "VAA12", "AAU01", "VAA15", "BCK02A", "BCK03A"};
// Older statements may lack these.
constexpr const char* kOptional[] = {"BCE01A", "BCE02A", "BCE03A", "VAC19", "VAC20",
                                     "VAC21",  "VAC23",  "VAC24",  "VAA35", "VAC36",
                                     "VAC74",  "VAC75",  "VAC76",  "VAC77", "VAC78"};

} // namespace

void TOutptRegParam::CreateFields() {
    vx::core::AddFields(Table(), kFields);
    Table().Open();
}

int TOutptRegParam::VAC01() const {
    return FieldByName("VAC01").AsInteger();
}

void TOutptRegParam::SetVAC01(int id) {
    vx::MemTable& table = Table();
    // On an empty table the row is created, given the id and posted in one go.
    if (table.IsEmpty()) {
        table.Append();
        table.SetFieldValue("VAC01", id);
        table.Post();
    } else if (table.FieldByName("VAC01").IsNull() || VAC01() != id) {
        // The post happens only when this call began the edit; an edit the caller already had open
        // is left for the caller to post.
        const bool started = vx::core::BeginRowEdit(table);
        table.SetFieldValue("VAC01", id);
        if (started)
            table.Post();
    }
    LoadRegistration(id);
}

void TOutptRegParam::LoadRegistration(int id) {
    // Id 0 loads nothing and leaves the other fields as they were.
    if (id == 0)
        return;
    // A database older than 2.19.6 compares below zero and uses 2282; 2.19.6 itself or anything
    // newer uses 2467.
    const int sqlNumber = vx::core::RecordServices().CompareDBVersion(NewStatementVersion) < 0
                              ? OldRegistrationSql
                              : NewRegistrationSql;
    vx::MemTable rows;
    vx::core::TableStore().Open(sqlNumber, {vx::Variant(id)}, rows);
    // Checked before the empty test, so a statement lacking a required column throws even when no
    // registration matches.
    vx::core::RequireColumns(rows, kRequired);
    // No matching registration is not an error: the row keeps its id and its earlier values.
    if (!rows.Active() || rows.IsEmpty())
        return;
    // Only the first result row is copied.
    rows.First();

    vx::core::WriteRow(Table(), [&](vx::MemTable& table) {
        vx::core::CopyColumns(rows, table, kRequired, kOptional);
    });
}

void TOutptRegParam::SetABW01(const std::string& v) {
    vx::core::SetRowValue(*this, "ABW01", v);
}
void TOutptRegParam::SetAloneCall(int v) {
    vx::core::SetRowValue(*this, "AloneCall", v);
}
void TOutptRegParam::SetBCE01A(int v) {
    vx::core::SetRowValue(*this, "BCE01A", v);
}
void TOutptRegParam::SetBCE02A(const std::string& v) {
    vx::core::SetRowValue(*this, "BCE02A", v);
}
void TOutptRegParam::SetBCE03A(const std::string& v) {
    vx::core::SetRowValue(*this, "BCE03A", v);
}
void TOutptRegParam::SetBDP02(const std::string& v) {
    vx::core::SetRowValue(*this, "BDP02", v);
}
void TOutptRegParam::SetBillNo(const std::string& v) {
    vx::core::SetRowValue(*this, "BillNo", v);
}
void TOutptRegParam::SetVAA01(int v) {
    vx::core::SetRowValue(*this, "VAA01", v);
}
void TOutptRegParam::SetVAA03(const std::string& v) {
    vx::core::SetRowValue(*this, "VAA03", v);
}
void TOutptRegParam::SetVAA05(const std::string& v) {
    vx::core::SetRowValue(*this, "VAA05", v);
}
void TOutptRegParam::SetVAA10(int v) {
    vx::core::SetRowValue(*this, "VAA10", v);
}
// Unlike SetVAC01, writes the id without loading the registration.
void TOutptRegParam::SetVAC01Value(int v) {
    vx::core::SetRowValue(*this, "VAC01", v);
}
void TOutptRegParam::SetVAC02(const std::string& v) {
    vx::core::SetRowValue(*this, "VAC02", v);
}
