/*
 * Adds two host procedures for the insurance institution table IAA1: a save that inserts or
 * updates one row keyed by IAA01, and an import that turns a range of host component records into
 * institutions. The import first runs two counts over the same range clause, one to require at
 * least one insurance component and one to refuse any code or driver file already used by an
 * institution. Only then does it run the insert and report its row count, inside the connection's
 * transaction or one of its own. RegisterRegistryProcedures binds both handlers by name.
 */
#include "sql/RegistryProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"

namespace vx::host {

namespace {

constexpr int InsuranceProduct = 700;

/// The insurance components of the range, as the clash test and the insert both see them.
constexpr const char* InRange =
    "from Core_Components c where c.ProductID = 700 and c.ID >= :First and c.ID <= :Last";

// Runs a single-value count query with the range bounds bound as First and Last; an empty result
// counts as 0.
std::int64_t Count(db::Connection& connection, const std::string& text, const Variant& first,
                   const Variant& last) {
    db::Query query(connection);
    query.SetText(text);
    query.SetParam("First", first).SetParam("Last", last);
    query.Open();
    return query.Next() ? query.Value(0).AsInt64() : 0;
}

void ImportInstitutions(db::Connection& connection, db::ProcedureCall& call) {
    if (call.ArgCount() != 2)
        throw VxError("Insur_IAA1_Import 需要2个参数");
    // Both bounds are read as 64-bit integers so the range checks and the insert bind the same
    // values.
    const Variant first(call.Arg(0).AsInt64());
    const Variant last(call.Arg(1).AsInt64());
    static_assert(InsuranceProduct == 700, "the statements below name the product");
    if (Count(connection, std::string("select count(*) ") + InRange, first, last) == 0)
        throw VxError("对应产品ID不是医保产品.");
    if (Count(connection,
              std::string("select count(*) ") + InRange +
                  " and exists(select * from IAA1 a where a.IAA02 = c.ShortCode"
                  " or a.IAA06 = c.FileName)",
              first, last) > 0)
        throw VxError("已经存在相同编码或者相同动态库文件名称.");

    // The insert numbers new rows after the current highest IAA01 (0 on an empty table), keeping
    // gaps from the component IDs: with First 10, components 10 and 12 and a highest IAA01 of 5,
    // the new IAA01 and ROWNR are 6 and 8.
    auto work = [&] {
        db::Query insert(connection);
        // InRange + 5 skips its leading "from " so the range joins the one-row MaxID subquery in
        // the same from clause.
        insert.SetText(
            std::string("insert into IAA1 (IAA01, IAA02, IAA03, IAA05, IAA06, IAA07, ROWNR, "
                        "RONLY, IAA01A, ENABL) "
                        "select c.ID - :First + m.MaxID + 1, c.ShortCode, c.Description, 1, "
                        "c.FileName, c.Version, c.ID - :First + m.MaxID + 1, 0, 0, 1 "
                        "from (select coalesce(max(IAA01), 0) as MaxID from IAA1) m, ") +
            (InRange + 5));
        insert.SetParam("First", first).SetParam("Last", last);
        insert.ExecSQL();
        db::RowSet rows({ColumnInfo{"Imported", FieldType::LargeInt, 0}});
        // The single Imported row carries the insert's affected count.
        rows.AddRow({Variant(insert.RowsAffected())});
        call.SetRows(std::move(rows));
    };
    db::InTransaction(connection, work);
}

/// IAA1's columns in the order the save statement passes them.
constexpr const char* InstitutionColumns[] = {"IAA01", "IAA02", "IAA03", "IAA04", "IAA05",
                                              "IAA06", "IAA07", "IAA08", "IAA09", "ROWNR",
                                              "ENABL", "RONLY", "IAA01A"};

// Builds one upsert over the thirteen IAA1 columns; arguments bind by position to
// InstitutionColumns, so argument order must match that array.
void SaveInstitution(db::Connection& connection, db::ProcedureCall& call) {
    constexpr std::size_t count = std::size(InstitutionColumns);
    if (call.ArgCount() != count)
        throw VxError("Insur_IAA1_Save 需要13个参数");
    // IAA01 is the conflict key, so a null one is refused before any SQL runs.
    if (call.Arg(0).IsNull())
        throw VxError("Insur_IAA1_Save: 保险机构ID不能为空");
    std::string columns, values, updates;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = InstitutionColumns[i];
        columns += (i ? ", " : "") + name;
        values += (i ? ", :" : ":") + name;
        // IAA01 is left out of the update list, and the separator starts at the second updated
        // column, giving "IAA02 = excluded.IAA02, IAA03 = excluded.IAA03, ...".
        if (i > 0)
            updates += std::string(i > 1 ? ", " : "") + name + " = excluded." + name;
    }
    db::Query save(connection);
    save.SetText("insert into IAA1 (" + columns + ") values (" + values +
                 ") on conflict (IAA01) do update set " + updates);
    for (std::size_t i = 0; i < count; ++i)
        save.SetParam(InstitutionColumns[i], call.Arg(i));
    save.ExecSQL();
    call.SetRowsAffected(save.RowsAffected());
}

} // namespace

void RegisterRegistryProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure("Insur_IAA1_Save", SaveInstitution);
    registry.RegisterProcedure("Insur_IAA1_Import", ImportInstitutions);
}

} // namespace vx::host
