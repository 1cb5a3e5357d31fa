// Loading from a query's row stream: rebuild, structure only, append (with and without errors
// ignored), and what handlers and observers see.
#include "MemTableFixtures.h"

#include "errors/VxError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vx {
namespace {

using test::VectorRowSource;
using testing::ElementsAre;

// Four columns, with NAME sized 4, and three rows: a full row, a NAME longer than four characters
// with null PAID and WHEN, and a row with a null NAME. Currency scaled 125000 reads as 12.5.
VectorRowSource ChargeRows() {
    return VectorRowSource(
        {{"ID", FieldType::Integer, 0},
         {"NAME", FieldType::String, 4},
         {"PAID", FieldType::Currency, 0},
         {"WHEN", FieldType::DateTime, 0}},
        {{1, "挂号费用", Currency::FromScaled(125000), DateTime::FromParts(2024, 1, 2, 3, 4, 5)},
         {2, "检查费用明细", Variant(), Variant()},
         {3, Variant(), Currency::FromInt(7), DateTime::FromParts(2024, 1, 3)}});
}

// Rebuild drops the earlier OLD field, takes the source's column definitions, and ends on RecNo 1
// with Bof set. WHEN prints its time because the column type is DateTime.
TEST(Loading, RebuildTakesColumnsAndRowsAndEndsOnTheFirstRow) {
    MemTable table;
    table.AddField("OLD", FieldType::Integer);
    auto source = ChargeRows();
    table.LoadFromRowSource(source, LoadMode::Rebuild);
    ASSERT_EQ(table.FieldCount(), 4);
    EXPECT_EQ(table.Def(2).type, FieldType::Currency);
    EXPECT_EQ(table.Def(1).size, 4);
    EXPECT_EQ(table.FindField("OLD"), nullptr);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.FieldByName("PAID").AsString(), "12.5");
    EXPECT_EQ(table.FieldByName("WHEN").AsString(), "2024-01-02 03:04:05");
    table.Next();
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "检查费用"); // cut to the column size
    EXPECT_TRUE(table.FieldByName("PAID").IsNull());
}

// StructureOnly takes the four columns and opens the table, but loads none of the rows.
TEST(Loading, StructureOnlyOpensEmpty) {
    MemTable table;
    auto source = ChargeRows();
    table.LoadFromRowSource(source, LoadMode::StructureOnly);
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.FieldCount(), 4);
    EXPECT_TRUE(table.IsEmpty());
}

// Column names clash case-blind, so "id" becomes "id_1". An empty name becomes COLUMN followed by
// its 1-based position, here 3. Lookup of the renamed field is case-blind too.
TEST(Loading, RebuildNamesRepeatedAndNamelessColumnsApart) {
    MemTable table;
    VectorRowSource source(
        {{"ID", FieldType::Integer}, {"id", FieldType::Integer}, {"", FieldType::String}},
        {{1, 2, "x"}});
    table.LoadFromRowSource(source, LoadMode::Rebuild);
    EXPECT_EQ(table.Def(0).name, "ID");
    EXPECT_EQ(table.Def(1).name, "id_1");
    EXPECT_EQ(table.Def(2).name, "COLUMN3");
    EXPECT_EQ(table.FieldByName("ID_1").AsInteger(), 2);
}

// Fields differ in order and case from the sources (name, id, NOTE), and one row with ID 100 is
// already posted, so appended values must be matched by name, not position.
class AppendingLoad : public testing::Test {
protected:
    void SetUp() override {
        table.AddField("name", FieldType::String, 10);
        table.AddField("id", FieldType::Integer);
        table.AddField("NOTE", FieldType::String, 10);
        table.Open();
        table.Append();
        table.FieldByName("ID").SetAsInteger(100);
        table.Post();
    }
    std::vector<int> Ids() { return test::VisibleIds(table); }

    MemTable table;
};

// ID and NAME match case-blind, PAID and WHEN have no field and are dropped, and NOTE stays Null.
// The cursor returns to RecNo 1 rather than staying on a loaded row.
TEST_F(AppendingLoad, MatchesColumnsByNameAndLeavesTheRestNull) {
    auto source = ChargeRows(); // ID, NAME, PAID, WHEN; no NOTE
    table.LoadFromRowSource(source, LoadMode::Append);
    EXPECT_EQ(table.FieldCount(), 3);
    EXPECT_THAT(Ids(), ElementsAre(100, 1, 2, 3));
    EXPECT_EQ(table.RecNo(), 1);
    table.SetRecNo(2);
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "挂号费用");
    EXPECT_TRUE(table.FieldByName("NOTE").IsNull());
}

// The source column is text, so "7" and " 8 " go through the Integer field's own conversion, which
// trims the spaces.
TEST_F(AppendingLoad, ConvertsTextsIntoTheFieldsTypes) {
    VectorRowSource source({{"ID", FieldType::String, 10}}, {{"7"}, {" 8 "}});
    table.LoadFromRowSource(source, LoadMode::Append);
    EXPECT_THAT(Ids(), ElementsAre(100, 7, 8));
}

// "7" is kept, "x" raises an error quoting it in curly quotes, and "9" is never reached. The
// cursor still ends on RecNo 1.
TEST_F(AppendingLoad, ABadValueStopsTheLoadAfterTheGoodRows) {
    VectorRowSource source({{"ID", FieldType::String, 10}}, {{"7"}, {"x"}, {"9"}});
    try {
        table.LoadFromRowSource(source, LoadMode::Append);
        FAIL();
    } catch (const VxError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("“x”"));
    }
    EXPECT_THAT(Ids(), ElementsAre(100, 7));
    EXPECT_EQ(table.RecNo(), 1);
}

// With the third argument true, "x" leaves ID Null but its NAME "b" is kept, and loading goes on
// to "9". In ValueAt, column 0 is name and column 1 is id, following the fixture's field order.
TEST_F(AppendingLoad, IgnoredErrorsLeaveTheValueNullAndKeepTheRow) {
    VectorRowSource source({{"ID", FieldType::String, 10}, {"NAME", FieldType::String, 10}},
                           {{"7", "a"}, {"x", "b"}, {"9", "c"}});
    table.LoadFromRowSource(source, LoadMode::Append, true);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_TRUE(table.ValueAt(2, 1).IsNull());
    EXPECT_EQ(table.ValueAt(2, 0).AsText(), "b");
    EXPECT_EQ(table.ValueAt(3, 1).AsInt(), 9);
}

// The filter reads column 1 (id) and hides ID 2. That row is still stored and appears again after
// ClearFilter.
TEST_F(AppendingLoad, RowsTheFilterRefusesAreLoadedButHidden) {
    table.SetFilter([](const RowRef& row) { return row[1].AsInt() != 2; });
    auto source = ChargeRows();
    table.LoadFromRowSource(source, LoadMode::Append);
    EXPECT_THAT(Ids(), ElementsAre(100, 1, 3));
    table.ClearFilter();
    EXPECT_THAT(Ids(), ElementsAre(100, 1, 2, 3));
}

// Append mode throws on a closed table instead of opening it.
TEST(Loading, AppendNeedsAnOpenTable) {
    MemTable table;
    table.AddField("ID", FieldType::Integer);
    auto source = ChargeRows();
    EXPECT_THROW(table.LoadFromRowSource(source, LoadMode::Append), VxError);
}

// A rebuild fires one scroll pair and no post handlers for its rows, and observers get a single
// reset ending on row 0.
TEST(Loading, CallsOneScrollPairNoPostHandlersAndSendsOneReset) {
    MemTable table;
    test::HandlerLog log;
    log.Attach(table);
    test::ObserverLog observer;
    table.AddObserver(&observer);
    auto source = ChargeRows();
    table.LoadFromRowSource(source, LoadMode::Rebuild);
    EXPECT_THAT(log.Take(), ElementsAre("BeforeScroll", "AfterScroll"));
    EXPECT_THAT(observer.Take(), ElementsAre("before reset", "reset", "current 0"));
    table.RemoveObserver(&observer);
}

// CopyStructure from a row source closes the open table and replaces X with the source's four
// columns.
TEST(Loading, CopyStructureFromARowSourceLeavesTheTableClosed) {
    MemTable table;
    table.AddField("X", FieldType::Integer);
    table.Open();
    const auto source = ChargeRows();
    table.CopyStructure(source);
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.FieldCount(), 4);
}

} // namespace
} // namespace vx
