/*
 * Keeps one page's insurance panel and its IAR1 record together. Panel lists follow the
 * institution, and reading the card moves patient data into the record and the answer back into
 * the panel. RecordFor ties the record to a single visit.
 */
#include "windows/outcheckout/OutCheckoutInsuredVisit.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TPersonalInfo.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/outcheckout/OutCheckoutSupport.h"

using vx::VxError;
using vx::data::CurrentInt;
using vx::data::CurrentText;
using vx::data::Loaded;

namespace vx::outcheckout {

InsuredVisit::InsuredVisit(const Context& context, Page page, vx::MemTable& institutions)
    : m_context(context), m_page(page), m_institutions(institutions),
      m_record(TVXSIDataSet::Create<TIAR1Helper>()) {}

InsuredVisit::~InsuredVisit() = default;

// The control names carry a page prefix, so Focus reaches the row on the right page.
std::string InsuredVisit::Control(const char* field) const {
    return std::string(m_page == Page::Registration ? "cvg_Insure." : "cvg_Insure_MZJS.") + field;
}

void InsuredVisit::ChangeInstitution(int institution) {
    m_panel.SetValue("IAA01", vx::Variant(institution));
    // Clearing the institution empties only the lists that are already active.
    if (institution <= 0) {
        for (vx::MemTable* list : {&m_panel.SubCentres(), &m_panel.Categories()})
            if (list->Active())
                list->EmptyTable();
        return;
    }
    vx::data::DataPort& data = m_context.Data();
    const SqlArg id(institution);
    data.Rows(SqlSubCentres, std::span(&id, 1), m_panel.SubCentres());
    const SqlArg outpatient[] = {SqlArg(institution), SqlArg(1)};
    data.Rows(SqlCategories, outpatient, m_panel.Categories());
}

void InsuredVisit::NeedInstitution(int institution) const {
    if (institution >= 1)
        return;
    m_context.Focus(Control("IAA01"));
    throw VxError("请选择保险机构！");
}

void InsuredVisit::PickDisease(const std::string& text) {
    NeedInstitution(m_panel.Institution());
    const std::string typed = vx::Trim(text);
    // An empty text only moves focus to the disease name row. A cancelled pick leaves the panel
    // unchanged.
    if (typed.empty()) {
        m_context.Focus(Control("IAD04"));
        return;
    }
    vx::data::PickedRow row;
    if (!m_context.Data().Pick(
            {SqlDiseases, typed, {vx::Variant(m_panel.Institution())}, {"IAD03", "IAD04"}}, row))
        return;
    m_panel.SetValue("IAD03", vx::Variant(row["IAD03"]));
    m_panel.SetValue("IAD04", vx::Variant(row["IAD04"]));
}

void InsuredVisit::ReadCard(const vx::MemTable& source, int visitId) {
    if (!Loaded(source))
        throw VxError(m_page == Page::Registration ? "请检索需要的挂号记录"
                                                   : "请先检索门诊结算记录");
    // With no institution on the panel, the centre's default from the window's list is tried.
    // NeedInstitution still raises when that gives none.
    if (m_panel.Institution() <= 0) {
        const int chosen = m_context.Centre().DefaultInstitution(m_institutions);
        if (chosen > 0)
            ChangeInstitution(chosen);
        NeedInstitution(m_panel.Institution());
    }

    auto person = TVXSIDataSet::Create<TPersonalInfo>();
    person->SetLocation(m_page == Page::Registration ? TPersonalInfo::OutpatientRegistration
                                                     : TPersonalInfo::OutpatientCheckout);
    const std::string rowName = CurrentText(source, "VAA05");
    person->SetPtName(rowName);
    person->SetIDNumber(CurrentText(source, "VAA15"));
    person->SetPtType(CurrentText(source, "BDP02"));

    TIAR1Helper& visit = RecordFor(visitId);
    for (const char* field : {"IAA01", "IAB02", "IAK04", "IAK05", "IAI03"})
        visit.SetValue(field, m_panel.Value(field));
    // Pending edits are posted so the document built from the record includes them.
    visit.PostIfEditing();

    std::string xml = Document(*person, visit);
    m_context.Send(InsuranceCommand::ReadCard, m_panel.Institution(), xml);

    vx::ComPtr<vx::hostapi::TVXXMLDocument> answer = ParseAnswer(xml);
    person->ReadXML(*answer, TPersonalInfo::NodePath);
    MergeVisitAnswer(visit, *answer);
    const std::string cardName = person->IsEmpty() ? std::string() : person->PtName();
    // A name mismatch only warns, and only when both names are present. The read goes on.
    if (!rowName.empty() && !cardName.empty() && rowName != cardName)
        m_context.Warn(vx::Format(
            "当前病人姓名：%s，医保读卡返回姓名为:%s，不一致，请注意是否符合医保报销政策！",
            {vx::Variant(rowName), vx::Variant(cardName)}));
    if (visit.IsEmpty())
        return;
    for (const char* field :
         {"IAB02", "IAK04", "IAK05", "IAI03", "IAR43", "IAR33", "IAR45", "IAR25", "IAD03", "IAD04",
          "IAC02", "IAC03", "IAK22", "IAR27", "IAR29", "IAR30", "IAR31"})
        if (!visit.IsNullValue(field))
            m_panel.SetValue(field, visit.FieldByName(field).Value());
}

TIAR1Helper& InsuredVisit::RecordFor(int visitId) {
    TIAR1Helper& visit = *m_record;
    // For example, if the record was last used for visit 5 and visitId is 7, the record is emptied
    // first. A row whose VAA07 is 0 has not been tied to a visit, so it is kept.
    if (m_owner != visitId) {
        visit.EmptyTable();
        m_owner = visitId;
    }
    if (!visit.IsEmpty()) {
        visit.First();
        const int held = visit.GetVAA07();
        if (held != 0 && held != visitId)
            visit.EmptyTable();
    }
    return visit;
}

void InsuredVisit::LoadVisit(int visitId) {
    RecordFor(visitId).LoadByVisit(visitId);
    ShowRecord();
}

void InsuredVisit::ShowRecord() {
    TIAR1Helper& visit = *m_record;
    if (visit.IsEmpty()) {
        Clear();
        return;
    }
    visit.First();
    const int institution = visit.GetIAA01();
    // The institution changes first so its sub-centre and category lists are loaded before
    // ReadFrom sets values that refer to them.
    if (institution != m_panel.Institution())
        ChangeInstitution(institution);
    m_panel.ReadFrom(visit);
}

void InsuredVisit::Clear() {
    m_panel.Clear();
    m_record->EmptyTable();
}

std::vector<StoredVisit> InsuredVisit::StoredRecords(vx::data::DataPort& data, int visitId) {
    vx::MemTable rows;
    // visitId goes into the SQL through %d. Ordering by IAR01 descending puts the newest record
    // first.
    data.TextRows(
        vx::Format("Select IAR01, ACF01, IAR32 from IAR1 where VAA07=%d order by IAR01 desc",
                   {vx::Variant(visitId)}),
        rows);
    std::vector<StoredVisit> records;
    for (rows.First(); !rows.Eof(); rows.Next())
        records.push_back(
            {CurrentInt(rows, "IAR01"), CurrentInt(rows, "ACF01"), CurrentInt(rows, "IAR32")});
    return records;
}

void InsuredVisit::KeepOnlyOpenRecord(TIAR1Helper& visit, int visitId, int kind) {
    if (visit.IsEmpty())
        return;
    visit.First();
    const int held = visit.GetVAA07();
    // For example, a charge record in state VisitRegistered (1) stays open. A registration record
    // in the same state does not, and neither does a record whose VAA07 names another visit.
    const bool open = visit.GetIAR01() > 0 && visit.GetInt("ACF01") == kind &&
                      (held == 0 || held == visitId) &&
                      (visit.GetIAR32() == VisitNew ||
                       (kind == KindCharge && visit.GetIAR32() == VisitRegistered));
    if (open)
        return;
    // A cancelled, settled or other kind of record stays as it is stored; this one is new.
    visit.SetValue("IAR01", vx::Variant());
    visit.SetIAR32(VisitNew);
    visit.PostIfEditing();
}

} // namespace vx::outcheckout
