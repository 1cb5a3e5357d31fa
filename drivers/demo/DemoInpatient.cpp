/*
 * Keeps the simulated centre's inpatient data and checks it against the hospital. It creates the
 * centre's stay, fee and settlement tables and takes over stays the hospital already registered.
 * It reads a stay's fee rows from the hospital (V_VAJ_2 with IAQ1) and from the centre as maps
 * from fee id to Currency. CompareStayFees and CheckedUploadTotal compare those maps key by key.
 * StayUploadLock lists the stay in the hospital's IAJ1 parameter, commits that at once, and
 * removes the entry in its destructor; the other writers here open no transaction of their own.
 */
#include "DemoInpatient.h"
#include "DemoTransactions.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"

#include <algorithm>

namespace vx::demo {

namespace {

/// Any fixed number: workstations that find the hospital's lock parameter missing queue on it,
/// so that it is created once.
constexpr const char* LockRowLock = "select pg_advisory_xact_lock(7210604)";

// Expects a prepared query with the fee id first and the amount second. It rounds each amount to
// two places, so it compares with the centre's amounts, which StoreFee writes from these same
// rounded values.
StayFees ReadFees(db::Query& query) {
    query.Open();
    StayFees fees;
    while (query.Next())
        fees[query.Value(0).AsInt()] = query.Value(1).AsCurrency().Round(2);
    return fees;
}

/// Appends ",stay," to the lock parameter unless it is there; whether it was appended.
bool AppendStay(db::Connection& db, int institution, int stay) {
    db::Query take(db);
    // The update matches no row both when the parameter row is missing and when the pattern finds
    // the stay already listed, so a false result does not say which. Example: IAJ05 ",12," with
    // stay 15 becomes ",12,15,", and an empty or null value becomes ",15,".
    take.SetText("update IAJ1 set IAJ05 = coalesce(nullif(IAJ05, ''), ',') || :Stay || ',' "
                 "where IAA01 = :IAA01 and IAJ03 = :Category and IAJ04 = :Name "
                 "and coalesce(IAJ05, '') not like :Pattern");
    take.SetParam("Stay", Variant(std::to_string(stay)))
        .SetParam("IAA01", Variant(institution))
        .SetParam("Category", Variant(StayUploadLock::Category))
        .SetParam("Name", Variant(StayUploadLock::Name))
        .SetParam("Pattern", Variant("%," + std::to_string(stay) + ",%"));
    return take.ExecSQL() > 0;
}

// Any row counts as the parameter existing, whatever stays it lists; an empty result counts as
// absent.
bool HasLockRow(db::Connection& db, int institution) {
    db::Query count(db);
    count.SetText("select count(*) from IAJ1 where IAA01 = :IAA01 and IAJ03 = :Category "
                  "and IAJ04 = :Name");
    count.SetParam("IAA01", Variant(institution))
        .SetParam("Category", Variant(StayUploadLock::Category))
        .SetParam("Name", Variant(StayUploadLock::Name));
    count.Open();
    return count.Next() && count.Value(0).AsInt64() > 0;
}

void InsertLockRow(db::Connection& db, int institution, int stay) {
    db::Query key(db);
    // The new key comes from the hospital's Core_NewID procedure through its output parameter,
    // read back below as NewID.
    key.SetText("exec Core_NewID 'IAJ1', 'IAJ01', :NewID output");
    key.ExecSQL();
    db::Query insert(db);
    insert.SetText("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, RONLY) "
                   "values (:IAJ01, :IAA01, :Category, :Name, :Value, 1)");
    insert.SetParam("IAJ01", key.Param("NewID").value)
        .SetParam("IAA01", Variant(institution))
        .SetParam("Category", Variant(StayUploadLock::Category))
        .SetParam("Name", Variant(StayUploadLock::Name))
        .SetParam("Value", Variant("," + std::to_string(stay) + ","));
    insert.ExecSQL();
}

} // namespace

void PrepareInpatientTables(DemoState& state) {
    state.Prepare("DemoInptSettle", [&state] {
        db::Connection& db = state.Db();
        db.Execute(state.Sql(
            "create table if not exists {DemoInptReg} (RegNo varchar(20) not null primary key, "
            "IAA01 integer not null, VAE01 integer not null, IDNumber varchar(20) not null, "
            "State integer not null, At varchar(20))"));
        // The fee key is (IAA01, VAJ01) without VAE01, so a fee id is held once per institution;
        // StoreFee's on conflict clause relies on this key.
        db.Execute(state.Sql("create table if not exists {DemoInptFee} (IAA01 integer not null, "
                             "VAE01 integer not null, VAJ01 integer not null, Amount bigint not "
                             "null, At varchar(20), primary key (IAA01, VAJ01))"));
        db.Execute(state.Sql(
            "create table if not exists {DemoInptSettle} (Serial varchar(20) not null primary "
            "key, IAA01 integer not null, VAE01 integer not null, RegNo varchar(20) not null, "
            "IDNumber varchar(20) not null, Total bigint not null, Fund bigint not null, "
            "Account bigint not null, Cash bigint not null, State integer not null, "
            "At varchar(20))"));
        // These indexes are partial on State 1, so cancelled rows can pile up for a stay while a
        // second open one fails on insert, even when workstations race.
        state.CreateUniqueIndex("DemoInptReg_Open", "DemoInptReg",
                                "(IAA01, VAE01) where State = 1");
        state.CreateUniqueIndex("DemoInptSettle_Open", "DemoInptSettle",
                                "(IAA01, VAE01) where State = 1");
    });
    AddTransactionColumns(state, "DemoInptSettle");
}

namespace {

/// The hospital's registered stays still in hospital that the centre does not know, with the
/// persons it lacks and the rows already uploaded.
void TakeOverRegisteredStays(DemoState& state) {
    db::Connection& db = state.Db();
    const std::string now = NowText();
    // Each stay comes from its latest inpatient IAR1 row (highest IAR01 with ACF01 2). It is taken
    // only when that row is in hospital with a registration number, the person has an ID number,
    // and VAE44 is below 3. Stays whose number is known or that already have an open registration
    // are skipped, so a repeated run adds nothing twice.
    db::Query stays(db);
    stays.SetText(state.Sql(
        "insert into {DemoInptReg} (RegNo, IAA01, VAE01, IDNumber, State, At) "
        "select r.IAR25, r.IAA01, r.VAA07, a.VAA15, 1, :At from IAR1 r "
        "join VAA1 a on a.VAA01 = r.VAA01 join VAE1 e on e.VAE01 = r.VAA07 "
        "where r.ACF01 = 2 and r.IAR32 = 1 and coalesce(r.IAR25, '') <> '' "
        "and coalesce(a.VAA15, '') <> '' and e.VAE44 < 3 "
        "and r.IAR01 = (select max(x.IAR01) from IAR1 x where x.VAA07 = r.VAA07 and x.ACF01 = 2) "
        "and not exists (select 1 from {DemoInptReg} g where g.RegNo = r.IAR25 "
        "or (g.IAA01 = r.IAA01 and g.VAE01 = r.VAA07 and g.State = 1))"));
    stays.SetParam("At", Variant(now));
    stays.ExecSQL();
    // Persons are added for every open registration, not only the new ones, with no birthday and a
    // zero balance. An existing ID number is left untouched.
    db::Query persons(db);
    persons.SetText(state.Sql(
        "insert into {DemoInsured} (IDNumber, CardNo, InsuranceNo, Name, Sex, BirthDay, Address, "
        "Category, Employer, IAA01, Balance) "
        "select a.VAA15, coalesce(r.IAK04, ''), coalesce(r.IAK05, ''), a.VAA05, "
        "case when a.ABW01 = '2' then 2 else 1 end, null, a.VAA33, r.IAR43, r.IAR13, r.IAA01, 0 "
        "from {DemoInptReg} g join IAR1 r on r.IAR25 = g.RegNo and r.VAA07 = g.VAE01 "
        "join VAA1 a on a.VAA01 = r.VAA01 "
        "where g.State = 1 and not exists (select 1 from {DemoInsured} p "
        "where p.IDNumber = a.VAA15) "
        "on conflict (IDNumber) do nothing"));
    persons.ExecSQL();
    // Only hospital rows flagged uploaded (IAQ02 1) and not yet held are copied. The amount is
    // rounded to cents and multiplied by 100, so 12.34 becomes 123400, the scaled form
    // UploadedStayFees reads back.
    db::Query fees(db);
    fees.SetText(state.Sql(
        "insert into {DemoInptFee} (IAA01, VAE01, VAJ01, Amount, At) "
        "select g.IAA01, g.VAE01, j.VAJ01, cast(round(j.VAJ38 * 100) as bigint) * 100, :At "
        "from {DemoInptReg} g join V_VAJ_2 j on j.VAA07 = g.VAE01 "
        "join IAQ1 q on q.VAJ01 = j.VAJ01 and q.IAQ02 = 1 "
        "where g.State = 1 and not exists (select 1 from {DemoInptFee} f "
        "where f.IAA01 = g.IAA01 and f.VAJ01 = j.VAJ01)"));
    fees.SetParam("At", Variant(now));
    fees.ExecSQL();
}

} // namespace

// The takeover shares the preparation step of DemoInptRecord and is skipped when the hospital's
// tables cannot be read.
void PrepareManagedStayTables(DemoState& state) {
    state.Prepare("DemoInptRecord", [&state] {
        state.Db().Execute(state.Sql(
            "create table if not exists {DemoInptRecord} (IAA01 integer not null, VAE01 integer "
            "not null, IAR46 varchar(10) not null, At varchar(20), primary key (IAA01, VAE01))"));
        if (state.ReachesHospital())
            TakeOverRegisteredStays(state);
    });
}

std::vector<int> WithdrawStayFees(DemoState& state, int institution, int stay,
                                  const std::vector<int>& fees) {
    // Only held fees can be dropped, so ids the centre does not hold are ignored; e.g. held 5, 7,
    // 9 with fees 7, 8 drops only 7.
    std::vector<int> dropped;
    const StayFees held = UploadedStayFees(state, institution, stay);
    for (const auto& [fee, amount] : held)
        if (fees.empty() || std::find(fees.begin(), fees.end(), fee) != fees.end())
            dropped.push_back(fee);
    for (const int fee : dropped) {
        db::Query drop(state.Db());
        drop.SetText(state.Sql("delete from {DemoInptFee} where IAA01 = :IAA01 and VAE01 = "
                               ":VAE01 and VAJ01 = :VAJ01"));
        drop.SetParam("IAA01", Variant(institution))
            .SetParam("VAE01", Variant(stay))
            .SetParam("VAJ01", Variant(fee));
        drop.ExecSQL();
        if (!state.ReachesHospital())
            continue;
        db::Query flag(state.Db());
        // With IAQ02 cleared, TakeOverRegisteredStays no longer copies the row back, since it
        // copies only flagged rows.
        flag.SetText("update IAQ1 set IAQ02 = 0 where VAJ01 = :VAJ01");
        flag.SetParam("VAJ01", Variant(fee));
        flag.ExecSQL();
    }
    return dropped;
}

std::optional<StayRegistration> OpenStayRegistration(DemoState& state, int institution, int stay) {
    db::Query find(state.Db());
    find.SetText(state.Sql("select RegNo, IDNumber from {DemoInptReg} where IAA01 = :IAA01 and "
                           "VAE01 = :VAE01 and State = 1"));
    find.SetParam("IAA01", Variant(institution)).SetParam("VAE01", Variant(stay));
    find.Open();
    if (!find.Next())
        return std::nullopt;
    return StayRegistration{find.Value(0).AsText(), find.Value(1).AsText()};
}

// Valid rows have VAJ05 below 3. The left join keeps fees without an IAQ1 row, and coalesce lets a
// null IAH04 pass.
StayFees HospitalStayFees(DemoState& state, int stay) {
    if (!state.ReachesHospital())
        throw VxError("演示医保中心读不到医院数据库，无法取得住院费用明细");
    db::Query query(state.Db());
    query.SetText("select j.VAJ01, j.VAJ38 from V_VAJ_2 j left join IAQ1 q on q.VAJ01 = j.VAJ01 "
                  "where j.VAA07 = :VAE01 and j.VAJ05 < 3 and coalesce(q.IAH04, '') <> :NotSent");
    query.SetParam("NotSent", Variant("不上传"));
    query.SetParam("VAE01", Variant(stay));
    return ReadFees(query);
}

StayFees UploadedStayFees(DemoState& state, int institution, int stay) {
    db::Query query(state.Db());
    query.SetText(state.Sql("select VAJ01, Amount from {DemoInptFee} where IAA01 = :IAA01 and "
                            "VAE01 = :VAE01"));
    query.SetParam("IAA01", Variant(institution)).SetParam("VAE01", Variant(stay));
    query.Open();
    StayFees fees;
    while (query.Next())
        fees[query.Value(0).AsInt()] = Currency::FromScaled(query.Value(1).AsInt64());
    return fees;
}

// Example: hospital {1: 10, 2: 5} and centre {1: 10, 3: 4} give missing 1 (fee 2), stale 1 (fee
// 3), held 2 and total 14. The total sums every held row, stale ones included.
FeeComparison CompareStayFees(DemoState& state, int institution, int stay) {
    const StayFees hospital = HospitalStayFees(state, stay);
    const StayFees uploaded = UploadedStayFees(state, institution, stay);
    FeeComparison comparison;
    for (const auto& [fee, amount] : hospital) {
        const auto found = uploaded.find(fee);
        comparison.missing += found == uploaded.end() || found->second != amount ? 1 : 0;
    }
    for (const auto& [fee, amount] : uploaded) {
        comparison.stale += hospital.contains(fee) ? 0 : 1;
        comparison.total += amount;
    }
    comparison.held = int(uploaded.size());
    return comparison;
}

// Missing rows are reported before stale ones. Held 0 is reached only when the hospital has no
// valid rows either, since any hospital row would already count as missing.
Currency CheckedUploadTotal(DemoState& state, int institution, int stay) {
    const FeeComparison fees = CompareStayFees(state, institution, stay);
    if (fees.missing > 0)
        throw VxError(Format("该住院(VAE01=%d)有%d条费用明细尚未上传到医保中心，请先上传费用！",
                             {stay, fees.missing}));
    if (fees.stale > 0)
        throw VxError(Format("该住院(VAE01=%d)有%d条已上传的费用明细在医院已退费，请先撤销后重传！",
                             {stay, fees.stale}));
    if (fees.held == 0)
        throw VxError(Format("该住院(VAE01=%d)没有上传任何费用明细，不能结算！", {stay}));
    return fees.total;
}

// Being an update, this marks only fees that already have an IAQ1 row, and it marks every valid
// row of the stay, uploaded or not.
void MarkHospitalFeesSettled(db::Connection& db, int stay, std::int64_t settlement) {
    db::Query mark(db);
    mark.SetText("update IAQ1 set IAS01 = :IAS01 where VAJ01 in "
                 "(select VAJ01 from V_VAJ_2 where VAA07 = :VAE01 and VAJ05 < 3)");
    mark.SetParam("IAS01", Variant(settlement)).SetParam("VAE01", Variant(stay));
    mark.ExecSQL();
}

// Clears IAS01 on every fee row that points at any IAS1 row with this institution and serial, so
// those rows can be settled again.
void ReleaseHospitalFees(db::Connection& db, int institution, const std::string& serial) {
    db::Query release(db);
    release.SetText("update IAQ1 set IAS01 = null where IAS01 in "
                    "(select IAS01 from IAS1 where IAA01 = :IAA01 and IAS12 = :IAS12)");
    release.SetParam("IAA01", Variant(institution)).SetParam("IAS12", Variant(serial));
    release.ExecSQL();
}

void RefuseSettledStay(DemoState& state, int institution, int stay) {
    db::Query settled(state.Db());
    settled.SetText(state.Sql("select Serial from {DemoInptSettle} where IAA01 = :IAA01 and "
                              "VAE01 = :VAE01 and State = 1"));
    settled.SetParam("IAA01", Variant(institution)).SetParam("VAE01", Variant(stay));
    settled.Open();
    if (settled.Next())
        throw VxError(Format("该住院(VAE01=%d)已在医保中心结算(流水号%s)，请先取消结算！",
                             {stay, settled.Value(0).AsText()}));
}

StayUploadLock::StayUploadLock(DemoState& state, int institution, int stay)
    : m_state(state), m_institution(institution), m_stay(stay) {
    if (!state.ReachesHospital())
        throw VxError("演示医保中心读不到医院数据库，无法取得住院费用明细");
    db::Connection& db = state.Db();
    // This transaction covers only taking the lock and is committed before the constructor
    // returns. That makes the entry visible to other workstations while the upload runs.
    db::Transaction transaction(db);
    bool taken = AppendStay(db, institution, stay);
    // When no row changed on Postgres, a transaction-scoped advisory lock makes workstations that
    // all found no parameter wait for one another, so only the first inserts it.
    if (!taken && db.Backend() == db::BackendKind::Postgres) {
        db::Query lock(db);
        lock.SetText(LockRowLock);
        lock.ExecSQL();
        // The parameter may have come while this one waited.
        taken = AppendStay(db, institution, stay);
    }
    // Reached when the row lists the stay already or does not exist; only the latter inserts.
    // Example: IAJ05 ",12,15," with stay 15 leaves taken false and ends in the error below.
    if (!taken && !HasLockRow(db, institution)) {
        InsertLockRow(db, institution, stay);
        taken = true;
    }
    if (!taken)
        throw VxError(Format("病人(VAE01=%d)的费用正在其他工作站上传，请稍候再试；"
                             "如确认没有上传在进行，请先解锁！",
                             {stay}));
    transaction.Commit();
}

StayUploadLock::~StayUploadLock() {
    // A lock left behind is what SQL 2383 is for: the upload's outcome stands either way.
    try {
        // Replacing ",stay," by "," keeps the other entries' separators: ",12,15," without 15
        // becomes ",12,". Errors are swallowed so the destructor never throws.
        db::Query release(m_state.Db());
        release.SetText("update IAJ1 set IAJ05 = replace(IAJ05, :Stay, ',') where IAA01 = "
                        ":IAA01 and IAJ03 = :Category and IAJ04 = :Name");
        release.SetParam("Stay", Variant("," + std::to_string(m_stay) + ","))
            .SetParam("IAA01", Variant(m_institution))
            .SetParam("Category", Variant(Category))
            .SetParam("Name", Variant(Name));
        release.ExecSQL();
    } catch (const std::exception&) {
    }
}

} // namespace vx::demo
