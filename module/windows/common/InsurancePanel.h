#pragma once
// The insurance panel of a clerk's window: one value per row, each row showing a field of the
// insurance visit record or of the visit, grouped in categories, plus the two lists that
// depend on the institution (sub-centres and medical categories). Each window gives its rows.
#include "memtable/MemTable.h"
#include "values/FieldType.h"
#include "values/Variant.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::windows {

/// What clearing the panel leaves in a row.
enum class PanelClear {
    ByType, ///< numbers and money 0, text empty, dates null
    Null,
    Keep,
};

struct PanelRow {
    const char* category;
    const char* caption;
    const char* field;
    FieldType type;
    PanelClear clear = PanelClear::ByType;
    bool readOnly = false;
};

/// Money as a window shows it: two decimals, more only when the value carries them ("12.50",
/// "0.0345"); empty for null.
std::string MoneyText(const Variant& value);

class InsurancePanel {
public:
    /// `rows` must outlive the panel (a window's constant table).
    explicit InsurancePanel(std::span<const PanelRow> rows);

    /// The rows in display order.
    std::span<const PanelRow> Rows() const { return m_rows; }
    /// Index of the row showing `field` (case-blind), -1 when none does.
    int RowOf(std::string_view field) const;

    const Variant& Value(std::string_view field) const;
    std::string Text(std::string_view field) const;
    int Int(std::string_view field) const;
    /// The value as the row shows it: money with two decimals, dates as dates.
    std::string DisplayText(std::string_view field) const;
    /// Stores the value converted to the row's type; empty text becomes null for numbers and
    /// dates; text that is no number (or date) raises VxError naming the row and keeps the old
    /// value. A field the panel has no row for is ignored.
    void SetValue(std::string_view field, const Variant& value);

    int Institution() const { return Int("IAA01"); }
    int RegistrationId() const { return Int("IAR01"); }
    bool HasInsuranceNumber() const;

    /// Every row as its PanelClear says; both lists emptied.
    void Clear();

    MemTable& SubCentres() { return m_subCentres; }
    MemTable& Categories() { return m_categories; }

private:
    std::span<const PanelRow> m_rows;
    std::vector<Variant> m_values;
    MemTable m_subCentres; ///< statement 2158: IAB02, IAB03
    MemTable m_categories; ///< statement 2254: IAI03, IAI04
};

} // namespace vx::windows
