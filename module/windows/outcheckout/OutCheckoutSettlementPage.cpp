/*
 * Gathers a patient's outpatient checkouts into kbmVAK1, shows the current checkout's details in
 * kbmVAJ1, and settles the ticked checkouts with the insurance centre in one request. A search
 * picks a registration between settleStart and settleEnd. It either replaces the list, fixing
 * m_settlePatient and m_visitId, or appends another visit's checkouts of the same patient. Settle
 * runs CheckSettlement, CollectBills and RefuseBills before anything is saved, then saves the
 * visit record, sends, reads the amounts and records the settlement in one transaction.
 * m_settledBills holds bills the centre may have settled, so a later attempt refuses them.
 */
#include "windows/outcheckout/OutCheckoutSettlementPage.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "insurance/TransactionJournal.h"
#include "records/TOutCheckoutParam.h"
#include "records/TOutptRegParam.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/ScopedFlag.h"
#include "windows/outcheckout/OutCheckoutSupport.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <cctype>

using vx::VxError;
using vx::data::CurrentInt;
using vx::data::CurrentText;
using vx::data::Loaded;

namespace vx::outcheckout {
namespace {

/// Copies every column `target` has from the current row of `source` into a new row.
void AppendCurrentRow(const vx::MemTable& source, vx::MemTable& target) {
    // Copied rows always start unticked, whatever the source's Selected holds. Source columns the
    // target lacks are dropped.
    target.Append();
    for (int i = 0; i < source.FieldCount(); ++i) {
        const vx::Field& from = source.Fields(i);
        if (target.FindField(from.Name()))
            target.SetFieldValue(from.Name(), from.Value());
    }
    if (target.FindField("Selected"))
        target.SetFieldValue("Selected", vx::Variant(false));
    target.Post();
}

/// "1,2,3".
std::string Joined(const std::vector<int>& ids) {
    // An empty list gives "", and ids 1, 2, 3 give "1,2,3".
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

} // namespace

// Replaces every V_VAJ_FULL and V_VAI_FULL, ignoring case, with VAJ1 and VAI1 for PARTS 1 or
// VAJ1_2 and VAI1_2 for PARTS 2; any other PARTS keeps the text. Positions found in the lowered
// copy are valid in the original because tolower keeps the length. For example, "from v_vaj_full
// j" with parts 2 becomes "from VAJ1_2 j".
std::string DetailTablesFor(const std::string& text, int parts) {
    if (parts != 1 && parts != 2)
        return text;
    const std::pair<const char*, const char*> swaps[] = {
        {"V_VAJ_FULL", parts == 1 ? "VAJ1" : "VAJ1_2"},
        {"V_VAI_FULL", parts == 1 ? "VAI1" : "VAI1_2"}};
    std::string result = text;
    for (const auto& [from, to] : swaps) {
        std::string lower = result;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::string key = from;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::string out;
        std::size_t start = 0;
        // start moves past each match, so inserted text is never searched again and matches cannot
        // overlap.
        for (std::size_t at = lower.find(key); at != std::string::npos;
             at = lower.find(key, start)) {
            out.append(result, start, at - start).append(to);
            start = at + key.size();
        }
        out.append(result, start, std::string::npos);
        result = std::move(out);
    }
    return result;
}

SettlementPage::SettlementPage(const Context& context, vx::MemTable& institutions)
    : m_context(context), m_insured(context, Page::Settlement, institutions) {
    // The scroll handler runs inside the context's guard, so a failing detail load becomes a
    // message for the clerk.
    kbmVAK1.Handlers().afterScroll = [this](vx::MemTable&) {
        m_context.Guard([this] { OnCheckoutScrolled(); });
    };
}

SettlementPage::~SettlementPage() {
    // The handler captures this, so it is removed before kbmVAK1, a member, outlives the page
    // body.
    kbmVAK1.Handlers().afterScroll = nullptr;
}

// --- settlement list --------------------------------------------------------------------------

void SettlementPage::SearchCheckouts(const std::string& text, bool append) {
    // A zero Unix time stands for an unset date.
    if (settleStart.UnixMs() == 0)
        throw VxError("挂号开始日期不能为空！");
    if (settleEnd.UnixMs() == 0)
        throw VxError("挂号结束日期不能为空！");
    const std::string typed = vx::Trim(text);
    if (typed.empty())
        return;
    // An append needs a loaded, non-empty list, because it joins the patient that a plain search
    // fixed.
    if (append && !(SettlementListLoaded() && !kbmVAK1.IsEmpty()))
        throw VxError("请先检索主单结算信息！");
    vx::data::PickedRow row;
    if (!m_context.Data().Pick({SqlRegistrations,
                                typed,
                                DateRange(settleStart, settleEnd),
                                {"VAA01", "VAC01", "VAA03", "VAA05"}},
                               row))
        return;
    const int visitId = IntOf(row["VAC01"]);
    // An appended registration must be m_settlePatient's. LoadCheckouts then checks each checkout
    // row against the picked patient as well.
    if (append && IntOf(row["VAA01"]) != m_settlePatient)
        throw VxError(vx::Format(
            "追加的挂号记录(门诊号：%s，姓名：%s)不是当前结算病人的，不能追加到本次结算！",
            {vx::Variant(row["VAA03"]), vx::Variant(row["VAA05"])}));
    LoadCheckouts(visitId, append, IntOf(row["VAA01"]));
    // An append keeps the patient, visit, details and panel; only a plain search resets them.
    if (append)
        return;
    // The patient is fixed only after LoadCheckouts succeeds, so a refused search keeps the
    // previous patient and list.
    m_settlePatient = IntOf(row["VAA01"]);
    kbmVAK1.First();
    LoadDetails();
    m_visitId = visitId;
    m_insured.LoadVisit(visitId);
}

void SettlementPage::LoadCheckouts(int visitId, bool append, int patient) {
    // Module text with an integer in it: the only fragment the statement receives.
    const std::string condition = vx::Format(" and a.VAA07 = %d", {vx::Variant(visitId)});
    // The same condition fills both places the statement takes it.
    const SqlArg args[] = {SqlArg::Fragment(condition), SqlArg::Fragment(condition)};
    vx::MemTable rows;
    m_context.Data().Rows(SqlCheckouts, args, rows);
    // One settlement is one patient's: a visit whose checkouts name another patient never
    // joins the list.
    for (rows.First(); !rows.Eof(); rows.Next())
        if (CurrentInt(rows, "VAA01") != patient)
            throw VxError(
                vx::Format("结账单据“%s”属于病人%s，不是当前结算病人的，不能加入本次结算！",
                           {vx::Variant(CurrentText(rows, "VAI04")),
                            vx::Variant(CurrentText(rows, "VAA05"))}));

    // While this is held, OnCheckoutScrolled ignores every scroll the load causes, including the
    // final First; the caller loads the details itself.
    const windows::ScopedFlag loading(m_loadingCheckouts);
    // The list's columns come from the first result, and later loads reuse them.
    if (!m_checkoutsCreated)
        CreateList(rows);
    if (!append)
        kbmVAK1.EmptyTable();
    // present starts with the ids already listed, none after a plain search. insert returning
    // false also skips duplicates within the new rows.
    std::set<int> present;
    for (int i = 0; i < kbmVAK1.RecordCount(); ++i)
        present.insert(kbmVAK1.RowAt(i).Value("VAK01").AsInt());
    {
        // Controls are off and afterScroll is removed while appending, so appending loads no
        // details. The saved handlers are restored before the scope ends.
        vx::ControlsOff quiet(kbmVAK1);
        const vx::MemTableHandlers saved = kbmVAK1.Handlers();
        kbmVAK1.Handlers().afterScroll = nullptr;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // A checkout already in the list is not added twice.
            if (!present.insert(CurrentInt(rows, "VAK01")).second)
                continue;
            AppendCurrentRow(rows, kbmVAK1);
        }
        kbmVAK1.Handlers() = saved;
    }
    kbmVAK1.First();
}

void SettlementPage::CreateList(const vx::MemTable& structure) {
    kbmVAK1.Close();
    kbmVAK1.ClearFields();
    for (int i = 0; i < structure.FieldCount(); ++i) {
        // Copied columns lose readOnly and required, so rows can be edited and posted with the
        // ticks.
        vx::FieldDef def = structure.Def(i);
        def.readOnly = false;
        def.required = false;
        kbmVAK1.AddField(def);
    }
    kbmVAK1.AddField("Selected", vx::FieldType::Boolean).SetDisplayLabel("医保结算");
    kbmVAK1.Open();
    m_checkoutsCreated = true;
}

void SettlementPage::OnCheckoutScrolled() {
    // Scrolls during a load, on an empty list or with controls off load nothing.
    if (m_loadingCheckouts || !Loaded(kbmVAK1) || kbmVAK1.ControlsDisabled())
        return;
    const int id = CurrentInt(kbmVAK1, "VAK01");
    m_context.Data().WriteLog(0, "医保公共程序", vx::Format("VAK01=%d", {vx::Variant(id)}),
                              "加载明细");
    LoadDetails();
}

void SettlementPage::LoadDetails() {
    // With no row, or VAK01 0, the details are emptied instead of queried.
    if (!Loaded(kbmVAK1) || CurrentInt(kbmVAK1, "VAK01") == 0) {
        if (kbmVAJ1.Active())
            kbmVAJ1.EmptyTable();
        return;
    }
    const SqlArg id(CurrentInt(kbmVAK1, "VAK01"));
    vx::data::DataPort& data = m_context.Data();
    // The checkout's PARTS decides which detail tables the statement reads, through
    // DetailTablesFor.
    const std::string text = DetailTablesFor(data.StatementText(SqlDetails, std::span(&id, 1)),
                                             CurrentInt(kbmVAK1, "PARTS"));
    data.TextRows(text, kbmVAJ1);
}

void SettlementPage::ReadCard() {
    m_insured.ReadCard(kbmVAK1, m_visitId);
}

void SettlementPage::SelectAll(bool selected) {
    if (!Loaded(kbmVAK1))
        return;
    // The cursor is marked and restored only if the mark is still valid. The loop runs with
    // controls and afterScroll off, so ticking every row loads no details.
    const vx::Bookmark here = kbmVAK1.GetBookmark();
    {
        vx::ControlsOff quiet(kbmVAK1);
        const vx::MemTableHandlers saved = kbmVAK1.Handlers();
        kbmVAK1.Handlers().afterScroll = nullptr;
        for (kbmVAK1.First(); !kbmVAK1.Eof(); kbmVAK1.Next()) {
            kbmVAK1.Edit();
            kbmVAK1.SetFieldValue("Selected", vx::Variant(selected));
            kbmVAK1.Post();
        }
        if (kbmVAK1.BookmarkValid(here))
            kbmVAK1.GotoBookmark(here);
        kbmVAK1.Handlers() = saved;
    }
}

void SettlementPage::DropCurrentCheckout() {
    if (!Loaded(kbmVAK1))
        return;
    const std::string question =
        vx::Format("请确认是否要删除结账单据号“%s”和结账金额为“%f”的门诊结算单记录？",
                   {vx::Variant(CurrentText(kbmVAK1, "VAI04")),
                    vx::Variant(kbmVAK1.FieldByName("VAK08").AsFloat())});
    if (!m_context.Confirm(question))
        return;
    // The details are closed, not reloaded, after the checkout row is deleted.
    kbmVAK1.Delete();
    if (kbmVAJ1.Active())
        kbmVAJ1.Close();
}

// --- settlement -------------------------------------------------------------------------------

void SettlementPage::Settle() {
    // Every check runs before the visit is saved or anything is sent, so a refusal leaves no new
    // record.
    const Chosen chosen = CheckSettlement();
    const Bills bills = CollectBills(chosen.checkouts);
    RefuseBills(bills);

    TIAR1Helper& visit = SaveSettlementVisit();
    auto checkout = TVXSIDataSet::Create<TOutCheckoutParam>();
    std::string xml = BuildRequest(*checkout, visit, bills, chosen.total);
    // The visit record below is this settlement's own save: it closes the journal's entry.
    TransactionJournal::AskToCloseWithOwnSave(xml);
    TVXSIPayments& pay = *m_payments;
    const CommandResult result =
        m_context.Centre().Execute(InsuranceCommand::OutpatientSettle, visit.GetIAA01(), xml);
    // NotHandled fails without marking the bills; the checks below decide for the other results.
    if (result == CommandResult::NotHandled)
        throw VxError("保险接口未处理医保结算，本次结算未完成！");
    if (result != CommandResult::Done && result != CommandResult::NotProvided &&
        result != CommandResult::Failed)
        // The centre may have settled them: they are not offered again before that is known.
        m_settledBills.insert(bills.ids.begin(), bills.ids.end());
    // The bills are marked before CheckResult, so an uncertain result that throws still keeps them
    // from being offered again.
    m_context.CheckResult(result);
    vx::ComPtr<vx::hostapi::TVXXMLDocument> answer = ParseAnswer(xml);
    ReadSettlementAnswer(*answer, pay);

    // The centre has settled these bills: whatever happens here, they are not offered again.
    m_settledBills.insert(bills.ids.begin(), bills.ids.end());
    pay.First();
    // The first payment row's IAS45, IAS46 and IAS40 become the reimbursed, account and cash
    // amounts; the message and the failure log both use them.
    m_lastAmounts = {pay.IAS45(), pay.IAS46(), pay.IAS40()};
    RecordSettlement(visit, pay, *answer, TransactionJournal::RequestIdOf(xml));

    std::string notice = Document(*checkout, pay, visit);
    // A notice only: what it answers changes nothing that was settled.
    m_context.Centre().Execute(InsuranceCommand::OutpatientSettled, visit.GetIAA01(), notice);

    m_context.Inform(
        vx::Format("医保结算成功！报销总额=%f, 账户支付=%f, 现金支付=%f",
                   {vx::Variant(m_lastAmounts.reimbursed), vx::Variant(m_lastAmounts.account),
                    vx::Variant(m_lastAmounts.cash)}));
    ClearPage();
}

SettlementPage::Chosen SettlementPage::CheckSettlement() {
    if (!SettlementListLoaded())
        throw VxError("请检索需要结算的记录");
    // A pending edit is posted first, so a tick just clicked counts.
    if (kbmVAK1.State() == vx::TableState::Edit || kbmVAK1.State() == vx::TableState::Insert)
        kbmVAK1.Post();
    Chosen chosen;
    // RowAt reads rows without moving the cursor, so no detail load runs. For example, ticks on
    // VAK08 10.00 and 2.50 give a total of 12.50.
    for (int i = 0; i < kbmVAK1.RecordCount(); ++i) {
        const vx::RowRef row = kbmVAK1.RowAt(i);
        if (!row.Value("Selected").AsBool())
            continue;
        if (row.Value("VAA01").AsInt() != m_settlePatient)
            throw VxError("勾选的结账记录中有其他病人的结账单，不能合并结算！");
        chosen.checkouts.push_back(row.Value("VAK01").AsInt());
        chosen.total = chosen.total + row.Value("VAK08").AsCurrency();
    }
    if (chosen.checkouts.empty())
        throw VxError("未勾选需要结算的结账记录，请先勾选！");
    OutCheckoutPanel& panel = m_insured.Panel();
    if (!panel.HasInsuranceNumber())
        throw VxError("请先医保刷卡");
    m_insured.NeedInstitution(panel.Institution());
    // The journal refuses the settlement while an earlier settle request of this institution and
    // visit is still uncertain.
    TransactionJournal(m_context.Data())
        .RefuseWhileUncertain(panel.Institution(), m_visitId,
                              CodeOf(InsuranceCommand::OutpatientSettle));
    return chosen;
}

// Bill ids come out in checkout order, part 1 before part 2 within each checkout; rows are
// rescanned for each checkout and part. Checkouts {5, 3} give the bills of 5/1, 5/2, 3/1, 3/2. A
// bill marked SETTLED in the database or kept in m_settledBills also goes into settled.
SettlementPage::Bills SettlementPage::CollectBills(const std::vector<int>& checkouts) const {
    // Module text of integers: the only fragment the statement receives.
    const std::string condition = " and i.VAK01 in (" + Joined(checkouts) + ")";
    const SqlArg args[] = {SqlArg::Fragment(condition), SqlArg::Fragment(condition)};
    vx::MemTable rows;
    m_context.Data().Rows(SqlCheckoutBills, args, rows);
    Bills bills;
    for (int checkout : checkouts) {
        for (int part : {1, 2}) {
            for (rows.First(); !rows.Eof(); rows.Next()) {
                if (CurrentInt(rows, "VAK01") != checkout || CurrentInt(rows, "PARTS") != part)
                    continue;
                const int bill = CurrentInt(rows, "VAI01");
                bills.ids.push_back(bill);
                if (CurrentInt(rows, "SETTLED") != 0 || m_settledBills.contains(bill))
                    bills.settled.push_back(bill);
            }
        }
    }
    return bills;
}

void SettlementPage::RefuseBills(const Bills& bills) {
    if (!bills.settled.empty()) {
        const std::string ids = Joined(bills.settled);
        throw VxError(vx::Format("单据(%s)已有医保结算记录，不能重复结算！请重新检索结算单。",
                                 {vx::Variant(ids)}));
    }
    // The payment row keeps the bill ids in a column of fixed size; a longer list would be cut.
    const std::unique_ptr<TVXSIPayments> rows = NewPayments(m_insured.Panel().Institution());
    const vx::Field& column = rows->FieldByName("VAI01C");
    std::size_t length = 0;
    // Each id counts its digits plus one comma, matching BuildRequest's list with its trailing
    // comma. Ids 101 and 2045 give 4 + 5 = 9. A column size of 0 skips the check.
    for (int id : bills.ids)
        length += std::to_string(id).size() + 1;
    if (column.Size() > 0 && length > std::size_t(column.Size()))
        throw VxError(vx::Format(
            "所选结账记录共有%d张单据，单据号列表长%d个字符，超过医保结算记录可保存的%d个字符，"
            "请分次结算！",
            {vx::Variant(int(bills.ids.size())), vx::Variant(int(length)),
             vx::Variant(column.Size())}));
}

TIAR1Helper& SettlementPage::SaveSettlementVisit() {
    OutCheckoutPanel& panel = m_insured.Panel();
    const int visitId = m_visitId;
    TIAR1Helper& visit = m_insured.RecordFor(visitId);
    // The visit's registration carries the settlement unless it was cancelled or has been
    // settled already; those stay as they are stored.
    StoredVisit registration;
    // Only the first stored record of registration kind is considered.
    for (const StoredVisit& stored : InsuredVisit::StoredRecords(m_context.Data(), visitId))
        if (stored.kind == KindRegistration) {
            registration = stored;
            break;
        }
    if (registration.id > 0 &&
        (registration.state == VisitNew || registration.state == VisitRegistered)) {
        // The helper is emptied first, so it holds only the registration's record. Only the
        // sub-centre, category and disease fields take the panel's values.
        visit.EmptyTable();
        visit.LoadByRegistration(registration.id);
        for (const char* field : {"IAB02", "IAI03", "IAD03", "IAD04"})
            visit.SetValue(field, panel.Value(field));
    } else {
        // Otherwise a charge-kind record is used and filled from the patient, the visit and the
        // whole panel.
        InsuredVisit::KeepOnlyOpenRecord(visit, visitId, KindCharge);
        visit.SetValue("VAA01", vx::Variant(m_settlePatient));
        visit.SetValue("VAA07", vx::Variant(visitId));
        visit.SetValue("ACF01", vx::Variant(KindCharge));
        panel.WriteTo(visit);
    }
    // A new record becomes registered, so the saved visit is never VisitNew when the request is
    // sent.
    if (visit.GetIAR32() == VisitNew)
        visit.SetIAR32(VisitRegistered);
    visit.PostIfEditing();
    visit.Save();
    return visit;
}

std::string SettlementPage::BuildRequest(TOutCheckoutParam& checkout, TIAR1Helper& visit,
                                         const Bills& bills, vx::Currency total) {
    FillCheckoutRequest(checkout, visit, bills);
    // The list keeps a trailing comma: ids 101 and 2045 give "101,2045,".
    std::string idText;
    for (int id : bills.ids)
        idText += std::to_string(id) + ",";
    // m_payments is replaced here; Settle reads this object after the centre answers.
    m_payments = NewPayments(visit.GetIAA01());
    StartPaymentRow(*m_payments, visit, 0, KindCharge, total, idText);
    m_payments->Post();
    return Document(checkout, *m_payments, visit);
}

void SettlementPage::FillCheckoutRequest(TOutCheckoutParam& checkout, const TIAR1Helper& visit,
                                         const Bills& bills) const {
    checkout.VAIList = bills.ids;
    vx::data::DataPort& data = m_context.Data();
    // The database version picks the old or the new registration statement.
    const int visitSql = data.CompareDBVersion(TOutptRegParam::NewStatementVersion) < 0
                             ? TOutptRegParam::OldRegistrationSql
                             : TOutptRegParam::NewRegistrationSql;
    vx::MemTable visitRow;
    const SqlArg visitArg(visit.GetVAA07());
    data.Rows(visitSql, std::span(&visitArg, 1), visitRow);
    visitRow.First();
    // With no visit row, the request keeps only VAIList and its defaults.
    if (!Loaded(visitRow))
        return;
    checkout.SetVAA01(CurrentInt(visitRow, "VAA01"));
    checkout.SetVAA03(CurrentText(visitRow, "VAA03"));
    checkout.SetVAC02(CurrentText(visitRow, "VAC02"));
    checkout.SetVAC01(visit.GetVAA07());
    checkout.SetVAA05(CurrentText(visitRow, "VAA05"));
    checkout.SetBCK01B(CurrentInt(visitRow, "BCK01A"));
    checkout.SetBCK02B(CurrentText(visitRow, "BCK02A"));
    checkout.SetBCK03B(CurrentText(visitRow, "BCK03A"));
    checkout.SetBDP02(CurrentText(visitRow, "BDP02"));
    checkout.SetStartBillNo("");
    checkout.SetStartReceiptNo("");
    checkout.SetBCE01A(CurrentInt(visitRow, "BCE01A"));
    checkout.SetBCE02A(CurrentText(visitRow, "BCE02A"));
    checkout.SetBCE03A(CurrentText(visitRow, "BCE03A"));
    checkout.SetBillMode(1);
    checkout.SetAloneCall(1);
}

void SettlementPage::ReadSettlementAnswer(vx::hostapi::TVXXMLDocument& answer,
                                          TVXSIPayments& pay) const {
    // Without the amounts nothing tells what the centre did: not a success.
    static const char* const NoAmounts =
        "保险接口返回的结算结果中没有结算金额信息(PayInfo)，无法确认本次医保结算，"
        "请与保险中心核对后再处理！";
    vx::ComPtr<vx::hostapi::TVXXMLNode> node;
    // A failed select and a missing node both mean no amounts.
    if (vx::Failed(answer.SelectNode(TVXSIPayments::NodePath, node.Put())) || !node)
        throw VxError(NoAmounts);
    pay.ReadXML(answer, TVXSIPayments::NodePath);
    // A PayInfo node that yields no payment row counts as no amounts too.
    if (pay.IsEmpty())
        throw VxError(NoAmounts);
}

void SettlementPage::RecordSettlement(TIAR1Helper& visit, TVXSIPayments& pay,
                                      vx::hostapi::TVXXMLDocument& answer,
                                      const std::string& requestId) {
    try {
        vx::data::DataPort& data = m_context.Data();
        // The merge, the settled state, the save and the closing of the journal entry succeed or
        // fail together.
        data.RunInTransaction([&] {
            MergeVisitAnswer(visit, answer);
            visit.SetIAR32(VisitSettled);
            visit.Save();
            if (!requestId.empty())
                TransactionJournal(data).CompleteAnswered(requestId);
        });
    } catch (const std::exception& e) {
        // The centre settled: the list must not invite a second settlement of the same bills.
        const std::string settled =
            vx::Format("中心结算流水号=%s, 单据=%s, 报销总额=%f, 账户支付=%f, 现金支付=%f",
                       {vx::Variant(pay.FieldByName("IAS12").AsString()),
                        vx::Variant(pay.FieldByName("VAI01C").AsString()),
                        vx::Variant(m_lastAmounts.reimbursed), vx::Variant(m_lastAmounts.account),
                        vx::Variant(m_lastAmounts.cash)});
        // On failure the centre's serial, bills and amounts are logged at level 5 and the page is
        // cleared so the list cannot be settled again. The error repeats those numbers for the
        // clerk.
        m_context.Data().WriteLog(5, "医保公共程序", settled + "; " + e.what(),
                                  "医保结算本地保存失败");
        ClearPage();
        throw VxError("医保结算已在保险中心完成(" + settled + ")，但本地保存医保登记失败：" +
                      e.what() + "\r\n请勿重复结算，请联系系统管理员核对！");
    }
}

void SettlementPage::ClearPage() {
    m_insured.Clear();
    // The insured panel is cleared and both lists are emptied, not closed, so their columns stay
    // for the next search.
    if (kbmVAK1.Active())
        kbmVAK1.EmptyTable();
    if (kbmVAJ1.Active())
        kbmVAJ1.EmptyTable();
}

} // namespace vx::outcheckout
