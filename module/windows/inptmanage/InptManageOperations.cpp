/*
 * Runs the inpatient window's insurance commands against the current patient by sending the
 * patient's document to the centre for the patient's institution and turning each CommandResult
 * into log lines, messages or errors. Every public command starts with NeedReady, so nothing runs
 * while the automatic upload is busy or before the patient list is loaded. Commands over several
 * patients move the current row for each patient before building its document. The centre fee
 * list, its institution and the budget lines are the state shared with the window. Local SQL runs
 * only after the centre's result has passed CheckResult.
 */
#include "windows/inptmanage/InptManageOperations.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TInptRegInfo.h"
#include "records/TInptUploadFeeItemMutex.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "windows/common/InsuranceDocuments.h"
#include "windows/inptmanage/InptManageTables.h"
#include "windows/inptmanage/PatientCommands.h"
#include "xml/TVXSIMemTable.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <set>

namespace vx::inptmanage {

using core::CommandResult;
using core::InsuranceCommand;

namespace {

constexpr const char* UploadDoneText = "上传完毕！";
constexpr const char* FeeItemsPath = "/Root/FeeItems/";
constexpr const char* SelfPayingDoneText = "社保病人转自费病人成功！";
constexpr const char* SelfPayingQuestion = "您确定要把病人(%s)转为自费病人吗？";

/// Hides the wait text and shows the log page when a logged command ends, however it ends.
class LoggedRun {
public:
    explicit LoggedRun(const InptManageUi& ui) : m_ui(ui) {}
    ~LoggedRun() {
        if (m_ui.showPage)
            m_ui.showPage(Page::UploadLog);
        if (m_ui.waitText)
            m_ui.waitText("");
    }
    LoggedRun(const LoggedRun&) = delete;
    LoggedRun& operator=(const LoggedRun&) = delete;

private:
    const InptManageUi& m_ui;
};

/// The first of "ID", "ID1", "ID2", … that `table` has no column of.
std::string FreeKeyName(const MemTable& table) {
    std::string name = "ID";
    for (int n = 1; table.FindField(name); ++n)
        name = "ID" + std::to_string(n);
    return name;
}

} // namespace

Operations::Operations(const windows::ClerkContext& context, const InptManageUi& ui,
                       Patients& patients, Fees& fees, CurrentPatient& patient, UploadLog& log,
                       const bool& busy, std::function<void(int)> makeCurrent)
    : m_context(context), m_ui(ui), m_patients(patients), m_fees(fees), m_patient(patient),
      m_log(log), m_busy(busy), m_makeCurrent(std::move(makeCurrent)) {}

void Operations::NeedReady() const {
    m_patients.NeedNotBusy();
    m_patients.NeedList();
}

// The result is never empty. When nothing is selected, the current row is selected in the grid and
// its RecNo is returned alone.
std::vector<int> Operations::SelectedPatients() {
    std::vector<int> rows = m_ui.selectedPatients ? m_ui.selectedPatients() : std::vector<int>{};
    if (rows.empty()) {
        // The grid shows which patient the command acts on.
        if (m_ui.selectCurrentPatient)
            m_ui.selectCurrentPatient();
        rows.push_back(m_patients.kbmPt.RecNo());
    }
    return rows;
}

void Operations::ClearSelection() {
    if (m_ui.clearPatientSelection)
        m_ui.clearPatientSelection();
}

CommandResult Operations::Send(InsuranceCommand command, std::string& xml) {
    return m_context.Centre().Execute(command, m_patient.Institution(), xml);
}

void Operations::Wait(const std::string& text) {
    if (m_ui.waitText)
        m_ui.waitText(text);
}

PatientLabel Operations::Label() const {
    return LabelOf(m_patients.kbmPt);
}

// The logged block is closed before ClearSelection and Inform, so the wait text is gone before the
// done message appears. A throw for any patient ends the run, and the selection then stays as it
// was.
void Operations::UploadFees() {
    NeedReady();
    const std::vector<int> rows = SelectedPatients();
    {
        LoggedRun logged(m_ui);
        for (int recNo : rows) {
            // Switches the current patient so that Document() and Label() describe this row and
            // not the previous one.
            m_makeCurrent(recNo);
            Wait(Format("开始上传病人(%s)住院费用明细...", {Variant(Label().name)}));
            std::string xml = m_patient.Document();
            inptmanage::UploadFees(m_context, m_patient.Institution(), LabelOf(m_patients.kbmPt),
                                   m_log, xml);
        }
    }
    ClearSelection();
    m_context.Inform(UploadDoneText);
}

// A Failed result is only logged and does not throw. Failed, Done and the results that reach the
// default branch all end with the same done message; only NotProvided raises an error.
void Operations::UploadAgain() {
    NeedReady();
    {
        LoggedRun logged(m_ui);
        Wait(Format("开始重传病人(%s)住院费用明细...", {Variant(Label().name)}));
        std::string xml = m_patient.Document();
        switch (Send(InsuranceCommand::UploadFeesAgain, xml)) {
        case CommandResult::Done:
            m_log.Add(Format("重传病人(%s), 住院号(%s)住院费用成功",
                             {Variant(Label().name), Variant(Label().number)}));
            break;
        case CommandResult::Failed:
            m_log.Add(Format("重传病人(%s), 住院号(%s)住院费用出错：%s",
                             {Variant(Label().name), Variant(Label().number),
                              Variant(m_context.Centre().LastError())}));
            break;
        case CommandResult::NotProvided:
            throw VxError("未提供住院费用重传接口！");
        default:
            break;
        }
    }
    m_context.Inform(UploadDoneText);
}

void Operations::WithdrawAll() {
    NeedReady();
    if (!m_context.Confirm(Format("您确定要撤销病人(%s)所有已上传至中心的住院费用明细吗？",
                                  {Variant(Label().name)})))
        return;
    // The centre is asked first. The local SQL further down runs only once CheckResult has
    // accepted the centre's answer.
    std::string xml = m_patient.Document();
    const CommandResult result = Send(InsuranceCommand::ClearCentreFees, xml);
    // NotProvided is tested before CheckResult so the clerk sees this specific message rather than
    // the generic one.
    if (result == CommandResult::NotProvided)
        throw VxError("未提供明细撤销功能！");
    m_context.CheckResult(result);
    const SqlArg args[] = {m_patient.StayId(), 2, 0};
    m_context.Data().Execute(SqlWithdrawUploads, args);
    m_context.Inform("撤销明细成功！");
}

void Operations::ClearCentreList() {
    kbmCenterFeeList.Close();
    kbmCenterFeeList.ClearFields();
    // 0 marks that the list has no columns for any institution.
    m_centreInstitution = 0;
}

void Operations::DownloadCentreFees() {
    NeedReady();
    // Emptied first, so a failed download leaves no rows from an earlier patient on the centre
    // page.
    ClearCentreList();
    // Like LoggedRun, this shows the centre page whichever way the method ends, including after a
    // throw.
    struct ShowCentrePage {
        const InptManageUi& ui;
        ~ShowCentrePage() {
            if (ui.showPage)
                ui.showPage(Page::CentreFees);
        }
    } showAtEnd{m_ui};
    std::string xml = m_patient.Document();
    const CommandResult result = Send(InsuranceCommand::DownloadCentreFees, xml);
    if (result == CommandResult::NotProvided)
        throw VxError("未提供费用明细下载功能！");
    m_context.CheckResult(result);
    auto answer = windows::ParseAnswer(xml);
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    table->ReadXML(*answer, FeeItemsPath);
    CopyTable(table->Table(), kbmCenterFeeList);
    // Set only after the copy succeeded, so the institution always matches the columns the list
    // now holds.
    m_centreInstitution = m_patient.Institution();
    m_context.Inform("费用明细下载完毕！");
}

void Operations::WithdrawChosen() {
    NeedReady();
    if (!data::Loaded(kbmCenterFeeList))
        throw VxError("没有费用明细可以撤销，请先进行费用明细下载！");
    // The key column added to the sent rows holds each row's record number. The comparison with
    // recNo further down depends on that.
    std::vector<int> rows = ChosenOrCurrent(m_ui.selectedCentreFees, kbmCenterFeeList);
    const std::string key = FreeKeyName(kbmCenterFeeList);
    const auto sent = ExchangeRows(kbmCenterFeeList, rows, key);

    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    m_patient.WriteTo(*document);
    sent->WriteXML(*document, FeeItemsPath);
    std::string xml;
    document->GetXML(xml);
    const CommandResult result = Send(InsuranceCommand::DeleteCentreFees, xml);
    // NotHandled ends the command silently through VxAbort, without a message.
    if (result == CommandResult::NotHandled)
        throw VxAbort();
    if (result == CommandResult::NotProvided)
        throw VxError("未提供费用明细撤销上传功能！");

    auto remaining = TVXSIDataSet::Create<TVXSIMemTable>();
    try {
        remaining->ReadXML(*windows::ParseAnswer(xml), FeeItemsPath);
    } catch (const VxError&) {
        // A failure may come back without the rows: then the centre's reason is what counts.
        m_context.CheckResult(result);
        throw;
    }
    // When the answer holds as many rows as were sent, the list is left untouched. Otherwise,
    // every sent row whose number does not come back in the key column is deleted locally. If the
    // answer lacks that column, kept stays empty and all sent rows are deleted.
    if (remaining->RecordCount() != int(rows.size())) {
        std::set<std::int64_t> kept;
        if (const Field* keep = remaining->Table().FindField(key))
            for (int row = 0; row < remaining->RecordCount(); ++row)
                kept.insert(remaining->Table().ValueAt(row, keep->Index()).AsInt64());
        // Deleted from the last position up, so the positions still to come stay valid
        // whatever order the clerk chose the rows in.
        std::sort(rows.begin(), rows.end(), std::greater<>());
        // For example, with sent rows {2,5,3} and an answer that keeps only key 5, the rows are
        // sorted to 5,3,2. Row 5 is skipped, then row 3 and row 2 are deleted.
        for (int recNo : rows) {
            if (kept.count(recNo))
                continue;
            kbmCenterFeeList.SetRecNo(recNo);
            kbmCenterFeeList.Delete();
        }
    }
    // Checked after the local deletions, so rows the centre did delete are removed from the list
    // even when the result then raises an error.
    m_context.CheckResult(result);
    m_context.Inform("撤销费用上传成功！");
}

void Operations::PreCheckout() {
    NeedReady();
    // Cleared before the call, so a failed budget leaves the page empty rather than showing the
    // last patient's figures.
    budget.clear();
    std::string xml = m_patient.Document();
    const CommandResult result = Send(InsuranceCommand::PreCheckout, xml);
    // A Failed result is not Done, so if CheckResult lets it through, the VxAbort below still
    // stops the command before the answer is read.
    if (result == CommandResult::Failed)
        m_context.CheckResult(result);
    if (result == CommandResult::NotProvided)
        throw VxError("未提供社保预算接口！");
    if (result != CommandResult::Done)
        throw VxAbort();
    auto results = TVXSIDataSet::Create<TVXSIMemTable>();
    ReadPreCheckoutAnswer(xml, *results, m_patient);
    MemTable& table = results->Table();
    // One line for each result column: its caption, plus the first row's value as text, or an
    // empty value when the answer has no rows.
    for (int i = 0; i < table.FieldCount(); ++i)
        budget.push_back({table.Def(i).DisplayName(),
                          table.RecordCount() > 0 ? table.ValueAt(0, i).AsText() : std::string()});
    if (m_ui.showPage)
        m_ui.showPage(Page::PreCheckout);
    m_context.Inform("社保预算成功！");
}

void Operations::ToSelfPaying() {
    NeedReady();
    const std::string question =
        std::string("请慎用该功能！该功能主要用于以下几种情况：\r\n") +
        "1. 病人本次住院必须使用自费结算，不参与医保结算！\r\n" +
        "2. 办理入院登记时，使用了其他病人的医疗证号或医保卡！\r\n" +
        "如果只是由于中心返回的结帐结果有误，您可以直接使用“住院费用明细上传操作”菜单下的“费用重传”"
        "功能\r\n" +
        "或者使用“住院费用明细上传操作”菜单下的“撤销费用上传”操作，再使用“费用上传(续传)\"功能即可"
        "\r\n" +
        "最后再验证医保返回的结算结果。\r\n" + Format(SelfPayingQuestion, {Variant(Label().name)});
    // Uses the warning dialog when the window provides one, and otherwise the clerk's common
    // confirmation.
    if (!(m_ui.confirmWarning ? m_ui.confirmWarning(question) : m_context.Confirm(question)))
        return;
    ChangeToSelfPaying(true);
}

void Operations::ToSelfPayingWithoutCentre() {
    NeedReady();
    // Returns silently when the window offers no administrator check or the check answers no.
    if (!m_ui.isAdministrator || !m_ui.isAdministrator())
        return;
    const std::string question = std::string("请慎用该功能！该功能主要用于以下几种情况：\r\n") +
                                 "1. "
                                 "病人办理医保或农合登记后，操作员没有在我们VX系统里使用正常转自费"
                                 "功能，而是借助医保前台或网页"
                                 "平台撤销了病人在中心的就医登记！\r\n" +
                                 "2. "
                                 "确认病人当前没有在医保或农合中心成功办理就医登记的情况下，直接使"
                                 "用该功能来清除病人本地的医保住"
                                 "院信息！\r\n" +
                                 Format(SelfPayingQuestion, {Variant(Label().name)});
    if (!(m_ui.confirmWarning ? m_ui.confirmWarning(question) : m_context.Confirm(question)))
        return;
    ChangeToSelfPaying(false);
}

void Operations::ChangeToSelfPaying(bool throughCentre) {
    MemTable& patients = m_patients.kbmPt;
    // The stay is read from the current list row, and this registration load runs before the
    // centre is asked.
    const int stay = data::CurrentInt(patients, "VAE01");
    TInptRegInfo::LoadWithInsuranceRegistration(stay, m_patient.Registration(), m_patient.Visit());
    // The centre is asked only when the path goes through the centre and the visit's IAR32 is
    // non-zero. Otherwise only the local SQL runs.
    if (throughCentre && m_patient.Visit().GetIAR32() != 0) {
        std::string xml = m_patient.Document();
        const CommandResult result = Send(InsuranceCommand::ToSelfPaying, xml);
        if (result == CommandResult::NotProvided)
            throw VxError("未提供转自费病人接口！");
        m_context.CheckResult(result);
    }
    const SqlArg args[] = {data::CurrentInt(patients, "IAR01"), stay,
                           data::CurrentInt(patients, "VAA01")};
    m_context.Data().Execute(SqlToSelfPaying, args);
    // Removes the patient's row from the list once the local change has run.
    patients.Delete();
    m_context.Inform(SelfPayingDoneText);
}

void Operations::UploadOrders() {
    NeedReady();
    // Held at function scope, so the wait text stays up until after the Done message has been
    // dismissed.
    LoggedRun logged(m_ui);
    Wait(Format("开始上传病人(%s)住院医嘱...", {Variant(Label().name)}));
    std::string xml = m_patient.Document();
    switch (Send(InsuranceCommand::UploadOrders, xml)) {
    case CommandResult::NotHandled:
        throw VxAbort();
    // The same text is logged and raised, so the log line matches the error the clerk sees.
    case CommandResult::Failed: {
        const std::string text = Format("上传病人(%s), 住院号(%s)住院医嘱出错：%s",
                                        {Variant(Label().name), Variant(Label().number),
                                         Variant(m_context.Centre().LastError())});
        m_log.Add(text);
        throw VxError(text);
    }
    case CommandResult::NotProvided:
        m_log.Add("未提供住院医嘱上传接口！");
        throw VxError("未提供住院医嘱上传接口！");
    case CommandResult::Done: {
        const std::string text = Format("上传病人(%s), 住院号(%s)住院医嘱成功",
                                        {Variant(Label().name), Variant(Label().number)});
        m_log.Add(text);
        m_context.Inform(text);
        break;
    }
    }
}

// Leaves the list unchanged when the answer is not XML or the visit row has no IAR46 attribute. An
// attribute with an empty value clears the field, and a list without an IAR46 column is never
// edited.
void Operations::TakeRecordState(const std::string& answer) {
    std::string state;
    try {
        auto document = windows::ParseAnswer(answer);
        const pugi::xml_node visit = document->Native().select_node("/Root/IAR1/Ie").node();
        const pugi::xml_attribute attribute = visit.attribute("IAR46");
        if (!attribute)
            return;
        state = attribute.value();
    } catch (const VxError&) {
        return; // an answer that is not XML changes nothing on screen
    }
    MemTable& patients = m_patients.kbmPt;
    if (Field* field = patients.FindField("IAR46")) {
        patients.Edit();
        state.empty() ? field->Clear() : field->SetAsString(state);
        patients.Post();
    }
}

void Operations::UploadMedicalRecord() {
    NeedReady();
    const std::vector<int> rows = SelectedPatients();
    {
        LoggedRun logged(m_ui);
        for (int recNo : rows) {
            // Sets the row directly and has m_patient take it, rather than calling m_makeCurrent
            // as UploadFees does.
            m_patients.kbmPt.SetRecNo(recNo);
            m_patient.Take(m_patients.kbmPt);
            Wait(Format("开始上传病人(%s)住院病案信息...", {Variant(Label().name)}));
            std::string xml = m_patient.Document();
            const CommandResult result = Send(InsuranceCommand::UploadMedicalRecord, xml);
            // NotHandled and NotProvided stop the whole run. A Failed patient is only logged, and
            // the loop moves on to the next one.
            if (result == CommandResult::NotHandled)
                throw VxAbort();
            if (result == CommandResult::NotProvided) {
                m_log.Add("未提供住院病案信息上传接口！");
                throw VxError("未提供住院病案信息上传接口！");
            }
            if (result == CommandResult::Failed)
                m_log.Add(Format("上传病人(%s), 住院号(%s)住院病案信息出错：%s",
                                 {Variant(Label().name), Variant(Label().number),
                                  Variant(m_context.Centre().LastError())}));
            else
                m_log.Add(Format("上传病人(%s), 住院号(%s)的住院病案信息成功",
                                 {Variant(Label().name), Variant(Label().number)}));
            // Runs for both failed and successful patients, so the row shows whatever record state
            // the centre's answer carries.
            TakeRecordState(xml);
        }
    }
    ClearSelection();
    m_context.Inform(UploadDoneText);
}

void Operations::UndoMedicalRecord() {
    NeedReady();
    LoggedRun logged(m_ui);
    Wait(Format("开始撤销病人(%s)住院病案信息...", {Variant(Label().name)}));
    std::string xml = m_patient.Document();
    switch (Send(InsuranceCommand::UndoMedicalRecord, xml)) {
    case CommandResult::NotHandled:
        throw VxAbort();
    case CommandResult::Failed: {
        const std::string text = Format("撤销病人(%s), 住院号(%s)住院病案信息出错：%s",
                                        {Variant(Label().name), Variant(Label().number),
                                         Variant(m_context.Centre().LastError())});
        m_log.Add(text);
        throw VxError(text);
    }
    case CommandResult::NotProvided:
        m_log.Add("未提供住院病案信息撤销接口！");
        throw VxError("未提供住院病案信息撤销接口！");
    case CommandResult::Done: {
        // Only a Done answer updates the row's record state here; every other result throws before
        // reaching this point.
        TakeRecordState(xml);
        const std::string text = Format("撤销病人(%s), 住院号(%s)的住院病案信息成功",
                                        {Variant(Label().name), Variant(Label().number)});
        m_log.Add(text);
        m_context.Inform(text);
        break;
    }
    }
}

void Operations::Unlock() {
    NeedReady();
    // Releases the upload lock keyed by the patient's institution and the visit's VAA07.
    TInptUploadFeeItemMutex(m_patient.Institution(), m_patient.Visit().GetVAA07()).Unlock();
    m_context.Inform("解锁成功！");
}

} // namespace vx::inptmanage
