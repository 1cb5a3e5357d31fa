// The running sums of numeric fields: after every kind of change they must read as a pass over
// the visible rows would, the row being edited counting with its unposted values.
#include "MemTableFixtures.h"

#include "errors/VxError.h"
#include "memtable/ColumnSums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace vx {
namespace {

using test::VectorRowSource;

/// ITEM text, QTY integer, PRICE money, RATE float, BIG large integer, DAY date.
void DefineFees(MemTable& table) {
    table.AddField("ITEM", FieldType::String, 20);
    table.AddField("QTY", FieldType::Integer);
    table.AddField("PRICE", FieldType::Currency);
    table.AddField("RATE", FieldType::Float);
    table.AddField("BIG", FieldType::LargeInt);
    table.AddField("DAY", FieldType::Date);
}

// Builds a row source with the same six columns as DefineFees, so a rebuilding load can create the
// table's fields from it.
VectorRowSource FeeRows(std::vector<std::vector<Variant>> rows) {
    return VectorRowSource({{"ITEM", FieldType::String, 20},
                            {"QTY", FieldType::Integer, 0},
                            {"PRICE", FieldType::Currency, 0},
                            {"RATE", FieldType::Float, 0},
                            {"BIG", FieldType::LargeInt, 0},
                            {"DAY", FieldType::Date, 0}},
                           std::move(rows));
}

// Numeric values passed as text, such as "12.5", go through SetValue's conversion. BIG becomes
// 2^40 whenever qty is set and null when qty is null, so nulls in BIG follow those in QTY.
void SetFee(MemTable& t, const Variant& qty, const Variant& price, const Variant& rate) {
    t.FieldByName("QTY").SetValue(qty);
    t.FieldByName("PRICE").SetValue(price);
    t.FieldByName("RATE").SetValue(rate);
    t.FieldByName("BIG").SetValue(qty.IsNull() ? Variant() : Variant(std::int64_t(1) << 40));
}

/// The sums a pass over the rows the table shows gives, read through ValueAt.
ColumnSum Scan(const MemTable& table, int column) {
    // Reference sum: nulls are skipped and not counted, money is added exactly as Currency, and
    // every other type is added as a double. RecordCount and ValueAt give only the rows the filter
    // shows, so this scan reflects what the table currently displays.
    ColumnSum sum;
    sum.money = StorageKindOf(table.Def(column).type) == StorageKind::Currency;
    for (int row = 0; row < table.RecordCount(); ++row) {
        const Variant& value = table.ValueAt(row, column);
        if (value.IsNull())
            continue;
        ++sum.count;
        if (sum.money)
            sum.currency += value.AsCurrency();
        else
            sum.number += value.AsDouble();
    }
    return sum;
}

void ExpectSumsAsAScan(const MemTable& table) {
    for (const char* field : {"QTY", "PRICE", "RATE", "BIG"}) {
        SCOPED_TRACE(field);
        const int column = table.FieldIndex(field);
        const ColumnSum kept = table.SumOf(column);
        const ColumnSum scanned = Scan(table, column);
        EXPECT_EQ(kept.count, scanned.count);
        EXPECT_EQ(kept.money, scanned.money);
        EXPECT_EQ(kept.currency, scanned.currency);
        // Count, the money flag and the currency total must match exactly. Only double totals get
        // a relative tolerance, since adding in a different order can round differently.
        EXPECT_NEAR(kept.number, scanned.number, 1e-9 * (1 + std::fabs(scanned.number)));
    }
}

// One scripted change: its label feeds SCOPED_TRACE, and apply makes the change on the shared
// table.
struct Step {
    const char* what;
    std::function<void(MemTable&)> apply;
};

TEST(ColumnSums, EveryChangeKeepsTheSumsOfTheShownRows) {
    MemTable table;
    // The filter reads this flag by reference, so changing it alters which rows are visible
    // without a new SetFilter call. The table only notices once RefreshFilter runs.
    bool cheapOnly = false; // state outside the table, read by the filter
    const Step steps[] = {
        {"rebuilt from a query, nulls among the values",
         [](MemTable& t) {
             // The third row has nulls in every numeric field except BIG, so counts must differ
             // from the row count.
             auto rows =
                 FeeRows({{"挂号费", 1, Currency::FromScaled(1000), 0.1, Variant(), "2026-03-01"},
                          {"青霉素", 2, Currency::FromScaled(2001), 0.2, 5, "2026-03-02"},
                          {"床位费", Variant(), Variant(), Variant(), 7, Variant()},
                          {"检查费", 4, Currency::FromScaled(333333), 0.3, 9, "2026-03-04"}});
             t.LoadFromRowSource(rows, LoadMode::Rebuild);
         }},
        {"appended",
         [](MemTable& t) {
             t.Append();
             t.FieldByName("ITEM").SetAsString("化验费");
             SetFee(t, 3, "12.5", 1.5);
             t.Post();
         }},
        {"inserted before the second row",
         [](MemTable& t) {
             // Record numbers start at 1, and Insert places the new row before the current one.
             t.SetRecNo(2);
             t.Insert();
             SetFee(t, 6, "0.0001", -2.25);
             t.Post();
         }},
        {"edited while the edit is pending",
         [](MemTable& t) {
             // The edit is left pending, so the following check must count 100, 1000 and 10.0 in
             // place of the row's stored values. Cancel then has to bring the stored values back.
             t.SetRecNo(3);
             t.Edit();
             SetFee(t, 100, "1000", 10.0);
         }},
        {"the pending edit cancelled", [](MemTable& t) { t.Cancel(); }},
        {"edited and posted",
         [](MemTable& t) {
             t.SetRecNo(1);
             t.Edit();
             SetFee(t, 8, "7.7777", 0.7);
             t.Post();
         }},
        {"edited to nulls",
         [](MemTable& t) {
             // Setting values to null and back changes the counts as well as the totals.
             t.SetRecNo(4);
             t.Edit();
             SetFee(t, Variant(), Variant(), Variant());
             t.Post();
         }},
        {"a null edited to values",
         [](MemTable& t) {
             t.SetRecNo(4);
             t.Edit();
             SetFee(t, 5, "3.3", 0.25);
             t.Post();
         }},
        {"deleted",
         [](MemTable& t) {
             t.SetRecNo(2);
             t.Delete();
         }},
        {"deleted while editing",
         [](MemTable& t) {
             // Deleting during an edit must remove the row without leaving behind either its
             // stored values or its pending ones.
             t.Last();
             t.Edit();
             SetFee(t, 50, "50", 50.0);
             t.Delete();
         }},
        {"an insert cancelled",
         [](MemTable& t) {
             t.Append();
             SetFee(t, 9, "9", 9.0);
             t.Cancel();
         }},
        {"filtered",
         [&cheapOnly](MemTable& t) {
             // Hides rows whose price is 20 or more; rows with a null price stay visible.
             cheapOnly = true;
             t.SetFilter([&cheapOnly](const RowRef& row) {
                 return !cheapOnly || row.Value("PRICE").IsNull() ||
                        row.Value("PRICE").AsCurrency() < Currency::FromInt(20);
             });
         }},
        {"an edit the filter then hides",
         [](MemTable& t) {
             // The edit raises the price to 99, so the row drops out of view once it is posted.
             t.First();
             t.Edit();
             SetFee(t, 2, "99", 2.0);
             t.Post();
         }},
        {"an append the filter hides",
         [](MemTable& t) {
             t.Append();
             SetFee(t, 11, "500", 11.0);
             t.Post();
         }},
        {"an append the filter shows",
         [](MemTable& t) {
             t.Append();
             SetFee(t, 12, "1.5", 12.0);
             t.Post();
         }},
        {"deleted under the filter",
         [](MemTable& t) {
             t.First();
             t.Delete();
         }},
        {"the filter's outside state changed and refreshed",
         [&cheapOnly](MemTable& t) {
             // Changing the flag by itself changes nothing in the table; RefreshFilter makes it
             // test every row again.
             cheapOnly = false;
             t.RefreshFilter();
         }},
        {"sorted", [](MemTable& t) { t.SortOn("PRICE", true); }},
        {"the filter removed", [](MemTable& t) { t.ClearFilter(); }},
        {"rows appended from a query, a bad value left null",
         [](MemTable& t) {
             auto rows = FeeRows({{"材料费", 2, "不是金额", 0.5, 1, Variant()},
                                  {"治疗费", 3, Currency::FromInt(4), 0.75, 2, Variant()}});
             // The third argument lets a value that cannot be converted be stored as null while
             // the row is still loaded.
             t.LoadFromRowSource(rows, LoadMode::Append, true);
         }},
        {"a load that fails half-way keeps the rows before it",
         [](MemTable& t) {
             auto rows = FeeRows({{"药费", 1, Currency::FromInt(1), 1.0, 1, Variant()},
                                  {"坏行", "一", Currency::FromInt(2), 2.0, 2, Variant()},
                                  {"不到", 1, Currency::FromInt(3), 3.0, 3, Variant()}});
             // The QTY text in the second row cannot become an integer, so without that argument
             // the load throws. The first row stays loaded and must be counted.
             EXPECT_THROW(t.LoadFromRowSource(rows, LoadMode::Append), VxError);
         }},
        {"emptied", [](MemTable& t) { t.EmptyTable(); }},
        {"filled again",
         [](MemTable& t) {
             t.Append();
             SetFee(t, 1, "0.1", 0.1);
             t.Post();
             t.Append();
             SetFee(t, 2, "0.2", 0.2);
             t.Post();
         }},
        {"closed", [](MemTable& t) { t.Close(); }},
        {"opened", [](MemTable& t) { t.Open(); }},
    };
    // The check runs after every step, so a failure points at the first change that broke the
    // sums.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(table);
        ExpectSumsAsAScan(table);
    }
}

// With sums switched off, the first SumOf builds them in one pass and keeps them from then on.
// Switching off and back on rebuilds them from the rows.
TEST(ColumnSums, ATableThatKeepsNoSumsMakesThemWhenFirstAskedAndKeepsThemThen) {
    MemTable table;
    table.SetKeepsSums(false);
    auto rows = FeeRows({{"挂号费", 1, Currency::FromScaled(1000), 0.1, 3, "2026-03-01"},
                         {"青霉素", 2, Currency::FromScaled(2001), 0.2, Variant(), "2026-03-02"},
                         {"检查费", 4, Currency::FromScaled(333333), 0.3, 9, "2026-03-04"}});
    table.LoadFromRowSource(rows, LoadMode::Rebuild);
    table.Append();
    SetFee(table, 7, "12.5", 1.5);
    table.Post();
    // Hides the row whose QTY is 2, before the delete and the edit that follow.
    table.SetFilter([](const RowRef& row) { return row.Value("QTY").AsInt() != 2; });
    table.SetRecNo(1);
    table.Delete();
    ExpectSumsAsAScan(table); // one pass, then kept
    table.SetRecNo(1);
    table.Edit();
    SetFee(table, 100, "1000", 10.0);
    ExpectSumsAsAScan(table);
    table.Post();
    // An empty function removes the filter.
    table.SetFilter({});
    ExpectSumsAsAScan(table);
    // Switched off again and back on: made anew from the rows.
    table.SetKeepsSums(false);
    table.Append();
    SetFee(table, 5, "3.3", 0.25);
    table.Post();
    table.SetKeepsSums(true);
    ExpectSumsAsAScan(table);
}

TEST(ColumnSums, ARandomSessionKeepsThemAsAScan) {
    MemTable table;
    DefineFees(table);
    table.Open();
    // A fixed seed makes any failing operation number reproducible. pick(n) gives a value from 0
    // to n-1.
    std::mt19937 random(20260314);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const auto value = [&](int scale) -> Variant {
        // Returns null one time in six; otherwise an integer from scale-500 to scale+1499.
        return pick(6) == 0 ? Variant() : Variant(pick(2000) - 500 + scale);
    };
    int threshold = 0;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE("operation " + std::to_string(i));
        switch (pick(9)) {
        case 0:
        case 1:
            table.Append();
            SetFee(table, value(0), Currency::FromScaled(pick(1000000) - 200000),
                   value(0).IsNull() ? Variant() : Variant(pick(1000) / 7.0));
            table.Post();
            break;
        case 2:
            if (table.IsEmpty())
                break;
            table.SetRecNo(1 + pick(table.RecordCount()));
            table.Insert();
            SetFee(table, value(3), Currency::FromScaled(pick(50000)), pick(100) * 0.01);
            table.Post();
            break;
        case 3:
        case 4:
            if (table.IsEmpty())
                break;
            table.SetRecNo(1 + pick(table.RecordCount()));
            table.Edit();
            SetFee(table, value(1),
                   pick(4) ? Variant(Currency::FromScaled(pick(99999))) : Variant(),
                   pick(3) ? Variant(pick(100) * 0.1) : Variant());
            // Cancel happens with chance 1/4 and post with 9/16; the remaining 3/16 leave the edit
            // pending into the next operation.
            if (pick(4) == 0)
                table.Cancel();
            else if (pick(4) != 0)
                table.Post(); // otherwise left pending: the sums show the edit
            break;
        case 5:
            if (!table.IsEmpty()) {
                table.SetRecNo(1 + pick(table.RecordCount()));
                table.Delete();
            }
            break;
        case 6:
            threshold = pick(1500) - 500;
            // The filter reads threshold by reference; case 8 raises it by 50 and refreshes, which
            // hides more rows.
            table.SetFilter([&threshold](const RowRef& row) {
                return row[1].IsNull() || row[1].AsInt() >= threshold;
            });
            break;
        case 7:
            if (pick(3) == 0)
                table.ClearFilter();
            else
                table.SortOn(pick(2) ? "RATE" : "QTY", pick(2) == 0);
            break;
        case 8:
            threshold += 50;
            table.RefreshFilter();
            break;
        }
        ExpectSumsAsAScan(table);
        // Stops at the first failure so one broken sum does not repeat across the remaining
        // operations.
        if (HasFailure())
            return;
    }
}

TEST(ColumnSums, MoneyIsExactAndWrapsBackWhenTheTotalFits) {
    MemTable table;
    DefineFees(table);
    table.Open();
    const int price = table.FieldIndex("PRICE");
    for (const char* amount : {"0.1", "0.2", "0.0003"}) {
        table.Append();
        table.FieldByName("PRICE").SetAsString(amount);
        table.Post();
    }
    // Currency adds exactly: 0.1 + 0.2 + 0.0003 is exactly 0.3003, with no binary rounding.
    EXPECT_EQ(table.SumOf(price).currency.ToString(), "0.3003");
    // Two amounts whose sum leaves the range of money; taking one back must restore the total.
    const Currency huge = Currency::FromScaled(std::numeric_limits<std::int64_t>::max() - 10);
    for (int i = 0; i < 2; ++i) {
        table.Append();
        table.FieldByName("PRICE").SetAsCurrency(huge);
        table.Post();
    }
    table.Last();
    table.Delete();
    table.Last();
    table.Delete();
    EXPECT_EQ(table.SumOf(price).currency.ToString(), "0.3003");
    EXPECT_EQ(table.SumOf(price).count, 3);
}

TEST(ColumnSums, IntegersAreSummedExactly) {
    MemTable table;
    DefineFees(table);
    table.Open();
    const int big = table.FieldIndex("BIG");
    const auto append = [&](std::int64_t value) {
        table.Append();
        table.FieldByName("BIG").SetAsInteger(value);
        table.Post();
    };
    // 2^53 + 1 is no double: summed as doubles, the 1s beside it would be lost.
    append((std::int64_t(1) << 53) + 1);
    append(1);
    EXPECT_EQ(table.SumOf(big).number, double((std::int64_t(1) << 53) + 2));
    // Past the range on the way, back inside at the end.
    append(std::numeric_limits<std::int64_t>::max());
    table.Last();
    table.Delete();
    EXPECT_EQ(table.SumOf(big).number, double((std::int64_t(1) << 53) + 2));
    EXPECT_EQ(table.SumOf(big).count, 2);
}

TEST(ColumnSums, NumbersTakenBackLeaveNoDriftAndInfinitiesLeaveNoTrace) {
    MemTable table;
    DefineFees(table);
    table.Open();
    const int rate = table.FieldIndex("RATE");
    const auto append = [&](double x) {
        table.Append();
        table.FieldByName("RATE").SetAsFloat(x);
        table.Post();
    };
    // Near 1e16 doubles are 2 apart, so 1e16 + 1 rounds back to 1e16. Subtracting 1e16 from a
    // plain running sum would then leave 0 instead of 1.
    append(1e16);
    append(1);
    append(std::numeric_limits<double>::infinity());
    // Removing the infinity must not leave inf - inf, which would be NaN, in the sum.
    EXPECT_TRUE(std::isinf(table.SumOf(rate).number));
    table.Last();
    table.Delete(); // the infinity
    table.First();
    table.Delete(); // 1e16: a plain running sum would have lost the 1 beside it
    EXPECT_EQ(table.SumOf(rate).number, 1.0);
    table.Delete();
    EXPECT_EQ(table.SumOf(rate).count, 0);
    EXPECT_EQ(table.SumOf(rate).number, 0.0);
    // With nothing left the sum must be +0.0, not -0.0.
    EXPECT_FALSE(std::signbit(table.SumOf(rate).number));
}

TEST(ColumnSums, OnlyNumericFieldsHaveSums) {
    MemTable table;
    DefineFees(table);
    // A closed table shows no rows, so the count is 0, yet the money flag still comes from the
    // field's type.
    EXPECT_EQ(table.SumOf(table.FieldIndex("PRICE")).count, 0); // closed: nothing shown
    EXPECT_TRUE(table.SumOf(table.FieldIndex("PRICE")).money);
    table.Open();
    for (const char* field : {"ITEM", "DAY"})
        EXPECT_THROW(table.SumOf(table.FieldIndex(field)), VxError) << field;
    EXPECT_THROW(table.SumOf(-1), VxError);
    EXPECT_THROW(table.SumOf(table.FieldCount()), VxError);
}

} // namespace
} // namespace vx
