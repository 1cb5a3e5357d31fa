/*
 * Defines the nineteen rows of the outpatient insurance panel and copies values between the panel
 * and an insurance visit record. Each row gives a caption, the record field it shows and its type.
 * 人员类别 keeps its value on clearing, and 医保登记ID closes the list. WriteTo and ReadFrom walk the same
 * row list, in opposite directions.
 */
#include "windows/outcheckout/OutCheckoutPanel.h"

#include "tables/TIAR1Helper.h"

#include <array>

namespace vx {
namespace {

using windows::PanelClear;
using windows::PanelRow;

constexpr std::array<PanelRow, 19> PanelRows = {{
    {nullptr, "保险机构", "IAA01", FieldType::Integer},
    {nullptr, "分管机构", "IAB02", FieldType::String},
    {nullptr, "医疗类别", "IAI03", FieldType::String},
    {nullptr, "保险号", "IAK05", FieldType::String},
    {nullptr, "保险卡号", "IAK04", FieldType::String},
    {nullptr, "人员类别", "IAR43", FieldType::String, PanelClear::Keep},
    {nullptr, "社保登记号", "IAR25", FieldType::String},
    {nullptr, "账户余额", "IAR33", FieldType::Currency},
    {nullptr, "医保疾病名称", "IAD04", FieldType::String},
    {nullptr, "医保疾病编码", "IAD03", FieldType::String},
    {nullptr, "医保特病编码", "IAC02", FieldType::String},
    {nullptr, "医保特病名称", "IAC03", FieldType::String},
    {nullptr, "险种名称", "IAR45", FieldType::String},
    {nullptr, "是否公务员", "IAK22", FieldType::Integer},
    {nullptr, "工伤证号", "IAR27", FieldType::String},
    {nullptr, "特病审批号", "IAR29", FieldType::String},
    {nullptr, "生育证号", "IAR30", FieldType::String},
    {nullptr, "民政号", "IAR31", FieldType::String},
    {nullptr, "医保登记ID", "IAR01", FieldType::Integer, PanelClear::ByType, true},
}};

} // namespace

OutCheckoutPanel::OutCheckoutPanel() : InsurancePanel(PanelRows) {}

void OutCheckoutPanel::WriteTo(TIAR1Helper& record) const {
    for (const PanelRow& row : Rows()) {
        const std::string_view field = row.field;
        // The registration id comes only from the record's own row, so the panel's copy is never
        // written back into the edit buffer.
        if (field == "IAR01")
            continue;
        record.SetValue(field, Value(field));
    }
}

void OutCheckoutPanel::ReadFrom(const TIAR1Helper& record) {
    for (const PanelRow& row : Rows()) {
        // A closed or empty record blanks every row, 医保登记ID included, instead of reading fields
        // from a row that is not there.
        if (!record.Active() || record.IsEmpty()) {
            SetValue(row.field, Variant());
            continue;
        }
        SetValue(row.field, record.FieldByName(row.field).Value());
    }
}

} // namespace vx
