// The base dictionary window's rules on the demo hospital, both backends: the institutions it
// offers, the tree, what each node lists and offers, items and categories changed and deleted
// (a category with its items in one transaction), and the download's answers.
#include "module/windows/dicts/DictFixture.h"

#include "data/RowValues.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using dicts::Commands;
using dicts::DictKind;

// Every test here runs once per backend, named by GetParam() as "sqlite" or "postgresql" from the
// instantiation at the end, so each SQL text written by a test must be valid on both.
class DictLogicTest : public DictFixture {
protected:
    /// A database trigger that refuses to delete fee classes (both backends).
    void RefuseClassDeletes() {
        // PostgreSQL needs a separate plpgsql function for the trigger to call, while SQLite
        // raises inline with raise(abort). Either way any delete on IAG1 fails with 'refused',
        // which the logic sees as a database error. The trigger keeps the name refuse_iag1 so that
        // the class test can drop it by that name.
        if (GetParam() == "postgresql") {
            db->Execute("create function refuse_iag1() returns trigger as $$ begin raise "
                        "exception 'refused'; end $$ language plpgsql");
            db->Execute("create trigger refuse_iag1 before delete on IAG1 for each row "
                        "execute function refuse_iag1()");
        } else {
            db->Execute("create trigger refuse_iag1 before delete on IAG1 begin "
                        "select raise(abort, 'refused'); end");
        }
    }
};

// Row 90 names institution 1 as its parent in IAA01A, and its ROWNR of 0 puts it ahead of the
// others. The logic must still choose institution 1 and leave row 90 out of kbmIAA1, so the
// offered list is exactly one row shorter than the table.
TEST_P(DictLogicTest, SubInstitutionsGoBeforeTheFirstInstitutionIsChosen) {
    // A sub-institution that sorts first: it must neither be chosen nor offered.
    db->Execute("insert into IAA1 (IAA01, IAA02, IAA03, ROWNR, IAA01A, ENABL) "
                "values (90, '3190', '分支机构', 0, 1, 1)");
    // MakeLogic has already opened the logic, so the institution is chosen by the time
    // Institution() is read.
    auto logic = MakeLogic();
    EXPECT_EQ(logic->Institution(), 1);
    EXPECT_FALSE(logic->kbmIAA1.Locate("IAA01", Variant(90)));
    EXPECT_EQ(logic->kbmIAA1.RecordCount(), Scalar("select count(*) from IAA1") - 1);
}

TEST_P(DictLogicTest, TheTreeHoldsTheFixedTablesAndBothKindsOfCategories) {
    auto logic = MakeLogic();
    // The fixed tables come in a fixed order under the public root. Only the extended and fee
    // roots depend on the institution.
    EXPECT_EQ(
        Names(logic->PublicRoot()),
        (std::vector<std::string>{"医疗类别", "赔付类型(费用等级)", "保险偿付费别(报销比例类别)",
                                  "保险费别", "保险种类（险种类别）", "性别字典"}));
    EXPECT_EQ(Names(logic->ExtendedRoot()),
              (std::vector<std::string>{"中心科室字典", "中心人员字典"}));
    EXPECT_EQ(Names(logic->FeeRoot()), (std::vector<std::string>{"药品", "诊疗项目", "医用材料"}));
    EXPECT_EQ(Names(*logic->FeeRoot().children[0]),
              (std::vector<std::string>{"西药及中成药", "中药饮片"}));
    // Fee class nodes carry their IAG03 code, which the window shows beside the name.
    EXPECT_EQ(logic->FeeRoot().children[0]->code, "G01");
    // Another institution has its own categories: none in the demo.
    logic->ChooseInstitution(2);
    EXPECT_TRUE(logic->ExtendedRoot().children.empty());
    EXPECT_EQ(logic->FeeRoot().children.size(), 3u);
}

// firstColumn empty means the node has no list table at all. rows empty with a column given means
// a table is shown with nothing in it, so the case expects 0.
struct SelectCase {
    const char* node;
    Commands offered;
    const char* firstColumn; ///< the list's first column; "" for none
    const char* rows;        ///< the count of the rows listed
};

TEST_P(DictLogicTest, EachNodeListsItsItemsAndOffersItsCommands) {
    // Commands is brace-initialised in the order of its seven flags, so each case sets them by
    // position, and none leaves all of them false. Offered() is compared with the whole struct
    // through ==.
    const Commands items{true, true, true, false, false, false, false};
    const Commands none{};
    // The cases cover the two roots (no list), the fixed tables of institution 1, fee classes
    // (IAF1 rows under a class code), a class with no items, and extended categories. Extended
    // items are IAX1 rows linked to their category row through IAX01A and picked by the category's
    // code IAX04.
    const SelectCase cases[] = {
        {"公共字典", none, "", ""},
        {"扩展字典", Commands{false, false, false, true, false, false, false}, "", ""},
        {"医疗类别", items, "IAI03", "select count(*) from IAI1 where IAA01 = 1"},
        {"赔付类型(费用等级)", items, "IAE03", "select count(*) from IAE1 where IAA01 = 1"},
        {"保险偿付费别(报销比例类别)", items, "IAW03", "select count(*) from IAW1 where IAA01 = 1"},
        {"保险种类（险种类别）", items, "IAY03", "select count(*) from IAY1 where IAA01 = 1"},
        {"保险费别", Commands{true, true, true, true, false, false, false}, "IAF03",
         "select count(*) from IAF1 where IAA01 = 1"},
        {"诊疗项目", Commands{true, true, true, true, true, true, true}, "IAF03",
         "select count(*) from IAF1 where IAA01 = 1 and IAG03 = 'G02'"},
        // A class without items offers no item to change.
        {"中药饮片", Commands{true, false, false, true, true, true, true}, "IAF03", ""},
        {"中心科室字典", Commands{true, true, true, false, true, true, true}, "IAX04",
         "select count(*) from IAX1 a join IAX1 c on c.IAX01 = a.IAX01A "
         "where c.IAX04 = 'KSZD' and a.IAA01 = 1"},
        {"性别字典", items, "IAX04",
         "select count(*) from IAX1 a join IAX1 c on c.IAX01 = a.IAX01A "
         "where c.IAX04 = 'XBZD' and a.IAA01 = 1"},
    };
    auto logic = MakeLogic();
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.node);
        // Find fails the test itself when a name is missing, so a renamed node is reported here
        // instead of crashing on null.
        logic->Select(Find(*logic, c.node));
        EXPECT_EQ(logic->Offered(), c.offered);
        const dicts::DictTable* table = logic->ListTable();
        // A node without a table must also leave kbmData closed, not just empty.
        if (std::string(c.firstColumn).empty()) {
            EXPECT_EQ(table, nullptr);
            EXPECT_FALSE(logic->kbmData.Active());
            continue;
        }
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columns.front().field, std::string(c.firstColumn));
        const int expected = std::string(c.rows).empty() ? 0 : Scalar(c.rows);
        EXPECT_EQ(logic->kbmData.RecordCount(), expected);
        if (std::string(c.rows).empty())
            continue;
        // Checks that the count query matched something, since a query that matched nothing would
        // let an empty list pass.
        EXPECT_GT(expected, 0);
        // Every column the table declares must exist in the listed dataset. FieldIndex gives a
        // negative index for a missing field.
        for (const dicts::ListColumn& column : table->columns)
            EXPECT_GE(logic->kbmData.FieldIndex(column.field), 0) << column.field;
    }
}

TEST_P(DictLogicTest, AReimbursementClassKeepsItsCodeAndShowsTheNewNameAtOnce) {
    auto logic = MakeLogic();
    logic->Select(Find(*logic, "保险偿付费别(报销比例类别)"));
    ASSERT_TRUE(logic->kbmData.Locate("IAW03", Variant("B")));
    // requests records every EditRequest handed to the dialog, so the count shows that exactly one
    // dialog was asked for.
    const int dialogsBefore = int(requests.size());
    dialog = [this](const dicts::EditRequest& request, dicts::EditResult& result) {
        // The real editor is built from the logic's own request, so the read-only rule checked
        // below is the editor's rule for Edit mode. In that mode only the code IAW03 is locked.
        dicts::DictEditor editor(request, *dialogContext, &FakeInputCode);
        for (const dicts::EditField& field : editor.Table().fields)
            EXPECT_EQ(editor.ReadOnly(field), field.column == std::string("IAW03"));
        editor.SetText("IAW04", "乙类(调整)");
        // A fatal assertion inside the lambda returns only from the lambda. result is then left
        // unset, and the checks after EditItem fail.
        ASSERT_TRUE(editor.Confirm());
        result = editor.Result();
    };
    logic->EditItem();
    ASSERT_EQ(int(requests.size()), dialogsBefore + 1);
    EXPECT_EQ(requests.back().mode, dicts::EditMode::Edit);
    // The list row shows the new name without a new query. The single row for code B in the
    // database shows the edit was an update, not an insert.
    EXPECT_EQ(data::CurrentText(logic->kbmData, "IAW04"), "乙类(调整)");
    EXPECT_EQ(data::CurrentText(logic->kbmData, "IAW03"), "B");
    EXPECT_EQ(Text("select IAW04 from IAW1 where IAA01 = 1 and IAW03 = 'B'"), "乙类(调整)");
    EXPECT_EQ(Scalar("select count(*) from IAW1 where IAA01 = 1 and IAW03 = 'B'"), 1);
}

TEST_P(DictLogicTest, AFeeCategoryEditFillsTheInputCodesTheDialogLeftEmpty) {
    auto logic = MakeLogic();
    logic->Select(Find(*logic, "诊疗项目"));
    ASSERT_TRUE(logic->kbmData.Locate("IAF03", Variant("21")));
    // ABBRP is typed and kept as given. ABBRW is left empty, so the logic fills it from the name
    // through FakeInputCode, whose "WB:" prefix shows which kind of code was made and from what
    // text.
    dialog = Typing({{"IAF04", "检查费用"}, {"ABBRP", "JCFY"}, {"ABBRW", ""}});
    logic->EditItem();
    EXPECT_EQ(data::CurrentText(logic->kbmData, "IAF04"), "检查费用");
    EXPECT_EQ(data::CurrentText(logic->kbmData, "ABBRP"), "JCFY");
    EXPECT_EQ(data::CurrentText(logic->kbmData, "ABBRW"), "WB:检查费用");
    // Editing a fee item leaves its class code G02 unchanged.
    EXPECT_EQ(Text("select IAG03 from IAF1 where IAA01 = 1 and IAF03 = '21'"), "G02");
}

// 中药饮片 lists no items at first (see the select cases). Adding under it sends its code G0102 as the
// request's feeClass, the list goes from 0 rows to 1, and editItem becomes available now that
// there is a current row.
TEST_P(DictLogicTest, ANewItemIsFiledUnderTheSelectedNodeAndListed) {
    auto logic = MakeLogic();
    logic->Select(Find(*logic, "中药饮片"));
    dialog = Typing({{"IAF03", "14"}, {"IAF04", "配方颗粒"}});
    logic->AddItem();
    EXPECT_EQ(requests.back().feeClass, "G0102");
    EXPECT_EQ(logic->kbmData.RecordCount(), 1);
    EXPECT_EQ(Text("select IAG03 from IAF1 where IAA01 = 1 and IAF03 = '14'"), "G0102");
    EXPECT_TRUE(logic->Offered().editItem);

    // An extended item names its category and takes the category's value.
    dicts::DictNode* departments = Find(*logic, "中心科室字典");
    // An extended item's request is titled with the category name. The new IAX1 row is linked to
    // the category through IAX01A, the node's id.
    logic->Select(departments);
    const int before = logic->kbmData.RecordCount();
    dialog = Typing({{"IAX04", "KS9999"}, {"IAX05", "新科室"}, {"ROWNR", "99"}});
    logic->AddItem();
    EXPECT_EQ(requests.back().title, "中心科室字典");
    EXPECT_EQ(logic->kbmData.RecordCount(), before + 1);
    EXPECT_EQ(Scalar("select IAX01A from IAX1 where IAX04 = 'KS9999'"), departments->id);
    EXPECT_EQ(Scalar("select IAX10 from IAX1 where IAX04 = 'KS9999'"), 3);
}

// The node is selected with its cursor on the first row, whose id is read before any delete. A
// "no" answer keeps the row. After "yes", both calls have asked the same question, the list drops
// to 0 rows, and deleteItem is no longer offered.
TEST_P(DictLogicTest, DeletingAnItemAsksFirst) {
    auto logic = MakeLogic();
    logic->Select(Find(*logic, "保险种类（险种类别）"));
    const int id = data::CurrentInt(logic->kbmData, "IAY01");
    answerYes = false;
    logic->DeleteItem();
    EXPECT_EQ(Scalar("select count(*) from IAY1 where IAY01 = " + std::to_string(id)), 1);
    answerYes = true;
    logic->DeleteItem();
    EXPECT_EQ(questions, (std::vector<std::string>{"您确定要删除吗？", "您确定要删除吗？"}));
    EXPECT_EQ(Scalar("select count(*) from IAY1 where IAY01 = " + std::to_string(id)), 0);
    EXPECT_EQ(logic->kbmData.RecordCount(), 0);
    EXPECT_FALSE(logic->Offered().deleteItem);
    EXPECT_EQ(informed.back(), "删除成功！");
}

// With "no", the staff category and every item still in the database (as many as the list holds)
// stay, and both extended categories remain in the tree.
TEST_P(DictLogicTest, AnExtendedCategoryGoesWithItsItemsAfterTheQuestion) {
    auto logic = MakeLogic();
    dicts::DictNode* staff = Find(*logic, "中心人员字典");
    const std::string id = std::to_string(staff->id);
    logic->Select(staff);
    ASSERT_GT(logic->kbmData.RecordCount(), 0);
    answerYes = false;
    logic->DeleteCategory();
    EXPECT_EQ(Scalar("select count(*) from IAX1 where IAX01A = " + id),
              logic->kbmData.RecordCount());
    EXPECT_EQ(Names(logic->ExtendedRoot()).size(), 2u);

    // With "yes", the question warns that items exist. Both the items (IAX01A = id) and the
    // category row itself (IAX01 = id) go, and the selection is cleared because its node left the
    // tree.
    answerYes = true;
    logic->DeleteCategory();
    EXPECT_EQ(questions.back(),
              "该分类下已定义字典子项数据，删除分类同时将删除子项数据，您确定要删除吗？");
    EXPECT_EQ(Scalar("select count(*) from IAX1 where IAX01A = " + id + " or IAX01 = " + id), 0);
    EXPECT_EQ(Names(logic->ExtendedRoot()), (std::vector<std::string>{"中心科室字典"}));
    EXPECT_EQ(logic->Selected(), nullptr);
    EXPECT_EQ(informed.back(), "删除分类成功！");
}

// G03 has items of its own. With the trigger refusing the class delete, the unchanged item count
// shows the earlier item delete was rolled back with it. Outcome gives the message that was shown,
// "" when there is none.
TEST_P(DictLogicTest, AClassGoesWithItsItemsInOneTransaction) {
    auto logic = MakeLogic();
    logic->Select(Find(*logic, "医用材料"));
    const int items = Scalar("select count(*) from IAF1 where IAA01 = 1 and IAG03 = 'G03'");
    ASSERT_GT(items, 0);
    // The class cannot go: its items stay too.
    RefuseClassDeletes();
    EXPECT_NE(Outcome([&] { logic->DeleteCategory(); }), "");
    EXPECT_EQ(Scalar("select count(*) from IAF1 where IAA01 = 1 and IAG03 = 'G03'"), items);
    EXPECT_EQ(Names(logic->FeeRoot()).size(), 3u);

    // DROP TRIGGER needs the table name on PostgreSQL but not on SQLite.
    db->Execute("drop trigger refuse_iag1" +
                std::string(GetParam() == "postgresql" ? " on IAG1" : ""));
    logic->DeleteCategory();
    EXPECT_EQ(Scalar("select count(*) from IAF1 where IAA01 = 1 and IAG03 = 'G03'"), 0);
    EXPECT_EQ(Scalar("select count(*) from IAG1 where IAA01 = 1 and IAG03 = 'G03'"), 0);
    // The other institution's class of the same code is not touched.
    EXPECT_EQ(Scalar("select count(*) from IAG1 where IAA01 = 2 and IAG03 = 'G03'"), 1);
    EXPECT_EQ(Names(logic->FeeRoot()), (std::vector<std::string>{"药品", "诊疗项目"}));
}

// 药品 still has two subclasses, so the delete is refused with a message before anything is removed.
TEST_P(DictLogicTest, AClassWithSubclassesIsNotDeleted) {
    auto logic = MakeLogic();
    logic->Select(Find(*logic, "药品"));
    EXPECT_EQ(Outcome([&] { logic->DeleteCategory(); }), "删除该分类前请先删除子分类！");
    EXPECT_EQ(Scalar("select count(*) from IAG1 where IAA01 = 1 and IAG03 = 'G01'"), 1);
}

// When the fee root is selected, a child class gets level 1 and parent 0 and is appended last. Its
// empty ABBRP is filled as "PY:" plus the name.
TEST_P(DictLogicTest, NewClassesTakeTheirLevelAndParentFromTheSelectedNode) {
    auto logic = MakeLogic();
    logic->Select(&logic->FeeRoot());
    dialog = Typing({{"IAG03", "G04"}, {"IAG04", "其他费用"}});
    logic->AddChildCategory();
    EXPECT_EQ(requests.back().level, 1);
    EXPECT_EQ(requests.back().parent, 0);
    EXPECT_EQ(Names(logic->FeeRoot()).back(), "其他费用");
    EXPECT_EQ(Text("select ABBRP from IAG1 where IAG03 = 'G04'"), "PY:其他费用");

    dicts::DictNode* western = Find(*logic, "西药及中成药");
    const int drugs = western->parent->id;
    logic->Select(western);
    dialog = Typing({{"IAG03", "G0103"}, {"IAG04", "生物制品"}});
    // A sibling takes the level and parent of the selected class, not the class itself. For 西药及中成药
    // that is level 2 under its parent 药品, and the new class joins the two existing ones.
    logic->AddSiblingCategory();
    EXPECT_EQ(requests.back().level, 2);
    EXPECT_EQ(requests.back().parent, drugs);
    // The tree was rebuilt: the selection is the same class, found again.
    ASSERT_NE(logic->Selected(), nullptr);
    EXPECT_EQ(logic->Selected()->name, "西药及中成药");
    EXPECT_EQ(Names(*logic->Selected()->parent),
              (std::vector<std::string>{"西药及中成药", "中药饮片", "生物制品"}));
    EXPECT_EQ(Scalar("select LVLNR from IAG1 where IAG03 = 'G0103'"), 2);
}

// An extended category goes to the dialog as a category request with a fixed title. The new node's
// id must equal the row's IAX01, and the row is stored for institution 1.
TEST_P(DictLogicTest, ExtendedCategoriesAreAddedAndRenamedInTheTree) {
    auto logic = MakeLogic();
    logic->Select(&logic->ExtendedRoot());
    dialog = Typing({{"IAX04", "YBZD"}, {"IAX05", "医保病种字典"}});
    logic->AddChildCategory();
    EXPECT_TRUE(requests.back().isCategory);
    EXPECT_EQ(requests.back().title, "医保字典分类");
    dicts::DictNode* added = Find(*logic, "医保病种字典");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, Scalar("select IAX01 from IAX1 where IAX04 = 'YBZD'"));
    EXPECT_EQ(Scalar("select IAA01 from IAX1 where IAX04 = 'YBZD'"), 1);

    logic->Select(added);
    dialog = Typing({{"IAX05", "医保病种"}});
    // The rename shows on the same node pointer `added`, so the node was updated in place rather
    // than rebuilt. The count of 1 shows the row was updated, not duplicated.
    logic->EditCategory();
    EXPECT_EQ(added->name, "医保病种");
    EXPECT_EQ(Text("select IAX05 from IAX1 where IAX04 = 'YBZD'"), "医保病种");
    EXPECT_EQ(Scalar("select count(*) from IAX1 where IAX04 = 'YBZD'"), 1);
}

// outcome is the message Outcome captures, "" for none. informed marks that the completion message
// was shown and the tree was rebuilt.
struct DownloadCase {
    CommandResult result;
    const char* outcome;
    bool informed;
};

// Done informs and rebuilds the tree. NotProvided gives a fixed message. Failed shows the centre's
// lastError. NotHandled does neither.
TEST_P(DictLogicTest, TheDownloadAnswersByTheCentresResult) {
    const DownloadCase cases[] = {
        {CommandResult::Done, "", true},
        {CommandResult::NotProvided, "目前中心尚未提供医保字典实时下载接口！", false},
        {CommandResult::Failed, "中心网络中断", false},
        {CommandResult::NotHandled, "", false},
    };
    auto logic = MakeLogic();
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(int(c.result));
        // informed and busy gather across calls, so they are cleared for each case.
        informed.clear();
        busy.clear();
        const int version = logic->TreeVersion();
        // lastError is set for every case, but only the Failed case is expected to show it.
        centre->lastError = "中心网络中断";
        // The answer is replaced on each pass, so each Download sees only the current case's
        // result.
        centre->answers[InsuranceCommand::DownloadDictionaries] = [&c](int, std::string& xml) {
            xml = "ignored";
            return c.result;
        };
        EXPECT_EQ(Outcome([&] { logic->Download(); }), c.outcome);
        EXPECT_EQ(centre->Last(InsuranceCommand::DownloadDictionaries)->institution, 1);
        EXPECT_EQ(centre->Last(InsuranceCommand::DownloadDictionaries)->request, "");
        // For every result, the busy text is set before the call and cleared after it.
        EXPECT_EQ(busy, (std::vector<std::string>{"正在下载...", ""}));
        EXPECT_EQ(!informed.empty() && informed.back() == "下载完毕！", c.informed);
        EXPECT_EQ(logic->TreeVersion() > version, c.informed);
    }
}

// Runs the whole suite once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DictLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
