/*
 * Loads and edits the fee list of the current patient's stay. Query, SearchItem and Reload all go
 * through Load, which keeps the condition in m_last for Reload and keeps each row's loaded VAJ39
 * in m_loadedOwnPay. SetOwnPay, reached through the afterPost handler, compares the 自费 box with
 * that record so IsEdit stays true only for rows whose value differs from the load, and SaveOwnPay
 * sends just those rows. SetNotUploaded and SetUploadAgain write upload flags through TIAQ1Helper
 * and show them in the IAH04C column.
 */
#include "windows/inptmanage/InptManageFees.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "tables/TIAQ1Helper.h"
#include "text/Format.h"
#include "windows/inptmanage/InptManageTables.h"

#include <pugixml.hpp>

#include <sstream>

namespace vx::inptmanage {

namespace {
constexpr const char* DoneText = "设置完毕！";
constexpr const char* NotUploadMark = "不上传";
} // namespace

Fees::Fees(const windows::ClerkContext& context, const InptManageUi& ui, Patients& patients,
           CurrentPatient& patient, vx::MemTable& institutions, const bool& busy)
    : m_context(context), m_ui(ui), m_patients(patients), m_patient(patient),
      m_institutions(institutions), m_busy(busy) {
    // afterPost fires after every post to the list, including the clerk's tick of the box; a
    // record number of 0 or less has no row to correct and is skipped.
    kbmFeeList.Handlers().afterPost = [this](MemTable&) {
        const int recNo = kbmFeeList.RecNo();
        if (recNo > 0)
            SetOwnPay(recNo, kbmFeeList.FieldByName("VAJ39").AsBoolean());
    };
}

void Fees::NeedList() const {
    if (!data::Loaded(kbmFeeList))
        throw VxError(NeedFeesText);
}

int Fees::FeeInstitution(int institution) const {
    // The lookup runs only while the institution table is open; otherwise parent is null and the
    // institution itself is returned. Example: institution 12 with IAA01A 5 gives 5, and with
    // IAA01A 0 or -1 it gives 12.
    const Variant parent = m_institutions.Active()
                               ? m_institutions.Lookup("IAA01", {Variant(institution)}, "IAA01A")
                               : Variant();
    // No fee institution is 0, or -1 where the institution is a root of the tree.
    return parent.IsNull() || parent.AsInt() <= 0 ? institution : parent.AsInt();
}

void Fees::Query() {
    m_patients.NeedList();
    // A default-constructed DateTime means the time box was left empty; focus moves to that box
    // before the error is raised.
    if (search.begin == DateTime()) {
        m_context.Focus("cvgFeeSearch.BeginTime");
        throw VxError("请输入您要查询的记账费用开始时间！");
    }
    if (search.end == DateTime()) {
        m_context.Focus("cvgFeeSearch.EndTime");
        throw VxError("请输入您要查询的记账费用结束时间！");
    }
    LoadCurrent();
    m_context.Inform("查询完毕！");
}

void Fees::LoadCurrent() {
    Load(data::CurrentInt(m_patients.kbmPt, "IAA01"), data::CurrentInt(m_patients.kbmPt, "VAE01"),
         FeeQueryCondition(search));
}

void Fees::SearchItem(const std::string& text) {
    if (!data::Loaded(m_patients.kbmPt))
        throw VxError("请先检索在院医保病人！");
    Load(data::CurrentInt(m_patients.kbmPt, "IAA01"), data::CurrentInt(m_patients.kbmPt, "VAE01"),
         ItemSearchCondition(text));
    if (m_ui.showPage)
        m_ui.showPage(Page::Fees);
}

void Fees::Reload() {
    if (m_last.text.empty())
        return; // never queried: nothing to show again
    Load(m_patient.Institution(), m_patient.StayId(), m_last);
}

void Fees::Load(int institution, int stay, const SqlCondition& condition) {
    // Stored before the query runs, so Reload repeats this condition even when the load below
    // throws.
    m_last = condition;
    const auto hideWait = [this] {
        if (m_ui.waitText)
            m_ui.waitText("");
    };
    if (m_ui.waitText)
        m_ui.waitText("正在查询费用明细...");
    try {
        // The condition text becomes part of the statement while its values stay in
        // condition.params, bound by name on the next line.
        const SqlArg args[] = {FeeInstitution(institution), stay, SqlArg::Fragment(condition.text)};
        MemTable rows;
        m_context.Data().BoundTextRows(m_context.Data().StatementText(SqlFees, args),
                                       condition.params, rows, "费用明细");
        // The record is rebuilt only after the rows arrive, so a failed query keeps the old record
        // matching the old list.
        m_loadedOwnPay.clear();
        ControlsOff held(kbmFeeList);
        CopyWithFlag(rows, kbmFeeList, "IsEdit", {"VAJ39"});
        for (int row = 0; row < kbmFeeList.RecordCount(); ++row)
            m_loadedOwnPay[kbmFeeList.ValueAt(row, kbmFeeList.FieldIndex("VAJ01")).AsInt64()] =
                kbmFeeList.ValueAt(row, kbmFeeList.FieldIndex("VAJ39")).AsBool();
        kbmFeeList.First();
    } catch (...) {
        hideWait();
        throw;
    }
    hideWait();
}

void Fees::SetOwnPay(int recNo, bool ownPay) {
    kbmFeeList.SetRecNo(recNo);
    const auto loaded = m_loadedOwnPay.find(data::CurrentInt(kbmFeeList, "VAJ01"));
    // A row missing from the record never counts as changed. Example: loaded false and ownPay true
    // gives changed true; ticking back to false gives changed false, so IsEdit is cleared again.
    const bool changed = loaded != m_loadedOwnPay.end() && loaded->second != ownPay;
    const bool holds = kbmFeeList.FieldByName("VAJ39").AsBoolean() == ownPay;
    // When the box and IsEdit already match, no edit is posted at all.
    if (holds && kbmFeeList.FieldByName("IsEdit").AsBoolean() == changed)
        return;
    kbmFeeList.Edit();
    kbmFeeList.FieldByName("VAJ39").SetAsBoolean(ownPay);
    kbmFeeList.FieldByName("IsEdit").SetAsBoolean(changed);
    kbmFeeList.Post(); // the handler finds both already right and stops
}

void Fees::SaveOwnPay() {
    m_patients.NeedList();
    NeedList();
    pugi::xml_document document;
    pugi::xml_node fees = document.append_child("Root").append_child("VAJ1");
    const int edited = kbmFeeList.FieldIndex("IsEdit"), id = kbmFeeList.FieldIndex("VAJ01"),
              ownPay = kbmFeeList.FieldIndex("VAJ39");
    // Only rows with IsEdit set are sent, each as an Ie element under Root/VAJ1 with IsOwnPay "1"
    // or "0".
    for (int row = 0; row < kbmFeeList.RecordCount(); ++row) {
        if (!kbmFeeList.ValueAt(row, edited).AsBool())
            continue;
        pugi::xml_node item = fees.append_child("Ie");
        item.append_attribute("VAJ01") = kbmFeeList.ValueAt(row, id).AsText().c_str();
        item.append_attribute("IsOwnPay") = kbmFeeList.ValueAt(row, ownPay).AsBool() ? "1" : "0";
    }
    // With no edited rows nothing is executed or reloaded, yet the done message still shows.
    if (fees.first_child()) {
        std::ostringstream xml;
        document.save(xml, "", pugi::format_raw);
        m_context.Data().BoundExecute(SqlSaveOwnPay, {{"Document", Variant(xml.str())}},
                                      "设置费用自费");
        // Reloading resets IsEdit and the loaded record to the saved values.
        Reload();
    }
    m_context.Inform(DoneText);
}

void Fees::SetNotUploaded() {
    if (!m_context.Confirm("您确定要设置所选中的费用明细不上传至中心吗？"))
        return;
    // Checked after the confirmation, so the busy error appears only once the clerk has agreed.
    if (m_busy)
        throw VxError(BusyText);
    m_patients.NeedList();
    NeedList();
    const std::vector<int> rows = ChosenOrCurrent(m_ui.selectedFees, kbmFeeList);
    auto flags = TVXSIDataSet::Create<TIAQ1Helper>();
    std::vector<int> marked;
    for (int recNo : rows) {
        kbmFeeList.SetRecNo(recNo);
        const int fee = data::CurrentInt(kbmFeeList, "VAJ01");
        MemTable found;
        const SqlArg args[] = {fee};
        m_context.Data().Rows(SqlUploadFlags, args, found);
        const int uploaded = data::CurrentInt(found, "IAQ02");
        // An uploaded fee (IAQ02 = 1) or a settled fee (IAS01 > 0) throws before SaveAll, so none
        // of the chosen fees is flagged.
        if (uploaded == 1 || data::CurrentInt(found, "IAS01") > 0)
            throw VxError(Format(
                "费用明细(名称：%s, 编码：%s, 记账流水号：%d)已上传或已保险结算，不能再设置！",
                {Variant(data::CurrentText(kbmFeeList, "BBY05")),
                 Variant(data::CurrentText(kbmFeeList, "BBY04")), Variant(fee)}));
        flags->Append();
        flags->SetVAJ01(fee);
        // The fee's existing upload state is kept; only IAH04 carries the mark.
        flags->SetIAQ02(uploaded);
        flags->SetIAH04(NotUploadMark);
        flags->Post();
        marked.push_back(recNo);
    }
    flags->SaveAll(false);
    // Marked only once saved, so a refusal leaves nothing on screen that was not stored.
    for (int recNo : marked) {
        kbmFeeList.SetRecNo(recNo);
        kbmFeeList.Edit();
        kbmFeeList.FieldByName("IAH04C").SetAsString(NotUploadMark);
        kbmFeeList.Post();
    }
    m_context.Inform(DoneText);
}

void Fees::SetUploadAgain() {
    m_patients.NeedList();
    const SqlArg args[] = {FeeInstitution(m_patient.Institution()), m_patient.StayId(),
                           SqlArg::Fragment(NotUploadedCondition())};
    MemTable rows;
    m_context.Data().BoundTextRows(m_context.Data().StatementText(SqlFees, args), {}, rows,
                                   "设置费用上传");
    if (!data::Loaded(rows))
        throw VxError("当前没有设置费用不上传！");
    MemTable choice;
    CopyWithFlag(rows, choice, "bUpLoad");
    // With no chooser, or when the chooser returns false, nothing is changed.
    if (!m_ui.chooseFeesToUpload || !m_ui.chooseFeesToUpload(choice))
        return;
    const int ticked = choice.FieldIndex("bUpLoad");
    for (int row = 0; row < choice.RecordCount(); ++row) {
        if (!choice.ValueAt(row, ticked).AsBool())
            continue;
        const Variant fee = choice.ValueAt(row, choice.FieldIndex("VAJ01"));
        // Each ticked fee is saved on its own, so an error partway leaves the earlier fees already
        // set to upload again.
        auto flags = TVXSIDataSet::Create<TIAQ1Helper>();
        flags->Append();
        flags->SetVAJ01(fee.AsInt());
        flags->SetIAQ02(choice.ValueAt(row, choice.FieldIndex("IAQ02")).AsInt());
        flags->SetIAH04("");
        flags->Post();
        flags->SaveAll(false);
        // The list is updated only when it is loaded and holds the fee; it may show another
        // query's rows.
        if (data::Loaded(kbmFeeList) && kbmFeeList.Locate("VAJ01", fee)) {
            kbmFeeList.Edit();
            kbmFeeList.FieldByName("IAH04C").Clear();
            kbmFeeList.Post();
        }
    }
    m_context.Inform(DoneText);
}

} // namespace vx::inptmanage
