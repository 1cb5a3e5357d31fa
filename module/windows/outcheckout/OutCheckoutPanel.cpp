#include "windows/outcheckout/OutCheckoutPanel.h"

#include "errors/VxError.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vx {

namespace {

constexpr std::array<OutCheckoutPanelRow, 19> PanelRows = {{
    {"保险机构", "IAA01", FieldType::Integer},    {"分管机构", "IAB02", FieldType::String},
    {"医疗类别", "IAI03", FieldType::String},     {"保险号", "IAK05", FieldType::String},
    {"保险卡号", "IAK04", FieldType::String},     {"人员类别", "IAR43", FieldType::String},
    {"社保登记号", "IAR25", FieldType::String},   {"账户余额", "IAR33", FieldType::Currency},
    {"医保疾病名称", "IAD04", FieldType::String}, {"医保疾病编码", "IAD03", FieldType::String},
    {"医保特病编码", "IAC02", FieldType::String}, {"医保特病名称", "IAC03", FieldType::String},
    {"险种名称", "IAR45", FieldType::String},     {"是否公务员", "IAK22", FieldType::Integer},
    {"工伤证号", "IAR27", FieldType::String},     {"特病审批号", "IAR29", FieldType::String},
    {"生育证号", "IAR30", FieldType::String},     {"民政号", "IAR31", FieldType::String},
    {"医保登记ID", "IAR01", FieldType::Integer},
}};

/// A typed value stays as it is; typed text must be a whole number or an amount, else the
/// clerk is told which row refused it.
vx::Variant Converted(const OutCheckoutPanelRow& row, const vx::Variant& value) {
    if (value.IsNull())
        return value;
    if (row.type != FieldType::Integer && row.type != FieldType::Currency)
        return vx::Variant(value.AsText());
    if (!value.IsText()) {
        return row.type == FieldType::Integer ? vx::Variant(value.AsInt())
                                              : vx::Variant(value.AsCurrency());
    }
    const std::string text = vx::Trim(value.AsText());
    if (text.empty())
        return vx::Variant();
    const std::optional<vx::Currency> amount = vx::Currency::Parse(text);
    const bool whole = amount && amount->Scaled() % vx::Currency::Scale == 0 &&
                       amount->Scaled() / vx::Currency::Scale >= INT32_MIN &&
                       amount->Scaled() / vx::Currency::Scale <= INT32_MAX;
    if (row.type == FieldType::Currency && amount)
        return vx::Variant(*amount);
    if (row.type == FieldType::Integer && whole)
        return vx::Variant(int(amount->Scaled() / vx::Currency::Scale));
    throw vx::VxError(vx::Format(row.type == FieldType::Integer ? "%s只能输入整数，“%s”无效！"
                                                                : "%s只能输入金额，“%s”无效！",
                                 {vx::Variant(row.caption), vx::Variant(text)}));
}

} // namespace

OutCheckoutPanel::OutCheckoutPanel() : m_values(PanelRows.size()) {
    Clear();
}

std::span<const OutCheckoutPanelRow> OutCheckoutPanel::Rows() {
    return PanelRows;
}

int OutCheckoutPanel::RowOf(std::string_view field) {
    for (std::size_t i = 0; i < PanelRows.size(); ++i)
        if (vx::SameTextIgnoringCase(PanelRows[i].field, field))
            return int(i);
    return -1;
}

const vx::Variant& OutCheckoutPanel::Value(std::string_view field) const {
    static const vx::Variant none;
    const int row = RowOf(field);
    return row < 0 ? none : m_values[std::size_t(row)];
}

std::string OutCheckoutPanel::Text(std::string_view field) const {
    return Value(field).AsText();
}

int OutCheckoutPanel::Int(std::string_view field) const {
    const vx::Variant& value = Value(field);
    return value.IsNull() ? 0 : value.AsInt();
}

void OutCheckoutPanel::SetValue(std::string_view field, const vx::Variant& value) {
    const int row = RowOf(field);
    if (row < 0)
        return;
    m_values[std::size_t(row)] = Converted(PanelRows[std::size_t(row)], value);
}

bool OutCheckoutPanel::HasInsuranceNumber() const {
    return !vx::Trim(Text("IAK05")).empty();
}

void OutCheckoutPanel::Clear() {
    for (std::size_t i = 0; i < PanelRows.size(); ++i) {
        const OutCheckoutPanelRow& row = PanelRows[i];
        if (vx::SameTextIgnoringCase(row.field, "IAR43"))
            continue;
        if (row.type == FieldType::Integer)
            m_values[i] = vx::Variant(0);
        else if (row.type == FieldType::Currency)
            m_values[i] = vx::Variant(vx::Currency());
        else
            m_values[i] = vx::Variant(std::string());
    }
    if (m_subCentres.Active())
        m_subCentres.EmptyTable();
    if (m_categories.Active())
        m_categories.EmptyTable();
}

void OutCheckoutPanel::WriteTo(TIAR1Helper& record) const {
    for (const OutCheckoutPanelRow& row : PanelRows) {
        const std::string_view field = row.field;
        if (field == "IAR01")
            continue;
        record.SetValue(field, Value(field));
    }
}

void OutCheckoutPanel::ReadFrom(const TIAR1Helper& record) {
    for (const OutCheckoutPanelRow& row : PanelRows) {
        if (!record.Active() || record.IsEmpty()) {
            SetValue(row.field, vx::Variant());
            continue;
        }
        SetValue(row.field, record.FieldByName(row.field).Value());
    }
}

} // namespace vx
