// A clerk's matching day on the demo hospital, on both backends: an item matched by hand in the
// editor, its match uploaded to the demo centre, the centre's review downloaded, and the match
// deleted with its history; the module's adapter, the host's statements and the demo driver as
// the running host uses them.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "windows/matching/MatchEditLogic.h"
#include "windows/matching/MatchRecords.h"
#include "windows/matching/MatchingLogic.h"
#include "windows/matching/TfrmVXInsurance_IAM1.h"

#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <fstream>

namespace vx::test {
namespace {

using matching::BatchKind;

class MatchingDemoDriverTest : public WindowFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!DemoCentreSession::Available(why))
            GTEST_SKIP() << why;
        OpenDemoHospital();
        if (IsSkipped())
            return;
        session = std::make_unique<DemoCentreSession>(*host);
        session->Start();
    }
    void TearDown() override {
        session.reset();
        WindowFixture::TearDown();
    }

    std::unique_ptr<matching::MatchingLogic> OpenLogic() {
        matching::MatchingUi ui;
        ui.selectedRows = [this] { return chosen; };
        ui.ask3 = [](const std::string&, const std::string&, const std::string&) { return 0; };
        ui.showList = [this](MemTable& list, const std::string& title) {
            lists.push_back(title + ":" + std::to_string(list.RecordCount()));
        };
        ui.operatorId = [] { return 21; };
        ui.operatorName = [] { return std::string("李医生"); };
        auto logic = std::make_unique<matching::MatchingLogic>(
            TestClerkUi(), ui, windows::MakeAdapterCentre(), TestData(),
            matching::ProductionRecords());
        logic->Open();
        return logic;
    }

    /// The row of item `item` in the list, from 1; 0 when it is not listed.
    static int RowOf(MemTable& list, int item) {
        const int column = list.FieldIndex("BBY01");
        for (int row = 0; row < list.RecordCount(); ++row)
            if (list.ValueAt(row, column).AsInt() == item)
                return row + 1;
        return 0;
    }

    std::unique_ptr<DemoCentreSession> session;
    std::vector<int> chosen;
    std::vector<std::string> lists;
};

TEST_P(MatchingDemoDriverTest, AnItemIsMatchedByHandUploadedReviewedAndDeletedWithItsHistory) {
    auto logic = OpenLogic();
    ASSERT_EQ(logic->Institution(), 1);
    logic->QueryUnmatched();
    MemTable& drugs = logic->Hospital();
    ASSERT_GT(drugs.RecordCount(), 0);
    const int item = data::CurrentInt(drugs, "BBY01");
    const std::string code =
        Text("select min(IAH04) from IAH1 where IAA01 = 1 and IAH04 is not null and IAH04 <> ''");

    // By hand in the editor: the centre code typed, stored through the match record.
    matching::MatchEditUi editUi;
    editUi.storeMatch = matching::ProductionMatchStore();
    editUi.operatorId = [] { return 21; };
    editUi.operatorName = [] { return std::string("李医生"); };
    matching::MatchEditLogic editor(TestClerkUi(), editUi, windows::MakeAdapterCentre(),
                                    TestData());
    editor.Create();
    editor.Show(1, drugs, matching::ItemType::Drug, logic->kbmIAA1);
    editor.TypeCentreCode(code);
    editor.fields.start = DateTime::FromParts(2026, 1, 1);
    ASSERT_EQ(Outcome([&] { editor.Save(false); }), "");
    const std::string where = " from IAM1 where IAA01 = 1 and BBY01 = " + std::to_string(item);
    ASSERT_EQ(Scalar("select count(*)" + where), 1);
    EXPECT_EQ(Text("select IAH04" + where), code);
    EXPECT_EQ(Scalar("select IAM06" + where), 0);

    // Uploaded: the centre holds it and waits to review it.
    logic->QueryInState(matching::MatchState::NotUploaded);
    chosen = {RowOf(logic->Hospital(), item)};
    ASSERT_GT(chosen[0], 0);
    const matching::BatchOutcome upload = logic->RunBatch(BatchKind::Upload);
    EXPECT_EQ(upload.done, 1);
    EXPECT_EQ(Scalar("select IAM06" + where), 1);
    EXPECT_EQ(informed.back(), "上传对码信息成功！");

    // The review: the code is in the centre's catalogue, so it passes.
    logic->QueryInState(matching::MatchState::Waiting);
    chosen = {RowOf(logic->Hospital(), item)};
    ASSERT_GT(chosen[0], 0);
    EXPECT_EQ(logic->RunBatch(BatchKind::Download).done, 1);
    EXPECT_EQ(Scalar("select IAM06" + where), 2);
    EXPECT_EQ(informed.back(), "下载对码信息审核结果成功！");

    // Deleted: the centre side first, then the match, which stays in the history as deleted.
    logic->QueryMatched();
    chosen = {RowOf(logic->Hospital(), item)};
    logic->DeleteMatches();
    EXPECT_EQ(informed.back(), "删除对码成功！");
    EXPECT_EQ(Scalar("select count(*)" + where), 0);
    EXPECT_GE(Scalar("select count(*) from IAM2 where IAA01 = 1 and IAM06 = 4 and BBY01 = " +
                     std::to_string(item)),
              1);
}

TEST_P(MatchingDemoDriverTest, TheEditorsPickerFindsCentreItemsByTheTypedName) {
    auto logic = OpenLogic();
    logic->QueryMatched();
    matching::MatchEditLogic editor(TestClerkUi(), {}, windows::MakeAdapterCentre(), TestData());
    editor.Create();
    editor.Show(1, logic->Hospital(), matching::ItemType::Drug, logic->kbmIAA1);
    const std::string name = data::CurrentText(editor.kbmIAH1, "IAH05");
    ASSERT_FALSE(name.empty());
    editor.TypeCentreCode("");
    pickRow = 1;
    editor.SearchCentre(name);
    ASSERT_FALSE(picks.empty());
    EXPECT_EQ(picks.back().sqlNumber, matching::SqlCentrePicker);
    EXPECT_EQ(data::CurrentText(editor.kbmIAH1, "IAH05").find(name.substr(0, 3)), 0u);
    EXPECT_NE(data::CurrentInt(editor.kbmIAH1, "IAH01"), 0);
    EXPECT_TRUE(editor.fields.start.has_value());
}

TEST_P(MatchingDemoDriverTest, QueriesOfTheDemoListWhatTheirStatesPromise) {
    auto logic = OpenLogic();
    // Each list has rows on some page of the demo (the wrong and stopped matches are few).
    const struct {
        const char* what;
        std::function<void()> query;
        bool rows;
    } cases[] = {
        {"keyword with a quote", [&] { logic->Search("'"); }, false},
        {"unmatched", [&] { logic->QueryUnmatched(); }, true},
        {"matched", [&] { logic->QueryMatched(); }, true},
        {"refused", [&] { logic->QueryInState(matching::MatchState::Refused); }, true},
        {"uploaded", [&] { logic->QueryUploaded(); }, true},
        {"wrong", [&] { logic->QueryWrong(); }, true},
        {"stopped", [&] { logic->QueryStopped(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool listed = false;
        for (const matching::ItemType page :
             {matching::ItemType::Drug, matching::ItemType::ChargeItem,
              matching::ItemType::Material}) {
            logic->SetPage(page);
            ASSERT_EQ(Outcome(c.query), "");
            listed = listed || data::Loaded(logic->Hospital());
        }
        EXPECT_EQ(listed, c.rows);
    }
    logic->SetPage(matching::ItemType::Drug);
    // Following the cursor: the current item's centre rows and the ratios of the first.
    logic->QueryMatched();
    EXPECT_TRUE(data::Loaded(logic->kbmCenterItem));
    EXPECT_EQ(data::CurrentInt(logic->kbmCenterItem, "BBY01"),
              data::CurrentInt(logic->Hospital(), "BBY01"));
}

TEST_P(MatchingDemoDriverTest, BothAutomaticMatchingsFindPairsOfTheDemoCatalogue) {
    auto logic = OpenLogic();
    logic->AutoMatch();
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back().rfind("自动匹配成功项目:", 0), 0u);
    const std::size_t before = lists.size();
    logic->MatchByApproval();
    EXPECT_TRUE(informed.back() == "对码完毕，本次未找到可以匹配的项目！" ||
                lists.size() == before + 1)
        << informed.back();
}

// With the institution's parameter the editor asks the centre (100211) instead of the picker;
// a name with XML's special characters reaches the demo centre intact and comes back.
TEST_P(MatchingDemoDriverTest, TheEditorAsksTheCentreForANameWithMarkupCharacters) {
    const std::string name = "维C\"&<片>";
    db->Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP, IAH17) values (990001, 1, "
                "'ZX990001', '" +
                name + "', 'WCP', 1)");
    db->Execute(
        "insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY) select "
        "coalesce(max(IAJ01), 0) + 1, 1, '保险收费项目对应', '自定义检索中心目录信息', '是', "
        "1, 2 from IAJ1");
    // The interfaces read their parameters when they are made.
    session.reset();
    session = std::make_unique<DemoCentreSession>(*host);
    session->Start();
    // The adapter offers parameters only when the module's file is in the host's folder.
    TVxApplication& bridge = AppBridge();
    std::ofstream(bridge.GetPathInfo().BinPath +
                  std::filesystem::path(bridge.ModuleFileName()).filename().string());
    auto logic = OpenLogic();
    logic->QueryMatched();
    matching::MatchEditLogic editor(TestClerkUi(), {}, windows::MakeAdapterCentre(), TestData());
    editor.Create();
    editor.Show(1, logic->Hospital(), matching::ItemType::Drug, logic->kbmIAA1);
    const std::size_t picked = picks.size();
    editor.SearchCentre(name);
    EXPECT_EQ(picks.size(), picked) << "the picker is not asked";
    EXPECT_EQ(data::CurrentText(editor.kbmIAH1, "IAH05"), name);
    EXPECT_EQ(data::CurrentText(editor.kbmIAH1, "IAH04"), "ZX990001");
    EXPECT_EQ(data::CurrentInt(editor.kbmIAH1, "IAH01"), 990001);
}

// The window's own button over the demo: the busy text while the statement runs, every pair
// stored once with its history, and a second run finds nothing new.
TEST_P(MatchingDemoDriverTest, TheWindowsAutomaticMatchingStoresEachPairOnce) {
    EnsureQtApplication();
    TfrmVXInsurance_IAM1 window(nullptr, windows::MakeAdapterCentre(), TestData(),
                                matching::ProductionRecords());
    std::vector<std::string> busy;
    int shownPairs = -1;
    matching::MatchingUi ui;
    ui.busy = [&busy](const std::string& text) { busy.push_back(text); };
    ui.showList = [&shownPairs](MemTable& list, const std::string&) {
        shownPairs = list.RecordCount();
    };
    window.SetUi(TestClerkUi(), ui);
    window.EnsureConstructed();
    window.show();
    const std::string automatic =
        "select count(*) from IAM1 where IAA01 = 1 and IAM07 = '自动对码'";
    ASSERT_EQ(Scalar(automatic), 0);
    auto* action = window.findChild<QAction*>("act_AutoMatch");
    ASSERT_NE(action, nullptr);

    action->trigger();
    EXPECT_EQ(busy, (std::vector<std::string>{matching::MatchingWaitText, ""}));
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "自动对码完毕，请再人工核对自动匹配成功的项目！");
    EXPECT_GT(shownPairs, 0);
    EXPECT_EQ(Scalar(automatic), shownPairs);
    EXPECT_EQ(Scalar("select count(*) from IAM2 where IAA01 = 1 and IAM07 = '自动对码'"),
              shownPairs);

    action->trigger();
    EXPECT_EQ(informed.back(), "自动对码完毕，本次未找到可以匹配的项目！");
    EXPECT_EQ(Scalar(automatic), shownPairs);
}

INSTANTIATE_TEST_SUITE_P(Backends, MatchingDemoDriverTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
