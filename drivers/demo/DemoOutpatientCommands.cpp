// Outpatient commands of the simulated centre: card reading (100210), registration and its
// undo (100401, 100403), checkout (100407) with its notice (100409), refund (100408) and the
// completion of records the hospital never submitted (100416). Registrations and settlements
// are kept in the state file:
//
//   DemoOutptReg    (RegNo, IAA01, VAC01, IDNumber, State 1 registered / 2 cancelled, At)
//   DemoOutptSettle (Serial, IAA01, VAC01, IDNumber, Total, Fund, Account, Cash, State
//                    1 settled / 3 refunded, Confirmed, Bills, At)   money in 1/10000 yuan
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoOutpatient.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "values/DateTime.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

namespace vx::demo {

namespace {

constexpr int ReadCardCode = 100210;
constexpr int RegisterCode = 100401;
constexpr int UndoRegisterCode = 100403;
constexpr int CheckoutCode = 100407;
constexpr int RefundCode = 100408;
constexpr int CheckoutNoticeCode = 100409;
constexpr int CompleteUnsubmittedCode = 100416;

constexpr int Registered = 1, RegistrationCancelled = 2;
constexpr int Settled = 1, Refunded = 3;

/// The request as a document; the answer is the same document with the centre's values.
class Exchange {
public:
    explicit Exchange(const std::string& xml) {
        const pugi::xml_parse_result parsed = m_document.load_string(xml.c_str());
        if (!parsed)
            throw VxError("请求不是有效的XML文档: " + std::string(parsed.description()));
        if (!m_document.child("Root"))
            throw VxError("请求文档缺少Root结点");
    }
    pugi::xml_node Section(const char* section) const {
        return m_document.child("Root").child(section);
    }
    /// The first row of a section; an empty node when the request has none.
    pugi::xml_node Row(const char* section) const { return Section(section).child("Ie"); }
    /// The first row of a section for the answer, created (RecordID 1) when missing.
    pugi::xml_node AnswerRow(const char* section) {
        pugi::xml_node root = m_document.child("Root");
        pugi::xml_node node = root.child(section);
        if (!node)
            node = root.append_child(section);
        pugi::xml_node row = node.child("Ie");
        if (!row) {
            row = node.append_child("Ie");
            row.append_attribute("RecordID") = "1";
        }
        return row;
    }
    std::string Text() const { return core::XmlText(m_document); }

private:
    pugi::xml_document m_document;
};

std::string Attr(const pugi::xml_node& row, const char* name) {
    return row.attribute(name).value();
}

int IntAttr(const pugi::xml_node& row, const char* name) {
    const std::string text = Attr(row, name);
    return text.empty() ? 0 : Variant(text).AsInt();
}

void Set(pugi::xml_node row, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = row.attribute(name);
    if (!attribute)
        attribute = row.append_attribute(name);
    attribute = value.c_str();
}
void Set(pugi::xml_node row, const char* name, int value) {
    Set(row, name, std::to_string(value));
}
void Set(pugi::xml_node row, const char* name, Currency value) {
    Set(row, name, value.ToString());
}

std::string SubCentre(int institution) {
    return institution == 2 ? "310105" : "310100";
}
std::string InsuranceKind(int institution) {
    return institution == 2 ? "城乡居民基本医疗保险" : "职工基本医疗保险";
}

std::string NowText() {
    return DateTime::Now().ToDateTimeText();
}

db::Connection& Tables(DemoState& state) {
    db::Connection& db = state.Db();
    db.Execute("create table if not exists DemoOutptReg (RegNo varchar(20) not null primary key, "
               "IAA01 integer not null, VAC01 integer not null, IDNumber varchar(20) not null, "
               "State integer not null, At varchar(20))");
    db.Execute("create table if not exists DemoOutptSettle ("
               "Serial varchar(20) not null primary key, IAA01 integer not null, "
               "VAC01 integer not null, IDNumber varchar(20) not null, Total bigint not null, "
               "Fund bigint not null, Account bigint not null, Cash bigint not null, "
               "State integer not null, Confirmed integer not null default 0, "
               "Bills varchar(255), At varchar(20))");
    return db;
}

/// The insured person a request names: ID number, else card number, else insurance number.
InsuredPerson PersonOf(DemoCall& call, const Exchange& request) {
    DemoPersons persons(call.driver.State());
    const std::string idNumber = Attr(request.Row("PersonInfo"), "IDNumber");
    const std::string card = Attr(request.Row("IAR1"), "IAK04");
    const std::string insuranceNo = Attr(request.Row("IAR1"), "IAK05");
    if (idNumber.empty() && card.empty() && insuranceNo.empty())
        throw VxError("请提供参保人的身份证号或医保卡号");
    std::optional<InsuredPerson> person = persons.ByIdNumber(idNumber);
    if (!person)
        person = persons.ByCard(card);
    if (!person)
        person = persons.ByInsuranceNo(insuranceNo);
    if (!person)
        throw VxError("医保中心没有该参保人的信息(身份证号:" + idNumber + "，医保卡号:" + card +
                      ")");
    if (person->institution != call.institution)
        throw VxError(Format("参保人%s不属于该保险机构(IAA01=%d)，请选择正确的保险机构",
                             {person->name, call.institution}));
    return *person;
}

/// The card data every answer carries in its IAR1 row.
void FillRegistration(pugi::xml_node iar1, const InsuredPerson& person, int institution) {
    Set(iar1, "IAA01", institution);
    Set(iar1, "IAB02", SubCentre(institution));
    Set(iar1, "IAK04", person.cardNo);
    Set(iar1, "IAK05", person.insuranceNo);
    Set(iar1, "IAR13", person.employer);
    Set(iar1, "IAR43", person.category);
    Set(iar1, "IAR33", person.balance);
    Set(iar1, "IAR45", InsuranceKind(institution));
    Set(iar1, "IAK22", 0);
    if (Attr(iar1, "IAI03").empty())
        Set(iar1, "IAI03", "11");
}

int AgeOn(const std::string& birthDay, const DateTime& day) {
    const int year = std::stoi(birthDay.substr(0, 4));
    const int monthDay = std::stoi(birthDay.substr(5, 2)) * 100 + std::stoi(birthDay.substr(8, 2));
    const int age = day.Year() - year;
    return day.Month() * 100 + day.Day() < monthDay ? age - 1 : age;
}

int ReadCard(DemoCall& call) {
    Exchange request(call.xml);
    const InsuredPerson person = PersonOf(call, request);
    pugi::xml_node info = request.AnswerRow("PersonInfo");
    Set(info, "PtName", person.name);
    Set(info, "Sex", person.sex);
    Set(info, "BirthDay",
        DateTime::FromParts(std::stoi(person.birthDay.substr(0, 4)),
                            std::stoi(person.birthDay.substr(5, 2)),
                            std::stoi(person.birthDay.substr(8, 2)))
            .ToExchangeText());
    Set(info, "Age", AgeOn(person.birthDay, DateTime::Now()));
    Set(info, "IDNumber", person.idNumber);
    Set(info, "Folk", "汉族");
    Set(info, "Address", person.address);
    Set(info, "ownPay", 0);
    Set(info, "PtPayType", person.category == "居民" ? "城乡居民" : "城镇职工");
    Set(info, "UpdateFlag", 0);
    FillRegistration(request.AnswerRow("IAR1"), person, call.institution);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int Register(DemoCall& call) {
    Exchange request(call.xml);
    const InsuredPerson person = PersonOf(call, request);
    const int visit = IntAttr(request.Row("RegInfo"), "VAC01");
    if (visit <= 0)
        throw VxError("挂号请求缺少就诊ID(VAC01)");
    DemoState& state = call.driver.State();
    db::Connection& db = Tables(state);
    db::Query existing(db);
    existing.SetText("select RegNo from DemoOutptReg where IAA01 = :IAA01 and VAC01 = :VAC01 "
                     "and State = 1");
    existing.SetParam("IAA01", Variant(call.institution)).SetParam("VAC01", Variant(visit));
    existing.Open();
    if (existing.Next())
        throw VxError(Format("该挂号(VAC01=%d)已在医保中心登记(登记号%s)，不能重复登记！",
                             {visit, existing.Value(0).AsText()}));
    existing.Close();
    const std::string regNo = "GH" + std::to_string(100000000 + state.NextNumber("OutptReg"));
    db::Query insert(db);
    insert.SetText("insert into DemoOutptReg (RegNo, IAA01, VAC01, IDNumber, State, At) values "
                   "(:RegNo, :IAA01, :VAC01, :IDNumber, 1, :At)");
    insert.SetParam("RegNo", Variant(regNo))
        .SetParam("IAA01", Variant(call.institution))
        .SetParam("VAC01", Variant(visit))
        .SetParam("IDNumber", Variant(person.idNumber))
        .SetParam("At", Variant(NowText()));
    insert.ExecSQL();
    pugi::xml_node iar1 = request.AnswerRow("IAR1");
    FillRegistration(iar1, person, call.institution);
    Set(iar1, "IAR25", regNo);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int UndoRegister(DemoCall& call) {
    Exchange request(call.xml);
    std::string regNo = Attr(request.Row("IAR1"), "IAR25");
    const int visit = IntAttr(request.Row("RegInfo"), "VAC01");
    db::Connection& db = Tables(call.driver.State());
    db::Query find(db);
    find.SetText("select RegNo, State, VAC01 from DemoOutptReg where IAA01 = :IAA01 and "
                 "(RegNo = :RegNo or (:RegNo = '' and VAC01 = :VAC01)) order by State, RegNo desc");
    find.SetParam("IAA01", Variant(call.institution))
        .SetParam("RegNo", Variant(regNo))
        .SetParam("VAC01", Variant(visit));
    find.Open();
    if (!find.Next())
        throw VxError("医保中心没有该挂号登记，无法退号！");
    regNo = find.Value(0).AsText();
    const int stateOfRegistration = find.Value(1).AsInt();
    const int registeredVisit = find.Value(2).AsInt();
    find.Close();
    if (stateOfRegistration != Registered)
        throw VxError("该挂号登记(" + regNo + ")已在医保中心退号，不能重复退号！");
    db::Query settled(db);
    settled.SetText("select count(*) from DemoOutptSettle where IAA01 = :IAA01 and "
                    "VAC01 = :VAC01 and State = 1");
    settled.SetParam("IAA01", Variant(call.institution))
        .SetParam("VAC01", Variant(registeredVisit));
    settled.Open();
    settled.Next();
    if (settled.Value(0).AsInt64() > 0)
        throw VxError("该就诊已在医保中心结算，请先退费再退号！");
    settled.Close();
    db::Query update(db);
    update.SetText("update DemoOutptReg set State = 2 where RegNo = :RegNo");
    update.SetParam("RegNo", Variant(regNo));
    update.ExecSQL();
    return hostapi::ExecResult::Done;
}

std::string BillText(const pugi::xml_node& checkout) {
    std::string bills;
    for (const pugi::xml_node bill : checkout.child("VAIList").children("VAI01"))
        bills += std::string(bill.child_value()) + ",";
    return bills;
}

int Checkout(DemoCall& call) {
    Exchange request(call.xml);
    const InsuredPerson person = PersonOf(call, request);
    const pugi::xml_node payment = request.Row("PayInfo");
    if (!payment)
        throw VxError("结算请求缺少结算记录(/Root/PayInfo)");
    const std::optional<Currency> total = Currency::Parse(Attr(payment, "IAS37"));
    if (!total)
        throw VxError("结算请求的总金额(IAS37)无效: " + Attr(payment, "IAS37"));
    const SettlementSplit split =
        SplitSettlement(*total, FundRatioPermille(person.category), person.balance);
    const Currency balance = person.balance - split.account;

    DemoState& state = call.driver.State();
    db::Connection& db = Tables(state);
    const std::string serial = "JS" + std::to_string(1000000000 + state.NextNumber("Settlement"));
    const std::string at = NowText();
    const pugi::xml_node checkout = request.Section("CheckoutInfo");
    {
        db::Transaction transaction(db);
        db::Query insert(db);
        insert.SetText("insert into DemoOutptSettle (Serial, IAA01, VAC01, IDNumber, Total, Fund, "
                       "Account, Cash, State, Confirmed, Bills, At) values (:Serial, :IAA01, "
                       ":VAC01, :IDNumber, :Total, :Fund, :Account, :Cash, 1, 0, :Bills, :At)");
        insert.SetParam("Serial", Variant(serial))
            .SetParam("IAA01", Variant(call.institution))
            .SetParam("VAC01", Variant(IntAttr(request.Row("CheckoutInfo"), "VAC01")))
            .SetParam("IDNumber", Variant(person.idNumber))
            .SetParam("Total", Variant(total->Scaled()))
            .SetParam("Fund", Variant(split.fund.Scaled()))
            .SetParam("Account", Variant(split.account.Scaled()))
            .SetParam("Cash", Variant(split.cash.Scaled()))
            .SetParam("Bills", Variant(BillText(checkout)))
            .SetParam("At", Variant(at));
        insert.ExecSQL();
        DemoPersons(state).SetBalance(person.idNumber, balance);
        transaction.Commit();
    }

    pugi::xml_node pay = request.AnswerRow("PayInfo");
    Set(pay, "IAS12", serial);
    Set(pay, "IAS28", DateTime::Now().ToExchangeText());
    Set(pay, "IAS31", Settled);
    Set(pay, "IAS32", person.balance);
    Set(pay, "IAS33", balance);
    Set(pay, "IAS37", *total);
    Set(pay, "IAS39", split.fund + split.account);
    Set(pay, "IAS40", split.cash);
    Set(pay, "IAS45", split.fund);
    Set(pay, "IAS46", split.account);
    Set(pay, "IsSuccess", 1);
    pugi::xml_node iar1 = request.AnswerRow("IAR1");
    InsuredPerson after = person;
    after.balance = balance;
    FillRegistration(iar1, after, call.institution);
    if (const auto hospital = HospitalConnection(call.driver.Host())) {
        try {
            RecordHospitalSettlement(*hospital, call.institution, pay, iar1);
        } catch (const std::exception& error) {
            throw VxError("医保中心已结算(流水号" + serial +
                          ")，但写入医院结算记录失败: " + error.what());
        }
    }
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

struct StoredSettlement {
    std::string serial;
    int state = 0;
    std::string idNumber;
    Currency total, fund, account, cash;
};

/// The settlement a request names by IAS12, else the newest of the visit in the given row.
std::optional<StoredSettlement> FindSettlement(db::Connection& db, int institution,
                                               const std::string& serial, int visit) {
    db::Query find(db);
    find.SetText("select Serial, State, IDNumber, Total, Fund, Account, Cash from DemoOutptSettle "
                 "where IAA01 = :IAA01 and (Serial = :Serial or (:Serial = '' and VAC01 = :VAC01)) "
                 "order by State, Serial desc");
    find.SetParam("IAA01", Variant(institution))
        .SetParam("Serial", Variant(serial))
        .SetParam("VAC01", Variant(visit));
    find.Open();
    if (!find.Next())
        return std::nullopt;
    StoredSettlement s;
    s.serial = find.Value(0).AsText();
    s.state = find.Value(1).AsInt();
    s.idNumber = find.Value(2).AsText();
    s.total = Currency::FromScaled(find.Value(3).AsInt64());
    s.fund = Currency::FromScaled(find.Value(4).AsInt64());
    s.account = Currency::FromScaled(find.Value(5).AsInt64());
    s.cash = Currency::FromScaled(find.Value(6).AsInt64());
    return s;
}

void FillStoredPayment(pugi::xml_node pay, const StoredSettlement& s) {
    Set(pay, "IAS12", s.serial);
    Set(pay, "IAS31", s.state);
    Set(pay, "IAS37", s.total);
    Set(pay, "IAS39", s.fund + s.account);
    Set(pay, "IAS40", s.cash);
    Set(pay, "IAS45", s.fund);
    Set(pay, "IAS46", s.account);
    Set(pay, "IsSuccess", 1);
}

int Refund(DemoCall& call) {
    Exchange request(call.xml);
    const std::string serial = Attr(request.Row("PayInfo"), "IAS12");
    const int visit = IntAttr(request.Row("RefundInfo"), "VAC01");
    DemoState& state = call.driver.State();
    db::Connection& db = Tables(state);
    const std::optional<StoredSettlement> settlement =
        FindSettlement(db, call.institution, serial, visit);
    if (!settlement)
        throw VxError("医保中心没有该结算记录(流水号:" + serial + ")，无法退费！");
    if (settlement->state == Refunded)
        throw VxError("该结算(流水号" + settlement->serial + ")已在医保中心退费，不能重复退费！");
    DemoPersons persons(state);
    const std::optional<InsuredPerson> person = persons.ByIdNumber(settlement->idNumber);
    {
        db::Transaction transaction(db);
        db::Query update(db);
        update.SetText("update DemoOutptSettle set State = 3 where Serial = :Serial");
        update.SetParam("Serial", Variant(settlement->serial));
        update.ExecSQL();
        // What the account paid goes back to it.
        if (person)
            persons.SetBalance(person->idNumber, person->balance + settlement->account);
        transaction.Commit();
    }
    if (const auto hospital = HospitalConnection(call.driver.Host()))
        MarkHospitalSettlementRefunded(*hospital, call.institution, settlement->serial);
    StoredSettlement refunded = *settlement;
    refunded.state = Refunded;
    FillStoredPayment(request.AnswerRow("PayInfo"), refunded);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int CheckoutNotice(DemoCall& call) {
    Exchange request(call.xml);
    const std::string serial = Attr(request.Row("PayInfo"), "IAS12");
    db::Connection& db = Tables(call.driver.State());
    const std::optional<StoredSettlement> settlement =
        FindSettlement(db, call.institution, serial, IntAttr(request.Row("CheckoutInfo"), "VAC01"));
    if (!settlement)
        throw VxError("医保中心没有该结算记录(流水号:" + serial + ")");
    db::Query update(db);
    update.SetText("update DemoOutptSettle set Confirmed = 1 where Serial = :Serial");
    update.SetParam("Serial", Variant(settlement->serial));
    update.ExecSQL();
    return hostapi::ExecResult::Done;
}

/// A record the hospital kept as not submitted: the centre tells what it did with it.
int CompleteUnsubmitted(DemoCall& call) {
    Exchange request(call.xml);
    const std::string serial = Attr(request.Row("PayInfo"), "IAS12");
    db::Connection& db = Tables(call.driver.State());
    const std::optional<StoredSettlement> settlement =
        FindSettlement(db, call.institution, serial, IntAttr(request.Row("RegInfo"), "VAC01"));
    if (!settlement)
        throw VxError("医保中心没有该收退费记录(流水号:" + serial + ")，无法补全，请作废本地记录");
    FillStoredPayment(request.AnswerRow("PayInfo"), *settlement);
    db::Query update(db);
    update.SetText("update DemoOutptSettle set Confirmed = 1 where Serial = :Serial");
    update.SetParam("Serial", Variant(settlement->serial));
    update.ExecSQL();
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

} // namespace

void AddOutpatientCommands(CommandTable& table) {
    table.Add(ReadCardCode, &ReadCard);
    table.Add(RegisterCode, &Register);
    table.Add(UndoRegisterCode, &UndoRegister);
    table.Add(CheckoutCode, &Checkout);
    table.Add(RefundCode, &Refund);
    table.Add(CheckoutNoticeCode, &CheckoutNotice);
    table.Add(CompleteUnsubmittedCode, &CompleteUnsubmitted);
}

} // namespace vx::demo
