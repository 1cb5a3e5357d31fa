// The simulated centre's disease catalogue (100207). The centre keeps its own catalogue:
//
//   DemoDiseases      (IAA01, IAD03, the disease's columns)   one row per disease of an institution
//   DemoDiseasesTaken (IAA01, At)                             institutions whose catalogue exists
//
// The first download of an institution makes its catalogue: a centre that reaches the hospital
// database starts from the hospital's IAD1 rows of that institution, then adds a few diseases
// of its own and renames one, so that a download visibly adds diseases and changes another.
// The answer is the whole catalogue as "/Root/IAD1" rows, each carrying its IAA01.
#include "DemoCommands.h"
#include "DemoDriver.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "tables/TIAD1Helper.h"
#include "values/DateTime.h"
#include "xml/XmlDocument.h"

#include <string>

namespace vx::demo {

namespace {

/// The columns the centre keeps of a disease, as IAD1 names them.
constexpr const char* DiseaseColumns =
    "IAA01, IAD03, IAD04, ABBRP, ABBRW, IAD07, BAK02, IAD09, ENABL, IAD11, ABW01, IAD13, IAD14";

/// Diseases only the centre has, of the kinds a clerk would notice.
struct CentreDisease {
    const char* code;
    const char* name;
    const char* initials;
    const char* type; ///< IAD09
    const char* sex;  ///< ABW01, "" for either
};
constexpr CentreDisease CentreDiseases[] = {
    {"M1001", "高血压病(门诊慢性病)", "GXYB", "2", ""},
    {"M1002", "2型糖尿病(门诊慢性病)", "EXTNB", "2", ""},
    {"T2001", "恶性肿瘤放化疗", "EXZLFHL", "3", ""},
    {"S3001", "剖宫产术", "PGCS", "S", "2"},
};

void PrepareDiseaseTables(DemoState& state) {
    state.Prepare("DemoDiseasesTaken", [&state] {
        db::Connection& db = state.Db();
        db.Execute(
            state.Sql("create table if not exists {DemoDiseases} (IAA01 integer not null, "
                      "IAD03 varchar(32) not null, IAD04 varchar(64), ABBRP varchar(10), "
                      "ABBRW varchar(10), IAD07 varchar(128), BAK02 varchar(32), IAD09 varchar(4), "
                      "ENABL integer, IAD11 numeric(18,4), ABW01 varchar(1), IAD13 timestamp, "
                      "IAD14 timestamp, primary key (IAA01, IAD03))"));
        db.Execute(state.Sql("create table if not exists {DemoDiseasesTaken} (IAA01 integer "
                             "not null primary key, At varchar(20))"));
    });
}

void TakeOverHospitalDiseases(DemoState& state, int institution) {
    db::Query take(state.Db());
    take.SetText(state.Sql(std::string("insert into {DemoDiseases} (") + DiseaseColumns +
                           ") select " + DiseaseColumns +
                           " from IAD1 where IAA01 = :IAA01 and coalesce(IAD03, '') <> '' "
                           "on conflict (IAA01, IAD03) do nothing"));
    take.SetParam("IAA01", Variant(institution));
    take.ExecSQL();
}

void AddCentreChanges(DemoState& state, int institution) {
    const DateTime today = DateTime::Now().DatePart();
    // The first disease by code gets the centre's wording.
    db::Query rename(state.Db());
    rename.SetText(state.Sql(
        "update {DemoDiseases} set IAD04 = substr(IAD04 || '(中心)', 1, 64), IAD13 = :Today "
        "where IAA01 = :IAA01 and IAD03 = (select min(IAD03) from {DemoDiseases} "
        "where IAA01 = :IAA01)"));
    rename.SetParam("Today", Variant(today)).SetParam("IAA01", Variant(institution));
    rename.ExecSQL();
    db::Query add(state.Db());
    add.SetText(state.Sql("insert into {DemoDiseases} (IAA01, IAD03, IAD04, ABBRP, IAD09, ENABL, "
                          "ABW01, IAD13) values (:IAA01, :IAD03, :IAD04, :ABBRP, :IAD09, 1, "
                          ":ABW01, :Today) on conflict (IAA01, IAD03) do nothing"));
    for (const CentreDisease& d : CentreDiseases) {
        add.SetParam("IAA01", Variant(institution))
            .SetParam("IAD03", Variant(d.code))
            .SetParam("IAD04", Variant(d.name))
            .SetParam("ABBRP", Variant(d.initials))
            .SetParam("IAD09", Variant(d.type))
            .SetParam("ABW01", *d.sex ? Variant(d.sex) : Variant())
            .SetParam("Today", Variant(today));
        add.ExecSQL();
    }
}

/// Makes the institution's catalogue once, whatever workstations ask at the same time: the
/// one whose mark goes in makes it, in the same transaction.
void EnsureDiseases(DemoState& state, int institution) {
    db::Connection& db = state.Db();
    db::Transaction transaction(db);
    db::Query mark(db);
    mark.SetText(state.Sql("insert into {DemoDiseasesTaken} (IAA01, At) values (:IAA01, :At) "
                           "on conflict (IAA01) do nothing"));
    mark.SetParam("IAA01", Variant(institution)).SetParam("At", Variant(NowText()));
    if (mark.ExecSQL() > 0) {
        if (state.ReachesHospital())
            TakeOverHospitalDiseases(state, institution);
        AddCentreChanges(state, institution);
    }
    transaction.Commit();
}

int DownloadDiseases(DemoCall& call) {
    if (call.institution <= 0)
        throw VxError("下载疾病目录需要保险机构ID");
    DemoState& state = call.driver.State(call.institution);
    PrepareDiseaseTables(state);
    EnsureDiseases(state, call.institution);
    db::Query rows(state.Db());
    rows.SetText(state.Sql(std::string("select ") + DiseaseColumns +
                           " from {DemoDiseases} where IAA01 = :IAA01 order by IAD03"));
    rows.SetParam("IAA01", Variant(call.institution));
    rows.Open();
    auto diseases = TVXSIDataSet::Create<TIAD1Helper>();
    diseases->Table().LoadFromRowSource(rows, LoadMode::Append);
    ComPtr<hostapi::TVXXMLDocument> answer = core::CreateXmlDocument();
    diseases->WriteXML(*answer, TIAD1Helper::NodePath);
    answer->GetXML(call.xml);
    return hostapi::ExecResult::Done;
}

} // namespace

void AddDiseaseCommands(CommandTable& table) {
    table.Add(InsuranceCommand::DownloadDiseases, &DownloadDiseases);
}

} // namespace vx::demo
