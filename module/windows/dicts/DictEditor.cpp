/*
 * Backs the add and edit dialog of the insurance dictionaries. It keeps every field of the chosen
 * table as text in m_texts, fills input codes from the name, checks the texts on confirm, builds a
 * typed row and saves it through the table's record helper. The constructor seeds the texts from
 * the request's row when editing and from defaults otherwise; SetText, Clear and Confirm then read
 * and write that one map. Confirm keeps the saved values and id in m_result and, when adding with
 * continueAdding set, clears the form for another entry instead of finishing.
 */
#include "windows/dicts/DictEditor.h"

#include "errors/VxError.h"
#include "tables/TIAE1Helper.h"
#include "tables/TIAF1Helper.h"
#include "tables/TIAG1Helper.h"
#include "tables/TIAI1Helper.h"
#include "tables/TIAW1Helper.h"
#include "tables/TIAX1Helper.h"
#include "tables/TIAY1Helper.h"
#include "text/Utf8.h"

#include <optional>
#include <type_traits>

namespace vx::dicts {

namespace {

constexpr int PinyinKind = 1, FiveStrokeKind = 2;

std::string TextOf(const RowValues& row, const std::string& column) {
    const auto found = row.find(column);
    return found == row.end() || found->second.IsNull() ? std::string() : found->second.AsText();
}

/// The whole text as an integer; nothing when it is not one.
std::optional<int> IntegerText(const std::string& text) {
    // At most nine digits after an optional minus, so the value fits in an int before stoi:
    // "-123456789" passes, while "1234567890", "+5" and "12a" give nothing.
    if (text.empty() || text.size() > 9 + (text[0] == '-' ? 1 : 0))
        return std::nullopt;
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    // A lone minus has no digits and so passes the loop; it is rejected here.
    if (text == "-")
        return std::nullopt;
    return std::stoi(text);
}

int IntOf(const RowValues& row, const std::string& column) {
    const auto found = row.find(column);
    return found == row.end() || found->second.IsNull() ? 0 : found->second.AsInt();
}

/// Saves `values` through the table's record; returns the id the save reports, else the one
/// the values carry.
template <class Helper> int SaveWith(const RowValues& values, const char* idField, int operation) {
    auto record = TVXSIDataSet::Create<Helper>();
    // Columns the record's table lacks are dropped, so a values map built for another kind saves
    // only what this table has.
    for (const auto& [column, value] : values)
        if (record->Table().FindField(column))
            record->SetValue(column, value);
    record->PostIfEditing();
    // Chosen at compile time: a helper whose Save returns an int reports the id; for any other
    // Save the id is the one already in the values, which Values sets to 0 for an add.
    if constexpr (std::is_same_v<decltype(record->Save(operation)), int>) {
        return record->Save(operation);
    } else {
        record->Save(operation);
        return IntOf(values, idField);
    }
}

} // namespace

void FillEmptyInputCodes(const std::string& name, std::string& pinyin, std::string& fiveStroke,
                         const DictEditor::InputCode& inputCode) {
    // Without an input-code function nothing is filled, and only empty codes are computed, so
    // codes the clerk typed are kept.
    if (!inputCode)
        return;
    if (pinyin.empty())
        pinyin = inputCode(name, PinyinKind);
    if (fiveStroke.empty())
        fiveStroke = inputCode(name, FiveStrokeKind);
}

DictEditor::DictEditor(EditRequest request, const windows::ClerkContext& context,
                       InputCode inputCode)
    : m_table(TableOf(request.kind)), m_request(std::move(request)), m_context(context),
      m_inputCode(std::move(inputCode)) {
    // Edit mode takes each field's text from the request's row, with missing or null columns as
    // empty; other modes start from Clear's defaults.
    if (m_request.mode == EditMode::Edit) {
        for (const EditField& field : m_table.fields)
            m_texts[field.column] = TextOf(m_request.row, field.column);
    } else {
        Clear();
    }
}

std::string DictEditor::Caption() const {
    if (m_request.kind != DictKind::Extended)
        return m_table.caption;
    // Extended dictionaries build the caption from the request title, with a suffix chosen by
    // isCategory rather than by mode.
    return m_request.title + (m_request.isCategory ? "_新增" : "_编辑");
}

std::string DictEditor::FieldCaption(const EditField& field) const {
    if (m_request.kind == DictKind::Extended && m_request.isCategory) {
        if (field.column == std::string(m_table.codeField))
            return "分类编码";
        if (field.column == std::string(m_table.nameField))
            return "分类名称";
    }
    return field.caption;
}

bool DictEditor::ReadOnly(const EditField& field) const {
    // The code is fixed when editing, except for medical categories, whose code may be changed.
    return m_request.mode == EditMode::Edit && m_request.kind != DictKind::MedicalCategory &&
           field.column == std::string(m_table.codeField);
}

bool DictEditor::ContinueOffered() const {
    if (m_request.mode != EditMode::Add)
        return false;
    // Continue is offered only when adding, and not for a new category of an extended dictionary.
    return m_request.kind != DictKind::Extended || !m_request.isCategory;
}

std::string DictEditor::Text(const std::string& column) const {
    const auto found = m_texts.find(column);
    return found == m_texts.end() ? std::string() : found->second;
}

void DictEditor::SetText(const std::string& column, const std::string& text) {
    m_texts[column] = text;
    // Every name change rewrites both input codes, replacing any typed ones (unlike
    // FillEmptyInputCodes), and onChange fires only in that case so the view can show the new
    // codes.
    if (column != m_table.nameField || !m_table.HasInputCodes() || !m_inputCode)
        return;
    m_texts["ABBRP"] = m_inputCode(text, PinyinKind);
    m_texts["ABBRW"] = m_inputCode(text, FiveStrokeKind);
    if (onChange)
        onChange();
}

void DictEditor::Clear() {
    for (const EditField& field : m_table.fields)
        m_texts[field.column] = field.kind == FieldKind::Service ? "3"
                                : field.kind == FieldKind::Text  ? ""
                                                                 : "0";
}

void DictEditor::Require(const EditField& field, const char* message) const {
    if (Trim(Text(field.column)).empty())
        throw VxError(message);
}

RowValues DictEditor::Values() const {
    const bool editing = m_request.mode == EditMode::Edit;
    const RowValues& row = m_request.row;
    RowValues values;
    for (const EditField& field : m_table.fields) {
        const std::string text = Trim(Text(field.column));
        // Text fields keep the trimmed text; other fields become 0 when blank or not a whole
        // number.
        if (field.kind == FieldKind::Text)
            values[field.column] = Variant(text);
        else
            values[field.column] = Variant(IntegerText(text).value_or(0));
    }
    // The institution and the id are written after the field loop, so they override fields of the
    // same name; the id is 0 for an add.
    values["IAA01"] = Variant(m_request.institution);
    values[m_table.idField] = Variant(editing ? IntOf(row, m_table.idField) : 0);
    // Per-kind columns come from the edited row when editing and from the request when adding,
    // e.g. a new fee class takes its parent and level from the request.
    switch (m_request.kind) {
    case DictKind::ClaimType:
        values["IAE05"] = Variant(editing ? IntOf(row, "IAE05") : 0);
        break;
    case DictKind::FeeCategory:
        values["IAG03"] = Variant(editing ? TextOf(row, "IAG03") : m_request.feeClass);
        break;
    case DictKind::FeeClass:
        values["IAG01A"] = Variant(editing ? IntOf(row, "IAG01A") : m_request.parent);
        values["LVLNR"] = Variant(editing ? IntOf(row, "LVLNR") : m_request.level);
        break;
    case DictKind::Extended:
        // A category row has no parent category (0); an item row belongs to the request's
        // category.
        values["IAX01A"] = Variant(m_request.isCategory ? 0 : m_request.category);
        values["IAX10"] = Variant(m_request.categoryValue);
        break;
    default:
        break;
    }
    return values;
}

int DictEditor::Save(const RowValues& values) {
    // The operation passed to Save is the numeric EditMode.
    const int operation = static_cast<int>(m_request.mode);
    const char* id = m_table.idField;
    switch (m_request.kind) {
    case DictKind::MedicalCategory:
        return SaveWith<TIAI1Helper>(values, id, operation);
    case DictKind::ClaimType:
        return SaveWith<TIAE1Helper>(values, id, operation);
    case DictKind::ReimbursementClass:
        return SaveWith<TIAW1Helper>(values, id, operation);
    case DictKind::FeeCategory:
        return SaveWith<TIAF1Helper>(values, id, operation);
    case DictKind::InsuranceKind:
        return SaveWith<TIAY1Helper>(values, id, operation);
    case DictKind::FeeClass:
        return SaveWith<TIAG1Helper>(values, id, operation);
    case DictKind::Extended:
        return SaveWith<TIAX1Helper>(values, id, operation);
    }
    // A kind not listed saves nothing and reports 0.
    return 0;
}

bool DictEditor::Confirm() {
    // Checks run in field order, so the first failing field decides the message: a blank code or
    // name, or a service value other than "1", "2" or "3", stops the save.
    for (const EditField& field : m_table.fields) {
        if (field.column == std::string(m_table.codeField))
            Require(field, "请输入编码");
        else if (field.column == std::string(m_table.nameField))
            Require(field, "请输入名称");
        else if (field.kind == FieldKind::Service && Text(field.column) != "1" &&
                 Text(field.column) != "2" && Text(field.column) != "3")
            throw VxError("请选择医疗服务范围！");
    }
    // Integer fields are checked only after every required field passed; a blank integer field is
    // allowed and saves as 0.
    for (const EditField& field : m_table.fields)
        if (field.kind == FieldKind::Integer && !Trim(Text(field.column)).empty() &&
            !IntegerText(Trim(Text(field.column))))
            throw VxError(FieldCaption(field) + "必须是整数");
    RowValues values = Values();
    const int id = Save(values);
    // The reported id replaces the 0 an add carried, so m_result holds the saved row's id.
    values[m_table.idField] = Variant(id);
    m_result.saved = true;
    m_result.id = id;
    m_result.values = std::move(values);
    // True ends the editing. In continue mode the saved result stays in m_result while the form is
    // cleared, the clerk is told the entry was saved, and false keeps the dialog going.
    if (!ContinueOffered() || !continueAdding)
        return true;
    Clear();
    if (onChange)
        onChange();
    m_context.Inform(m_table.savedAndOn);
    return false;
}

} // namespace vx::dicts
