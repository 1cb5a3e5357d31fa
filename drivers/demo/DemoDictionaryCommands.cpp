// The simulated centre's base dictionaries (100208). The centre keeps its own:
//
//   DemoDictionary (IAA01, Tab, Code, Name)   one row per entry; Tab is the hospital's table
//        (IAI1, IAE1, IAW1, IAY1), or IAX1 for an extended category and "IAX1:<category code>"
//        for its items
//
// A download stores them itself, as a real centre's driver does: the entries of the
// institution that the hospital's tables lack are added there (by institution and code), all
// in one transaction, and the answer is 1 with an empty text. A centre that does not reach the
// hospital database keeps them on its side only.
#include "DemoCommands.h"
#include "DemoDriver.h"

#include "db/Query.h"
#include "errors/VxError.h"

#include <string>

namespace vx::demo {

namespace {

struct Entry {
    const char* tab;
    const char* code;
    const char* name;
};

/// What the centre publishes: a few entries the demo hospital already has and some it has
/// not, so a download visibly adds to each list.
constexpr Entry CentreEntries[] = {
    {"IAI1", "11", "普通门诊"},        {"IAI1", "15", "门诊特殊病种"},
    {"IAI1", "22", "急诊转住院"},      {"IAE1", "01", "甲类全额"},
    {"IAE1", "04", "限定支付"},        {"IAW1", "A", "甲类"},
    {"IAW1", "D", "特药类"},           {"IAY1", "390", "城乡居民基本医疗保险"},
    {"IAX1", "ZXBZ", "中心病种字典"},  {"IAX1:ZXBZ", "M00101", "高血压病"},
    {"IAX1:ZXBZ", "M00201", "糖尿病"}, {"IAX1:ZXBZ", "M00301", "慢性阻塞性肺疾病"},
};

/// The hospital table's id, institution, code and name columns of a Tab.
struct HospitalTable {
    const char* table;
    const char* id;
    const char* code;
    const char* name;
};

constexpr HospitalTable HospitalTables[] = {
    {"IAI1", "IAI01", "IAI03", "IAI04"},
    {"IAE1", "IAE01", "IAE03", "IAE04"},
    {"IAW1", "IAW01", "IAW03", "IAW04"},
    {"IAY1", "IAY01", "IAY03", "IAY04"},
};

void PrepareDictionaryTable(DemoState& state) {
    state.Prepare("DemoDictionary", [&state] {
        state.Db().Execute(
            state.Sql("create table if not exists {DemoDictionary} (IAA01 integer not null, "
                      "Tab varchar(20) not null, Code varchar(64) not null, Name varchar(64), "
                      "primary key (IAA01, Tab, Code))"));
    });
}

void KeepOnCentreSide(DemoState& state, int institution) {
    db::Query add(state.Db());
    add.SetText(
        state.Sql("insert into {DemoDictionary} (IAA01, Tab, Code, Name) values "
                  "(:IAA01, :Tab, :Code, :Name) on conflict (IAA01, Tab, Code) do nothing"));
    for (const Entry& entry : CentreEntries) {
        add.SetParam("IAA01", Variant(institution))
            .SetParam("Tab", Variant(entry.tab))
            .SetParam("Code", Variant(entry.code))
            .SetParam("Name", Variant(entry.name));
        add.ExecSQL();
    }
}

Variant NewKey(db::Connection& db, const std::string& table, const std::string& key) {
    db::Query next(db);
    next.SetText("exec Core_NewID '" + table + "', '" + key + "', :NewID output");
    next.ExecSQL();
    const Variant value = next.Param("NewID").value;
    if (value.IsNull())
        throw VxError("医院数据库的Core_NewID没有返回" + table + "的新编号");
    return value;
}

/// The id of the row of `table` with this institution and code (extended entries: under
/// `category`); null when there is none.
Variant Existing(db::Connection& db, const std::string& table, const std::string& id,
                 const std::string& code, int institution, const std::string& value,
                 const Variant& category) {
    db::Query find(db);
    std::string text =
        "select " + id + " from " + table + " where IAA01 = :IAA01 and " + code + " = :Code";
    if (table == "IAX1")
        text += " and coalesce(IAX01A, 0) = :Category";
    find.SetText(text);
    find.SetParam("IAA01", Variant(institution)).SetParam("Code", Variant(value));
    if (table == "IAX1")
        find.SetParam("Category", category.IsNull() ? Variant(0) : category);
    find.Open();
    return find.Next() ? find.Value(0) : Variant();
}

void StoreInHospital(db::Connection& db, int institution) {
    Variant category;
    int order = 0;
    for (const Entry& entry : CentreEntries) {
        const std::string tab = entry.tab;
        if (tab.rfind("IAX1", 0) == 0) {
            const bool isCategory = tab == "IAX1";
            const Variant parent = isCategory ? Variant(0) : category;
            Variant id = Existing(db, "IAX1", "IAX01", "IAX04", institution, entry.code, parent);
            if (id.IsNull()) {
                id = NewKey(db, "IAX1", "IAX01");
                db::Query insert(db);
                insert.SetText(
                    "insert into IAX1 (IAX01, IAX01A, IAA01, IAX04, IAX05, ROWNR, "
                    "IAX10) values (:IAX01, :IAX01A, :IAA01, :IAX04, :IAX05, :ROWNR, 0)");
                insert.SetParam("IAX01", id)
                    .SetParam("IAX01A", parent)
                    .SetParam("IAA01", Variant(institution))
                    .SetParam("IAX04", Variant(entry.code))
                    .SetParam("IAX05", Variant(entry.name))
                    .SetParam("ROWNR", Variant(isCategory ? 9 : ++order));
                insert.ExecSQL();
            }
            if (isCategory)
                category = id;
            continue;
        }
        for (const HospitalTable& table : HospitalTables) {
            if (tab != table.table)
                continue;
            if (!Existing(db, table.table, table.id, table.code, institution, entry.code, {})
                     .IsNull())
                break;
            db::Query insert(db);
            insert.SetText(std::string("insert into ") + table.table + " (" + table.id +
                           ", IAA01, " + table.code + ", " + table.name +
                           ") values (:ID, :IAA01, :Code, :Name)");
            insert.SetParam("ID", NewKey(db, table.table, table.id))
                .SetParam("IAA01", Variant(institution))
                .SetParam("Code", Variant(entry.code))
                .SetParam("Name", Variant(entry.name));
            insert.ExecSQL();
            break;
        }
    }
}

int DownloadDictionaries(DemoCall& call) {
    if (call.institution <= 0)
        throw VxError("下载医保字典需要保险机构ID");
    DemoState& state = call.driver.State(call.institution);
    PrepareDictionaryTable(state);
    db::Transaction transaction(state.Db());
    KeepOnCentreSide(state, call.institution);
    if (state.ReachesHospital())
        StoreInHospital(state.Db(), call.institution);
    transaction.Commit();
    // The dictionaries are in the hospital's tables now; the answer carries nothing more.
    call.xml = "<Root/>";
    return hostapi::ExecResult::Done;
}

} // namespace

void AddDictionaryCommands(CommandTable& table) {
    table.Add(InsuranceCommand::DownloadDictionaries, &DownloadDictionaries);
}

} // namespace vx::demo
