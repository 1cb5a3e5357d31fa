/*
 * Edits the match between one disease of a caller's list and a catalogue disease of the chosen
 * institution. The list's current row is copied into kbmBAK1, and the catalogue side lives in the
 * one-row kbmIAD1. ShowCurrent loads any stored match into kbmIAD1 and fields, or clears it.
 * SearchCentre and TypeCentreCode replace the catalogue side, and Save builds a DiseaseMatchRow
 * for the storeMatch callback. The navigation methods move the list's cursor and call ShowCurrent
 * again. m_list is a pointer to the caller's table, which must stay valid while the editor uses
 * it.
 */
#include "windows/diseasematch/DiseaseMatchEditor.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "values/Currency.h"
#include "values/DateTime.h"
#include "windows/common/InsuranceDocuments.h"

namespace vx::diseasematch {

namespace {

/// The catalogue disease being edited: the fields of its one row.
void MakeCentreRow(MemTable& table) {
    // Rebuilds the table from nothing and leaves exactly one posted empty row. Later Edit and Post
    // calls therefore always have a record to change.
    table.Close();
    table.ClearFields();
    const auto text = [&](const char* name, int size) {
        table.AddField(name, FieldType::String, size);
    };
    table.AddField("IAD01", FieldType::Integer);
    table.AddField("IAA01", FieldType::Integer);
    text("IAD03", 32);
    text("IAD04", 64);
    text("ABBRP", 10);
    text("ABBRW", 10);
    text("IAD07", 128);
    text("BAK02", 32);
    text("IAD09", 4);
    table.AddField("ENABL", FieldType::Integer);
    table.AddField("IAD11", FieldType::Currency);
    text("ABW01", 1);
    table.AddField("IAD13", FieldType::DateTime);
    table.AddField("IAD14", FieldType::DateTime);
    for (const char* name : {"IAD15", "IAD16", "IAD17", "IAD18"})
        text(name, 128);
    table.AddField("IAD19", FieldType::Integer);
    text("ABW02", 8);
    text("DISTYPE", 64);
    table.Open();
    table.Append();
    table.Post();
}

/// A picked value (text) as the field's type; empty is null.
Variant Typed(const Field& field, const std::string& value) {
    if (value.empty())
        return Variant();
    switch (field.Type()) {
    case FieldType::Integer:
        return Variant(windows::IntOf(value));
    case FieldType::Currency:
        return Variant(Currency::Parse(value).value_or(Currency()));
    case FieldType::DateTime: {
        const auto date = DateTime::Parse(value);
        return date ? Variant(*date) : Variant();
    }
    default:
        return Variant(value);
    }
}

} // namespace

DiseaseMatchEditor::DiseaseMatchEditor(windows::ClerkUi clerkUi, DiseaseEditUi ui,
                                       std::unique_ptr<windows::InsuranceCentre> centre,
                                       std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, EditCaption) {
    MakeCentreRow(kbmIAD1);
}

DiseaseMatchEditor::~DiseaseMatchEditor() = default;

// The list must be loaded for ShowCurrent to show anything.
void DiseaseMatchEditor::Show(int institution, MemTable& diseases) {
    m_list = &diseases;
    SetInstitution(institution);
}

void DiseaseMatchEditor::SetInstitution(int institution) {
    m_institution = institution;
    ShowCurrent();
}

// An institution of 0 means none is chosen. Focus moves to the institution control before the
// error is thrown.
void DiseaseMatchEditor::CheckInstitution() {
    if (m_institution == 0) {
        m_context.Focus(InstitutionControl);
        throw VxError(NeedInstitutionText);
    }
}

// Copies each CentreColumns field from source's current record. A null source, or a column the
// source lacks, gives null, so a null source clears the catalogue side.
void DiseaseMatchEditor::TakeCentre(const MemTable* source) {
    kbmIAD1.Edit();
    for (const char* name : CentreColumns) {
        const int column = source ? source->FieldIndex(name) : -1;
        kbmIAD1.FieldByName(name).SetValue(column < 0 ? Variant() : source->CurrentValue(column));
    }
    kbmIAD1.Post();
}

// Does nothing without a loaded list. kbmBAK1 copies the list's structure only once, the first
// time it has no fields. After that, each call empties it and appends the list's current row,
// column by name.
void DiseaseMatchEditor::ShowCurrent() {
    if (!m_list || !data::Loaded(*m_list))
        return;
    if (kbmBAK1.FieldCount() == 0) {
        try {
            kbmBAK1.CopyStructure(*m_list);
        } catch (const VxError&) {
            // A list without fields leaves the disease empty; the rows below show nothing.
        }
    }
    if (!kbmBAK1.Active())
        kbmBAK1.Open();
    kbmBAK1.EmptyTable();
    kbmBAK1.Append();
    for (int i = 0; i < kbmBAK1.FieldCount(); ++i) {
        const int column = m_list->FieldIndex(kbmBAK1.Def(i).name);
        if (column >= 0)
            kbmBAK1.Fields(i).SetValue(m_list->CurrentValue(column));
    }
    kbmBAK1.Post();

    // Looks up the stored match by institution and the disease's BAK01; a loaded result counts as
    // matched.
    MemTable match;
    m_data->Rows(SqlMatchOf, std::vector<SqlArg>{m_institution, data::CurrentInt(kbmBAK1, "BAK01")},
                 match);
    const bool matched = data::Loaded(match);
    TakeCentre(matched ? &match : nullptr);
    const auto matchText = [&](const char* name) {
        return matched ? data::CurrentText(match, name) : std::string();
    };
    // The hospital code and name come from the match, or from the disease's BAK02 and BAK05 when
    // the match has none. The note is empty when there is no match.
    fields.hospitalCode = matchText("IBO11");
    if (fields.hospitalCode.empty())
        fields.hospitalCode = data::CurrentText(kbmBAK1, "BAK02");
    fields.hospitalName = matchText("IBO12");
    if (fields.hospitalName.empty())
        fields.hospitalName = data::CurrentText(kbmBAK1, "BAK05");
    fields.note = matchText("IBO06");
    if (!matched) {
        // The search field starts with the hospital's name.
        kbmIAD1.Edit();
        kbmIAD1.FieldByName("IAD04").SetAsString(data::CurrentText(kbmBAK1, "BAK05"));
        kbmIAD1.Post();
    }
}

// Requires an institution. A cancelled pick leaves everything as it was. Each picked text is
// converted to its field's type through Typed.
void DiseaseMatchEditor::SearchCentre(const std::string& text) {
    CheckInstitution();
    data::PickRequest request{SqlCataloguePicker, text, {Variant(m_institution)}, {}};
    for (const char* name : CentreColumns)
        request.fields.push_back(name);
    data::PickedRow row;
    if (!m_data->Pick(request, row))
        return;
    kbmIAD1.Edit();
    for (const char* name : CentreColumns) {
        Field& field = kbmIAD1.FieldByName(name);
        field.SetValue(Typed(field, row[name]));
    }
    kbmIAD1.Post();
}

// Retyping the code already shown keeps the catalogue fields. An empty code is not queried: the
// fields are cleared and IAD03 becomes empty.
void DiseaseMatchEditor::TypeCentreCode(const std::string& code) {
    if (code == data::CurrentText(kbmIAD1, "IAD03"))
        return;
    MemTable found;
    if (!code.empty())
        m_data->BoundRows(SqlCatalogueCode, {{"IAA01", m_institution}, {"IAD03", code}}, found,
                          "中心疾病编码");
    if (data::Loaded(found)) {
        TakeCentre(&found);
        return;
    }
    // A code the catalogue does not hold names no catalogue disease: nothing of the earlier
    // one stays with it.
    TakeCentre(nullptr);
    kbmIAD1.Edit();
    kbmIAD1.FieldByName("IAD03").SetAsString(code);
    kbmIAD1.Post();
}

// At the first record this is a silent no-op, whereas Prior throws. RecNo counts from 1.
void DiseaseMatchEditor::First() {
    if (!m_list || m_list->RecNo() <= 1)
        return;
    m_list->First();
    ShowCurrent();
}

// At the last record this is a silent no-op, whereas Next throws.
void DiseaseMatchEditor::Last() {
    if (!m_list || m_list->RecNo() >= m_list->RecordCount())
        return;
    m_list->Last();
    ShowCurrent();
}

void DiseaseMatchEditor::Prior() {
    if (!m_list || m_list->RecNo() <= 1)
        throw VxError("当前已是第一条！");
    m_list->Prior();
    ShowCurrent();
}

void DiseaseMatchEditor::Next() {
    if (!m_list || m_list->RecNo() >= m_list->RecordCount())
        throw VxError("当前已是最后一条！");
    m_list->Next();
    ShowCurrent();
}

// Required only when the institution's parameter reads "是". Missing parameters, or the "否"
// default, mean not required.
bool DiseaseMatchEditor::AdministratorRequired() {
    TIAJ1Reader* params = m_centre->Params(m_institution);
    return params && params->GetValueDef(ParamSection, ParamAdministrator, "否") == "是";
}

// Requires an institution and a catalogue code. When an administrator is required, a missing
// isAdministrator callback counts as failed. Unset operator callbacks store 0 and an empty name.
// Without stepNext it returns true. With stepNext it moves to the next disease and returns false;
// at the last record, Next throws after the match has already been stored and reported.
bool DiseaseMatchEditor::Save(bool stepNext) {
    CheckInstitution();
    const std::string code = data::CurrentText(kbmIAD1, "IAD03");
    if (code.empty()) {
        m_context.Focus("edtIAD03");
        throw VxError(
            "中心疾病编码不能为空，请先检索对应的保险疾病编码，或者直接录入保险疾病编码！");
    }
    if (AdministratorRequired() && !(m_ui.isAdministrator && m_ui.isAdministrator()))
        throw VxError("未通过管理员身份验证，对码信息未保存！");
    DiseaseMatchRow row;
    row["IAA01"] = m_institution;
    row["BAK01"] = data::CurrentInt(kbmBAK1, "BAK01");
    row["IAD01"] = kbmIAD1.FieldByName("IAD01").Value();
    row["IBO11"] = data::CurrentText(kbmBAK1, "BAK02");
    row["IBO12"] = data::CurrentText(kbmBAK1, "BAK05");
    row["IAD03"] = code;
    row["BCE01"] = m_ui.operatorId ? m_ui.operatorId() : 0;
    row["BCE03"] = m_ui.operatorName ? m_ui.operatorName() : std::string();
    row["IBO15"] = m_data->ServerNow();
    row["IBO06"] = fields.note;
    if (m_ui.storeMatch)
        m_ui.storeMatch(row);
    m_context.Inform("保存对码信息成功！");
    if (!stepNext)
        return true;
    Next();
    return false;
}

} // namespace vx::diseasematch
