#include "records/RecordFields.h"

#include "xml/TVXSIDataSet.h"

namespace vx::core {

void AddFields(MemTable& table, std::span<const FieldSpec> fields) {
    for (const FieldSpec& spec : fields)
        table.AddField(spec.name, spec.type, IsSizedText(spec.type) ? spec.size : 0);
}

bool BeginRowEdit(MemTable& table) {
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
        throw;
    }
}

void SetRowValue(TVXSIDataSet& record, std::string_view field, const Variant& value) {
    WriteRow(record.Table(), [&](MemTable& table) { table.SetFieldValue(field, value); });
}

void SetRowText(TVXSIDataSet& record, std::string_view field, std::string_view text) {
    WriteRow(record.Table(), [&](MemTable& table) { table.FieldByName(field).SetAsString(text); });
}

} // namespace vx::core
