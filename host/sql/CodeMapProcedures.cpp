/*
 * Implements ZAL1_UPDATE and ZAM1_UPDATE, each writing one row inside a transaction and reporting
 * its id. Each handler checks its required arguments first. It then looks for an existing row, by
 * the given ZAL01 or by category and ZAM03. If none exists, it takes a new key from NextKey.
 * Upsert builds the update or insert, and AnswerId returns the id as an output argument and as a
 * one-row result.
 */
#include "sql/CodeMapProcedures.h"

#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "sql/HostProcedures.h"

#include <string>
#include <vector>

namespace vx::host {

namespace {

// No row and a null first column both come back as a null Variant.
Variant FirstValue(db::Query& query) {
    query.Open();
    return query.Next() ? query.Value(0) : Variant();
}

/// The stored id as the output argument at `index` (when the call marked it so) and as a
/// one-row result, so callers without output parameters read it too.
void AnswerId(db::Connection& connection, db::ProcedureCall& call, std::size_t index,
              const std::string& column, std::int64_t id) {
    // The output is set only when the caller passed that argument and marked it output; the
    // one-row result is always set.
    if (call.ArgCount() > index && call.IsOutput(index))
        call.SetOutput(index, Variant(id));
    db::Query row(connection);
    // The id goes through a parameter cast to integer so the result column carries the requested
    // name.
    row.SetText("select cast(:Id as integer) as " + column);
    row.SetParam("Id", Variant(id));
    row.Open();
    call.SetRows(db::RowSet::ReadAll(row));
}

/// Writes `values` into the row `key` = `id` of `table`, or inserts it.
void Upsert(db::Connection& connection, const std::string& table, const std::string& key,
            std::int64_t id, bool exists,
            const std::vector<std::pair<std::string, Variant>>& values) {
    // Column names come from this file's callers and values are bound as parameters: ZAL02 and
    // ZAL03 give "update ZAL1 set ZAL02 = :ZAL02, ZAL03 = :ZAL03 where ZAL01 = :ZAL01".
    std::string text;
    if (exists) {
        text = "update " + table + " set ";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? ", " : "") + values[i].first + " = :" + values[i].first;
        text += " where " + key + " = :" + key;
    } else {
        std::string names = key, marks = ":" + key;
        for (const auto& v : values) {
            names += ", " + v.first;
            marks += ", :" + v.first;
        }
        text = "insert into " + table + " (" + names + ") values (" + marks + ")";
    }
    db::Query query(connection);
    query.SetText(text);
    query.SetParam(key, Variant(id));
    for (const auto& v : values)
        query.SetParam(v.first, v.second);
    query.ExecSQL();
}

/// A null integer argument stays null: the server needs no type for it then.
Variant IntOrNull(const Variant& value) {
    // Empty text also becomes null: "" gives null, "12" gives 12.
    return value.IsNull() || value.AsText().empty() ? Variant() : Variant(value.AsInt());
}

void UpdateCategory(db::Connection& connection, db::ProcedureCall& call) {
    if (call.ArgCount() < 15)
        throw VxError("ZAL1_UPDATE: 参数不足");
    static const char* const names[] = {"ZAL01", "ZAL02", "ZAL03",  "ABBRP", "ABBRW",
                                        "ZAL06", "ZAL07", "ZAL01A", "ZAL09", "ZAL10",
                                        "ROWNR", "EAA01", "ZAL13",  "ZAL14", "ZAL15"};
    // ZAL03 is checked before the transaction opens, so an empty name writes nothing.
    if (call.Arg(2).IsNull() || call.Arg(2).AsText().empty())
        throw VxError("ZAL1_UPDATE: 分类名称(ZAL03)不能为空");
    db::InTransaction(connection, [&] {
        const Variant given = IntOrNull(call.Arg(0));
        bool exists = false;
        // A null or empty ZAL01 skips the lookup; it and an id naming no row both insert under a
        // fresh NextKey key, never the given one.
        if (!given.IsNull()) {
            db::Query find(connection);
            find.SetText("select ZAL01 from ZAL1 where ZAL01 = :ZAL01");
            find.SetParam("ZAL01", given);
            exists = !FirstValue(find).IsNull();
        }
        const std::int64_t id = exists ? given.AsInt64() : NextKey(connection, "ZAL1", "ZAL01");
        std::vector<std::pair<std::string, Variant>> values;
        for (std::size_t i = 1; i < 15; ++i) {
            // Positions 7, 10 and 11 (ZAL01A, ROWNR, EAA01) go through IntOrNull; the rest are
            // bound as passed.
            const bool integer = i == 7 || i == 10 || i == 11;
            values.emplace_back(names[i], integer ? IntOrNull(call.Arg(i)) : call.Arg(i));
        }
        Upsert(connection, "ZAL1", "ZAL01", id, exists, values);
        // Position 15 is the NewZAL01 output argument.
        AnswerId(connection, call, 15, "NewZAL01", id);
    });
}

void UpdateMapping(db::Connection& connection, db::ProcedureCall& call) {
    if (call.ArgCount() < 7)
        throw VxError("ZAM1_UPDATE: 参数不足");
    const Variant category = IntOrNull(call.Arg(0));
    // A null key becomes empty text, which the next check refuses together with a null category.
    const std::string key = call.Arg(1).IsNull() ? std::string() : call.Arg(1).AsText();
    if (category.IsNull() || key.empty())
        throw VxError("ZAM1_UPDATE: 对照分类(ZAL01)与HIS项目ID(ZAM03)不能为空");
    db::InTransaction(connection, [&] {
        db::Query find(connection);
        find.SetText("select ZAM01 from ZAM1 where ZAL01 = :ZAL01 and ZAM03 = :ZAM03");
        find.SetParam("ZAL01", category);
        find.SetParam("ZAM03", Variant(key));
        const Variant found = FirstValue(find);
        // The same category and ZAM03 reuse the found row's id, so a record never gets a second
        // mapping.
        const std::int64_t id =
            found.IsNull() ? NextKey(connection, "ZAM1", "ZAM01") : found.AsInt64();
        // ZAM08 precedes ZAM07 here as it does in the argument list, and ZAM13 is always set to 1.
        Upsert(connection, "ZAM1", "ZAM01", id, !found.IsNull(),
               {{"ZAL01", category},
                {"ZAM03", Variant(key)},
                {"ZAM04", call.Arg(2)},
                {"ZAM05", call.Arg(3)},
                {"ZAM06", call.Arg(4)},
                {"ZAM08", call.Arg(5)},
                {"ZAM07", call.Arg(6)},
                {"ZAM13", Variant(1)}});
        AnswerId(connection, call, 7, "NewZAM01", id);
    });
}

} // namespace

void RegisterCodeMapProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure("ZAL1_UPDATE", UpdateCategory);
    registry.RegisterProcedure("ZAM1_UPDATE", UpdateMapping);
}

} // namespace vx::host
