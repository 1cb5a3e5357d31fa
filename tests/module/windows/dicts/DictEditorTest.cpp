// The one dialog of the base dictionaries, configured per table: adding, going on with the
// next entry, changing a saved row and refusing an incomplete entry, for every table as a
// case, on both backends.
#include "module/windows/dicts/DictFixture.h"

#include "db/Query.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using dicts::DictEditor;
using dicts::DictKind;
using dicts::EditMode;
using dicts::EditRequest;

// One case per dictionary kind: the columns typed besides code and name, a query whose single
// result proves those values were stored, the code of a demo row to edit, and the message shown
// when a save goes on with the next entry.
struct EditorCase {
    const char* name;
    DictKind kind;
    /// Further entries of a new row (column, text).
    std::vector<std::pair<std::string, std::string>> extra;
    /// A column stored with the new row (code "T9") and its expected value.
    const char* storedQuery;
    const char* stored;
    /// The code of a demo row of institution 1 that an edit changes.
    const char* existingCode;
    const char* savedAndOn;
};

// The stored queries fold several columns into one value. For MedicalCategory, ACF01 2 and ISDEF 1
// give 2 * 10 + 1 = 21. FeeCategory joins IAG03 with ABBRW as G02WBTEST, where G02 comes from
// request.feeClass. For FeeClass, level 2 and a parent equal to G02's id give 2 * 1000 + 0 = 2000.
const EditorCase Cases[] = {
    {"MedicalCategory",
     DictKind::MedicalCategory,
     {{"ACF01", "2"}, {"ISDEF", "1"}},
     "select ACF01 * 10 + ISDEF from IAI1 where IAI03 = 'T9'",
     "21",
     "14",
     "保存完毕，继续新增！"},
    {"ClaimType",
     DictKind::ClaimType,
     {},
     "select IAE05 from IAE1 where IAE03 = 'T9'",
     "0",
     "02",
     "保存成功，继续新增下一条！"},
    {"ReimbursementClass",
     DictKind::ReimbursementClass,
     {},
     "select IAA01 from IAW1 where IAW03 = 'T9'",
     "1",
     "B",
     "保存成功，继续新增下一条！"},
    {"FeeCategory",
     DictKind::FeeCategory,
     {{"ABBRW", "WBTEST"}},
     "select IAG03 || ABBRW from IAF1 where IAF03 = 'T9'",
     "G02WBTEST",
     "21",
     "保存完毕，继续新增！"},
    {"InsuranceKind",
     DictKind::InsuranceKind,
     {},
     "select IAA01 from IAY1 where IAY03 = 'T9'",
     "1",
     "310",
     "保存成功，继续新增下一条！"},
    {"FeeClass",
     DictKind::FeeClass,
     {},
     "select LVLNR * 1000 + IAG01A - (select IAG01 from IAG1 where IAA01 = 1 and IAG03 = 'G02') "
     "from IAG1 where IAG03 = 'T9'",
     "2000",
     "G03",
     "保存完毕，继续新增！"},
    {"ExtendedItem",
     DictKind::Extended,
     {{"ROWNR", "7"}, {"IAX09", "说明文字"}, {"IAX13", "备"}},
     "select IAX09 || IAX13 || ROWNR || IAX10 from IAX1 where IAX04 = 'T9'",
     "说明文字备73",
     "2",
     "保存完毕，继续新增！"},
};

class DictEditorTest : public DictFixture {
protected:
    static const dicts::DictTable& Table(const EditorCase& c) { return dicts::TableOf(c.kind); }

    // One request serves every kind: institution 1, the G02 fee class with its id as parent at
    // level 2, and the KSZD extended category. In Edit mode the existing row is loaded by its code
    // from the kind's table and passed as request.row.
    EditRequest Request(const EditorCase& c, EditMode mode) {
        EditRequest request;
        request.kind = c.kind;
        request.mode = mode;
        request.institution = 1;
        request.feeClass = "G02";
        request.parent = Scalar("select IAG01 from IAG1 where IAA01 = 1 and IAG03 = 'G02'");
        request.level = 2;
        request.category = Scalar("select IAX01 from IAX1 where IAX04 = 'KSZD'");
        request.categoryValue = 3;
        request.title = "中心科室字典";
        if (mode == EditMode::Edit) {
            MemTable rows;
            db::Query query(*db);
            query.SetText(std::string("select * from ") + Table(c).table + " where IAA01 = 1 and " +
                          Table(c).codeField + " = '" + c.existingCode + "'");
            query.Open();
            rows.LoadFromRowSource(query, LoadMode::Rebuild);
            rows.First();
            request.row = dicts::CurrentRow(rows);
            // An item stays in its category.
            if (c.kind == DictKind::Extended)
                request.category = request.row.at("IAX01A").AsInt();
        }
        return request;
    }
    // Counts over the whole table, not one institution, so a row added anywhere shows up.
    int Rows(const EditorCase& c) {
        return Scalar(std::string("select count(*) from ") + Table(c).table);
    }
    std::string NameOf(const EditorCase& c, const std::string& code) {
        return Text(std::string("select ") + Table(c).nameField + " from " + Table(c).table +
                    " where IAA01 = 1 and " + Table(c).codeField + " = '" + code + "'");
    }
};

TEST_P(DictEditorTest, AddsARowWithTheDialogsFields) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        // Add mode offers continuing and leaves no field read-only. The caption is the table's
        // own, except for Extended, which uses the request title with a suffix.
        DictEditor editor(Request(c, EditMode::Add), *dialogContext, &FakeInputCode);
        EXPECT_TRUE(editor.ContinueOffered());
        EXPECT_EQ(editor.Caption(), c.kind == DictKind::Extended ? std::string("中心科室字典_编辑")
                                                                 : Table(c).caption);
        for (const dicts::EditField& field : Table(c).fields)
            EXPECT_FALSE(editor.ReadOnly(field)) << field.column;
        editor.SetText(Table(c).codeField, "T9");
        editor.SetText(Table(c).nameField, "测试名称");
        for (const auto& [column, text] : c.extra)
            editor.SetText(column, text);
        const int before = Rows(c);
        EXPECT_TRUE(editor.Confirm());
        EXPECT_EQ(Rows(c), before + 1);
        EXPECT_EQ(NameOf(c, "T9"), "测试名称");
        EXPECT_EQ(Text(c.storedQuery), c.stored);
        EXPECT_TRUE(editor.Result().saved);
        // Only tables with input codes store ABBRP; FakeInputCode turns kind 1 into "PY:" plus the
        // name, so the stored value shows which kind the editor asked for.
        if (Table(c).HasInputCodes()) {
            EXPECT_EQ(Text(std::string("select ABBRP from ") + Table(c).table + " where " +
                           Table(c).codeField + " = 'T9'"),
                      "PY:测试名称");
        }
    }
}

TEST_P(DictEditorTest, GoesOnWithTheNextEntryWhenAsked) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        DictEditor editor(Request(c, EditMode::Add), *dialogContext, &FakeInputCode);
        int changes = 0;
        editor.onChange = [&changes] { ++changes; };
        // With continueAdding set, Confirm saves but returns false and clears code and name for
        // the next entry, firing onChange at least once. For MedicalCategory, ACF01 and ISDEF are
        // then 3 and 0.
        editor.continueAdding = true;
        editor.SetText(Table(c).codeField, "T8");
        editor.SetText(Table(c).nameField, "第一条");
        EXPECT_FALSE(editor.Confirm());
        EXPECT_EQ(informed.back(), c.savedAndOn);
        EXPECT_EQ(NameOf(c, "T8"), "第一条");
        EXPECT_EQ(editor.Text(Table(c).codeField), "");
        EXPECT_EQ(editor.Text(Table(c).nameField), "");
        EXPECT_GT(changes, 0);
        if (c.kind == DictKind::MedicalCategory) {
            EXPECT_EQ(editor.Text("ACF01"), "3");
            EXPECT_EQ(editor.Text("ISDEF"), "0");
        }
    }
}

TEST_P(DictEditorTest, ChangesASavedRowUnderItsCode) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        DictEditor editor(Request(c, EditMode::Edit), *dialogContext, &FakeInputCode);
        // Edit mode offers no continuing and locks the code field for every kind except
        // MedicalCategory. Saving changes the name under the same code without adding a row.
        EXPECT_FALSE(editor.ContinueOffered());
        EXPECT_EQ(editor.Text(Table(c).codeField), c.existingCode);
        for (const dicts::EditField& field : Table(c).fields)
            EXPECT_EQ(editor.ReadOnly(field), field.column == std::string(Table(c).codeField) &&
                                                  c.kind != DictKind::MedicalCategory)
                << field.column;
        const int before = Rows(c);
        editor.SetText(Table(c).nameField, "改过的名称");
        EXPECT_TRUE(editor.Confirm());
        EXPECT_EQ(Rows(c), before);
        EXPECT_EQ(NameOf(c, c.existingCode), "改过的名称");
    }
}

TEST_P(DictEditorTest, RefusesAnEntryWithoutCodeOrName) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        const int before = Rows(c);
        struct Missing {
            const char* code;
            const char* name;
            const char* message;
        };
        // A code of spaces is refused like an empty one; each refusal raises its message from
        // Confirm and leaves Result().saved false.
        for (const Missing& m :
             {Missing{"", "名称", "请输入编码"}, Missing{"  ", "名称", "请输入编码"},
              Missing{"T7", "", "请输入名称"}}) {
            DictEditor editor(Request(c, EditMode::Add), *dialogContext, &FakeInputCode);
            editor.SetText(Table(c).codeField, m.code);
            editor.SetText(Table(c).nameField, m.name);
            EXPECT_EQ(Outcome([&] { editor.Confirm(); }), m.message);
            EXPECT_FALSE(editor.Result().saved);
        }
        // MedicalCategory also refuses an entry whose ACF01 is emptied, with its own message.
        if (c.kind == DictKind::MedicalCategory) {
            DictEditor editor(Request(c, EditMode::Add), *dialogContext, &FakeInputCode);
            editor.SetText("IAI03", "T7");
            editor.SetText("IAI04", "名称");
            editor.SetText("ACF01", "");
            EXPECT_EQ(Outcome([&] { editor.Confirm(); }), "请选择医疗服务范围！");
        }
        // None of the refused entries reaches the table.
        EXPECT_EQ(Rows(c), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DictEditorTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
