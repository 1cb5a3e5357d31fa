#pragma once
// Shared pieces of the exchange records: their field lists as tables, and the setter rule.
#include "memtable/MemTable.h"
#include "values/FieldType.h"
#include "values/Variant.h"

#include <functional>
#include <span>
#include <string_view>

class TVXSIDataSet;

namespace vx::core {

struct FieldSpec {
    const char* name;
    FieldType type;
    int size = 0; ///< characters, for text fields
};

/// Adds the fields in order (the table must be closed).
void AddFields(MemTable& table, std::span<const FieldSpec> fields);

/// The setter of every record: writes `value` into the current row. A record whose table is
/// empty appends its row first, so a record filled only through setters still has one; an
/// edit the setter starts itself is posted at once, one the caller started is left open.
void SetRowValue(TVXSIDataSet& record, std::string_view field, const Variant& value);
/// As SetRowValue, through the field's edit text (the text converts as the field converts).
void SetRowText(TVXSIDataSet& record, std::string_view field, std::string_view text);

/// Puts the current row into edit state unless it is editing or inserting already (an empty
/// table gets a new row); true when this call started the edit.
bool BeginRowEdit(MemTable& table);

/// Runs `write` on the current row under the setter rule: an edit started here is posted
/// afterwards, or cancelled when `write` throws.
void WriteRow(MemTable& table, const std::function<void(MemTable&)>& write);

/// Throws VxError "字段名称 %s 不存在." for the first of `names` that `rows` lacks.
void RequireColumns(const MemTable& rows, std::span<const char* const> names);
/// Writes into `table`'s edit buffer each of `required` from the current row of `rows`, then
/// each of `optional` from it, or null when `rows` has no such column (so no earlier value
/// outlives a load that does not carry it).
void CopyColumns(const MemTable& rows, MemTable& table, std::span<const char* const> required,
                 std::span<const char* const> optional);

} // namespace vx::core
