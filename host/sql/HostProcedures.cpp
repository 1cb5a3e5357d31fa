/*
 * Provides the host's key generator and database-version lookup, and registers them with every
 * other module's procedures in the global registry. ReserveKeys validates the table and column
 * names and uppercases them. It then advances a per-table counter row in Core_KeyCounter, inside
 * the caller's transaction or one of its own. The counter never falls below the largest key
 * already in the table. CoreNewId exposes NextKey as Core_NewID, returning the key through an
 * output argument or a one-row result.
 */
#include "sql/HostProcedures.h"

#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "sql/CatalogueProcedures.h"
#include "sql/CodeMapProcedures.h"
#include "sql/CodeMatchProcedures.h"
#include "sql/DictionaryProcedures.h"
#include "sql/InpatientProcedures.h"
#include "sql/InsuranceProcedures.h"
#include "sql/JournalProcedures.h"
#include "sql/MatchingProcedures.h"
#include "sql/RegistryProcedures.h"
#include "text/Utf8.h"

#include <optional>

namespace vx::host {

namespace {

// Accepts 1 to 64 characters of ASCII letters, underscores and digits, with no digit first. "IAJ1"
// passes, while "1AB" and "IAJ-1" fail.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// The names go into the statement text, so only plain identifiers of existing columns pass.
void CheckKeyColumn(db::Connection& connection, std::string_view table, std::string_view column) {
    if (!IsIdentifier(table) || !IsIdentifier(column) || !connection.HasColumn(table, column))
        throw VxError("Core_NewID: 表 " + std::string(table) + " 没有列 " + std::string(column));
}

/// Moves the counter on by `count` and returns the last key it hands out.
std::int64_t AdvanceCounter(db::Connection& connection, const std::string& table,
                            const std::string& column, std::int64_t count = 1) {
    // Creates the counter row at 0 only when it is missing, so the update below finds a row.
    db::Query ensure(connection);
    ensure.SetText("insert into Core_KeyCounter (TableName, ColumnName, LastID) "
                   "values (:TableName, :ColumnName, 0) "
                   "on conflict (TableName, ColumnName) do nothing");
    ensure.SetParam("TableName", table).SetParam("ColumnName", column);
    ensure.ExecSQL();

    // table and column are spliced into the statement text; ReserveKeys passes only names that
    // CheckKeyColumn accepted.
    const std::string largest = "(select coalesce(max(" + column + "), 0) from " + table + ")";
    db::Query advance(connection);
    // The counter first jumps to the larger of itself and the table's largest key, then adds
    // Count. For example, LastID 35, largest key 40 and Count 3 give 43.
    advance.SetText("update Core_KeyCounter set LastID = case when LastID >= " + largest +
                    " then LastID else " + largest +
                    " end + :Count "
                    "where TableName = :TableName and ColumnName = :ColumnName");
    advance.SetParam("TableName", table)
        .SetParam("ColumnName", column)
        .SetParam("Count", Variant(count));
    advance.ExecSQL();

    db::Query read(connection);
    read.SetText("select LastID from Core_KeyCounter "
                 "where TableName = :TableName and ColumnName = :ColumnName");
    read.SetParam("TableName", table).SetParam("ColumnName", column);
    read.Open();
    if (!read.Next())
        throw VxError("Core_NewID: 无法读取 " + table + "." + column + " 的计数");
    return read.Value(0).AsInt64();
}

void CoreNewId(db::Connection& connection, db::ProcedureCall& call) {
    const std::string table = call.Arg(0).AsText();
    const std::string column = call.Arg(1).AsText();
    const std::int64_t key = NextKey(connection, table, column);
    // A third argument marked as output receives the key. Otherwise the key comes back as a
    // one-row result with the column NewID.
    if (call.ArgCount() > 2 && call.IsOutput(2)) {
        call.SetOutput(2, Variant(key));
        return;
    }
    db::RowSet rows({ColumnInfo{"NewID", FieldType::LargeInt, 0}});
    rows.AddRow({Variant(key)});
    call.SetRows(std::move(rows));
}

} // namespace

std::int64_t NextKey(db::Connection& connection, std::string_view table, std::string_view column) {
    return ReserveKeys(connection, table, column, 1);
}

std::int64_t ReserveKeys(db::Connection& connection, std::string_view table,
                         std::string_view column, std::int64_t count) {
    // Zero or negative counts throw before the names are checked.
    if (count < 1)
        throw VxError("Core_NewID: 键的个数必须大于 0");
    CheckKeyColumn(connection, table, column);
    const std::string tableName = AsciiUpper(table);
    const std::string columnName = AsciiUpper(column);
    // Inside an open transaction the counter update joins it; otherwise a transaction of its own
    // commits the advance right away. Either way the first key is last - count + 1, so 43 - 3 + 1
    // = 41 for the keys 41, 42 and 43.
    if (connection.InTransaction())
        return AdvanceCounter(connection, tableName, columnName, count) - count + 1;
    db::Transaction transaction(connection);
    const std::int64_t last = AdvanceCounter(connection, tableName, columnName, count);
    transaction.Commit();
    return last - count + 1;
}

std::string DatabaseVersion(db::Connection& connection) {
    if (!connection.HasTable("Core_Settings"))
        return {};
    db::Query query(connection);
    query.SetText("select SettingValue from Core_Settings where SettingName = 'DBVer'");
    query.Open();
    // A missing setting row gives an empty string; a found value is trimmed.
    return query.Next() ? Trim(query.Value(0).AsText()) : std::string();
}

void RegisterHostProcedures() {
    db::ProcedureRegistry& registry = db::ProcedureRegistry::Global();
    registry.RegisterProcedure("Core_NewID", CoreNewId);
    RegisterInsuranceProcedures(registry);
    RegisterRegistryProcedures(registry);
    RegisterInpatientProcedures(registry);
    RegisterMatchingProcedures(registry);
    RegisterCatalogueProcedures(registry);
    RegisterCodeMapProcedures(registry);
    RegisterCodeMatchProcedures(registry);
    RegisterJournalProcedures(registry);
    RegisterDictionaryProcedures(registry);
    // Get_SYS_DBVer ignores its arguments and returns the version as text.
    registry.RegisterScalar("Get_SYS_DBVer",
                            [](db::Connection& connection, const std::vector<Variant>&) {
                                return Variant(DatabaseVersion(connection));
                            });
}

} // namespace vx::host
