/*
 * Builds in-memory copies of loaded tables for the window's lists and dialogs. Copy rebuilds a
 * target's fields from a source, makes them writable, can turn named columns Boolean and add a
 * trailing flag column, then refills every row. ExchangeRows packs chosen rows into a new exchange
 * table. ChosenOrCurrent turns a grid selection into the record numbers ExchangeRows expects and
 * falls back to the current row.
 */
#include "windows/inptmanage/InptManageTables.h"

#include "data/RowValues.h"
#include "text/Utf8.h"
#include "xml/TVXSIMemTable.h"

namespace vx::inptmanage {

namespace {

void Copy(const vx::MemTable& source, vx::MemTable& target, const std::string* flag,
          std::initializer_list<const char*> booleans = {}) {
    // Closing and clearing first lets a target that already held a table be reused. Fields are
    // added before Open and rows after it.
    target.Close();
    target.ClearFields();
    for (int i = 0; i < source.FieldCount(); ++i) {
        FieldDef def = source.Def(i);
        def.readOnly = false;
        for (const char* name : booleans)
            if (SameTextIgnoringCase(def.name, name))
                def.type = FieldType::Boolean;
        target.AddField(std::move(def));
    }
    if (flag)
        target.AddField(*flag, FieldType::Boolean);
    target.Open();
    // The flag, when present, follows the copied columns, so its index equals the source's field
    // count: with 5 source fields the flag is column 5.
    const int columns = source.FieldCount();
    for (int row = 0; row < source.RecordCount(); ++row) {
        target.Append();
        for (int column = 0; column < columns; ++column)
            target.Fields(column).SetValue(source.ValueAt(row, column));
        if (flag)
            target.Fields(columns).SetAsBoolean(false);
        target.Post();
    }
    // Leaves the target on its first row.
    target.First();
}

} // namespace

void CopyTable(const vx::MemTable& source, vx::MemTable& target) {
    Copy(source, target, nullptr);
}

void CopyWithFlag(const vx::MemTable& source, vx::MemTable& target, const std::string& flag,
                  std::initializer_list<const char*> booleans) {
    Copy(source, target, &flag, booleans);
}

std::vector<int> InstitutionIds(const vx::MemTable& institutions) {
    std::vector<int> ids;
    if (!data::Loaded(institutions))
        return ids;
    const int column = institutions.FieldIndex("IAA01");
    for (int row = 0; row < institutions.RecordCount(); ++row)
        ids.push_back(institutions.ValueAt(row, column).AsInt());
    return ids;
}

std::vector<int> ChosenOrCurrent(const std::function<std::vector<int>()>& selected,
                                 const vx::MemTable& table) {
    // A missing callback is treated like an empty selection.
    std::vector<int> rows = selected ? selected() : std::vector<int>{};
    if (rows.empty())
        rows.push_back(table.RecNo());
    return rows;
}

std::unique_ptr<TVXSIMemTable> ExchangeRows(const vx::MemTable& source,
                                            const std::vector<int>& rows, const std::string& key) {
    auto exchange = TVXSIDataSet::Create<TVXSIMemTable>();
    for (int i = 0; i < source.FieldCount(); ++i) {
        const FieldDef& def = source.Def(i);
        exchange->AddField(def.name, def.DisplayName(), def.size, int(def.type));
    }
    if (!key.empty())
        exchange->AddField(key, key, 0, int(FieldType::Integer));
    exchange->SetActive(true);
    for (int recNo : rows) {
        exchange->Append();
        for (int i = 0; i < source.FieldCount(); ++i)
            exchange->Fields(i).SetValue(source.ValueAt(recNo - 1, i));
        if (!key.empty())
            exchange->FieldByName(key).SetAsInteger(recNo);
        exchange->Post();
    }
    return exchange;
}

} // namespace vx::inptmanage
