// The disease catalogue window's logic and its edit dialog's rules on both backends: what the
// list shows for each search, the institution switch, the dialog in its three modes with the
// columns it writes back, and deleting.
#include "module/windows/diseases/DiseaseFixture.h"

#include "data/RowValues.h"
#include "memtable/Field.h"
#include "windows/diseases/DiseaseEditor.h"

namespace vx::test {
namespace {

using diseases::DiseaseEditor;
using diseases::EditMode;

class DiseaseLogicTest : public DiseaseFixture {
protected:
    // The editor works on the logic's context, institution and list; its abbreviation function
    // returns "P" for kind 1 and "W" otherwise, followed by the text's byte length, so a
    // three-character CJK name in UTF-8 (9 bytes) gives "P9" and "W9".
    DiseaseEditor MakeEditor(diseases::DiseaseLogic& logic, EditMode mode) {
        return DiseaseEditor(
            logic.Context(),
            [](const std::string& text, int kind) {
                return std::string(kind == 1 ? "P" : "W") + std::to_string(text.size());
            },
            logic.Institution(), mode, logic.kbmIAD1);
    }
    // Reads one column of the row with this id as text; DeletingAsksFirst expects "(none)" once
    // the row is gone.
    std::string Column(int id, const char* column) {
        return Text(std::string("select ") + column +
                    " from IAD1 where IAD01 = " + std::to_string(id));
    }
};

TEST_P(DiseaseLogicTest, TheListStaysEmptyUntilASearchAndShowsWhatEachSearchFinds) {
    auto logic = MakeLogic();
    ASSERT_EQ(logic->Institution(), 1);
    // Before any search the list is either closed or empty.
    EXPECT_TRUE(!logic->kbmIAD1.Active() || logic->kbmIAD1.IsEmpty());

    logic->Refresh();
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), Diseases(1));
    ASSERT_GT(logic->kbmIAD1.RecordCount(), 0);
    // A read list also carries the DISTYPE and ABW02 name columns besides the IAD1 ones.
    EXPECT_GE(logic->kbmIAD1.FieldIndex("DISTYPE"), 0);
    EXPECT_GE(logic->kbmIAD1.FieldIndex("ABW02"), 0);

    // Marks the lowest-id disease of institution 1 so that each search case finds exactly it: a
    // name holding % and _, abbreviation ZK, type S, sex 2 and an update time the date queries
    // cover.
    db->Execute("update IAD1 set IAD04 = '50%_折扣病', ABBRP = 'ZK', IAD09 = 'S', ABW01 = '2', "
                "IAD13 = '2025-06-30 10:00:00' where IAD01 = (select min(IAD01) from IAD1 "
                "where IAA01 = 1)");
    struct Case {
        const char* keyword;
        int rows;
    };
    // The clerk's wildcards are plain text: "%_" finds the one name holding them.
    const Case cases[] = {{"%_", 1}, {"50%", 1}, {"zk", 1}, {"no such disease", 0}, {"'", 0}};
    for (const Case& c : cases) {
        logic->QuickSearch(c.keyword);
        EXPECT_EQ(logic->kbmIAD1.RecordCount(), c.rows) << c.keyword;
    }
    logic->QuickSearch("折扣");
    ASSERT_EQ(logic->kbmIAD1.RecordCount(), 1);
    // DISTYPE and ABW02 are the names looked up for type S and sex 2.
    EXPECT_EQ(data::CurrentText(logic->kbmIAD1, "DISTYPE"), "手术");
    EXPECT_EQ(data::CurrentText(logic->kbmIAD1, "ABW02"), "女");

    // The same day at both ends still finds the row updated that morning.
    logic->QueryByDate("2025-06-30", "2025-06-30");
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), 1) << "both dates are included";
    logic->QueryByDate("2025-07-01", "2025-07-31");
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), 0);
}

TEST_P(DiseaseLogicTest, AQueryAsksForBothDatesAndEveryCommandForAnInstitution) {
    auto logic = MakeLogic();
    // Each entry holds the dates and the box that must get focus; an empty or blank date counts as
    // missing.
    const std::tuple<const char*, const char*, const char*> dates[] = {
        {"", "2025-01-01", "dtpFrom"}, {"2025-01-01", " ", "dtpTo"}};
    for (const auto& [from, to, box] : dates) {
        focused.clear();
        EXPECT_EQ(Outcome([&] { logic->QueryByDate(from, to); }), "请选择保险疾病更新的起止日期");
        EXPECT_EQ(focused, std::vector<std::string>{box});
    }
    // Institution 0 means none is chosen; every command must then stop before opening the dialog
    // or calling the centre.
    logic->SetInstitution(0);
    const std::function<void()> commands[] = {
        [&] { logic->Refresh(); },   [&] { logic->QuickSearch("a"); },
        [&] { logic->Add(); },       [&] { logic->Edit(); },
        [&] { logic->AddByCopy(); }, [&] { logic->Delete(); },
        [&] { logic->Download(); },  [&] { logic->QueryByDate("2025-01-01", "2025-01-02"); }};
    for (const auto& command : commands) {
        focused.clear();
        EXPECT_EQ(Outcome(command), "请先选择保险机构！");
        EXPECT_EQ(focused, std::vector<std::string>{"cmbIAA01"});
    }
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(centre->calls.empty());
}

TEST_P(DiseaseLogicTest, ChangingTheInstitutionEmptiesTheListSoNoEditMovesADisease) {
    auto logic = MakeLogic();
    logic->Refresh();
    ASSERT_FALSE(logic->kbmIAD1.IsEmpty());
    const int id = data::CurrentInt(logic->kbmIAD1, "IAD01");
    // Switching the institution empties the list, so Edit, AddByCopy and Delete find no current
    // row and the disease keeps institution 1.
    logic->SetInstitution(2);
    EXPECT_TRUE(logic->kbmIAD1.IsEmpty());
    for (const auto& command : {std::function<void()>([&] { logic->Edit(); }),
                                std::function<void()>([&] { logic->AddByCopy(); }),
                                std::function<void()>([&] { logic->Delete(); })})
        EXPECT_EQ(Outcome(command), "当前没有数据可以操作！");
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(Column(id, "IAA01"), "1");

    logic->Refresh();
    ASSERT_EQ(logic->kbmIAD1.RecordCount(), Diseases(2));
    // After reading again every listed row belongs to institution 2.
    for (logic->kbmIAD1.First(); !logic->kbmIAD1.Eof(); logic->kbmIAD1.Next())
        ASSERT_EQ(data::CurrentInt(logic->kbmIAD1, "IAA01"), 2);
}

TEST_P(DiseaseLogicTest, TheDialogOpensInItsModeAndANewDiseaseRefreshesTheList) {
    auto logic = MakeLogic();
    // Add on a list never read: the list gets its columns, no rows, before the dialog.
    logic->Add();
    EXPECT_EQ(edits, std::vector<EditMode>{EditMode::Add});
    EXPECT_GE(logic->kbmIAD1.FieldIndex("IAD03"), 0);
    EXPECT_TRUE(logic->kbmIAD1.IsEmpty()) << "nothing saved, nothing read";

    // The edit callback now reports a save, which makes Add read the list again.
    editSaves = true;
    logic->Add();
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), Diseases(1)) << "saved: the list is read again";
    logic->Edit();
    logic->AddByCopy();
    EXPECT_EQ(edits, (std::vector<EditMode>{EditMode::Add, EditMode::Add, EditMode::Edit,
                                            EditMode::AddByCopy}));
}

TEST_P(DiseaseLogicTest, EditingStoresAndWritesBackEveryColumnItChanged) {
    auto logic = MakeLogic();
    logic->Refresh();
    // The second row, so the check that the list stays on the edited row does not pass just by
    // landing on the first one.
    logic->kbmIAD1.SetRecNo(2);
    const int id = data::CurrentInt(logic->kbmIAD1, "IAD01");
    const int count = Diseases(1);
    DiseaseEditor editor = MakeEditor(*logic, EditMode::Edit);
    editor.Show();
    EXPECT_EQ(editor.WindowCaption(), "保险疾病目录-编辑");
    EXPECT_EQ(editor.ContinueCaption(), "");
    EXPECT_EQ(editor.Record().GetText("IAD03"), data::CurrentText(logic->kbmIAD1, "IAD03"));
    TIAD1Helper& record = editor.Record();
    record.SetValue("IAD04", Variant("新名称"));
    // NameChanged recomputes ABBRP and ABBRW from the new name through the editor's abbreviation
    // function, giving "P9" and "W9".
    editor.NameChanged();
    record.SetValue("BAK02", Variant("X99.9"));
    record.SetValue("IAD09", Variant("7"));
    record.SetValue("ABW01", Variant("1"));
    record.SetValue("IAD07", Variant("说明"));
    informed.clear();
    EXPECT_TRUE(editor.Save());
    EXPECT_EQ(informed, std::vector<std::string>{"保存完毕！"});
    EXPECT_EQ(Diseases(1), count) << "an edit changes the disease, it adds none";

    // Each changed column must match both in the list's current row and in the database, and IAA01
    // stays 1.
    const std::pair<const char*, const char*> expected[] = {
        {"IAD04", "新名称"}, {"ABBRP", "P9"}, {"ABBRW", "W9"},   {"BAK02", "X99.9"},
        {"IAD09", "7"},      {"ABW01", "1"},  {"IAD07", "说明"}, {"IAA01", "1"}};
    const MemTable& list = logic->kbmIAD1;
    EXPECT_EQ(data::CurrentInt(list, "IAD01"), id) << "the list stays on the row";
    for (const auto& [column, value] : expected) {
        EXPECT_EQ(data::CurrentText(list, column), value) << column;
        EXPECT_EQ(Column(id, column), value) << column;
    }
    // The name columns follow the new type "7" and sex "1".
    EXPECT_EQ(data::CurrentText(list, "DISTYPE"), "重症病种");
    EXPECT_EQ(data::CurrentText(list, "ABW02"), "男");
}

TEST_P(DiseaseLogicTest, ANewDiseaseChecksItsFieldsAndAsksAboutACodeTheCatalogueHas) {
    auto logic = MakeLogic();
    logic->Refresh();
    const std::string existing = data::CurrentText(logic->kbmIAD1, "IAD03");
    const int count = Diseases(1);
    DiseaseEditor editor = MakeEditor(*logic, EditMode::AddByCopy);
    editor.Show();
    EXPECT_EQ(editor.WindowCaption(), "保险疾病目录-新增");
    EXPECT_EQ(editor.ContinueCaption(), "继续新增");
    // A copy takes the current disease's fields but id 0, so saving inserts a new row.
    EXPECT_EQ(editor.Record().GetText("IAD01"), "0");

    struct Check {
        const char* field;
        const char* message;
    };
    // Each required field set to a space is refused with its message and focus on its box, then
    // restored for the next check.
    for (const Check& c :
         {Check{"IAD03", "请录入保险疾病编码！"}, Check{"IAD04", "请录入保险疾病名称！"}}) {
        const std::string kept = editor.Record().GetText(c.field);
        editor.Record().SetValue(c.field, Variant(" "));
        focused.clear();
        EXPECT_EQ(Outcome([&] { editor.Save(); }), c.message);
        EXPECT_EQ(focused, std::vector<std::string>{c.field});
        editor.Record().SetValue(c.field, Variant(kept));
    }

    // The copied code already exists; answering No to the question refuses the save and stores
    // nothing.
    answerYes = false;
    EXPECT_FALSE(editor.Save()) << "No keeps the dialog open";
    ASSERT_EQ(questions.size(), 1u);
    // Only the part up to the first closing parenthesis is compared, the existing code in
    // parentheses.
    EXPECT_EQ(questions[0].substr(0, questions[0].find(')') + 1), "已存在编码为(" + existing + ")");
    EXPECT_EQ(Diseases(1), count);

    editor.Record().SetValue("IAD03", Variant("NEW-1"));
    // With continue set, Save stores the disease but returns false to keep the dialog open, clears
    // the record for the next one, and Saved reports that a save happened.
    editor.continueAfterSave = true;
    EXPECT_FALSE(editor.Save()) << "continuing keeps the dialog open";
    EXPECT_EQ(Diseases(1, "NEW-1"), 1);
    EXPECT_EQ(Diseases(1, existing), 1) << "the copied disease stays";
    EXPECT_TRUE(editor.Record().GetText("IAD03").empty()) << "continuing starts a new disease";
    EXPECT_TRUE(editor.Saved());
}

TEST_P(DiseaseLogicTest, DeletingAsksFirst) {
    auto logic = MakeLogic();
    logic->Refresh();
    const int id = data::CurrentInt(logic->kbmIAD1, "IAD01");
    const int rows = logic->kbmIAD1.RecordCount();
    // The first Delete is refused at the question, so the row must still be there.
    answerYes = false;
    logic->Delete();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "您确定要删除项目(" + data::CurrentText(logic->kbmIAD1, "IAD04") + ")？");
    EXPECT_EQ(Column(id, "IAD01"), std::to_string(id));
    answerYes = true;
    logic->Delete();
    EXPECT_EQ(Column(id, "IAD01"), "(none)");
    // After a confirmed delete the list drops the row without a full read.
    EXPECT_EQ(logic->kbmIAD1.RecordCount(), rows - 1);
    EXPECT_EQ(informed.back(), "删除成功！");
}

INSTANTIATE_TEST_SUITE_P(Backends, DiseaseLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
