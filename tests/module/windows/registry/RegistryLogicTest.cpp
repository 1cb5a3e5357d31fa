// The institution window's rules over the demo hospital on both backends: the tree and its
// sub-centres, the dialogs' checks (nothing reaches the database before they pass), saving,
// deleting an institution with its sub-centres as one transaction, and the import from the
// component registry.
#include "module/windows/WindowFixture.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "module/windows/registry/ForwardingPort.h"
#include "windows/registry/RegistryLogic.h"

#include <functional>

namespace vx::test {
namespace {

using registry::InstitutionDraft;
using registry::SubCentreDraft;

/// The test's port, with one statement made to fail on its `failOn`-th run.
class FailingPort final : public ForwardingPort {
public:
    // The wrapped port does the real work, and `failOn` counts runs of statement `sqlNumber`
    // starting from 1.
    FailingPort(std::unique_ptr<data::DataPort> port, int sqlNumber, int failOn)
        : ForwardingPort(std::move(port)), m_sqlNumber(sqlNumber), m_failOn(failOn) {}

    // Only runs of the chosen statement are counted. On the `failOn`-th run it throws before the
    // wrapped port is reached, so that statement never executes. For example, with `failOn` 2 the
    // first run passes through and the second one throws.
    void Execute(int n, std::span<const SqlArg> a) override {
        if (n == m_sqlNumber && ++m_runs == m_failOn)
            throw VxError("分中心删除失败");
        ForwardingPort::Execute(n, a);
    }

private:
    // `m_runs` grows only for the chosen statement. Once it passes `m_failOn`, it can never equal
    // it again, so every later run is forwarded.
    int m_sqlNumber, m_failOn, m_runs = 0;
};

// Each TEST_P below runs once per backend name given at the end of the file.
class RegistryLogicTest : public WindowFixture {
protected:
    // Every test starts from the demo hospital: three root institutions with IDs 1 to 3.
    // Institutions 1 and 2 have one sub-centre each and institution 3 has none.
    void SetUp() override { OpenDemoHospital(); }

    // An empty `port` means the plain test data. A wrapped port is passed to make a statement fail
    // or to look like the development database. `Open()` is called here, so the tree and lists are
    // already loaded when a test gets the logic.
    std::unique_ptr<RegistryLogic> Open(std::unique_ptr<data::DataPort> port = {}) {
        auto logic =
            std::make_unique<RegistryLogic>(TestClerkUi(), port ? std::move(port) : TestData());
        logic->Open();
        return logic;
    }
    // This counts straight from the database, not from the logic's tables, so it shows what was
    // really written.
    int Institutions() { return Scalar("select count(*) from IAA1"); }
    // Counts the sub-centre rows in IAB1 that belong to `institution`. The integer is pasted into
    // the SQL text.
    int SubCentresOf(int institution) {
        return Scalar("select count(*) from IAB1 where IAA01 = " + std::to_string(institution));
    }
    // This draft passes every check. Each refusal case changes exactly one field of it. ID 7 is
    // unused in the demo, and the apostrophe in the name exercises quoting in the saved SQL.
    static InstitutionDraft Valid() {
        InstitutionDraft draft;
        draft.id = "7";
        draft.code = "3201";
        draft.name = "O'Neil医保";
        draft.driver = "libVXSI_Province.so";
        draft.order = 7;
        return draft;
    }
};

TEST_P(RegistryLogicTest, OpensWithTheDemoInstitutionsAndTheFirstOnesSubCentres) {
    auto logic = Open();
    ASSERT_EQ(logic->Tree().size(), 3u);
    for (const registry::TreeNode& node : logic->Tree())
        EXPECT_EQ(node.depth, 0) << "the demo rows have no parent";
    EXPECT_EQ(logic->CurrentInstitution(), 1);
    ASSERT_EQ(logic->kbmIAB1.RecordCount(), 1);
    EXPECT_EQ(logic->kbmIAB1.FieldByName("IAB03").AsString(), "市医保中心");
    EXPECT_FALSE(logic->Development());
    // Only the development port switches the development flag on; the plain test data leaves it
    // off.
    EXPECT_TRUE(Open(std::make_unique<DevelopmentPort>(TestData()))->Development());

    logic->SelectInstitution(2);
    EXPECT_EQ(logic->kbmIAB1.FieldByName("IAB03").AsString(), "区医保分中心");
    // Moving the institution cursor directly, without calling SelectInstitution, also reloads the
    // sub-centres. Institution 3 has none, so the list ends up empty.
    logic->kbmIAA1.Locate("IAA01", Variant(3));
    EXPECT_TRUE(logic->kbmIAB1.IsEmpty()) << "moving the list reloads the sub-centres";
}

TEST_P(RegistryLogicTest, AChildShowsUnderItsParentAndRefreshKeepsTheSelection) {
    // Making institution 3 a child of 1 before the window opens puts it right after its parent in
    // the tree, one level deeper.
    db->Execute("update IAA1 set IAA01A = 1 where IAA01 = 3");
    auto logic = Open();
    logic->SelectInstitution(3);
    // Refresh rereads the rows but keeps institution 3 selected.
    logic->Refresh();
    EXPECT_EQ(informed.back(), "刷新完毕！");
    EXPECT_EQ(logic->CurrentInstitution(), 3);
    std::vector<std::pair<int, int>> shape; // (IAA01, depth)
    for (const registry::TreeNode& node : logic->Tree())
        shape.emplace_back(logic->kbmIAA1.RowAt(node.row).Value("IAA01").AsInt(), node.depth);
    // The tree order is parent, then its child, then the next root: 1, then 3 at depth 1, then 2.
    EXPECT_EQ(shape, (std::vector<std::pair<int, int>>{{1, 0}, {3, 1}, {2, 0}}));
}

// The match ignores case but covers the whole name only. A suffix, a prefix, a different name or
// an empty name is never the development database.
TEST(RegistryNames, TheDevelopmentDatabaseIsKnownByItsNameAlone) {
    const struct {
        const char* name;
        bool development;
    } cases[] = {
        {"Vantorix_Dev", true},     {"vantorix_dev", true}, {"Vantorix_Dev2", false},
        {"My_Vantorix_Dev", false}, {"Vantorix", false},    {"", false},
    };
    // The name is streamed so a failing case shows which input it was.
    for (const auto& c : cases)
        EXPECT_EQ(registry::IsDevelopmentDatabase(c.name), c.development) << c.name;
}

// Each case breaks one field of a valid draft. It expects one refusal message, focus moved to
// exactly the matching edit box, and no new row.
TEST_P(RegistryLogicTest, TheDialogsChecksRefuseBeforeAnythingIsSaved) {
    struct Case {
        std::function<void(InstitutionDraft&)> change;
        std::string message;
        const char* focus;
    };
    // "1a", an empty ID and one too large for an int all get the same not-a-number message; 0 and
    // -1 get the must-be-above-zero one. A code of blanks counts as missing. A driver is refused
    // for "/", "\\" or "..". A 21-character code is over the 20 limit. ID 2 already exists and is
    // refused by name.
    const Case cases[] = {
        {[](InstitutionDraft& d) { d.id = "1a"; }, "ID必须录入数值，请输入合法的ID值！",
         "edtIAA01"},
        {[](InstitutionDraft& d) { d.id = ""; }, "ID必须录入数值，请输入合法的ID值！", "edtIAA01"},
        {[](InstitutionDraft& d) { d.id = "99999999999"; }, "ID必须录入数值，请输入合法的ID值！",
         "edtIAA01"},
        {[](InstitutionDraft& d) { d.id = "0"; }, "ID必须大于0，请输入合法的ID值！", "edtIAA01"},
        {[](InstitutionDraft& d) { d.id = "-1"; }, "ID必须大于0，请输入合法的ID值！", "edtIAA01"},
        {[](InstitutionDraft& d) { d.code = "  "; }, "请录入保险机构编码！", "edtIAA02"},
        {[](InstitutionDraft& d) { d.name = ""; }, "请录入保险机构名称！", "edtIAA03"},
        {[](InstitutionDraft& d) { d.driver = ""; }, "请录入保险机构对应的接口驱动名称！",
         "edtIAA06"},
        {[](InstitutionDraft& d) { d.driver = "../libX.so"; },
         "接口驱动只能是驱动文件名，不能含有路径(/、\\或..)！", "edtIAA06"},
        {[](InstitutionDraft& d) { d.driver = "/usr/lib/libX.so"; },
         "接口驱动只能是驱动文件名，不能含有路径(/、\\或..)！", "edtIAA06"},
        {[](InstitutionDraft& d) { d.driver = "C:\\VXSI.dll"; },
         "接口驱动只能是驱动文件名，不能含有路径(/、\\或..)！", "edtIAA06"},
        {[](InstitutionDraft& d) { d.code = std::string(21, 'A'); }, "编码不能超过20个字符！",
         "edtIAA02"},
        {[](InstitutionDraft& d) { d.id = "2"; },
         "ID(2)对应的保险机构(城乡居民基本医疗保险)已存在，请重新设置ID值！", "edtIAA01"},
    };
    auto logic = Open();
    const int before = Institutions();
    for (const Case& c : cases) {
        InstitutionDraft draft = Valid();
        c.change(draft);
        SCOPED_TRACE(c.message);
        // Cleared per case, so each case proves that exactly one box took the focus.
        focused.clear();
        // True here, as for a new institution in the adding test, so the duplicate-ID check for ID
        // 2 applies.
        EXPECT_EQ(Outcome([&] { logic->SaveInstitution(draft, true); }), c.message);
        EXPECT_EQ(focused, std::vector<std::string>{c.focus});
        // The row count is unchanged after every case, so no refusal wrote anything.
        EXPECT_EQ(Institutions(), before);
    }
    // No success message at all confirms that none of the saves got through.
    EXPECT_TRUE(informed.empty());
}

TEST_P(RegistryLogicTest, AddingAndEditingSaveEveryColumnAndSelectTheRow) {
    auto logic = Open();
    // A fresh draft starts as a root.
    const InstitutionDraft fresh = logic->NewInstitution();
    EXPECT_EQ(fresh.parent, 0) << "new institutions have no parent";
    InstitutionDraft draft = Valid();
    // The padded ID " 7 " is accepted, so blanks around the number are dropped before it is
    // parsed.
    draft.id = " 7 ";
    draft.hospitalCode = "H1";
    draft.description = "说明";
    logic->SaveInstitution(draft, true);
    EXPECT_EQ(informed, std::vector<std::string>{"保存数据完毕！"});
    EXPECT_EQ(logic->CurrentInstitution(), 7);
    EXPECT_EQ(Text("select IAA03 from IAA1 where IAA01 = 7"), "O'Neil医保");
    EXPECT_EQ(Scalar("select IAA01A from IAA1 where IAA01 = 7"), 0);
    // Each flag is 0 or 1, so the weights give one digit per flag. 11 means ENABL 1, IAA05 1 and
    // RONLY 0.
    EXPECT_EQ(Scalar("select ENABL + 10 * IAA05 + 100 * RONLY from IAA1 where IAA01 = 7"), 11);

    // Editing loads the current row, ID 7, back into a draft, including fields such as the
    // hospital code.
    InstitutionDraft edited = logic->EditInstitution();
    EXPECT_EQ(edited.id, "7");
    EXPECT_EQ(edited.hospitalCode, "H1");
    edited.name = "省直医保";
    edited.parent = 1;
    edited.readOnly = true;
    // False for an edit: keeping the same ID 7 is not refused as a duplicate.
    logic->SaveInstitution(edited, false);
    EXPECT_EQ(Text("select IAA03 from IAA1 where IAA01 = 7"), "省直医保");
    // 101 means parent 1 and read-only set.
    EXPECT_EQ(Scalar("select IAA01A + 100 * RONLY from IAA1 where IAA01 = 7"), 101);
    // Three demo rows plus the one added: the edit updated row 7 instead of inserting another.
    EXPECT_EQ(Institutions(), 4);
    EXPECT_EQ(logic->CurrentInstitution(), 7);
}

TEST_P(RegistryLogicTest, DeletingAnInstitutionTakesItsSubCentresAfterOneQuestion) {
    auto logic = Open();
    // Gives institution 1 a second sub-centre, so the delete below has two to take along.
    logic->SaveSubCentre({0, " 310101 ", " 市医保二中心 ", 1});
    ASSERT_EQ(SubCentresOf(1), 2);
    ASSERT_EQ(logic->kbmIAB1.RecordCount(), 2);

    // A refused question deletes nothing.
    answerYes = false;
    logic->DeleteInstitution();
    EXPECT_EQ(Institutions(), 3);
    answerYes = true;
    // Cleared so the check sees only this delete's question. One question covers the institution
    // and its sub-centres together.
    questions.clear();
    logic->DeleteInstitution();
    EXPECT_EQ(questions, std::vector<std::string>{"已为保险机构(城镇职工基本医疗保险)定义了分中心"
                                                  "列表，您确定要删除保险机构(城镇职工基本医疗保"
                                                  "险)？"});
    EXPECT_EQ(Institutions(), 2);
    EXPECT_EQ(SubCentresOf(1), 0);
    // The tree drops the deleted root and shows the remaining two.
    EXPECT_EQ(logic->Tree().size(), 2u);

    questions.clear();
    logic->SelectInstitution(3);
    // An institution without sub-centres gets the shorter question.
    logic->DeleteInstitution();
    EXPECT_EQ(questions, std::vector<std::string>{"您确定要删除保险机构(异地就医直接结算)？"});
}

TEST_P(RegistryLogicTest, AFailingSubCentreDeleteLeavesTheInstitutionWhole) {
    // With two sub-centres on institution 1, the first sub-centre delete runs and the second
    // throws. The test expects the whole deletion to be undone.
    auto logic = Open(std::make_unique<FailingPort>(TestData(), registry::SqlDeleteSubCentre, 2));
    logic->SaveSubCentre({0, "310101", "市医保二中心", 1});
    ASSERT_EQ(SubCentresOf(1), 2);
    // The port's exception reaches the caller with its message unchanged.
    EXPECT_EQ(Outcome([&] { logic->DeleteInstitution(); }), "分中心删除失败");
    EXPECT_EQ(SubCentresOf(1), 2) << "the first sub-centre's delete was rolled back";
    // The institution row is still there as well.
    EXPECT_EQ(Scalar("select count(*) from IAA1 where IAA01 = 1"), 1);
}

TEST_P(RegistryLogicTest, SubCentresNeedAnInstitutionACodeAndAName) {
    auto logic = Open();
    struct Case {
        SubCentreDraft draft;
        std::string message;
    };
    const Case cases[] = {
        {{0, " ", "名称", 1}, "请输入分中心编码！"},
        {{0, "01", "  ", 1}, "请输入分中心名称！"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome([&] { logic->SaveSubCentre(c.draft); }), c.message);
    // Neither refused draft added a row.
    EXPECT_EQ(SubCentresOf(1), 1);

    // Edits the current sub-centre of institution 1, which is IAB01 = 1.
    SubCentreDraft edited = logic->EditSubCentre();
    edited.name = "市医保中心(本部)";
    logic->SaveSubCentre(edited);
    EXPECT_EQ(Text("select IAB03 from IAB1 where IAB01 = 1"), "市医保中心(本部)");

    answerYes = true;
    logic->DeleteSubCentre();
    EXPECT_EQ(questions.back(), "您确定要删除分中心(市医保中心(本部))？");
    EXPECT_EQ(SubCentresOf(1), 0);
    // With the list empty, editing is refused with an exception, while deleting below only warns.
    EXPECT_EQ(Outcome([&] { logic->EditSubCentre(); }), "当前没有数据可以编辑！");
    logic->DeleteSubCentre();
    EXPECT_EQ(warned, std::vector<std::string>{"当前没有数据可以删除！"});

    // Both tables are emptied behind the logic's back, and Reload(0) rereads them.
    db->Execute("delete from IAB1");
    db->Execute("delete from IAA1");
    logic->Reload(0);
    // Without any institution, neither a new sub-centre nor an institution edit is allowed.
    EXPECT_EQ(Outcome([&] { logic->NewSubCentre(); }),
              "请先新建保险机构，然后再为保险机构建立相应的分中心列表！");
    EXPECT_EQ(Outcome([&] { logic->EditInstitution(); }), "当前没有数据可以编辑！");
}

// A single number names one component. A range "first-last" may have blanks around its parts. An
// unreadable or missing last part falls back to the first, so "12-x" gives (12, 12).
TEST(RegistryNames, TheImportAnswerNamesOneComponentOrARange) {
    const struct {
        const char* answer;
        int first, last;
    } cases[] = {
        {"12", 12, 12}, {"12-15", 12, 15}, {" 12 - 15 ", 12, 15}, {"12-x", 12, 12}, {"12-", 12, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry::ParseImportRange(c.answer), std::make_pair(c.first, c.last))
            << c.answer;
    // A missing or non-numeric first part, an empty answer, zero, or a number followed by letters
    // is refused with the same message.
    for (const char* wrong : {"x-3", "", "-3", "0", "1a"})
        EXPECT_EQ(Outcome([&] { registry::ParseImportRange(wrong); }), "输入错误！ ") << wrong;
}

TEST_P(RegistryLogicTest, TheImportTakesOnlyInsuranceComponentsAboveTheHighestID) {
    struct Case {
        const char* answer;
        std::string outcome;              ///< "" when imported
        std::vector<std::string> created; ///< "IAA01 IAA02" of the new rows
    };
    // New IDs are the highest existing ID, 40, plus the component's distance from the first one
    // asked for, plus 1. With "11-12", 11 gives 41 and 12 gives 42. With "10-12", skipped 10 would
    // be 41, so 11 becomes 42 and 12 becomes 43.
    const Case cases[] = {
        {"11-12", "", {"41 3201", "42 3301"}},
        {"12", "", {"41 3301"}},
        // Component 10 is the module itself, no insurance driver: it is skipped, the others
        // keep their distance from the first ID.
        {"10-12", "", {"42 3201", "43 3301"}},
        {"10", "对应产品ID不是医保产品.", {}},
        {"1-2", "已经存在相同编码或者相同动态库文件名称.", {}},
        {"x-3", "输入错误！ ", {}},
    };
    // This placeholder row makes 40 the highest ID, so every import lands above it.
    db->Execute("insert into IAA1 (IAA01, IAA02, IAA03, IAA06) values (40, '9940', '占位', "
                "'libNone.so')");
    auto logic = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        informed.clear();
        const std::string outcome = Outcome([&] { logic->Import(c.answer); });
        if (c.outcome.empty())
            EXPECT_EQ(outcome, "");
        else
            EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
        std::vector<std::string> created;
        db::Query query(*db);
        // Only imported rows lie above 40.
        query.SetText("select IAA01, IAA02, IAA01A, ENABL, IAA05, RONLY, IAA06 from IAA1 "
                      "where IAA01 > 40 order by IAA01");
        query.Open();
        while (query.Next()) {
            created.push_back(query.Value(0).AsText() + " " + query.Value(1).AsText());
            EXPECT_EQ(query.Value(2).AsInt(), 0) << "imported rows have no parent";
            // Each flag is 0 or 1, so 110 reads as ENABL 1, IAA05 1 and RONLY 0.
            EXPECT_EQ(query.Value(3).AsInt() * 100 + query.Value(4).AsInt() * 10 +
                          query.Value(5).AsInt(),
                      110);
        }
        EXPECT_EQ(created, c.created);
        // A successful import reports once; a refused one says nothing.
        EXPECT_EQ(informed, c.outcome.empty() ? std::vector<std::string>{"生成完毕！"}
                                              : std::vector<std::string>{});
        // Removing the imports lets each case start again above 40, which is why "12" gets 41.
        db->Execute("delete from IAA1 where IAA01 > 40");
    }
}

// Each TEST_P runs on both backends.
INSTANTIATE_TEST_SUITE_P(Backends, RegistryLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
