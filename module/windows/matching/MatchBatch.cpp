/*
 * Drives one of five item-by-item exchanges with the insurance centre over the chosen hospital
 * rows. Run asks the clerk and works out the rows. For each row, BatchLists loads the item and
 * RunItem fills a BatchRecord, sends it, checks the answer and stores what it carries. The shared
 * failures table is rebuilt at the start of each run, and at the end Run chooses between silence,
 * the success message and the summary with the failure list.
 */
#include "windows/matching/MatchBatch.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "windows/matching/ScrollPause.h"

namespace vx::matching {

using core::CommandResult;
using core::InsuranceCommand;

namespace {

const BatchTexts Report{
    InsuranceCommand::ReportItem,
    "请先查询出需要上报的医院项目！",
    nullptr,
    nullptr,
    "目前中心暂不要求上报医院项目！",
    "上报医院项目失败，出错信息：%s",
    "上报医院项目(%s)失败，出错信息：%s！\r\n本次为多选批量上传，是否忽略上传过程中出现的错误信息，"
    "自动上传下一个项目？",
    "上报医院项目成功！",
    "本次共选中(%d)条项目上传，其中上传成功(%d)条，上传失败(%d)条！\r\n上传失败项目请查看稍后的弹出"
    "窗口",
    "上传失败项目"};

const BatchTexts UndoReport{
    InsuranceCommand::UndoReportItem,
    "请先查询出需要撤销上报的收费项目！",
    nullptr,
    nullptr,
    "目前中心暂不支持撤销上报医院项目！",
    "撤销上报医院项目失败，出错信息：%s",
    "撤销上报医院项目(%s)失败，出错信息：%s！\r\n本次为多选批量撤销，是否忽略撤销过程中出现的错误信"
    "息，自动撤销下一个项目？",
    "撤销医院项目上报成功！",
    "本次共选中(%d)条项目上传，其中成功撤销(%d)条，失败(%d)"
    "条！\r\n撤销失败项目请查看稍后的弹出窗口",
    "撤销失败项目"};

const BatchTexts Upload{
    InsuranceCommand::UploadMatching,
    "请先查询出需要上传对码信息的项目！",
    "您确定上传对码信息吗？",
    "上传选中项目|上传所有项目|取消",
    "目前中心暂不要求上传对码信息！",
    "上传项目（%s）对码信息失败，出错信息：%s",
    "上传项目(%s)对码信息失败，出错信息：%s！\r\n本次为多选批量上传，是否忽略上传过程中出现的错误信"
    "息，自动上传下一个项目？",
    "上传对码信息成功！",
    "本次共选中(%d)条项目上传，其中上传成功(%d)条，上传失败(%d)条！\r\n上传失败项目请查看稍后的弹出"
    "窗口",
    "上传失败项目"};

const BatchTexts UndoUpload{
    InsuranceCommand::UndoUploadMatching,
    "请先查询出需要撤销上传对码信息的项目！",
    nullptr,
    nullptr,
    "目前中心暂不支持对码信息撤销上传！",
    "撤销项目（%s）对码信息失败，出错信息：%s",
    "撤销项目(%s)对码信息失败，出错信息：%s！\r\n本次为多选批量撤销，是否忽略撤销过程中出现的错误信"
    "息，自动撤销下一个项目？",
    "撤销对码信息上传成功！",
    "本次共选中(%d)条项目撤销，其中撤销成功(%d)条，撤销失败(%d)条！\r\n上传失败项目请查看稍后的弹出"
    "窗口",
    "撤销失败项目"};

const BatchTexts Download{
    InsuranceCommand::QueryMatching,
    "请先查询出需要下载审核结果的已对码项目！",
    "您确定下载对码信息吗？",
    "下载选中项目|下载所有项目|取消",
    "目前中心暂不提供下载对码信息审核结果的功能！",
    "下载项目（%s）对码信息审核结果失败，出错信息：%s",
    "下载项目（%s）对码信息审核结果失败，出错信息：%s！\r\n本次为多选批量下载，是否忽略下载过程中出"
    "现的错误信息，自动下载下一个项目？",
    "下载对码信息审核结果成功！",
    "本次共选中(%d)条项目下载对码审核结果，其中下载成功(%d)条，下载失败(%d)条！\r\n下载失败项目请查"
    "看稍后的弹出窗口",
    "下载失败项目"};

// Failures of answers that went through (result 1) but do not carry what the run needs.
constexpr const char* NoMatchAnswered = "中心返回的数据中没有对码信息，本项目未保存！";
constexpr const char* NoReviewAnswered = "中心未返回本项目的审核结果，其后的项目未下载！";

} // namespace

// Download and any value not listed share the last return, so Download's texts are the fallback.
const BatchTexts& TextsOf(BatchKind kind) {
    switch (kind) {
    case BatchKind::Report:
        return Report;
    case BatchKind::UndoReport:
        return UndoReport;
    case BatchKind::Upload:
        return Upload;
    case BatchKind::UndoUpload:
        return UndoUpload;
    case BatchKind::Download:
        break;
    }
    return Download;
}

// Closing the table and clearing its fields drops the rows and columns of any earlier run; three
// string fields of sizes 50, 100 and 500 are then defined and the table is opened empty.
void MakeFailureList(MemTable& list) {
    list.Close();
    list.ClearFields();
    const struct {
        const char* name;
        const char* caption;
        int size;
    } columns[] = {
        {"BBY04", "项目编码", 50}, {"BBY05", "项目名称", 100}, {"Error", "出错信息", 500}};
    for (const auto& c : columns) {
        FieldDef def;
        def.name = c.name;
        def.size = c.size;
        def.displayLabel = c.caption;
        list.AddField(std::move(def));
    }
    list.Open();
}

BatchRun::BatchRun(const windows::ClerkContext& context, BatchUi ui, BatchLists lists,
                   BatchRecordMaker makeRecord)
    : m_context(context), m_ui(std::move(ui)), m_lists(std::move(lists)),
      m_makeRecord(std::move(makeRecord)) {
    MakeFailureList(failures);
}

void BatchRun::Busy(const std::string& text) const {
    if (m_ui.busy)
        m_ui.busy(text);
}

void BatchRun::AddFailure(const std::string& code, const std::string& name,
                          const std::string& error) {
    failures.Append();
    failures.FieldByName("BBY04").SetAsString(code);
    failures.FieldByName("BBY05").SetAsString(name);
    failures.FieldByName("Error").SetAsString(error);
    failures.Post();
}

BatchOutcome BatchRun::Run(BatchKind kind, int institution, bool uploadUnmatched) {
    const BatchTexts& texts = TextsOf(kind);
    MemTable& hospital = m_lists.hospital;
    // With no hospital items loaded, nothing is asked or sent; the error is the operation's empty
    // text.
    if (!data::Loaded(hospital))
        throw VxError(texts.empty);
    if (texts.question) {
        // Without an ask3 handler the answer counts as 0, the chosen rows. An answer of 1 selects
        // every row first. Closing the question (-1) or pressing the third button ends the run at
        // once with an empty outcome.
        const int answer = m_ui.ask3 ? m_ui.ask3(texts.question, "询问", texts.buttons) : 0;
        if (answer != 0 && answer != 1)
            return {};
        if (answer == 1 && m_ui.selectAll)
            m_ui.selectAll();
    }
    std::vector<int> rows = m_ui.selectedRows ? m_ui.selectedRows() : std::vector<int>{};
    // With nothing selected, the current row is selected and becomes the only item, so a run
    // always has at least one item.
    if (rows.empty()) {
        if (m_ui.selectCurrent)
            m_ui.selectCurrent();
        rows.push_back(hospital.RecNo());
    }
    MakeFailureList(failures);
    std::unique_ptr<BatchRecord> record = m_makeRecord(kind);
    BatchOutcome outcome;
    outcome.chosen = int(rows.size());
    // HideBusy's destructor clears the busy text whether the loop ends normally or by an
    // exception; the ControlsOff scope closes before the scroll pause is restored with firing on.
    Next next = Next::Continue;
    {
        struct HideBusy {
            const BatchRun* run;
            ~HideBusy() { run->Busy({}); }
        } hideBusy{this};
        ScrollPause pause(hospital);
        {
            ControlsOff off(hospital);
            // The loop stops as soon as an item returns anything but Continue, so the items after
            // it are never loaded.
            for (int no = 0; no < outcome.chosen && next == Next::Continue; ++no) {
                Busy(Format("%d/%d", {Variant(no), Variant(outcome.chosen)}));
                m_lists.loadItem(rows[std::size_t(no)]);
                next = RunItem(kind, *record, institution, outcome.chosen, no, uploadUnmatched,
                               outcome);
            }
        }
        pause.Restore(/*fire*/ true);
    }
    // The download keeps the clerk's selection; the other four operations clear it.
    if (kind != BatchKind::Download && m_ui.clearSelection)
        m_ui.clearSelection();
    outcome.completed = next == Next::Continue;
    // Stop ends the run with no message, as when the clerk declines to go on or the centre returns
    // NotHandled.
    if (next == Next::Stop)
        return outcome;
    if (outcome.completed && failures.IsEmpty()) {
        m_context.Inform(texts.success);
        return outcome;
    }
    // Example: five items are chosen and the download's fourth answer is empty. Three are done,
    // the fourth is listed as failed and the fifth is never sent, so the summary reads 5 chosen, 3
    // done, 2 failed.
    m_context.Warn(Format(texts.summary, {Variant(outcome.chosen), Variant(outcome.done),
                                          Variant(outcome.chosen - outcome.done)}));
    if (m_ui.showList)
        m_ui.showList(failures, texts.listTitle);
    return outcome;
}

BatchRun::Next BatchRun::RunItem(BatchKind kind, BatchRecord& record, int institution, int count,
                                 int no, bool uploadUnmatched, BatchOutcome& outcome) {
    const BatchTexts& texts = TextsOf(kind);
    // The centre list counts only when it is loaded; a null pointer tells Fill and the later steps
    // that the item has no match.
    const MemTable* centre = data::Loaded(m_lists.centre) ? &m_lists.centre : nullptr;
    // An unmatched item under Upload, where the institution forbids it, throws and ends the whole
    // run; the items already done stay done.
    if (kind == BatchKind::Upload && !uploadUnmatched && !centre)
        throw VxError(Format("项目(%s)没有对码，请先对码！",
                             {Variant(data::CurrentText(m_lists.hospital, "BBY05"))}));
    if (kind == BatchKind::UndoUpload && !centre) {
        ++outcome.done; // nothing uploaded, nothing to undo
        return Next::Continue;
    }
    record.Fill(m_lists.hospital, centre, institution, count, no);
    // The answer replaces the record: the item it names is the one that was sent.
    const std::string code = record.ItemCode(), name = record.ItemName();
    std::string xml = record.Request();
    const CommandResult result = m_context.Centre().Execute(texts.command, institution, xml);
    if (kind == BatchKind::Download)
        m_context.Data().WriteLog(0, "医保", std::to_string(int(result)) + m_lists.gridName,
                                  "下载对码");
    // Only the first failure of a run asks or throws. If it falls on the last item (no == count -
    // 1), as in a one-item run or the third of three, the run ends with the single-item error.
    // Otherwise the clerk is asked whether to go on, and a refusal stops silently. Later failures
    // are only listed.
    const auto fail = [&](const std::string& error) {
        if (failures.IsEmpty()) {
            if (no == count - 1)
                throw VxError(kind == BatchKind::Report
                                  ? Format(texts.single, {Variant(error)})
                                  : Format(texts.single, {Variant(name), Variant(error)}));
            if (!m_context.Confirm(Format(texts.batch, {Variant(name), Variant(error)})))
                return Next::Stop;
        }
        AddFailure(code, name, error);
        return Next::Continue;
    };
    // NotHandled stops silently, Failed goes through fail with the centre's last error, Done goes
    // on, and any other result throws the operation's notProvided text.
    switch (result) {
    case CommandResult::NotHandled:
        return Next::Stop;
    case CommandResult::Failed:
        return fail(m_context.Centre().LastError());
    case CommandResult::Done:
        break;
    default:
        throw VxError(texts.notProvided);
    }
    switch (kind) {
    case BatchKind::Report:
    case BatchKind::UndoReport:
        break;
    case BatchKind::Upload:
    case BatchKind::UndoUpload:
        // Only an Upload allowed for unmatched items reaches here without a centre row, because an
        // UndoUpload without one returned earlier; the item counts as done and nothing is stored.
        if (!centre)
            break; // no match to store
        record.ReadAnswer(xml);
        if (record.Empty())
            return fail(NoMatchAnswered);
        record.SetState(kind == BatchKind::Upload ? int(1) : int(0),
                        /*clearReview*/ kind == BatchKind::UndoUpload);
        record.Store();
        break;
    case BatchKind::Download:
        record.ReadAnswer(xml);
        // An empty review answer is listed without asking and ends the run with the summary, even
        // when it is the only item.
        if (record.Empty()) {
            AddFailure(code, name, NoReviewAnswered);
            return Next::StopAndReport;
        }
        // A review is stored only when the answer names a centre item by id or by code; otherwise
        // the item still counts as done.
        if (record.CentreId() != 0 || !record.CentreCode().empty())
            record.Store();
        break;
    }
    ++outcome.done;
    return Next::Continue;
}

} // namespace vx::matching
