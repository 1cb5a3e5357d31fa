/*
 * Edits one catalogue disease on a one-row record of the editor's own. Show loads that record from
 * the window list's current row, or starts it blank. The clerk edits it through Record(). Save
 * checks the required fields and asks about a duplicate code for new diseases. It then stores the
 * row and, when editing, copies it back into the list row. DiseaseTypeText and SexText turn stored
 * codes into the texts the list shows.
 */
#include "windows/diseases/DiseaseEditor.h"

#include "errors/VxError.h"
#include "memtable/Field.h"
#include "tables/TableRowCopy.h"
#include "text/Format.h"
#include "text/Utf8.h"

namespace vx::diseases {

namespace {

// Linear search of a Choice table. The first equal value wins, and a value in no entry gives an
// empty string.
template <std::size_t N> std::string TextOf(const Choice (&choices)[N], const std::string& value) {
    for (const Choice& c : choices)
        if (value == c.value)
            return c.text;
    return {};
}

} // namespace

std::string DiseaseTypeText(const std::string& value) {
    return TextOf(DiseaseTypes, value);
}

std::string SexText(const std::string& value) {
    return TextOf(Sexes, value);
}

DiseaseEditor::DiseaseEditor(const windows::ClerkContext& context, InputCode inputCode,
                             int institution, EditMode mode, MemTable& list)
    : m_context(context), m_inputCode(std::move(inputCode)), m_institution(institution),
      m_mode(mode), m_list(list), m_record(TVXSIDataSet::Create<TIAD1Helper>()) {}

void DiseaseEditor::Show() {
    // The list's own handlers keep quiet while its row is copied.
    ControlsOff quiet(m_list);
    // Add starts blank. Edit and AddByCopy both copy the list's current row, and the copy loses
    // its id.
    if (m_mode == EditMode::Add)
        AppendEmpty();
    else
        TakeListRow(m_mode == EditMode::AddByCopy);
}

std::string DiseaseEditor::WindowCaption() const {
    // Only Edit says edit; AddByCopy counts as adding.
    return std::string(Caption) + "-" + (m_mode == EditMode::Edit ? "编辑" : "新增");
}

std::string DiseaseEditor::ContinueCaption() const {
    return m_mode == EditMode::Edit ? std::string() : std::string("继续新增");
}

// The record always holds exactly one row, even when the list is inactive or empty; then the row
// stays blank. A copy gets the same 0 id that AppendEmpty gives a new disease.
void DiseaseEditor::TakeListRow(bool asCopy) {
    MemTable& record = m_record->Table();
    record.EmptyTable();
    record.Append();
    if (m_list.Active() && !m_list.IsEmpty())
        core::CopyCurrentColumns(m_list, record);
    if (asCopy)
        record.SetFieldValue("IAD01", Variant(0));
}

// A new disease has id 0 and ENABL 1.
void DiseaseEditor::AppendEmpty() {
    MemTable& record = m_record->Table();
    record.EmptyTable();
    record.Append();
    record.SetFieldValue("IAD01", Variant(0));
    record.SetFieldValue("ENABL", Variant(1));
}

// Both input codes are recomputed from the current name. Without a generator both become empty
// texts.
void DiseaseEditor::NameChanged() {
    const std::string name = m_record->GetText("IAD04");
    const auto code = [&](int kind) {
        return m_inputCode ? m_inputCode(name, kind) : std::string();
    };
    // The input codes are as long as their columns allow.
    m_record->SetValue("ABBRP", Variant(Utf8Left(code(1), 10)));
    m_record->SetValue("ABBRW", Variant(Utf8Left(code(2), 10)));
}

// A value of only whitespace counts as missing. The field named is focused before the throw, so
// Save stops before anything is stored.
void DiseaseEditor::CheckFilled(const char* field, const char* message) {
    if (!Trim(m_record->GetText(field)).empty())
        return;
    m_context.Focus(field);
    throw VxError(message);
}

// Any disease of the same institution with the same code triggers a question. It quotes the code
// and name of the first row the query returns.
bool DiseaseEditor::NewCodeAccepted() {
    MemTable same;
    m_context.Data().BoundTextRows(
        "Select IAD01, IAD03, IAD04 from IAD1 where IAA01 = :IAA01 and IAD03 = :IAD03",
        {{"IAA01", Variant(m_institution)}, {"IAD03", Variant(m_record->GetIAD03())}}, same,
        Caption);
    if (same.IsEmpty())
        return true;
    return m_context.Confirm(
        Format("已存在编码为(%s), 名称为(%s)的保险疾病目录, 您确定继续新增吗?",
               {same.FieldByName("IAD03").AsString(), same.FieldByName("IAD04").AsString()}));
}

// Does nothing when the list has no row. Columns are matched by name, so record columns the list
// lacks are skipped.
void DiseaseEditor::WriteBack() {
    if (!m_list.Active() || m_list.IsEmpty())
        return;
    ControlsOff quiet(m_list);
    const MemTable& record = m_record->Table();
    m_list.Edit();
    for (int column = 0; column < record.FieldCount(); ++column) {
        const std::string& name = record.Def(column).name;
        if (m_list.FieldIndex(name) >= 0)
            m_list.SetFieldValue(name, record.FieldByName(name).Value());
    }
    if (m_list.FieldIndex("DISTYPE") >= 0)
        m_list.SetFieldValue("DISTYPE", Variant(DiseaseTypeText(m_record->GetText("IAD09"))));
    if (m_list.FieldIndex("ABW02") >= 0)
        m_list.SetFieldValue("ABW02", Variant(SexText(m_record->GetABW01())));
    m_list.Post();
}

// The checks throw before any change. Then the institution is stamped and the row posted. The
// duplicate question applies only when adding.
bool DiseaseEditor::Save() {
    CheckFilled("IAD03", "请录入保险疾病编码！");
    CheckFilled("IAD04", "请录入保险疾病名称！");
    m_record->SetIAA01(m_institution);
    m_record->PostIfEditing();
    const bool editing = m_mode == EditMode::Edit;
    if (!editing && !NewCodeAccepted()) {
        m_record->Table().Edit(); // the dialog keeps the row as the clerk left it
        return false;
    }
    // The record is positioned on its single row before and after storing it.
    m_record->First();
    m_record->SaveCurrentRow();
    m_record->First();
    if (editing)
        WriteBack();
    // Set before the continuing branches, so Saved() is true even when the dialog stays open.
    m_saved = true;
    m_context.Inform("保存完毕！");
    if (!continueAfterSave)
        return true;
    if (editing) {
        // On the list's last row the dialog loads that row again.
        if (m_list.RecNo() < m_list.RecordCount())
            m_list.Next();
        TakeListRow(false);
    } else {
        AppendEmpty();
    }
    return false;
}

} // namespace vx::diseases
