/*
 * Resolves uncertain journal entries by asking the centre about each request and closing it
 * locally according to the State it answers. AskCentre sends a one-row TransInfo request and
 * parses State and amounts from the driver's answer. Resolve picks a branch from the result and
 * the State. Complete and Reverse lead into CloseAs, which closes the entry in the journal and
 * writes the host log. Unresolved only logs an inquiry step and leaves the entry open.
 */
#include "insurance/JournalResolver.h"

#include "errors/VxError.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

namespace vx {

namespace {

using core::InsuranceCommand;
namespace R = hostapi::ExecResult;

// The centre's State of a request (100700 / 100701).
constexpr int CentreUnknown = 0, CentreDone = 1, CentreReversed = 3;

/// The request of 100700 and 100701: one row of /Root/TransInfo.
std::string TransactionRequest(const JournalEntry& entry) {
    // Builds the single Ie row with RecordID always 1; the query and the reversal both use this
    // shape, so both identify the transaction by request id, command, visit and refunded serial.
    pugi::xml_document document;
    pugi::xml_node row = document.append_child("Root").append_child("TransInfo").append_child("Ie");
    row.append_attribute("RecordID") = "1";
    row.append_attribute("RequestId") = entry.requestId.c_str();
    row.append_attribute("Command") = std::to_string(entry.command).c_str();
    // A visit of 0 or less is sent as an empty VAC01, not as the number.
    row.append_attribute("VAC01") = entry.visit > 0 ? std::to_string(entry.visit).c_str() : "";
    row.append_attribute("IAS12") = entry.refundedSerial.c_str();
    return core::XmlText(document);
}

/// /Root/TransInfo's State of an answer; -1 when it has none.
int CentreState(const std::string& answer) {
    // Every failure gives -1: text that does not parse, a missing Root, TransInfo, Ie or State, or
    // a State that is not a number; an Ie whose State is 3 yields CentreReversed.
    pugi::xml_document document;
    if (!document.load_string(answer.c_str()))
        return -1;
    const pugi::xml_attribute state =
        document.child("Root").child("TransInfo").child("Ie").attribute("State");
    return state ? state.as_int(-1) : -1;
}

std::string Named(const JournalEntry& entry) {
    return Format("%s(请求号%s，就诊ID %d)", {Variant(MoneyCommandText(entry.command)),
                                              Variant(entry.requestId), Variant(entry.visit)});
}

std::string AmountsText(const CentreAmounts& a) {
    return Format("中心流水号=%s, 总额=%f, 统筹=%f, 账户=%f, 现金=%f",
                  {Variant(a.serial), Variant(a.total), Variant(a.fund), Variant(a.account),
                   Variant(a.cash)});
}

} // namespace

bool IsSettlementCommand(int command) {
    return command == CodeOf(InsuranceCommand::OutpatientSettle) ||
           command == CodeOf(InsuranceCommand::InpatientSettle);
}

JournalResolver::JournalResolver(data::DataPort& data, CentreCall centre, std::string clerk)
    : m_data(data), m_journal(data), m_centre(std::move(centre)), m_clerk(std::move(clerk)) {}

// The driver overwrites `xml` with its answer, so State and amounts are read from that same
// string, and only on Done; otherwise the query keeps state -1 and no amounts.
JournalResolver::Query JournalResolver::AskCentre(const JournalEntry& entry) {
    Query query;
    std::string xml = TransactionRequest(entry);
    query.result =
        m_centre(CodeOf(InsuranceCommand::QueryTransaction), entry.institution, xml, query.error);
    if (query.result == R::Done) {
        query.state = CentreState(xml);
        query.amounts = TransactionJournal::AmountsOf(xml);
    }
    return query;
}

// NothingToDo is tested before the general failure so that an interface without the query gets its
// own message; a failed query shows the driver's error text when it gave one. A reverse request
// only matters for a settlement in state 1, which goes to Reverse even without amounts; a
// non-settlement with reverse set is completed instead.
JournalResolver::Outcome JournalResolver::Resolve(const JournalEntry& entry, bool reverse) {
    const Query query = AskCentre(entry);
    if (query.result == R::NothingToDo)
        return Unresolved(entry,
                          "保险接口不提供交易查询(100700)，交易仍未确认，请与保险中心核对后处理：" +
                              Named(entry));
    if (query.result != R::Done)
        return Unresolved(entry, "查询保险中心失败，交易仍未确认：" +
                                     (query.error.empty() ? Named(entry) : query.error));
    switch (query.state) {
    case CentreDone:
        if (reverse && IsSettlementCommand(entry.command))
            return Reverse(entry, query.amounts);
        // Completion records the centre's amounts, so a done transaction without them cannot be
        // closed and stays uncertain.
        if (!query.amounts)
            return Unresolved(entry, "保险中心已办理但没有返回金额(PayInfo)，交易仍未确认：" +
                                         Named(entry));
        return Complete(entry, *query.amounts);
    case CentreUnknown:
        return CloseAs(entry, JournalEntry::NotDone, std::nullopt, "作废",
                       "保险中心没有该交易，按未办理关闭：" + Named(entry));
    case CentreReversed:
        return CloseAs(entry, JournalEntry::Reversed, query.amounts, "冲正",
                       "该交易已在保险中心冲正：" + Named(entry));
    default:
        return Unresolved(entry, "保险中心返回的交易状态无法识别，交易仍未确认：" + Named(entry));
    }
}

// Entries are resolved one at a time in the order Uncertain returns them; a raised database error
// ends the loop, and the outcomes gathered so far are not returned.
std::vector<JournalResolver::Outcome>
JournalResolver::ResolveAll(int institution, const std::set<std::string>& reverse) {
    std::vector<Outcome> outcomes;
    for (const JournalEntry& entry : m_journal.Uncertain(institution))
        outcomes.push_back(Resolve(entry, reverse.contains(entry.requestId)));
    return outcomes;
}

JournalResolver::Outcome JournalResolver::Complete(const JournalEntry& entry,
                                                   const CentreAmounts& amounts) {
    // Only an outpatient settlement has a visit record to complete; the callback captures `entry`
    // and `visitRecord` by reference and is handed to the journal's Close within this call.
    const bool visitRecord = entry.command == CodeOf(InsuranceCommand::OutpatientSettle);
    return CloseAs(entry, JournalEntry::Completed, amounts, "补记",
                   "保险中心已办理，本地补记完成：" + Named(entry) + "，" + AmountsText(amounts),
                   [&] {
                       if (visitRecord)
                           m_journal.CompleteVisitRecord(entry.registration);
                   });
}

// Sends a freshly built request, not the query's answer. After a successful reversal only state 0
// closes the entry as not done; any other State, including -1, closes it as reversed with the
// amounts of the earlier query.
JournalResolver::Outcome JournalResolver::Reverse(const JournalEntry& entry,
                                                  const std::optional<CentreAmounts>& amounts) {
    std::string xml = TransactionRequest(entry), error;
    const int result =
        m_centre(CodeOf(InsuranceCommand::ReverseTransaction), entry.institution, xml, error);
    if (result == R::NothingToDo)
        return Unresolved(entry, "保险接口不提供冲正(100701)，交易仍未确认：" + Named(entry));
    if (result != R::Done)
        return Unresolved(entry, "保险中心冲正失败，交易仍未确认：" +
                                     (error.empty() ? Named(entry) : error));
    const int state = CentreState(xml);
    if (state == CentreUnknown)
        return CloseAs(entry, JournalEntry::NotDone, std::nullopt, "作废",
                       "保险中心没有该交易，按未办理关闭：" + Named(entry));
    return CloseAs(entry, JournalEntry::Reversed, amounts, "冲正",
                   "已在保险中心冲正：" + Named(entry));
}

// The journal is closed before the host log is written, so a raised journal error leaves no log
// line. The returned entry carries the new state, and its amounts are replaced only when some were
// given.
JournalResolver::Outcome JournalResolver::CloseAs(const JournalEntry& entry, int state,
                                                  const std::optional<CentreAmounts>& amounts,
                                                  const std::string& action,
                                                  const std::string& text,
                                                  const std::function<void()>& alsoDo) {
    m_journal.Close(entry, state, amounts, action, text, m_clerk, alsoDo);
    m_data.WriteLog(3, "医保交易核对", text, "处理未确认交易");
    Outcome outcome{entry, action, text, true};
    outcome.entry.state = state;
    if (amounts)
        outcome.entry.answered = amounts;
    return outcome;
}

// Records an inquiry step in the journal and the host log and returns the entry unchanged with
// resolved false, so it is still uncertain on the next run.
JournalResolver::Outcome JournalResolver::Unresolved(const JournalEntry& entry,
                                                     const std::string& text) {
    m_journal.Log(entry.id, "查询", text, m_clerk);
    m_data.WriteLog(4, "医保交易核对", text, "处理未确认交易");
    return Outcome{entry, "查询", text, false};
}

} // namespace vx
