/*
 * Holds the state of the stay the window shows: a panel built from PanelRows, one reusable
 * insurance visit record, and the checkout and settlement lists. Search picks a stay, shows its
 * hospital rows and loads its checkouts. When the stay already has an insurance registration, it
 * also shows the insurance fields and settlements. ReadCard sends the card request and copies the
 * answer into the record and the panel. StayRecord binds the single record to the shown stay
 * through m_owner and the row's VAA07.
 */
#include "windows/incheckout/InCheckoutStay.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TInptRegInfo.h"
#include "records/TPersonalInfo.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/InsuranceDocuments.h"

#include <array>
#include <optional>

namespace vx::incheckout {
namespace {

using windows::IntOf;
using windows::PanelClear;
using windows::PanelRow;

constexpr const char* Insurance = "医保信息";
constexpr const char* Inpatient = "住院信息";

// Each row gives a group, caption, field and type, and optionally a clear rule and a final flag.
// The flag is true for the 住院信息 rows and IAR01. IAR43 keeps its value when the panel is cleared,
// and the date, time and several integer rows clear to null.
constexpr std::array<PanelRow, 36> PanelRows = {{
    {Insurance, "保险机构", "IAA01", FieldType::Integer},
    {Insurance, "分管机构", "IAB02", FieldType::String},
    {Insurance, "医疗类别", "IAI03", FieldType::String},
    {Insurance, "保险号", "IAK05", FieldType::String},
    {Insurance, "保险卡号", "IAK04", FieldType::String},
    {Insurance, "人员类别", "IAR43", FieldType::String, PanelClear::Keep},
    {Insurance, "社保登记号", "IAR25", FieldType::String},
    {Insurance, "账户余额", "IAR33", FieldType::Currency},
    {Insurance, "医保疾病名称", "IAD04", FieldType::String},
    {Insurance, "医保疾病编码", "IAD03", FieldType::String},
    {Insurance, "医保特病编码", "IAC02", FieldType::String},
    {Insurance, "医保特病名称", "IAC03", FieldType::String},
    {Insurance, "险种名称", "IAR45", FieldType::String},
    {Insurance, "是否公务员", "IAK22", FieldType::Integer},
    {Insurance, "工伤证号", "IAR27", FieldType::String},
    {Insurance, "特病审批号", "IAR29", FieldType::String},
    {Insurance, "生育证号", "IAR30", FieldType::String},
    {Insurance, "民政号", "IAR31", FieldType::String},
    {Insurance, "医保登记ID(IAR01)", "IAR01", FieldType::Integer, PanelClear::ByType, true},
    {Inpatient, "住院号", "VAE94", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "状态", "VAE44", FieldType::Integer, PanelClear::Null, true},
    {Inpatient, "姓名", "VAA05", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "性别", "ABW01", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "出生日期", "VAA12", FieldType::Date, PanelClear::Null, true},
    {Inpatient, "年龄", "VAE46", FieldType::Integer, PanelClear::Null, true},
    {Inpatient, "身份证号", "VAA15", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "病人类别", "BDP02", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "入院时间", "VAE11", FieldType::DateTime, PanelClear::Null, true},
    {Inpatient, "出院时间", "VAE26", FieldType::DateTime, PanelClear::Null, true},
    {Inpatient, "住院天数", "VAE27", FieldType::Integer, PanelClear::Null, true},
    {Inpatient, "住院科室", "BCK03D", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "住院医师", "BCE03C", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "住院病区", "BCK03C", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "住院床位", "BCQ04B", FieldType::String, PanelClear::ByType, true},
    {Inpatient, "住院登记ID(VAE01)", "VAE01", FieldType::Integer, PanelClear::ByType, true},
    {Inpatient, "病人ID", "VAA01", FieldType::Integer, PanelClear::ByType, true},
}};

/// The insurance fields a picked stay carries into the panel.
constexpr std::array InsuranceFields = {"IAB02", "IAK04", "IAK05", "IAI03", "IAR43", "IAR33",
                                        "IAR45", "IAR25", "IAD03", "IAD04", "IAC02", "IAC03",
                                        "IAK22", "IAR27", "IAR29", "IAR30", "IAR31"};

/// 男 for "1", 女 for "2", nothing for anything else.
std::string SexText(const std::string& code) {
    // The code is trimmed first, so " 1" still gives 男.
    const std::string trimmed = Trim(code);
    if (trimmed == "1")
        return "男";
    if (trimmed == "2")
        return "女";
    return {};
}

/// A picked date that lies after day zero; none for empty or unreadable text.
std::optional<DateTime> PositiveDate(const std::string& text) {
    // A serial of zero or less is rejected, so an empty or day-zero date leaves the panel row as
    // Clear left it.
    const std::optional<DateTime> date = DateTime::Parse(Trim(text));
    if (!date || date->ToSerial() <= 0)
        return std::nullopt;
    return date;
}

} // namespace

Stay::Stay(const windows::ClerkContext& context, MemTable& institutions)
    : m_context(context), m_institutions(institutions), m_panel(PanelRows),
      m_record(TVXSIDataSet::Create<TIAR1Helper>()) {}

Stay::~Stay() = default;

void Stay::ChangeInstitution(int institution) {
    m_panel.SetValue("IAA01", Variant(institution));
    // An institution of zero or less only empties whichever of the two lists is active. A positive
    // one reloads the sub-centres (2158) by institution, and the categories (2254) by institution
    // and KindInpatient.
    if (institution <= 0) {
        for (MemTable* list : {&m_panel.SubCentres(), &m_panel.Categories()})
            if (list->Active())
                list->EmptyTable();
        return;
    }
    data::DataPort& data = m_context.Data();
    const SqlArg id(institution);
    data.Rows(SqlSubCentres, std::span(&id, 1), m_panel.SubCentres());
    const SqlArg inpatient[] = {SqlArg(institution), SqlArg(KindInpatient)};
    data.Rows(SqlCategories, inpatient, m_panel.Categories());
}

void Stay::Search(const std::string& text) {
    const std::string typed = Trim(text);
    // Blank text leaves the shown stay untouched. Otherwise everything is cleared before the
    // picker opens, so a cancelled pick leaves an empty panel.
    if (typed.empty())
        return;
    Clear();
    ClearLists();
    // InDept and InWard are the picker's names that ShowStay puts under BCK03D and BCK03C; IAR01
    // and IAA01 decide what ShowInsurance does.
    std::vector<std::string> fields = {"VAE01",  "VAE94", "VAE44",  "VAA05",  "ABW01",
                                       "VAA12",  "VAE46", "VAA15",  "BDP02",  "VAE11",
                                       "VAE26",  "VAE27", "InDept", "BCE03C", "InWard",
                                       "BCQ04B", "VAA01", "IAR01",  "IAA01"};
    fields.insert(fields.end(), InsuranceFields.begin(), InsuranceFields.end());
    data::PickedRow row;
    if (!m_context.Data().Pick({SqlStays, typed, {}, fields}, row))
        return;
    // ShowStay must run first, because it sets VAE01, which StayId and LoadSettlements read inside
    // ShowInsurance.
    ShowStay(row);
    LoadCheckouts(IntOf(row["VAE01"]));
    ShowInsurance(row);
}

void Stay::ShowStay(const data::PickedRow& picked) {
    auto text = [&picked](const char* field) {
        const auto found = picked.find(field);
        return found == picked.end() ? std::string() : found->second;
    };
    // VAA12 and VAE26 are left out here and set only through PositiveDate below.
    for (const char* field : {"VAE94", "VAE44", "VAA05", "VAE46", "VAA15", "BDP02", "VAE11",
                              "VAE27", "BCE03C", "BCQ04B", "VAE01", "VAA01"})
        m_panel.SetValue(field, Variant(text(field)));
    m_panel.SetValue("BCK03D", Variant(text("InDept")));
    m_panel.SetValue("BCK03C", Variant(text("InWard")));
    m_panel.SetValue("ABW01", Variant(SexText(text("ABW01"))));
    for (const char* field : {"VAA12", "VAE26"})
        if (const std::optional<DateTime> date = PositiveDate(text(field)))
            m_panel.SetValue(field, Variant(*date));
}

void Stay::LoadCheckouts(int stayId) {
    // The same condition fills both arguments of statement 2479; for example, stay 42 gives " and
    // a.VAA07 = 42" twice.
    const std::string condition = Format(" and a.VAA07 = %d", {Variant(stayId)});
    const SqlArg args[] = {SqlArg(condition), SqlArg(condition)};
    m_context.Data().Rows(SqlCheckouts, args, kbmVAK1);
    kbmVAK1.First();
}

void Stay::ShowInsurance(const data::PickedRow& picked) {
    auto text = [&picked](const char* field) {
        const auto found = picked.find(field);
        return found == picked.end() ? std::string() : found->second;
    };
    // A stay without an insurance registration (IAR01 below 1) shows only its hospital rows and
    // loads no settlements.
    if (IntOf(text("IAR01")) < 1)
        return;
    const int institution = IntOf(text("IAA01"));
    // The institution is switched first, so the sub-centre and category lists match the fields
    // copied next.
    if (institution != m_panel.Institution())
        ChangeInstitution(institution);
    for (const char* field : InsuranceFields)
        m_panel.SetValue(field, Variant(text(field)));
    m_panel.SetValue("IAR01", Variant(text("IAR01")));
    LoadSettlements();
}

void Stay::LoadSettlements() {
    const int institution = m_panel.Institution();
    const SqlArg args[] = {SqlArg(institution), SqlArg(StayId())};
    m_context.Data().Rows(SqlSettlements, args, kbm_IAS1);
    kbm_IAS1.First();
    // The grid keeps its columns while the institution stays: the one the rows were read for.
    if (institution != m_columnsInstitution) {
        m_columnsInstitution = institution;
        // The version rises only when the institution changes; reloading twice for institution 3
        // makes the grid rebuild its columns once.
        ++m_columnsVersion;
    }
}

void Stay::ClearLists() {
    for (MemTable* list : {&kbmVAK1, &kbm_IAS1})
        if (list->Active())
            list->EmptyTable();
    // The version rises only if the grid had columns, so repeated clears cause no rebuild.
    if (m_columnsInstitution != 0) {
        m_columnsInstitution = 0;
        ++m_columnsVersion;
    }
}

void Stay::Clear() {
    m_panel.Clear();
    m_record->EmptyTable();
    m_owner = 0;
}

void Stay::NeedStay() const {
    if (Trim(m_panel.Text("VAE94")).empty())
        throw VxError("请先检索住院记录");
}

void Stay::NeedInstitution() const {
    if (m_panel.Institution() >= 1)
        return;
    m_context.Focus("cvg_Insure.IAA01");
    throw VxError("请选择保险机构！");
}

void Stay::NeedNumberWithInstitution() const {
    const bool number = m_panel.HasInsuranceNumber();
    const bool institution = m_panel.Institution() > 0;
    // Both set or both missing passes. With only the number, the institution row is focused; with
    // only the institution, the number row.
    if (number && !institution) {
        m_context.Focus("cvg_Insure.IAA01");
        throw VxError("保险号不为空时请选择保险机构！");
    }
    if (institution && !number) {
        m_context.Focus("cvg_Insure.IAK05");
        throw VxError("保险机构不为空时必须录入保险号！");
    }
}

int Stay::StayId() const {
    return m_panel.Int("VAE01");
}

TIAR1Helper& Stay::StayRecord() {
    TIAR1Helper& visit = *m_record;
    const int stay = StayId();
    // Two guards keep the record on the shown stay. A change of stay since the last call empties
    // it, and so does a row whose VAA07 names another stay; a row with VAA07 0 is kept. Example:
    // m_owner 7 with shown stay 9 empties the record and sets m_owner to 9.
    if (m_owner != stay) {
        visit.EmptyTable();
        m_owner = stay;
    }
    if (!visit.IsEmpty()) {
        visit.First();
        const int held = visit.GetVAA07();
        if (held != 0 && held != stay)
            visit.EmptyTable();
    }
    return visit;
}

// Only VAE01 from the panel and AloneCall 1 are set here.
void Stay::FillRegistration(TInptRegInfo& registration) const {
    registration.SetVAE01(StayId());
    registration.SetAloneCall(1);
}

std::unique_ptr<TInptRegInfo> Stay::RegistrationOfStay() const {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    FillRegistration(*registration);
    return registration;
}

void Stay::PickDisease(const std::string& text) {
    // The disease list is filtered by institution, so one must be chosen first.
    NeedInstitution();
    const std::string typed = Trim(text);
    if (typed.empty()) {
        m_context.Focus("cvg_Insure.IAD04");
        return;
    }
    data::PickedRow row;
    // Statement 2715 takes the panel's institution as its argument; a cancelled pick leaves both
    // disease rows unchanged.
    if (!m_context.Data().Pick(
            {SqlDiseases, typed, {Variant(m_panel.Institution())}, {"IAD03", "IAD04"}}, row))
        return;
    m_panel.SetValue("IAD03", Variant(row["IAD03"]));
    m_panel.SetValue("IAD04", Variant(row["IAD04"]));
}

void Stay::ReadCard() {
    NeedStay();
    // Without an institution, the centre's default from the window's list is tried, and
    // NeedInstitution still throws when that gives none.
    if (m_panel.Institution() <= 0) {
        const int chosen = m_context.Centre().DefaultInstitution(m_institutions);
        if (chosen > 0)
            ChangeInstitution(chosen);
        NeedInstitution();
    }

    auto person = TVXSIDataSet::Create<TPersonalInfo>();
    person->SetLocation(TPersonalInfo::InpatientAdmission);
    const std::string stayName = m_panel.Text("VAA05");
    person->SetPtName(stayName);
    person->SetIDNumber(m_panel.Text("VAA15"));
    person->SetPtType(m_panel.Text("BDP02"));

    // The card's identity fields go into the shown stay's record before that record is put into
    // the document.
    TIAR1Helper& visit = StayRecord();
    for (const char* field : {"IAA01", "IAB02", "IAK04", "IAK05", "IAI03"})
        visit.SetValue(field, m_panel.Value(field));
    visit.PostIfEditing();

    std::string xml = windows::Document(*person, visit);
    // The xml text, as Send leaves it, is read as the answer into both the person record and the
    // visit record.
    m_context.Send(core::InsuranceCommand::ReadCard, m_panel.Institution(), xml);

    ComPtr<hostapi::TVXXMLDocument> answer = windows::ParseAnswer(xml);
    person->ReadXML(*answer, TPersonalInfo::NodePath);
    windows::MergeVisitAnswer(visit, *answer);
    const std::string cardName = person->IsEmpty() ? std::string() : person->PtName();
    // The names are compared only when both are present; a mismatch only warns, and the card data
    // is still copied.
    if (!stayName.empty() && !cardName.empty() && stayName != cardName)
        m_context.Warn(
            Format("当前病人姓名：%s，医保读卡返回姓名为:%s，不一致，请注意是否符合医保报销政策！",
                   {Variant(stayName), Variant(cardName)}));
    // With no visit row after the merge, the panel is left as it was; otherwise only non-null
    // insurance fields overwrite it.
    if (visit.IsEmpty())
        return;
    // 医保登记ID stays: only the stay's own stored record gives it.
    for (const char* field : InsuranceFields)
        if (!visit.IsNullValue(field))
            m_panel.SetValue(field, visit.FieldByName(field).Value());
}

} // namespace vx::incheckout
