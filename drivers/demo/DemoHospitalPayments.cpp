// The driver side writes the hospital's settlement rows (IAS1): the module only reads them, and
// the refund and charge-record windows find settlements there. The rows go into the hospital
// database over the centre's own connection (DemoState.h), in the transaction of the
// settlement itself; a host that shares no database gets no rows.
#include "DemoExchange.h"
#include "DemoOutpatient.h"

#include "com/ComPtr.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "hostapi/DbConnection.h"
#include "values/DateTime.h"

namespace vx::demo {

namespace {

using RowValues = std::vector<std::pair<std::string, Variant>>;

// One text attribute of a request row and the IAS1 column it fills. Text refuses values longer
// than size, counted in UTF-8 characters, not bytes.
struct TextColumn {
    const char* name;
    std::size_t size; ///< characters, as IAS1 declares the column
    const char* caption;
};

constexpr TextColumn RegistrationTexts[] = {
    {"IAB02", 10, "分中心编码(IAB02)"},
    {"IAI03", 10, "医疗类别(IAI03)"},
    {"IAK05", 50, "保险号(IAK05)"},
    {"IAR25", 50, "社保登记号(IAR25)"},
};
// CompleteHospitalSettlement takes IAS12 as PaymentTexts[0], so it must stay first.
constexpr TextColumn PaymentTexts[] = {
    {"IAS12", 50, "中心结算流水号(IAS12)"},
    {"BCE03", 20, "操作员姓名(BCE03)"},
    {"VAI01C", 255, "结算单据列表(VAI01C)"},
};
// Pairs of attribute name and caption; the name is also the IAS1 column.
constexpr const char* PaymentIds[][2] = {{"VAI01", "单据ID(VAI01)"},
                                         {"ACF01", "业务类别(ACF01)"},
                                         {"IAS31", "结算状态(IAS31)"},
                                         {"BCE01", "操作员ID(BCE01)"},
                                         {"IsSuccess", "成功标志(IsSuccess)"}};
// Amount columns read from the payment row. Each attribute's own name serves as its caption in
// errors.
constexpr const char* PaymentAmounts[] = {"IAS32", "IAS33", "IAS37", "IAS38", "IAS39", "IAS40",
                                          "IAS41", "IAS42", "IAQ13", "IAS45", "IAS46"};

Variant Text(const pugi::xml_node& row, const TextColumn& column) {
    const std::string text = Attr(row, column.name);
    // For IAB02 (10 characters), a value of eleven Chinese characters is refused, though it is 33
    // bytes. Empty text becomes a null value.
    if (CharacterCount(text) > column.size)
        throw VxError(std::string(column.caption) + "超过" + std::to_string(column.size) +
                      "个字符，医院结算记录无法保存: " + text);
    return text.empty() ? Variant() : Variant(text);
}

// A missing or empty attribute binds as null; anything that is not a whole number throws from
// OptionalId.
Variant Id(const pugi::xml_node& row, const char* name, const char* caption) {
    const std::optional<int> value = OptionalId(row, name, caption);
    return value ? Variant(*value) : Variant();
}

/// Every value of the row, each checked against its column.
RowValues ReadRow(int institution, const pugi::xml_node& pay, const pugi::xml_node& registration) {
    // Values are collected in insert column order: institution, IAR01, four registration texts,
    // three payment texts, five ids and eleven amounts, 25 in all. The first bad value throws
    // before any database work.
    RowValues values;
    values.emplace_back("IAA01", Variant(institution));
    values.emplace_back("IAR01", Id(registration, "IAR01", "医保登记ID(IAR01)"));
    for (const TextColumn& column : RegistrationTexts)
        values.emplace_back(column.name, Text(registration, column));
    for (const TextColumn& column : PaymentTexts)
        values.emplace_back(column.name, Text(pay, column));
    for (const auto& [name, caption] : PaymentIds)
        values.emplace_back(name, Id(pay, name, caption));
    for (const char* name : PaymentAmounts) {
        const std::optional<Currency> amount = OptionalAmount(pay, name, name);
        values.emplace_back(name, amount ? Variant(*amount) : Variant());
    }
    return values;
}

std::int64_t NewSettlementKey(db::Connection& db) {
    db::Query key(db);
    key.SetText("exec Core_NewID 'IAS1', 'IAS01', :NewID output");
    key.ExecSQL();
    // Core_NewID returns the key through its output parameter; a null there means no key was
    // issued.
    const Variant value = key.Param("NewID").value;
    if (value.IsNull())
        throw VxError("医院数据库的Core_NewID没有返回结算记录(IAS1)的新编号");
    return value.AsInt64();
}

} // namespace

// Prefers the text of the connection object the host library already holds. When that object is
// missing or gives no connection, it falls back to the library's connection string. Any failed
// call returns an empty HospitalDatabase.
HospitalDatabase SharedHospitalDatabase(hostapi::IVxApplication& host) {
    ComPtr<IUnknown> library;
    std::string text;
    if (Failed(host.GetLibrary(library.Put(), 0, text)) || !library)
        return {};
    ComPtr<hostapi::IVXLibrary> typed = library.As<hostapi::IVXLibrary>();
    if (!typed)
        return {};
    ComPtr<IUnknown> object;
    if (Succeeded(typed->ConnectionObject(object.Put())) && object)
        if (ComPtr<hostapi::IVXDbConnection> shared = object.As<hostapi::IVXDbConnection>())
            if (const std::shared_ptr<db::Connection> connection = shared->Connection())
                return {connection->ConnectionText()};
    // A host that lets its components connect themselves tells them where.
    std::string connectionText;
    if (Failed(typed->ConnectionString(connectionText)))
        return {};
    return {connectionText};
}

void CheckHospitalSettlement(int institution, const pugi::xml_node& pay,
                             const pugi::xml_node& registration) {
    // Runs the same reading as the insert and discards the values, so anything the insert would
    // refuse throws here without touching a database.
    ReadRow(institution, pay, registration);
}

std::int64_t InsertHospitalSettlement(db::Connection& db, int institution,
                                      const pugi::xml_node& pay,
                                      const pugi::xml_node& registration) {
    RowValues values = ReadRow(institution, pay, registration);
    // The key is drawn only after ReadRow succeeded, so a refused row uses no IAS1 key. IAS01 and
    // IAS28 are appended after the checked values.
    const std::int64_t key = NewSettlementKey(db);
    values.emplace_back("IAS01", Variant(key));
    values.emplace_back("IAS28", Variant(DateTime::Now()));
    std::string columns, parameters;
    for (const auto& [name, value] : values) {
        // Builds matching lists, e.g. "IAA01, IAR01, ..." and ":IAA01, :IAR01, ...", so every
        // value binds to the parameter named after its own column.
        columns += (columns.empty() ? "" : ", ") + name;
        parameters += (parameters.empty() ? ":" : ", :") + name;
    }
    db::Query insert(db);
    insert.SetText("insert into IAS1 (" + columns + ") values (" + parameters + ")");
    for (const auto& [name, value] : values)
        insert.SetParam(name, value);
    insert.ExecSQL();
    return key;
}

void MarkHospitalSettlementRefunded(db::Connection& db, int institution,
                                    const std::string& serial) {
    db::Query update(db);
    // Only rows in state 1 move to 3, so repeating the refund changes nothing.
    update.SetText("update IAS1 set IAS31 = 3 where IAA01 = :IAA01 and IAS12 = :IAS12 "
                   "and IAS31 = 1");
    update.SetParam("IAA01", Variant(institution)).SetParam("IAS12", Variant(serial));
    update.ExecSQL();
}

void MarkHospitalRegistrationRefunded(db::Connection& db, int institution,
                                      const std::string& regNo) {
    db::Query update(db);
    // Registration rows (ACF01 0) still in state 0 or 1 are found through IAR1 by the centre's
    // registration number IAR25.
    update.SetText(
        "update IAS1 set IAS31 = 3 where IAA01 = :IAA01 and ACF01 = 0 "
        "and IAS31 in (0, 1) and IAR01 in (select IAR01 from IAR1 where IAR25 = :RegNo)");
    update.SetParam("IAA01", Variant(institution)).SetParam("RegNo", Variant(regNo));
    update.ExecSQL();
}

void CompleteHospitalSettlement(db::Connection& db, int institution, std::int64_t settlement,
                                const pugi::xml_node& pay) {
    db::Query update(db);
    // coalesce keeps the stored value for each amount or serial the answer leaves out. The IAS31 =
    // 0 condition lets a row be completed only once.
    update.SetText("update IAS1 set IAS31 = :IAS31, IAS12 = coalesce(:IAS12, IAS12), "
                   "IAS37 = coalesce(:IAS37, IAS37), IAS39 = coalesce(:IAS39, IAS39), "
                   "IAS40 = coalesce(:IAS40, IAS40), IAS45 = coalesce(:IAS45, IAS45), "
                   "IAS46 = coalesce(:IAS46, IAS46), IsSuccess = 1 "
                   "where IAS01 = :IAS01 and IAA01 = :IAA01 and IAS31 = 0");
    update.SetParam("IAS31", Id(pay, "IAS31", "结算状态(IAS31)"))
        .SetParam("IAS12", Text(pay, PaymentTexts[0]));
    // The five amounts the update may replace are read with the same range check as on insert.
    for (const char* name : {"IAS37", "IAS39", "IAS40", "IAS45", "IAS46"}) {
        const std::optional<Currency> amount = OptionalAmount(pay, name, name);
        update.SetParam(name, amount ? Variant(*amount) : Variant());
    }
    update.SetParam("IAS01", Variant(settlement)).SetParam("IAA01", Variant(institution));
    // A second completion finds IAS31 no longer 0, updates no row and throws.
    if (update.ExecSQL() != 1)
        throw VxError("医院结算记录(IAS01=" + std::to_string(settlement) +
                      ")不存在或已提交，未补全");
}

void TakeOverHospitalSettlements(DemoState& state) {
    db::Connection& db = state.Db();
    // Amounts are kept in 1/10000 yuan; the hospital's rows hold whole fen.
    db::Query persons(db);
    // Persons come first, one per ID number VAA15 from registration and settlement rows, skipping
    // those already known. ABW01 '2' maps to sex 2 and anything else to 1, and the balance starts
    // at 0.
    persons.SetText(state.Sql(
        "insert into {DemoInsured} (IDNumber, CardNo, InsuranceNo, Name, Sex, BirthDay, Address, "
        "Category, Employer, IAA01, Balance) "
        "select a.VAA15, coalesce(max(r.IAK04), ''), coalesce(max(r.IAK05), ''), max(a.VAA05), "
        "max(case when a.ABW01 = '2' then 2 else 1 end), null, max(a.VAA33), max(r.IAR43), "
        "max(r.IAR13), max(r.IAA01), 0 "
        "from IAS1 s join IAR1 r on r.IAR01 = s.IAR01 join VAA1 a on a.VAA01 = r.VAA01 "
        "where s.ACF01 in (0, 1) and coalesce(a.VAA15, '') <> '' "
        "and not exists (select 1 from {DemoInsured} p where p.IDNumber = a.VAA15) "
        "group by a.VAA15 on conflict (IDNumber) do nothing"));
    persons.ExecSQL();
    db::Query settlements(db);
    // Only settlements (ACF01 1) with a centre serial are taken, skipping serials already kept. An
    // amount of 12.34 yuan becomes 1234 fen and then 123400. IAS31 2 or 3 becomes state 3,
    // otherwise 1, and only IAS31 0 stays unconfirmed.
    settlements.SetText(state.Sql(
        "insert into {DemoOutptSettle} (Serial, IAA01, VAC01, IDNumber, Total, Fund, Account, "
        "Cash, State, Confirmed, Bills, At, TakenOver) "
        "select s.IAS12, s.IAA01, r.VAA07, a.VAA15, "
        "cast(round(coalesce(s.IAS37, 0) * 100) as bigint) * 100, "
        "cast(round(coalesce(s.IAS45, 0) * 100) as bigint) * 100, "
        "cast(round(coalesce(s.IAS46, 0) * 100) as bigint) * 100, "
        "cast(round(coalesce(s.IAS40, 0) * 100) as bigint) * 100, "
        "case when s.IAS31 in (2, 3) then 3 else 1 end, case when s.IAS31 = 0 then 0 else 1 end, "
        "s.VAI01C, :At, 1 "
        "from IAS1 s join IAR1 r on r.IAR01 = s.IAR01 join VAA1 a on a.VAA01 = r.VAA01 "
        "where s.ACF01 = 1 and coalesce(s.IAS12, '') <> '' and coalesce(a.VAA15, '') <> '' "
        "and not exists (select 1 from {DemoOutptSettle} t where t.Serial = s.IAS12)"));
    settlements.SetParam("At", Variant(NowText()));
    settlements.ExecSQL();
    db::Query registrations(db);
    // A registration (ACF01 0) is skipped when its number is known. It is also skipped when the
    // institution already has an open registration (State 1) for the same VAC01, which comes from
    // VAA07. IAS31 2 or 3 becomes state 2.
    registrations.SetText(state.Sql(
        "insert into {DemoOutptReg} (RegNo, IAA01, VAC01, IDNumber, State, At) "
        "select r.IAR25, s.IAA01, r.VAA07, a.VAA15, "
        "case when s.IAS31 in (2, 3) then 2 else 1 end, :At "
        "from IAS1 s join IAR1 r on r.IAR01 = s.IAR01 join VAA1 a on a.VAA01 = r.VAA01 "
        "where s.ACF01 = 0 and coalesce(r.IAR25, '') <> '' and coalesce(a.VAA15, '') <> '' "
        "and not exists (select 1 from {DemoOutptReg} g where g.RegNo = r.IAR25 "
        "or (g.IAA01 = s.IAA01 and g.VAC01 = r.VAA07 and g.State = 1))"));
    registrations.SetParam("At", Variant(NowText()));
    registrations.ExecSQL();
}

} // namespace vx::demo
