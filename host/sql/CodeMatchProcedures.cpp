/*
 * Implements save and delete procedures for two identically shaped match tables, staff and
 * departments, each described by a MatchTable. RegisterCodeMatchProcedures registers
 * Insur_<table>_Save and Insur_<table>_Delete for each table, capturing a pointer to its constexpr
 * descriptor. SaveMatch locates the row through ExistingMatch, then updates it or inserts under a
 * NextKey key in one transaction. It answers the key as a one-row result named after the key
 * column. DeleteMatch answers the count of removed rows.
 */
#include "sql/CodeMatchProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "sql/HostProcedures.h"

#include <optional>
#include <string>

namespace vx::host {

namespace {

/// What differs between the staff and the department matches.
struct MatchTable {
    const char* table;   ///< IAN1
    const char* key;     ///< IAN01
    const char* subject; ///< BCE01: the hospital's employee or department
    const char* code;    ///< IAN04
    const char* note;    ///< IAN05
    const char* flag;    ///< IAN06
};

// These table and column names are spliced into SQL text, so only these fixed literals fill a
// MatchTable.
constexpr MatchTable StaffMatches{"IAN1", "IAN01", "BCE01", "IAN04", "IAN05", "IAN06"};
constexpr MatchTable DepartmentMatches{"IAO1", "IAO01", "BCK01", "IAO04", "IAO05", "IAO06"};

// Unlike a null Variant, nullopt here means "no row", distinct from a row whose value is null.
std::optional<Variant> FirstValue(db::Query& query) {
    query.Open();
    if (!query.Next())
        return std::nullopt;
    return query.Value(0);
}

/// The match the save changes: the row of `id`, else the institution's row of the subject.
std::optional<Variant> ExistingMatch(db::Connection& connection, const MatchTable& m,
                                     const Variant& institution, const Variant& id,
                                     const Variant& subject) {
    const std::string t = m.table, key = m.key;
    // A null, zero or negative id skips the id lookup, and an id naming no row falls through to
    // the subject lookup, where the lowest key wins.
    if (!id.IsNull() && id.AsInt64() > 0) {
        db::Query byId(connection);
        byId.SetText("select " + key + " from " + t + " where " + key + " = :ID");
        byId.SetParam("ID", id);
        if (auto found = FirstValue(byId))
            return found;
    }
    db::Query bySubject(connection);
    bySubject.SetText("select " + key + " from " + t + " where IAA01 = :IAA01 and " + m.subject +
                      " = :SUBJECT order by " + key);
    bySubject.SetParam("IAA01", institution).SetParam("SUBJECT", subject);
    return FirstValue(bySubject);
}

void SaveMatch(const MatchTable& m, db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = std::string("Insur_") + m.table + "_Save";
    if (call.ArgCount() != 6)
        throw VxError(procedure + " 需要6个参数");
    const Variant institution = call.Arg(0), id = call.Arg(1), subject = call.Arg(2);
    // The id may be null; a missing or non-positive institution or a null subject is refused
    // before any query runs.
    if (institution.IsNull() || institution.AsInt64() <= 0 || subject.IsNull())
        throw VxError(procedure + ": 保险机构与对照对象不能为空");
    Variant key;
    db::InTransaction(connection, [&] {
        const std::optional<Variant> existing =
            ExistingMatch(connection, m, institution, id, subject);
        const std::string t = m.table, k = m.key, s = m.subject;
        const std::string columns = std::string(m.code) + ", " + m.note + ", " + m.flag;
        db::Query write(connection);
        if (existing) {
            // The update also rewrites IAA01 and the subject, so a row found by id can be moved to
            // another institution or subject.
            key = *existing;
            write.SetText("update " + t + " set IAA01 = :IAA01, " + s + " = :SUBJECT, " + m.code +
                          " = :CODE, " + m.note + " = :NOTE, " + m.flag + " = :FLAG where " + k +
                          " = :ID");
        } else {
            key = Variant(NextKey(connection, m.table, m.key));
            write.SetText("insert into " + t + " (" + k + ", IAA01, " + s + ", " + columns +
                          ") values (:ID, :IAA01, :SUBJECT, :CODE, :NOTE, :FLAG)");
        }
        write.SetParam("ID", key)
            .SetParam("IAA01", institution)
            .SetParam("SUBJECT", subject)
            .SetParam("CODE", call.Arg(3))
            .SetParam("NOTE", call.Arg(4))
            .SetParam("FLAG", call.Arg(5));
        write.ExecSQL();
    });
    db::RowSet rows({ColumnInfo{m.key, FieldType::Integer, 0}});
    rows.AddRow({Variant(static_cast<int>(key.AsInt64()))});
    call.SetRows(std::move(rows));
}

void DeleteMatch(const MatchTable& m, db::Connection& connection, db::ProcedureCall& call) {
    // Exactly one argument; an id naming no row is not an error, it answers Deleted 0.
    if (call.ArgCount() != 1)
        throw VxError(std::string("Insur_") + m.table + "_Delete 需要1个参数");
    db::Query remove(connection);
    remove.SetText(std::string("delete from ") + m.table + " where " + m.key + " = :ID");
    remove.SetParam("ID", call.Arg(0));
    remove.ExecSQL();
    db::RowSet rows({ColumnInfo{"Deleted", FieldType::Integer, 0}});
    rows.AddRow({Variant(static_cast<int>(remove.RowsAffected()))});
    call.SetRows(std::move(rows));
}

} // namespace

void RegisterCodeMatchProcedures(db::ProcedureRegistry& registry) {
    // Registers four procedures: the Save and Delete of IAN1 and of IAO1.
    for (const MatchTable* m : {&StaffMatches, &DepartmentMatches}) {
        registry.RegisterProcedure(std::string("Insur_") + m->table + "_Save",
                                   [m](db::Connection& connection, db::ProcedureCall& call) {
                                       SaveMatch(*m, connection, call);
                                   });
        registry.RegisterProcedure(std::string("Insur_") + m->table + "_Delete",
                                   [m](db::Connection& connection, db::ProcedureCall& call) {
                                       DeleteMatch(*m, connection, call);
                                   });
    }
}

} // namespace vx::host
