// The edit dialog's logic on both backends: showing an item in each mode, the input codes of
// the names, the checks of 保存, a code the catalogue has, and going on after saving.
#include "module/windows/catalogue/CatalogueFixture.h"

#include "memtable/Field.h"
#include "windows/catalogue/CatalogueItemEditor.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using catalogue::CatalogueItemEditor;
using catalogue::EditMode;

// Each test starts from an opened logic whose first page is shown, so kbmIAH1 holds institution
// 1's rows before any editor is made.
class CatalogueItemEditorTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // SetUp above skips when the backend is not available, and MakeLogic needs the database,
        // so nothing more is set up.
        if (IsSkipped())
            return;
        logic = MakeLogic();
        logic->CountAndShowFirstPage();
    }
    // Builds an editor for institution 1 over the logic's list, already shown, so its record and
    // grids are filled when a test first reads them.
    std::unique_ptr<CatalogueItemEditor> Editor(EditMode mode) {
        catalogue::EditorUi ui;
        // Kind 1 gets "P:" and any other kind "W:", so a test can tell which kind each code field
        // asked for.
        ui.inputCode = [](const std::string& text, int kind) {
            return (kind == 1 ? "P:" : "W:") + text;
        };
        ui.showFirstPage = [this] { firstPageShown = true; };
        auto editor =
            std::make_unique<CatalogueItemEditor>(logic->Context(), ui, 1, mode, logic->kbmIAH1);
        editor->Show();
        return editor;
    }
    // Counts exact codes in institution 1, so a copy with the same code counts 2.
    int CodeCount(const std::string& code) {
        return Scalar("select count(*) from IAH1 where IAA01 = 1 and IAH04 = '" + code + "'");
    }

    std::unique_ptr<catalogue::CatalogueLogic> logic;
    bool firstPageShown = false;
};

// Edit shows the current row's code and id, AddByCopy its code with id 0 as a new item, Add an
// empty item; both Add modes share the new-item captions.
TEST_P(CatalogueItemEditorTest, EachModeShowsItsItemAndCaptions) {
    MemTable& list = logic->kbmIAH1;
    list.First();
    const int id = list.FieldByName("IAH01").AsInteger();
    const std::string code = list.FieldByName("IAH04").AsString();
    struct Case {
        EditMode mode;
        std::string caption, continueCaption, code;
        int id;
    };
    const Case cases[] = {
        {EditMode::Add, "保险收费项目-新增", "继续新增", "", 0},
        {EditMode::Edit, "保险收费项目-编辑", "编辑下一条", code, id},
        {EditMode::AddByCopy, "保险收费项目-新增", "继续新增", code, 0},
    };
    for (const Case& c : cases) {
        auto editor = Editor(c.mode);
        EXPECT_EQ(editor->WindowCaption(), c.caption);
        EXPECT_EQ(editor->ContinueCaption(), c.continueCaption);
        EXPECT_EQ(editor->Record().GetIAH04(), c.code);
        EXPECT_EQ(editor->Record().GetIAH01(), c.id);
        ASSERT_FALSE(editor->kbmIAW1.IsEmpty());
        // The ratio grid must hold exactly the IAV1 rows of the class the class grid stands on.
        EXPECT_EQ(editor->kbmIAV1.RecordCount(),
                  Scalar("select count(*) from IAV1 where IAA01 = 1 and IAW03 = '" +
                         editor->kbmIAW1.FieldByName("IAW03").AsString() + "'"))
            << "the ratios of the class grid's class";
    }
}

TEST_P(CatalogueItemEditorTest, EditingAListOfOneItemHidesGoingOn) {
    // Searching for the first row's code leaves a one-row list, and with no next row the continue
    // button gets no caption.
    logic->QuickSearch(logic->kbmIAH1.FieldByName("IAH04").AsString());
    ASSERT_EQ(logic->kbmIAH1.RecordCount(), 1);
    EXPECT_EQ(Editor(EditMode::Edit)->ContinueCaption(), "");
}

// Each name sends its text through inputCode once per kind: IAH05 fills ABBRP and ABBRW, IAH06
// fills ABBRPA and ABBRWA, for example 新项目 becoming P:新项目 and W:新项目.
TEST_P(CatalogueItemEditorTest, NamesBringTheirInputCodes) {
    auto editor = Editor(EditMode::Add);
    TIAH1Helper& record = editor->Record();
    record.SetValue("IAH05", Variant("新项目"));
    editor->NameChanged("IAH05");
    record.SetValue("IAH06", Variant("商品"));
    editor->NameChanged("IAH06");
    EXPECT_EQ(record.GetText("ABBRP"), "P:新项目");
    EXPECT_EQ(record.GetText("ABBRW"), "W:新项目");
    EXPECT_EQ(record.GetText("ABBRPA"), "P:商品");
    EXPECT_EQ(record.GetText("ABBRWA"), "W:商品");
}

TEST_P(CatalogueItemEditorTest, SaveRefusesAnItemWithoutCodeOrName) {
    struct Case {
        const char* code;
        const char* name;
        const char* message;
        const char* field;
    };
    // An empty code and a blank one must give the same message, so a code of spaces alone counts
    // as missing.
    const Case cases[] = {{"", "名称", "请录入保险项目编码！", "IAH04"},
                          {"  ", "名称", "请录入保险项目编码！", "IAH04"},
                          {"N001", "", "请录入保险项目名称！", "IAH05"}};
    for (const Case& c : cases) {
        auto editor = Editor(EditMode::Add);
        editor->Record().SetValue("IAH04", Variant(c.code));
        editor->Record().SetValue("IAH05", Variant(c.name));
        // Reset for each case, so the focus check sees exactly the field this refusal named, and
        // showFirstPage must have been called again.
        focused.clear();
        firstPageShown = false;
        EXPECT_EQ(Outcome([&] { editor->Save(); }), c.message);
        EXPECT_TRUE(firstPageShown);
        EXPECT_EQ(focused, std::vector<std::string>{c.field});
        EXPECT_FALSE(editor->Saved());
    }
}

TEST_P(CatalogueItemEditorTest, AddingACodeTheCatalogueHasAsksFirst) {
    MemTable& list = logic->kbmIAH1;
    list.First();
    const std::string code = list.FieldByName("IAH04").AsString();
    const std::string name = list.FieldByName("IAH05").AsString();
    // AddByCopy takes the first row's code, which the catalogue already has, so saving must ask
    // before making a second item.
    auto editor = Editor(EditMode::AddByCopy);
    answerYes = false;
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(questions, std::vector<std::string>{"已存在编码为(" + code + "), 名称为(" + name +
                                                  ")的保险收费项目, 您确定继续新增吗?"});
    EXPECT_FALSE(editor->Saved());
    EXPECT_EQ(CodeCount(code), 1);
    EXPECT_EQ(editor->Record().GetIAH04(), code) << "the dialog keeps the row";

    answerYes = true;
    EXPECT_TRUE(editor->Save());
    // With Yes, the copy is stored beside the original, so the code now appears twice.
    EXPECT_EQ(CodeCount(code), 2);
    EXPECT_EQ(informed, std::vector<std::string>{"保存完毕！"});
}

TEST_P(CatalogueItemEditorTest, EditingKeepsTheItemsPaymentRules) {
    MemTable& list = logic->kbmIAH1;
    list.First();
    const std::string id = std::to_string(list.FieldByName("IAH01").AsInteger());
    const int rules = Scalar("select count(*) from IBP1 where IAH01 = " + id);
    // The check below only means something when the demo item has payment rules, so their absence
    // stops the test here.
    ASSERT_GT(rules, 0);
    auto editor = Editor(EditMode::Edit);
    editor->Record().SetValue("IAH05", Variant("改过的名称"));
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(Text("select IAH05 from IAH1 where IAH01 = " + id), "改过的名称");
    EXPECT_EQ(Scalar("select count(*) from IBP1 where IAH01 = " + id), rules);
}

TEST_P(CatalogueItemEditorTest, GoingOnAfterSavingMovesDownTheListAndStaysOnTheLastRow) {
    MemTable& list = logic->kbmIAH1;
    // The row before the last is taken, so one save with going on reaches the last row and a
    // second save tries to go past it.
    list.SetRecNo(list.RecordCount() - 1);
    auto editor = Editor(EditMode::Edit);
    editor->continueAfterSave = true;
    // Save with going on returns false in each case below, while the list moves on and the next
    // row is loaded.
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(list.RecNo(), list.RecordCount());
    list.Last();
    const std::string last = list.FieldByName("IAH04").AsString();
    EXPECT_EQ(editor->Record().GetIAH04(), last);
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(list.RecNo(), list.RecordCount()) << "the list cannot move further";
    EXPECT_EQ(editor->Record().GetIAH04(), last) << "the last row is loaded again";

    auto adding = Editor(EditMode::Add);
    adding->continueAfterSave = true;
    adding->Record().SetValue("IAH04", Variant("NEW01"));
    adding->Record().SetValue("IAH05", Variant("新增项目"));
    // The added item is stored once, and the editor goes on to an empty new row in Insert state.
    EXPECT_FALSE(adding->Save());
    EXPECT_EQ(CodeCount("NEW01"), 1);
    EXPECT_EQ(adding->Record().GetIAH04(), "") << "an empty item follows";
    EXPECT_EQ(adding->Record().Table().State(), TableState::Insert);
}

TEST_P(CatalogueItemEditorTest, TheClassGridFollowsTheItemsClassAndADoubleClickSetsIt) {
    auto editor = Editor(EditMode::Add);
    ASSERT_GE(editor->kbmIAW1.RecordCount(), 2);
    editor->kbmIAW1.Last();
    const std::string last = editor->kbmIAW1.FieldByName("IAW03").AsString();
    // The double click copies the grid's current class, here the last one, into the item.
    editor->ChooseClassFromGrid();
    EXPECT_EQ(editor->Record().GetText("IAW03"), last);
    editor->kbmIAW1.First();
    // Moving the grid to its first row and then reporting a class change must bring it back to the
    // item's class and reload that class's ratios.
    editor->ClassChanged();
    EXPECT_EQ(editor->kbmIAW1.FieldByName("IAW03").AsString(), last);
    EXPECT_EQ(editor->kbmIAV1.RecordCount(),
              Scalar("select count(*) from IAV1 where IAA01 = 1 and IAW03 = '" + last + "'"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueItemEditorTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
