// The reimbursement ratio window's rules on the demo hospital: the lists of an institution,
// the filters and their loads, the edit dialog's proposals and checks, adding (also a second
// time for the same combination), changing and deleting.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "windows/ratios/RatioEditor.h"
#include "windows/ratios/RatiosLogic.h"

#include <algorithm>
#include <tuple>

namespace vx::test {
namespace {

using ratios::EditMode;
using ratios::RatioEditor;
using ratios::RatiosLogic;

/// The test's data port, counting the ratio loads.
class CountingPort final : public data::DataPort {
public:
    // Takes ownership of the wrapped port and holds a reference to the caller's counter. The
    // counter must outlive the port; here it is the fixture's `loads`, which outlasts the logic
    // each test builds.
    CountingPort(std::unique_ptr<data::DataPort> port, int& ratioLoads)
        : m_port(std::move(port)), m_loads(ratioLoads) {}
    void Rows(int n, std::span<const SqlArg> a, MemTable& into) override {
        m_port->Rows(n, a, into);
    }
    void BoundRows(int n, const std::map<std::string, Variant>& p, MemTable& into,
                   const std::string& r) override {
        // Only BoundRows with statement SqlRatios is counted; every other call passes straight
        // through. The count is therefore the number of ratio list loads, which
        // FiltersLoadOncePerChange compares around each SetFilter.
        if (n == ratios::SqlRatios)
            ++m_loads;
        m_port->BoundRows(n, p, into, r);
    }
    void BoundTextRows(const std::string& t, const std::map<std::string, Variant>& p,
                       MemTable& into, const std::string& r) override {
        m_port->BoundTextRows(t, p, into, r);
    }
    void Execute(int n, std::span<const SqlArg> a) override { m_port->Execute(n, a); }
    void BoundExecute(int n, const std::map<std::string, Variant>& p,
                      const std::string& r) override {
        m_port->BoundExecute(n, p, r);
    }
    std::string StatementText(int n, std::span<const SqlArg> a) override {
        return m_port->StatementText(n, a);
    }
    void TextRows(const std::string& t, MemTable& into) override { m_port->TextRows(t, into); }
    bool Pick(const data::PickRequest& r, data::PickedRow& row) override {
        return m_port->Pick(r, row);
    }
    void WriteLog(int l, const std::string& s, const std::string& t,
                  const std::string& ti) override {
        m_port->WriteLog(l, s, t, ti);
    }
    std::string DatabaseName() override { return m_port->DatabaseName(); }
    int CompareDBVersion(const std::string& v) override { return m_port->CompareDBVersion(v); }
    DateTime ServerNow() override { return m_port->ServerNow(); }

private:
    std::unique_ptr<data::DataPort> m_port;
    // A reference rather than a copy, so each increment shows in the fixture member the tests
    // read.
    int& m_loads;
};

class RatiosLogicTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // The dialog callback reads the fixture's `dialog` member only when it is called. A test may
    // therefore set or replace `dialog` after MakeLogic and before Add or Edit; with none set, the
    // callback returns false. Open runs before returning, so the lists are already loaded.
    std::unique_ptr<RatiosLogic> MakeLogic() {
        auto logic = std::make_unique<RatiosLogic>(
            TestClerkUi(), [this](EditMode mode) { return dialog ? dialog(mode) : false; },
            std::make_unique<ScriptedCentre>(), std::make_unique<CountingPort>(TestData(), loads));
        logic->Open();
        return logic;
    }
    /// An editor over the logic's list, started.
    std::unique_ptr<RatioEditor> Editor(RatiosLogic& logic, EditMode mode) {
        // Built over the logic's context, institution and kbmIAV1, and started before it is
        // returned. Tests use it both inside the dialog callback and on its own.
        auto editor = std::make_unique<RatioEditor>(logic.Context(), logic.Institution(), mode,
                                                    logic.kbmIAV1);
        editor->Start();
        return editor;
    }
    // Counts stored rows of institution 1. `where` is pasted into the SQL text, so callers pass
    // literal conditions; the default counts every row.
    int Ratios(const std::string& where = "1 = 1") {
        return Scalar("select count(*) from IAV1 where IAA01 = 1 and " + where);
    }

    int loads = 0;
    std::function<bool(EditMode)> dialog;
};

TEST_P(RatiosLogicTest, OpensOnTheDefaultInstitutionWithItsListsAndRatios) {
    auto logic = MakeLogic();
    EXPECT_EQ(logic->Institution(), 1);
    // No filter is set on open, so the list holds every stored ratio of the institution.
    EXPECT_EQ(logic->kbmIAV1.RecordCount(), Ratios());
    EXPECT_TRUE(logic->kbmIAK25.Locate("IAK25", std::string("在职")));
    EXPECT_EQ(data::CurrentText(logic->kbmIAK25, "IAK25B"), "在职");
    EXPECT_TRUE(logic->kbmIAW1.Locate("IAW03", std::string("B")));
    logic->kbmIAV1.First();
    EXPECT_EQ(data::CurrentText(logic->kbmIAV1, "IAW04"), "乙类");
    const Currency selfPay = logic->kbmIAV1.FieldByName("IAV05").AsCurrency();
    // FundPayRate is derived as 1 minus IAV05; for example, IAV05 of 0.30 gives 0.70.
    EXPECT_EQ(logic->kbmIAV1.FieldByName("FundPayRate").AsCurrency(),
              Currency::FromInt(1) - selfPay);
    for (const char* field : {"ACF03", "IAK25", "IAV06", "IAV01", "ACF01", "IAW03"})
        EXPECT_GE(logic->kbmIAV1.FieldIndex(field), 0) << field;

    // ChooseInstitution(0) runs first, so Refresh and Add run with no institution and report the
    // same message; Refresh also moves focus to cmbIAA01.
    EXPECT_EQ(Outcome([&] { logic->ChooseInstitution(0); }), "请先选择保险机构！");
    EXPECT_EQ(Outcome([&] { logic->Refresh(); }), "请先选择保险机构！");
    EXPECT_EQ(focused.back(), "cmbIAA01");
    EXPECT_EQ(Outcome([&] { logic->Add(); }), "请先选择保险机构！");
}

TEST_P(RatiosLogicTest, FiltersLoadOncePerChange) {
    auto logic = MakeLogic();
    // Each filter is {ACF01, IAK25, IAW03}, where 0 or empty adds no condition, paired with a SQL
    // condition selecting the same rows. Each case differs from the one before, so every first
    // SetFilter is a change. A category holding a quote must match nothing rather than fail, and
    // the last case returns to all rows.
    const struct {
        ratios::RatioFilter filter;
        std::string where;
    } cases[] = {
        {{1, "", ""}, "ACF01 = 1"},
        {{2, "退休", ""}, "ACF01 = 2 and IAK25 = '退休'"},
        {{0, "在职", "B"}, "IAK25 = '在职' and IAW03 = 'B'"},
        {{0, "", "不存在'"}, "1 = 0"},
        {{0, "", ""}, "1 = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const int before = loads;
        logic->SetFilter(c.filter);
        // A changed filter loads exactly once; repeating it must leave the count where it is.
        EXPECT_EQ(loads, before + 1);
        EXPECT_EQ(logic->kbmIAV1.RecordCount(), Ratios(c.where));
        logic->SetFilter(c.filter);
        EXPECT_EQ(loads, before + 1) << "the same filter loads nothing again";
    }
}

TEST_P(RatiosLogicTest, GroupingSortsByItsFirstColumn) {
    // Inserted before MakeLogic so the first load already includes this extra person and category
    // combination.
    db->Execute("insert into IAV1 (IAV01, ACF01, IAK25, IAW03, IAV05, IAA01) values "
                "(9001, 1, '离休', 'A', 0, 1)");
    auto logic = MakeLogic();
    const auto keys = [&](const char* first, const char* second) {
        std::vector<std::pair<std::string, std::string>> rows;
        MemTable& list = logic->kbmIAV1;
        for (list.First(); !list.Eof(); list.Next())
            rows.emplace_back(data::CurrentText(list, first), data::CurrentText(list, second));
        return rows;
    };
    // ByPerson puts IAK25 first and ByCategory puts IAW04 first. The (first, second) pairs must be
    // in lexicographic order: the first column sorts, and the second breaks ties.
    for (const auto& [grouping, first, second] :
         {std::tuple{ratios::Grouping::ByPerson, "IAK25", "IAW04"},
          std::tuple{ratios::Grouping::ByCategory, "IAW04", "IAK25"}}) {
        SCOPED_TRACE(first);
        logic->SetGrouping(grouping);
        const auto rows = keys(first, second);
        // The size check shows that regrouping neither drops nor repeats rows.
        EXPECT_EQ(rows.size(), std::size_t(Ratios()));
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    }
}

TEST_P(RatiosLogicTest, AddingProposesTheStoredRatioAndStoresANoteAsTyped) {
    auto logic = MakeLogic();
    // A combination with no stored ratio is proposed as self-pay 1 and fund pay 0. Amounts are
    // scaled by 10000, so setting fund pay to 7000 (0.70) derives self-pay 3000 (0.30).
    dialog = [&](EditMode mode) {
        auto editor = Editor(*logic, mode);
        EXPECT_EQ(editor->CaptionText(), "保险偿付费别与人员类别报销比例设置-新增");
        // The stored ACF01 is kindIndex plus one. Here index 2 is stored as "3"; in
        // EditingChangesTheCurrentRow, ACF01 2 shows as index 1.
        EXPECT_EQ(editor->kindIndex, 2);
        editor->ChooseCategory("A");
        EXPECT_EQ(editor->CategoryRatios().RecordCount(), 0);
        editor->ChoosePerson("在职");
        EXPECT_EQ(editor->SelfPay(), Currency::FromInt(1)) << "a new combination pays itself";
        EXPECT_EQ(editor->FundPay(), Currency());
        editor->SetFundPay(Currency::FromScaled(7000));
        EXPECT_EQ(editor->SelfPay(), Currency::FromScaled(3000));
        // Quotes and statement text in the note must come back exactly as typed.
        editor->note = "职工's 比例 '; drop table IAV1; --";
        return editor->Save();
    };
    const int before = Ratios();
    logic->Add();
    // Save asks the confirmation question before writing; the row appears only after that.
    EXPECT_EQ(questions.back(), "您确定要保存吗？");
    EXPECT_EQ(Ratios(), before + 1);
    EXPECT_EQ(Text("select IAV06 from IAV1 where IAA01 = 1 and IAW03 = 'A'"),
              "职工's 比例 '; drop table IAV1; --");
    EXPECT_EQ(Text("select ACF01 from IAV1 where IAA01 = 1 and IAW03 = 'A'"), "3");
    EXPECT_EQ(logic->kbmIAV1.RecordCount(), before + 1) << "refreshed after saving";

    // The same combination again changes its row; the dialog proposes the stored ratio.
    dialog = [&](EditMode mode) {
        auto editor = Editor(*logic, mode);
        editor->ChooseCategory("A");
        EXPECT_EQ(editor->CategoryRatios().RecordCount(), 1);
        editor->ChoosePerson("在职");
        EXPECT_EQ(editor->SelfPay(), Currency::FromScaled(3000));
        editor->SetSelfPay(Currency::FromScaled(2500));
        editor->note = "第二次";
        return editor->Save();
    };
    logic->Add();
    EXPECT_EQ(Ratios(), before + 1) << "one combination, one ratio";
    EXPECT_EQ(Text("select IAV06 from IAV1 where IAA01 = 1 and IAW03 = 'A'"), "第二次");
    // Only the first four characters are compared, so any trailing digits in the stored text are
    // ignored.
    EXPECT_EQ(Text("select IAV05 from IAV1 where IAA01 = 1 and IAW03 = 'A'").substr(0, 4), "0.25");
}

TEST_P(RatiosLogicTest, ContinueAddingStartsAFreshRatio) {
    auto logic = MakeLogic();
    auto editor = Editor(*logic, EditMode::Add);
    // With continueAdding set, Save returns false so the dialog stays open, and clears category,
    // person and note. Saved still turns true, and each pass stores its own row.
    editor->continueAdding = true;
    for (const char* person : {"在职", "退休"}) {
        editor->ChooseCategory("C");
        editor->ChoosePerson(person);
        editor->note = "丙类";
        EXPECT_FALSE(editor->Save()) << "the dialog stays open";
        EXPECT_TRUE(editor->category.empty());
        EXPECT_TRUE(editor->person.empty());
        EXPECT_TRUE(editor->note.empty());
    }
    EXPECT_TRUE(editor->Saved());
    EXPECT_EQ(Ratios("IAW03 = 'C'"), 2) << "two rows, the second not over the first";
}

TEST_P(RatiosLogicTest, EditingChangesTheCurrentRow) {
    auto logic = MakeLogic();
    // Edit works on the current row, so the cursor is moved to ACF01 2 with person 退休; the id is
    // kept to check that this same row changed.
    ASSERT_TRUE(logic->kbmIAV1.Locate("ACF01;IAK25", {Variant(2), Variant("退休")}));
    const int id = data::CurrentInt(logic->kbmIAV1, "IAV01");
    dialog = [&](EditMode mode) {
        auto editor = Editor(*logic, mode);
        EXPECT_EQ(editor->CaptionText(), "保险偿付费别与人员类别报销比例设置-编辑");
        EXPECT_EQ(editor->kindIndex, 1);
        EXPECT_EQ(editor->person, "退休");
        EXPECT_EQ(editor->category, "B");
        // The proposed self-pay and fund pay always sum to 1.
        EXPECT_EQ(editor->SelfPay() + editor->FundPay(), Currency::FromInt(1));
        editor->SetSelfPay(Currency::FromScaled(2000));
        editor->note = "调整";
        return editor->Save();
    };
    const int before = Ratios();
    logic->Edit();
    EXPECT_EQ(Ratios(), before);
    EXPECT_EQ(Text("select IAV06 from IAV1 where IAV01 = " + std::to_string(id)), "调整");
    EXPECT_EQ(Text("select ACF01 from IAV1 where IAV01 = " + std::to_string(id)), "2");
}

TEST_P(RatiosLogicTest, TheDialogChecksBeforeItAsks) {
    auto logic = MakeLogic();
    // Each failing case leaves exactly one field invalid, so its message and focused control point
    // to that one check. kind -1 means no kind chosen. Self-pay 0 and 10000 pass while -1 and
    // 10001 fail, so the accepted range is 0 to 1 with both ends included.
    const struct {
        const char* category;
        const char* person;
        int kind;
        std::int64_t selfPay; ///< scaled by 10000
        const char* message;
        const char* control;
    } cases[] = {
        {"", "在职", 2, 3000, "请选择偿付类别！", "cmbIAW03"},
        {"A", "", 2, 3000, "请选择人员类别！", "cmbIAK25"},
        {"A", "在职", -1, 3000, "请选择业务类别！", "cmbACF01"},
        {"A", "在职", 2, 10001, "自负比例必须大于0并且小于1！", "edtIAV05"},
        {"A", "在职", 2, -1, "自负比例必须大于0并且小于1！", "edtIAV05"},
        {"A", "在职", 2, 0, "", ""},
        {"A", "退休", 2, 10000, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto editor = Editor(*logic, EditMode::Add);
        std::string focus;
        editor->focus = [&](const std::string& control) { focus = control; };
        editor->category = c.category;
        editor->person = c.person;
        editor->kindIndex = c.kind;
        editor->SetSelfPay(Currency::FromScaled(c.selfPay));
        // Cleared each time, so the check below sees only whether this Save asked.
        questions.clear();
        EXPECT_EQ(Outcome([&] { editor->Save(); }), c.message);
        EXPECT_EQ(focus, c.control);
        // A failing check returns before the confirmation question; only passing cases ask.
        EXPECT_EQ(questions.empty(), *c.message != 0) << "asked only when the checks pass";
    }
    // Declining the confirmation: Save returns false, Saved stays false, and nothing is written.
    answerYes = false;
    auto editor = Editor(*logic, EditMode::Add);
    editor->category = "A";
    editor->person = "离休";
    editor->SetSelfPay(Currency::FromInt(1));
    EXPECT_FALSE(editor->Save());
    EXPECT_FALSE(editor->Saved());
    EXPECT_EQ(Ratios("IAK25 = '离休'"), 0);
}

TEST_P(RatiosLogicTest, DeletingAsksNothingAndTheListWaitsForARefresh) {
    auto logic = MakeLogic();
    logic->kbmIAV1.First();
    const int id = data::CurrentInt(logic->kbmIAV1, "IAV01");
    const int shown = logic->kbmIAV1.RecordCount();
    logic->Delete();
    // Delete removes the row from the database at once and asks no question.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Scalar("select count(*) from IAV1 where IAV01 = " + std::to_string(id)), 0);
    // The list keeps its old count until Refresh reloads it.
    EXPECT_EQ(logic->kbmIAV1.RecordCount(), shown);
    logic->Refresh();
    EXPECT_EQ(logic->kbmIAV1.RecordCount(), shown - 1);

    // A category that matches nothing empties the list; Delete and Edit then report EmptyListText
    // instead of acting.
    logic->SetFilter({0, "", "无此费别"});
    ASSERT_EQ(logic->kbmIAV1.RecordCount(), 0);
    EXPECT_EQ(Outcome([&] { logic->Delete(); }), ratios::EmptyListText);
    EXPECT_EQ(Outcome([&] { logic->Edit(); }), ratios::EmptyListText);
}

// Every test in the suite runs once for each backend name listed.
INSTANTIATE_TEST_SUITE_P(Backends, RatiosLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
