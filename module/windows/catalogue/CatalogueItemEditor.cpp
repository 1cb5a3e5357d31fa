/*
 * Carries the logic of the catalogue item edit dialog on a one-row catalogue record of its own.
 * Show loads the institution's lookup lists and fills the record from the list's current row, from
 * a copy of it, or with an empty item. The clerk's edits then arrive through NameChanged,
 * PickOwnCode and the class methods. Save checks the record, stores it and may load the next item.
 * The class box and the class grid follow each other; m_moving stops the ratios from reloading
 * while the code itself moves the grid.
 */
#include "windows/catalogue/CatalogueItemEditor.h"

#include "data/SqlArg.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "tables/TableRowCopy.h"
#include "text/Format.h"
#include "text/Utf8.h"

namespace vx::catalogue {

CatalogueItemEditor::CatalogueItemEditor(const windows::ClerkContext& context, EditorUi ui,
                                         int institution, EditMode mode, MemTable& list)
    : m_context(context), m_ui(std::move(ui)), m_institution(institution), m_mode(mode),
      m_list(list), m_record(TVXSIDataSet::Create<TIAH1Helper>()) {
    // Every scroll of the class grid, whether by the clerk or by code, calls ClassGridMoved under
    // the context's Guard.
    kbmIAW1.Handlers().afterScroll = [this](MemTable&) {
        m_context.Guard([this] { ClassGridMoved(); });
    };
}

void CatalogueItemEditor::Show() {
    data::DataPort& data = m_context.Data();
    const SqlArg args[] = {m_institution};
    data.Rows(SqlPayTypes, args, kbmIAE1);
    data.Rows(SqlFeeClasses, args, kbmIAF1);
    data.Rows(SqlChargeClasses, args, kbmIAG1);
    {
        // Loading the classes scrolls the grid. ControlsOff and m_moving stop those scrolls from
        // reloading the ratios row by row, and ClassGridMoved then runs once at the end of Show.
        ControlsOff quiet(kbmIAW1);
        m_moving = true;
        data.Rows(SqlRepayClasses, args, kbmIAW1);
        m_moving = false;
    }
    data.Rows(SqlPersonClasses, args, kbmIAK25);
    if (m_mode == EditMode::Edit) {
        // With fewer than two list rows there is no next item to edit, so the continue box gets an
        // empty caption, which hides it.
        m_continueCaption = m_list.RecordCount() < 2 ? "" : "编辑下一条";
        TakeListRow(false);
        ClassGridMoved();
        return;
    }
    m_continueCaption = "继续新增";
    // Add by copy takes the list's current row but sets its id IAH01 to 0, so the save stores a
    // new item.
    if (m_mode == EditMode::AddByCopy)
        TakeListRow(true);
    else
        AppendEmpty();
    ClassGridMoved();
}

std::string CatalogueItemEditor::WindowCaption() const {
    return std::string(Caption) + "-" + (m_mode == EditMode::Edit ? "编辑" : "新增");
}

void CatalogueItemEditor::TakeListRow(bool asCopy) {
    MemTable& record = m_record->Table();
    // The record is emptied first so that it always holds exactly one row, the one appended next.
    record.EmptyTable();
    record.Append();
    // Copies from the list's current row, so the list must already be on the item to edit or copy.
    core::CopyCurrentColumns(m_list, record);
    if (asCopy)
        record.SetFieldValue("IAH01", Variant(0));
}

void CatalogueItemEditor::AppendEmpty() {
    MemTable& record = m_record->Table();
    record.EmptyTable();
    record.Append();
}

void CatalogueItemEditor::NameChanged(const std::string& field) {
    // Only the two name fields are handled, compared ignoring case. IAH06 fills ABBRPA and ABBRWA,
    // and IAH05 fills ABBRP and ABBRW.
    const bool trade = SameTextIgnoringCase(field, "IAH06");
    if (!trade && !SameTextIgnoringCase(field, "IAH05"))
        return;
    const std::string name = m_record->GetText(trade ? "IAH06" : "IAH05");
    const auto code = [&](int kind) {
        // Without an inputCode callback both codes are set to empty strings; the old values are
        // not kept.
        return m_ui.inputCode ? m_ui.inputCode(name, kind) : std::string();
    };
    m_record->SetValue(trade ? "ABBRPA" : "ABBRP", Variant(code(1)));
    m_record->SetValue(trade ? "ABBRWA" : "ABBRW", Variant(code(2)));
}

void CatalogueItemEditor::PickOwnCode(const std::string& text) {
    // The picker's arguments as the statement numbers them: the pattern, the institution and
    // the item type (0: every kind).
    data::PickRequest request{SqlItemPicker,
                              text,
                              {Variant("%" + text + "%"), Variant(m_institution), Variant(0)},
                              {"IAH04"}};
    data::PickedRow picked;
    // A cancelled or failed pick leaves IAH34 as it was.
    if (!m_context.Data().Pick(request, picked))
        return;
    m_record->SetValue("IAH34", Variant(picked["IAH04"]));
}

void CatalogueItemEditor::ChooseClassFromGrid() {
    // With the class grid unloaded or empty there is no class to take.
    if (!kbmIAW1.Active() || kbmIAW1.IsEmpty())
        return;
    m_record->SetValue("IAW03", Variant(kbmIAW1.FieldByName("IAW03").AsString()));
}

void CatalogueItemEditor::ClassChanged() {
    const std::string code = m_record->GetText("IAW03");
    // An empty class code leaves the grid where it is and does not reload the ratios.
    if (code.empty() || !kbmIAW1.Active())
        return;
    {
        // The Locate runs quietly with m_moving set, so its scroll does not reload the ratios. The
        // single ClassGridMoved call after the block reloads them, even when Locate finds no row
        // and the grid stays put.
        ControlsOff quiet(kbmIAW1);
        m_moving = true;
        kbmIAW1.Locate("IAW03", Variant(code));
        m_moving = false;
    }
    ClassGridMoved();
}

void CatalogueItemEditor::ClassGridMoved() {
    // Skipped while the code itself is moving the grid, and when the grid has no current class to
    // read.
    if (m_moving || !kbmIAW1.Active() || kbmIAW1.IsEmpty())
        return;
    const SqlArg args[] = {m_institution, kbmIAW1.FieldByName("IAW03").AsString()};
    m_context.Data().Rows(SqlRatiosOfClass, args, kbmIAV1);
}

void CatalogueItemEditor::CheckFilled(const char* field, const char* message) {
    // A value made only of spaces counts as empty.
    if (!Trim(m_record->GetText(field)).empty())
        return;
    // The field is focused before the throw, so the clerk lands on what is missing.
    m_context.Focus(field);
    throw VxError(message);
}

bool CatalogueItemEditor::NewCodeAccepted() {
    MemTable same;
    // Looks for items that already have the record's institution and code.
    m_context.Data().BoundRows(
        SqlSameCode,
        {{"IAA01", Variant(m_record->GetIAA01())}, {"IAH04", Variant(m_record->GetIAH04())}}, same,
        Caption);
    // With no match the new code is accepted without asking; otherwise the question quotes the
    // first match's code and name.
    if (same.IsEmpty())
        return true;
    return m_context.Confirm(
        Format("已存在编码为(%s), 名称为(%s)的保险收费项目, 您确定继续新增吗?",
               {same.FieldByName("IAH04").AsString(), same.FieldByName("IAH05").AsString()}));
}

bool CatalogueItemEditor::Save() {
    // The first page is shown before the checks because CheckFilled may focus a field on it.
    if (m_ui.showFirstPage)
        m_ui.showFirstPage();
    CheckFilled("IAH04", "请录入保险项目编码！");
    CheckFilled("IAH05", "请录入保险项目名称！");
    // The institution always comes from the editor, even for a copied row. The record is posted
    // before the duplicate check reads IAA01 and IAH04.
    m_record->SetIAA01(m_institution);
    m_record->PostIfEditing();
    const bool editing = m_mode == EditMode::Edit;
    if (!editing && !NewCodeAccepted()) {
        m_record->Table().Edit(); // the dialog keeps the row as the clerk left it
        return false;
    }
    if (editing && (!m_record->HasPaymentRules() || m_record->PaymentRules().IsEmpty()))
        m_record->LoadPaymentRules(m_record->GetIAH01());
    // SaveCurrentRow stores the current row, so the record is moved to its one row first.
    m_record->First();
    m_record->SaveCurrentRow(editing ? TIAH1Helper::OpChange : TIAH1Helper::OpAdd);
    // Once set, m_saved stays true for the rest of the dialog.
    m_saved = true;
    m_context.Inform("保存完毕！");
    if (!continueAfterSave)
        return true;
    // Continuing makes Save return false, so the dialog stays open on the next item.
    if (editing) {
        // On the list's last row the dialog loads that row again.
        if (m_list.RecNo() < m_list.RecordCount())
            m_list.Next();
        // The saved item's payment rules are emptied so that the next save, finding them empty,
        // loads the rules of the next item's IAH01.
        m_record->PaymentRules().EmptyTable();
        TakeListRow(false);
    } else {
        AppendEmpty();
    }
    // Moves the class grid to the new record's class and reloads its ratios; an empty class leaves
    // both unchanged.
    ClassChanged();
    return false;
}

} // namespace vx::catalogue
