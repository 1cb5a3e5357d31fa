// The driver operations over chosen hospital items against a scripted centre: per item a result
// and an answer that carries the record, changes it, or lacks it.
#include "module/windows/WindowFixture.h"
#include "module/windows/matching/MatchingFakes.h"

#include "data/RowValues.h"
#include "windows/matching/MatchBatch.h"
#include "windows/matching/MatchRecords.h"

#include <gtest/gtest.h>

#include <deque>

namespace vx::test {
namespace {

using matching::BatchKind;

/// What the centre answers for one item.
enum class Reply {
    Echo,     ///< the record as sent
    Reviewed, ///< the record with the review: IAM06 2, IAM08 "通过"
    NoRecord, ///< a document without the record
    NoCentre, ///< the record without centre item id and code
};

// One scripted centre answer: the result the command returns and how the request XML is turned
// into the reply. The default Echo sends the request back unchanged.
struct Step {
    CommandResult result;
    Reply reply = Reply::Echo;
};

class MatchBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three hospital items with record numbers 1 to 3, codes C1 to C3 and names N1 to N3. The
        // expected messages name items by N, and stored and failed rows name them by C.
        TableRows rows{{"BBY01", "BBY04", "BBY05", "BBY06", "BBY08", "ABF02"}, {}};
        for (int r = 1; r <= 3; ++r)
            rows.values.push_back({Variant(r), Variant("C" + std::to_string(r)),
                                   Variant("N" + std::to_string(r)), Variant("10ml"), Variant("支"),
                                   Variant("西药费")});
        FillTable(hospital, rows);
        // Every clerk message goes into `said` with a prefix naming its kind, so a case can
        // compare the full order of questions and messages.
        clerk.inform = [this](const std::string& text, const std::string&) {
            said.push_back("inform:" + text);
        };
        clerk.warn = [this](const std::string& text) { said.push_back("warn:" + text); };
        clerk.confirm = [this](const std::string& text) {
            said.push_back("ask:" + text);
            // Each confirmation is answered with answerYes.
            return answerYes;
        };
    }

    /// Loads item `recNo`'s centre rows: one match when it is in `matched`.
    void LoadItem(int recNo) {
        // The current record moves first, so the centre rows belong to the item the run is on.
        hospital.SetRecNo(recNo);
        TableRows rows{{"IAA01", "IAM01", "IAH01", "IAH04", "IAH05", "IAM06"}, {}};
        // A matched item gets one centre row built from its number. Item 2 gets IAM01 102, IAH01
        // 502, code Z2 and name 中心2, which the request test reads back. An unmatched item gets an
        // empty table.
        if (matched.count(recNo))
            rows.values.push_back({Variant(1), Variant(100 + recNo), Variant(500 + recNo),
                                   Variant("Z" + std::to_string(recNo)),
                                   Variant("中心" + std::to_string(recNo)), Variant(0)});
        FillTable(centreRows, rows);
    }

    matching::BatchOutcome Run(BatchKind kind, bool uploadUnmatched = false) {
        // Installs the answer for this kind's command. Each call takes the next step from the
        // front of `steps`, and once they run out a call returns Done and echoes the request.
        centre.answers[matching::TextsOf(kind).command] = [this](int, std::string& xml) {
            if (steps.empty())
                return CommandResult::Done;
            const Step step = steps.front();
            steps.pop_front();
            switch (step.reply) {
            case Reply::Echo:
                break;
            case Reply::Reviewed:
                xml = WithAttrs(xml, "Root/IAM1", {{"IAM06", "2"}, {"IAM08", "通过"}});
                break;
            case Reply::NoRecord:
                xml = "<Root/>";
                break;
            case Reply::NoCentre:
                xml = WithAttrs(xml, "Root/IAM1", {{"IAH01", "0"}, {"IAH04", ""}});
                break;
            }
            // lastError is set on every call, so any failure message carries that error text.
            centre.lastError = "中心拒绝";
            return step.result;
        };
        windows::ClerkContext context(data, centre, clerk, "保险收费项目对应");
        matching::BatchUi ui;
        // The selection and select-all are stubs; selectAll records that it ran and chooses all
        // three items.
        ui.selectedRows = [this] { return selected; };
        ui.selectAll = [this] {
            selectedAll = true;
            selected = {1, 2, 3};
        };
        // The three-button question is logged with its title and buttons and answered with
        // ask3Answer. The question test treats 0 as chosen rows, 1 as all rows, and 2 and -1 as no
        // run.
        ui.ask3 = [this](const std::string& text, const std::string& title,
                         const std::string& buttons) {
            said.push_back("ask3:" + text + "|" + title + "|" + buttons);
            return ask3Answer;
        };
        // The failure list is logged by title and row count only.
        ui.showList = [this](MemTable& list, const std::string& title) {
            said.push_back("list:" + title + ":" + std::to_string(list.RecordCount()));
        };
        matching::BatchRun run(
            context, ui,
            {hospital, centreRows, [this](int recNo) { LoadItem(recNo); }, "GridMedDBV"},
            [this](BatchKind k) -> std::unique_ptr<matching::BatchRecord> {
                // Report and UndoReport get records built with match set to false; every other
                // kind gets a match record.
                const bool match = k != BatchKind::Report && k != BatchKind::UndoReport;
                return std::make_unique<matching::ExchangeBatchRecord>(
                    TVXSIDataSet::Create<TestMatchRecord>(), match, [this](TVXSIDataSet& r) {
                        stored.push_back(data::CurrentText(r.Table(), "BBY04") + ":" +
                                         data::CurrentText(r.Table(), "IAM06") + ":" +
                                         data::CurrentText(r.Table(), "IAM08"));
                    });
            });
        matching::BatchOutcome outcome;
        // Outcome turns whatever the run raises into `error`; a run that ends without raising
        // leaves it empty.
        error = Outcome([&] { outcome = run.Run(kind, 1, uploadUnmatched); });
        failed.clear();
        // The failures table is read even after a raised error, joining column 0 with column 2, as
        // in "C1:中心拒绝": the item code and the reason. `failed` is cleared on each Run, unlike
        // `said` and `stored`.
        for (int row = 0; row < run.failures.RecordCount(); ++row)
            failed.push_back(run.failures.ValueAt(row, 0).AsText() + ":" +
                             run.failures.ValueAt(row, 2).AsText());
        return outcome;
    }

    FakeMatchingData data;
    ScriptedCentre centre;
    windows::ClerkUi clerk;
    MemTable hospital, centreRows;
    // By default all three items are matched and chosen, and ask3Answer 0 picks the chosen rows.
    std::set<int> matched{1, 2, 3};
    std::vector<int> selected{1, 2, 3};
    std::deque<Step> steps;
    bool answerYes = true, selectedAll = false;
    int ask3Answer = 0;
    std::string error;
    std::vector<std::string> said, stored, failed;
};

constexpr CommandResult Done = CommandResult::Done, Failed = CommandResult::Failed,
                        NotHandled = CommandResult::NotHandled,
                        NotProvided = CommandResult::NotProvided;

// The logged form of the three-button question that upload and download ask before any call.
const char* const AskUpload = "ask3:您确定上传对码信息吗？|询问|上传选中项目|上传所有项目|取消";
const char* const AskDownload = "ask3:您确定下载对码信息吗？|询问|下载选中项目|下载所有项目|取消";

TEST_F(MatchBatchTest, ResultsAndAnswersDecideWhatIsStoredAndWhatTheClerkIsTold) {
    struct Case {
        const char* what;
        BatchKind kind;
        std::set<int> matched;
        std::vector<Step> steps;
        bool answerYes;
        std::string error;
        std::vector<std::string> stored, said, failed;
    };
    // The summary for three chosen items, two uploaded and one failed.
    const std::string uploadSummary21 =
        "warn:本次共选中(3)条项目上传，其中上传成功(2)条，上传失败(1)条！\r\n上传失败项目请查看稍"
        "后的弹出窗口";
    // The question after item N1 fails. Answering yes skips later errors, so it is asked only once
    // however many items fail.
    const std::string uploadQuestion1 =
        "ask:上传项目(N1)对码信息失败，出错信息：中心拒绝！\r\n本次为多选批量上传，是否忽略上传过"
        "程中出现的错误信息，自动上传下一个项目？";
    // When an earlier item fails, the clerk is asked whether to go on. With yes, the run ends with
    // a summary warning and the failure list; with no, it stores nothing more and says nothing
    // more. A failure on the last item, an unmatched item in upload, or NotProvided instead ends
    // the run with a raised message and no summary. NotHandled ends it silently.
    const Case cases[] = {
        {"upload, every answer carries the record",
         BatchKind::Upload,
         {1, 2, 3},
         {{Done}, {Done}, {Done}},
         true,
         "",
         {"C1:1:", "C2:1:", "C3:1:"},
         {AskUpload, "inform:上传对码信息成功！"},
         {}},
        {"upload, the second answer lacks the record: nothing blank is stored",
         BatchKind::Upload,
         {1, 2, 3},
         {{Done}, {Done, Reply::NoRecord}, {Done}},
         true,
         "",
         {"C1:1:", "C3:1:"},
         {AskUpload,
          "ask:上传项目(N2)对码信息失败，出错信息：中心返回的数据中没有对码信息，本项目未保存！！"
          "\r\n本次为多选批量上传，是否忽略上传过程中出现的错误信息，自动上传下一个项目？",
          uploadSummary21, "list:上传失败项目:1"},
         {"C2:中心返回的数据中没有对码信息，本项目未保存！"}},
        {"upload, the first fails: one question, the later ones go on",
         BatchKind::Upload,
         {1, 2, 3},
         {{Failed}, {Done}, {Done}},
         true,
         "",
         {"C2:1:", "C3:1:"},
         {AskUpload, uploadQuestion1, uploadSummary21, "list:上传失败项目:1"},
         {"C1:中心拒绝"}},
        {"upload, the first fails and the clerk stops: no message after",
         BatchKind::Upload,
         {1, 2, 3},
         {{Failed}, {Done}, {Done}},
         false,
         "",
         {},
         {AskUpload, uploadQuestion1},
         {}},
        {"upload, the first and the last fail: asked once",
         BatchKind::Upload,
         {1, 2, 3},
         {{Failed}, {Done}, {Failed}},
         true,
         "",
         {"C2:1:"},
         {AskUpload, uploadQuestion1,
          "warn:本次共选中(3)条项目上传，其中上传成功(1)条，上传失败(2)条！\r\n上传失败项目请查看"
          "稍后的弹出窗口",
          "list:上传失败项目:2"},
         {"C1:中心拒绝", "C3:中心拒绝"}},
        {"upload, only the last fails: its message, the first two stay done",
         BatchKind::Upload,
         {1, 2, 3},
         {{Done}, {Done}, {Failed}},
         true,
         "上传项目（N3）对码信息失败，出错信息：中心拒绝",
         {"C1:1:", "C2:1:"},
         {AskUpload},
         {}},
        {"upload, the centre does not take uploads",
         BatchKind::Upload,
         {1, 2, 3},
         {{NotProvided}},
         true,
         "目前中心暂不要求上传对码信息！",
         {},
         {AskUpload},
         {}},
        {"upload, the centre cancels the second: silent end",
         BatchKind::Upload,
         {1, 2, 3},
         {{Done}, {NotHandled}},
         true,
         "",
         {"C1:1:"},
         {AskUpload},
         {}},
        {"upload, an unmatched item stops the run",
         BatchKind::Upload,
         {1, 3},
         {{Done}, {Done}},
         true,
         "项目(N2)没有对码，请先对码！",
         {"C1:1:"},
         {AskUpload},
         {}},
        {"undo upload, an unmatched item is skipped",
         BatchKind::UndoUpload,
         {1, 3},
         {{Done, Reply::Reviewed}, {Done}},
         true,
         "",
         {"C1:0:", "C3:0:"},
         {"inform:撤销对码信息上传成功！"},
         {}},
        {"undo upload, an answer without the record stores nothing",
         BatchKind::UndoUpload,
         {1, 2, 3},
         {{Done}, {Done}, {Done, Reply::NoRecord}},
         true,
         "撤销项目（N3）对码信息失败，出错信息：中心返回的数据中没有对码信息，本项目未保存！",
         {"C1:0:", "C2:0:"},
         {},
         {}},
        {"download, each review stored as answered",
         BatchKind::Download,
         {1, 2, 3},
         {{Done, Reply::Reviewed}, {Done, Reply::Reviewed}, {Done, Reply::Reviewed}},
         true,
         "",
         {"C1:2:通过", "C2:2:通过", "C3:2:通过"},
         {AskDownload, "inform:下载对码信息审核结果成功！"},
         {}},
        {"download, an empty answer ends the run and is no success",
         BatchKind::Download,
         {1, 2, 3},
         {{Done, Reply::Reviewed}, {Done, Reply::NoRecord}, {Done, Reply::Reviewed}},
         true,
         "",
         {"C1:2:通过"},
         {AskDownload,
          "warn:本次共选中(3)条项目下载对码审核结果，其中下载成功(1)条，下载失败(2)条！\r\n下载"
          "失败项目请查看稍后的弹出窗口",
          "list:下载失败项目:1"},
         {"C2:中心未返回本项目的审核结果，其后的项目未下载！"}},
        {"download, an answer naming no centre item is not stored",
         BatchKind::Download,
         {1, 2, 3},
         {{Done, Reply::NoCentre}, {Done, Reply::Reviewed}, {Done, Reply::NoCentre}},
         true,
         "",
         {"C2:2:通过"},
         {AskDownload, "inform:下载对码信息审核结果成功！"},
         {}},
        {"report, a single failure names only the error",
         BatchKind::Report,
         {},
         {{Done}, {Done}, {Failed}},
         true,
         "上报医院项目失败，出错信息：中心拒绝",
         {},
         {},
         {}},
        {"undo report, the centre does not take it",
         BatchKind::UndoReport,
         {},
         {{NotProvided}},
         true,
         "目前中心暂不支持撤销上报医院项目！",
         {},
         {},
         {}},
    };
    // Each case resets messages, stores, matches, steps and the confirmation answer. `selected`
    // and ask3Answer keep their defaults, so upload and download run over all three chosen items.
    // In the empty-download case item 3 is never asked, so the summary counts 1 success and 2
    // failures while the list holds one row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        said.clear();
        stored.clear();
        matched = c.matched;
        steps.assign(c.steps.begin(), c.steps.end());
        answerYes = c.answerYes;
        Run(c.kind);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(failed, c.failed);
    }
}

TEST_F(MatchBatchTest, RequestsCarryTheItemTheMatchAndTheBatchPosition) {
    Run(BatchKind::Upload);
    // Three items give three UploadMatching calls, one per item.
    ASSERT_EQ(centre.Count(InsuranceCommand::UploadMatching), 3);
    // calls[1] is item 2, the second sent. Its request carries the codes and name from LoadItem,
    // the unit from the hospital row, the batch size 3, its position 1 counted from 0, and the
    // institution 1 passed to run.Run.
    const std::string& second = centre.calls[1].request;
    EXPECT_EQ(Attr(second, "Root/IAM1", "BBY04"), "C2");
    EXPECT_EQ(Attr(second, "Root/IAM1", "IAH04"), "Z2");
    EXPECT_EQ(Attr(second, "Root/IAM1", "Center_ItemName"), "中心2");
    EXPECT_EQ(Attr(second, "Root/IAM1", "Hos_Unit"), "支");
    EXPECT_EQ(Attr(second, "Root/IAM1", "SelectedRowCount"), "3");
    EXPECT_EQ(Attr(second, "Root/IAM1", "SelectedRowNo"), "1");
    EXPECT_EQ(centre.calls[1].institution, 1);
}

TEST_F(MatchBatchTest, UploadOfUnmatchedItemsWhenAllowedCallsTheCentreAndStoresNothing) {
    // No item has a centre row, yet with uploadUnmatched each one is sent; the echoed answers are
    // not stored.
    matched = {};
    Run(BatchKind::Upload, /*uploadUnmatched*/ true);
    EXPECT_EQ(error, "");
    EXPECT_EQ(centre.Count(InsuranceCommand::UploadMatching), 3);
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(said.back(), "inform:上传对码信息成功！");
}

TEST_F(MatchBatchTest, TheThreeButtonQuestionChoosesTheRows) {
    struct Case {
        const char* what;
        int answer;
        std::vector<int> selected;
        int sent;
        bool all;
    };
    const Case cases[] = {
        {"chosen rows", 0, {2}, 1, false},
        {"all rows", 1, {2}, 3, true},
        {"cancel", 2, {2}, 0, false},
        {"closed", -1, {2}, 0, false},
        {"nothing chosen: the current row", 0, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        centre.calls.clear();
        said.clear();
        selectedAll = false;
        ask3Answer = c.answer;
        selected = c.selected;
        // Record 3 is the current row, used when nothing is chosen. Download asks the three-button
        // question before any call.
        hospital.SetRecNo(3);
        Run(BatchKind::Download);
        // One QueryMatching call for the single chosen or current row, three after selectAll, and
        // none when the clerk cancels or closes the question.
        EXPECT_EQ(centre.Count(InsuranceCommand::QueryMatching), c.sent);
        EXPECT_EQ(selectedAll, c.all);
    }
}

TEST_F(MatchBatchTest, AnEmptyListRaisesTheOperationsMessage) {
    const struct {
        BatchKind kind;
        const char* text;
    } cases[] = {
        {BatchKind::Report, "请先查询出需要上报的医院项目！"},
        {BatchKind::UndoReport, "请先查询出需要撤销上报的收费项目！"},
        {BatchKind::Upload, "请先查询出需要上传对码信息的项目！"},
        {BatchKind::UndoUpload, "请先查询出需要撤销上传对码信息的项目！"},
        {BatchKind::Download, "请先查询出需要下载审核结果的已对码项目！"},
    };
    // The table has a field but no rows, so every kind stops before calling the centre.
    // centre.calls is never cleared between cases and stays empty.
    FillTable(hospital, {{"BBY01"}, {}});
    for (const auto& c : cases) {
        Run(c.kind);
        EXPECT_EQ(error, c.text);
        EXPECT_TRUE(centre.calls.empty());
    }
}

TEST_F(MatchBatchTest, TheScrollHandlerIsBackAndRunsOnceHoweverTheRunEnds) {
    int scrolled = 0;
    // Scroll notifications on the hospital table are counted through its afterScroll handler.
    hospital.Handlers().afterScroll = [&](MemTable&) { ++scrolled; };
    steps = {{Done}, {Done}, {Failed}};
    Run(BatchKind::Upload);
    EXPECT_EQ(error, "上传项目（N3）对码信息失败，出错信息：中心拒绝");
    // After a run that raised, the handler is back in place and the table's controls are enabled
    // again.
    EXPECT_TRUE(bool(hospital.Handlers().afterScroll));
    EXPECT_FALSE(hospital.ControlsDisabled());
    scrolled = 0;
    steps = {{Done}, {Done}, {Done}};
    Run(BatchKind::Upload);
    // With the counter reset, a full run over three items fires the handler once, not once per
    // moved record.
    EXPECT_EQ(scrolled, 1);
}

} // namespace
} // namespace vx::test
