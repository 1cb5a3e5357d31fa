/*
 * Saves, deletes and generates the IAM1 matches between a hospital item (BBY1) and a centre item
 * (IAH1), and the IBO1 matches between a disease (BAK1) and an IAD1 row. Each write to IAM1 also
 * adds a history row to IAM2. Document saves read their rows with ReadDocumentRows, find an
 * existing row to update or draw a new key from NextKey, and write through WriteColumns. The
 * automatic matchers add all missing matches with one insert…select, then answer with every row
 * whose key is at or above the first key they drew. Every handler works inside db::InTransaction,
 * and Present treats null and non-positive ids as absent.
 */
#include "sql/MatchingProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowSet.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "records/TIBO1MatchInfo.h"
#include "records/TMatchInfo.h"
#include "sql/DocumentRows.h"
#include "sql/HostProcedures.h"
#include "values/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace vx::host {

namespace {

/// The first value of the first column, null when there is no row.
Variant FirstValue(db::Query& query) {
    query.Open();
    // Only the first row is read, so callers use "order by" to decide which row wins.
    return query.Next() ? query.Value(0) : Variant();
}

bool Present(const Variant& id) {
    // A document's id of 0 or below counts as no id, so SaveMatches then looks the match up by
    // institution and item instead.
    return !id.IsNull() && id.AsInt64() > 0;
}

/// Inserts or updates (`key` given) one row of `table` with the columns of the record's
/// current row.
void WriteColumns(db::Connection& connection, const std::string& table, const std::string& key,
                  const Variant& id, bool update, const std::vector<std::string>& columns,
                  const MemTable& row, const std::vector<std::pair<std::string, Variant>>& fixed) {
    // Values come from the MemTable's current row, so the caller positions it first. A `fixed`
    // entry only overrides a column already in `columns`; a name that is not there is not added.
    std::vector<std::pair<std::string, Variant>> values;
    for (const std::string& c : columns)
        values.emplace_back(c, row.FieldByName(c).Value());
    for (const auto& f : fixed) {
        for (auto& v : values) {
            if (v.first == f.first)
                v.second = f.second;
        }
    }
    std::string text;
    // The key is kept out of the set list, so columns {IAA01, BBY01} on IAM1 give "update IAM1 set
    // IAA01 = :IAA01, BBY01 = :BBY01 where IAM01 = :IAM01".
    if (update) {
        text = "update " + table + " set ";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? ", " : "") + values[i].first + " = :" + values[i].first;
        text += " where " + key + " = :" + key;
    } else {
        // On insert the key column comes first, followed by the listed columns.
        std::string names = key, marks = ":" + key;
        for (const auto& v : values) {
            names += ", " + v.first;
            marks += ", :" + v.first;
        }
        text = "insert into " + table + " (" + names + ") values (" + marks + ")";
    }
    db::Query query(connection);
    query.SetText(text);
    // The key parameter is bound in both forms: it is the where value of an update and the first
    // value of an insert.
    query.SetParam(key, id);
    for (const auto& v : values)
        query.SetParam(v.first, v.second);
    query.ExecSQL();
}

// --- charge item matches

const std::vector<std::string>& MatchColumns() {
    // IAM1 and IAM2 are written with this same list; IAM01 is not in it because WriteColumns binds
    // it separately as the key.
    static const std::vector<std::string> columns = {
        "IAA01", "BBY01", "IAH01", "IAH04", "IAM05", "IAM06", "IAM07", "IAM08", "IAF03", "IAE03",
        "IAW03", "IAM10", "IAM11", "IAM12", "IAM13", "BCE01", "BCE03", "IAM16", "IAM17"};
    return columns;
}

/// The match a row without a known IAM01 replaces: the item's match to the same centre item,
/// else its first match; null when the item has none.
Variant ExistingMatch(db::Connection& connection, const MemTable& row) {
    db::Query query(connection);
    // Only matches of the same institution and hospital item are read. The case expression puts
    // the one with the row's IAH01 first, then the rest by lowest IAM01, so FirstValue returns
    // that one.
    query.SetText("select IAM01 from IAM1 where IAA01 = :IAA01 and BBY01 = :BBY01 "
                  "order by case when IAH01 = :IAH01 then 0 else 1 end, IAM01");
    query.SetParam("IAA01", row.FieldByName("IAA01").Value());
    query.SetParam("BBY01", row.FieldByName("BBY01").Value());
    query.SetParam("IAH01", row.FieldByName("IAH01").Value());
    return FirstValue(query);
}

void SaveMatches(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_IAM1_Save";
    auto matches = ReadDocumentRows<TMatchInfo>(procedure, call.Arg(0));
    // The IAA01/BBY01 check throws from inside the transaction block, stopping at the first row
    // that lacks either.
    db::InTransaction(connection, [&] {
        MemTable& table = matches->Table();
        for (table.First(); !table.Eof(); table.Next()) {
            if (!Present(table.FieldByName("IAA01").Value()) ||
                !Present(table.FieldByName("BBY01").Value()))
                throw VxError(procedure + ": 对码信息缺少保险机构(IAA01)或医院项目(BBY01)");
            // An IAM01 that is given and exists is updated. Otherwise ExistingMatch's row is
            // updated, and only when the item has no match is a new key drawn. For example, IAM01
            // 0 for an item already matched updates that match.
            Variant id = table.FieldByName("IAM01").Value();
            bool exists = false;
            if (Present(id)) {
                db::Query query(connection);
                query.SetText("select IAM01 from IAM1 where IAM01 = :IAM01");
                query.SetParam("IAM01", id);
                exists = !FirstValue(query).IsNull();
            }
            if (!exists) {
                const Variant found = ExistingMatch(connection, table);
                exists = !found.IsNull();
                id = exists ? found : Variant(NextKey(connection, "IAM1", "IAM01"));
            }
            // A null IAM06 is stored as 0 in both IAM1 and IAM2.
            const Variant state = table.FieldByName("IAM06").IsNull()
                                      ? Variant(0)
                                      : table.FieldByName("IAM06").Value();
            WriteColumns(connection, "IAM1", "IAM01", id, exists, MatchColumns(), table,
                         {{"IAM06", state}});
            // Every saved row also adds an IAM2 row with its own IAM01 from IAM2's counter, not
            // the match's id, holding the values just written.
            WriteColumns(connection, "IAM2", "IAM01", Variant(NextKey(connection, "IAM2", "IAM01")),
                         false, MatchColumns(), table, {{"IAM06", state}});
        }
    });
}

void DeleteMatch(db::Connection& connection, db::ProcedureCall& call) {
    const Variant id = call.Arg(0);
    db::InTransaction(connection, [&] {
        db::Query exists(connection);
        exists.SetText("select IAM01 from IAM1 where IAM01 = :IAM01");
        exists.SetParam("IAM01", id);
        // An unknown id returns without an error and without setting a rows-affected count.
        if (FirstValue(exists).IsNull())
            return;
        // IAM01, IAM06 and IAM07 are left out because the history insert supplies them itself.
        const std::string columns = "IAA01, BBY01, IAH01, IAH04, IAM05, IAM08, IAF03, IAE03, "
                                    "IAW03, IAM10, IAM11, IAM12, IAM13, BCE01, BCE03, IAM16, IAM17";
        db::Query keep(connection);
        // The copy reads IAM1, so it must run before the delete. It gets state 4 and the deletion
        // note appended to IAM07, and coalesce turns a null IAM07 into the note alone.
        keep.SetText("insert into IAM2 (IAM01, IAM06, IAM07, " + columns +
                     ") select :NewID, 4, coalesce(IAM07, '') || :Note, " + columns +
                     " from IAM1 where IAM01 = :IAM01");
        keep.SetParam("NewID", Variant(NextKey(connection, "IAM2", "IAM01")));
        keep.SetParam("Note", Variant(" 删除时间：" + DateTime::Now().ToDateTimeText()));
        keep.SetParam("IAM01", id);
        keep.ExecSQL();
        db::Query remove(connection);
        remove.SetText("delete from IAM1 where IAM01 = :IAM01");
        remove.SetParam("IAM01", id);
        // Reports the delete's row count, which is 1 here because the row was found above.
        call.SetRowsAffected(remove.ExecSQL());
    });
}

/// Writes a match of the institution for every enabled hospital item b without one for which
/// `centreItem` (an expression over b and the named parameters, the IAH01 chosen or null) finds
/// a centre item, keeps them in the history and returns the first new IAM01; the matches are
/// those with IAM01 from it. One statement each, so that the database does it in one pass.
std::int64_t InsertMatches(db::Connection& connection, const std::string& centreItem,
                           const std::string& itemFilter, int institution,
                           std::optional<int> operatorId, const std::string& operatorName,
                           const std::string& note) {
    const std::int64_t first = NextKey(connection, "IAM1", "IAM01");
    // The new keys are the first one plus the item id: unique without numbering the rows (which
    // would make the database hold them all first); the counter moves past them on its next
    // use, since it never hands out less than the largest key. Ids too large for that are
    // numbered after all.
    db::Query largest(connection);
    largest.SetText("select max(BBY01) from BBY1");
    const Variant maxItem = FirstValue(largest);
    // For example, with first 500 and largest BBY01 1000, the keys run from 500 to 1499, below
    // 2147483647, so item BBY01 7 gets key 506.
    const bool byItem = maxItem.IsNull() || first + maxItem.AsInt64() < 2147483647;
    const std::string key =
        byItem ? ":First + b.BBY01 - 1" : ":First + row_number() over (order by b.BBY01) - 1";
    db::Query insert(connection);
    // The centreItem subquery picks h; when it yields null the join finds nothing and the item is
    // skipped. itemFilter is pasted after "b.ENABL = 1", so it must be empty or start with "and".
    // New rows get state 0, and both IAM10 and IAM16 get :Now.
    insert.SetText(
        "insert into IAM1 (IAM01, IAA01, BBY01, IAH01, IAH04, IAM06, IAM07, IAF03, IAE03, IAW03, "
        "IAM10, IAM12, IAM13, BCE01, BCE03, IAM16) "
        "select " +
        key +
        ", h.IAA01, b.BBY01, h.IAH01, h.IAH04, 0, :Note, h.IAF03, h.IAE03, h.IAW03, :Now, "
        "b.BBY04, b.BBY05, " +
        // A null parameter has no type for the server to give it here: no operator, no value.
        std::string(operatorId ? ":BCE01" : "null") + ", :BCE03, :Now from BBY1 b join IAH1 h " +
        "on h.IAH01 = (" + centreItem + ") where b.ENABL = 1 " + itemFilter +
        " and not exists (select 1 from IAM1 m where m.IAA01 = :IAA01 and m.BBY01 = b.BBY01)");
    insert.SetParam("First", Variant(first));
    insert.SetParam("Note", Variant(note));
    insert.SetParam("Now", Variant(DateTime::Now()));
    insert.SetParam("BCE03", Variant(operatorName));
    insert.SetParam("IAA01", Variant(institution));
    if (operatorId)
        insert.SetParam("BCE01", Variant(*operatorId));
    const std::int64_t added = insert.ExecSQL();
    if (added > 0) {
        // The history keys keep the same offsets: IAM01 506, with first 500 and firstHistory 80,
        // becomes IAM2 key 86. Rows at or above first are taken as this call's new matches.
        const std::int64_t firstHistory = NextKey(connection, "IAM2", "IAM01");
        db::Query history(connection);
        history.SetText("insert into IAM2 (IAM01, IAA01, BBY01, IAH01, IAH04, IAM06, IAM07, IAF03, "
                        "IAE03, IAW03, IAM10, IAM12, IAM13, BCE01, BCE03, IAM16) "
                        "select IAM01 - :First + :FirstHistory, IAA01, BBY01, IAH01, IAH04, IAM06, "
                        "IAM07, IAF03, IAE03, IAW03, IAM10, IAM12, IAM13, BCE01, BCE03, IAM16 "
                        "from IAM1 where IAM01 >= :First");
        history.SetParam("First", Variant(first));
        history.SetParam("FirstHistory", Variant(firstHistory));
        history.ExecSQL();
    }
    // First is returned even when nothing was added; AnswerPairs then selects from the same key.
    return first;
}

/// The rows of the matches from `first` on, with the columns the windows list.
void AnswerPairs(db::Connection& connection, db::ProcedureCall& call, std::int64_t first,
                 bool withApproval) {
    db::Query pairs(connection);
    // The item columns are renamed to BBY04 and BBY05, and with withApproval IAH36 is added as
    // BAG15. Rows are ordered by IAM01, so they follow the order of the new keys.
    pairs.SetText(std::string("select m.IAM12 as BBY04, m.IAM13 as BBY05, ") +
                  (withApproval ? "h.IAH36 as BAG15, " : "") +
                  "h.IAH04, h.IAH05, h.IAH06 from IAM1 m join IAH1 h on h.IAH01 = m.IAH01 "
                  "where m.IAM01 >= :First order by m.IAM01");
    pairs.SetParam("First", Variant(first));
    pairs.Open();
    call.SetRows(db::RowSet::ReadAll(pairs));
}

int Institution(const std::string& procedure, db::ProcedureCall& call) {
    // Argument 0 must be a positive institution id; otherwise it throws with the procedure's name.
    const Variant& id = call.Arg(0);
    if (!Present(id))
        throw VxError(procedure + ": 无效的保险机构ID");
    return id.AsInt();
}

void AutoMatch(db::Connection& connection, db::ProcedureCall& call) {
    const int institution = Institution("Insur_IAM1_AutoMatch", call);
    db::InTransaction(connection, [&] {
        // The centre item is the lowest IAH01 of the institution whose IAH04 equals the hospital
        // item's BBY10 and whose IAH46 is null or later than now. No operator id is stored, and
        // the fixed text serves as both operator name and note.
        const std::int64_t first = InsertMatches(
            connection,
            "select min(x.IAH01) from IAH1 x where x.IAA01 = :IAA01 and x.IAH04 = b.BBY10 "
            "and (x.IAH46 is null or x.IAH46 > :Now)",
            "", institution, std::nullopt, "自动对码", "自动对码");
        AnswerPairs(connection, call, first, false);
    });
}

void MatchByApprovalNumber(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_MatchByGYZZ";
    const int institution = Institution(procedure, call);
    // Arguments 1 (operator id) and 2 (operator name) are optional and become null when not
    // passed.
    const Variant employee = call.ArgCount() > 1 ? call.Arg(1) : Variant();
    const Variant name = call.ArgCount() > 2 ? call.Arg(2) : Variant();
    db::InTransaction(connection, [&] {
        // Matches on IAH36 equal to the item's BCT15, limited to items with BDN01 '1' or '2' and a
        // non-empty BCT15. A non-positive operator id leaves BCE01 null.
        const std::int64_t first = InsertMatches(
            connection,
            "select min(x.IAH01) from IAH1 x where x.IAA01 = :IAA01 and x.IAH36 = b.BCT15 "
            "and (x.IAH46 is null or x.IAH46 > :Now)",
            "and b.BDN01 in ('1', '2') and b.BCT15 <> ''", institution,
            Present(employee) ? std::optional<int>(employee.AsInt()) : std::nullopt,
            name.IsNull() ? std::string() : name.AsText(), "国药准字对码");
        AnswerPairs(connection, call, first, true);
    });
}

// --- disease matches

void SaveDiseaseMatches(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_IBO1_Save";
    // Disease matches are written only to IBO1, with no history table.
    auto matches = ReadDocumentRows<TIBO1MatchInfo>(procedure, call.Arg(0));
    static const std::vector<std::string> columns = {"IAA01", "BAK01", "IAD01", "IAD03",
                                                     "IBO05", "IBO06", "IBO07", "IBO11",
                                                     "IBO12", "BCE01", "BCE03", "IBO15"};
    db::InTransaction(connection, [&] {
        MemTable& table = matches->Table();
        for (table.First(); !table.Eof(); table.Next()) {
            if (!Present(table.FieldByName("IAA01").Value()) ||
                !Present(table.FieldByName("BAK01").Value()))
                throw VxError(procedure + ": 对码信息缺少保险机构(IAA01)或医院疾病(BAK01)");
            db::Query find(connection);
            // Finds the row with the document's IBO01, else the one for the same institution and
            // disease, and the given IBO01 comes first. A null IBO01 matches nothing, so only the
            // pair is used.
            find.SetText("select IBO01 from IBO1 where IBO01 = :IBO01 or (IAA01 = :IAA01 and "
                         "BAK01 = :BAK01) order by case when IBO01 = :IBO01 then 0 else 1 end, "
                         "IBO01");
            find.SetParam("IBO01", table.FieldByName("IBO01").Value());
            find.SetParam("IAA01", table.FieldByName("IAA01").Value());
            find.SetParam("BAK01", table.FieldByName("BAK01").Value());
            const Variant found = FirstValue(find);
            // A found row is updated under its own key; otherwise a new IBO1 key is drawn and the
            // row is inserted.
            WriteColumns(connection, "IBO1", "IBO01",
                         found.IsNull() ? Variant(NextKey(connection, "IBO1", "IBO01")) : found,
                         !found.IsNull(), columns, table, {});
        }
    });
}

void AutoMatchDiseases(db::Connection& connection, db::ProcedureCall& call) {
    const std::string procedure = "Insur_AutoMatch_Diag";
    const int institution = Institution(procedure, call);
    const Variant employee = call.ArgCount() > 1 ? call.Arg(1) : Variant();
    const Variant name = call.ArgCount() > 2 ? call.Arg(2) : Variant();
    db::InTransaction(connection, [&] {
        // Keys are always first + BAK01 - 1 here; there is no row_number branch as in
        // InsertMatches.
        const std::int64_t first = NextKey(connection, "IBO1", "IBO01");
        // Keys by disease id, as the item matching does: unique without numbering the rows.
        db::Query insert(connection);
        // The centre disease is the lowest IAD01 of the institution that is enabled, has IAD14
        // null or later than now, and whose IAD03 or BAK02 equals the disease's BAK02. Diseases
        // already matched for the institution are skipped.
        insert.SetText(
            "insert into IBO1 (IBO01, IAA01, BAK01, IAD01, IAD03, IBO05, IBO06, IBO11, IBO12, "
            "BCE01, BCE03, IBO15) "
            "select :First + b.BAK01 - 1, d.IAA01, b.BAK01, d.IAD01, d.IAD03, 0, :Note, b.BAK02, "
            "b.BAK05, " +
            std::string(Present(employee) ? ":BCE01" : "null") +
            ", :BCE03, :Now from BAK1 b join IAD1 d on d.IAD01 = (select min(x.IAD01) from IAD1 x "
            "where x.IAA01 = :IAA01 and x.ENABL = 1 and (x.IAD14 is null or x.IAD14 > :Now) "
            "and (x.IAD03 = b.BAK02 or x.BAK02 = b.BAK02)) "
            "where b.ENABL = 1 and not exists (select 1 from IBO1 m where m.IAA01 = :IAA01 and "
            "m.BAK01 = b.BAK01)");
        insert.SetParam("First", Variant(first));
        insert.SetParam("Note", Variant(std::string("自动对码")));
        insert.SetParam("Now", Variant(DateTime::Now()));
        insert.SetParam("BCE03", Variant(name.IsNull() ? std::string() : name.AsText()));
        insert.SetParam("IAA01", Variant(institution));
        if (Present(employee))
            insert.SetParam("BCE01", Variant(employee.AsInt()));
        insert.ExecSQL();
        db::Query pairs(connection);
        // The answer is every IBO1 row keyed at or above first, joined to its disease and centre
        // disease and ordered by key.
        pairs.SetText("select b.BAK02, b.BAK04, b.BAK05, d.IAD03, d.IAD04 from IBO1 m "
                      "join BAK1 b on b.BAK01 = m.BAK01 join IAD1 d on d.IAD01 = m.IAD01 "
                      "where m.IBO01 >= :First order by m.IBO01");
        pairs.SetParam("First", Variant(first));
        pairs.Open();
        call.SetRows(db::RowSet::ReadAll(pairs));
    });
}

} // namespace

void RegisterMatchingProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure("Insur_IAM1_Save", SaveMatches);
    registry.RegisterProcedure("Insur_IAM1_Delete", DeleteMatch);
    registry.RegisterProcedure("Insur_IAM1_AutoMatch", AutoMatch);
    registry.RegisterProcedure("Insur_MatchByGYZZ", MatchByApprovalNumber);
    registry.RegisterProcedure("Insur_IBO1_Save", SaveDiseaseMatches);
    registry.RegisterProcedure("Insur_AutoMatch_Diag", AutoMatchDiseases);
}

} // namespace vx::host
