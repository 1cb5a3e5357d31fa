/*
 * Keeps the simulated centre's insured persons and outpatient tables in its database, and computes
 * settlement splits and the XML answer rows built from them. PrepareCentreTables creates the
 * tables and seeds the persons, and takes over the hospital's settlements when the hospital
 * database is reachable. FindInsuredPerson and DemoPersons look a person up by one of three keys,
 * and DemoPersons changes balances only with relative updates. SplitSettlement turns a total, a
 * category ratio from FundRatioPermille and a balance into whole-fen parts, which
 * FillSettlementPayment and FillStoredSettlement write as attributes. Money is a Currency of
 * scaled integers, 1/10000 yuan, both in memory and in the Balance and amount columns.
 */
#include "DemoOutpatient.h"

#include "DemoExchange.h"
#include "DemoTransactions.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "values/DateTime.h"

#include <vector>

namespace vx::demo {

namespace {

// Takes an amount in fen, not yuan: Yuan(152360) is 152360 fen, that is 1523.60 yuan or 15236000
// scaled units.
Currency Yuan(std::int64_t fen) {
    return Currency::FromScaled(fen * 100);
}

// Runs once per seed person, with its own insert statement for each.
void InsertSeedPersons(DemoState& state) {
    for (const InsuredPerson& p : SeedPersons()) {
        db::Query insert(state.Db());
        // "on conflict (IDNumber) do nothing" means running this again keeps the stored row as it
        // is. A balance already changed by settlements is never reset to the seed value.
        insert.SetText(state.Sql(
            "insert into {DemoInsured} (IDNumber, CardNo, InsuranceNo, Name, Sex, BirthDay, "
            "Address, Category, Employer, IAA01, Balance) values (:IDNumber, :CardNo, "
            ":InsuranceNo, :Name, :Sex, :BirthDay, :Address, :Category, :Employer, :IAA01, "
            ":Balance) on conflict (IDNumber) do nothing"));
        insert.SetParam("IDNumber", Variant(p.idNumber))
            .SetParam("CardNo", Variant(p.cardNo))
            .SetParam("InsuranceNo", Variant(p.insuranceNo))
            .SetParam("Name", Variant(p.name))
            .SetParam("Sex", Variant(p.sex))
            .SetParam("BirthDay", Variant(p.birthDay))
            .SetParam("Address", Variant(p.address))
            .SetParam("Category", Variant(p.category))
            .SetParam("Employer", Variant(p.employer))
            .SetParam("IAA01", Variant(p.institution))
            .SetParam("Balance", Variant(p.balance.Scaled()));
        insert.ExecSQL();
    }
}

} // namespace

const std::vector<InsuredPerson>& SeedPersons() {
    // A function-local static, built once on first call and shared by every caller. Each entry
    // follows the field order of InsuredPerson, ending with institution (IAA01) and balance.
    static const std::vector<InsuredPerson> persons = {
        {"310104196505123614", "YB3101000001", "310100000001", "王建国", 1, "1965-05-12",
         "上海市徐汇区漕溪北路88号", "在职", "演示市机械制造有限公司", 1, Yuan(152360)},
        {"310105195211032022", "YB3101000002", "310100000002", "李秀英", 2, "1952-11-03",
         "上海市长宁区愚园路1200弄5号", "退休", "演示市纺织厂(退休)", 1, Yuan(86025)},
        {"310107199002203017", "YB3101000003", "310100000003", "陈志强", 1, "1990-02-20",
         "上海市普陀区真北路3300号", "在职", "演示市软件科技有限公司", 1, Yuan(0)},
        // The hospital registered her as "赵小梅".
        {"310112201507084421", "YB3102000004", "310200000004", "赵晓梅", 2, "2015-07-08",
         "上海市闵行区莘庄镇莘建路18号", "居民", "", 2, Yuan(0)},
    };
    return persons;
}

// Compares the exact category text. Any other text, including an empty one, falls through to 500
// per mille.
int FundRatioPermille(const std::string& category) {
    if (category == "在职")
        return 700;
    if (category == "退休")
        return 850;
    if (category == "居民")
        return 600;
    return 500;
}

SettlementSplit SplitSettlement(Currency total, int fundPermille, Currency balance) {
    // All checks run before any arithmetic, so a throw leaves nothing half computed.
    if (total < Currency())
        throw VxError("结算总额不能为负数: " + total.ToString());
    if (total > Currency::FromInt(MaxAmountYuan))
        throw VxError("结算总额超出医保中心允许的金额范围: " + total.ToString());
    if (fundPermille < 0 || fundPermille > 1000)
        throw VxError("报销比例超出范围: " + std::to_string(fundPermille));
    // Example: total 123.45 yuan gives 1234500 scaled units. At 700 per mille the numerator is
    // 864150000; adding 50000 and dividing by 100000 gives 8642 fen, so fund is 86.42. The exact
    // value 86.415 rounds up.
    const Currency rounded = total.Round(2);
    // Scaled units are 1/10000 yuan, a fen is 100 of them: total x permille / 1000 / 100 fen.
    // The limit on the total keeps the product inside 64 bits.
    const std::int64_t numerator = rounded.Scaled() * fundPermille;
    // Adding half the divisor before the integer division rounds half up. The total was checked to
    // be non-negative, so this equals rounding half away from zero.
    const std::int64_t fen = (numerator + 50000) / 100000;
    SettlementSplit split;
    split.fund = Currency::FromScaled(fen * 100);
    // In the example, rest = 123.45 - 86.42 = 37.03. Fund plus rest always equals the rounded
    // total.
    const Currency rest = rounded - split.fund;
    // The balance may hold parts of a fen from older data: the account pays whole fen only.
    const Currency available =
        balance < Currency() ? Currency() : Currency::FromScaled(balance.Scaled() / 100 * 100);
    // The account pays the smaller of rest and what is available; with 20.00 available it pays
    // 20.00 and cash gets 17.03.
    split.account = rest < available ? rest : available;
    split.cash = rest - split.account;
    return split;
}

void FillStoredSettlement(pugi::xml_node pay, const std::string& serial, int state, Currency total,
                          const SettlementSplit& split) {
    // Writes the attributes in this order: serial IAS12, state IAS31 and total IAS37. IAS39 is
    // fund plus account and IAS40 is cash, so IAS39 + IAS40 is the rounded total.
    Set(pay, "IAS12", serial);
    Set(pay, "IAS31", state);
    Set(pay, "IAS37", total);
    Set(pay, "IAS39", split.fund + split.account);
    Set(pay, "IAS40", split.cash);
    Set(pay, "IAS45", split.fund);
    Set(pay, "IAS46", split.account);
    // IsSuccess is set to 1 on every call, whatever the state passed in.
    Set(pay, "IsSuccess", 1);
}

void FillSettlementPayment(pugi::xml_node pay, const std::string& serial, Currency total,
                           const SettlementSplit& split, Currency before) {
    // The state passed is always 1 (settled), because this row describes a settlement just made.
    FillStoredSettlement(pay, serial, 1, total, split);
    Set(pay, "IAS28", DateTime::Now().ToExchangeText());
    // IAS32 is the balance read under lock before the debit, and IAS33 is that balance less the
    // account part. This matches what Debit leaves in the row.
    Set(pay, "IAS32", before);
    Set(pay, "IAS33", before - split.account);
}

void PrepareCentreTables(DemoState& state) {
    // The key "DemoOutptSettleBill" and the lambda go to DemoState::Prepare. Every statement in
    // the lambda uses "if not exists" or "on conflict do nothing", so running it again changes no
    // existing data.
    state.Prepare("DemoOutptSettleBill", [&state] {
        db::Connection& db = state.Db();
        db.Execute(state.Sql(
            "create table if not exists {DemoInsured} (IDNumber varchar(20) not null primary "
            "key, CardNo varchar(64) not null, InsuranceNo varchar(50) not null, Name "
            "varchar(64) not null, Sex integer, BirthDay varchar(10), Address varchar(128), "
            "Category varchar(40), Employer varchar(64), IAA01 integer not null, Balance bigint "
            "not null)"));
        db.Execute(state.Sql(
            "create table if not exists {DemoOutptReg} (RegNo varchar(20) not null primary key, "
            "IAA01 integer not null, VAC01 integer not null, IDNumber varchar(20) not null, "
            "State integer not null, At varchar(20))"));
        db.Execute(state.Sql(
            "create table if not exists {DemoOutptSettle} (Serial varchar(20) not null primary "
            "key, IAA01 integer not null, VAC01 integer not null, IDNumber varchar(20) not null, "
            "Total bigint not null, Fund bigint not null, Account bigint not null, Cash bigint "
            "not null, State integer not null, Confirmed integer not null default 0, Bills "
            "varchar(255), At varchar(20))"));
        // Before the take-over below, which marks the rows it brings.
        AddTransactionColumns(state, "DemoOutptSettle");
        // One row per settled bill: a bill is settled at most once until it is refunded.
        db.Execute(state.Sql(
            "create table if not exists {DemoOutptSettleBill} (Serial varchar(20) not null, "
            "IAA01 integer not null, VAI01 integer not null, State integer not null, "
            "primary key (Serial, VAI01))"));
        // A partial unique index on State = 1: an institution can hold at most one open
        // registration per visit (VAC01). A second insert fails even if two requests pass
        // Register's own check at once.
        state.CreateUniqueIndex("DemoOutptReg_Open", "DemoOutptReg",
                                "(IAA01, VAC01) where State = 1");
        // In the same way, a bill (VAI01) can be in at most one open settlement per institution.
        // Setting the bill rows to State 3 on refund releases the bill.
        state.CreateUniqueIndex("DemoOutptSettleBill_Open", "DemoOutptSettleBill",
                                "(IAA01, VAI01) where State = 1");
        // Seeding comes before the take-over, so the take-over finds the seed persons already
        // present.
        InsertSeedPersons(state);
        if (state.ReachesHospital())
            TakeOverHospitalSettlements(state);
    });
    // Runs on every call of PrepareCentreTables, whether or not Prepare runs the lambda above.
    AddTransactionColumns(state, "DemoOutptSettle");
}

InsuredPerson FindInsuredPerson(DemoState& state, int institution, const std::string& idNumber,
                                const std::string& card, const std::string& insuranceNo) {
    DemoPersons persons(state);
    // Throws only when all three keys are empty. A key that is empty on its own is skipped,
    // because Find returns nullopt for an empty value.
    if (idNumber.empty() && card.empty() && insuranceNo.empty())
        throw VxError("请提供参保人的身份证号或医保卡号");
    // The ID number is tried first, then the card number, then the insurance number. The first
    // match wins, even if a later key would name someone else.
    std::optional<InsuredPerson> person = persons.ByIdNumber(idNumber);
    if (!person)
        person = persons.ByCard(card);
    if (!person)
        person = persons.ByInsuranceNo(insuranceNo);
    if (!person)
        throw VxError("医保中心没有该参保人的信息(身份证号:" + idNumber + "，医保卡号:" + card +
                      ")");
    // A person found under another institution is refused rather than answered.
    if (person->institution != institution)
        throw VxError(Format("参保人%s不属于该保险机构(IAA01=%d)，请选择正确的保险机构",
                             {person->name, institution}));
    return *person;
}

void FillInsuredRegistration(pugi::xml_node iar1, const InsuredPerson& person, int institution) {
    Set(iar1, "IAA01", institution);
    // Institution 2 gets the second area code and the residents' insurance type; every other
    // institution value gets the first pair.
    Set(iar1, "IAB02", institution == 2 ? "310105" : "310100");
    Set(iar1, "IAK04", person.cardNo);
    Set(iar1, "IAK05", person.insuranceNo);
    Set(iar1, "IAR13", person.employer);
    Set(iar1, "IAR43", person.category);
    Set(iar1, "IAR33", person.balance);
    Set(iar1, "IAR45", institution == 2 ? "城乡居民基本医疗保险" : "职工基本医疗保险");
    Set(iar1, "IAK22", 0);
    // Reads the attribute from the same node being filled, so an IAI03 already present in the row
    // is kept.
    if (Attr(iar1, "IAI03").empty())
        Set(iar1, "IAI03", "11");
}

std::optional<InsuredPerson> DemoPersons::Find(const char* column, const std::string& value) {
    // An empty value never reaches the database, which lets FindInsuredPerson pass keys that were
    // not given.
    if (value.empty())
        return std::nullopt;
    db::Query query(m_state.Db());
    // The column name is joined into the SQL text, and the value is a bound parameter. The only
    // callers are the three By* methods, each passing a fixed column name.
    query.SetText(m_state.Sql(std::string("select IDNumber, CardNo, InsuranceNo, Name, Sex, "
                                          "BirthDay, Address, Category, Employer, IAA01, "
                                          "Balance from {DemoInsured} where ") +
                              column + " = :Value"));
    query.SetParam("Value", Variant(value));
    query.Open();
    // Only the first row is used; each key column is expected to name one person.
    if (!query.Next())
        return std::nullopt;
    InsuredPerson p;
    // The indexes 0 to 10 follow the column order of the select above.
    p.idNumber = query.Value(0).AsText();
    p.cardNo = query.Value(1).AsText();
    p.insuranceNo = query.Value(2).AsText();
    p.name = query.Value(3).AsText();
    p.sex = query.Value(4).AsInt();
    p.birthDay = query.Value(5).AsText();
    p.address = query.Value(6).AsText();
    p.category = query.Value(7).AsText();
    p.employer = query.Value(8).AsText();
    p.institution = query.Value(9).AsInt();
    p.balance = Currency::FromScaled(query.Value(10).AsInt64());
    return p;
}

std::optional<InsuredPerson> DemoPersons::ByIdNumber(const std::string& idNumber) {
    return Find("IDNumber", idNumber);
}
std::optional<InsuredPerson> DemoPersons::ByCard(const std::string& cardNo) {
    return Find("CardNo", cardNo);
}
std::optional<InsuredPerson> DemoPersons::ByInsuranceNo(const std::string& insuranceNo) {
    return Find("InsuranceNo", insuranceNo);
}

Currency DemoPersons::LockedBalance(const std::string& idNumber) {
    // Writing the row takes its lock on every backend; SQLite's write transaction holds the
    // whole database anyway.
    db::Query lock(m_state.Db());
    // Sets Balance to itself, which changes nothing but takes a write lock on the row. Checkout
    // calls this before its checks, so a second checkout for the same person waits until the first
    // commits.
    lock.SetText(m_state.Sql("update {DemoInsured} set Balance = Balance where IDNumber = :ID"));
    lock.SetParam("ID", Variant(idNumber));
    // An affected count other than one means no row has this ID number.
    if (lock.ExecSQL() != 1)
        throw VxError("医保中心没有该参保人的信息(身份证号:" + idNumber + ")");
    db::Query read(m_state.Db());
    read.SetText(m_state.Sql("select Balance from {DemoInsured} where IDNumber = :ID"));
    read.SetParam("ID", Variant(idNumber));
    read.Open();
    // The result of Next is not checked, because the locking update just confirmed the row exists
    // within this transaction.
    read.Next();
    return Currency::FromScaled(read.Value(0).AsInt64());
}

void DemoPersons::Debit(const std::string& idNumber, Currency amount) {
    db::Query update(m_state.Db());
    // The Balance >= :Amount condition makes the update and the coverage check one atomic step, so
    // the balance never goes below zero through this call.
    update.SetText(m_state.Sql("update {DemoInsured} set Balance = Balance - :Amount "
                               "where IDNumber = :ID and Balance >= :Amount"));
    update.SetParam("Amount", Variant(amount.Scaled())).SetParam("ID", Variant(idNumber));
    // Zero affected rows means the person is missing or the balance was short; both cases get the
    // same message about insufficient balance.
    if (update.ExecSQL() != 1)
        throw VxError("参保人(身份证号:" + idNumber + ")的个人账户余额不足，无法支付" +
                      amount.ToString() + "元");
}

void DemoPersons::Credit(const std::string& idNumber, Currency amount) {
    db::Query update(m_state.Db());
    // Adds the amount relative to the current value. The affected count is not checked, so
    // crediting a missing person does nothing.
    update.SetText(m_state.Sql("update {DemoInsured} set Balance = Balance + :Amount "
                               "where IDNumber = :ID"));
    update.SetParam("Amount", Variant(amount.Scaled())).SetParam("ID", Variant(idNumber));
    update.ExecSQL();
}

} // namespace vx::demo
