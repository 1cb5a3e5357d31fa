// The centre's answers about its money transactions, by the request id each money request
// carries (DemoTransactions.h): what it did with a request (100700), the reversal of a
// settlement whose answer the hospital never saw (100701), and one day's transactions of an
// institution, in totals (100702) and one by one (100703).
//
// A reversal undoes a settlement as its refund would (the account gets back what it paid, the
// bills or the stay's fees are free again, the hospital's IAS1 row is marked refunded) in one
// transaction, and is kept apart from refunds: a reversed settlement and its reversal are no
// transactions of the day.
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoExchange.h"
#include "DemoInpatient.h"
#include "DemoOutpatient.h"
#include "DemoTransactions.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "values/DateTime.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace vx::demo {

namespace {

/// The answer's TransInfo State: not held, done, done and reversed since.
constexpr int NotHeld = 0, Done = 1, Reversed = 3;

/// Where the centre keeps the transactions of a pair of money commands.
struct MoneyTable {
    InsuranceCommand settle;
    InsuranceCommand refund;
    const char* table;
    const char* visit; ///< the visit or stay column, answered as VAC01
};

constexpr MoneyTable MoneyTables[] = {
    {InsuranceCommand::OutpatientSettle, InsuranceCommand::OutpatientRefund, "DemoOutptSettle",
     "VAC01"},
    {InsuranceCommand::InpatientSettle, InsuranceCommand::InpatientRefund, "DemoInptSettle",
     "VAE01"},
};

/// An amount as these answers write it: yuan with two decimals ("426.00").
void SetYuan(pugi::xml_node row, const char* name, Currency amount) {
    std::string text = amount.Round(2).ToString();
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        text += ".00";
    else
        text.append(2 - (text.size() - dot - 1), '0');
    Set(row, name, text);
}

const MoneyTable& TableOf(int command) {
    for (const MoneyTable& table : MoneyTables)
        if (core::CodeOf(table.settle) == command || core::CodeOf(table.refund) == command)
            return table;
    throw VxError(Format("命令(%d)不是收退费命令，医保中心没有它的交易", {command}));
}

bool IsRefund(int command) {
    return core::CodeOf(TableOf(command).refund) == command;
}

/// The centre of the call with every settlement table prepared.
DemoState& TransactionState(DemoCall& call) {
    return InpatientState(call);
}

/// What a query or reversal asks about ("/Root/TransInfo").
struct TransactionRequest {
    std::string requestId;
    int command = 0;
    std::string serial; ///< IAS12, may be empty
};

TransactionRequest ReadTransactionRequest(const Exchange& request) {
    const pugi::xml_node row = request.Row("TransInfo");
    if (!row)
        throw VxError("请求缺少交易信息(/Root/TransInfo)");
    TransactionRequest asked;
    asked.requestId = RequestIdOf(request);
    if (asked.requestId.empty())
        throw VxError("请求缺少请求号(RequestId)");
    asked.command = RequiredId(row, "Command", "收退费命令(Command)");
    TableOf(asked.command);
    asked.serial = Attr(row, "IAS12");
    return asked;
}

/// One transaction as the centre holds it.
struct MoneyTransaction {
    std::string requestId;
    int command = 0;
    std::string serial;
    int visit = 0;
    int state = 0; ///< of the settlement: 1 settled, 3 refunded or reversed
    bool reversed = false;
    std::string idNumber;
    Currency total, fund, account, cash;
    std::string at;
};

/// The columns ReadTransaction reads, after the request id and the time.
std::string TransactionColumns(const MoneyTable& table) {
    return std::string("Serial, ") + table.visit +
           ", State, ReversedAt, IDNumber, Total, Fund, Account, Cash";
}

MoneyTransaction ReadTransaction(db::Query& found, int command) {
    MoneyTransaction t;
    t.command = command;
    t.requestId = found.Value(0).AsText();
    t.at = found.Value(1).AsText();
    t.serial = found.Value(2).AsText();
    t.visit = found.Value(3).AsInt();
    t.state = found.Value(4).AsInt();
    t.reversed = !found.Value(5).IsNull();
    t.idNumber = found.Value(6).AsText();
    t.total = Currency::FromScaled(found.Value(7).AsInt64());
    t.fund = Currency::FromScaled(found.Value(8).AsInt64());
    t.account = Currency::FromScaled(found.Value(9).AsInt64());
    t.cash = Currency::FromScaled(found.Value(10).AsInt64());
    return t;
}

/// The transaction of the institution that the request id names; a refund is found by the
/// refund's own id. A serial in the request must be the settlement's.
std::optional<MoneyTransaction> FindTransaction(DemoState& state, int institution,
                                                const TransactionRequest& asked) {
    const MoneyTable& table = TableOf(asked.command);
    const bool refund = IsRefund(asked.command);
    db::Query find(state.Db());
    find.SetText(state.Sql(
        std::string("select ") + (refund ? "RefundRequestId, RefundAt, " : "RequestId, At, ") +
        TransactionColumns(table) + " from {" + table.table + "} where IAA01 = :IAA01 and " +
        (refund ? "RefundRequestId = :RequestId and RefundAt is not null"
                : "RequestId = :RequestId") +
        " and (:Serial = '' or Serial = :Serial) order by Serial"));
    find.SetParam("IAA01", Variant(institution))
        .SetParam("RequestId", Variant(asked.requestId))
        .SetParam("Serial", Variant(asked.serial));
    find.Open();
    if (!find.Next())
        return std::nullopt;
    return ReadTransaction(find, asked.command);
}

void AnswerTransaction(Exchange& request, int answerState, const MoneyTransaction* found) {
    Set(request.AnswerRow("TransInfo"), "State", answerState);
    if (!found)
        return;
    pugi::xml_node pay = request.AnswerRow("PayInfo");
    Set(pay, "IAS12", found->serial);
    Set(pay, "IAS31", IsRefund(found->command) ? 3 : found->state);
    SetYuan(pay, "IAS37", found->total);
    SetYuan(pay, "IAS45", found->fund);
    SetYuan(pay, "IAS46", found->account);
    SetYuan(pay, "IAS40", found->cash);
    Set(pay, "IsSuccess", 1);
}

int QueryTransaction(DemoCall& call) {
    Exchange request(call.xml);
    const TransactionRequest asked = ReadTransactionRequest(request);
    DemoState& state = TransactionState(call);
    const std::optional<MoneyTransaction> found = FindTransaction(state, call.institution, asked);
    AnswerTransaction(request,
                      !found            ? NotHeld
                      : found->reversed ? Reversed
                                        : Done,
                      found ? &*found : nullptr);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// Marks the settlement reversed unless it is refunded or reversed already: the one update that
/// checks and changes the state, so of several reversals at once exactly one goes through.
bool ClaimReversal(DemoState& state, int institution, const MoneyTable& table,
                   const std::string& serial) {
    db::Query claim(state.Db());
    claim.SetText(state.Sql(std::string("update {") + table.table +
                            "} set State = 3, ReversedAt = :At where IAA01 = :IAA01 and "
                            "Serial = :Serial and State = 1"));
    claim.SetParam("At", Variant(NowText()))
        .SetParam("IAA01", Variant(institution))
        .SetParam("Serial", Variant(serial));
    return claim.ExecSQL() == 1;
}

/// What the settlement took goes back: the account's share, the bills or the stay's fees, and
/// the hospital's row becomes refunded.
void UndoSettlement(DemoState& state, int institution, const MoneyTable& table,
                    const MoneyTransaction& settlement) {
    DemoPersons(state).Credit(settlement.idNumber, settlement.account);
    if (table.settle == InsuranceCommand::OutpatientSettle) {
        db::Query bills(state.Db());
        bills.SetText(
            state.Sql("update {DemoOutptSettleBill} set State = 3 where Serial = :Serial"));
        bills.SetParam("Serial", Variant(settlement.serial));
        bills.ExecSQL();
    } else if (state.ReachesHospital()) {
        ReleaseHospitalFees(state.Db(), institution, settlement.serial);
    }
    if (state.ReachesHospital())
        MarkHospitalSettlementRefunded(state.Db(), institution, settlement.serial);
}

int ReverseTransaction(DemoCall& call) {
    Exchange request(call.xml);
    const TransactionRequest asked = ReadTransactionRequest(request);
    if (IsRefund(asked.command))
        throw VxError("退费交易不能冲正，请重新结算");
    const MoneyTable& table = TableOf(asked.command);
    DemoState& state = TransactionState(call);
    db::Transaction transaction(state.Db());
    std::optional<MoneyTransaction> found = FindTransaction(state, call.institution, asked);
    if (!found) {
        AnswerTransaction(request, NotHeld, nullptr);
        call.xml = request.Text();
        return hostapi::ExecResult::Done;
    }
    const bool claimed = ClaimReversal(state, call.institution, table, found->serial);
    if (claimed)
        UndoSettlement(state, call.institution, table, *found);
    // As it stands now: another workstation may have reversed or refunded it meanwhile.
    found = FindTransaction(state, call.institution, asked);
    if (!found || !found->reversed)
        throw VxError("该结算(流水号" + (found ? found->serial : asked.serial) +
                      ")已在医保中心退费，不能冲正");
    transaction.Commit();
    AnswerTransaction(request, Reversed, &*found);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// The day a reconciliation request names ("/Root/ReconInfo" Date, "YYYY-MM-DD").
std::string DayOf(const Exchange& request) {
    const std::string day = Attr(request.Row("ReconInfo"), "Date");
    const std::optional<DateTime> parsed = DateTime::Parse(day);
    if (day.size() != 10 || !parsed || parsed->ToDateText() != day)
        throw VxError("对账日期(ReconInfo/Date)应为YYYY-MM-DD格式的日期: " + day);
    return day;
}

/// The institution's transactions of the day: settlements made that day and refunds made that
/// day, without reversed settlements. Settlements taken over from the hospital's records were
/// not made here (their time is when the centre started); their refunds later were.
std::vector<MoneyTransaction> TransactionsOfDay(DemoState& state, int institution,
                                                const std::string& day) {
    std::vector<MoneyTransaction> list;
    for (const MoneyTable& table : MoneyTables) {
        for (const bool refund : {false, true}) {
            const char* at = refund ? "RefundAt" : "At";
            db::Query find(state.Db());
            find.SetText(state.Sql(
                std::string("select ") + (refund ? "RefundRequestId, " : "RequestId, ") + at +
                ", " + TransactionColumns(table) + " from {" + table.table +
                "} where IAA01 = :IAA01 and substr(" + at +
                ", 1, 10) = :Day and ReversedAt is null" + (refund ? "" : " and TakenOver = 0")));
            find.SetParam("IAA01", Variant(institution)).SetParam("Day", Variant(day));
            find.Open();
            while (find.Next())
                list.push_back(
                    ReadTransaction(find, core::CodeOf(refund ? table.refund : table.settle)));
        }
    }
    std::sort(list.begin(), list.end(), [](const MoneyTransaction& a, const MoneyTransaction& b) {
        return std::tie(a.at, a.command, a.serial) < std::tie(b.at, b.command, b.serial);
    });
    return list;
}

/// An answer section emptied of rows, present even when the day had none.
pugi::xml_node EmptySection(Exchange& request, const char* section) {
    pugi::xml_node node = request.AnswerRow(section).parent();
    node.remove_children();
    return node;
}

pugi::xml_node AppendRow(pugi::xml_node section, int number) {
    pugi::xml_node row = section.append_child("Ie");
    Set(row, "RecordID", number);
    return row;
}

/// The four amounts of a details or totals row, in yuan.
void SetAmounts(pugi::xml_node row, Currency total, Currency fund, Currency account,
                Currency cash) {
    SetYuan(row, "Total", total);
    SetYuan(row, "Fund", fund);
    SetYuan(row, "Account", account);
    SetYuan(row, "Cash", cash);
}

int DailyDetails(DemoCall& call) {
    Exchange request(call.xml);
    const std::string day = DayOf(request);
    DemoState& state = TransactionState(call);
    pugi::xml_node details = EmptySection(request, "Details");
    int number = 0;
    for (const MoneyTransaction& t : TransactionsOfDay(state, call.institution, day)) {
        pugi::xml_node row = AppendRow(details, ++number);
        Set(row, "RequestId", t.requestId);
        Set(row, "Command", t.command);
        Set(row, "IAS12", t.serial);
        Set(row, "VAC01", t.visit);
        SetAmounts(row, t.total, t.fund, t.account, t.cash);
        Set(row, "At", t.at);
    }
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int DailyTotals(DemoCall& call) {
    Exchange request(call.xml);
    const std::string day = DayOf(request);
    DemoState& state = TransactionState(call);
    struct Sum {
        int count = 0;
        Currency total, fund, account, cash;
    };
    std::map<int, Sum> sums;
    for (const MoneyTransaction& t : TransactionsOfDay(state, call.institution, day)) {
        Sum& sum = sums[t.command];
        ++sum.count;
        sum.total += t.total;
        sum.fund += t.fund;
        sum.account += t.account;
        sum.cash += t.cash;
    }
    pugi::xml_node totals = EmptySection(request, "Totals");
    int number = 0;
    for (const auto& [command, sum] : sums) {
        pugi::xml_node row = AppendRow(totals, ++number);
        Set(row, "Command", command);
        Set(row, "Count", sum.count);
        SetAmounts(row, sum.total, sum.fund, sum.account, sum.cash);
    }
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

} // namespace

void AddTransactionCommands(CommandTable& table) {
    table.Add(InsuranceCommand::QueryTransaction, &QueryTransaction);
    table.Add(InsuranceCommand::ReverseTransaction, &ReverseTransaction);
    table.Add(InsuranceCommand::DailyTotals, &DailyTotals);
    table.Add(InsuranceCommand::DailyDetails, &DailyDetails);
}

} // namespace vx::demo
