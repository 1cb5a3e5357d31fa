/*
 * Shared helper base: typed reads of the current row, writes that enter edit state when needed,
 * field declaration from lists, appending rows from another table, and the named-parameter save.
 * SaveNamed reads each column through GetText or GetInt, binds the columns after Operation, runs
 * the statement, and empties the table whether the statement succeeds or fails.
 */
#include "tables/TVXSITableHelper.h"

#include "memtable/Field.h"
#include "tables/TableRowCopy.h"
#include "tables/TableStore.h"
#include "xml/XmlDocument.h"

#include <cstdio>
#include <vector>

int TVXSITableHelper::GetInt(std::string_view field) const {
    return FieldByName(field).AsInteger();
}

std::string TVXSITableHelper::GetText(std::string_view field) const {
    return FieldByName(field).AsString();
}

vx::Currency TVXSITableHelper::GetCur(std::string_view field) const {
    return FieldByName(field).AsCurrency();
}

vx::DateTime TVXSITableHelper::GetDate(std::string_view field) const {
    const vx::Field& f = FieldByName(field);
    // A null date gives a default DateTime instead of converting a null value.
    return f.IsNull() ? vx::DateTime() : f.AsDateTime();
}

bool TVXSITableHelper::IsNullValue(std::string_view field) const {
    return FieldByName(field).IsNull();
}

void TVXSITableHelper::SetValue(std::string_view field, const vx::Variant& value) {
    vx::MemTable& table = Table();
    // Only a browsing table is switched to Edit; in Insert or Edit state the value goes into the
    // row already open.
    if (table.State() == vx::TableState::Browse)
        table.Edit();
    table.SetFieldValue(field, value);
}

void TVXSITableHelper::PostIfEditing() {
    vx::MemTable& table = Table();
    // In browse state nothing is posted, so a call with no pending edit does nothing.
    if (table.State() == vx::TableState::Edit || table.State() == vx::TableState::Insert)
        table.Post();
}

void TVXSITableHelper::AddFields(std::initializer_list<TTableHelperField> fields) {
    vx::MemTable& table = Table();
    for (const TTableHelperField& f : fields) {
        vx::Field& added = table.AddField(f.name, f.type, f.size);
        // A null or empty label leaves the field's default display label.
        if (f.label && *f.label)
            added.SetDisplayLabel(f.label);
    }
}

void TVXSITableHelper::AddFieldRange(const char* prefix, int from, int to, vx::FieldType type,
                                     int size) {
    vx::MemTable& table = Table();
    for (int n = from; n <= to; ++n) {
        char name[32];
        // %02d pads to two digits: prefix "IAR" with n 7 gives "IAR07". Names beyond 31 characters
        // are cut off by the buffer.
        std::snprintf(name, sizeof name, "%s%02d", prefix, n);
        table.AddField(name, type, size);
    }
}

void TVXSITableHelper::AppendRowsFrom(vx::MemTable& rows) {
    // An inactive source adds nothing; an active empty source runs the loop zero times.
    if (!rows.Active())
        return;
    vx::MemTable& table = Table();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        table.Append();
        // Each new row gets the columns shared by name; the others keep what Append gave them.
        vx::core::CopyCurrentColumns(rows, table);
        table.Post();
    }
}

void TVXSITableHelper::SaveNamed(int sqlNumber, int operation,
                                 std::initializer_list<TNamedColumn> columns,
                                 const std::string& logCaption, vx::MemTable* result) {
    try {
        std::vector<vx::core::TStoreParam> params;
        // One slot for Operation plus one for each column.
        params.reserve(columns.size() + 1);
        params.push_back({"Operation", vx::Variant(operation), vx::FieldType::Integer, 0});
        for (const TNamedColumn& column : columns) {
            // For example, {"IAW03", 10} binds GetText("IAW03") as a 10-character string, and
            // {"IAW01"} binds GetInt("IAW01") as an integer.
            if (column.size > 0)
                params.push_back({column.name, vx::Variant(GetText(column.name)),
                                  vx::FieldType::String, column.size});
            else
                params.push_back(
                    {column.name, vx::Variant(GetInt(column.name)), vx::FieldType::Integer, 0});
        }
        vx::core::TableStore().ExecuteNamed(sqlNumber, params, result, logCaption);
    } catch (...) {
        // The windows fill one row per save; a failed save must not leave it for the next.
        EmptyTable();
        // The same exception is rethrown once the row is cleared.
        throw;
    }
    // With the catch above, this makes emptying unconditional.
    EmptyTable();
}

std::string TVXSITableHelper::RootXml(vx::hostapi::TVXXMLDocument& document) {
    // Only the root element's text is passed; the statements receive it as :Document.
    return vx::core::XmlText(document.Native().document_element());
}
