// Locate and lookup, multi-field sort, filter and bookmarks.
#include "MemTableFixtures.h"

#include "errors/VxError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vx {
namespace {

using test::VisibleIds;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Ties on GRP and AMOUNT, names differing only in case, and nulls in GRP and AMOUNT.
class Claims : public testing::Test {
protected:
    void SetUp() override {
        table.AddField("ID", FieldType::Integer);
        table.AddField("GRP", FieldType::String, 2);
        table.AddField("NAME", FieldType::String, 10);
        table.AddField("AMOUNT", FieldType::Currency);
        table.Open();
        // Column order is ID, GRP, NAME, AMOUNT, matching the field indexes the loop below writes;
        // Variant() leaves GRP of ID 5 and AMOUNT of ID 2 null.
        const std::vector<std::vector<Variant>> rows = {
            {1, "B", "zhang", 10}, {2, "A", "Li", Variant()}, {3, "B", "li", 5},
            {4, "A", "wang", 5},   {5, Variant(), "Zhao", 1}, {6, "A", "li", 5}};
        for (const auto& row : rows) {
            table.Append();
            for (int i = 0; i < 4; ++i)
                table.Fields(i).SetValue(row[std::size_t(i)]);
            table.Post();
        }
        // Every test starts on ID 1 at RecNo 1, which LocateRefusesBadArguments relies on.
        table.First();
    }
    int Id() { return table.FieldByName("ID").AsInteger(); }

    MemTable table;
};

struct LocateCase {
    // One field name or several separated by semicolons, one value per field.
    const char* fields;
    std::vector<Variant> values;
    LocateOptions options;
    int expectedId; ///< 0: not found
};

class Locating : public Claims, public testing::WithParamInterface<LocateCase> {};

TEST_P(Locating, FindsTheFirstMatchingRowOrStaysPut) {
    const LocateCase& c = GetParam();
    // Starting on ID 3 shows two things: a match before it (ID 2) is still found, so the search
    // starts from the top, and on a miss the cursor stays on ID 3.
    table.SetRecNo(3);
    const bool found = table.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.expectedId != 0);
    EXPECT_EQ(Id(), found ? c.expectedId : 3);
}

// Worked cases: exact "li" skips "Li" (ID 2) and hits ID 3; a partial "Zh" matches "Zhao" but not
// "zhang"; "lix" is longer than every name and fails even as a partial key; "GRP; AMOUNT" with a
// space and the text "5.00" still matches ID 4, the first A row with amount 5, since ID 2 has a
// null amount; a null key finds the row whose field is null.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locating,
    testing::Values(
        LocateCase{"NAME", {"li"}, {}, 3}, LocateCase{"name", {"LI"}, {.caseInsensitive = true}, 2},
        LocateCase{"NAME", {"LI"}, {}, 0}, LocateCase{"NAME", {"zh"}, {.partialKey = true}, 1},
        LocateCase{"NAME", {"Zh"}, {.partialKey = true}, 5},
        LocateCase{"NAME", {"ZH"}, {.caseInsensitive = true, .partialKey = true}, 1},
        LocateCase{"NAME", {"l"}, {}, 0}, LocateCase{"NAME", {"lix"}, {.partialKey = true}, 0},
        LocateCase{"GRP", {"ABC"}, {}, 0}, // a key is not cut to the field size
        LocateCase{"GRP;AMOUNT", {"A", 5}, {}, 4}, LocateCase{"GRP; AMOUNT", {"A", "5.00"}, {}, 4},
        LocateCase{"GRP", {Variant()}, {}, 5}, LocateCase{"AMOUNT", {Variant()}, {}, 2},
        LocateCase{"ID", {"6"}, {}, 6}, LocateCase{"ID", {6.0}, {}, 6}));

// Each call throws for its own reason: two fields with one value, an unknown field name, and text
// that is not a number for an integer field. The cursor stays on ID 1.
TEST_F(Claims, LocateRefusesBadArguments) {
    EXPECT_THROW(table.Locate("GRP;NAME", {"A"}), VxError);
    EXPECT_THROW(table.Locate("NOPE", Variant(1)), VxError);
    EXPECT_THROW(table.Locate("ID", Variant("abc")), VxError);
    EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(Claims, LocatePostsAPendingEditFirst) {
    // Locate must post this edit first so that it searches "new", and the state returns to Browse.
    table.Edit();
    table.FieldByName("NAME").SetAsString("new");
    EXPECT_TRUE(table.Locate("NAME", "new"));
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(Id(), 1);
}

TEST_F(Claims, LookupReadsWithoutMoving) {
    table.SetRecNo(2);
    EXPECT_EQ(table.Lookup("ID", {3}, "NAME").AsText(), "li");
    EXPECT_TRUE(table.Lookup("ID", {30}, "NAME").IsNull());
    // GRP "A" with NAME "li" matches only ID 6, since ID 2 is "Li" and the match is
    // case-sensitive; the result lists ID then AMOUNT, in the order of the result field list.
    const auto values = table.LookupValues("GRP;NAME", {"A", "li"}, "ID;AMOUNT");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].AsInt(), 6);
    EXPECT_EQ(values[1].AsCurrency(), Currency::FromInt(5));
    // A miss gives a null Variant from Lookup but an empty vector from LookupValues.
    EXPECT_TRUE(table.LookupValues("ID", {30}, "NAME").empty());
    EXPECT_EQ(table.RecNo(), 2);
}

struct SortCase {
    const char* name;
    // The second SortKey member makes the key descending and the third makes it ignore case, as
    // the MoneyDescending and TextCaseBlind cases show.
    std::vector<SortKey> keys;
    std::vector<int> expectedIds;
};

class Sorting : public Claims, public testing::WithParamInterface<SortCase> {};

// Trace for one GRP key: null ID 5 first, then the A rows 2, 4, 6 and the B rows 1, 3, each tie
// kept in insertion order. Under a descending AMOUNT the null of ID 2 comes after 4 and 6.
// Bytewise, upper-case "Li" and "Zhao" come before every lower-case name.
TEST_P(Sorting, IsStableWithNullsFirst) {
    table.Sort(GetParam().keys);
    EXPECT_THAT(VisibleIds(table), ElementsAreArray(GetParam().expectedIds));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sorting,
    testing::Values(
        SortCase{"OneKeyTiesKeepTheirOrder", {{"GRP"}}, {5, 2, 4, 6, 1, 3}},
        SortCase{"SecondKeyDescendingNullsLast", {{"GRP"}, {"AMOUNT", true}}, {5, 4, 6, 2, 1, 3}},
        SortCase{"TextBytewise", {{"NAME"}}, {2, 5, 3, 6, 4, 1}},
        SortCase{"TextCaseBlind", {{"NAME", false, true}}, {2, 3, 6, 4, 1, 5}},
        SortCase{"MoneyDescending", {{"AMOUNT", true}}, {1, 3, 4, 6, 5, 2}}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST_F(Claims, SortKeepsTheCurrentRowAndLaterAppendsGoToTheEnd) {
    table.SetRecNo(4); // ID 4
    // The true flag makes both keys descending: AMOUNT 10 (ID 1), then the amount-5 rows by ID
    // down as 6, 4, 3, then 1 (ID 5), then the null of ID 2.
    table.SortOn("AMOUNT;ID", true);
    EXPECT_EQ(Id(), 4);
    EXPECT_THAT(VisibleIds(table), ElementsAre(1, 6, 4, 3, 5, 2));
    // The new row has ID 0 and null GRP, NAME and AMOUNT.
    table.Append();
    table.FieldByName("ID").SetAsInteger(0);
    table.Post();
    EXPECT_EQ(VisibleIds(table).back(), 0);
}

TEST_F(Claims, BookmarksSurviveSortAndFailForDeletedRows) {
    table.SetRecNo(2);
    const Bookmark second = table.GetBookmark();
    table.SetRecNo(5);
    const Bookmark fifth = table.GetBookmark();
    // Descending bytewise gives zhang, wang, li, li, Zhao, Li, so IDs 2 and 5 move to other
    // positions and only the bookmarks still find them.
    table.SortOn("NAME", true);
    table.GotoBookmark(second);
    EXPECT_EQ(Id(), 2);
    table.GotoBookmark(fifth);
    // Deletes ID 5, the row the bookmark fifth points to.
    table.Delete();
    EXPECT_FALSE(table.BookmarkValid(fifth));
    EXPECT_THROW(table.GotoBookmark(fifth), VxError);
    // A new row that reuses the storage of the deleted one is not the bookmarked row.
    table.Append();
    table.FieldByName("ID").SetAsInteger(50);
    table.Post();
    EXPECT_FALSE(table.BookmarkValid(fifth));
    // Even after emptying the table and adding a new row, the bookmark to ID 2 stays invalid.
    table.EmptyTable();
    table.Append();
    table.FieldByName("ID").SetAsInteger(51);
    table.Post();
    EXPECT_FALSE(table.BookmarkValid(second));
}

TEST_F(Claims, FilterHidesRowsFromCountsAndNavigationUntilCleared) {
    table.SetRecNo(2); // ID 2, group A
    table.SetFilter([](const RowRef& row) { return row.Value("GRP").AsText() == "A"; });
    // Only IDs 2, 4 and 6 have GRP "A"; the null GRP of ID 5 fails the text comparison.
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(Id(), 2); // still passes, stays current
    std::vector<int> walked;
    for (table.First(); !table.Eof(); table.Next())
        walked.push_back(Id());
    EXPECT_THAT(walked, ElementsAre(2, 4, 6));
    // ID 1 exists but is hidden, so Locate fails.
    EXPECT_FALSE(table.Locate("ID", 1));
    table.ClearFilter();
    EXPECT_EQ(table.RecordCount(), 6);
    // The walk ended on ID 6, and clearing the filter keeps that row current.
    EXPECT_EQ(Id(), 6);
}

TEST_F(Claims, FilterMovesToTheFirstRowWhenTheCurrentOneIsHidden) {
    table.SetRecNo(1); // group B
    table.SetFilter([](const RowRef& row) { return row.Value("GRP").AsText() == "A"; });
    // RecNo counts visible rows only, so position 1 now holds ID 2 rather than the hidden ID 1.
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(Id(), 2);
}

TEST_F(Claims, RowsThatStopPassingDisappearAfterPost) {
    table.SetFilter([](const RowRef& row) { return row.Value("GRP").AsText() == "A"; });
    // Visible rows are 2, 4, 6, so position 2 is ID 4.
    table.SetRecNo(2); // ID 4
    table.Edit();
    table.FieldByName("GRP").SetAsString("B");
    table.Post();
    EXPECT_THAT(VisibleIds(table), ElementsAre(2, 6));
    // The edited row is hidden once posted, and the cursor moves on to the next visible row, ID 6.
    EXPECT_EQ(Id(), 6);
    table.Append();
    table.FieldByName("ID").SetAsInteger(7);
    table.FieldByName("GRP").SetAsString("B");
    table.Post(); // saved, but hidden
    EXPECT_THAT(VisibleIds(table), ElementsAre(2, 6));
    table.ClearFilter();
    EXPECT_THAT(VisibleIds(table), ElementsAre(1, 2, 3, 4, 5, 6, 7));
}

TEST_F(Claims, SortWorksUnderAFilterAndGotoBookmarkRefusesHiddenRows) {
    table.SetRecNo(1);
    const Bookmark first = table.GetBookmark();
    table.SetFilter([](const RowRef& row) { return row.Value("GRP").AsText() == "A"; });
    table.SortOn("ID", true);
    // The sort applies to the visible rows, and the order survives ClearFilter, which then shows
    // all IDs descending.
    EXPECT_THAT(VisibleIds(table), ElementsAre(6, 4, 2));
    // The bookmark is still valid because ID 1 exists, but GotoBookmark refuses it because the
    // filter hides it.
    EXPECT_TRUE(table.BookmarkValid(first));
    EXPECT_THROW(table.GotoBookmark(first), VxError);
    table.ClearFilter();
    EXPECT_THAT(VisibleIds(table), ElementsAre(6, 5, 4, 3, 2, 1));
}

TEST_F(Claims, DeletingUnderAFilterRemovesTheRightRow) {
    table.SetFilter([](const RowRef& row) { return row.Value("GRP").AsText() == "A"; });
    table.SetRecNo(2); // ID 4
    // Removes ID 4, the second visible row, not ID 2, the second stored row.
    table.Delete();
    EXPECT_EQ(Id(), 6);
    table.ClearFilter();
    EXPECT_THAT(VisibleIds(table), ElementsAre(1, 2, 3, 5, 6));
}

TEST_F(Claims, AThrowingFilterChangesNothing) {
    table.SetRecNo(3);
    // The exception from the predicate propagates out of SetFilter, and the table keeps its row
    // count and current row.
    EXPECT_THROW(table.SetFilter([](const RowRef&) -> bool { throw VxError("坏"); }), VxError);
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(Id(), 3);
}

TEST_F(Claims, RefreshFilterJudgesAgain) {
    int limit = 3;
    // row[0] reads the ID column; limit is captured by reference so the test can change it later.
    table.SetFilter([&limit](const RowRef& row) { return row[0].AsInt() <= limit; });
    EXPECT_EQ(table.RecordCount(), 3);
    limit = 5;
    // RefreshFilter runs the predicate again with limit 5, so IDs 1 to 5 pass.
    table.RefreshFilter();
    EXPECT_EQ(table.RecordCount(), 5);
}

} // namespace
} // namespace vx
