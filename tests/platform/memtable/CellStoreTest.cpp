// Chunked cell storage: rows keep their values while the first chunk grows and later chunks
// (mapped ones included) are added.
#include "memtable/CellStore.h"
#include "memtable/MemTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(CellStore, RowsSurviveGrowthAcrossChunks) {
    // 2,000 values a row make chunks of 64 rows (5 MB each, so they are mapped); 200 rows
    // grow the first chunk from 16 rows and then add three more chunks.
    constexpr std::size_t width = 2000;
    CellStore store;
    store.Reset(width);
    for (std::uint32_t row = 0; row < 200; ++row) {
        ASSERT_EQ(store.AddRow(), row);
        EXPECT_TRUE(store.Row(row)[width - 1].IsNull());
        store.Row(row)[0] = Variant(int(row));
        store.Row(row)[width - 1] = Variant("row " + std::to_string(row) + " with a long tail");
    }
    for (std::uint32_t row = 0; row < 200; ++row) {
        ASSERT_EQ(store.Row(row)[0].AsInt(), int(row));
        ASSERT_EQ(store.Row(row)[width - 1].AsText(),
                  "row " + std::to_string(row) + " with a long tail");
    }
    store.Reset(3);
    EXPECT_EQ(store.RowCount(), 0u);
    store.AddRow();
    EXPECT_TRUE(store.Row(0)[2].IsNull());
}

TEST(CellStore, ATableBeyondOneChunkSortsFiltersAndDeletes) {
    // One integer field: 65,536 rows a chunk, so 70,000 rows need two.
    MemTable table;
    table.AddField("N", FieldType::Integer);
    table.Open();
    table.DisableControls();
    for (int n = 0; n < 70000; ++n) {
        table.Append();
        table.Fields(0).SetAsInteger((n * 7919) % 70000);
        table.Post();
    }
    table.EnableControls();
    table.SortOn("N");
    for (int row = 0; row < 70000; row += 997)
        ASSERT_EQ(table.ValueAt(row, 0).AsInt(), row);
    table.SetFilter([](const RowRef& r) { return r[0].AsInt() >= 69990; });
    EXPECT_EQ(table.RecordCount(), 10);
    table.ClearFilter();
    table.Last();
    table.Delete();
    table.Append();
    table.Fields(0).SetAsInteger(-1);
    table.Post(); // reuses the freed slot in the second chunk
    EXPECT_EQ(table.RecordCount(), 70000);
    EXPECT_TRUE(table.Locate("N", -1));
    EXPECT_EQ(table.RecNo(), 70000);
}

} // namespace
} // namespace vx
