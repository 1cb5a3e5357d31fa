/*
 * Keeps the uncertain journal entries in two forms: m_entries as the journal returns them, and
 * kbmIBJ1 as the rows the grid shows, linked through IBJ01. Each command finds the entry behind
 * the current row and has JournalResolver settle it through the centre. It then stores the outcome
 * text by request id, reloads the list from the journal and shows the text. Outcomes are held in
 * m_outcomes, so a row that is still uncertain after a reload keeps its latest result in the
 * Outcome column.
 */
#include "windows/uncertain/UncertainLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"

namespace vx::uncertain {

namespace {

// Turns the centre into the resolver's callback: the int code is cast to a command and the result
// is cast back to an int. The error text is filled in only for results other than Done and
// NotProvided; those two leave `error` as the caller passed it. The centre is captured by
// reference, so it must outlive the resolver.
JournalResolver::CentreCall CentreOf(windows::InsuranceCentre& centre) {
    return [&centre](int code, int institution, std::string& xml, std::string& error) {
        const core::CommandResult result =
            centre.Execute(static_cast<core::InsuranceCommand>(code), institution, xml);
        if (result != core::CommandResult::Done && result != core::CommandResult::NotProvided)
            error = centre.LastError();
        return static_cast<int>(result);
    };
}

} // namespace

UncertainLogic::UncertainLogic(const windows::ClerkUi& ui, windows::InsuranceCentre& centre,
                               data::DataPort& data, std::string clerk)
    : m_context(data, centre, ui, Caption), m_resolver(data, CentreOf(centre), std::move(clerk)),
      m_journal(data) {
    CreateList();
}

// Runs once, from the constructor; the table is opened here so that Load can append rows to it.
void UncertainLogic::CreateList() {
    kbmIBJ1.AddField("IBJ01", FieldType::Integer).SetDisplayLabel("ID");
    kbmIBJ1.AddField("IAA01", FieldType::Integer).SetDisplayLabel("保险机构");
    kbmIBJ1.AddField("IBJ02", FieldType::String, 40).SetDisplayLabel("请求号");
    kbmIBJ1.AddField("IBJ03", FieldType::Integer).SetDisplayLabel("命令");
    kbmIBJ1.AddField("CommandName", FieldType::String, 20).SetDisplayLabel("业务");
    kbmIBJ1.AddField("VAA07", FieldType::Integer).SetDisplayLabel("就诊ID");
    kbmIBJ1.AddField("StateName", FieldType::String, 40).SetDisplayLabel("状态");
    kbmIBJ1.AddField("IBJ10", FieldType::DateTime).SetDisplayLabel("发送时间");
    kbmIBJ1.AddField("IBJ05", FieldType::Currency).SetDisplayLabel("请求金额");
    kbmIBJ1.AddField("BCE03", FieldType::String, 20).SetDisplayLabel("操作员");
    kbmIBJ1.AddField("Outcome", FieldType::String, 1000).SetDisplayLabel("处理结果");
    kbmIBJ1.Open();
}

// Each call rebuilds the whole list from the journal and then puts the cursor on the first row,
// which may not be the row the clerk had selected.
void UncertainLogic::Load(int chosen) {
    institution = chosen;
    m_entries = m_journal.Uncertain(institution);
    vx::ControlsOff quiet(kbmIBJ1);
    kbmIBJ1.EmptyTable();
    for (const JournalEntry& e : m_entries) {
        kbmIBJ1.Append();
        kbmIBJ1.SetFieldValue("IBJ01", Variant(e.id));
        kbmIBJ1.SetFieldValue("IAA01", Variant(e.institution));
        kbmIBJ1.SetFieldValue("IBJ02", Variant(e.requestId));
        kbmIBJ1.SetFieldValue("IBJ03", Variant(e.command));
        kbmIBJ1.SetFieldValue("CommandName", Variant(MoneyCommandText(e.command)));
        kbmIBJ1.SetFieldValue("VAA07", Variant(e.visit));
        kbmIBJ1.SetFieldValue("StateName", Variant(JournalStateText(e.state)));
        kbmIBJ1.SetFieldValue("IBJ10", Variant(e.sentAt));
        // A missing requested amount is stored as an empty Variant, so the cell shows blank, not
        // zero.
        kbmIBJ1.SetFieldValue("IBJ05", e.requested ? Variant(*e.requested) : Variant());
        kbmIBJ1.SetFieldValue("BCE03", Variant(e.clerk));
        // Only entries already resolved in this window have an outcome text; every other row
        // leaves Outcome unset.
        if (const auto found = m_outcomes.find(e.requestId); found != m_outcomes.end())
            kbmIBJ1.SetFieldValue("Outcome", Variant(found->second));
        kbmIBJ1.Post();
    }
    kbmIBJ1.First();
}

// Looks the entry up by the current row's IBJ01, not by row position. An empty list and an id that
// is not in m_entries both throw the same message.
const JournalEntry& UncertainLogic::CurrentEntry() const {
    if (!data::Loaded(kbmIBJ1))
        throw VxError("没有选择未确认的医保交易！");
    const int id = data::CurrentInt(kbmIBJ1, "IBJ01");
    for (const JournalEntry& entry : m_entries)
        if (entry.id == id)
            return entry;
    throw VxError("没有选择未确认的医保交易！");
}

// The outcome is recorded before it is returned, so the Load that follows shows it in the Outcome
// column.
std::string UncertainLogic::ResolveOne(const JournalEntry& entry, bool reverse) {
    const JournalResolver::Outcome outcome = m_resolver.Resolve(entry, reverse);
    m_outcomes[entry.requestId] = outcome.text;
    return outcome.text;
}

void UncertainLogic::ResolveCurrent() {
    // A copy, because Load replaces m_entries and would leave a reference to the old entry
    // dangling.
    const JournalEntry entry = CurrentEntry();
    const std::string text = ResolveOne(entry, false);
    Load(institution);
    m_context.Inform(text);
}

void UncertainLogic::ReverseCurrent() {
    const JournalEntry entry = CurrentEntry();
    // Only settlements can be reversed; refunds have to go through 查询处理.
    if (!IsSettlementCommand(entry.command))
        throw VxError("只有结算交易可以冲正，退费交易请查询处理！");
    // A No returns before anything is sent to the centre, and the list is not reloaded.
    if (!m_context.Confirm(Format("请确认是否要在保险中心冲正%s(请求号%s，就诊ID %d)？"
                                  "冲正后该笔结算在中心作废，需要时请重新结算。",
                                  {Variant(MoneyCommandText(entry.command)),
                                   Variant(entry.requestId), Variant(entry.visit)})))
        return;
    const std::string text = ResolveOne(entry, true);
    Load(institution);
    m_context.Inform(text);
}

// If any entry throws, the loop stops there. Entries settled before it keep their texts in
// m_outcomes, but the list is not reloaded and no message is shown.
void UncertainLogic::ResolveAll() {
    if (m_entries.empty())
        throw VxError("没有未确认的医保交易！");
    std::string texts;
    const std::vector<JournalEntry> entries = m_entries;
    for (const JournalEntry& entry : entries)
        texts += (texts.empty() ? "" : "\r\n") + ResolveOne(entry, false);
    Load(institution);
    m_context.Inform(texts);
}

} // namespace vx::uncertain
