// 下载 of the disease catalogue on both backends: the centre's answers, storing in batches with
// the window's institution for rows without one, a cancel, a second download of the same
// catalogue, and the whole way through the module's adapter to the demo centre.
#include "module/windows/diseases/DiseaseFixture.h"

#include "tables/TIAD1Helper.h"
#include "xml/XmlDocument.h"

#include <algorithm>

namespace vx::test {
namespace {

using diseases::DownloadBatch;

class DiseaseDownloadTest : public DiseaseFixture {
protected:
    /// The centre answers `xml` with result 1.
    void Answer(std::string xml) {
        // The lambda captures `xml` by value, so the answer outlives this call; it ignores the
        // institution, overwrites the reply and reports Done.
        centre->answers[InsuranceCommand::DownloadDiseases] = [xml](int, std::string& reply) {
            reply = xml;
            return CommandResult::Done;
        };
    }
    /// `count` diseases "Z00001" on, named after `name`; the rows listed in
    /// `withoutInstitution` carry no IAA01, every row a centre id that means nothing here.
    static std::string CentreAnswer(int institution, int count, const std::string& name,
                                    std::vector<int> withoutInstitution = {}) {
        // The rows are built in a TIAD1Helper data set and written with its own node path, so the
        // reply has the layout the logic reads back.
        auto rows = TVXSIDataSet::Create<TIAD1Helper>();
        MemTable& table = rows->Table();
        for (int i = 1; i <= count; ++i) {
            table.Append();
            // Ids run from 900001 on; the download test checks that no stored row keeps one of
            // them.
            table.SetFieldValue("IAD01", Variant(900000 + i));
            if (std::find(withoutInstitution.begin(), withoutInstitution.end(), i) ==
                withoutInstitution.end())
                table.SetFieldValue("IAA01", Variant(institution));
            // For i = 1, to_string(100001) is "100001" and substr(1) gives "00001", so the code is
            // "Z00001"; i = 12 gives "Z00012".
            table.SetFieldValue("IAD03", Variant("Z" + std::to_string(100000 + i).substr(1)));
            table.SetFieldValue("IAD04", Variant(name + std::to_string(i)));
            // Every generated row carries type "2".
            table.SetFieldValue("IAD09", Variant("2"));
            table.Post();
        }
        auto document = core::CreateXmlDocument();
        rows->WriteXML(*document, TIAD1Helper::NodePath);
        std::string xml;
        document->GetXML(xml);
        return xml;
    }
    // Only codes starting with Z are counted, which are the rows CentreAnswer makes.
    int Downloaded(int institution) {
        return Scalar("select count(*) from IAD1 where IAA01 = " + std::to_string(institution) +
                      " and IAD03 like 'Z%'");
    }
};

TEST_P(DiseaseDownloadTest, TheCentresResultDecidesWhatTheClerkSees) {
    auto logic = MakeLogic();
    struct Case {
        CommandResult result;
        std::string outcome;
    };
    // Each case pairs a centre result with what the clerk is shown; NotHandled expects no message
    // at all.
    const Case cases[] = {
        {CommandResult::NotProvided, "中心目前尚未提供疾病信息下载接口！"},
        {CommandResult::Failed, "中心疾病目录暂停下载"},
        {CommandResult::NotHandled, ""},
    };
    for (const Case& c : cases) {
        centre->answers[InsuranceCommand::DownloadDiseases] = [&c](int, std::string&) {
            return c.result;
        };
        // The Failed case expects exactly this last error text, so the message comes from the
        // centre rather than the logic.
        centre->lastError = "中心疾病目录暂停下载";
        // Cleared for each case so that front and back refer to this download only: the busy text
        // is set first and cleared with an empty text last.
        busy.clear();
        EXPECT_EQ(Outcome([&] { logic->Download(); }), c.outcome);
        EXPECT_EQ(busy.front(), "正在下载...");
        EXPECT_EQ(busy.back(), "");
    }
    // None of these results reaches the save question.
    EXPECT_TRUE(questions.empty());
    const ScriptedCentre::Call* call = centre->Last(InsuranceCommand::DownloadDiseases);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->institution, 1);
    // The download is asked for institution 1 with an empty request.
    EXPECT_EQ(call->request, "");
}

TEST_P(DiseaseDownloadTest, AnsweringNoStoresNothing) {
    auto logic = MakeLogic();
    Answer(CentreAnswer(1, 3, "病"));
    // The clerk answers No to the save question.
    answerYes = false;
    logic->Download();
    EXPECT_EQ(questions, std::vector<std::string>{"是否保存下载信息？"});
    EXPECT_EQ(Downloaded(1), 0);
}

TEST_P(DiseaseDownloadTest,
       StoresInBatchesUnderTheInstitutionAndADownloadAgainChangesWithoutDoubling) {
    auto logic = MakeLogic();
    logic->Refresh();
    // Taken before the download to show afterwards that the list is not read again.
    const int listed = logic->kbmIAD1.RecordCount();
    // DownloadBatch + 7 rows make one full batch and a partial one; rows 1, DownloadBatch + 1 and
    // the last lack IAA01, so each batch has such a row.
    const int rows = DownloadBatch + 7;
    // Rows without their institution belong to the one the catalogue was asked for.
    Answer(CentreAnswer(1, rows, "中心病种", {1, DownloadBatch + 1, rows}));
    logic->Download();
    EXPECT_EQ(Downloaded(1), rows);
    EXPECT_EQ(Scalar("select count(*) from IAD1 where IAD03 like 'Z%' and IAA01 <> 1"), 0);
    EXPECT_EQ(Scalar("select count(*) from IAD1 where IAD01 > 900000"), 0)
        << "the centre's ids name none of the hospital's rows";
    // Progress comes once per stored batch as (stored, total): first after the full batch, then at
    // the end.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{DownloadBatch, rows}, {rows, rows}}));
    EXPECT_EQ(busy.back(), "");
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), listed) << "the list is not read again";
    // The id is kept to show that the second download updates this row in place.
    const int firstId = Scalar("select IAD01 from IAD1 where IAA01 = 1 and IAD03 = 'Z00001'");

    // The centre renamed its diseases: the same rows change, none is added.
    Answer(CentreAnswer(1, rows, "更名病种"));
    logic->Download();
    EXPECT_EQ(Downloaded(1), rows);
    EXPECT_EQ(Scalar("select IAD01 from IAD1 where IAA01 = 1 and IAD03 = 'Z00001'"), firstId);
    EXPECT_EQ(Text("select IAD04 from IAD1 where IAA01 = 1 and IAD03 = 'Z00001'"), "更名病种1");
    EXPECT_EQ(Downloaded(2), 0);
}

TEST_P(DiseaseDownloadTest, ACancelKeepsTheStoredBatchesAndTheNextDownloadCompletesThem) {
    auto logic = MakeLogic();
    const int rows = 2 * DownloadBatch + 1;
    Answer(CentreAnswer(1, rows, "病"));
    // With 2 * DownloadBatch + 1 rows there are three batches; keepGoing answers false once the
    // first batch is stored, so saving stops there.
    keepGoing = [](int stored, int) { return stored < DownloadBatch; };
    logic->Download();
    EXPECT_EQ(Downloaded(1), DownloadBatch);
    EXPECT_EQ(informed.back(), "已取消保存：已保存" + std::to_string(DownloadBatch) + "/" +
                                   std::to_string(rows) + "条，其余未保存。");
    // Unset again so every progress answer goes on; the second download stores the rest without
    // doubling the first batch.
    keepGoing = nullptr;
    logic->Download();
    EXPECT_EQ(Downloaded(1), rows);
}

INSTANTIATE_TEST_SUITE_P(Backends, DiseaseDownloadTest, ::testing::Values("sqlite", "postgresql"));

// The same download with the module's adapter and the demo centre behind it.
class DiseaseDemoDriverTest : public DiseaseFixture {
protected:
    void SetUp() override {
        std::string why;
        // Skipped with the reason when no demo centre can be used.
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        DiseaseFixture::SetUp();
        // When the fixture's own SetUp skipped, no session is started.
        if (IsSkipped())
            return;
        session = std::make_unique<DemoCentreSession>(*host);
        session->Start();
    }
    void TearDown() override {
        // The session goes before the fixture tears down, the reverse of SetUp's order.
        session.reset();
        DiseaseFixture::TearDown();
    }

    std::unique_ptr<DemoCentreSession> session;
};

TEST_P(DiseaseDemoDriverTest, TheCentresCatalogueAddsItsDiseasesAndRenamesOne) {
    // Built with the module's adapter instead of a scripted centre, so `centre` is left unset in
    // this test.
    auto logic = std::make_unique<diseases::DiseaseLogic>(TestClerkUi(), WindowUi(),
                                                          windows::MakeAdapterCentre(), TestData());
    logic->Open();
    ASSERT_EQ(logic->Institution(), 1);
    const int before = Diseases(1);
    // The alphabetically first code of institution 1 and its name, to check the rename the
    // centre's catalogue brings.
    const std::string first = Text("select IAD03 from IAD1 where IAA01 = 1 order by IAD03 limit 1");
    const std::string firstName =
        Text("select IAD04 from IAD1 where IAA01 = 1 and IAD03 = '" + first + "'");
    logic->Download();
    EXPECT_EQ(questions, std::vector<std::string>{"是否保存下载信息？"});
    EXPECT_EQ(Diseases(1), before + 4) << "the centre's four diseases";
    EXPECT_EQ(Diseases(1, "M1001"), 1);
    EXPECT_EQ(Text("select IAD09 from IAD1 where IAA01 = 1 and IAD03 = 'S3001'"), "S");
    EXPECT_EQ(Text("select IAD04 from IAD1 where IAA01 = 1 and IAD03 = '" + first + "'"),
              firstName + "(中心)");
    // Institution 2 gets none of the downloaded diseases.
    EXPECT_EQ(Diseases(2, "M1001"), 0) << "another institution's catalogue is its own";

    logic->Download();
    EXPECT_EQ(Diseases(1), before + 4) << "a second download doubles nothing";
}

INSTANTIATE_TEST_SUITE_P(Backends, DiseaseDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
