// Outpatient commands of the simulated centre: card reading (100210), registration and its
// undo (100401, 100403), checkout (100407) with its notice (100409), refund (100408) and the
// completion of records the hospital never submitted (100416). Registrations and settlements
// are kept in the centre's tables (DemoState.h):
//
//   DemoOutptReg        (RegNo, IAA01, VAC01, IDNumber, State 1 registered / 2 cancelled, At)
//   DemoOutptSettle     (Serial, IAA01, VAC01, IDNumber, Total, Fund, Account, Cash, State
//                        1 settled / 3 refunded, Confirmed, Bills, At)   money in 1/10000 yuan
//   DemoOutptSettleBill (Serial, IAA01, VAI01, State)   the bills of each settlement
//
// and the request ids of DemoTransactions.h.
//
// A checkout or refund reads and checks the whole request first, then moves the money, the
// settlement and the hospital's IAS1 row in one transaction.
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoExchange.h"
#include "DemoOutpatient.h"
#include "DemoTransactions.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "values/DateTime.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>

namespace vx::demo {

namespace {

// Registration states stored in DemoOutptReg's State column.
constexpr int Registered = 1, RegistrationCancelled = 2;
// Settlement states: stored in DemoOutptSettle and DemoOutptSettleBill, and written to the
// answer's IAS31.
constexpr int Settled = 1, Refunded = 3;

/// The insured person a request names: ID number, else card number, else insurance number.
InsuredPerson PersonOf(DemoCall& call, const Exchange& request) {
    // Takes the ID number from PersonInfo and the card number (IAK04) and insurance number (IAK05)
    // from IAR1. Any of them may be missing; FindInsuredPerson decides which one is used.
    return FindInsuredPerson(call.driver.State(call.institution), call.institution,
                             Attr(request.Row("PersonInfo"), "IDNumber"),
                             Attr(request.Row("IAR1"), "IAK04"),
                             Attr(request.Row("IAR1"), "IAK05"));
}

// Expects "YYYY-MM-DD"; std::stoi throws on a malformed part.
int AgeOn(const std::string& birthDay, const DateTime& day) {
    const int year = std::stoi(birthDay.substr(0, 4));
    // Month and day are packed as month x 100 + day, so month 5 day 12 becomes 512. On a day that
    // packs to 511 the year difference is reduced by one; on 512 or later it is not.
    const int monthDay = std::stoi(birthDay.substr(5, 2)) * 100 + std::stoi(birthDay.substr(8, 2));
    const int age = day.Year() - year;
    return day.Month() * 100 + day.Day() < monthDay ? age - 1 : age;
}

int ReadCard(DemoCall& call) {
    Exchange request(call.xml);
    const InsuredPerson person = PersonOf(call, request);
    // Fills the answer rows, not the request rows, and the whole document goes back through
    // call.xml.
    pugi::xml_node info = request.AnswerRow("PersonInfo");
    Set(info, "PtName", person.name);
    Set(info, "Sex", person.sex);
    // The stored "YYYY-MM-DD" text is split into year, month and day and rewritten in the
    // exchange's date format.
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
    // Only the category 居民 gives the residents' pay type; every other category gives the
    // employees' one.
    Set(info, "PtPayType", person.category == "居民" ? "城乡居民" : "城镇职工");
    Set(info, "UpdateFlag", 0);
    FillInsuredRegistration(request.AnswerRow("IAR1"), person, call.institution);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int Register(DemoCall& call) {
    Exchange request(call.xml);
    // The visit id and person are read and checked before the transaction starts, so a bad request
    // opens no transaction.
    const int visit = RequiredId(request.Row("RegInfo"), "VAC01", "就诊ID(VAC01)");
    const InsuredPerson person = PersonOf(call, request);
    DemoState& state = call.driver.State(call.institution);
    db::Connection& db = state.Db();
    // The existing-registration check and the insert share one transaction. The partial unique
    // index from PrepareCentreTables still refuses a duplicate that slips past the check.
    db::Transaction transaction(db);
    db::Query existing(db);
    existing.SetText(state.Sql("select RegNo from {DemoOutptReg} where IAA01 = :IAA01 and "
                               "VAC01 = :VAC01 and State = 1"));
    existing.SetParam("IAA01", Variant(call.institution)).SetParam("VAC01", Variant(visit));
    existing.Open();
    if (existing.Next())
        throw VxError(Format("该挂号(VAC01=%d)已在医保中心登记(登记号%s)，不能重复登记！",
                             {visit, existing.Value(0).AsText()}));
    existing.Close();
    // The counter is offset into a fixed-width number: counter value 7 gives "GH100000007".
    // Registration numbers of equal width sort as text in numeric order.
    const std::string regNo = "GH" + std::to_string(100000000 + state.NextNumber("OutptReg"));
    db::Query insert(db);
    insert.SetText(state.Sql("insert into {DemoOutptReg} (RegNo, IAA01, VAC01, IDNumber, State, "
                             "At) values (:RegNo, :IAA01, :VAC01, :IDNumber, 1, :At)"));
    insert.SetParam("RegNo", Variant(regNo))
        .SetParam("IAA01", Variant(call.institution))
        .SetParam("VAC01", Variant(visit))
        .SetParam("IDNumber", Variant(person.idNumber))
        .SetParam("At", Variant(NowText()));
    insert.ExecSQL();
    // Committed before the answer is filled, so a failure while building the answer cannot undo
    // the registration.
    transaction.Commit();
    pugi::xml_node iar1 = request.AnswerRow("IAR1");
    FillInsuredRegistration(iar1, person, call.institution);
    // IAR25 carries the new registration number; UndoRegister and AnswerUnsubmitted look it up
    // again from there.
    Set(iar1, "IAR25", regNo);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int UndoRegister(DemoCall& call) {
    Exchange request(call.xml);
    std::string regNo = Attr(request.Row("IAR1"), "IAR25");
    const int visit = OptionalId(request.Row("RegInfo"), "VAC01", "就诊ID(VAC01)").value_or(0);
    // At least one key is needed. A visit of zero or less counts as absent, because value_or(0)
    // turns a missing VAC01 into 0.
    if (regNo.empty() && visit <= 0)
        throw VxError("退号请求没有指明要退的挂号登记(登记号IAR25或就诊ID VAC01)");
    DemoState& state = call.driver.State(call.institution);
    db::Connection& db = state.Db();
    db::Transaction transaction(db);
    db::Query find(db);
    // With no registration number, the query matches by visit instead. "order by State, RegNo
    // desc" takes an open registration (1) before a cancelled one (2), and among equal states the
    // highest number.
    find.SetText(state.Sql("select RegNo, State, VAC01 from {DemoOutptReg} where IAA01 = :IAA01 "
                           "and (RegNo = :RegNo or (:RegNo = '' and VAC01 = :VAC01)) "
                           "order by State, RegNo desc"));
    find.SetParam("IAA01", Variant(call.institution))
        .SetParam("RegNo", Variant(regNo))
        .SetParam("VAC01", Variant(visit));
    find.Open();
    if (!find.Next())
        throw VxError("医保中心没有该挂号登记，无法退号！");
    // When the request gave only a visit, regNo is replaced by the number found, which the later
    // update and the hospital marking then use.
    regNo = find.Value(0).AsText();
    const int stateOfRegistration = find.Value(1).AsInt();
    const int registeredVisit = find.Value(2).AsInt();
    find.Close();
    if (stateOfRegistration != Registered)
        throw VxError("该挂号登记(" + regNo + ")已在医保中心退号，不能重复退号！");
    db::Query settled(db);
    // Counts open settlements of the visit the registration was made for, not of the visit the
    // request named.
    settled.SetText(state.Sql("select count(*) from {DemoOutptSettle} where IAA01 = :IAA01 and "
                              "VAC01 = :VAC01 and State = 1"));
    settled.SetParam("IAA01", Variant(call.institution))
        .SetParam("VAC01", Variant(registeredVisit));
    settled.Open();
    settled.Next();
    if (settled.Value(0).AsInt64() > 0)
        throw VxError("该就诊已在医保中心结算，请先退费再退号！");
    settled.Close();
    db::Query update(db);
    // The State = 1 condition repeats the earlier check inside the update. If another request
    // cancelled the registration in the meantime, this one affects no row and throws.
    update.SetText(state.Sql("update {DemoOutptReg} set State = 2 where RegNo = :RegNo "
                             "and State = 1"));
    update.SetParam("RegNo", Variant(regNo));
    if (update.ExecSQL() != 1)
        throw VxError("该挂号登记(" + regNo + ")已在医保中心退号，不能重复退号！");
    if (state.ReachesHospital())
        MarkHospitalRegistrationRefunded(db, call.institution, regNo);
    transaction.Commit();
    return hostapi::ExecResult::Done;
}

/// What a checkout asks for, read and checked before anything is written.
struct CheckoutRequest {
    InsuredPerson person;
    int visit = 0;
    // Bill ids from VAIList, positive and without repeats, in request order.
    std::vector<int> bills;
    Currency total; ///< rounded to the fen
    // Taken from RequestIdOf and stored in the RequestId column of the settlement row.
    std::string requestId;
};

std::vector<int> BillsOf(const Exchange& request) {
    std::vector<int> bills;
    // Each VAI01 child's text is one bill id; IdText parses it and names the field in its error.
    for (const pugi::xml_node bill :
         request.Section("CheckoutInfo").child("VAIList").children("VAI01")) {
        const int id = IdText(bill.child_value(), "单据ID(VAI01)");
        if (id <= 0)
            throw VxError("单据ID(VAI01)不是有效的整数: " + std::to_string(id));
        // A linear search per bill is enough to refuse an id given twice in one request; a
        // duplicate would otherwise break the (Serial, VAI01) primary key on insert.
        if (std::find(bills.begin(), bills.end(), id) != bills.end())
            throw VxError(Format("结算请求中单据(VAI01=%d)出现了两次", {id}));
        bills.push_back(id);
    }
    if (bills.empty())
        throw VxError("结算请求没有要结算的单据(CheckoutInfo/VAIList)");
    return bills;
}

// Runs before any transaction: the sections, visit, bills, total, request id, person and the
// hospital row are all checked here. The first failure throws and nothing has been written.
CheckoutRequest ReadCheckout(DemoCall& call, const Exchange& request) {
    const pugi::xml_node info = request.Row("CheckoutInfo");
    if (!info)
        throw VxError("结算请求缺少结算信息(/Root/CheckoutInfo)");
    const pugi::xml_node payment = request.Row("PayInfo");
    if (!payment)
        throw VxError("结算请求缺少结算记录(/Root/PayInfo)");
    CheckoutRequest checkout;
    checkout.visit = RequiredId(info, "VAC01", "就诊ID(VAC01)");
    checkout.bills = BillsOf(request);
    const std::optional<Currency> total = OptionalAmount(payment, "IAS37", "结算总额(IAS37)");
    if (!total)
        throw VxError("结算请求缺少结算总额(IAS37)");
    // A negative total is refused here with the field's name; SplitSettlement checks it again
    // later, along with the upper limit.
    if (*total < Currency())
        throw VxError("结算总额(IAS37)不能为负数: " + total->ToString());
    checkout.total = *total;
    checkout.requestId = RequestIdOf(request);
    checkout.person = PersonOf(call, request);
    // The hospital row is checked now, before money moves, instead of failing only when
    // InsertHospitalSettlement runs at the end of Checkout.
    CheckHospitalSettlement(call.institution, payment, request.Row("IAR1"));
    return checkout;
}

/// Refuses bills the centre settled and has not refunded; runs after the person's lock, so
/// a second workstation sees what the first one committed.
void RefuseSettledBills(DemoState& state, int institution, const std::vector<int>& bills) {
    // Each bill gets its own query, and the first bill found open throws with its serial.
    for (const int bill : bills) {
        db::Query settled(state.Db());
        settled.SetText(state.Sql("select Serial from {DemoOutptSettleBill} where IAA01 = :IAA01 "
                                  "and VAI01 = :VAI01 and State = 1"));
        settled.SetParam("IAA01", Variant(institution)).SetParam("VAI01", Variant(bill));
        settled.Open();
        if (settled.Next())
            throw VxError(Format("单据(VAI01=%d)已在医保中心结算(流水号%s)，不能重复结算！",
                                 {bill, settled.Value(0).AsText()}));
    }
}

void InsertSettlement(DemoState& state, int institution, const CheckoutRequest& checkout,
                      const std::string& serial, const SettlementSplit& split) {
    db::Query insert(state.Db());
    // Confirmed starts at 0; CheckoutNotice or the completion of an unsubmitted record sets it to
    // 1 through Confirm.
    insert.SetText(state.Sql(
        "insert into {DemoOutptSettle} (Serial, IAA01, VAC01, IDNumber, Total, Fund, Account, "
        "Cash, State, Confirmed, At, RequestId) values (:Serial, :IAA01, :VAC01, :IDNumber, "
        ":Total, :Fund, :Account, :Cash, 1, 0, :At, :RequestId)"));
    insert.SetParam("Serial", Variant(serial))
        .SetParam("IAA01", Variant(institution))
        .SetParam("VAC01", Variant(checkout.visit))
        .SetParam("IDNumber", Variant(checkout.person.idNumber))
        .SetParam("Total", Variant(checkout.total.Scaled()))
        .SetParam("Fund", Variant(split.fund.Scaled()))
        .SetParam("Account", Variant(split.account.Scaled()))
        .SetParam("Cash", Variant(split.cash.Scaled()))
        .SetParam("At", Variant(NowText()))
        .SetParam("RequestId", Variant(checkout.requestId));
    insert.ExecSQL();
    // One row per bill, each open (State 1). A bill open in another settlement violates the
    // partial unique index and throws inside the caller's transaction.
    for (const int bill : checkout.bills) {
        db::Query row(state.Db());
        row.SetText(state.Sql("insert into {DemoOutptSettleBill} (Serial, IAA01, VAI01, State) "
                              "values (:Serial, :IAA01, :VAI01, 1)"));
        row.SetParam("Serial", Variant(serial))
            .SetParam("IAA01", Variant(institution))
            .SetParam("VAI01", Variant(bill));
        row.ExecSQL();
    }
}

void FillCheckoutAnswer(Exchange& request, const CheckoutRequest& checkout, int institution,
                        const std::string& serial, const SettlementSplit& split, Currency before) {
    FillSettlementPayment(request.AnswerRow("PayInfo"), serial, checkout.total, split, before);
    InsuredPerson person = checkout.person;
    // The answer's IAR1 balance shows the balance after this debit, matching IAS33 in PayInfo.
    person.balance = before - split.account;
    FillInsuredRegistration(request.AnswerRow("IAR1"), person, institution);
}

int Checkout(DemoCall& call) {
    Exchange request(call.xml);
    // All reading and checking is done before the transaction starts.
    const CheckoutRequest checkout = ReadCheckout(call, request);
    DemoState& state = call.driver.State(call.institution);
    DemoPersons persons(state);
    db::Transaction transaction(state.Db());
    // The balance lock comes first, so concurrent checkouts for the same person are serialized and
    // RefuseSettledBills then sees bills committed by the other.
    const Currency before = persons.LockedBalance(checkout.person.idNumber);
    RefuseSettledBills(state, call.institution, checkout.bills);
    const SettlementSplit split =
        SplitSettlement(checkout.total, FundRatioPermille(checkout.person.category), before);
    // Same fixed-width scheme as registration numbers: counter value 42 gives "JS1000000042".
    const std::string serial = "JS" + std::to_string(1000000000 + state.NextNumber("Settlement"));
    InsertSettlement(state, call.institution, checkout, serial, split);
    // The account part never exceeds the locked balance rounded down to whole fen, so the covered
    // condition in Debit is expected to hold.
    persons.Debit(checkout.person.idNumber, split.account);
    FillCheckoutAnswer(request, checkout, call.institution, serial, split, before);
    if (state.ReachesHospital()) {
        try {
            // Runs after the answer rows are filled, and is given the request's PayInfo and IAR1
            // rows.
            InsertHospitalSettlement(state.Db(), call.institution, request.Row("PayInfo"),
                                     request.Row("IAR1"));
        } catch (const std::exception& error) {
            // The error is rethrown before Commit, so the settlement, bill rows and debit are not
            // committed along with a failed hospital insert.
            throw VxError(std::string("写入医院结算记录失败，医保中心未结算: ") + error.what());
        }
    }
    transaction.Commit();
    // call.xml is replaced only after the commit; a throw leaves the caller's document as it was.
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

struct StoredSettlement {
    std::string serial;
    int state = 0;
    std::string idNumber;
    Currency total, fund, account, cash;
};

// The value indexes follow the column order of the select in SettlementWhere.
StoredSettlement ReadSettlement(db::Query& found) {
    StoredSettlement s;
    s.serial = found.Value(0).AsText();
    s.state = found.Value(1).AsInt();
    s.idNumber = found.Value(2).AsText();
    s.total = Currency::FromScaled(found.Value(3).AsInt64());
    s.fund = Currency::FromScaled(found.Value(4).AsInt64());
    s.account = Currency::FromScaled(found.Value(5).AsInt64());
    s.cash = Currency::FromScaled(found.Value(6).AsInt64());
    return s;
}

/// The first settlement of the institution that `condition` picks, by :Serial and :VAC01.
std::optional<StoredSettlement> SettlementWhere(DemoState& state, int institution,
                                                const std::string& serial, int visit,
                                                const char* condition) {
    // The condition text is joined into the SQL; the only callers pass fixed strings. All three
    // parameters are bound whichever of them the condition uses.
    db::Query find(state.Db());
    find.SetText(state.Sql(std::string("select Serial, State, IDNumber, Total, Fund, Account, "
                                       "Cash from {DemoOutptSettle} where IAA01 = :IAA01 and ") +
                           condition));
    find.SetParam("IAA01", Variant(institution))
        .SetParam("Serial", Variant(serial))
        .SetParam("VAC01", Variant(visit));
    find.Open();
    if (!find.Next())
        return std::nullopt;
    return ReadSettlement(find);
}

/// The settlement a notice names by IAS12, else the newest of the visit.
std::optional<StoredSettlement> FindSettlement(DemoState& state, int institution,
                                               const std::string& serial, int visit) {
    // "order by State, Serial desc" prefers a settled row (1) over a refunded one (3), and then
    // the highest serial. Serials of equal width sort as text in numeric order.
    return SettlementWhere(state, institution, serial, visit,
                           "(Serial = :Serial or (:Serial = '' and VAC01 = :VAC01)) "
                           "order by State, Serial desc");
}

/// The settlement a refund names by institution, serial and visit, all three.
std::optional<StoredSettlement> ExactSettlement(DemoState& state, int institution,
                                                const std::string& serial, int visit) {
    // Needs serial and visit to match together, so a serial from another visit is not found.
    return SettlementWhere(state, institution, serial, visit,
                           "Serial = :Serial and VAC01 = :VAC01");
}

void FillStoredPayment(pugi::xml_node pay, const StoredSettlement& s) {
    // Passes the stored parts as the split, so the answer shows the amounts as they were saved.
    FillStoredSettlement(pay, s.serial, s.state, s.total, {s.fund, s.account, s.cash});
}

/// Marks the settlement refunded unless it already is: the one update that checks and
/// changes the state, so of several refunds at once exactly one goes through.
StoredSettlement ClaimRefund(DemoState& state, int institution, const std::string& serial,
                             int visit, const std::string& requestId) {
    db::Query claim(state.Db());
    claim.SetText(state.Sql("update {DemoOutptSettle} set State = 3, RefundRequestId = "
                            ":RequestId, RefundAt = :At where IAA01 = :IAA01 and "
                            "Serial = :Serial and VAC01 = :VAC01 and State = 1"));
    claim.SetParam("IAA01", Variant(institution))
        .SetParam("Serial", Variant(serial))
        .SetParam("VAC01", Variant(visit))
        .SetParam("RequestId", Variant(requestId))
        .SetParam("At", Variant(NowText()));
    // Updating first and reading afterwards lets one statement decide the claim. The read that
    // follows separates an unknown settlement from one already refunded.
    const bool claimed = claim.ExecSQL() == 1;
    const std::optional<StoredSettlement> settlement =
        ExactSettlement(state, institution, serial, visit);
    if (!settlement)
        throw VxError(
            Format("医保中心没有该结算记录(流水号:%s，就诊ID:%d)，无法退费！", {serial, visit}));
    if (!claimed)
        throw VxError("该结算(流水号" + serial + ")已在医保中心退费，不能重复退费！");
    return *settlement;
}

int Refund(DemoCall& call) {
    Exchange request(call.xml);
    const std::string serial = Attr(request.Row("PayInfo"), "IAS12");
    if (serial.empty())
        throw VxError("退费请求没有指明要退的结算(中心结算流水号IAS12)");
    const int visit = RequiredId(request.Row("RefundInfo"), "VAC01", "就诊ID(VAC01)");
    const std::string requestId = RequestIdOf(request);
    DemoState& state = call.driver.State(call.institution);
    db::Transaction transaction(state.Db());
    const StoredSettlement settlement =
        ClaimRefund(state, call.institution, serial, visit, requestId);
    // What the account paid goes back to it.
    DemoPersons(state).Credit(settlement.idNumber, settlement.account);
    db::Query bills(state.Db());
    // Sets every bill row of the serial to State 3, which takes them out of the partial unique
    // index so the bills can be settled again.
    bills.SetText(state.Sql("update {DemoOutptSettleBill} set State = 3 where Serial = :Serial"));
    bills.SetParam("Serial", Variant(serial));
    bills.ExecSQL();
    if (state.ReachesHospital())
        MarkHospitalSettlementRefunded(state.Db(), call.institution, serial);
    transaction.Commit();
    // Answers from the stored row after the commit, with state 3, the serial and the amounts.
    FillStoredPayment(request.AnswerRow("PayInfo"), settlement);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

void Confirm(DemoState& state, const std::string& serial) {
    db::Query update(state.Db());
    // Sets Confirmed whatever the settlement's state, and does not check whether any row matched.
    update.SetText(state.Sql("update {DemoOutptSettle} set Confirmed = 1 where Serial = :Serial"));
    update.SetParam("Serial", Variant(serial));
    update.ExecSQL();
}

int CheckoutNotice(DemoCall& call) {
    Exchange request(call.xml);
    // An empty IAS12 is allowed; FindSettlement then falls back to the visit from CheckoutInfo,
    // which counts as 0 when missing.
    const std::string serial = Attr(request.Row("PayInfo"), "IAS12");
    DemoState& state = call.driver.State(call.institution);
    const int visit = OptionalId(request.Row("CheckoutInfo"), "VAC01", "就诊ID(VAC01)").value_or(0);
    const std::optional<StoredSettlement> settlement =
        FindSettlement(state, call.institution, serial, visit);
    if (!settlement)
        throw VxError("医保中心没有该结算记录(流水号:" + serial + ")");
    // Confirms the serial found, which differs from the request's IAS12 when only the visit was
    // given. Runs outside an explicit transaction and leaves call.xml unchanged.
    Confirm(state, settlement->serial);
    return hostapi::ExecResult::Done;
}

/// The registration a record names by its registration number (IAR25), else by its visit;
/// state 1 registered, 3 cancelled as the payment rows write it.
std::optional<int> RegistrationState(DemoState& state, int institution, const std::string& regNo,
                                     int visit) {
    db::Query find(state.Db());
    // Same selection as UndoRegister: by number, or by visit when the number is empty, preferring
    // an open registration and then the highest number.
    find.SetText(state.Sql("select State from {DemoOutptReg} where IAA01 = :IAA01 and "
                           "(RegNo = :RegNo or (:RegNo = '' and VAC01 = :VAC01)) "
                           "order by State, RegNo desc"));
    find.SetParam("IAA01", Variant(institution))
        .SetParam("RegNo", Variant(regNo))
        .SetParam("VAC01", Variant(visit));
    find.Open();
    if (!find.Next())
        return std::nullopt;
    // Maps the registration state to the payment states: registered (1) gives 1, and any other
    // state gives 3.
    return find.Value(0).AsInt() == Registered ? Settled : Refunded;
}

/// Fills the answer's PayInfo with what the centre holds for the record; throws when it holds
/// nothing, so the hospital's record stays as it is.
void AnswerUnsubmitted(DemoState& state, int institution, Exchange& request, int visit) {
    pugi::xml_node pay = request.AnswerRow("PayInfo");
    // ACF01 "0" marks a registration record; any other value, including a missing one, is treated
    // as a charge or refund settlement.
    if (Attr(request.Row("PayInfo"), "ACF01") == "0") {
        const std::string regNo = Attr(request.Row("IAR1"), "IAR25");
        const std::optional<int> registration = RegistrationState(state, institution, regNo, visit);
        if (!registration)
            throw VxError("医保中心没有该挂号登记(登记号:" + regNo + ")，无法补全，请作废本地记录");
        // A registration answer carries only the state and IsSuccess, with no serial or amounts.
        Set(pay, "IAS31", *registration);
        Set(pay, "IsSuccess", 1);
        return;
    }
    const std::string serial = Attr(request.Row("PayInfo"), "IAS12");
    const std::optional<StoredSettlement> settlement =
        FindSettlement(state, institution, serial, visit);
    if (!settlement)
        throw VxError("医保中心没有该收退费记录(流水号:" + serial + ")，无法补全，请作废本地记录");
    FillStoredPayment(pay, *settlement);
    // Marks the settlement confirmed in the caller's transaction, together with the hospital row's
    // completion.
    Confirm(state, settlement->serial);
}

/// A record the hospital kept as not submitted: the centre tells what it did with it, and the
/// hospital's row takes that over in the same transaction.
int CompleteUnsubmitted(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = call.driver.State(call.institution);
    // The visit is read from RegInfo for both registration and settlement records; a missing VAC01
    // gives 0.
    const int visit = OptionalId(request.Row("RegInfo"), "VAC01", "就诊ID(VAC01)").value_or(0);
    db::Transaction transaction(state.Db());
    AnswerUnsubmitted(state, call.institution, request, visit);
    // The hospital row is completed only when the request carries IAS01; without it only the
    // centre's answer is filled.
    const std::optional<int> settlement =
        OptionalId(request.Row("PayInfo"), "IAS01", "结算记录ID(IAS01)");
    if (state.ReachesHospital() && settlement)
        CompleteHospitalSettlement(state.Db(), call.institution, *settlement,
                                   request.Row("PayInfo"));
    // A throw from AnswerUnsubmitted or CompleteHospitalSettlement comes before Commit, so neither
    // the confirmation nor the hospital row is committed.
    transaction.Commit();
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

} // namespace

// Registers each outpatient handler in the command table under its InsuranceCommand id.
void AddOutpatientCommands(CommandTable& table) {
    table.Add(InsuranceCommand::ReadCard, &ReadCard);
    table.Add(InsuranceCommand::OutpatientRegister, &Register);
    table.Add(InsuranceCommand::OutpatientCancelRegistration, &UndoRegister);
    table.Add(InsuranceCommand::OutpatientSettle, &Checkout);
    table.Add(InsuranceCommand::OutpatientRefund, &Refund);
    table.Add(InsuranceCommand::OutpatientSettled, &CheckoutNotice);
    table.Add(InsuranceCommand::OutpatientUnsubmitted, &CompleteUnsubmitted);
}

} // namespace vx::demo
