/*
 * Helpers that build record tables from field lists and write values into a record's current row.
 * The rule is that an edit the caller opened stays open, while an edit started here is posted or
 * cancelled here. RequireColumns and CopyColumns move a loaded row's columns into a record's edit
 * buffer.
 */
#include "records/RecordFields.h"

#include "errors/VxError.h"
#include "xml/TVXSIDataSet.h"

namespace vx::core {

void AddFields(MemTable& table, std::span<const FieldSpec> fields) {
    for (const FieldSpec& spec : fields)
        table.AddField(spec.name, spec.type, IsSizedText(spec.type) ? spec.size : 0);
}

bool BeginRowEdit(MemTable& table) {
    // An edit already open belongs to the caller, so it is left for the caller to post.
    if (table.State() == TableState::Edit || table.State() == TableState::Insert)
        return false;
    if (table.IsEmpty())
        table.Append();
    else
        table.Edit();
    return true;
}

void WriteRow(MemTable& table, const std::function<void(MemTable&)>& write) {
    const bool started = BeginRowEdit(table);
    try {
        write(table);
        if (started)
            table.Post();
    } catch (...) {
        if (started)
            table.Cancel();
        // Rethrown after the cancel, so the row is back to its state before the write and the
        // caller still sees the failure.
        throw;
    }
}

void RequireColumns(const MemTable& rows, std::span<const char* const> names) {
    for (const char* name : names) {
        if (!rows.FindField(name))
            throw VxError(std::string("字段名称 ") + name + " 不存在.");
    }
}

void CopyColumns(const MemTable& rows, MemTable& table, std::span<const char* const> required,
                 std::span<const char* const> optional) {
    for (const char* name : required)
        table.SetFieldValue(name, rows.FieldByName(name).Value());
    for (const char* name : optional) {
        const Field* column = rows.FindField(name);
        table.SetFieldValue(name, column ? column->Value() : Variant());
    }
}

void SetRowValue(TVXSIDataSet& record, std::string_view field, const Variant& value) {
    WriteRow(record.Table(), [&](MemTable& table) { table.SetFieldValue(field, value); });
}

void SetRowText(TVXSIDataSet& record, std::string_view field, std::string_view text) {
    WriteRow(record.Table(), [&](MemTable& table) { table.FieldByName(field).SetAsString(text); });
}

} // namespace vx::core
