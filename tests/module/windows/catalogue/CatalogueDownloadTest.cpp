// 下载 on both backends: the centre's answers, storing in batches, a failure half way, a
// cancel, and a second download of the same catalogue.
#include "module/windows/catalogue/CatalogueFixture.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using catalogue::DownloadBatch;

// Every test here makes its logic with MakeLogic, so `centre` is that logic's scripted centre, and
// an answer set on it holds for each later Download until replaced.
class CatalogueDownloadTest : public CatalogueFixture {
protected:
    /// The centre answers `xml` with result 1.
    void Answer(std::string xml) {
        // The lambda keeps its own copy of `xml`, so each Download under this answer gets the same
        // reply.
        centre->answers[InsuranceCommand::DownloadCatalogue] = [xml](int, std::string& reply) {
            reply = xml;
            return CommandResult::Done;
        };
    }
};

TEST_P(CatalogueDownloadTest, TheCentresResultDecidesWhatTheClerkSees) {
    auto logic = MakeLogic();
    struct Case {
        CommandResult result;
        std::string outcome;
    };
    // NotProvided must give the fixed message, Failed must pass on the centre's lastError set
    // below, and NotHandled must end with no message (Outcome gives "").
    const Case cases[] = {
        {CommandResult::NotProvided, "目前中心尚未提供医保目录实时下载接口！"},
        {CommandResult::Failed, "中心目录服务暂停"},
        {CommandResult::NotHandled, ""},
    };
    for (const Case& c : cases) {
        centre->answers[InsuranceCommand::DownloadCatalogue] = [&c](int, std::string&) {
            return c.result;
        };
        centre->lastError = "中心目录服务暂停";
        // Cleared for each case, so front and back are this download's first and last busy texts:
        // the downloading text, then the empty text that removes it.
        busy.clear();
        EXPECT_EQ(Outcome([&] { logic->Download(); }), c.outcome);
        EXPECT_EQ(busy.front(), "正在下载...");
        EXPECT_EQ(busy.back(), "") << "the busy text goes whatever the centre answered";
    }
    EXPECT_TRUE(questions.empty());
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::DownloadCatalogue);
    ASSERT_NE(call, nullptr);
    // The centre was asked for institution 1, the one MakeLogic opens, with an empty request.
    EXPECT_EQ(call->institution, 1);
    EXPECT_EQ(call->request, "");
}

TEST_P(CatalogueDownloadTest, AnAnswerWithoutRowsAsksNothingAndAnsweringNoStoresNothing) {
    auto logic = MakeLogic();
    Answer("<Root><IAH1/></Root>");
    logic->Download();
    EXPECT_TRUE(questions.empty());

    Answer(CentreAnswer(1, 3));
    answerYes = false;
    logic->Download();
    // `questions` collects over both downloads, so this single entry also shows the answer without
    // rows asked nothing; with No, none of the 3 rows is stored.
    EXPECT_EQ(questions, std::vector<std::string>{"是否保存下载信息？"});
    EXPECT_EQ(ItemCount(1, "D"), 0);
}

TEST_P(CatalogueDownloadTest, StoresEveryRowInBatchesAndADownloadAgainChangesWithoutDoubling) {
    auto logic = MakeLogic();
    logic->CountAndShowFirstPage();
    // With 1000 rows a batch, as the failure message below counts them, this is 2017 rows in
    // batches of 1000, 1000 and 17, so progress is 1000, 2000 and 2017 of 2017.
    const int rows = 2 * DownloadBatch + 17;
    // Rows without their institution belong to the one the catalogue was asked for.
    Answer(CentreAnswer(1, rows, 0, {1, DownloadBatch + 1, rows}));
    logic->Download();
    EXPECT_EQ(ItemCount(1, "D"), rows);
    // By precedence this reads "IAA01 is null, or another institution with a D code", so zero
    // means rows 1, 1001 and 2017 took institution 1.
    EXPECT_EQ(Scalar("select count(*) from IAH1 where IAA01 is null or IAA01 <> 1 and "
                     "IAH04 like 'D%'"),
              0);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{
                            {DownloadBatch, rows}, {2 * DownloadBatch, rows}, {rows, rows}}));
    EXPECT_EQ(busy.back(), "");
    EXPECT_NE(std::find(busy.begin(), busy.end(),
                        "正在保存(" + std::to_string(rows) + "/" + std::to_string(rows) + ")"),
              busy.end());
    EXPECT_EQ(logic->PageText(), "总记录:0，页码:0/0") << "the download resets the paging";
    // The id is kept to show that the next download updates D000001 in place instead of inserting
    // it again.
    const int firstId = Scalar("select IAH01 from IAH1 where IAA01 = 1 and IAH04 = 'D000001'");

    // The centre changed its prices: the same items change, none is added.
    Answer(CentreAnswer(1, rows, 5));
    logic->Download();
    EXPECT_EQ(ItemCount(1, "D"), rows);
    EXPECT_EQ(Scalar("select IAH01 from IAH1 where IAA01 = 1 and IAH04 = 'D000001'"), firstId);
    // CentreAnswer prices row n at 10 + n + extra, so D000001 with extra 5 must now cost 16.
    EXPECT_EQ(Scalar("select cast(IAH17 as integer) from IAH1 where IAA01 = 1 and "
                     "IAH04 = 'D000001'"),
              16);
    EXPECT_TRUE(informed.empty());
}

TEST_P(CatalogueDownloadTest, AFailureHalfWayKeepsTheFinishedBatchesAndSaysHowFar) {
    auto logic = MakeLogic();
    const int rows = 3 * DownloadBatch;
    // The row without a code cannot be stored: its batch, the second, fails whole.
    Answer(CentreAnswer(1, rows, 0, {}, DownloadBatch + 10));
    const std::string outcome = Outcome([&] { logic->Download(); });
    EXPECT_EQ(outcome.rfind("保存下载的医保目录时出错，已保存1000/3000条，其余未保存：", 0), 0u)
        << outcome;
    EXPECT_EQ(ItemCount(1, "D"), DownloadBatch);
    EXPECT_EQ(busy.back(), "");
}

TEST_P(CatalogueDownloadTest, ACancelStopsAfterTheBatchBeingStored) {
    auto logic = MakeLogic();
    const int rows = 3 * DownloadBatch;
    Answer(CentreAnswer(1, rows));
    // After the first batch, 1000 < 2000 goes on; after the second, 2000 < 2000 is false, so
    // storing stops at 2000.
    keepGoing = [](int stored, int) { return stored < 2 * DownloadBatch; };
    logic->Download();
    EXPECT_EQ(ItemCount(1, "D"), 2 * DownloadBatch);
    EXPECT_EQ(informed, std::vector<std::string>{"已取消保存：已保存2000/3000条，其余未保存。"});

    // Downloading again completes the catalogue without doubling what was stored.
    keepGoing = nullptr;
    logic->Download();
    EXPECT_EQ(ItemCount(1, "D"), rows);
}

// D000001 comes as rows 1 and 3; a count of 2 and the name from row 3 show that the later row
// wins.
TEST_P(CatalogueDownloadTest, ACodeTheAnswerRepeatsIsOneItemWithTheLaterValues) {
    auto logic = MakeLogic();
    Answer("<Root><IAH1>"
           "<Ie RecordID=\"1\" IAA01=\"1\" IAH04=\"D000001\" IAH05=\"甲\" IAH17=\"1\"/>"
           "<Ie RecordID=\"2\" IAA01=\"1\" IAH04=\"D000002\" IAH05=\"乙\" IAH17=\"2\"/>"
           "<Ie RecordID=\"3\" IAA01=\"1\" IAH04=\"D000001\" IAH05=\"甲改\" IAH17=\"3\"/>"
           "</IAH1></Root>");
    logic->Download();
    EXPECT_EQ(ItemCount(1, "D"), 2);
    EXPECT_EQ(Text("select IAH05 from IAH1 where IAA01 = 1 and IAH04 = 'D000001'"), "甲改");
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueDownloadTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
