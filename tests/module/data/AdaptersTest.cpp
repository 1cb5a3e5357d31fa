/*
 * Tests the module's data adapters: whole-text wildcard matching, a dataset and field adapter over
 * an in-memory table, row export to XML, image combo loading, and grid find, both as a plain
 * function and through a find-event adapter that drives a QTableView. The fixtures build small
 * MemTables in SetUp, and each test then calls the adapter and checks the HRESULTs and the table
 * state. The grid tests build a QStandardItemModel with GridModel and hold a MsgBoxAnswerer, which
 * records the text, caption and style of each message box raised. Tests that touch widgets call
 * EnsureQtApplication first.
 */
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"

#include "com/ComPtr.h"
#include "data/adapters/DataSetUtils.h"
#include "data/adapters/TVXDataSetAdapter.h"
#include "data/adapters/TVXFieldAdapter.h"
#include "data/adapters/TVXFindEventAdapter.h"
#include "data/adapters/TextMatch.h"
#include "errors/VxError.h"
#include "xml/XmlDocument.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::hostapi;

namespace {

// --- TextMatches -----------------------------------------------------------------------------

struct MatchCase {
    const char* text;
    const char* pattern;
    bool caseSensitive;
    bool expected;
};

// % matches any run of characters, including none, and ? matches exactly one code point, not one
// byte. The pattern must cover the whole text. Without caseSensitive, both sides are compared in
// upper case.
TEST(TextMatchesTest, WholeTextAgainstWildcards) {
    const MatchCase cases[] = {
        {"ABC", "A%", false, true},
        {"ABC", "%B%", false, true},
        {"ABC", "A?C", false, true},
        {"ABC", "AB", false, false},   // the whole text must match
        {"", "%", false, true},        // % also matches nothing
        {"", "?", false, false},       // ? needs exactly one character
        {"abc", "A%", false, true},    // the text is compared in upper case
        {"abc", "A%", true, false},    // ... unless case sensitive
        {"ABCBC", "%BC", false, true}, // backtracking past the first BC
        {"ABXBC", "A%B?", false, true},
        {"张三丰", "张?丰", false, true}, // ? is one character, not one byte
        {"张三丰", "张??丰", false, false},
        {"A%B", "A%B", false, true},  // no escape: % in the pattern stays a wildcard
        {"A.B", "A_B", false, false}, // _ is no wildcard here
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", "%A%A%A%A%A%C", false, false},
    };
    // The streamed text and pattern name the failing case in the gtest output.
    for (const MatchCase& c : cases)
        EXPECT_EQ(TextMatches(c.text, c.pattern, c.caseSensitive), c.expected)
            << c.text << " ~ " << c.pattern;
}

// --- dataset and field adapters --------------------------------------------------------------

class DataSetAdapterTest : public ::testing::Test {
protected:
    // Builds three rows with IDs 1 to 3 and the names ALPHA, BETA and ALBERT; NOTE is never set,
    // so it stays null. First() puts the cursor on ALPHA, which the field tests read.
    void SetUp() override {
        table.AddField("ID", FieldType::Integer);
        table.AddField("NAME", FieldType::String, 20);
        table.AddField("NOTE", FieldType::String, 20);
        table.Open();
        const char* names[] = {"ALPHA", "BETA", "ALBERT"};
        for (int i = 0; i < 3; ++i) {
            table.Append();
            table.FieldByName("ID").SetAsInteger(i + 1);
            table.FieldByName("NAME").SetAsString(names[i]);
            table.Post();
        }
        table.First();
        // The adapter sees later changes made directly to the table, such as EmptyTable and Edit,
        // as the tests below rely on.
        adapter = ComPtr<IVXDataSet>(new TVXDataSetAdapter(table));
    }

    // It is declared before adapter, so members are destroyed in reverse order and the adapter is
    // released while the table still exists.
    MemTable table;
    ComPtr<IVXDataSet> adapter;
};

TEST_F(DataSetAdapterTest, IsEmptyAnswersOneByte) {
    // The value is seeded with 7 so the check proves that IsEmpty overwrote it with 0 rather than
    // leaving it alone.
    std::uint8_t empty = 7;
    ASSERT_EQ(adapter->IsEmpty(empty), S_OK);
    EXPECT_EQ(empty, 0);
    table.EmptyTable();
    ASSERT_EQ(adapter->IsEmpty(empty), S_OK);
    EXPECT_EQ(empty, 1); // not -1 like the 16-bit booleans
    // An emptied table also reports Eof, as the 16-bit true value.
    VxBool16 eof = 0;
    adapter->Eof(eof);
    EXPECT_EQ(eof, VX_TRUE16);
}

TEST_F(DataSetAdapterTest, FieldsByNameAndNullField) {
    ComPtr<IVXField> field;
    // The lookup ignores case: "name" finds the field NAME.
    ASSERT_EQ(adapter->FieldByName("name", field.Put()), S_OK);
    ASSERT_TRUE(field);
    std::string text;
    field->GetAsWideString(text);
    EXPECT_EQ(text, "ALPHA");
    VxBool16 isNull = 0;
    ComPtr<IVXField> note;
    adapter->FindField("NOTE", note.Put());
    note->IsNull(isNull);
    EXPECT_EQ(isNull, VX_TRUE16);

    // Unknown names are not errors: both FieldByName and FindField return S_OK and leave the out
    // pointer null.
    ComPtr<IVXField> missing;
    EXPECT_EQ(adapter->FieldByName("NOPE", missing.Put()), S_OK);
    EXPECT_FALSE(missing);
    EXPECT_EQ(adapter->FindField("NOPE", missing.Put()), S_OK);
    EXPECT_FALSE(missing);
}

TEST_F(DataSetAdapterTest, FieldWritesGoThroughTheEditCycle) {
    ComPtr<IVXField> id;
    // Fields takes an index from 0, while FieldNo below reports a number from 1, so index 0 gives
    // number 1.
    adapter->Fields(0, id.Put());
    // Field writes go straight to the table, which refuses them outside an edit; the refusal comes
    // back as E_UNEXPECTED.
    EXPECT_EQ(id->SetAsInteger(5), E_UNEXPECTED); // not editing: the table refuses
    ASSERT_EQ(adapter->Edit(), S_OK);
    ASSERT_EQ(id->SetAsInteger(42), S_OK);
    ASSERT_EQ(adapter->Post(), S_OK);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 42);
    int type = 0, number = 0;
    id->DataType(type);
    id->FieldNo(number);
    // DataType reports the FieldType enum value as a plain int.
    EXPECT_EQ(type, static_cast<int>(FieldType::Integer));
    EXPECT_EQ(number, 1);
}

// Each of these failing calls is caught and returned as E_UNEXPECTED: record 99 when there are 3
// records, field index 9 when there are 3 fields, and an unknown field name.
TEST_F(DataSetAdapterTest, FailuresBecomeUnexpected) {
    EXPECT_EQ(adapter->SetRecNo(99), E_UNEXPECTED);
    ComPtr<IVXField> field;
    EXPECT_EQ(adapter->Fields(9, field.Put()), E_UNEXPECTED);
    Variant value;
    EXPECT_EQ(adapter->GetFieldValues("NOPE", value), E_UNEXPECTED);
    int rows = 0;
    // ExecSQL on a plain table still answers S_OK with -1 rows, and the table ends up inactive.
    EXPECT_EQ(adapter->ExecSQL(rows), S_OK); // not a query: closes and answers -1
    EXPECT_EQ(rows, -1);
    EXPECT_FALSE(table.Active());
}

TEST_F(DataSetAdapterTest, ScrollEventsSavedOnceAndRestored) {
    int before = 0, after = 0;
    table.Handlers().beforeScroll = [&](MemTable&) { ++before; };
    table.Handlers().afterScroll = [&](MemTable&) { ++after; };
    // The first call saves the handlers and clears them. The second call finds them already
    // cleared and must not save over the first copy, or EnableScrollEvents would restore nothing.
    adapter->DisableScrollEvents();
    adapter->DisableScrollEvents(); // must not save the cleared handlers
    adapter->Next();
    EXPECT_EQ(before + after, 0);
    // FireScrollEvents runs the saved before and after handlers once each, even while they stay
    // disabled.
    adapter->FireScrollEvents();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // After the handlers are restored, the next scroll fires both again, so each count reaches 2.
    adapter->EnableScrollEvents();
    adapter->Next();
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST_F(DataSetAdapterTest, FilterTextFiltersAndBadTextChangesNothing) {
    // 'AL%' keeps ALPHA and ALBERT, so the count is 2.
    adapter->SetFilter("NAME like 'AL%'");
    adapter->SetFiltered(VX_TRUE16);
    int count = 0;
    adapter->RecordCount(count);
    EXPECT_EQ(count, 2);
    // An unterminated quote is swallowed with S_OK; the previous filter text and its count of 2
    // stay in force.
    EXPECT_EQ(adapter->SetFilter("NAME like 'AL"), S_OK); // unterminated: swallowed
    std::string filter;
    adapter->GetFilter(filter);
    EXPECT_EQ(filter, "NAME like 'AL%'");
    adapter->RecordCount(count);
    EXPECT_EQ(count, 2);
    // Only BETA has ID 2, so the count is 1. Setting the text applies at once while filtering is
    // on.
    adapter->SetFilter("ID = 2 and NAME <> 'X'");
    adapter->RecordCount(count);
    EXPECT_EQ(count, 1);
    adapter->SetFiltered(VX_FALSE16);
    adapter->RecordCount(count);
    EXPECT_EQ(count, 3);
}

// --- WriteDataSetXML and the image combo -----------------------------------------------------

class RowsTest : public ::testing::Test {
protected:
    // Builds 8 rows with N from 1 to 8. FLAG is "1" only on rows 2 and 4. TEXT is a label built
    // around the row number.
    void SetUp() override {
        table.AddField("N", FieldType::Integer);
        table.AddField("FLAG", FieldType::String, 1);
        table.AddField("TEXT", FieldType::String, 10);
        table.Open();
        for (int i = 1; i <= 8; ++i) {
            table.Append();
            table.FieldByName("N").SetAsInteger(i);
            table.FieldByName("FLAG").SetAsString(i == 2 || i == 4 ? "1" : "0");
            table.FieldByName("TEXT").SetAsString("第" + std::to_string(i) + "项");
            table.Post();
        }
    }
    MemTable table;
};

TEST_F(RowsTest, RowLimitFromTheCurrentRowWithAndWithoutAdvance) {
    // Both passes start at record 5 with a limit of 2 and only the field N, with the other
    // arguments held fixed.
    for (const bool advance : {true, false}) {
        // A fresh document on each pass keeps the checks on rows 5 to 7 from seeing the previous
        // pass's output.
        auto document = core::CreateXmlDocument();
        table.SetRecNo(5);
        const int written =
            WriteDataSetXML(table, *document, "/Root/T", false, advance, 2, {"N"}, true, "Ie");
        EXPECT_EQ(written, 2);
        std::string xml;
        document->GetXML(xml);
        EXPECT_NE(xml.find("N=\"5\""), std::string::npos);
        EXPECT_NE(xml.find("N=\"6\""), std::string::npos);
        EXPECT_EQ(xml.find("N=\"7\""), std::string::npos);
        // Rows 5 and 6 are written. With advance, the cursor ends one past the last written row,
        // at 7; without it, the cursor stays on the last written row, 6.
        EXPECT_EQ(table.RecNo(), advance ? 7 : 6);
    }
}

TEST_F(RowsTest, ImageComboItemsAndTheLastDefault) {
    // The value comes from N, the flag from FLAG, and the description from TEXT.
    const TImageComboItems items = LoadImageComboItems(table, "N", "FLAG", "TEXT");
    ASSERT_EQ(items.items.size(), 8u);
    EXPECT_EQ(items.items[0].description, "第1项");
    EXPECT_EQ(items.items[0].value, "1");
    // The default is the value of the last row whose flag is "1": rows 2 and 4 are flagged, so the
    // answer is "4".
    EXPECT_EQ(items.defaultValue, "4"); // the last flagged row wins
    // An unknown flag field gives an empty default rather than an error.
    EXPECT_EQ(LoadImageComboItems(table, "N", "NOSUCH", "TEXT").defaultValue, "");

    test::EnsureQtApplication();
    QComboBox combo;
    // This item is there before the fill, so a count of exactly 8 afterwards proves FillImageCombo
    // removed it.
    combo.addItem("旧项");
    std::string defaultValue = "x";
    FillImageCombo(&combo, table, "N", defaultValue, "FLAG", "TEXT");
    EXPECT_EQ(combo.count(), 8);
    // Each item's data holds the value column, so item 1, row 2, holds "2".
    EXPECT_EQ(combo.itemData(1).toString(), "2");
    // The caller's default of "x" is overwritten with the value from the last flagged row.
    EXPECT_EQ(defaultValue, "4");
    try {
        // A null combo is refused with a VxError carrying a fixed message.
        FillImageCombo(nullptr, table, "N", defaultValue, "FLAG", "TEXT");
        FAIL() << "a null combo must be refused";
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "无效的下拉列表.");
    }
}

// --- find over a grid ------------------------------------------------------------------------

/// A grid of `rows` rows; rows listed in `matching` (from 0) read "目标", the others "其他".
std::unique_ptr<QStandardItemModel> GridModel(int rows, std::vector<int> matching) {
    // Column 0 holds the row number from 1 as text and column 1 holds the marker text; the model
    // takes ownership of each item passed to setItem.
    auto model = std::make_unique<QStandardItemModel>(rows, 2);
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        const bool hit = std::find(matching.begin(), matching.end(), r) != matching.end();
        model->setItem(r, 1, new QStandardItem(hit ? "目标" : "其他"));
    }
    return model;
}

// Uses 10 rows with matches at rows 2 and 7. On a first search (searchedBefore false), the focused
// row itself is tested. On a later search, the search starts at the next row in the chosen
// direction. Running off the grid on a later search gives the end or top message, while a first
// search that finds nothing gives the not-found message.
TEST(FindInGridTest, SearchesFromTheFocusedRowThenBesideIt) {
    test::EnsureQtApplication();
    const auto model = GridModel(10, {2, 7});
    const std::vector<int> columns{0, 1};
    struct Case {
        const char* name;
        int current;
        bool forward;
        bool searchedBefore;
        int row;
        const char* failure;
    } cases[] = {
        {"first search tests the focused row", 2, true, false, 2, ""},
        {"later search starts after it", 2, true, true, 7, ""},
        {"nothing after the last match", 7, true, true, -1, "没有找到内容 \"目标\""},
        {"later search on the last row", 9, true, true, -1, "已经到了末尾。"},
        {"first search on the last row is a search", 9, true, false, -1, "没有找到内容 \"目标\""},
        {"backward from below", 9, false, false, 7, ""},
        {"backward later search", 7, false, true, 2, ""},
        {"backward later search on the first row", 0, false, true, -1, "已经到了顶部。"},
    };
    for (const Case& c : cases) {
        const TGridFindResult found =
            FindInGrid(*model, columns, c.current, "目标", false, c.forward, c.searchedBefore);
        EXPECT_EQ(found.row, c.row) << c.name;
        EXPECT_EQ(found.failure, c.failure) << c.name;
    }
    // An empty model is answered with the empty-content message before any row is examined, even
    // with current -1.
    EXPECT_EQ(FindInGrid(QStandardItemModel(0, 2), columns, -1, "x", false, true, false).failure,
              "内容为空，查找失败。");
}

class FindAdapterTest : public test::ModuleFixture {
protected:
    // The module fixture comes first, then the QApplication that the views need.
    void SetUp() override {
        ModuleFixture::SetUp();
        test::EnsureQtApplication();
    }
    // The adapter gets no table, the view, and the field name NAME, and no procedure, so it
    // searches the view's model itself. Judging by these tests, Find takes the text, then case
    // sensitivity, then direction forward, then current column only.
    ComPtr<IVXFindEvent> FindEvent(QTableView& view) {
        return ComPtr<IVXFindEvent>(new TVXFindEventAdapter(nullptr, &view, "NAME"));
    }
};

TEST_F(FindAdapterTest, OneRowGridFindsItsOnlyRow) {
    const auto model = GridModel(1, {0});
    QTableView view;
    view.setModel(model.get());
    view.setCurrentIndex(model->index(0, 0));
    test::MsgBoxAnswerer boxes;
    // The % wildcard lets "目%" match the marker text. The only row is found with no message box,
    // and focus moves to column 1, where the match is.
    ASSERT_EQ(FindEvent(view)->Find("目%", VX_FALSE16, VX_TRUE16, VX_FALSE16), S_OK);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.currentIndex().column(), 1); // the matching column is focused
}

TEST_F(FindAdapterTest, TwoFindsThenTheEnd) {
    const auto model = GridModel(10, {2, 7});
    QTableView view;
    view.setModel(model.get());
    view.setCurrentIndex(model->index(2, 0));
    // One adapter serves all three calls. The second call skips the focused row 2 and lands on 7,
    // so the adapter tells a first search from a later one.
    ComPtr<IVXFindEvent> event = FindEvent(view);
    test::MsgBoxAnswerer boxes;
    event->Find("目标", VX_FALSE16, VX_TRUE16, VX_FALSE16);
    EXPECT_EQ(view.currentIndex().row(), 2);
    event->Find("目标", VX_FALSE16, VX_TRUE16, VX_FALSE16);
    EXPECT_EQ(view.currentIndex().row(), 7);
    EXPECT_TRUE(boxes.seen.empty());
    // A third search past the last match raises one box and leaves the focus on row 7.
    event->Find("目标", VX_FALSE16, VX_TRUE16, VX_FALSE16);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "没有找到内容 \"目标\"");
    EXPECT_EQ(boxes.seen[0].caption, "提示");
    EXPECT_EQ(boxes.seen[0].style, 16);
    EXPECT_EQ(view.currentIndex().row(), 7);
}

TEST_F(FindAdapterTest, HiddenColumnsAndCurrentColumnOnly) {
    const auto model = GridModel(5, {3});
    QTableView view;
    view.setModel(model.get());
    view.setCurrentIndex(model->index(0, 0));
    // Hidden columns are not searched, so the only matching column being hidden yields the
    // not-found box.
    view.setColumnHidden(1, true);
    test::MsgBoxAnswerer boxes;
    FindEvent(view)->Find("目标", VX_FALSE16, VX_TRUE16, VX_FALSE16);
    ASSERT_EQ(boxes.seen.size(), 1u); // the only matching column is hidden
    view.setColumnHidden(1, false);
    view.setCurrentIndex(model->index(0, 0));
    // A new adapter makes this a first search again. Only the focused column 0, which holds
    // numbers, is searched, so a second box appears and the row stays 0.
    ComPtr<IVXFindEvent> event = FindEvent(view);
    event->Find("目标", VX_FALSE16, VX_TRUE16, VX_TRUE16); // column 0 only
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(FindAdapterTest, AProcedureDecidesEverything) {
    QTableView view;
    std::string seen;
    // Given a procedure, the adapter hands the search to it: the procedure gets the view and the
    // three flags turned into bools. Here case sensitivity is true, forward is false and current
    // column only is true.
    ComPtr<IVXFindEvent> event(new TVXFindEventAdapter(
        nullptr, &view, "NAME",
        [&](MemTable*, QTableView* grid, const std::string& text, bool currentOnly, bool forward,
            bool caseSensitive) {
            seen = text + (grid == &view ? ":grid" : "") + (currentOnly ? ":col" : "") +
                   (forward ? ":fwd" : "") + (caseSensitive ? ":case" : "");
        }));
    event->Find("abc", VX_TRUE16, VX_FALSE16, VX_TRUE16);
    EXPECT_EQ(seen, "abc:grid:col:case");
}

TEST_F(FindAdapterTest, AFailingProcedureIsUnexpectedButAnAbortedOneIsDone) {
    // A procedure that returns or throws VxAbort gives S_OK; a VxError or any other thrown value
    // gives E_UNEXPECTED.
    const struct {
        const char* what;
        std::function<void()> body;
        HRESULT status;
    } cases[] = {
        {"found", [] {}, S_OK},
        {"aborted", [] { throw VxAbort(); }, S_OK},
        {"VxError", [] { throw VxError("查找失败"); }, E_UNEXPECTED},
        {"anything", [] { throw 42; }, E_UNEXPECTED},
    };
    QTableView view;
    for (const auto& c : cases) {
        ComPtr<IVXFindEvent> event(new TVXFindEventAdapter(
            nullptr, &view, "NAME",
            [&](MemTable*, QTableView*, const std::string&, bool, bool, bool) { c.body(); }));
        EXPECT_EQ(event->Find("abc", VX_TRUE16, VX_TRUE16, VX_FALSE16), c.status) << c.what;
    }
}

} // namespace
