/*
 * Holds the values of a window's insurance panel, one Variant per row of a caller-supplied row
 * table, converting anything stored into the row's type and clearing rows as each row's PanelClear
 * says. Lookups go through RowOf, a case-insensitive linear scan, so every accessor and SetValue
 * accepts fields the panel does not show. MoneyText formats currency from its scaled integer form,
 * and DisplayText uses it for currency rows.
 */
#include "windows/common/InsurancePanel.h"

#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <cstdint>
#include <optional>

namespace vx::windows {
namespace {

bool IsNumber(FieldType type) {
    return type == FieldType::Integer || type == FieldType::Currency;
}

bool IsDate(FieldType type) {
    return type == FieldType::Date || type == FieldType::DateTime;
}

[[noreturn]] void Refuse(const PanelRow& row, const char* kind, const std::string& text) {
    throw VxError(
        Format("%s只能输入%s，“%s”无效！", {Variant(row.caption), Variant(kind), Variant(text)}));
}

// A non-text value is read directly as a date-time; text is trimmed, blank text becomes null and
// unparseable text is refused.
Variant ConvertedDate(const PanelRow& row, const Variant& value) {
    if (!value.IsText())
        return Variant(value.AsDateTime());
    const std::string text = Trim(value.AsText());
    if (text.empty())
        return Variant();
    const std::optional<DateTime> date = DateTime::Parse(text);
    if (!date)
        Refuse(row, "日期", text);
    return Variant(*date);
}

/// A typed value stays as it is; typed text must be a whole number, an amount or a date, else
/// the clerk is told which row refused it.
Variant Converted(const PanelRow& row, const Variant& value) {
    if (value.IsNull())
        return value;
    if (IsDate(row.type))
        return ConvertedDate(row, value);
    if (!IsNumber(row.type))
        return Variant(value.AsText());
    if (!value.IsText())
        return row.type == FieldType::Integer ? Variant(value.AsInt())
                                              : Variant(value.AsCurrency());
    const std::string text = Trim(value.AsText());
    if (text.empty())
        return Variant();
    // Integer and currency rows both parse text as a currency amount; an integer row accepts it
    // only when it has no fraction and fits in 32 bits, so "12.0" is stored as 12 while "12.5" or
    // "3000000000" is refused.
    const std::optional<Currency> amount = Currency::Parse(text);
    const bool whole = amount && amount->Scaled() % Currency::Scale == 0 &&
                       amount->Scaled() / Currency::Scale >= INT32_MIN &&
                       amount->Scaled() / Currency::Scale <= INT32_MAX;
    if (row.type == FieldType::Currency && amount)
        return Variant(*amount);
    if (row.type == FieldType::Integer && whole)
        return Variant(int(amount->Scaled() / Currency::Scale));
    // Reached when parsing failed, or an integer row got a fractional or out-of-range number;
    // Refuse throws, so nothing is returned.
    Refuse(row, row.type == FieldType::Integer ? "整数" : "金额", text);
}

Variant Cleared(const PanelRow& row) {
    // Dates are cleared to null whatever PanelClear says.
    if (row.clear == PanelClear::Null || IsDate(row.type))
        return Variant();
    if (row.type == FieldType::Integer)
        return Variant(0);
    if (row.type == FieldType::Currency)
        return Variant(Currency());
    return Variant(std::string());
}

} // namespace

std::string MoneyText(const Variant& value) {
    if (value.IsNull())
        return {};
    // Blank text counts as no value, so AsCurrency is never asked to read it.
    if (value.IsText() && Trim(value.AsText()).empty())
        return {};
    // Works on the scaled integer so no rounding enters: the fraction is left-padded to four
    // digits, then trailing zeros are trimmed down to two, e.g. 12.5 gives fraction "5000", then
    // "50", and "12.50".
    const std::int64_t scaled = value.AsCurrency().Scaled();
    const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
    std::string fraction = std::to_string(magnitude % Currency::Scale);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 2 && fraction.back() == '0')
        fraction.pop_back();
    // The sign comes from the scaled value, not from the whole part, so -0.5 still shows as
    // "-0.50" although its whole part is 0.
    return (scaled < 0 ? "-" : "") + std::to_string(magnitude / Currency::Scale) + "." + fraction;
}

InsurancePanel::InsurancePanel(std::span<const PanelRow> rows)
    : m_rows(rows), m_values(rows.size()) {
    Clear();
}

int InsurancePanel::RowOf(std::string_view field) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (SameTextIgnoringCase(m_rows[i].field, field))
            return int(i);
    return -1;
}

const Variant& InsurancePanel::Value(std::string_view field) const {
    // A field with no row answers one shared default-constructed Variant, giving callers a
    // reference that outlives the call.
    static const Variant none;
    const int row = RowOf(field);
    return row < 0 ? none : m_values[std::size_t(row)];
}

std::string InsurancePanel::Text(std::string_view field) const {
    return Value(field).AsText();
}

int InsurancePanel::Int(std::string_view field) const {
    const Variant& value = Value(field);
    return value.IsNull() ? 0 : value.AsInt();
}

std::string InsurancePanel::DisplayText(std::string_view field) const {
    const int row = RowOf(field);
    if (row < 0)
        return {};
    const Variant& value = m_values[std::size_t(row)];
    if (value.IsNull())
        return {};
    switch (m_rows[std::size_t(row)].type) {
    case FieldType::Currency:
        return MoneyText(value);
    case FieldType::Date:
        return value.AsDateTime().ToDateText();
    case FieldType::DateTime:
        return value.AsDateTime().ToDateTimeText();
    default:
        return value.AsText();
    }
}

void InsurancePanel::SetValue(std::string_view field, const Variant& value) {
    const int row = RowOf(field);
    if (row < 0)
        return;
    // Converted throws before the assignment, so refused text leaves the row's previous value in
    // place.
    m_values[std::size_t(row)] = Converted(m_rows[std::size_t(row)], value);
}

bool InsurancePanel::HasInsuranceNumber() const {
    return !Trim(Text("IAK05")).empty();
}

void InsurancePanel::Clear() {
    // Keep rows are left untouched; the two lists are emptied only when they are active.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].clear != PanelClear::Keep)
            m_values[i] = Cleared(m_rows[i]);
    for (MemTable* list : {&m_subCentres, &m_categories})
        if (list->Active())
            list->EmptyTable();
}

} // namespace vx::windows
