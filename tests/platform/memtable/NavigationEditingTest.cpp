// Cursor movement, the edit cycle with its posting rule, states and their errors.
#include "MemTableFixtures.h"

#include "errors/VxError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vx {
namespace {

using test::AppendPeople;
using test::VisibleIds;
using testing::ElementsAre;
using testing::HasSubstr;

// Four posted people with IDs 1 to 4 and the cursor on the first row.
class People : public testing::Test {
protected:
    void SetUp() override {
        test::DefinePeople(table);
        table.Open();
        AppendPeople(table, {{1, "甲"}, {2, "乙"}, {3, "丙"}, {4, "丁"}});
        table.First();
    }
    // Reads ID from whatever the table currently shows, including a pending edit or insert buffer.
    int Id() { return table.FieldByName("ID").AsInteger(); }

    MemTable table;
};

// Eof is set by a Next that cannot move and Bof by a Prior that cannot move, so each loop visits
// every row exactly once.
TEST_F(People, WalksForwardAndBackWithBofAndEof) {
    std::vector<int> seen;
    for (table.First(); !table.Eof(); table.Next())
        seen.push_back(Id());
    EXPECT_THAT(seen, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(table.RecNo(), 4); // Eof stays on the last row

    seen.clear();
    for (table.Last(); !table.Bof(); table.Prior())
        seen.push_back(Id());
    EXPECT_THAT(seen, ElementsAre(4, 3, 2, 1));
    EXPECT_EQ(table.RecNo(), 1);
}

// MoveBy returns the rows actually moved. From RecNo 3, +10 moves only 1 to RecNo 4 and sets Eof;
// -10 then moves -3 to RecNo 1 and sets Bof.
TEST_F(People, MoveByStopsAtTheEndsAndSaysHowFarItWent) {
    EXPECT_EQ(table.MoveBy(2), 2);
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(table.MoveBy(10), 1);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.MoveBy(-10), -3);
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 1);
}

// RecNo is 1-based, so 0 and 5 are out of range for four rows; both throw and leave the cursor
// where it was.
TEST_F(People, SetRecNoMovesAndRefusesRowsThatDoNotExist) {
    table.SetRecNo(3);
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_THROW(table.SetRecNo(0), VxError);
    EXPECT_THROW(table.SetRecNo(5), VxError);
    EXPECT_EQ(table.RecNo(), 3);
}

// An open, empty table has both Bof and Eof set and RecNo 0. Its fields read Null rather than
// throwing, and Delete throws.
TEST(EmptyTable, HasNoCurrentRowAndReadsNull) {
    MemTable table;
    test::DefinePeople(table);
    table.Open();
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.FieldByName("ID").IsNull());
    EXPECT_THROW(table.Delete(), VxError);
}

// With no row to edit, Edit starts an insert instead.
TEST(EmptyTable, EditOnAnEmptyTableInserts) {
    MemTable table;
    test::DefinePeople(table);
    table.Open();
    table.Edit();
    EXPECT_EQ(table.State(), TableState::Insert);
}

// Next posts the modified edit before moving. ValueAt index 1 is RecNo 2, the edited row.
TEST_F(People, MovingAwayPostsAModifiedEdit) {
    table.SetRecNo(2);
    table.Edit();
    table.FieldByName("NAME").SetAsString("改");
    table.Next();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(table.ValueAt(1, 1).AsText(), "改");
}

// An append with no value set is dropped on moving away, so the count stays 4.
TEST_F(People, MovingAwayDropsAnUntouchedAppend) {
    table.Append();
    table.First();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecordCount(), 4);
}

// The second Append first posts the row with ID 5. Both new rows go at the end, and the cursor
// sits on the sixth.
TEST_F(People, AppendingAgainPostsThePendingRowFirst) {
    table.Append();
    table.FieldByName("ID").SetAsInteger(5);
    table.Append();
    table.FieldByName("ID").SetAsInteger(6);
    table.Post();
    EXPECT_THAT(VisibleIds(table), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(table.RecNo(), 6);
}

// Insert takes the current position, RecNo 3. After Post the old third row moves to RecNo 4.
TEST_F(People, InsertGoesBeforeTheCurrentRowAndBecomesCurrent) {
    table.SetRecNo(3);
    table.Insert();
    EXPECT_EQ(table.RecNo(), 3);
    table.FieldByName("ID").SetAsInteger(99);
    table.Post();
    EXPECT_THAT(VisibleIds(table), ElementsAre(1, 2, 99, 3, 4));
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(Id(), 99);
}

// A pending append reports RecNo one past the last row, while RecordCount counts only stored rows
// until Post.
TEST_F(People, AppendShowsRecNoPastTheEndUntilPosted) {
    table.Append();
    EXPECT_EQ(table.RecNo(), 5);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_TRUE(table.FieldByName("ID").IsNull());
}

// Modified turns true once a value is set, and Cancel brings back the stored value. Cancelling an
// insert made at RecNo 2 removes it and leaves the cursor on RecNo 2.
TEST_F(People, CancelRestoresTheRowAndDropsTheInsert) {
    table.SetRecNo(2);
    table.Edit();
    table.FieldByName("NAME").SetAsString("改");
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "改");
    EXPECT_TRUE(table.Modified());
    table.Cancel();
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "乙");

    table.Insert();
    table.FieldByName("ID").SetAsInteger(50);
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(table.RecNo(), 2);
}

// Deleting RecNo 2 shows the next row, ID 3. Deleting the last row moves to the new last row and
// sets Eof.
TEST_F(People, DeleteKeepsThePositionAndAtTheEndSetsEof) {
    table.SetRecNo(2);
    table.Delete();
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(table.Eof());
    table.Last();
    table.Delete();
    EXPECT_EQ(Id(), 3);
    EXPECT_TRUE(table.Eof());
    EXPECT_THAT(VisibleIds(table), ElementsAre(1, 3));
}

// Delete during Edit deletes the stored row with ID 1, so the typed 100 is lost. During Append it
// only drops the pending row.
TEST_F(People, DeleteWhileEditingDiscardsTheEditWhileInsertingCancels) {
    table.SetRecNo(1);
    table.Edit();
    table.FieldByName("ID").SetAsInteger(100);
    table.Delete();
    EXPECT_THAT(VisibleIds(table), ElementsAre(2, 3, 4));
    table.Append();
    table.FieldByName("ID").SetAsInteger(5);
    table.Delete();
    EXPECT_THAT(VisibleIds(table), ElementsAre(2, 3, 4));
}

// Eof stays false until the last row goes, so this loop ends with the table empty and Bof set as
// well.
TEST_F(People, DeletingEveryRowInALoopEndsEmpty) {
    table.First();
    while (!table.Eof())
        table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Bof());
}

// Setting a value while browsing throws, and the message names the field.
TEST_F(People, ValuesCannotBeSetWhileBrowsing) {
    try {
        table.FieldByName("NAME").SetAsString("x");
        FAIL();
    } catch (const VxError& error) {
        EXPECT_THAT(error.what(), HasSubstr("NAME"));
    }
}

// Post throws on a required Null field, quoting its display label, and the table stays in Insert.
// First also tries to post and fails the same way. Filling the field lets Post succeed, giving
// five rows.
TEST_F(People, RequiredFieldLeftNullFailsPostNamingItAndStaysInEdit) {
    table.FieldByName("AMOUNT").SetRequired(true);
    table.FieldByName("AMOUNT").SetDisplayLabel("金额");
    table.Append();
    table.FieldByName("ID").SetAsInteger(5);
    try {
        table.Post();
        FAIL();
    } catch (const VxError& error) {
        EXPECT_THAT(error.what(), HasSubstr("金额"));
    }
    EXPECT_EQ(table.State(), TableState::Insert);
    // Moving away must not lose the row either: the post fails the same way.
    EXPECT_THROW(table.First(), VxError);
    table.FieldByName("AMOUNT").SetAsString("1.5");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 5);
}

// beforePost runs before the required check, so a handler can fill the field and the post
// succeeds.
TEST_F(People, BeforePostMayFillARequiredField) {
    table.FieldByName("AMOUNT").SetRequired(true);
    table.Handlers().beforePost = [](MemTable& t) {
        if (t.FieldByName("AMOUNT").IsNull())
            t.FieldByName("AMOUNT").SetAsCurrency(Currency::FromInt(0));
    };
    table.Append();
    table.FieldByName("ID").SetAsInteger(5);
    EXPECT_NO_THROW(table.Post());
}

// A read-only field refuses writes even in Edit, and the error names it.
// SetWriteReadOnlyFields(true) lifts this for the whole table.
TEST_F(People, ReadOnlyFieldRefusesWritesUnlessTheTableAllowsThem) {
    table.FieldByName("ID").SetReadOnly(true);
    table.Edit();
    try {
        table.FieldByName("ID").SetAsInteger(7);
        FAIL();
    } catch (const VxError& error) {
        EXPECT_THAT(error.what(), HasSubstr("ID"));
    }
    table.SetWriteReadOnlyFields(true);
    table.FieldByName("ID").SetAsInteger(7);
    table.Post();
    EXPECT_EQ(Id(), 7);
}

// The required check skips read-only fields, so a Null field that is both required and read-only
// posts without error.
TEST_F(People, RequiredReadOnlyFieldIsNotChecked) {
    // The user cannot fill a read-only field, so the original did not insist on it.
    table.FieldByName("AMOUNT").SetRequired(true);
    table.FieldByName("AMOUNT").SetReadOnly(true);
    table.Append();
    table.FieldByName("ID").SetAsInteger(5);
    EXPECT_NO_THROW(table.Post());
}

// Duplicate detection and lookup are both case-blind. FindField returns nullptr for a missing
// name, while FieldByName throws naming it. While the table is open, fields cannot be added or
// cleared, but attributes can change.
TEST(Structure, FieldsChangeOnlyWhileClosedAndNamesAreCaseBlind) {
    MemTable table;
    test::DefinePeople(table);
    EXPECT_THROW(table.AddField("id", FieldType::Integer), VxError); // duplicate, any case
    EXPECT_EQ(&table.FieldByName("name"), &table.FieldByName("NaMe"));
    EXPECT_EQ(table.FindField("missing"), nullptr);
    try {
        table.FieldByName("MISSING");
        FAIL();
    } catch (const VxError& error) {
        EXPECT_THAT(error.what(), HasSubstr("MISSING"));
    }
    table.Open();
    EXPECT_THROW(table.AddField("EXTRA", FieldType::Integer), VxError);
    EXPECT_THROW(table.ClearFields(), VxError);
    table.FieldByName("NAME").SetDisplayLabel("姓名"); // attributes may change while open
    EXPECT_EQ(table.FieldByName("NAME").DisplayName(), "姓名");
    table.Close();
    table.AddField("EXTRA", FieldType::Integer);
    EXPECT_EQ(table.FieldCount(), 4);
}

// Open throws when there are no fields. A closed table refuses moves, appends and field reads, but
// RecordCount still returns 0.
TEST(Structure, ClosedTableRefusesWorkAndOpeningNeedsFields) {
    MemTable table;
    EXPECT_THROW(table.Open(), VxError);
    test::DefinePeople(table);
    EXPECT_THROW(table.First(), VxError);
    EXPECT_THROW(table.Append(), VxError);
    EXPECT_THROW(table.FieldByName("ID").Value(), VxError);
    EXPECT_EQ(table.RecordCount(), 0);
}

// Close discards every row, so the table reopens empty.
TEST(Structure, ClosingDiscardsTheRows) {
    MemTable table;
    test::DefinePeople(table);
    table.Open();
    AppendPeople(table, {{1, "a"}});
    table.Close();
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
}

// EmptyTable cancels the pending edit, removes every row and leaves Eof set.
TEST_F(People, EmptyTableCancelsAPendingEditAndRemovesEveryRow) {
    table.Edit();
    table.FieldByName("ID").SetAsInteger(9);
    table.EmptyTable();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.Eof());
}

// CopyStructure copies sizes and display labels but no rows, and leaves the copy closed until
// Open.
TEST_F(People, CopyStructureTakesDefinitionsButNoRows) {
    table.FieldByName("NAME").SetDisplayLabel("姓名");
    MemTable copy;
    copy.CopyStructure(table);
    EXPECT_FALSE(copy.Active());
    ASSERT_EQ(copy.FieldCount(), 3);
    EXPECT_EQ(copy.Def(1).size, 10);
    EXPECT_EQ(copy.Def(1).displayLabel, "姓名");
    copy.Open();
    EXPECT_TRUE(copy.IsEmpty());
}

} // namespace
} // namespace vx
