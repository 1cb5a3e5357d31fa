/*
 * Implements two delete procedures for the insurance dictionaries. Each takes one integer id,
 * checked by IdArgument, and runs its deletes inside db::InTransaction. Insur_IAX1_Delete removes
 * the rows whose IAX01A is the id, then the row whose IAX01 is the id. Insur_IAG1_Delete first
 * gathers the fee class and every class under it. For each of those classes it then removes the
 * IAF1 rows filed under the class's institution and code, and then the class row itself.
 */
#include "sql/DictionaryProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "values/Variant.h"

#include <string>
#include <vector>

namespace vx::host {

namespace {

// Runs one statement with a single named parameter. Every delete in this file that is keyed by one
// id goes through it.
void Run(db::Connection& connection, const char* text, const char* name, const Variant& value) {
    db::Query query(connection);
    query.SetText(text);
    query.SetParam(name, value);
    query.ExecSQL();
}

// Rejects any argument count other than one, and also a null argument. The message names the
// calling procedure.
Variant IdArgument(db::ProcedureCall& call, const char* procedure) {
    if (call.ArgCount() != 1 || call.Arg(0).IsNull())
        throw VxError(std::string(procedure) + " 需要1个参数");
    return Variant(call.Arg(0).AsInt());
}

void DeleteExtendedEntry(db::Connection& connection, db::ProcedureCall& call) {
    const Variant id = IdArgument(call, "Insur_IAX1_Delete");
    db::InTransaction(connection, [&] {
        // Rows that point at the id through IAX01A go first, then the row itself. For an item that
        // has no children, the first delete matches nothing.
        Run(connection, "delete from IAX1 where IAX01A = :IAX01", "IAX01", id);
        Run(connection, "delete from IAX1 where IAX01 = :IAX01", "IAX01", id);
    });
}

struct FeeClass {
    Variant id, institution, code;
};

/// The class `id` and every class below it, parents first; empty when it does not exist.
std::vector<FeeClass> ClassWithDescendants(db::Connection& connection, const Variant& id) {
    std::vector<FeeClass> found;
    db::Query first(connection);
    first.SetText("select IAG01, IAA01, IAG03 from IAG1 where IAG01 = :IAG01");
    first.SetParam("IAG01", id);
    first.Open();
    if (!first.Next())
        return found;
    found.push_back({first.Value(0), first.Value(1), first.Value(2)});
    // A damaged tree may loop back to a class already taken: each class is taken once.
    for (std::size_t next = 0; next < found.size(); ++next) {
        db::Query children(connection);
        children.SetText("select IAG01, IAA01, IAG03 from IAG1 where IAG01A = :IAG01 and "
                         "IAG01 <> :IAG01");
        children.SetParam("IAG01", found[next].id);
        children.Open();
        while (children.Next()) {
            const Variant child = children.Value(0);
            bool known = false;
            for (const FeeClass& c : found)
                known = known || c.id.AsInt64() == child.AsInt64();
            if (!known)
                found.push_back({child, children.Value(1), children.Value(2)});
        }
    }
    return found;
}

void DeleteFeeClass(db::Connection& connection, db::ProcedureCall& call) {
    const Variant id = IdArgument(call, "Insur_IAG1_Delete");
    db::InTransaction(connection, [&] {
        // The whole tree is read before the first delete, so removing a parent cannot hide its
        // children from the walk.
        for (const FeeClass& feeClass : ClassWithDescendants(connection, id)) {
            db::Query items(connection);
            items.SetText("delete from IAF1 where IAA01 = :IAA01 and IAG03 = :IAG03");
            items.SetParam("IAA01", feeClass.institution).SetParam("IAG03", feeClass.code);
            items.ExecSQL();
            Run(connection, "delete from IAG1 where IAG01 = :IAG01", "IAG01", feeClass.id);
        }
    });
}

} // namespace

void RegisterDictionaryProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure("Insur_IAX1_Delete", DeleteExtendedEntry);
    registry.RegisterProcedure("Insur_IAG1_Delete", DeleteFeeClass);
}

} // namespace vx::host
