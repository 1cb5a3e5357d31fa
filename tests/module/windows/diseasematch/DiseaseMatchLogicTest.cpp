// The disease matching window's rules on the demo hospital (both backends): the lists and the
// filter, the institutions offered, the matching dialog (a disease without a match, codes
// typed by hand, the administrator gate, stepping), deleting matches and the automatic
// matching.
#include "module/windows/WindowFixture.h"
#include "module/windows/matching/MatchingFakes.h"

#include "data/RowValues.h"
#include "windows/diseasematch/DiseaseMatchEditor.h"
#include "windows/diseasematch/DiseaseMatchLogic.h"
#include "windows/diseasematch/DiseaseMatchStore.h"

namespace vx::test {
namespace {

using diseasematch::DiseaseMatchEditor;
using diseasematch::DiseaseMatchLogic;

// Each test runs on both backends over the demo hospital opened in SetUp.
class DiseaseMatchLogicTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    std::unique_ptr<DiseaseMatchLogic> MakeLogic() {
        diseasematch::DiseaseMatchUi ui;
        // selectedRows returns `chosen`, so tests script the grid selection. busy keeps only
        // non-empty texts and drops the clearing call. The operator 7 / 对码员 is checked later in
        // IBO1's BCE01 and BCE03.
        ui.selectedRows = [this] { return chosen; };
        ui.busy = [this](const std::string& text) {
            if (!text.empty())
                busyTexts.push_back(text);
        };
        ui.showList = [this](MemTable&, const std::string& title) { shownList = title; };
        ui.operatorId = [] { return 7; };
        ui.operatorName = [] { return std::string("对码员"); };
        auto logic = std::make_unique<DiseaseMatchLogic>(
            TestClerkUi(), std::move(ui), std::make_unique<ScriptedCentre>(), TestData());
        logic->Open();
        return logic;
    }
    /// An editor over `list`; `administrator` answers the host's check.
    std::unique_ptr<DiseaseMatchEditor> MakeEditor(MemTable& list, int institution = 1) {
        diseasematch::DiseaseEditUi ui;
        ui.isAdministrator = [this] { return administrator; };
        ui.storeMatch = diseasematch::StoreDiseaseMatch;
        ui.operatorId = [] { return 7; };
        ui.operatorName = [] { return std::string("对码员"); };
        auto centre = std::make_unique<ScriptedCentre>();
        centre->params = &params;
        auto editor = std::make_unique<DiseaseMatchEditor>(TestClerkUi(), std::move(ui),
                                                           std::move(centre), TestData());
        editor->Show(institution, list);
        return editor;
    }
    // Replaces the parameter rows with a single row whose value "是" switches on the administrator
    // check for saving matches. Any rows the reader held before are cleared.
    void RequireAdministrator() {
        MemTable& rows = params.Rows();
        rows.Close();
        rows.ClearFields();
        for (const char* name : {"IAJ03", "IAJ04", "IAJ05"})
            rows.AddField(name, FieldType::String, 100);
        rows.Open();
        rows.Append();
        rows.FieldByName("IAJ03").SetAsString("保险疾病目录对应");
        rows.FieldByName("IAJ04").SetAsString("保存对码是否验证管理员密码");
        rows.FieldByName("IAJ05").SetAsString("是");
        rows.Post();
    }
    // Counts institution 1's matches that pass an extra condition; the default "1 = 1" counts them
    // all.
    int Matches(const std::string& where = "1 = 1") {
        return Scalar("select count(*) from IBO1 where IAA01 = 1 and " + where);
    }
    int EnabledDiseases() { return Scalar("select count(*) from BAK1 where ENABL = 1"); }

    std::vector<int> chosen;
    std::vector<std::string> busyTexts;
    std::string shownList;
    bool administrator = false;
    TIAJ1Reader params;
};

TEST_P(DiseaseMatchLogicTest, ListsTheDiseasesOfEachQuery) {
    auto logic = MakeLogic();
    ASSERT_EQ(logic->Institution(), 1);
    // The expected counts are computed while the array is built, before any query runs, so they
    // reflect the database as opened. Unmatched is the enabled diseases minus the matches.
    const struct {
        const char* name;
        std::function<void()> query;
        int expected;
    } cases[] = {
        {"unmatched", [&] { logic->QueryUnmatched(); }, EnabledDiseases() - Matches()},
        {"matched", [&] { logic->QueryMatched(); }, Matches()},
        {"not uploaded", [&] { logic->QueryNotUploaded(); }, Matches("coalesce(IBO05, 0) = 0")},
        {"uploaded", [&] { logic->QueryUploaded(); }, Matches("IBO05 > 0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        informed.clear();
        c.query();
        ASSERT_GT(c.expected, 0);
        EXPECT_EQ(logic->kbmDiagnose.RecordCount(), c.expected);
        EXPECT_EQ(informed, std::vector<std::string>{"查询完毕！"});
        // Each query leaves a base query behind, which a later Filter narrows.
        EXPECT_FALSE(logic->BaseQuery().empty());
    }
    // The unmatched list says it is working while it runs.
    EXPECT_NE(std::find(busyTexts.begin(), busyTexts.end(), "正在查询..."), busyTexts.end());

    // The current disease's match follows the cursor.
    logic->QueryMatched();
    // kbmIAD1 holds the current disease's match: one row on a matched disease, none on an
    // unmatched one.
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), 1);
    EXPECT_EQ(data::CurrentInt(logic->kbmIAD1, "IAD01"),
              Scalar("select IAD01 from IBO1 where IAA01 = 1 and BAK01 = " +
                     std::to_string(data::CurrentInt(logic->kbmDiagnose, "BAK01"))));
    logic->QueryUnmatched();
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), 0);
}

TEST_P(DiseaseMatchLogicTest, TheFilterNarrowsTheLastBaseListWithTheKeyBound) {
    auto logic = MakeLogic();
    // The host's opening text searches without a word.
    const std::string first = Text("select BAK02 from BAK1 where BAK01 = 1");
    // The host text is CRLF-separated key=value lines, and only FindKey is used as the search
    // text. Results start with that name, and a search informs nothing.
    logic->OpenWithText("FindKey=" + first + "\r\nOther=1");
    EXPECT_GE(logic->kbmDiagnose.RecordCount(), 1);
    EXPECT_EQ(data::CurrentText(logic->kbmDiagnose, "BAK02").substr(0, first.size()), first);
    EXPECT_TRUE(informed.empty());
    EXPECT_EQ(Outcome([&] { logic->Filter("A"); }), "过滤前请先查询！");
    // The search does not give the filter a base.
    logic->Search("");
    // An empty search lists every BAK1 row, enabled or not, and still leaves Filter without a
    // base.
    EXPECT_EQ(logic->kbmDiagnose.RecordCount(), Scalar("select count(*) from BAK1"));
    EXPECT_EQ(Outcome([&] { logic->Filter("A"); }), "过滤前请先查询！");

    logic->QueryMatched();
    const std::string code = data::CurrentText(logic->kbmDiagnose, "BAK02");
    // Filtering with the current code keeps rows whose BAK02 starts with it, which is at least
    // that row and fewer than all matches.
    logic->Filter(code);
    EXPECT_GE(logic->kbmDiagnose.RecordCount(), 1);
    EXPECT_LT(logic->kbmDiagnose.RecordCount(), Matches());
    EXPECT_EQ(data::CurrentText(logic->kbmDiagnose, "BAK02").substr(0, code.size()), code);
    // Typed quotes and wildcards are text to look for, never SQL.
    for (const char* key : {"' or 1=1 --", "%", "_"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Outcome([&] { logic->Filter(key); }), "");
        EXPECT_EQ(logic->kbmDiagnose.RecordCount(), 0);
        EXPECT_EQ(Outcome([&] { logic->Search(key); }), "");
        EXPECT_EQ(logic->kbmDiagnose.RecordCount(), 0);
    }
}

TEST_P(DiseaseMatchLogicTest, OnlyTopInstitutionsAreOfferedAndCommandsNeedOne) {
    // A sub-institution ordered first must not become the chosen one.
    db->Execute("insert into IAA1 (IAA01, IAA02, IAA03, IAA05, ROWNR, IAA01A, ENABL, RONLY) "
                "values (90, 'SUB', '分中心', 0, -1, 1, 1, 0)");
    auto logic = MakeLogic();
    EXPECT_NE(logic->Institution(), 90);
    EXPECT_NE(logic->Institution(), 0);
    for (int row = 0; row < logic->kbmIAA1.RecordCount(); ++row)
        EXPECT_LE(logic->kbmIAA1.RowAt(row).Value("IAA01A").AsInt(), 0);

    // Institution 0 means none is chosen. Every command then refuses with the same message and
    // moves focus to the institution box.
    logic->SetInstitution(0);
    for (const auto& command : std::vector<std::function<void()>>{
             [&] { logic->QueryMatched(); }, [&] { logic->Match(); },
             [&] { logic->DeleteMatches(); }, [&] { logic->AutoMatch(); }}) {
        focused.clear();
        EXPECT_EQ(Outcome(command), "请先选择保险机构！");
        EXPECT_EQ(focused, std::vector<std::string>{"cmbIAA01"});
    }
    logic->SetInstitution(1);
    logic->QueryUnmatched();
    // Emptying the list leaves a chosen institution but no rows, which Match and DeleteMatches
    // each refuse with their own message.
    logic->kbmDiagnose.EmptyTable();
    EXPECT_EQ(Outcome([&] { logic->Match(); }), "请先检索出需要对码的项目！");
    EXPECT_EQ(Outcome([&] { logic->DeleteMatches(); }), "请先查询出需要删除对码信息的项目！");
}

TEST_P(DiseaseMatchLogicTest, TheDialogStartsAnUnmatchedDiseaseWithTheHospitalValues) {
    auto logic = MakeLogic();
    logic->QueryUnmatched();
    auto editor = MakeEditor(logic->kbmDiagnose);
    // The editor starts from the hospital disease: its code and name, with the name also prefilled
    // as the centre name IAD04 but no centre id IAD01.
    EXPECT_EQ(editor->fields.hospitalCode, data::CurrentText(logic->kbmDiagnose, "BAK02"));
    EXPECT_EQ(editor->fields.hospitalName, data::CurrentText(logic->kbmDiagnose, "BAK05"));
    EXPECT_EQ(data::CurrentText(editor->kbmIAD1, "IAD04"),
              data::CurrentText(logic->kbmDiagnose, "BAK05"));
    EXPECT_TRUE(editor->kbmIAD1.FieldByName("IAD01").IsNull());
    // Without a centre code the save is refused and focus goes to the centre code box edtIAD03.
    EXPECT_EQ(Outcome([&] { editor->Save(false); }),
              "中心疾病编码不能为空，请先检索对应的保险疾病编码，或者直接录入保险疾病编码！");
    EXPECT_EQ(focused.back(), "edtIAD03");
}

TEST_P(DiseaseMatchLogicTest, ATypedCodeNeverKeepsAnotherDiseasesId) {
    auto logic = MakeLogic();
    logic->QueryUnmatched();
    const int disease = data::CurrentInt(logic->kbmDiagnose, "BAK01");
    auto editor = MakeEditor(logic->kbmDiagnose);
    const std::string code = Text("select IAD03 from IAD1 where IAA01 = 1 and IAD01 = 5");

    // A catalogue code takes that catalogue disease.
    editor->TypeCentreCode(code);
    // A code found in the catalogue brings that disease's id 5 and name.
    EXPECT_EQ(data::CurrentInt(editor->kbmIAD1, "IAD01"), 5);
    EXPECT_EQ(data::CurrentText(editor->kbmIAD1, "IAD04"),
              Text("select IAD04 from IAD1 where IAD01 = 5"));
    // A code the catalogue lacks drops the id picked before.
    editor->TypeCentreCode("ZZ99.999");
    EXPECT_TRUE(editor->kbmIAD1.FieldByName("IAD01").IsNull());
    EXPECT_TRUE(editor->kbmIAD1.FieldByName("IAD04").IsNull());
    editor->fields.note = "手工录入";
    // The hand-typed match is stored with a null IAD01, the typed code, the note in IBO06 and the
    // operator's name in BCE03.
    EXPECT_TRUE(editor->Save(false));
    EXPECT_EQ(informed.back(), "保存对码信息成功！");
    const std::string where = "BAK01 = " + std::to_string(disease);
    EXPECT_EQ(Matches(where), 1);
    EXPECT_EQ(Scalar("select count(*) from IBO1 where IAD01 is null and " + where), 1);
    EXPECT_EQ(Text("select IAD03 from IBO1 where " + where), "ZZ99.999");
    EXPECT_EQ(Text("select IBO06 from IBO1 where " + where), "手工录入");
    EXPECT_EQ(Text("select BCE03 from IBO1 where " + where), "对码员");

    // Saved again with a catalogue code, the pair is that disease's id and code.
    editor->TypeCentreCode(code);
    // Saving again replaces the one match for this disease rather than adding a second row.
    EXPECT_TRUE(editor->Save(false));
    EXPECT_EQ(Matches(where), 1);
    EXPECT_EQ(Scalar("select IAD01 from IBO1 where " + where), 5);
    EXPECT_EQ(Text("select IAD03 from IBO1 where " + where), code);
}

TEST_P(DiseaseMatchLogicTest, ARefusedSaveStoresNothingAndStaysPut) {
    RequireAdministrator();
    auto logic = MakeLogic();
    logic->QueryUnmatched();
    const int before = Matches();
    auto editor = MakeEditor(logic->kbmDiagnose);
    editor->TypeCentreCode(Text("select IAD03 from IAD1 where IAD01 = 5"));
    const int row = logic->kbmDiagnose.RecNo();
    // Save(true) stores and then steps to the next row. When refused, nothing is stored, the
    // cursor stays put and no success message appears.
    EXPECT_EQ(Outcome([&] { editor->Save(true); }), "未通过管理员身份验证，对码信息未保存！");
    EXPECT_EQ(Matches(), before);
    EXPECT_EQ(logic->kbmDiagnose.RecNo(), row);
    EXPECT_TRUE(std::find(informed.begin(), informed.end(), "保存对码信息成功！") ==
                informed.end());

    // Once the check passes, the match is stored and the shared list moves one row on.
    administrator = true;
    EXPECT_FALSE(editor->Save(true)); // stepped on, stays open
    EXPECT_EQ(Matches(), before + 1);
    EXPECT_EQ(logic->kbmDiagnose.RecNo(), row + 1);
}

TEST_P(DiseaseMatchLogicTest, SteppingThroughTheList) {
    auto logic = MakeLogic();
    logic->QueryMatched();
    auto editor = MakeEditor(logic->kbmDiagnose);
    MemTable& list = logic->kbmDiagnose;
    // The editor moves the logic's own list, so RecNo is read from `list`. At the first row Prior
    // refuses with a message, while First does nothing.
    EXPECT_EQ(Outcome([&] { editor->Prior(); }), "当前已是第一条！");
    editor->First(); // at the beginning: nothing
    EXPECT_EQ(list.RecNo(), 1);
    editor->Next();
    EXPECT_EQ(list.RecNo(), 2);
    // Each step reloads the editor's disease and its stored match from the new row.
    EXPECT_EQ(data::CurrentInt(editor->kbmBAK1, "BAK01"), data::CurrentInt(list, "BAK01"));
    // A matched disease shows its stored match, not the earlier one's.
    EXPECT_EQ(data::CurrentInt(editor->kbmIAD1, "IAD01"),
              Scalar("select IAD01 from IBO1 where IAA01 = 1 and BAK01 = " +
                     std::to_string(data::CurrentInt(list, "BAK01"))));
    editor->Last();
    EXPECT_EQ(list.RecNo(), list.RecordCount());
    EXPECT_EQ(Outcome([&] { editor->Next(); }), "当前已是最后一条！");
    editor->Prior();
    EXPECT_EQ(list.RecNo(), list.RecordCount() - 1);
}

TEST_P(DiseaseMatchLogicTest, DeletingTheChosenMatchesShowsTheStateAfterwards) {
    auto logic = MakeLogic();
    logic->QueryMatched();
    const int before = Matches();
    // chosen holds the rows to delete. A "no" answer deletes none.
    chosen = {1, 2, 3};
    answerYes = false;
    logic->DeleteMatches();
    EXPECT_EQ(Matches(), before);
    answerYes = true;
    logic->DeleteMatches();
    // Progress is reported before each of the three deletes, and the clearing text is not
    // recorded.
    EXPECT_EQ(busyTexts, (std::vector<std::string>{"0/3", "1/3", "2/3"}));
    EXPECT_EQ(Matches(), before - 3);
    EXPECT_EQ(informed.back(), "删除对码成功！");
    // The list ends on the last deleted disease; its pane shows no match any more.
    EXPECT_EQ(logic->kbmDiagnose.RecNo(), 3);
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), 0);

    // Without a choice the current row goes.
    chosen.clear();
    // With no rows chosen, only the current row's match goes, one more than before.
    logic->kbmDiagnose.SetRecNo(5);
    const int disease = data::CurrentInt(logic->kbmDiagnose, "BAK01");
    logic->DeleteMatches();
    EXPECT_EQ(Matches("BAK01 = " + std::to_string(disease)), 0);
    EXPECT_EQ(Matches(), before - 4);
}

TEST_P(DiseaseMatchLogicTest, AutomaticMatchingPairsByCodeOnce) {
    // With IBO1 emptied first, every match comes from AutoMatch.
    db->Execute("delete from IBO1");
    auto logic = MakeLogic();
    logic->AutoMatch();
    EXPECT_EQ(informed.back(), "自动对码完毕，请再人工核对自动匹配成功的项目！");
    EXPECT_EQ(shownList, "自动匹配成功项目");
    // The result list holds one row per stored match and is shown to the clerk under a fixed
    // title.
    EXPECT_GT(logic->autoMatched.RecordCount(), 0);
    EXPECT_EQ(logic->autoMatched.RecordCount(), Matches());
    EXPECT_EQ(logic->autoMatched.FieldByName("IAD03").DisplayLabel(), "中心疾病编码");
    // Every pair is a catalogue disease of the hospital disease's code.
    EXPECT_EQ(Scalar("select count(*) from IBO1 m join BAK1 b on b.BAK01 = m.BAK01 join IAD1 d "
                     "on d.IAD01 = m.IAD01 where d.IAD03 <> b.BAK02 and d.BAK02 <> b.BAK02"),
              0);
    // Every stored match records the operator's id and name.
    EXPECT_EQ(Scalar("select count(*) from IBO1 where BCE01 = 7 and BCE03 = '对码员'"), Matches());
    // A second run finds nothing new, because every pair the codes allow is already stored.
    logic->AutoMatch();
    EXPECT_EQ(informed.back(), "自动对码完毕，本次未找到可以匹配的项目！");
}

INSTANTIATE_TEST_SUITE_P(Backends, DiseaseMatchLogicTest,
                         ::testing::Values("sqlite", "postgresql"));

// The automatic matching's time limit: minutes, not days.
TEST(DiseaseAutoMatchTest, RunsWithATenMinuteLimit) {
    // The fake data answers the institution query with one top-level institution so that Open can
    // choose it. The empty UI structs are enough here because only the calls' timeouts are
    // checked.
    auto data = std::make_unique<FakeMatchingData>();
    FakeMatchingData& port = *data;
    port.answers[diseasematch::SqlInstitutions] = [](const FakeMatchingData::Call&) {
        return TableRows{{"IAA01", "IAA01A", "IAA03"}, {{1, 0, "市医保"}}};
    };
    DiseaseMatchLogic logic({}, {}, std::make_unique<ScriptedCentre>(), std::move(data));
    logic.Open();
    logic.AutoMatch();
    ASSERT_FALSE(port.calls.empty());
    // The last call is expected to carry a timeout of 600, which the test's name reads as ten
    // minutes.
    EXPECT_EQ(port.calls.back().timeout, 600);
}

} // namespace
} // namespace vx::test
