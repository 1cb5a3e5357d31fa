// The simulated centre's charge catalogue (100203). The centre keeps its own catalogue:
//
//   DemoCatalogue      (IAA01, IAH04, the item's columns)   one row per item of an institution
//   DemoCatalogueTaken (IAA01, At)                          institutions whose catalogue exists
//
// The first download of an institution makes its catalogue: a centre that reaches the hospital
// database starts from the hospital's IAH1 rows of that institution (the demo database comes
// with them), then adds a handful of items of its own and changes a few prices, so that a
// download visibly adds items and changes others. The answer is the whole catalogue as
// "/Root/IAH1" rows, each carrying its IAA01.
#include "DemoCommands.h"
#include "DemoDriver.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "tables/TIAH1Helper.h"
#include "values/Currency.h"
#include "values/DateTime.h"
#include "xml/XmlDocument.h"

#include <string>

namespace vx::demo {

namespace {

/// The columns the centre keeps of an item, as IAH1 names them.
constexpr const char* CatalogueColumns =
    "IAA01, IAH04, IAH05, IAH06, IAH07, IAF03, IAE03, ABBRP, ABBRW, IAH14, IAH15, IAH16, IAH17, "
    "IAH18, IAH25, IAH31, IAH32, ACF01, IAH45, IAW03, IAH49, IAH50, IAH63, IAH66";

/// Items only the centre has: one more of each kind a clerk would notice.
struct CentreItem {
    const char* code;
    const char* name;
    const char* initials;
    const char* unit;
    double price;
};
constexpr CentreItem CentreItems[] = {
    {"ZX0001", "中心新增检查项目", "ZXXZJCXM", "次", 35},
    {"ZX0002", "中心新增治疗项目", "ZXXZZLXM", "次", 48},
    {"ZX0003", "中心新增化验项目", "ZXXZHYXM", "项", 22.5},
    {"ZX0004", "中心新增护理项目", "ZXXZHLXM", "日", 16},
    {"ZX0005", "中心新增卫生材料", "ZXXZWSCL", "个", 9.8},
};
/// How many of the taken-over items get a new price.
constexpr int ChangedPrices = 3;

void PrepareCatalogueTables(DemoState& state) {
    state.Prepare("DemoCatalogueTaken", [&state] {
        db::Connection& db = state.Db();
        db.Execute(state.Sql(
            "create table if not exists {DemoCatalogue} (IAA01 integer not null, "
            "IAH04 varchar(128) not null, IAH05 varchar(128), IAH06 varchar(128), "
            "IAH07 varchar(128), IAF03 varchar(10), IAE03 varchar(10), ABBRP varchar(30), "
            "ABBRW varchar(30), IAH14 varchar(1024), IAH15 varchar(20), IAH16 varchar(30), "
            "IAH17 numeric(18,4), IAH18 numeric(18,4), IAH25 numeric(18,4), IAH31 integer, "
            "IAH32 varchar(64), ACF01 integer, IAH45 timestamp, IAW03 varchar(10), "
            "IAH49 timestamp, IAH50 varchar(64), IAH63 varchar(128), IAH66 varchar(255), "
            "primary key (IAA01, IAH04))"));
        db.Execute(state.Sql("create table if not exists {DemoCatalogueTaken} (IAA01 integer "
                             "not null primary key, At varchar(20))"));
    });
}

void TakeOverHospitalItems(DemoState& state, int institution) {
    db::Query take(state.Db());
    take.SetText(state.Sql(std::string("insert into {DemoCatalogue} (") + CatalogueColumns +
                           ") select " + CatalogueColumns +
                           " from IAH1 where IAA01 = :IAA01 and coalesce(IAH04, '') <> '' "
                           "on conflict (IAA01, IAH04) do nothing"));
    take.SetParam("IAA01", Variant(institution));
    take.ExecSQL();
}

void AddCentreChanges(DemoState& state, int institution) {
    const DateTime today = DateTime::Now().DatePart();
    db::Query prices(state.Db());
    prices.SetText(
        state.Sql("update {DemoCatalogue} set IAH17 = coalesce(IAH17, 0) + 1, IAH45 = :Today "
                  "where IAA01 = :IAA01 and IAH04 in (select IAH04 from {DemoCatalogue} "
                  "where IAA01 = :IAA01 order by IAH04 limit " +
                  std::to_string(ChangedPrices) + ")"));
    prices.SetParam("Today", Variant(today)).SetParam("IAA01", Variant(institution));
    prices.ExecSQL();
    db::Query add(state.Db());
    add.SetText(state.Sql(
        "insert into {DemoCatalogue} (IAA01, IAH04, IAH05, ABBRP, IAH16, IAH17, IAH31, ACF01, "
        "IAH45, IAH49) values (:IAA01, :IAH04, :IAH05, :ABBRP, :IAH16, :IAH17, 1, 3, :Today, "
        ":Today) on conflict (IAA01, IAH04) do nothing"));
    for (const CentreItem& item : CentreItems) {
        add.SetParam("IAA01", Variant(institution))
            .SetParam("IAH04", Variant(item.code))
            .SetParam("IAH05", Variant(item.name))
            .SetParam("ABBRP", Variant(item.initials))
            .SetParam("IAH16", Variant(item.unit))
            .SetParam("IAH17", Variant(Currency::FromDouble(item.price)))
            .SetParam("Today", Variant(today));
        add.ExecSQL();
    }
}

/// Makes the institution's catalogue once, whatever workstations ask at the same time: the
/// one whose mark goes in makes it, in the same transaction.
void EnsureCatalogue(DemoState& state, int institution) {
    db::Connection& db = state.Db();
    db::Transaction transaction(db);
    db::Query mark(db);
    mark.SetText(state.Sql("insert into {DemoCatalogueTaken} (IAA01, At) values (:IAA01, :At) "
                           "on conflict (IAA01) do nothing"));
    mark.SetParam("IAA01", Variant(institution)).SetParam("At", Variant(NowText()));
    if (mark.ExecSQL() > 0) {
        if (state.ReachesHospital())
            TakeOverHospitalItems(state, institution);
        AddCentreChanges(state, institution);
    }
    transaction.Commit();
}

int DownloadCatalogue(DemoCall& call) {
    if (call.institution <= 0)
        throw VxError("下载医保目录需要保险机构ID");
    DemoState& state = call.driver.State(call.institution);
    PrepareCatalogueTables(state);
    EnsureCatalogue(state, call.institution);
    db::Query rows(state.Db());
    rows.SetText(state.Sql(std::string("select ") + CatalogueColumns +
                           " from {DemoCatalogue} where IAA01 = :IAA01 order by IAH04"));
    rows.SetParam("IAA01", Variant(call.institution));
    rows.Open();
    auto catalogue = TVXSIDataSet::Create<TIAH1Helper>();
    catalogue->Table().SetKeepsSums(false);
    catalogue->Table().LoadFromRowSource(rows, LoadMode::Append);
    ComPtr<hostapi::TVXXMLDocument> answer = core::CreateXmlDocument();
    catalogue->WriteXML(*answer, TIAH1Helper::NodePath);
    answer->GetXML(call.xml);
    return hostapi::ExecResult::Done;
}

} // namespace

void AddCatalogueCommands(CommandTable& table) {
    table.Add(InsuranceCommand::DownloadCatalogue, &DownloadCatalogue);
}

} // namespace vx::demo
