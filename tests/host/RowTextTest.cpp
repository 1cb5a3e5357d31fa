/*
 * Checks the JSON and aligned-table renderings of one two-row set. The first row holds a name with
 * quotes and a positive currency; the second holds nulls and a tiny negative currency.
 */
#include "sql/RowText.h"
#include "db/RowSet.h"

#include <gtest/gtest.h>

namespace vx::host {
namespace {

db::RowSet SampleRows() {
    db::RowSet rows(
        {ColumnInfo{"ID", FieldType::Integer, 0}, ColumnInfo{"名称", FieldType::String, 20},
         ColumnInfo{"金额", FieldType::Currency, 0}, ColumnInfo{"时间", FieldType::DateTime, 0}});
    // FromScaled(125000) renders as 12.5, and FromScaled(-5) as -0.0005, so ten thousand scaled
    // units make one.
    rows.AddRow({1, "阿莫西林\"胶囊\"", Currency::FromScaled(125000),
                 DateTime::FromParts(2025, 3, 14, 9, 5)});
    rows.AddRow({22, Variant(), Currency::FromScaled(-5), Variant()});
    return rows;
}

TEST(RowTextTest, JsonKeepsTypesAndEscapesTexts) {
    db::RowSet rows = SampleRows();
    // Numbers stay unquoted, nulls become null, the time becomes quoted text, and inner quotes are
    // escaped.
    EXPECT_EQ(RowsAsJson(rows),
              "{\"rows\":[{\"ID\":1,\"名称\":\"阿莫西林\\\"胶囊\\\"\",\"金额\":12.5,"
              "\"时间\":\"2025-03-14 09:05:00\"},"
              "{\"ID\":22,\"名称\":null,\"金额\":-0.0005,\"时间\":null}]}");
}

TEST(RowTextTest, TableAlignsChineseByDisplayWidth) {
    db::RowSet rows = SampleRows();
    const std::string table = RowsAsTable(rows);
    EXPECT_NE(table.find("ID | 名称           | 金额    | 时间\n"), std::string::npos) << table;
    EXPECT_NE(table.find("22 | NULL           | -0.0005 | NULL\n"), std::string::npos) << table;
    EXPECT_NE(table.find("(2 行)"), std::string::npos);
    // A Chinese character counts two columns, so "a中b" is 1 + 2 + 1 = 4.
    EXPECT_EQ(DisplayWidth("a中b"), 4u);
}

} // namespace
} // namespace vx::host
