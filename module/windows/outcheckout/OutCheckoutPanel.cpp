#include "windows/outcheckout/OutCheckoutPanel.h"

#include "tables/TIAR1Helper.h"
#include "text/Utf8.h"

#include <array>

namespace {

using vx::FieldType;

constexpr std::array<OutCheckoutPanelRow, 19> PanelRows = {{
    {"保险机构", "IAA01", FieldType::Integer},
    {"分管机构", "IAB02", FieldType::String},
    {"医疗类别", "IAI03", FieldType::String},
    {"保险号", "IAK05", FieldType::String},
    {"保险卡号", "IAK04", FieldType::String},
    {"人员类别", "IAR43", FieldType::String},
    {"社保登记号", "IAR25", FieldType::String},
    {"账户余额", "IAR33", FieldType::Currency},
    {"医保疾病名称", "IAD04", FieldType::String},
    {"医保疾病编码", "IAD03", FieldType::String},
    {"医保特病编码", "IAC02", FieldType::String},
    {"医保特病名称", "IAC03", FieldType::String},
    {"险种名称", "IAR45", FieldType::String},
    {"是否公务员", "IAK22", FieldType::Integer},
    {"工伤证号", "IAR27", FieldType::String},
    {"特病审批号", "IAR29", FieldType::String},
    {"生育证号", "IAR30", FieldType::String},
    {"民政号", "IAR31", FieldType::String},
    {"医保登记ID", "IAR01", FieldType::Integer},
}};

vx::Variant Converted(FieldType type, const vx::Variant& value) {
    if (value.IsNull()) return value;
    switch (type) {
    case FieldType::Integer:
        if (value.IsText() && value.AsText().empty()) return vx::Variant();
        return vx::Variant(value.AsInt());
    case FieldType::Currency:
        if (value.IsText() && value.AsText().empty()) return vx::Variant();
        return vx::Variant(value.AsCurrency());
    default:
        return vx::Variant(value.AsText());
    }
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
        if (vx::SameTextIgnoringCase(PanelRows[i].field, field)) return int(i);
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
    if (row < 0) return;
    m_values[std::size_t(row)] = Converted(PanelRows[std::size_t(row)].type, value);
}

bool OutCheckoutPanel::HasInsuranceNumber() const {
    return !vx::Trim(Text("IAK05")).empty();
}

void OutCheckoutPanel::Clear() {
    for (std::size_t i = 0; i < PanelRows.size(); ++i) {
        const OutCheckoutPanelRow& row = PanelRows[i];
        if (vx::SameTextIgnoringCase(row.field, "IAR43")) continue;
        if (row.type == FieldType::Integer)
            m_values[i] = vx::Variant(0);
        else if (row.type == FieldType::Currency)
            m_values[i] = vx::Variant(vx::Currency());
        else
            m_values[i] = vx::Variant(std::string());
    }
    if (m_subCentres.Active()) m_subCentres.EmptyTable();
    if (m_categories.Active()) m_categories.EmptyTable();
}

void OutCheckoutPanel::WriteTo(TIAR1Helper& record, bool withInstitution) const {
    for (const OutCheckoutPanelRow& row : PanelRows) {
        const std::string_view field = row.field;
        if (field == "IAR01" || (field == "IAA01" && !withInstitution)) continue;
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
