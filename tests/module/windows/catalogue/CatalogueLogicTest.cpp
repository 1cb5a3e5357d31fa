// The charge catalogue window's logic on both backends: paging, the keyword search, the filter,
// deleting and the edit commands' checks, over the small demo hospital.
#include "module/windows/catalogue/CatalogueFixture.h"

#include "memtable/Field.h"
#include "windows/catalogue/CatalogueFilter.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using catalogue::CatalogueLogic;
using catalogue::EditMode;

// Each TEST_P in this suite runs once per backend named in INSTANTIATE_TEST_SUITE_P at the end of
// the file, so both sqlite and postgresql must pass every expectation.
class CatalogueLogicTest : public CatalogueFixture {
protected:
    // Moves the list's cursor to its first row as a side effect and returns that row's IAH04 code;
    // callers read the list after it with the first row current.
    static std::string FirstCode(CatalogueLogic& logic) {
        logic.kbmIAH1.First();
        return logic.kbmIAH1.FieldByName("IAH04").AsString();
    }
};

// A fresh logic already has institution 1 chosen and its fee classes and payment types loaded, but
// fetches no catalogue rows until a count is asked for.
TEST_P(CatalogueLogicTest, OpensOnTheFirstInstitutionWithAnEmptyListAndNoPages) {
    auto logic = MakeLogic();
    EXPECT_EQ(logic->Institution(), 1);
    // Written as "not (open and non-empty)" so that both a list that was never opened and an open
    // empty list pass.
    EXPECT_FALSE(logic->kbmIAH1.Active() && !logic->kbmIAH1.IsEmpty());
    EXPECT_EQ(logic->PageText(), "总记录:0，页码:0/0");
    EXPECT_FALSE(logic->kbmIAF1.IsEmpty()) << "fee classes of the institution";
    EXPECT_FALSE(logic->kbmIAE1.IsEmpty()) << "payment types of the institution";
}

// The test counts institution 3's rows after seeding instead of assuming a figure, so the
// expectations hold whatever AddItems adds; it only needs the total to fill three pages.
TEST_P(CatalogueLogicTest, PagesThroughTheInstitutionsCatalogue) {
    AddItems(3, 20005);
    const int total = Scalar("select count(*) from IAH1 where IAA01 = 3");
    auto logic = MakeLogic();
    logic->SetInstitution(3);

    // Before counting, the page buttons do nothing at all.
    logic->NextPage();
    logic->LastPage();
    logic->PriorPage();
    EXPECT_TRUE(informed.empty());
    EXPECT_EQ(logic->CurrentPage(), 0);

    // Counting loads page 1 at once: a full page of PageSize rows, three pages in all, and
    // DataInstitution records which institution the loaded rows belong to.
    logic->CountAndShowFirstPage();
    EXPECT_EQ(logic->TotalRows(), total);
    EXPECT_EQ(logic->TotalPages(), 3);
    EXPECT_EQ(logic->kbmIAH1.RecordCount(), catalogue::PageSize);
    EXPECT_EQ(logic->DataInstitution(), 3);
    EXPECT_EQ(logic->PageText(), "总记录:" + std::to_string(total) + "，页码:1/3");
    // The busy text is shown before the query and cleared with an empty string afterwards, so the
    // first and last entries of busy are checked.
    EXPECT_EQ(busy.front(), "正在查询中......");
    EXPECT_EQ(busy.back(), "") << "the busy text is hidden after the page";

    // One press of a page button: the page expected after it and the single message it should
    // raise.
    struct Step {
        const char* button;
        int page;
        const char* message; ///< "" when the step loads a page
    };
    // Traced from page 1: prior stays on 1 and says it is the first page; next goes to 2; last
    // goes to 3; next and last on page 3 both stay and say it is the last page; prior goes back to
    // 2. The messages keep their trailing space and are compared exactly.
    const Step steps[] = {{"上一页", 1, "已是第一页！ "},
                          {"下一页", 2, ""},
                          {"最后一页", 3, ""},
                          {"下一页", 3, "已是最后一页！ "},
                          {"最后一页", 3, "已是最后一页！ "},
                          {"上一页", 2, ""}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        // Cleared for each step so that a message from an earlier step cannot satisfy or break
        // this one.
        informed.clear();
        const std::string button = step.button;
        if (button == "上一页")
            logic->PriorPage();
        else if (button == "下一页")
            logic->NextPage();
        else
            logic->LastPage();
        EXPECT_EQ(logic->CurrentPage(), step.page);
        // A non-empty message means the press is refused and must raise exactly that one message;
        // otherwise the press loads a page silently.
        if (*step.message)
            EXPECT_EQ(informed, std::vector<std::string>{step.message});
        else
            EXPECT_TRUE(informed.empty());
    }
    // From page 2 this loads page 3, which holds only what is left after two full pages: total - 2
    // * PageSize rows.
    logic->LastPage();
    EXPECT_EQ(logic->kbmIAH1.RecordCount(), total - 2 * catalogue::PageSize);
}

// Switching the institution after a load empties the list, resets the page text to zero records on
// page 0 of 0, and clears the stored statement.
TEST_P(CatalogueLogicTest, ChangingTheInstitutionDropsTheListAndThePages) {
    auto logic = MakeLogic();
    logic->CountAndShowFirstPage();
    ASSERT_FALSE(logic->kbmIAH1.IsEmpty());
    logic->SetInstitution(2);
    EXPECT_TRUE(logic->kbmIAH1.IsEmpty());
    EXPECT_EQ(logic->PageText(), "总记录:0，页码:0/0");
    EXPECT_TRUE(logic->Statement().text.empty());
}

// Every command is refused while institution 0 is chosen, with the same message and focus moved to
// cmbIAA01. Commands on the current item are also refused when an institution is chosen but the
// list holds no rows.
TEST_P(CatalogueLogicTest, CommandsNeedAnInstitutionAndCurrentItemCommandsAnItem) {
    auto logic = MakeLogic();
    struct Case {
        const char* command;
        std::function<void(CatalogueLogic&)> run;
        bool needsItem;
    };
    const Case cases[] = {
        {"查询总记录", [](CatalogueLogic& l) { l.CountAndShowFirstPage(); }, false},
        {"快速检索", [](CatalogueLogic& l) { l.QuickSearch("阿"); }, false},
        {"过滤", [](CatalogueLogic& l) { l.Filter(); }, false},
        {"新增", [](CatalogueLogic& l) { l.Add(); }, false},
        {"编辑", [](CatalogueLogic& l) { l.Edit(); }, true},
        {"复制新增", [](CatalogueLogic& l) { l.AddByCopy(); }, true},
        {"删除", [](CatalogueLogic& l) { l.Delete(); }, true},
        {"下载", [](CatalogueLogic& l) { l.Download(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Institution 0 is the value the commands treat as "no institution chosen".
        logic->SetInstitution(0);
        // Cleared per command so that each refusal must focus the institution box on its own.
        focused.clear();
        EXPECT_EQ(Outcome([&] { c.run(*logic); }), "请先选择保险机构！");
        EXPECT_EQ(focused, std::vector<std::string>{"cmbIAA01"});
        // Institution 1 is chosen but nothing has been counted, so the list is still empty when
        // the item commands run again.
        logic->SetInstitution(1);
        if (c.needsItem)
            EXPECT_EQ(Outcome([&] { c.run(*logic); }), "当前没有数据可以操作！");
    }
    // Download is only run while it is refused, and the refusal must come before any command
    // reaches the centre.
    EXPECT_EQ(centre->Count(InsuranceCommand::DownloadCatalogue), 0);
}

// The codes and names hold a quote, a percent sign and an underscore. Row 900004 repeats 900001
// under institution 2, so a search on institution 1 must return it only once.
TEST_P(CatalogueLogicTest, TheKeywordReachesTheStatementAsABoundValue) {
    db->Execute(
        "insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP) values "
        "(900001, 1, 'Q''1', '奥''美拉唑', 'QQZZ'), (900002, 1, 'Q%2', '百分之五', 'BFZW'), "
        "(900003, 1, 'Q_3', '下划线', 'XHX'), (900004, 2, 'Q''1', '奥''美拉唑', 'QQZZ')");
    auto logic = MakeLogic();
    struct Case {
        const char* keyword;
        std::vector<std::string> codes;
    };
    // Each keyword is paired with the IAH04 codes it must find, in list order; the last is a
    // statement fragment that must find nothing.
    const Case cases[] = {
        {"奥'美", {"Q'1"}}, // a quote is part of the name, never of the statement
        {"Q%", {"Q%2"}},    // the wildcards of the keyword match themselves
        {"Q_", {"Q_3"}},
        {"QQZZ", {"Q'1"}}, // pinyin initials
        {"'; delete from IAH1; --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // Searches within the current institution, 1, and replaces the list's rows.
        logic->QuickSearch(c.keyword);
        std::vector<std::string> codes;
        for (logic->kbmIAH1.First(); !logic->kbmIAH1.Eof(); logic->kbmIAH1.Next())
            codes.push_back(logic->kbmIAH1.FieldByName("IAH04").AsString());
        EXPECT_EQ(codes, c.codes);
        // The keyword must not appear anywhere in the statement text, which shows it is passed as
        // a bound value and not spliced into the SQL.
        EXPECT_EQ(logic->Statement().text.find(c.keyword), std::string::npos);
    }
    // The fragment keyword deleted nothing: more rows than the four inserted here are still in
    // IAH1.
    EXPECT_GT(Scalar("select count(*) from IAH1"), 4);
}

// A keyword of spaces only counts as empty and is refused with a message. A real search replaces
// the rows but leaves the page text from the last count unchanged.
TEST_P(CatalogueLogicTest, ASearchKeepsThePageNumbersAndAnEmptyKeywordAsksForOne) {
    auto logic = MakeLogic();
    logic->CountAndShowFirstPage();
    const std::string pages = logic->PageText();
    logic->QuickSearch("   ");
    EXPECT_EQ(informed, std::vector<std::string>{"请输入检索内容！"});
    // The first item's own code must match that item alone in institution 1.
    logic->QuickSearch(FirstCode(*logic));
    EXPECT_EQ(logic->kbmIAH1.RecordCount(), 1);
    EXPECT_EQ(logic->PageText(), pages);
}

// FilterCondition only builds an SQL fragment, so this is a plain TEST with no database or backend
// parameter.
TEST(CatalogueFilterTest, TheClassBoxesBuildTheCondition) {
    struct Case {
        catalogue::FilterChoice choice;
        std::string condition;
    };
    // The three strings are the repay class (IAW03), fee class (IAF03) and payment type (IAE03) in
    // that order. An empty box adds nothing, "--" matches an unset value through IsNull(..., '') =
    // '', and any other value adds an equality with its quotes doubled, e.g. O'K becomes 'O''K'.
    const Case cases[] = {
        {{{}, {}, "", "", ""}, ""},
        {{{}, {}, "--", "", ""}, " and IsNull(IAH1.IAW03, '') = ''"},
        {{{}, {}, "A", "11", "--"},
         " and IAH1.IAW03 = 'A' and IAH1.IAF03 = '11' and IsNull(IAH1.IAE03, '') = ''"},
        {{{}, {}, "", "O'K", ""}, " and IAH1.IAF03 = 'O''K'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue::FilterCondition(c.choice), c.condition);
}

TEST_P(CatalogueLogicTest, TheFilterListsItemsUpdatedInThePeriodWithTheChosenClasses) {
    // Gives the three lowest-id items of institution 1 an update time of 10:00 on the test day and
    // clears their repay class, so "--" finds them and "A" does not.
    db->Execute("update IAH1 set IAH45 = '2025-06-30 10:00:00', IAW03 = null where IAA01 = 1 and "
                "IAH01 in (select IAH01 from IAH1 where IAA01 = 1 order by IAH01 limit 3)");
    auto logic = MakeLogic();
    struct Case {
        std::optional<DateTime> from, to;
        std::string repayClass;
        int rows; ///< -1: refused
    };
    // Built from the date alone; the first case still finds the 10:00 updates, so the upper bound
    // must cover the whole day.
    const DateTime day = DateTime::FromParts(2025, 6, 30);
    // A rows value of -1 marks a refused choice: either date missing gives the same message and
    // focuses the box that is empty, edtDate1 for the start and edtDate2 for the end.
    const Case cases[] = {
        {day, day, "", 3}, // the whole last day counts
        {day, day, "--", 3},
        {day, day, "A", 0},
        {day.AddDays(1), day.AddDays(1), "", 0},
        {std::nullopt, day, "", -1},
        {day, std::nullopt, "", -1},
    };
    for (const Case& c : cases) {
        focused.clear();
        catalogue::FilterChoice choice;
        choice.from = c.from;
        choice.to = c.to;
        choice.repayClass = c.repayClass;
        std::string statement;
        const std::string outcome =
            Outcome([&] { statement = FilterStatement(logic->Context(), 1, choice); });
        if (c.rows < 0) {
            EXPECT_EQ(outcome, "请选择保险收费项目更新的起止日期");
            EXPECT_EQ(focused, std::vector<std::string>{c.from ? "edtDate2" : "edtDate1"});
            continue;
        }
        ASSERT_EQ(outcome, "");
        filterStatement = statement;
        filterAnswer = true;
        logic->Filter();
        EXPECT_EQ(filterInstitution, 1);
        // Prints the statement on failure so that a wrong row count can be traced back to its
        // condition.
        EXPECT_EQ(logic->kbmIAH1.RecordCount(), c.rows) << statement;
        EXPECT_EQ(logic->Statement().text, statement);
    }
    // Filter shows its own waiting text at some point, not just the querying text.
    EXPECT_NE(std::find(busy.begin(), busy.end(), "正在查找，请稍等..."), busy.end());
}

// Delete asks with the item's name. No leaves the list alone, while Yes deletes both the IAH1 row
// and the item's IBP1 rules in the database, drops the row from the list and reports success.
TEST_P(CatalogueLogicTest, DeleteAsksThenRemovesTheItemAndItsRules) {
    auto logic = MakeLogic();
    logic->CountAndShowFirstPage();
    logic->kbmIAH1.First();
    const int id = logic->kbmIAH1.FieldByName("IAH01").AsInteger();
    const std::string name = logic->kbmIAH1.FieldByName("IAH05").AsString();
    ASSERT_GT(Scalar("select count(*) from IBP1 where IAH01 = " + std::to_string(id)), 0)
        << "the demo's first items have payment rules";
    // Loading the list fills kbmIBP1 with the rules of the current item, so the first item's rules
    // are shown before it is deleted.
    EXPECT_FALSE(logic->kbmIBP1.IsEmpty()) << "the rules follow the cursor";
    const int rows = logic->kbmIAH1.RecordCount();

    answerYes = false;
    logic->Delete();
    EXPECT_EQ(questions, std::vector<std::string>{"您确定要删除项目(" + name + ")？"});
    EXPECT_EQ(logic->kbmIAH1.RecordCount(), rows);

    answerYes = true;
    logic->Delete();
    EXPECT_EQ(informed, std::vector<std::string>{"删除成功！"});
    EXPECT_EQ(logic->kbmIAH1.RecordCount(), rows - 1);
    EXPECT_EQ(Scalar("select count(*) from IAH1 where IAH01 = " + std::to_string(id)), 0);
    EXPECT_EQ(Scalar("select count(*) from IBP1 where IAH01 = " + std::to_string(id)), 0);
}

// Add needs no rows, so it runs on a list that was never opened; the list gets its columns and
// stays empty. Edit and AddByCopy need a current item, so they run only after counting. edits
// records each dialog mode in call order.
TEST_P(CatalogueLogicTest, TheEditCommandsOpenTheDialogInTheirModes) {
    auto logic = MakeLogic();
    logic->Add();
    EXPECT_GT(logic->kbmIAH1.FieldCount(), 0) << "a list never opened gets its columns";
    EXPECT_TRUE(logic->kbmIAH1.IsEmpty());
    logic->CountAndShowFirstPage();
    logic->Edit();
    logic->AddByCopy();
    EXPECT_EQ(edits, (std::vector<EditMode>{EditMode::Add, EditMode::Edit, EditMode::AddByCopy}));
}

// The list shows a repay class's name (IAW04 from IAW1) next to its code, and kbmIAV1 holds every
// IAV1 ratio of the current item's class.
TEST_P(CatalogueLogicTest, TheCursorBringsTheRatiosOfTheItemsClass) {
    auto logic = MakeLogic();
    logic->CountAndShowFirstPage();
    MemTable& list = logic->kbmIAH1;
    list.First();
    const std::string repayClass = list.FieldByName("IAW03").AsString();
    ASSERT_FALSE(repayClass.empty());
    EXPECT_EQ(list.FieldByName("IAW04").AsString(),
              Text("select IAW04 from IAW1 where IAA01 = 1 and IAW03 = '" + repayClass + "'"))
        << "the list shows the class by its name";
    const int ratios =
        Scalar("select count(*) from IAV1 where IAA01 = 1 and IAW03 = '" + repayClass + "'");
    EXPECT_EQ(logic->kbmIAV1.RecordCount(), ratios);
    // Clears the class in the list only, then calls FollowCursor directly; with no class, no
    // ratios may be listed.
    list.Edit();
    list.SetFieldValue("IAW03", Variant());
    list.Post();
    logic->FollowCursor();
    EXPECT_TRUE(logic->kbmIAV1.IsEmpty()) << "an item without a class has no ratios";
}

// Runs every CatalogueLogicTest case against both backends.
INSTANTIATE_TEST_SUITE_P(Backends, CatalogueLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
