/*
 * Adds rows to two journal tables, IBJ1 and IBJ2, as host procedures. Each handler passes a fixed
 * column list to InsertStamped. InsertStamped draws the row's key from NextKey, stamps the current
 * time, binds the call's arguments by position and answers with one row holding the new key.
 */
#include "sql/JournalProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "sql/HostProcedures.h"
#include "values/DateTime.h"

#include <string>
#include <vector>

namespace vx::host {

namespace {

/// Inserts one row of `table` with a new `key` and the current time in `stampColumn`; the
/// call's arguments fill `columns` in order. One row back with the key.
void InsertStamped(db::Connection& connection, db::ProcedureCall& call, const char* procedure,
                   const char* table, const char* key, const char* stampColumn,
                   const std::vector<const char*>& columns) {
    // The argument count must equal the column count exactly, so Insur_IBJ1_Open needs 7 arguments
    // and Insur_IBJ2_Add needs 4; otherwise it throws before anything is written.
    if (call.ArgCount() != columns.size())
        throw VxError(std::string(procedure) + " 需要" + std::to_string(columns.size()) + "个参数");
    std::int64_t id = 0;
    // The key is drawn inside the same InTransaction block as the insert that uses it.
    db::InTransaction(connection, [&] {
        id = NextKey(connection, table, key);
        // Parameter names equal column names, so Insur_IBJ2_Add builds "insert into IBJ2 (IBJ21,
        // IBJ15, IBJ01, IBJ13, IBJ14, BCE03) values (:KEY, :STAMP, :IBJ01, :IBJ13, :IBJ14,
        // :BCE03)".
        std::string names = std::string(key) + ", " + stampColumn;
        std::string values = ":KEY, :STAMP";
        for (const char* column : columns) {
            names += std::string(", ") + column;
            values += std::string(", :") + column;
        }
        db::Query insert(connection);
        insert.SetText("insert into " + std::string(table) + " (" + names + ") values (" + values +
                       ")");
        insert.SetParam("KEY", Variant(id)).SetParam("STAMP", Variant(DateTime::Now()));
        for (std::size_t i = 0; i < columns.size(); ++i)
            insert.SetParam(columns[i], call.Arg(i));
        insert.ExecSQL();
    });
    db::RowSet rows({ColumnInfo{key, FieldType::Integer, 0}});
    // The key is narrowed to int to fill the answer's Integer column.
    rows.AddRow({Variant(static_cast<int>(id))});
    call.SetRows(std::move(rows));
}

} // namespace

void RegisterJournalProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure(
        "Insur_IBJ1_Open", [](db::Connection& connection, db::ProcedureCall& call) {
            // IBJ1's key column is IBJ01 and its timestamp goes into IBJ10.
            InsertStamped(connection, call, "Insur_IBJ1_Open", "IBJ1", "IBJ01", "IBJ10",
                          {"IAA01", "IBJ02", "IBJ03", "VAA07", "IAR01", "IBJ05", "BCE03"});
        });
    registry.RegisterProcedure(
        "Insur_IBJ2_Add", [](db::Connection& connection, db::ProcedureCall& call) {
            InsertStamped(connection, call, "Insur_IBJ2_Add", "IBJ2", "IBJ21", "IBJ15",
                          {"IBJ01", "IBJ13", "IBJ14", "BCE03"});
        });
}

} // namespace vx::host
