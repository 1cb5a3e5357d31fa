/*
 * Fills the exchange records sent to the insurance centre from the matching window's hospital and
 * centre rows, and wraps one record as a BatchRecord. Every copy goes through Take, which copies a
 * column only when both the record and the source have it, so a record without a column simply
 * skips it. FillMatchRow and FillHospitalItemRow each empty the record, append one row, copy the
 * columns, write the batch position and post. ExchangeBatchRecord::Fill chooses between them by
 * m_matchRecord. Request turns the record into the request text, ReadAnswer reads the reply into
 * the same record, and the accessors read its current row.
 */
#include "windows/matching/MatchRecords.h"

#include "data/RowValues.h"
#include "windows/common/InsuranceDocuments.h"

namespace vx::matching {

namespace {

/// The record's column `to` takes the current row's `from` of `source`, when both exist.
void Take(TVXSIDataSet& record, const char* to, const MemTable& source, const char* from) {
    // A missing target field and a negative source index are treated alike: nothing is written,
    // and no error is raised.
    Field* target = record.Table().FindField(to);
    const int column = source.FieldIndex(from);
    if (!target || column < 0)
        return;
    target->SetValue(source.CurrentValue(column));
}

// Each name is copied to the column of the same name; for example, the source's BBY01 goes to the
// record's BBY01.
void Take(TVXSIDataSet& record, const MemTable& source, std::initializer_list<const char*> names) {
    for (const char* name : names)
        Take(record, name, source, name);
}

// Writes count and no only into the columns the record has; UndoCentreSide passes count 1 and no 0
// for a single item.
void SetPosition(TVXSIDataSet& record, int count, int no) {
    if (Field* field = record.Table().FindField("SelectedRowCount"))
        field->SetAsInteger(count);
    if (Field* field = record.Table().FindField("SelectedRowNo"))
        field->SetAsInteger(no);
}

} // namespace

void FillMatchRow(TVXSIDataSet& record, const MemTable& hospital, const MemTable* centre,
                  int institution, int count, int no) {
    // Emptying the record before appending keeps it at exactly one row, whatever an earlier fill
    // or answer left in it.
    record.EmptyTable();
    record.Append();
    // A centre IAA01 of 0, or no centre row at all, falls back to `institution`: a centre IAA01 of
    // 5 gives 5, and a null centre with institution 3 gives 3.
    const int centreInstitution = centre ? data::CurrentInt(*centre, "IAA01") : 0;
    record.FieldByName("IAA01").SetAsInteger(centreInstitution != 0 ? centreInstitution
                                                                    : institution);
    if (centre) {
        Take(record, *centre,
             {"IAM01", "IAH01", "IAH04", "IAM05", "IAM06", "IAM07", "IAM08", "IAM10", "IAM11",
              "IAM12", "IAM13", "IAF03", "IAE03", "IAW03"});
        Take(record, "Center_ItemName", *centre, "IAH05");
    }
    // The hospital columns are copied after the centre ones. ABF02 is also copied to Hos_BillItem,
    // and BBY25 is also copied to Hos_Price below.
    Take(record, hospital,
         {"BBY01", "BBY04", "BBY10", "BBY11", "ABF01", "ABF02", "BBY05", "BDN01", "BBY25"});
    Take(record, "Hos_Standard", hospital, "BBY06");
    Take(record, "Hos_BillItem", hospital, "ABF02");
    Take(record, "Hos_Unit", hospital, "BBY08");
    Take(record, "Hos_Price", hospital, "BBY25");
    Take(record, "Hos_DosageForm", hospital, "BAP02");
    Take(record, hospital, {"BAG09", "BAG11"});
    // The record's BCT18 comes from the hospital's BCT18 when that column exists, and otherwise
    // from BDG02C.
    Take(record, "BCT18", hospital, hospital.FieldIndex("BCT18") >= 0 ? "BCT18" : "BDG02C");
    Take(record, "Hos_DosageUnit", hospital, "BDG02");
    Take(record, "Hos_Manufacture", hospital, "BBE02");
    Take(record, "Hos_Sanction", hospital, "BAG15");
    SetPosition(record, count, no);
    record.Post();
}

void FillHospitalItemRow(TVXSIDataSet& record, const MemTable& hospital, int count, int no) {
    record.EmptyTable();
    record.Append();
    Take(record, hospital, {"BBY01", "BBY04", "BBY05", "BDN01", "BBY06", "ABF01", "ABF02", "BBX05",
                            "BBE02", "BBY08", "BAP02", "BDG02", "BCT30", "BCT18", "BCT19", "BBY10",
                            "BBY11", "BBY25", "BCT15", "BAG09", "BAG11", "BBY29"});
    SetPosition(record, count, no);
    record.Post();
}

ExchangeBatchRecord::ExchangeBatchRecord(std::unique_ptr<TVXSIDataSet> record, bool matchRecord,
                                         StoreFunction store)
    : m_record(std::move(record)), m_matchRecord(matchRecord), m_store(std::move(store)) {
    // The record is activated here so that Fill can empty it and append to it without checking
    // first.
    if (!m_record->Active())
        m_record->SetActive(true);
}

void ExchangeBatchRecord::Fill(const MemTable& hospital, const MemTable* centre, int institution,
                               int count, int no) {
    if (m_matchRecord)
        FillMatchRow(*m_record, hospital, centre, institution, count, no);
    else
        FillHospitalItemRow(*m_record, hospital, count, no);
}

std::string ExchangeBatchRecord::Request() {
    return windows::Document(*m_record);
}

void ExchangeBatchRecord::ReadAnswer(const std::string& answer) {
    m_record->ReadXML(*windows::ParseAnswer(answer), std::string());
}

bool ExchangeBatchRecord::Empty() const {
    return m_record->IsEmpty();
}

std::string ExchangeBatchRecord::Text(const char* field) const {
    return data::CurrentText(m_record->Table(), field);
}

std::string ExchangeBatchRecord::ItemCode() const {
    return Text("BBY04");
}

std::string ExchangeBatchRecord::ItemName() const {
    return Text("BBY05");
}

int ExchangeBatchRecord::CentreId() const {
    return data::CurrentInt(m_record->Table(), "IAH01");
}

std::string ExchangeBatchRecord::CentreCode() const {
    return Text("IAH04");
}

// Edits the current row in place; when clearReview is set, IAM08 is blanked in the same post.
void ExchangeBatchRecord::SetState(int state, bool clearReview) {
    MemTable& table = m_record->Table();
    table.Edit();
    table.FieldByName("IAM06").SetAsInteger(state);
    if (clearReview)
        table.FieldByName("IAM08").SetAsString("");
    table.Post();
}

void ExchangeBatchRecord::Store() {
    // Records built without a store function ignore Store.
    if (m_store)
        m_store(*m_record);
}

} // namespace vx::matching
