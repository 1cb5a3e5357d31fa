// The generic code mapping window's rules: the category checks (names where the record
// statements take them), the record lists and the mapping strip on the demo hospital (both
// backends), deleting mappings and categories, and the categories' export script run into an
// empty category table.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "windows/codematch/CodeMatchLogic.h"

namespace vx::test {
namespace {

using codematch::CategoryDraft;
using codematch::CategoryMode;
using codematch::CodeMatchLogic;

// A category draft that CheckCategory accepts, with the explanation column left empty. Each case
// below starts from it and breaks one or two fields.
CategoryDraft GoodDraft() {
    return {"病区对照",
            "BCK1",
            "BCK1.BCK01",
            "BCK02",
            "BCK03",
            "",
            "select BCK01, BCK02, BCK03 from BCK1"};
}

// Each case expects exactly one message, that of the first rule broken. The key is checked before
// the title, so clearing both reports the key.
TEST(CodeMatchCategoryTest, RefusesWhatIsNotANameOrAStatement) {
    const struct {
        const char* what;
        std::function<void(CategoryDraft&)> change;
        const char* message;
    } cases[] = {
        {"no table", [](CategoryDraft& d) { d.ZAL02.clear(); }, "请输入HIS对照表名"},
        {"no name", [](CategoryDraft& d) { d.ZAL03 = "  "; }, "请输入分类名称"},
        {"no key", [](CategoryDraft& d) { d.ZAL06.clear(); }, "请输入HIS对照表主键列名"},
        {"no code", [](CategoryDraft& d) { d.ZAL07.clear(); }, "请输入HIS对照字段-编码列名"},
        {"no title", [](CategoryDraft& d) { d.ZAL13.clear(); }, "请输入HIS对照字段-名称列名"},
        {"no statement", [](CategoryDraft& d) { d.ZAL15.clear(); }, "请输入HIS对照记录数据集SQL"},
        {"first empty row wins",
         [](CategoryDraft& d) {
             d.ZAL13.clear();
             d.ZAL06.clear();
         },
         "请输入HIS对照表主键列名"},
        {"table with a blank", [](CategoryDraft& d) { d.ZAL02 = "BCK1 x"; },
         "HIS对照表名只能由字母、数字和下划线组成，且不能以数字开头！"},
        {"table qualified (it is an alias)", [](CategoryDraft& d) { d.ZAL02 = "dbo.BCK1"; },
         "HIS对照表名只能由字母、数字和下划线组成，且不能以数字开头！"},
        {"table from a digit", [](CategoryDraft& d) { d.ZAL02 = "1BCK"; },
         "HIS对照表名只能由字母、数字和下划线组成，且不能以数字开头！"},
        {"key with SQL", [](CategoryDraft& d) { d.ZAL06 = "BCK01; drop table ZAL1"; },
         "HIS对照表主键列名只能写作“列名”或“表名.列名”（字母、数字、下划线，不以数字开头）！"},
        {"code three parts", [](CategoryDraft& d) { d.ZAL07 = "a.b.c"; },
         "HIS对照字段-编码列名只能写作“列名”或“表名.列名”（字母、数字、下划线，不以数字开头）！"},
        {"title an expression", [](CategoryDraft& d) { d.ZAL13 = "BCK03||'x'"; },
         "HIS对照字段-名称列名只能写作“列名”或“表名.列名”（字母、数字、下划线，不以数字开头）！"},
        {"explanation a comment", [](CategoryDraft& d) { d.ZAL14 = "x--"; },
         "HIS对照字段-说明列名只能写作“列名”或“表名.列名”（字母、数字、下划线，不以数字开头）！"},
        {"empty part", [](CategoryDraft& d) { d.ZAL06 = "BCK1."; },
         "HIS对照表主键列名只能写作“列名”或“表名.列名”（字母、数字、下划线，不以数字开头）！"},
        {"statement not a select", [](CategoryDraft& d) { d.ZAL15 = "delete from BCK1"; },
         "HIS对照记录数据集SQL必须是一条SELECT语句！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CategoryDraft draft = GoodDraft();
        c.change(draft);
        EXPECT_EQ(Outcome([&] { codematch::CheckCategory(draft); }), c.message);
    }
    // An explanation written as table.column passes, and the statement may have leading spaces and
    // any letter case as long as it is a SELECT.
    CategoryDraft good = GoodDraft();
    good.ZAL14 = "BCK1.ABBRP";
    good.ZAL15 = "  Select * from BCK1";
    EXPECT_EQ(Outcome([&] { codematch::CheckCategory(good); }), "");
}

// CategoryScript raises the empty-category message for a table with no rows. For one row it emits
// one Insert into ZAL1(...) select, with no union all, and it keeps the parent id.
TEST(CodeMatchCategoryTest, ScriptOfOneCategoryHasOneSelectAndKeepsItsParent) {
    MemTable categories;
    for (const char* name : {"ZAL01", "ZAL01A", "EAA01"})
        categories.AddField(name, FieldType::Integer);
    for (const char* name : {"ZAL02", "ZAL03", "ZAL06", "ZAL07", "ZAL13", "ZAL14", "ZAL15"})
        categories.AddField(name, FieldType::String, 200);
    EXPECT_EQ(Outcome([&] { codematch::CategoryScript(categories); }),
              "对照分类为空，不能生成SQL脚本！");
    categories.Open();
    categories.Append();
    categories.FieldByName("ZAL01").SetAsInteger(8);
    categories.FieldByName("ZAL01A").SetAsInteger(3);
    categories.FieldByName("EAA01").SetAsInteger(1);
    categories.FieldByName("ZAL03").SetAsString("O'Brien's");
    categories.Post();
    const std::string script = codematch::CategoryScript(categories);
    EXPECT_EQ(script.find("union all"), std::string::npos) << script;
    EXPECT_EQ(script.rfind("Insert into ZAL1(", 0), 0u);
    // Quotes in the name are doubled, unset string fields appear as NULL, and the parent id 3
    // follows them in the values.
    EXPECT_NE(script.find("select 8, NULL, 'O''Brien''s', NULL, NULL, NULL, NULL, 3,"),
              std::string::npos)
        << script;
    // The not-exists guard on ZAL01 lets the same script run again without doubling a category.
    EXPECT_NE(script.find("where not exists (select 1 from ZAL1 where ZAL01 = 8)"),
              std::string::npos);
}

class CodeMatchLogicTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // Wires the window's callbacks to recorders. tell files "title|text" under warned or informed;
    // ask records the question and returns answerYes; writeFile keeps the text in written instead
    // of on disk. Open() runs before the logic is handed back.
    std::unique_ptr<CodeMatchLogic> MakeLogic() {
        codematch::CodeMatchUi ui;
        ui.tell = [this](const std::string& text, const std::string& title, bool warning) {
            (warning ? warned : informed).push_back(title + "|" + text);
        };
        ui.ask = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return answerYes;
        };
        // Records the mode, then cancels when dialogDraft is unset. Otherwise it calls store
        // first, so a refused draft throws out of this callback before draft is overwritten, as
        // the dialog's OK would.
        ui.editCategory = [this](CategoryMode mode, CategoryDraft& draft,
                                 const std::function<int(const CategoryDraft&)>& store) {
            modes.push_back(mode);
            if (!dialogDraft)
                return false;
            store(*dialogDraft); // raises as the dialog's OK does
            draft = *dialogDraft;
            return true;
        };
        ui.savePath = [](const std::string& name) { return "/tmp/" + name + ".sql"; };
        ui.writeFile = [this](const std::string& path, const std::string& text) {
            written[path] = text;
        };
        auto logic = std::make_unique<CodeMatchLogic>(
            TestClerkUi(), std::move(ui), std::make_unique<ScriptedCentre>(), TestData());
        logic->Open();
        return logic;
    }
    // Fails the test when the category id is not in the list, then calls CategoryChanged so the
    // logic reacts to the new current category.
    void Choose(CodeMatchLogic& logic, int category) {
        ASSERT_TRUE(logic.kbmZAL1.Locate("ZAL01", Variant(category)));
        logic.CategoryChanged();
    }
    // Only enabled BCK1 rows count here; category 1's unmatched records are these minus its
    // mappings.
    int Departments() { return Scalar("select count(*) from BCK1 where ENABL = 1"); }
    int Mappings(const std::string& where = "1 = 1") {
        return Scalar("select count(*) from ZAM1 where " + where);
    }

    std::optional<CategoryDraft> dialogDraft;
    std::vector<CategoryMode> modes;
    std::map<std::string, std::string> written;
};

// The demo has three categories on platform 1. Matched queries list category 1's rows with ZAM13 =
// 1, each carrying its mapped code; unmatched queries list the remaining records, where ZAM01 is
// null.
TEST_P(CodeMatchLogicTest, ListsTheCategoryRecordsWithTheirMappings) {
    auto logic = MakeLogic();
    EXPECT_EQ(logic->Platform(), 1);
    EXPECT_EQ(logic->kbmZAL1.RecordCount(), 3);
    Choose(*logic, 1);
    logic->QueryMatched();
    EXPECT_EQ(informed.back(), "查询完成！");
    EXPECT_EQ(logic->kbmZAM1.RecordCount(), Mappings("ZAL01 = 1 and ZAM13 = 1"));
    EXPECT_EQ(data::CurrentText(logic->kbmZAM1, "ZAM04"),
              Text("select ZAM04 from ZAM1 where ZAL01 = 1 and ZAM03 = '" +
                   data::CurrentText(logic->kbmZAM1, "ID") + "'"));
    // No explanation column: the records explain nothing.
    EXPECT_EQ(data::CurrentText(logic->kbmZAM1, "Explain"), "");
    logic->QueryUnmatched();
    EXPECT_EQ(logic->kbmZAM1.RecordCount(), Departments() - Mappings("ZAL01 = 1"));
    EXPECT_TRUE(logic->kbmZAM1.FieldByName("ZAM01").IsNull());

    // The host's opening text lists the first category quietly.
    informed.clear();
    logic->kbmZAL1.First();
    // OpenWithText runs the query named in the text for the current category, here the first,
    // without the "query finished" notice.
    logic->OpenWithText("Query=Unmatched");
    EXPECT_EQ(logic->kbmZAM1.RecordCount(), Departments() - Mappings("ZAL01 = 1"));
    EXPECT_TRUE(informed.empty());

    // Moving to another category closes the records.
    Choose(*logic, 3);
    // Moving to another category must close the record list until a new query runs.
    EXPECT_FALSE(logic->kbmZAM1.Active());
    logic->QueryUnmatched();
    EXPECT_GT(logic->kbmZAM1.RecordCount(), 0);
    // Category 3 takes its explanation from BCE05, unlike category 1, which has none.
    EXPECT_EQ(
        data::CurrentText(logic->kbmZAM1, "Explain"),
        Text("select BCE05 from BCE1 where BCE01 = " + data::CurrentText(logic->kbmZAM1, "ID")));

    // The record search binds what was typed.
    Choose(*logic, 1);
    // Looks up the name of the record mapped by ZAM01 = 1; searching on it finds that one record,
    // already mapped.
    const std::string name = Text("select BCK03 from BCK1 where BCK01 = " +
                                  Text("select ZAM03 from ZAM1 where ZAM01 = 1"));
    logic->SearchRecords(name);
    ASSERT_EQ(logic->kbmZAM1.RecordCount(), 1);
    EXPECT_EQ(data::CurrentInt(logic->kbmZAM1, "ZAM13"), 1);
    // A quote-laden condition and a lone % are bound as plain text, so each search succeeds and
    // finds no rows.
    for (const char* text : {"' or '1'='1", "%"}) {
        EXPECT_EQ(Outcome([&] { logic->SearchRecords(text); }), "");
        EXPECT_EQ(logic->kbmZAM1.RecordCount(), 0);
    }
}

TEST_P(CodeMatchLogicTest, SavesAndDeletesAMapping) {
    auto logic = MakeLogic();
    Choose(*logic, 1);
    // A category without records: nothing to save.
    logic->strip.code = "X";
    // The record list has not been queried, so saving writes nothing and the demo's four mappings
    // are all that remain.
    logic->SaveMapping();
    EXPECT_EQ(Mappings(), 4);

    logic->QueryUnmatched();
    const std::string id = data::CurrentText(logic->kbmZAM1, "ID");
    // Keeps the strip's own dates but blanks the code. The checks then run in order: code, name,
    // start date, each refused with its own message until all three are filled.
    logic->strip = {"外部科室", "", "说明", logic->strip.from, logic->strip.until};
    EXPECT_EQ(Outcome([&] { logic->SaveMapping(); }), "第三方项目编码不能为空！");
    logic->strip.code = "PT-9";
    logic->strip.name.clear();
    EXPECT_EQ(Outcome([&] { logic->SaveMapping(); }), "第三方项目名称不能为空！");
    logic->strip.name = "外部科室";
    logic->strip.from.reset();
    EXPECT_EQ(Outcome([&] { logic->SaveMapping(); }), "对照启用日期不能为空！");
    logic->strip.from = DateTime::FromParts(2026, 1, 1);
    logic->SaveMapping();
    EXPECT_EQ(informed.back(), "保存对照信息成功！");
    EXPECT_EQ(Mappings("ZAL01 = 1 and ZAM13 = 1 and ZAM04 = 'PT-9' and ZAM03 = '" + id + "'"), 1);
    // A successful save moves the cursor to the next record and clears the strip for it.
    EXPECT_EQ(logic->kbmZAM1.RecNo(), 2); // moved on
    EXPECT_TRUE(logic->strip.code.empty());

    // The saved row shows the mapping; saving it again is refused with a warning.
    logic->kbmZAM1.First();
    EXPECT_EQ(data::CurrentInt(logic->kbmZAM1, "ZAM13"), 1);
    EXPECT_EQ(data::CurrentInt(logic->kbmZAM1, "ZAM01"),
              Scalar("select ZAM01 from ZAM1 where ZAL01 = 1 and ZAM03 = '" + id + "'"));
    logic->strip.code = "PT-10";
    logic->strip.name = "另一个";
    // The first row is already mapped, so a second save is refused with a warning that starts
    // "提示|本地编码：" and adds no PT-10 row.
    logic->SaveMapping();
    ASSERT_FALSE(warned.empty());
    EXPECT_EQ(warned.back().rfind("提示|本地编码：", 0), 0u) << warned.back();
    EXPECT_EQ(Mappings("ZAM04 = 'PT-10'"), 0);

    answerYes = false;
    // No keeps the mapping. Yes deletes it and the row stays in the list, shown as unmapped: ZAM13
    // is 0 and ZAM04 is null.
    logic->DeleteMapping();
    EXPECT_EQ(Mappings("ZAM03 = '" + id + "' and ZAL01 = 1"), 1);
    answerYes = true;
    logic->DeleteMapping();
    EXPECT_EQ(Mappings("ZAM03 = '" + id + "' and ZAL01 = 1"), 0);
    EXPECT_EQ(data::CurrentInt(logic->kbmZAM1, "ZAM13"), 0);
    EXPECT_TRUE(logic->kbmZAM1.FieldByName("ZAM04").IsNull());
    EXPECT_EQ(informed.back(), "删除对照信息成功！");
}

TEST_P(CodeMatchLogicTest, TheExternalPickerOffersTheCategorysCodes) {
    auto logic = MakeLogic();
    Choose(*logic, 1);
    logic->QueryUnmatched();
    // Opens the external picker (SqlExternalPicker) with four rows for "PT". The picked row fills
    // a code starting with PT and a name, and focus moves to edtZAM07.
    logic->SearchExternal("PT");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks.back().sqlNumber, codematch::SqlExternalPicker);
    EXPECT_EQ(PickerRows(picks.back()).size(), 4u);
    EXPECT_EQ(logic->strip.code.rfind("PT", 0), 0u);
    EXPECT_FALSE(logic->strip.name.empty());
    EXPECT_EQ(focused.back(), "edtZAM07");
}

TEST_P(CodeMatchLogicTest, CategoriesAreCheckedAndKeptInStep) {
    auto logic = MakeLogic();
    Choose(*logic, 1);
    // A key column carrying SQL must be refused before anything is stored: the table and the list
    // both stay at three categories.
    CategoryDraft bad = GoodDraft();
    bad.ZAL06 = "BCK01) x; drop table ZAL1 --";
    dialogDraft = bad;
    EXPECT_NE(Outcome([&] { logic->NewCategory(true); }), "");
    EXPECT_EQ(Scalar("select count(*) from ZAL1"), 3);
    EXPECT_EQ(logic->kbmZAL1.RecordCount(), 3);

    dialogDraft = GoodDraft();
    // A child of category 1 gets parent 1 both in ZAL1 and in the list, and its empty explanation
    // is stored as null.
    logic->NewCategory(/*child*/ true);
    EXPECT_EQ(modes.back(), CategoryMode::New);
    ASSERT_EQ(logic->kbmZAL1.RecordCount(), 4);
    const int id = data::CurrentInt(logic->kbmZAL1, "ZAL01");
    EXPECT_EQ(Scalar("select ZAL01A from ZAL1 where ZAL01 = " + std::to_string(id)), 1);
    EXPECT_EQ(data::CurrentInt(logic->kbmZAL1, "ZAL01A"), 1);
    EXPECT_EQ(
        Scalar("select count(*) from ZAL1 where ZAL14 is null and ZAL01 = " + std::to_string(id)),
        1);
    logic->QueryUnmatched();
    // The new category's statement has no condition, so its unmatched list holds every BCK1 row,
    // disabled ones included.
    EXPECT_EQ(logic->kbmZAM1.RecordCount(), Scalar("select count(*) from BCK1"));

    CategoryDraft renamed = GoodDraft();
    renamed.ZAL03 = "病区对照(新)";
    dialogDraft = renamed;
    // Editing renames the category in the list and the table but keeps its parent and adds no row.
    logic->EditCategory();
    EXPECT_EQ(modes.back(), CategoryMode::Edit);
    EXPECT_EQ(data::CurrentText(logic->kbmZAL1, "ZAL03"), "病区对照(新)");
    EXPECT_EQ(Text("select ZAL03 from ZAL1 where ZAL01 = " + std::to_string(id)), "病区对照(新)");
    EXPECT_EQ(Scalar("select ZAL01A from ZAL1 where ZAL01 = " + std::to_string(id)), 1);
    EXPECT_EQ(Scalar("select count(*) from ZAL1"), 4);
}

TEST_P(CodeMatchLogicTest, DeletingACategoryTakesItsMappingsOrIsRefused) {
    auto logic = MakeLogic();
    // A category with sub-categories cannot be deleted; the refusal names it, and nothing is
    // removed, neither categories nor its four mappings.
    Choose(*logic, 1); // has the sub-category 2
    EXPECT_EQ(Outcome([&] { logic->DeleteCategory(); }),
              "对照分类(科室对照)下还有子分类，请先删除子分类！");
    EXPECT_EQ(Scalar("select count(*) from ZAL1"), 3);
    EXPECT_EQ(Mappings("ZAL01 = 1"), 4);

    // A leaf with mappings: both go.
    db->Execute("update ZAM1 set ZAL01 = 2 where ZAM01 <= 2");
    Choose(*logic, 2);
    answerYes = false;
    logic->DeleteCategory();
    EXPECT_EQ(Scalar("select count(*) from ZAL1"), 3);
    answerYes = true;
    logic->DeleteCategory();
    EXPECT_EQ(questions.back(), "请确定要删除对照分类(临床科室对照)");
    EXPECT_EQ(Scalar("select count(*) from ZAL1 where ZAL01 = 2"), 0);
    EXPECT_EQ(Mappings("ZAL01 = 2"), 0);
    EXPECT_EQ(Mappings("ZAL01 = 1"), 2);
    EXPECT_EQ(logic->kbmZAL1.RecordCount(), 2);

    // Now the parent is a leaf.
    Choose(*logic, 1);
    logic->DeleteCategory();
    EXPECT_EQ(Mappings(), 0);
}

TEST_P(CodeMatchLogicTest, ExportedCategoriesImportIntoAnEmptyTableTwice) {
    auto logic = MakeLogic();
    // The file name comes from savePath, built from the platform name plus "(对照分类)". Success
    // reports "导出完成." under the title "提示".
    logic->ExportCategories();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->first, "/tmp/区域卫生信息平台(对照分类).sql");
    EXPECT_EQ(informed.back(), "提示|导出完成.");
    const std::string script = written.begin()->second;
    // Joins the compared columns of categories 1 to 3. Null explanations and parents are coalesced
    // so they compare equal before and after the import.
    const auto snapshot = [&] {
        std::string rows;
        for (int id = 1; id <= 3; ++id) {
            const std::string where = " from ZAL1 where ZAL01 = " + std::to_string(id);
            for (const char* column :
                 {"ZAL02", "ZAL03", "ZAL06", "ZAL07", "ZAL13", "ZAL15", "coalesce(ZAL14, '')"})
                rows += Text(std::string("select ") + column + where) + "|";
            rows += std::to_string(Scalar("select coalesce(ZAL01A, 0)" + where)) + "|" +
                    std::to_string(Scalar("select EAA01" + where)) + ";";
        }
        return rows;
    };
    const std::string before = snapshot();
    db->Execute("delete from ZAL1");
    // The script must rebuild the three categories into the emptied table exactly, parent links
    // included.
    db->Execute(script);
    EXPECT_EQ(Scalar("select count(*) from ZAL1"), 3);
    EXPECT_EQ(Scalar("select ZAL01A from ZAL1 where ZAL01 = 2"), 1);
    EXPECT_EQ(snapshot(), before);
    db->Execute(script); // again: nothing doubled
    EXPECT_EQ(Scalar("select count(*) from ZAL1"), 3);

    db->Execute("delete from ZAL1");
    // A logic opened on an empty category table refuses the export with the same message
    // CategoryScript raises.
    auto empty = MakeLogic();
    EXPECT_EQ(Outcome([&] { empty->ExportCategories(); }), "对照分类为空，不能生成SQL脚本！");
}

// Runs every CodeMatchLogicTest case against both backends.
INSTANTIATE_TEST_SUITE_P(Backends, CodeMatchLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
