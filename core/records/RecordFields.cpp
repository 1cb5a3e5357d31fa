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

namespace {

template <class Write> void WriteRow(TVXSIDataSet& record, Write write) {
    MemTable& table = record.Table();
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

} // namespace

void SetRowValue(TVXSIDataSet& record, std::string_view field, const Variant& value) {
    WriteRow(record, [&](MemTable& table) { table.SetFieldValue(field, value); });
}

void SetRowText(TVXSIDataSet& record, std::string_view field, std::string_view text) {
    WriteRow(record, [&](MemTable& table) { table.FieldByName(field).SetAsString(text); });
}

} // namespace vx::core
