// The six handlers (order, stopping, suspension) and what observers are told.
#include "MemTableFixtures.h"

#include "errors/VxError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vx {
namespace {

using test::AppendPeople;
using test::VisibleIds;
using testing::ElementsAre;
using testing::IsEmpty;

// Three posted rows with IDs 1 to 3 and the cursor on the first. The log is attached only after
// they are added, so the setup's Append and Post calls are not recorded.
class Handlers : public testing::Test {
protected:
    void SetUp() override {
        test::DefinePeople(table);
        table.Open();
        AppendPeople(table, {{1, "a"}, {2, "b"}, {3, "c"}});
        table.First();
        log.Attach(table);
    }

    MemTable table;
    test::HandlerLog log;
};

// One operation and the exact ordered handler names it must produce; name becomes the test name's
// suffix.
struct OrderCase {
    const char* name;
    void (*act)(MemTable&);
    std::vector<std::string> expected;
};

class HandlerOrder : public Handlers, public testing::WithParamInterface<OrderCase> {};

// Runs the action from the fixture state (browse, first row) and compares the whole ordered log.
TEST_P(HandlerOrder, FollowsTheOriginal) {
    GetParam().act(table);
    EXPECT_EQ(log.Take(), GetParam().expected);
}

// NextPastTheEnd logs a pair for Last, then only BeforeScroll for the Next that cannot move. A
// modified edit is posted before the scroll, while Append scrolls to the new row first and posts
// later. Cancelling an insert scrolls back. Cancelling an edit, a Locate that misses, SetRecNo to
// the current row and SortOn fire nothing. Delete places BeforeScroll between BeforeDelete and
// AfterDelete.
INSTANTIATE_TEST_SUITE_P(
    Operations, HandlerOrder,
    testing::Values(
        OrderCase{"Next", [](MemTable& t) { t.Next(); }, {"BeforeScroll", "AfterScroll"}},
        OrderCase{"NextPastTheEnd",
                  [](MemTable& t) {
                      t.Last();
                      t.Next();
                  },
                  {"BeforeScroll", "AfterScroll", "BeforeScroll"}},
        OrderCase{"NextPostsAnEdit",
                  [](MemTable& t) {
                      t.Edit();
                      t.FieldByName("NAME").SetAsString("x");
                      t.Next();
                  },
                  {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        OrderCase{"AppendAndPost",
                  [](MemTable& t) {
                      t.Append();
                      t.FieldByName("ID").SetAsInteger(4);
                      t.Post();
                  },
                  {"BeforeScroll", "AfterScroll", "BeforePost", "AfterPost"}},
        OrderCase{"CancelInsert",
                  [](MemTable& t) {
                      t.Insert();
                      t.Cancel();
                  },
                  {"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}},
        OrderCase{"CancelEdit",
                  [](MemTable& t) {
                      t.Edit();
                      t.Cancel();
                  },
                  {}},
        OrderCase{"Delete",
                  [](MemTable& t) { t.Delete(); },
                  {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        OrderCase{
            "LocateFound", [](MemTable& t) { t.Locate("ID", 3); }, {"BeforeScroll", "AfterScroll"}},
        OrderCase{"LocateMissing", [](MemTable& t) { t.Locate("ID", 30); }, {}},
        OrderCase{"SetRecNoSameRow", [](MemTable& t) { t.SetRecNo(1); }, {}},
        OrderCase{"Sort", [](MemTable& t) { t.SortOn("ID", true); }, {}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A throwing beforeDelete aborts the delete: the exception reaches the caller and all three rows
// remain.
TEST_F(Handlers, ThrowingBeforeDeleteKeepsTheRow) {
    table.Handlers().beforeDelete = [](MemTable&) { throw VxError("不能删除"); };
    EXPECT_THROW(table.Delete(), VxError);
    EXPECT_EQ(table.RecordCount(), 3);
}

// A throwing beforePost leaves the table in Edit with the typed value still in the buffer, so the
// caller can correct it and post again.
TEST_F(Handlers, ThrowingBeforePostKeepsEditing) {
    table.Handlers().beforePost = [](MemTable&) { throw VxError("不能保存"); };
    table.Edit();
    table.FieldByName("NAME").SetAsString("x");
    EXPECT_THROW(table.Post(), VxError);
    EXPECT_EQ(table.State(), TableState::Edit);
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "x");
}

TEST_F(Handlers, CanBeSavedClearedAndPutBack) {
    // Handlers() returns a reference, so copying it saves all six callbacks, assigning {} clears
    // them, and assigning the copy puts them back.
    const MemTableHandlers saved = table.Handlers();
    table.Handlers() = {};
    table.Next();
    table.Edit();
    table.FieldByName("NAME").SetAsString("x");
    table.Post();
    EXPECT_THAT(log.Take(), IsEmpty());
    table.Handlers() = saved;
    table.Next();
    EXPECT_THAT(log.Take(), ElementsAre("BeforeScroll", "AfterScroll"));
}

TEST_F(Handlers, AHandlerMayClearHandlersWhileRunning) {
    // Replacing every handler from inside afterScroll is tolerated. The first Next logs
    // BeforeScroll and then clears the handlers, so the second Next logs nothing.
    table.Handlers().afterScroll = [](MemTable& t) { t.Handlers() = {}; };
    table.Next();
    table.Next();
    EXPECT_THAT(log.Take(), ElementsAre("BeforeScroll"));
}

// The observer is added after the setup rows, so their inserts are not logged. TearDown removes it
// because members are destroyed in reverse order, which destroys observer before table, and the
// table tells its observers when it goes.
class Observed : public testing::Test {
protected:
    void SetUp() override {
        test::DefinePeople(table);
        table.Open();
        AppendPeople(table, {{1, "a"}, {2, "b"}, {3, "c"}});
        table.First();
        table.AddObserver(&observer);
    }
    void TearDown() override { table.RemoveObserver(&observer); }

    MemTable table;
    test::ObserverLog observer;
};

// While the appended row is pending, nothing is sent. Post announces it at zero-based index 3,
// after rows 0 to 2, with count 1, then reports row 3 as current.
TEST_F(Observed, PostedAppendIsAnnouncedAroundTheInsert) {
    table.Append();
    table.FieldByName("ID").SetAsInteger(4);
    EXPECT_THAT(observer.Take(), IsEmpty()); // the pending row is not shown yet
    table.Post();
    EXPECT_THAT(observer.Take(), ElementsAre("before insert 3+1", "insert 3+1", "current 3"));
}

// The inserted row takes index 0, the same as the old current row, yet CurrentRowChanged is still
// sent.
TEST_F(Observed, InsertBeforeTheCurrentRowKeepsTheRowNumberButTellsItAgain) {
    table.Insert();
    table.FieldByName("ID").SetAsInteger(0);
    table.Post();
    EXPECT_THAT(observer.Take(), ElementsAre("before insert 0+1", "insert 0+1", "current 0"));
}

// Moves to index 1 and discards that event first. SetAsString reports row 1, column 1 (NAME), and
// Post reports column -1 for the whole row.
TEST_F(Observed, EditingTellsEachValueAndThePostedRow) {
    table.Next();
    observer.Take();
    table.Edit();
    table.FieldByName("NAME").SetAsString("x");
    table.Post();
    EXPECT_THAT(observer.Take(), ElementsAre("changed 1:1", "changed 1:-1"));
}

// ValueAt reads the edit buffer while editing and the stored row after Cancel; Cancel reports the
// row with column -1.
TEST_F(Observed, ViewsSeeTheEditBufferAndTheOldRowAfterCancel) {
    table.Edit();
    table.FieldByName("NAME").SetAsString("x");
    EXPECT_EQ(table.ValueAt(0, 1).AsText(), "x");
    table.Cancel();
    EXPECT_EQ(table.ValueAt(0, 1).AsText(), "a");
    EXPECT_THAT(observer.Take(), ElementsAre("changed 0:1", "changed 0:-1"));
}

// The overriding observer reads the row inside RowsAboutToBeRemoved, before removal, and sees "b"
// at index 1. Afterwards the current index stays 1, which is now the next row.
TEST_F(Observed, DeleteIsAnnouncedAndTheOldRowIsStillReadableBeforehand) {
    struct Reader final : test::ObserverLog {
        MemTable* table = nullptr;
        std::string seen;
        void RowsAboutToBeRemoved(int first, int count) override {
            seen = table->ValueAt(first, 1).AsText();
            ObserverLog::RowsAboutToBeRemoved(first, count);
        }
    } reader;
    reader.table = &table;
    table.AddObserver(&reader);
    table.Next();
    reader.Take();
    table.Delete();
    EXPECT_EQ(reader.seen, "b");
    EXPECT_THAT(reader.Take(), ElementsAre("before remove 1+1", "remove 1+1", "current 1"));
    // reader is a local of this test body while table outlives it, so it must be removed before
    // the test ends.
    table.RemoveObserver(&reader);
}

// Only real moves are reported: Next from 0 to 1, Last to 2, and nothing for the Next already at
// the end.
TEST_F(Observed, NavigationTellsOnlyRealMoves) {
    table.Next();
    table.Last();
    table.Next(); // at the end already
    EXPECT_THAT(observer.Take(), ElementsAre("current 1", "current 2"));
}

// DisableControls nests: after two calls, one EnableControls still holds events back. The second
// sends a single reset and the current row in place of the append, post and delete events.
TEST_F(Observed, DisabledControlsHoldEverythingBackForOneReset) {
    table.DisableControls();
    table.DisableControls();
    AppendPeople(table, {{4, "d"}, {5, "e"}});
    table.First();
    table.Delete();
    table.EnableControls();
    EXPECT_THAT(observer.Take(), IsEmpty());
    table.EnableControls();
    EXPECT_THAT(observer.Take(), ElementsAre("before reset", "reset", "current 0"));
    EXPECT_FALSE(table.ControlsDisabled());
}

// If nothing but moves happened while disabled, only the final current row is sent, with no reset.
// The loop ends at index 2 because Eof leaves the cursor on the last row.
TEST_F(Observed, DisabledControlsWhileOnlyMovingSendOnlyTheNewRow) {
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) {
    }
    table.EnableControls();
    EXPECT_THAT(observer.Take(), ElementsAre("current 2"));
}

// SetRecNo is 1-based, so 2 selects ID 2. Both the sort and the filter send a reset and keep the
// cursor on that row, as the ID check confirms.
TEST_F(Observed, SortAndFilterResetAndKeepTheCurrentRow) {
    table.SetRecNo(2);
    observer.Take();
    table.SortOn("ID", true);
    EXPECT_THAT(observer.Take(), ElementsAre("before reset", "reset", "current 1"));
    table.SetFilter([](const RowRef& row) { return row.Value("ID").AsInt() >= 2; });
    EXPECT_THAT(observer.Take(), ElementsAre("before reset", "reset", "current 1"));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
}

// Destroying the table calls TableDestroyed on its observers. watcher outlives the inner scope, so
// the flag can be read afterwards.
TEST(ObserverLifetime, IsToldWhenTheTableGoes) {
    struct Watcher final : IMemTableObserver {
        bool gone = false;
        void TableDestroyed() override { gone = true; }
    } watcher;
    {
        MemTable table;
        table.AddObserver(&watcher);
    }
    EXPECT_TRUE(watcher.gone);
}

} // namespace
} // namespace vx
