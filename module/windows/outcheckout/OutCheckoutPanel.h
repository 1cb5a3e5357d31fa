#pragma once
// The insurance panel of the outpatient settlement window: one value per row, each showing a
// field of the insurance visit record, plus the two lists that depend on the institution
// (sub-centres and outpatient medical categories). The window shows the panel twice, once on
// the registration page and once on the settlement page.
#include "memtable/MemTable.h"
#include "values/FieldType.h"
#include "values/Variant.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TIAR1Helper;

namespace vx {

struct OutCheckoutPanelRow {
    const char* caption;
    const char* field;
    vx::FieldType type;
};

class OutCheckoutPanel {
public:
    OutCheckoutPanel();

    /// The rows in display order (保险机构 … 医保登记ID).
    static std::span<const OutCheckoutPanelRow> Rows();
    /// Index of the row showing `field` (case-blind), -1 when none does.
    static int RowOf(std::string_view field);

    const vx::Variant& Value(std::string_view field) const;
    std::string Text(std::string_view field) const;
    int Int(std::string_view field) const;
    /// Stores the value converted to the row's type; empty text becomes null for numbers, text
    /// that is no number raises VxError naming the row and keeps the old value.
    void SetValue(std::string_view field, const vx::Variant& value);

    int Institution() const { return Int("IAA01"); }
    int RegistrationId() const { return Int("IAR01"); }
    bool HasInsuranceNumber() const;

    /// Institution, balance, civil-servant flag and registration id 0, every other row empty
    /// except 人员类别, which keeps its value; both lists emptied.
    void Clear();

    /// Every panel field, the institution included, into the record's edit buffer; not
    /// 医保登记ID, which only the record's own row gives.
    void WriteTo(TIAR1Helper& record) const;
    /// Every panel row from the record, 医保登记ID included.
    void ReadFrom(const TIAR1Helper& record);

    vx::MemTable& SubCentres() { return m_subCentres; }
    vx::MemTable& Categories() { return m_categories; }

private:
    std::vector<vx::Variant> m_values;
    vx::MemTable m_subCentres; ///< statement 2158: IAB02, IAB03
    vx::MemTable m_categories; ///< statement 2254: IAI03, IAI04
};

} // namespace vx
