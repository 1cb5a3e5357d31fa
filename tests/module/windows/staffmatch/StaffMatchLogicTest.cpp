// The staff and department matching windows' logic over the small demo hospital on both
// backends: matching stores one match per row whatever the clerk does with it, unmatching
// clears the row or says it could not, and the picker offers the kind's dictionary category.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "memtable/Field.h"
#include "windows/staffmatch/CodeMatchEditor.h"
#include "windows/staffmatch/CodeMatchLogic.h"

#include <string>

namespace vx::test {
namespace {

using staffmatch::CodeMatchEditor;
using staffmatch::CodeMatchKind;
using staffmatch::CodeMatchLogic;

// Every test below runs each of the two kinds in turn, and SCOPED_TRACE with the kind's caption
// tells which kind a failed check belongs to.
const CodeMatchKind* const Kinds[] = {&staffmatch::StaffMatch, &staffmatch::DepartmentMatch};

// Fixture that opens the demo hospital before each test. The backend comes from the test
// parameter, sqlite or postgresql, and dialogs counts how often a logic asked for the match
// dialog.
class StaffMatchLogicTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // Builds an opened logic for one kind. Its edit-match hook shows no dialog: it only counts the
    // request in dialogs and reports true, so a test can tell whether a command reached the
    // dialog.
    std::unique_ptr<CodeMatchLogic> MakeLogic(const CodeMatchKind& kind) {
        staffmatch::Ui ui;
        ui.editMatch = [this] {
            ++dialogs;
            return true;
        };
        auto logic = std::make_unique<CodeMatchLogic>(
            kind, TestClerkUi(), ui, std::make_unique<ScriptedCentre>(), TestData());
        // Opened here so every test starts with the list loaded; the institution test expects
        // opening alone to show the whole list.
        logic->Open();
        return logic;
    }
    /// The matches stored for the list's current row.
    int StoredMatches(const CodeMatchLogic& logic) {
        // Counts the match table's rows for the logic's institution and for the subject id under
        // the list's cursor. The matching test expects 0 or 1, so a re-edit that inserted a second
        // row would show up as 2.
        const CodeMatchKind& kind = logic.Kind();
        return Scalar(std::string("select count(*) from ") + TableOf(kind) + " where IAA01 = " +
                      std::to_string(logic.Institution()) + " and " + kind.subject + " = " +
                      std::to_string(data::CurrentInt(logic.kbmList, kind.subject)));
    }
    // Reads the code stored for the current row's match; the matching test calls it only after the
    // count has shown there is exactly one.
    std::string StoredCode(const CodeMatchLogic& logic) {
        const CodeMatchKind& kind = logic.Kind();
        return Text(std::string("select ") + kind.code + " from " + TableOf(kind) +
                    " where IAA01 = " + std::to_string(logic.Institution()) + " and " +
                    kind.subject + " = " +
                    std::to_string(data::CurrentInt(logic.kbmList, kind.subject)));
    }
    // Derives the match table from the kind's match id field: its first three characters followed
    // by 1, so a match id starting with IAN gives IAN1.
    static std::string TableOf(const CodeMatchKind& kind) {
        return std::string(kind.matchId).substr(0, 3) + "1";
    }

    // Raised by the edit-match hook of every logic MakeLogic builds; the institution test expects
    // it to stay 0.
    int dialogs = 0;
};

TEST_P(StaffMatchLogicTest, EveryRowKeepsOneMatchThroughEditsUnmatchesAndRematches) {
    // What the clerk does to one unmatched row, in order, and what the row and the database
    // hold after each step.
    enum class Step { Match, Unmatch };
    // One step of the script; stored, sameId and shown are what must hold right after that step.
    struct Case {
        const char* what;
        Step step;
        const char* code;
        int stored;        ///< matches of the row in the database
        bool sameId;       ///< the row's match id is the one the first match got
        const char* shown; ///< the row's code
    };
    // The five steps run in order on the same row, so each depends on the ones before it. The
    // second edit must update the first match in place; after the unmatch, the rematch must get a
    // fresh id, and that id must survive its own edit.
    const Case cases[] = {
        {"a new match", Step::Match, "C-1", 1, true, "C-1"},
        {"a second edit changes it", Step::Match, "C-2", 1, true, "C-2"},
        {"unmatching removes it", Step::Unmatch, "", 0, false, ""},
        {"a rematch stores a new one", Step::Match, "C-3", 1, false, "C-3"},
        {"and its edit changes that one", Step::Match, "C-4", 1, false, "C-4"},
    };
    for (const CodeMatchKind* kind : Kinds) {
        SCOPED_TRACE(kind->caption);
        auto logic = MakeLogic(*kind);
        ASSERT_EQ(logic->Institution(), 1);
        // The last unmatched row is taken, and its match id must be 0, so the first Match step
        // starts from a row with nothing stored.
        logic->ShowUnmatched();
        ASSERT_FALSE(logic->kbmList.IsEmpty());
        logic->kbmList.Last();
        ASSERT_EQ(data::CurrentInt(logic->kbmList, kind->matchId), 0);
        int firstId = 0, rematchId = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.step == Step::Match) {
                // A fresh editor for each Match step, bound to the list's current row; Show comes
                // before the code is set, in the same order as a clerk would see it.
                CodeMatchEditor editor(logic->Context(), *kind, logic->Institution(),
                                       logic->kbmList);
                editor.Show();
                editor.code = c.code;
                EXPECT_TRUE(editor.Save());
            } else {
                logic->Unmatch();
            }
            // Both the database and the in-memory row are checked, so a save that changes only one
            // of them fails here.
            EXPECT_EQ(StoredMatches(*logic), c.stored);
            EXPECT_EQ(data::CurrentText(logic->kbmList, kind->code), c.shown);
            const int id = data::CurrentInt(logic->kbmList, kind->matchId);
            // After the unmatch the row must hold neither code nor id, and the id bookkeeping
            // below does not apply.
            if (c.stored == 0) {
                EXPECT_EQ(id, 0) << "an unmatched row has no match id";
                continue;
            }
            EXPECT_EQ(StoredCode(*logic), c.code);
            EXPECT_GT(id, 0);
            // firstId comes from the first Match step and sameId steps must keep it. The first
            // step without sameId must get a different id, kept as rematchId, and later steps must
            // keep that one: ids 5, 5, 0, 8, 8 pass; 5, 5, 0, 5, 5 fail at the rematch.
            if (firstId == 0)
                firstId = id;
            if (c.sameId)
                EXPECT_EQ(id, firstId);
            else if (rematchId == 0) {
                rematchId = id;
                EXPECT_NE(id, firstId) << "the removed match is not revived";
            } else
                EXPECT_EQ(id, rematchId);
        }
        // The whole list read again shows what the row was left with.
        const int subject = data::CurrentInt(logic->kbmList, kind->subject);
        // Reloading the matched rows and locating the subject again shows that C-4 and the rematch
        // id reached the database, not just the in-memory row.
        logic->ShowMatched();
        ASSERT_TRUE(logic->kbmList.Locate(kind->subject, Variant(subject)));
        EXPECT_EQ(data::CurrentText(logic->kbmList, kind->code), "C-4");
        EXPECT_EQ(data::CurrentInt(logic->kbmList, kind->matchId), rematchId);
    }
}

TEST_P(StaffMatchLogicTest, UnmatchingARowWithoutAMatchFailsAndLeavesTheRow) {
    for (const CodeMatchKind* kind : Kinds) {
        SCOPED_TRACE(kind->caption);
        auto logic = MakeLogic(*kind);
        logic->ShowUnmatched();
        ASSERT_FALSE(logic->kbmList.IsEmpty());
        // The whole match table is counted, not only this institution, so an unmatch that deleted
        // any row at all would be caught.
        const int before = Scalar(std::string("select count(*) from ") + TableOf(*kind));
        // Outcome captures the text the logic reports; for a row with no match it must be the
        // failure message and nothing is deleted.
        EXPECT_EQ(Outcome([&] { logic->Unmatch(); }), "取消对码失败：当前记录没有对码信息！");
        EXPECT_EQ(data::CurrentInt(logic->kbmList, kind->matchId), 0);
        EXPECT_EQ(Scalar(std::string("select count(*) from ") + TableOf(*kind)), before);
    }
}

TEST_P(StaffMatchLogicTest, TheListsFollowTheInstitutionAndAskForOne) {
    for (const CodeMatchKind* kind : Kinds) {
        SCOPED_TRACE(kind->caption);
        auto logic = MakeLogic(*kind);
        // The full list comes from the subject table: staff (match table IAN1) are counted in
        // BCE1, and departments in BCK1.
        const std::string all =
            std::string("select count(*) from ") + (TableOf(*kind) == "IAN1" ? "BCE1" : "BCK1");
        EXPECT_EQ(logic->kbmList.RecordCount(), Scalar(all)) << "opening shows the whole list";
        // A row counts as matched only when its code is non-empty; coalesce makes a null code
        // count as empty, so matched plus unmatched must add up to the whole list.
        const int matched = Scalar(std::string("select count(*) from ") + TableOf(*kind) +
                                   " where IAA01 = 1 and coalesce(" + kind->code + ", '') <> ''");
        ASSERT_GT(matched, 0) << "the demo hospital has matches";
        logic->ShowMatched();
        EXPECT_EQ(logic->kbmList.RecordCount(), matched);
        logic->ShowUnmatched();
        EXPECT_EQ(logic->kbmList.RecordCount(), Scalar(all) - matched);

        // Institution 2 has no matches yet: every row is unmatched there.
        logic->SetInstitution(2);
        // Institution 2 has no matches, so after the switch the unmatched view shown last holds
        // every row.
        EXPECT_EQ(logic->kbmList.RecordCount(), Scalar(all));
        logic->ShowMatched();
        EXPECT_TRUE(logic->kbmList.IsEmpty());

        // With institution 0 the list is empty, and each command below refuses to run.
        logic->SetInstitution(0);
        EXPECT_TRUE(logic->kbmList.IsEmpty());
        // Each of the three commands must report the same prompt and move focus to cmbIAA01.
        // focused is cleared before each command, so every command must set the focus itself.
        for (const auto& command : {std::function<void()>([&] { logic->ShowUnmatched(); }),
                                    std::function<void()>([&] { logic->ShowMatched(); }),
                                    std::function<void()>([&] { logic->Match(); })}) {
            focused.clear();
            EXPECT_EQ(Outcome(command), "请选择保险机构！");
            EXPECT_EQ(focused, std::vector<std::string>{"cmbIAA01"});
        }
        // Match was refused before it reached the edit-match hook, so no dialog was asked for.
        EXPECT_EQ(dialogs, 0);
    }
}

TEST_P(StaffMatchLogicTest, ThePickerOffersTheKindsCategoryAndTakesTheCode) {
    // Each kind's picked code must start with its own prefix, which shows the picker used that
    // kind's category.
    const std::pair<const CodeMatchKind*, std::string> cases[] = {
        {&staffmatch::StaffMatch, "YS"}, {&staffmatch::DepartmentMatch, "KS"}};
    for (const auto& [kind, prefix] : cases) {
        SCOPED_TRACE(kind->caption);
        auto logic = MakeLogic(*kind);
        CodeMatchEditor editor(logic->Context(), *kind, 1, logic->kbmList);
        editor.Show();
        picks.clear();
        pickRow = 1;
        // The typed text reaches the picker trimmed, as query 2300 with the kind's dictionary
        // category as its second argument. pickRow 1 makes the fixture's picker return a row.
        ASSERT_TRUE(editor.PickCode("  abc "));
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].sqlNumber, 2300);
        EXPECT_EQ(picks[0].text, "abc");
        EXPECT_EQ(picks[0].args.at(1).AsInt(), kind->dictionaryCategory);
        EXPECT_EQ(editor.code.substr(0, 2), prefix) << "a code of the category: " << editor.code;
        pickRow = 0;
        editor.code = "kept";
        // With pickRow 0 nothing is picked: PickCode returns false and the code typed before is
        // kept.
        EXPECT_FALSE(editor.PickCode(""));
        EXPECT_EQ(editor.code, "kept") << "nothing picked leaves the code";
    }
}

TEST_P(StaffMatchLogicTest, ContinuingEditsTheNextRowAndStaysOnTheLast) {
    for (const CodeMatchKind* kind : Kinds) {
        SCOPED_TRACE(kind->caption);
        auto logic = MakeLogic(*kind);
        logic->ShowUnmatched();
        MemTable& list = logic->kbmList;
        ASSERT_GE(list.RecordCount(), 2);
        // RecordCount minus 1 is the second-to-last row, given that the checks below treat RecNo
        // equal to RecordCount as the last row.
        list.SetRecNo(list.RecordCount() - 1);
        CodeMatchEditor editor(logic->Context(), *kind, 1, list);
        editor.Show();
        // With continueEditing set, Save returns false so the dialog stays open, informs the clerk
        // and moves on to the next row.
        editor.continueEditing = true;
        editor.code = "N-1";
        informed.clear();
        EXPECT_FALSE(editor.Save()) << "the dialog stays open";
        EXPECT_EQ(informed, std::vector<std::string>{"保存完毕，继续编辑下一条！"});
        EXPECT_EQ(list.RecNo(), list.RecordCount());
        EXPECT_EQ(editor.code, "") << "the next row's code is shown";
        editor.code = "N-2";
        // On the last row there is no next one: Save still returns false, the cursor stays and the
        // typed code remains in the editor.
        EXPECT_FALSE(editor.Save());
        EXPECT_EQ(list.RecNo(), list.RecordCount()) << "the last row stays";
        EXPECT_EQ(editor.code, "N-2");
        // Counted for the last row only: the first save went to the row before it, so exactly one
        // match must be stored here.
        EXPECT_EQ(StoredMatches(*logic), 1);
    }
}

// Each test runs once for each backend named here.
INSTANTIATE_TEST_SUITE_P(Backends, StaffMatchLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
