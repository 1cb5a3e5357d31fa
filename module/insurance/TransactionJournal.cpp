/*
 * Implements the money-request journal over a DataPort. Open reads what the request names (visit,
 * registration, amount, refunded serial) from its XML, inserts the row through SqlOpen, and stamps
 * the new request id into /Root/TransInfo before the caller sends anything. RecordAnswer and Close
 * later write the outcome through SqlRecordAnswer. The static helpers read and mark the TransInfo
 * row and the first PayInfo row without touching the database. EntryOf and EntriesOf turn journal
 * query rows back into JournalEntry values for Uncertain and Entry.
 */
#include "insurance/TransactionJournal.h"

#include "commands/InsuranceCommands.h"
#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <cstdio>
#include <random>

namespace vx {

namespace {

using core::InsuranceCommand;
using Params = std::map<std::string, Variant>;

// The request id and the LocalSave flag live in the first row of this section.
constexpr const char* TransInfo = "TransInfo";

/// The first row of /Root/`section`; empty when there is none.
pugi::xml_node FirstRow(const pugi::xml_document& document, const char* section) {
    // In pugixml, child() on a missing node yields an empty node, so a missing Root, section or
    // row all end as an empty node without a check at each step.
    return document.child("Root").child(section).child("Ie");
}

/// The first row of /Root/TransInfo, made when missing; empty when there is no Root.
pugi::xml_node TransInfoRow(pugi::xml_document& document) {
    pugi::xml_node root = document.child("Root");
    if (!root)
        return {};
    pugi::xml_node section = root.child(TransInfo);
    if (!section)
        section = root.append_child(TransInfo);
    pugi::xml_node row = section.child("Ie");
    if (!row) {
        row = section.append_child("Ie");
        row.append_attribute("RecordID") = "1";
    }
    return row;
}

// Overwrites an existing attribute instead of appending a second one of the same name, so stamping
// a request id twice still leaves one RequestId.
void SetAttribute(pugi::xml_node row, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = row.attribute(name);
    if (!attribute)
        attribute = row.append_attribute(name);
    attribute = value.c_str();
}

bool Parse(pugi::xml_document& document, const std::string& xml) {
    // Text counts as a document only when it parses and has a Root element; a well-formed document
    // with another root is treated like unparsable text.
    return document.load_string(xml.c_str()) && document.child("Root");
}

/// The first value of `name` among the rows of the sections, in order; empty when none has it.
std::string FirstAttribute(const pugi::xml_document& document,
                           std::initializer_list<const char*> sections, const char* name) {
    // Sections are tried in the listed order and the first non-empty value wins: with IAR1's VAA07
    // missing and CheckoutInfo's VAA07="57", the result is "57". as_string(nullptr) gives null for
    // a missing attribute, so missing and empty values both fall through.
    for (const char* section : sections)
        if (const char* value = FirstRow(document, section).attribute(name).as_string(nullptr);
            value && *value)
            return value;
    return {};
}

// Accepts only text that is wholly a positive integer fitting in 32 bits. "42" gives 42, while
// "42x" (2 of 3 characters used), "0", "-5", "" (stoll throws) and "3000000000" all give 0, so 0
// always means no id.
int IdOf(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        return used == text.size() && value > 0 && value <= INT32_MAX ? int(value) : 0;
    } catch (...) {
        return 0;
    }
}

// An id of 0 goes to the database as null rather than 0; AmountOrNull does the same for an absent
// amount.
Variant IdOrNull(int id) {
    return id > 0 ? Variant(id) : Variant();
}

Variant AmountOrNull(const std::optional<Currency>& amount) {
    return amount ? Variant(*amount) : Variant();
}

/// What the request says about itself: visit, insured visit record, amount, refunded serial.
void ReadRequest(const std::string& xml, JournalEntry& entry) {
    pugi::xml_document document;
    // Unparsable text leaves the entry's fields at their defaults, so Open still records the
    // request with a null visit, registration and amount.
    if (!Parse(document, xml))
        return;
    // The visit is looked for as VAA07 first, then as VAC01, then as RegInfo's VAE01; each
    // fallback runs only while the earlier lookups gave 0.
    entry.visit = IdOf(FirstAttribute(document, {"IAR1", "CheckoutInfo", "RefundInfo"}, "VAA07"));
    if (entry.visit == 0)
        entry.visit = IdOf(FirstAttribute(document, {"CheckoutInfo", "RefundInfo"}, "VAC01"));
    if (entry.visit == 0)
        entry.visit = IdOf(FirstAttribute(document, {"RegInfo"}, "VAE01"));
    entry.registration = IdOf(FirstAttribute(document, {"IAR1"}, "IAR01"));
    entry.requested = Currency::Parse(FirstAttribute(document, {"PayInfo"}, "IAS37"));
    entry.refundedSerial = FirstAttribute(document, {"PayInfo", "RefundInfo"}, "IAS12");
}

std::optional<Currency> OptionalAmount(const vx::Field& field) {
    return field.IsNull() ? std::nullopt : std::optional<Currency>(field.AsCurrency());
}

// Reads the table's current row, which the caller positions. Centre amounts exist only when IBJ06
// (the total) is non-null, and their serial is taken from IAS12, the same column as
// refundedSerial.
JournalEntry EntryOf(const vx::MemTable& rows) {
    JournalEntry e;
    e.id = data::CurrentInt(rows, "IBJ01");
    e.institution = data::CurrentInt(rows, "IAA01");
    e.requestId = data::CurrentText(rows, "IBJ02");
    e.command = data::CurrentInt(rows, "IBJ03");
    e.visit = data::CurrentInt(rows, "VAA07");
    e.registration = data::CurrentInt(rows, "IAR01");
    e.state = data::CurrentInt(rows, "IBJ04");
    e.requested = OptionalAmount(rows.FieldByName("IBJ05"));
    e.refundedSerial = data::CurrentText(rows, "IAS12");
    if (!rows.FieldByName("IBJ06").IsNull())
        e.answered = CentreAmounts{e.refundedSerial, rows.FieldByName("IBJ06").AsCurrency(),
                                   rows.FieldByName("IBJ07").AsCurrency(),
                                   rows.FieldByName("IBJ08").AsCurrency(),
                                   rows.FieldByName("IBJ09").AsCurrency()};
    e.sentAt = rows.FieldByName("IBJ10").AsDateTime();
    // A null IBJ12 leaves result unset, which tells an entry whose driver never answered apart
    // from one that has a result.
    if (!rows.FieldByName("IBJ12").IsNull())
        e.result = rows.FieldByName("IBJ12").AsInteger();
    e.clerk = data::CurrentText(rows, "BCE03");
    return e;
}

std::vector<JournalEntry> EntriesOf(vx::MemTable& rows) {
    std::vector<JournalEntry> entries;
    // Starts from the first row and stops at once when data::Loaded reports false.
    for (rows.First(); data::Loaded(rows) && !rows.Eof(); rows.Next())
        entries.push_back(EntryOf(rows));
    return entries;
}

// Builds the SqlRecordAnswer parameters for both RecordAnswer and Close. Without amounts, the
// serial falls back to the entry's refundedSerial and the four amounts go as null. IBJ11 gets the
// current time only when closed, so an uncertain entry keeps it null.
Params AnswerParams(const JournalEntry& entry, int state, const std::optional<CentreAmounts>& a,
                    std::optional<int> result, bool closed) {
    return {{"IBJ01", Variant(entry.id)},
            {"IBJ04", Variant(state)},
            {"IAS12", a ? Variant(a->serial) : Variant(entry.refundedSerial)},
            {"IBJ06", a ? Variant(a->total) : Variant()},
            {"IBJ07", a ? Variant(a->fund) : Variant()},
            {"IBJ08", a ? Variant(a->account) : Variant()},
            {"IBJ09", a ? Variant(a->cash) : Variant()},
            {"IBJ11", closed ? Variant(DateTime::Now()) : Variant()},
            {"IBJ12", result ? Variant(*result) : Variant()}};
}

} // namespace

std::string JournalStateText(int state) {
    switch (state) {
    case JournalEntry::Sent:
        return "已发送，未应答";
    case JournalEntry::Answered:
        return "中心已应答，本地未保存";
    case JournalEntry::Completed:
        return "已完成";
    case JournalEntry::NotDone:
        return "中心未办理";
    case JournalEntry::Reversed:
        return "已冲正";
    default:
        // Unknown states show their number, e.g. state 7 gives 未知状态7.
        return "未知状态" + std::to_string(state);
    }
}

std::string MoneyCommandText(int command) {
    const std::string_view name = core::MoneyCommandName(command);
    // An empty name falls back to the plain number, e.g. "100001".
    return name.empty() ? std::to_string(command) : std::string(name);
}

JournalEntry TransactionJournal::Open(int command, int institution, std::string& xml,
                                      const std::string& clerk) {
    JournalEntry entry;
    entry.command = command;
    entry.institution = institution;
    entry.requestId = NewRequestId();
    entry.clerk = clerk;
    // The request's own fields are read before the insert, so the row carries its visit,
    // registration and amount.
    ReadRequest(xml, entry);
    vx::MemTable key;
    try {
        m_data.BoundRows(SqlOpen,
                         {{"IAA01", Variant(institution)},
                          {"IBJ02", Variant(entry.requestId)},
                          {"IBJ03", Variant(command)},
                          {"VAA07", IdOrNull(entry.visit)},
                          {"IAR01", IdOrNull(entry.registration)},
                          {"IBJ05", AmountOrNull(entry.requested)},
                          {"BCE03", Variant(clerk.substr(0, 20))}},
                         key, "记录医保收退费请求");
    } catch (const std::exception& error) {
        // Any failure of the insert becomes a VxError whose text says the transaction was not
        // sent; the caller must not send the request after this throw.
        throw VxError(std::string("无法记录医保收退费请求，本次交易未发送：") + error.what());
    }
    // SqlOpen hands back the new row's key as IBJ01 in key's first row.
    key.First();
    entry.id = data::CurrentInt(key, "IBJ01");
    entry.sentAt = DateTime::Now();
    pugi::xml_document document;
    // The request id and command code are stamped only into a parsable document; other text goes
    // out unchanged.
    if (Parse(document, xml)) {
        pugi::xml_node row = TransInfoRow(document);
        SetAttribute(row, "RequestId", entry.requestId);
        SetAttribute(row, "Command", std::to_string(command));
        xml = core::XmlText(document);
    }
    return entry;
}

void TransactionJournal::RecordAnswer(JournalEntry& entry, int result, const std::string& answer,
                                      bool callerCloses) {
    namespace R = hostapi::ExecResult;
    // The result is kept whatever it is, so a result that leaves the entry uncertain is still
    // noted.
    entry.result = result;
    // Done stores the centre's amounts. With callerCloses the entry stays Answered, still
    // uncertain, until CompleteAnswered runs inside the caller's save.
    if (result == R::Done) {
        entry.answered = AmountsOf(answer);
        entry.state = callerCloses ? JournalEntry::Answered : JournalEntry::Completed;
    } else if (result == R::NothingToDo || result == R::NotHandled || result == R::Failed) {
        entry.state = JournalEntry::NotDone;
    }
    m_data.BoundExecute(
        SqlRecordAnswer,
        AnswerParams(entry, entry.state, entry.answered, result, !entry.Uncertain()),
        "记录医保收退费应答");
}

void TransactionJournal::CompleteAnswered(const std::string& requestId) {
    // Keyed by the request id (IBJ02), not by the entry id.
    m_data.BoundExecute(SqlCompleteAnswered, {{"IBJ02", Variant(requestId)}},
                        "本地保存完成，关闭医保收退费请求");
}

void TransactionJournal::Close(const JournalEntry& entry, int state,
                               const std::optional<CentreAmounts>& amounts,
                               const std::string& action, const std::string& outcome,
                               const std::string& clerk, const std::function<void()>& alsoDo) {
    // alsoDo runs first inside the same transaction as the state update and the log step.
    m_data.RunInTransaction([&] {
        if (alsoDo)
            alsoDo();
        m_data.BoundExecute(
            SqlRecordAnswer,
            AnswerParams(entry, state, amounts ? amounts : entry.answered, entry.result, true),
            "关闭未确认的医保收退费请求");
        Log(entry.id, action, outcome, clerk);
    });
}

void TransactionJournal::CompleteVisitRecord(int registration) {
    // A registration of 0 or less, meaning the request named none, writes nothing.
    if (registration > 0)
        m_data.BoundExecute(SqlCompleteVisit, {{"IAR01", Variant(registration)}},
                            "补记门诊收费医保登记为已结算");
}

void TransactionJournal::Log(int entryId, const std::string& action, const std::string& outcome,
                             const std::string& clerk) {
    vx::MemTable key;
    // The outcome is cut to 1000 characters and the clerk name to 20 before binding.
    m_data.BoundRows(SqlLog,
                     {{"IBJ01", Variant(entryId)},
                      {"IBJ13", Variant(action)},
                      {"IBJ14", Variant(outcome.substr(0, 1000))},
                      {"BCE03", Variant(clerk.substr(0, 20))}},
                     key, "记录未确认交易的处理");
}

std::vector<JournalEntry> TransactionJournal::Uncertain(int institution) {
    vx::MemTable rows;
    m_data.BoundRows(SqlUncertain, {{"IAA01", Variant(institution)}}, rows, "未确认的医保收退费");
    return EntriesOf(rows);
}

std::vector<std::string> TransactionJournal::UncertainOfVisit(int institution, int visit,
                                                              int command) {
    // Outpatient visits and inpatient stays are numbered apart: each is asked of its own pair.
    const bool inpatient = command == CodeOf(InsuranceCommand::InpatientSettle) ||
                           command == CodeOf(InsuranceCommand::InpatientRefund);
    // For example, InpatientRefund is checked against the InpatientSettle and InpatientRefund
    // pair; any other command, including a non-money one, is checked against the outpatient pair.
    const InsuranceCommand settle =
        inpatient ? InsuranceCommand::InpatientSettle : InsuranceCommand::OutpatientSettle;
    const InsuranceCommand refund =
        inpatient ? InsuranceCommand::InpatientRefund : InsuranceCommand::OutpatientRefund;
    vx::MemTable rows;
    m_data.BoundRows(SqlUncertainOfVisit,
                     {{"IAA01", Variant(institution)},
                      {"VAA07", Variant(visit)},
                      {"C1", Variant(CodeOf(settle))},
                      {"C2", Variant(CodeOf(refund))}},
                     rows, "就诊的未确认医保收退费");
    std::vector<std::string> ids;
    for (rows.First(); data::Loaded(rows) && !rows.Eof(); rows.Next())
        ids.push_back(data::CurrentText(rows, "IBJ02"));
    return ids;
}

void TransactionJournal::RefuseWhileUncertain(int institution, int visit, int command) {
    // A visit of 0 or less means the request named none, so nothing is checked.
    if (visit <= 0)
        return;
    const std::vector<std::string> open = UncertainOfVisit(institution, visit, command);
    if (open.empty())
        return;
    // All open requests block, but the message names only the first request id.
    throw VxError(
        Format("该就诊(ID %d)有结果尚未确认的医保收退费(请求号%s)，保险中心可能已经办理。"
               "请先在“医疗保险门诊病人收费记录查询”窗口点击“未确认交易”与保险中心核对处理，"
               "以免重复收退费！",
               {Variant(visit), Variant(open.front())}));
}

// Uses the same lookup order as Open; unparsable text gives 0.
int TransactionJournal::VisitOf(const std::string& xml) {
    JournalEntry entry;
    ReadRequest(xml, entry);
    return entry.visit;
}

std::optional<JournalEntry> TransactionJournal::Entry(int id) {
    vx::MemTable rows;
    m_data.BoundRows(SqlEntry, {{"IBJ01", Variant(id)}}, rows, "医保收退费请求");
    // Only the first row is used; when none is loaded the id is unknown and the result is nullopt.
    rows.First();
    if (!data::Loaded(rows))
        return std::nullopt;
    return EntryOf(rows);
}

std::string TransactionJournal::RequestIdOf(const std::string& xml) {
    pugi::xml_document document;
    if (!Parse(document, xml))
        return {};
    // as_string() gives "" when the section, row or attribute is missing.
    return FirstRow(document, TransInfo).attribute("RequestId").as_string();
}

void TransactionJournal::StampRequestId(std::string& xml, const std::string& requestId) {
    pugi::xml_document document;
    if (!Parse(document, xml))
        return;
    // Creates the TransInfo section and row when missing; text without a Root is left as it is.
    // AskToCloseWithOwnSave does the same.
    SetAttribute(TransInfoRow(document), "RequestId", requestId);
    xml = core::XmlText(document);
}

void TransactionJournal::AskToCloseWithOwnSave(std::string& xml) {
    pugi::xml_document document;
    if (!Parse(document, xml))
        return;
    SetAttribute(TransInfoRow(document), "LocalSave", "1");
    xml = core::XmlText(document);
}

bool TransactionJournal::CallerCloses(const std::string& xml) {
    pugi::xml_document document;
    // Only the exact value "1" counts; a missing attribute reads as "" and gives false.
    return Parse(document, xml) &&
           std::string(FirstRow(document, TransInfo).attribute("LocalSave").as_string()) == "1";
}

std::optional<CentreAmounts> TransactionJournal::AmountsOf(const std::string& answer) {
    pugi::xml_document document;
    if (!Parse(document, answer))
        return std::nullopt;
    const pugi::xml_node pay = FirstRow(document, "PayInfo");
    const std::optional<Currency> total = Currency::Parse(pay.attribute("IAS37").as_string());
    // Without a PayInfo row or a parsable IAS37 total there are no amounts at all. The other three
    // amounts become zero when missing or unparsable, e.g. IAS37="100.00" with no IAS40 gives cash
    // 0.
    if (!pay || !total)
        return std::nullopt;
    auto amount = [&](const char* name) {
        return Currency::Parse(pay.attribute(name).as_string()).value_or(Currency());
    };
    return CentreAmounts{pay.attribute("IAS12").as_string(), *total, amount("IAS45"),
                         amount("IAS46"), amount("IAS40")};
}

std::string TransactionJournal::NewRequestId() {
    // The function-local static device is set up once. Sixteen random bytes, each printed as two
    // lowercase hex digits, give 32 characters; digits holds two digits plus the terminator.
    static std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string id;
    char digits[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", byte(device));
        id += digits;
    }
    return id;
}

} // namespace vx
