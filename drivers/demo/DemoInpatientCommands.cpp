// Inpatient commands of the simulated centre: registration or its update (100601) and its
// cancellation (100603), fee upload (100604), pre-checkout (100606), discharge settlement
// (100613) and its cancellation (100614). The centre's tables are those of DemoInpatient.h.
//
// A settlement or its cancellation reads and checks the whole request first, then moves the
// money, the settlement and the hospital's IAS1 row in one transaction; the settlement's total
// is what the centre holds of the stay's fees, which must be exactly the stay's valid fee rows.
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoExchange.h"
#include "DemoInpatient.h"
#include "DemoOutpatient.h"
#include "DemoTransactions.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"

#include <pugixml.hpp>

namespace vx::demo {

// Every command passes through here, so the inpatient tables and the takeover are prepared before
// any query of a command runs.
DemoState& InpatientState(DemoCall& call) {
    DemoState& state = call.driver.State(call.institution);
    PrepareInpatientTables(state);
    PrepareManagedStayTables(state);
    return state;
}

// A missing RegInfo row throws here, and a missing or invalid VAE01 throws through RequiredId.
int StayOf(const Exchange& request) {
    const pugi::xml_node registration = request.Row("RegInfo");
    if (!registration)
        throw VxError("请求缺少住院登记信息(/Root/RegInfo)");
    return RequiredId(registration, "VAE01", "住院登记ID(VAE01)");
}

// An empty or absent IAR25 in the request skips the number check.
StayRegistration RegistrationOf(DemoState& state, int institution, int stay,
                                const Exchange& request) {
    const std::optional<StayRegistration> registration =
        OpenStayRegistration(state, institution, stay);
    if (!registration)
        throw VxError(Format("该住院(VAE01=%d)未在医保中心入院登记或登记已取消！", {stay}));
    const std::string asked = Attr(request.Row("IAR1"), "IAR25");
    if (!asked.empty() && asked != registration->regNo)
        throw VxError(Format("社保登记号(%s)与医保中心该住院的登记号(%s)不符！",
                             {asked, registration->regNo}));
    return *registration;
}

// Only the stay is returned; the lookup is there to throw when there is no open registration or
// the numbers differ.
int RegisteredStay(DemoCall& call, DemoState& state, const Exchange& request) {
    const int stay = StayOf(request);
    RegistrationOf(state, call.institution, stay, request);
    return stay;
}

namespace {

constexpr int InpatientKind = 2;
constexpr const char* InpatientCategory = "21"; // 普通住院

/// The person a registration request names: card, insurance number or the patient's ID number.
InsuredPerson RequestedPerson(DemoCall& call, DemoState& state, const Exchange& request) {
    // The ID number comes from RegInfo, the card and insurance numbers from IAR1.
    const pugi::xml_node iar1 = request.Row("IAR1");
    return FindInsuredPerson(state, call.institution, Attr(request.Row("RegInfo"), "VAA15"),
                             Attr(iar1, "IAK04"), Attr(iar1, "IAK05"));
}

// Looks the person up by the ID number stored with the registration, not by anything in the
// request.
InsuredPerson PersonOfRegistration(DemoState& state, const StayRegistration& registration) {
    const std::optional<InsuredPerson> person =
        DemoPersons(state).ByIdNumber(registration.idNumber);
    if (!person)
        throw VxError("医保中心没有该参保人的信息(身份证号:" + registration.idNumber + ")");
    return *person;
}

// Replaces call.xml with the whole request text carrying the filled IAR1 row. `state` is written
// to IAR32: 1 after registering, 2 after cancelling.
void AnswerRegistration(DemoCall& call, Exchange& request, const InsuredPerson& person,
                        const std::string& regNo, int state) {
    pugi::xml_node iar1 = request.AnswerRow("IAR1");
    // An IAI03 the request already carries is kept; only an empty one gets 21.
    if (Attr(iar1, "IAI03").empty())
        Set(iar1, "IAI03", InpatientCategory);
    FillInsuredRegistration(iar1, person, call.institution);
    Set(iar1, "ACF01", InpatientKind);
    Set(iar1, "IAR25", regNo);
    Set(iar1, "IAR32", state);
    call.xml = request.Text();
}

/// A new registration, or the stay's open one again: the update of a registration keeps its
/// number.
int Register(DemoCall& call) {
    Exchange request(call.xml);
    const int stay = StayOf(request);
    DemoState& state = InpatientState(call);
    // The person is resolved before the transaction, so an unknown person fails before anything is
    // written.
    const InsuredPerson person = RequestedPerson(call, state, request);
    db::Transaction transaction(state.Db());
    std::string regNo;
    if (const std::optional<StayRegistration> open =
            OpenStayRegistration(state, call.institution, stay)) {
        // The same person registering the same stay again is an update that keeps the number;
        // another person is refused. RegistrationOf also refuses a requested IAR25 that differs
        // from the open number.
        if (open->idNumber != person.idNumber)
            throw VxError(Format("该住院(VAE01=%d)已由另一参保人在医保中心登记(登记号%s)！",
                                 {stay, open->regNo}));
        regNo = RegistrationOf(state, call.institution, stay, request).regNo;
    } else {
        // Example: NextNumber 1 gives ZY200000001. A second insert for the same stay is refused by
        // the DemoInptReg_Open index.
        regNo = "ZY" + std::to_string(200000000 + state.NextNumber("InptReg"));
        db::Query insert(state.Db());
        insert.SetText(state.Sql("insert into {DemoInptReg} (RegNo, IAA01, VAE01, IDNumber, "
                                 "State, At) values (:RegNo, :IAA01, :VAE01, :IDNumber, 1, :At)"));
        insert.SetParam("RegNo", Variant(regNo))
            .SetParam("IAA01", Variant(call.institution))
            .SetParam("VAE01", Variant(stay))
            .SetParam("IDNumber", Variant(person.idNumber))
            .SetParam("At", Variant(NowText()));
        insert.ExecSQL();
    }
    transaction.Commit();
    // The answer is built only after the commit.
    AnswerRegistration(call, request, person, regNo, 1);
    return hostapi::ExecResult::Done;
}

int CancelRegistration(DemoCall& call) {
    Exchange request(call.xml);
    const int stay = StayOf(request);
    DemoState& state = InpatientState(call);
    db::Transaction transaction(state.Db());
    const StayRegistration registration = RegistrationOf(state, call.institution, stay, request);
    // A stay with an open settlement keeps its registration until that settlement is cancelled.
    RefuseSettledStay(state, call.institution, stay);
    db::Query cancel(state.Db());
    cancel.SetText(state.Sql("update {DemoInptReg} set State = 2 where RegNo = :RegNo and "
                             "State = 1"));
    cancel.SetParam("RegNo", Variant(registration.regNo));
    // Because the update requires State 1, of two cancellations at once only one changes a row;
    // the other gets 0 and throws before its commit.
    if (cancel.ExecSQL() != 1)
        throw VxError("该住院登记(" + registration.regNo + ")已在医保中心取消，不能重复取消！");
    transaction.Commit();
    AnswerRegistration(call, request, PersonOfRegistration(state, registration), registration.regNo,
                       2);
    return hostapi::ExecResult::Done;
}

// Upserts by (IAA01, VAJ01): a changed amount replaces the old one with a new timestamp, while
// VAE01 keeps its first value. Then the fee's IAQ1 row is created or set to IAQ02 1 on the same
// connection.
void StoreFee(DemoState& state, int institution, int stay, int fee, Currency amount,
              const std::string& now) {
    db::Query store(state.Db());
    store.SetText(state.Sql("insert into {DemoInptFee} (IAA01, VAE01, VAJ01, Amount, At) values "
                            "(:IAA01, :VAE01, :VAJ01, :Amount, :At) on conflict (IAA01, VAJ01) "
                            "do update set Amount = excluded.Amount, At = excluded.At"));
    store.SetParam("IAA01", Variant(institution))
        .SetParam("VAE01", Variant(stay))
        .SetParam("VAJ01", Variant(fee))
        .SetParam("Amount", Variant(amount.Scaled()))
        .SetParam("At", Variant(now));
    store.ExecSQL();
    db::Query flag(state.Db());
    flag.SetText("insert into IAQ1 (VAJ01, IAQ02) values (:VAJ01, 1) "
                 "on conflict (VAJ01) do update set IAQ02 = 1");
    flag.SetParam("VAJ01", Variant(fee));
    flag.ExecSQL();
}

} // namespace

int UploadStayFees(DemoCall& call, bool anew) {
    Exchange request(call.xml);
    const int stay = StayOf(request);
    DemoState& state = InpatientState(call);
    // Registration and settlement are checked before the lock, so a refused request leaves the
    // hospital's parameter untouched.
    RegistrationOf(state, call.institution, stay, request);
    RefuseSettledStay(state, call.institution, stay);
    // Built before the transaction because its constructor commits its own. Declared first, it is
    // destroyed after the transaction, so the stay stays listed until this upload's writes are
    // committed or abandoned.
    const StayUploadLock lock(state, call.institution, stay);
    db::Transaction transaction(state.Db());
    // Again inside the transaction: a settlement may have come while the lock was taken.
    RefuseSettledStay(state, call.institution, stay);
    if (anew)
        WithdrawStayFees(state, call.institution, stay, {});
    const StayFees uploaded = UploadedStayFees(state, call.institution, stay);
    const StayFees hospital = HospitalStayFees(state, stay);
    const std::string now = NowText();
    // Example: centre {1: 10, 3: 4} and hospital {1: 10, 2: 5}: fee 2 is stored, fee 1 is left
    // alone and fee 3 is withdrawn below.
    for (const auto& [fee, amount] : hospital) {
        const auto found = uploaded.find(fee);
        if (found == uploaded.end() || found->second != amount)
            StoreFee(state, call.institution, stay, fee, amount, now);
    }
    std::vector<int> refunded;
    // Held rows missing from the hospital's list are withdrawn in one call, which also resets
    // their IAQ02 flag.
    for (const auto& [fee, amount] : uploaded)
        if (!hospital.contains(fee))
            refunded.push_back(fee);
    if (!refunded.empty())
        WithdrawStayFees(state, call.institution, stay, refunded);
    transaction.Commit();
    return hostapi::ExecResult::Done;
}

namespace {

/// Brings the centre's fee rows of the stay to the hospital's valid ones: new and changed rows
/// are sent, rows the hospital refunded or set not to be uploaded are withdrawn, rows already
/// there are left alone. The management window's automatic run marks its request with
/// "/Root/ParamEx"@isAuto = "1"; the centre uploads the same either way.
int UploadFees(DemoCall& call) {
    return UploadStayFees(call, false);
}

void AddFieldDef(pugi::xml_node defs, int number, const char* name, const char* caption, int type) {
    pugi::xml_node row = defs.append_child("Ie");
    Set(row, "RecordID", number);
    Set(row, "Name", name);
    Set(row, "Caption", caption);
    Set(row, "Type", type);
    Set(row, "Size", 0);
}

/// The estimate as a table of its own: one row, one field per amount.
void AnswerEstimate(Exchange& request, Currency total, const SettlementSplit& split,
                    std::size_t feeRows) {
    constexpr int IntegerType = 3, CurrencyType = 7;
    // The container holding the FieldDefs answer row is cleared, so the answer lists exactly the
    // five definitions added below, in this order.
    pugi::xml_node defs = request.AnswerRow("FieldDefs").parent();
    defs.remove_children();
    AddFieldDef(defs, 1, "TotalAmount", "费用总额", CurrencyType);
    AddFieldDef(defs, 2, "FundPay", "统筹支付", CurrencyType);
    AddFieldDef(defs, 3, "AccountPay", "个人账户支付", CurrencyType);
    AddFieldDef(defs, 4, "CashPay", "现金支付", CurrencyType);
    AddFieldDef(defs, 5, "FeeRows", "上传明细条数", IntegerType);
    pugi::xml_node data = request.AnswerRow("Data");
    Set(data, "TotalAmount", total);
    Set(data, "FundPay", split.fund);
    Set(data, "AccountPay", split.account);
    Set(data, "CashPay", split.cash);
    Set(data, "FeeRows", static_cast<int>(feeRows));
    // The same split is repeated on RegInfo: VBM08 fund, VBM09 cash, VBM10 account.
    pugi::xml_node registration = request.AnswerRow("RegInfo");
    Set(registration, "VBM08", split.fund);
    Set(registration, "VBM09", split.cash);
    Set(registration, "VBM10", split.account);
}

/// What a discharge settlement would pay now, from the fees uploaded so far; writes nothing.
int PreCheckout(DemoCall& call) {
    Exchange request(call.xml);
    const int stay = StayOf(request);
    DemoState& state = InpatientState(call);
    const InsuredPerson person =
        PersonOfRegistration(state, RegistrationOf(state, call.institution, stay, request));
    // Sums whatever the centre holds without CheckedUploadTotal, so missing or stale rows do not
    // stop an estimate. The split uses the stored balance read without the person's lock.
    const StayFees uploaded = UploadedStayFees(state, call.institution, stay);
    Currency total;
    for (const auto& [fee, amount] : uploaded)
        total += amount;
    AnswerEstimate(request, total,
                   SplitSettlement(total, FundRatioPermille(person.category), person.balance),
                   uploaded.size());
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// What a discharge settlement asks for, read and checked before anything is written.
struct DischargeRequest {
    int stay = 0;
    // Absent when the request has no SettleAmount; Checkout then skips the comparison with the
    // uploaded total.
    std::optional<Currency> settleAmount;
    std::string requestId;
};

// Reads and checks the request only, before Checkout opens its transaction, so a malformed request
// writes nothing.
DischargeRequest ReadDischarge(DemoCall& call, DemoState& state, const Exchange& request) {
    DischargeRequest discharge;
    discharge.stay = StayOf(request);
    const pugi::xml_node info = request.Row("CheckoutInfo");
    if (!info)
        throw VxError("出院结算请求缺少结算信息(/Root/CheckoutInfo)");
    const pugi::xml_node iar1 = request.Row("IAR1");
    if (!iar1)
        throw VxError("出院结算请求缺少医保登记(/Root/IAR1)");
    // A missing MidCheckout counts as 0; any other value is refused.
    if (OptionalId(info, "MidCheckout", "中途结算标志(MidCheckout)").value_or(0) != 0)
        throw VxError("演示医保中心只办理出院结算，不办理中途结算！");
    discharge.settleAmount = OptionalAmount(info, "SettleAmount", "结算金额(SettleAmount)");
    discharge.requestId = RequestIdOf(request);
    if (discharge.settleAmount && *discharge.settleAmount < Currency())
        throw VxError("结算金额(SettleAmount)不能为负数: " + discharge.settleAmount->ToString());
    // IAR01 and CheckHospitalSettlement are checked only when the hospital's tables can be
    // reached.
    if (state.ReachesHospital()) {
        RequiredId(iar1, "IAR01", "医保登记ID(IAR01)");
        CheckHospitalSettlement(call.institution, request.Row("PayInfo"), iar1);
    }
    return discharge;
}

// Money columns take Currency::Scaled values. State 1 makes this the open settlement, so a second
// one for the stay fails on the DemoInptSettle_Open index.
void InsertSettlement(DemoState& state, int institution, const DischargeRequest& discharge,
                      const StayRegistration& registration, const std::string& serial,
                      Currency total, const SettlementSplit& split) {
    const int stay = discharge.stay;
    db::Query insert(state.Db());
    insert.SetText(state.Sql(
        "insert into {DemoInptSettle} (Serial, IAA01, VAE01, RegNo, IDNumber, Total, Fund, "
        "Account, Cash, State, At, RequestId) values (:Serial, :IAA01, :VAE01, :RegNo, "
        ":IDNumber, :Total, :Fund, :Account, :Cash, 1, :At, :RequestId)"));
    insert.SetParam("Serial", Variant(serial))
        .SetParam("IAA01", Variant(institution))
        .SetParam("VAE01", Variant(stay))
        .SetParam("RegNo", Variant(registration.regNo))
        .SetParam("IDNumber", Variant(registration.idNumber))
        .SetParam("Total", Variant(total.Scaled()))
        .SetParam("Fund", Variant(split.fund.Scaled()))
        .SetParam("Account", Variant(split.account.Scaled()))
        .SetParam("Cash", Variant(split.cash.Scaled()))
        .SetParam("At", Variant(NowText()))
        .SetParam("RequestId", Variant(discharge.requestId));
    insert.ExecSQL();
}

int Checkout(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = InpatientState(call);
    const DischargeRequest discharge = ReadDischarge(call, state, request);
    DemoPersons persons(state);
    db::Transaction transaction(state.Db());
    const StayRegistration registration =
        RegistrationOf(state, call.institution, discharge.stay, request);
    const InsuredPerson person = PersonOfRegistration(state, registration);
    // The person's lock orders workstations settling one stay: the second sees the first's.
    const Currency before = persons.LockedBalance(person.idNumber);
    // Comes after LockedBalance so that a settlement another workstation committed while this one
    // waited on the lock is found.
    RefuseSettledStay(state, call.institution, discharge.stay);
    const Currency total = CheckedUploadTotal(state, call.institution, discharge.stay);
    // A hospital amount must equal the uploaded total exactly; e.g. 1200.00 against 1180.00
    // uploaded is refused.
    if (discharge.settleAmount && *discharge.settleAmount != total)
        throw VxError(Format("医院结算金额(%s)与已上传医保中心的费用总额(%s)不符，请先上传费用！",
                             {discharge.settleAmount->ToString(), total.ToString()}));
    const SettlementSplit split =
        SplitSettlement(total, FundRatioPermille(person.category), before);
    // Example: NextNumber 5 gives ZJ1000000005.
    const std::string serial = "ZJ" + std::to_string(1000000000 + state.NextNumber("InptSettle"));
    InsertSettlement(state, call.institution, discharge, registration, serial, total, split);
    // Only the account share is taken from the person's balance.
    persons.Debit(person.idNumber, split.account);
    pugi::xml_node pay = request.AnswerRow("PayInfo");
    Set(pay, "ACF01", InpatientKind);
    FillSettlementPayment(pay, serial, total, split, before);
    pugi::xml_node iar1 = request.AnswerRow("IAR1");
    Set(iar1, "IAR25", registration.regNo);
    // The hospital's settlement row and the IAQ1 marks join this transaction. A failure is
    // rethrown before the commit, so the centre's settlement and debit are not committed either.
    if (state.ReachesHospital()) {
        try {
            MarkHospitalFeesSettled(
                state.Db(), discharge.stay,
                InsertHospitalSettlement(state.Db(), call.institution, pay, iar1));
        } catch (const std::exception& error) {
            throw VxError(std::string("写入医院结算记录失败，医保中心未结算: ") + error.what());
        }
    }
    transaction.Commit();
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// Marks the settlement cancelled unless it already is: the one update that checks and changes
/// the state, so of several cancellations at once exactly one goes through. Returns the
/// person's ID number and what the account paid.
/// The settlement a cancellation gave back.
struct CancelledSettlement {
    std::string idNumber;
    Currency total;
    SettlementSplit split;
};

CancelledSettlement ClaimCancellation(DemoState& state, int institution, const std::string& serial,
                                      int stay, const std::string& requestId) {
    db::Query claim(state.Db());
    claim.SetText(state.Sql("update {DemoInptSettle} set State = 3, RefundRequestId = "
                            ":RequestId, RefundAt = :At where IAA01 = :IAA01 and "
                            "Serial = :Serial and VAE01 = :VAE01 and State = 1"));
    claim.SetParam("IAA01", Variant(institution))
        .SetParam("Serial", Variant(serial))
        .SetParam("VAE01", Variant(stay))
        .SetParam("RequestId", Variant(requestId))
        .SetParam("At", Variant(NowText()));
    // The row count of this update decides whether this call cancelled the settlement. The select
    // below then tells an unknown settlement apart from one already cancelled.
    const bool claimed = claim.ExecSQL() == 1;
    db::Query find(state.Db());
    find.SetText(state.Sql("select IDNumber, Total, Fund, Account, Cash from {DemoInptSettle} "
                           "where IAA01 = :IAA01 and Serial = :Serial and VAE01 = :VAE01"));
    find.SetParam("IAA01", Variant(institution))
        .SetParam("Serial", Variant(serial))
        .SetParam("VAE01", Variant(stay));
    find.Open();
    // No row means institution, serial and stay match no settlement; this error comes before the
    // already-cancelled one.
    if (!find.Next())
        throw VxError(Format("医保中心没有该住院结算记录(流水号:%s，住院登记ID:%d)，无法取消！",
                             {serial, stay}));
    if (!claimed)
        throw VxError("该住院结算(流水号" + serial + ")已在医保中心取消，不能重复取消！");
    const auto amount = [&](int column) {
        return Currency::FromScaled(find.Value(column).AsInt64());
    };
    // Rebuilt from the stored scaled values: the total, then fund, account and cash as the split.
    return {find.Value(0).AsText(), amount(1), {amount(2), amount(3), amount(4)}};
}

int CancelCheckout(DemoCall& call) {
    Exchange request(call.xml);
    const pugi::xml_node refund = request.Row("RefundInfo");
    if (!refund)
        throw VxError("取消结算请求缺少退费信息(/Root/RefundInfo)");
    const std::string serial = Attr(refund, "IAS12");
    // The serial is the only key that finds the settlement, so an empty one is refused.
    if (serial.empty())
        throw VxError("取消结算请求没有指明要取消的结算(中心结算流水号IAS12)");
    // Checks IAS01's form when present; its value is not used.
    OptionalId(refund, "IAS01", "结算记录ID(IAS01)");
    const int stay = StayOf(request);
    const std::string requestId = RequestIdOf(request);
    DemoState& state = InpatientState(call);
    db::Transaction transaction(state.Db());
    // Claiming first means a duplicate cancellation throws before any balance or hospital row is
    // touched.
    const CancelledSettlement cancelled =
        ClaimCancellation(state, call.institution, serial, stay, requestId);
    // What the account paid goes back to it.
    DemoPersons(state).Credit(cancelled.idNumber, cancelled.split.account);
    if (state.ReachesHospital()) {
        // Hospital fee rows are freed and its settlement marked refunded inside the same
        // transaction, only when the hospital is reachable.
        ReleaseHospitalFees(state.Db(), call.institution, serial);
        MarkHospitalSettlementRefunded(state.Db(), call.institution, serial);
    }
    transaction.Commit();
    // The answer tells what was given back, as the outpatient refund does.
    FillStoredSettlement(request.AnswerRow("PayInfo"), serial, 3, cancelled.total, cancelled.split);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

} // namespace

// UploadFees is the handler for fee upload, so this table always uploads incrementally.
void AddInpatientCommands(CommandTable& table) {
    table.Add(InsuranceCommand::InpatientRegister, &Register);
    table.Add(InsuranceCommand::InpatientCancelRegistration, &CancelRegistration);
    table.Add(InsuranceCommand::UploadFees, &UploadFees);
    table.Add(InsuranceCommand::PreCheckout, &PreCheckout);
    table.Add(InsuranceCommand::InpatientSettle, &Checkout);
    table.Add(InsuranceCommand::InpatientRefund, &CancelCheckout);
}

} // namespace vx::demo
