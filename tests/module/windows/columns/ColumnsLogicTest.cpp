// The column definition window's rules on the demo hospital, both backends: the database it
// opens on, new rows, the checks before a save, storing and deleting rows, and the install
// script, which stops at the first unsaved row.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "windows/columns/ColumnsLogic.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using columns::ColumnsLogic;

// Each connection string goes through CheckDevelopmentDatabase: an empty outcome means it passed,
// otherwise the outcome is the refusal naming the clerk and the window. The first two cases show
// that the catalog entry may stand anywhere among the other entries.
TEST(ColumnsDatabaseTest, OnlyTheDevelopersDatabaseOpensTheWindow) {
    const struct {
        const char* connection;
        bool opens;
    } cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.db;Initial Catalog=Vantorix_Dev", true},
        {"Initial Catalog=Vantorix_Dev;Password=x", true},
        // The test is exact: another case or other spacing is another database.
        {"Initial Catalog=vantorix_dev", false},
        {"Initial Catalog = Vantorix_Dev", false},
        {"Initial Catalog=Vantorix", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        EXPECT_EQ(Outcome([&] { columns::CheckDevelopmentDatabase(c.connection, "张三"); }),
                  c.opens ? "" : "[张三]:没有权限操作[保险数据列编辑窗口].");
    }
}

// Every test runs on both backends against the demo hospital, where institution 1 starts with two
// stored IAT1 columns.
class ColumnsLogicTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // The Ui callbacks only record: busyText collects the busy messages shown during a save, and
    // editCell collects the field the logic sends the user to after a failed check.
    std::unique_ptr<ColumnsLogic> MakeLogic() {
        columns::Ui ui;
        ui.busyText = [this](const std::string& text) { busy.push_back(text); };
        ui.editCell = [this](const std::string& field) { edited.push_back(field); };
        auto logic = std::make_unique<ColumnsLogic>(TestClerkUi(), ui,
                                                    std::make_unique<ScriptedCentre>(), TestData());
        logic->Open();
        return logic;
    }
    /// Fills the current row with a complete Numeric column.
    static void Fill(MemTable& rows, const std::string& name, const std::string& caption) {
        rows.Edit();
        rows.FieldByName("IAP05").SetValue(Variant(name));
        rows.FieldByName("IAP06").SetValue(Variant(caption));
        rows.FieldByName("IAP08").SetValue(Variant(18));
        rows.FieldByName("IAP09").SetValue(Variant(2));
        rows.Post();
    }
    // Counts rows in the database itself rather than in the list, so it shows what a save or
    // delete really stored.
    int Stored() { return Scalar("select count(*) from IAP1 where IAA01 = 1 and IAP04 = 'IAT1'"); }

    std::vector<std::string> busy, edited;
};

TEST_P(ColumnsLogicTest, OpensOnTheFirstInstitutionsColumns) {
    // Institution 90 is inserted before the logic opens, yet the logic still starts on institution
    // 1 and its institution list does not hold 90.
    db->Execute("insert into IAA1 (IAA01, IAA02, IAA03, ROWNR, IAA01A, ENABL) "
                "values (90, '3190', '分支机构', 0, 1, 1)");
    auto logic = MakeLogic();
    EXPECT_EQ(logic->Institution(), 1);
    EXPECT_FALSE(logic->kbmIAA1.Locate("IAA01", Variant(90)));
    EXPECT_EQ(logic->kbmIAP1.RecordCount(), Stored());
    // Institution 2 has no columns in the demo data, so choosing it empties the list.
    logic->ChooseInstitution(2);
    EXPECT_EQ(logic->kbmIAP1.RecordCount(), 0);
}

TEST_P(ColumnsLogicTest, ANewRowTakesTheInstitutionTheNextOrderAndNumeric) {
    auto logic = MakeLogic();
    const int rows = logic->kbmIAP1.RecordCount();
    // NewRow appends a row whose IAP01 stays 0 until a save, whose ROWNR is one past the rows
    // already there (two rows give 3), and whose IAP07 is 2, the type the grid shows as Numeric.
    logic->NewRow();
    MemTable& list = logic->kbmIAP1;
    EXPECT_EQ(list.RecordCount(), rows + 1);
    EXPECT_EQ(data::CurrentInt(list, "IAP01"), 0);
    EXPECT_EQ(data::CurrentInt(list, "IAA01"), 1);
    EXPECT_EQ(data::CurrentInt(list, "ROWNR"), rows + 1);
    EXPECT_EQ(data::CurrentText(list, "IAP04"), "IAT1");
    EXPECT_EQ(data::CurrentInt(list, "IAP07"), 2);
}

TEST_P(ColumnsLogicTest, ASaveStopsAtTheFirstIncompleteRow) {
    struct Gap {
        const char* field;
        Variant value;
        int type;
        const char* message;
    };
    // Each gap spoils one field of an otherwise full row: a name of spaces, which counts as empty,
    // an empty caption, zero precision, and negative decimals with type 2.
    const Gap gaps[] = {
        {"IAP05", Variant("  "), 2, "字段名不能为空！"},
        {"IAP06", Variant(""), 2, "字段中文名称不能为空！"},
        {"IAP08", Variant(0), 3, "请设置字段的精度（长度）！"},
        {"IAP09", Variant(-1), 2, "请设置小数位数！"},
    };
    auto logic = MakeLogic();
    MemTable& list = logic->kbmIAP1;
    logic->NewRow();
    for (const Gap& gap : gaps) {
        SCOPED_TRACE(gap.field);
        Fill(list, "XZZD", "新增字段");
        list.Edit();
        list.FieldByName("IAP07").SetValue(Variant(gap.type));
        list.FieldByName(gap.field).SetValue(gap.value);
        list.Post();
        // The save must raise the gap's message, keep the cursor on the same row, ask the UI to
        // edit exactly that field, and store nothing, so two rows remain.
        const int row = list.RecNo();
        edited.clear();
        EXPECT_EQ(Outcome([&] { logic->Save(); }), gap.message);
        EXPECT_EQ(list.RecNo(), row);
        EXPECT_EQ(edited, (std::vector<std::string>{gap.field}));
        list.Cancel();
        EXPECT_EQ(Stored(), 2);
    }
    // Below 0 decimals is refused for Numeric only.
    Fill(list, "XZZD", "新增字段");
    // With type 3 the same -1 decimals passes, so the decimals check applies only to type 2.
    list.Edit();
    list.FieldByName("IAP07").SetValue(Variant(3));
    list.FieldByName("IAP09").SetValue(Variant(-1));
    list.Post();
    EXPECT_EQ(Outcome([&] { logic->Save(); }), "");
}

TEST_P(ColumnsLogicTest, SavedRowsTakeTheirIdsAndDeletedOnesGoAtOnce) {
    auto logic = MakeLogic();
    MemTable& list = logic->kbmIAP1;
    logic->NewRow();
    // The caption holds single quotes; reading it back unchanged shows the save stores it whole.
    Fill(list, "GRZF", "个人支付'现金'");
    logic->Save();
    EXPECT_EQ(informed.back(), "保存完毕！");
    // The busy text is set when the save starts and cleared with an empty string when it ends.
    EXPECT_EQ(busy, (std::vector<std::string>{"正在保存，请稍等....", ""}));
    ASSERT_TRUE(list.Locate("IAP05", Variant("GRZF")));
    const int id = data::CurrentInt(list, "IAP01");
    // The saved row's IAP01 comes back into the list from the database, so it is above 0 and can
    // find the stored row.
    EXPECT_GT(id, 0);
    EXPECT_EQ(Text("select IAP06 from IAP1 where IAP01 = " + std::to_string(id)), "个人支付'现金'");
    EXPECT_EQ(Stored(), 3);
    // A second save changes the stored rows instead of adding them again.
    list.Edit();
    list.FieldByName("IAP11").SetValue(Variant("个人现金支付部分"));
    list.Post();
    logic->Save();
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(Text("select IAP11 from IAP1 where IAP01 = " + std::to_string(id)),
              "个人现金支付部分");

    ASSERT_TRUE(list.Locate("IAP01", Variant(id)));
    // Deleting a stored row removes it from the database at once, without a further save.
    logic->DeleteRow();
    EXPECT_EQ(Stored(), 2);
    // A row never saved goes from the list alone.
    logic->NewRow();
    const int rows = list.RecordCount();
    logic->DeleteRow();
    EXPECT_EQ(list.RecordCount(), rows - 1);
    EXPECT_EQ(Stored(), 2);
}

TEST_P(ColumnsLogicTest, TheScriptStopsAtTheFirstUnsavedRowKeepingTheLinesBefore) {
    auto logic = MakeLogic();
    MemTable& list = logic->kbmIAP1;
    logic->NewRow();
    Fill(list, "XZZD", "新增字段");
    // The new row is unsaved, so generation stops there with this message, but the script keeps
    // the lines already built for the two stored rows before it.
    EXPECT_EQ(Outcome([&] { logic->GenerateScript(); }), "请先保存，再生成SQL脚本");
    const int first = Scalar("select min(IAP01) from IAP1 where IAA01 = 1");
    const int second = Scalar("select max(IAP01) from IAP1 where IAA01 = 1");
    // Each row becomes one EXECUTE line with the institution, order, table code, name, caption,
    // type, precision and decimals, then two quoted texts and the row's IAP01, followed by CRLF,
    // Go and a blank line.
    const std::string saved =
        "EXECUTE Insur_IAP1_UPDATE 1, 1, 'IAT1', 'JJZF', '基金支付', 2, 18, 2, '0', "
        "'统筹基金支付金额', " +
        std::to_string(first) +
        "\r\nGo\r\n\r\n"
        "EXECUTE Insur_IAP1_UPDATE 1, 2, 'IAT1', 'YBLB', '医疗类别', 3, 20, 0, '', "
        "'中心返回的医疗类别', " +
        std::to_string(second) + "\r\nGo\r\n\r\n";
    EXPECT_EQ(logic->Script(), saved);

    logic->Save();
    informed.clear();
    // Once the third row is saved it has an id, so the script runs to the end with its line
    // appended at order 3 and the completion message.
    logic->GenerateScript();
    EXPECT_EQ(informed, (std::vector<std::string>{"生成完毕！"}));
    const int third = Scalar("select IAP01 from IAP1 where IAP05 = 'XZZD'");
    EXPECT_EQ(logic->Script(), saved +
                                   "EXECUTE Insur_IAP1_UPDATE 1, 3, 'IAT1', 'XZZD', "
                                   "'新增字段', 2, 18, 2, '', '', " +
                                   std::to_string(third) + "\r\nGo\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, ColumnsLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
