/*
 * Builds the catalogue list's rows: every field of the loaded statement, followed by any of six
 * added columns the statement lacks. ListSource is a forward-only row source that FillList hands
 * to the list table's rebuild. Each added column is computed from the current row's code and the
 * institution's code lists. Column positions are fixed when the source is built, so the rows and
 * code tables must not change shape while the list loads.
 */
#include "windows/catalogue/CatalogueListRows.h"

#include "values/RowSource.h"

#include <array>
#include <vector>

namespace vx::catalogue {

namespace {

/// The table's rows, then the added columns computed per row.
class ListSource final : public IRowSource {
public:
    // Own fields come first, in table order. Value relies on this: any index below FieldCount is
    // read straight from the row.
    ListSource(const MemTable& rows, const CodeLists& lists) : m_rows(rows), m_lists(lists) {
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const FieldDef& def = rows.Def(i);
            m_columns.push_back({def.name, def.type, def.size});
        }
        // An added column whose name the rows already have is skipped, so m_added only holds the
        // kinds that were actually appended. For example, rows that already carry IAF04 keep their
        // own IAF04 and get no FeeClass entry.
        const auto add = [&](const char* name, FieldType type, int size, Kind kind) {
            if (rows.FieldIndex(name) >= 0)
                return;
            m_columns.push_back({name, type, size});
            m_added.push_back(kind);
        };
        add("IAF04", FieldType::String, 30, Kind::FeeClass);
        add("IAE04", FieldType::String, 20, Kind::PayType);
        add("IAW04", FieldType::String, 30, Kind::RepayClass);
        add("ACF03", FieldType::String, 10, Kind::Business);
        add("ChildOnly", FieldType::Integer, 0, Kind::ChildOnly);
        add("ResidentOnly", FieldType::Integer, 0, Kind::ResidentOnly);
        // The order of these names fixes the indexes that Source takes: 0 IAF03, 1 IAE03, 2 IAW03,
        // 3 ACF01, 4 IAH24. A missing field is stored as -1.
        for (const char* name : {"IAF03", "IAE03", "IAW03", "ACF01", "IAH24"})
            m_source.push_back(rows.FieldIndex(name));
    }

    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns.at(index); }
    // m_row starts at -1, so the first Next moves to row 0. With no records, the first call
    // already returns false.
    bool Next() override { return ++m_row < m_rows.RecordCount(); }
    Variant Value(int index) const override {
        const int own = m_rows.FieldCount();
        if (index < own)
            return m_rows.ValueAt(m_row, index);
        // An added column's kind is found by its offset past the own fields. With 40 own fields
        // and all six added, index 42 gives m_added[2], which is RepayClass.
        switch (m_added[index - own]) {
        case Kind::FeeClass:
            return Name(m_lists.feeClasses, "IAF03", "IAF04", 0);
        case Kind::PayType:
            return Name(m_lists.payTypes, "IAE03", "IAE04", 1);
        case Kind::RepayClass:
            return Name(m_lists.repayClasses, "IAW03", "IAW04", 2);
        case Kind::Business:
            return Variant(BusinessName(Source(3)));
        case Kind::ChildOnly:
            // IAH24 decides both flags. A value of 1 gives ChildOnly 1 and ResidentOnly 0, a value
            // of 2 the reverse, and null or any other value gives 0 for both.
            return Variant(Restriction() == 1 ? 1 : 0);
        case Kind::ResidentOnly:
            return Variant(Restriction() == 2 ? 1 : 0);
        }
        return {};
    }

private:
    enum class Kind { FeeClass, PayType, RepayClass, Business, ChildOnly, ResidentOnly };

    Variant Source(int which) const {
        const int column = m_source[static_cast<std::size_t>(which)];
        return column < 0 ? Variant() : m_rows.ValueAt(m_row, column);
    }
    int Restriction() const {
        const Variant value = Source(4);
        return value.IsNull() ? 0 : value.AsInt();
    }
    Variant Name(const MemTable& list, const char* code, const char* name, int which) const {
        const Variant value = Source(which);
        // A null code, an unopened code list or a list without both fields gives null, not an
        // error.
        if (value.IsNull() || !list.Active() || list.FieldIndex(code) < 0 ||
            list.FieldIndex(name) < 0)
            return {};
        return list.Lookup(code, {value}, name);
    }

    const MemTable& m_rows;
    const CodeLists& m_lists;
    std::vector<ColumnInfo> m_columns;
    std::vector<Kind> m_added;
    std::vector<int> m_source;
    int m_row = -1;
};

} // namespace

// The value is taken as a 1-based index into the three names: 2 gives the second name, while 0, 4
// and null give an empty string.
std::string BusinessName(const Variant& acf01) {
    static const std::array<const char*, 3> names = {"门诊", "住院", "综合"};
    if (acf01.IsNull())
        return {};
    const int value = acf01.AsInt();
    return value >= 1 && value <= 3 ? names[static_cast<std::size_t>(value - 1)] : "";
}

// The source only holds references, so rows and lists must stay alive until the rebuild returns.
// Closing first lets the rebuild take the new column layout.
void FillList(MemTable& rows, const CodeLists& lists, MemTable& list) {
    ListSource source(rows, lists);
    list.Close();
    list.LoadFromRowSource(source, LoadMode::Rebuild);
}

} // namespace vx::catalogue
