// The grid's state without pixels: totals, bands, automatic widths, sorting and grouping of
// the shown rows.
#include "grid/GridView.h"
#include "grid/GridProxyModel.h"
#include "grid/SummaryFormat.h"
#include "memtable/FieldDef.h"
#include "module/widgets/grid/GridTestSupport.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vx::widgets {
namespace {

class GridOverFees : public testing::Test {
protected:
    void SetUp() override {
        test::FillFees(table);
        view.SetDataSet(&table);
        view.CreateAllColumns();
    }
    // Looks a column up by field name; the tests spell names in any case, as the fixture's lookups
    // match without regard to case.
    GridColumn& Col(const char* field) { return *view.ColumnByField(field); }
    // Adds a footer item and reads the text of the item just added, the last one in FooterItems.
    // The default pattern shows up to six decimals and drops trailing zeros, so an average of 3.25
    // reads "3.25" and a maximum of 7 reads "7".
    QString Total(const char* field, SummaryKind kind, const char* format = "0.######") {
        view.AddFooterItem(Col(field), kind, QString::fromUtf8(format));
        return view.FooterText(view.FooterItems().back());
    }

    MemTable table;
    GridView view;
};

// The fee table gives five columns; the caption of the first column comes from its field's display
// label, not from the field name.
TEST_F(GridOverFees, ColumnsTakeTheFieldsLabels) {
    ASSERT_EQ(view.ColumnCount(), 5);
    EXPECT_EQ(view.Column(0).caption.toStdString(), "项目");
    EXPECT_EQ(Col("amount").sourceColumn, 3); // field names are case-blind
}

// Each call adds a new footer item and reads only that item, so items added earlier do not change
// what a later line reads. Text around the number pattern is kept and only the pattern is
// replaced, as in 合计(234.0331).
TEST_F(GridOverFees, TotalsOfEveryKind) {
    EXPECT_EQ(Total("AMOUNT", SummaryKind::Sum, "合计(0.######)").toStdString(), "合计(234.0331)");
    EXPECT_EQ(Total("PRICE", SummaryKind::Sum).toStdString(), "33.7333"); // exact money
    EXPECT_EQ(Total("QTY", SummaryKind::Average).toStdString(), "3.25");
    EXPECT_EQ(Total("QTY", SummaryKind::Max).toStdString(), "7");
    EXPECT_EQ(Total("AMOUNT", SummaryKind::Min, "最小值(0.######)").toStdString(), "最小值(0.2)");
    // Max on a date column shows the latest day as text rather than as a number.
    EXPECT_EQ(Total("DAY", SummaryKind::Max).toStdString(), "2026-03-03");
    // Count works on a text column and counts the four rows.
    EXPECT_EQ(Total("ITEM", SummaryKind::Count, "共(0)条").toStdString(), "共(4)条");
    EXPECT_EQ(Total("ITEM", SummaryKind::Sum).toStdString(), ""); // texts have no sum
    EXPECT_EQ(Total("ITEM", SummaryKind::None).toStdString(), "");
}

// A window's text under a column (a paging line) is replaced, not stacked, and outlives the
// summaries a layout clears and sets anew.
TEST_F(GridOverFees, AFooterTextIsReplacedAndSurvivesClearedSummaries) {
    view.AddFooterItem(Col("ITEM"), SummaryKind::Count, "共0条");
    // The second text for the same column takes the place of the first, so the list holds one
    // entry.
    view.SetFooterText(Col("AMOUNT"), "页码:1/2");
    view.SetFooterText(Col("AMOUNT"), "页码:2/2");
    ASSERT_EQ(view.FooterTexts(Col("AMOUNT")), std::vector<QString>{"页码:2/2"});
    // Only summary items are cleared: the count under ITEM goes and the paging text under AMOUNT
    // stays.
    view.ClearFooterItems();
    EXPECT_TRUE(view.FooterTexts(Col("ITEM")).empty());
    EXPECT_EQ(view.FooterTexts(Col("AMOUNT")), std::vector<QString>{"页码:2/2"});
}

// The totals are read again after a posted edit and after a filter. The edit raises the first
// amount from 0.2 to 1.0001, so the sum grows by 0.8001 (234.0331 to 234.8332). The filter then
// leaves only the 青霉素 rows, whose sum of 1.3001 includes the edited value.
TEST_F(GridOverFees, TotalsFollowEditsAndTheFilter) {
    view.AddFooterItem(Col("AMOUNT"), SummaryKind::Sum, "0.######");
    // The item is held by reference across the steps; no item is added afterwards, so it stays the
    // same item.
    const GridSummaryItem& sum = view.FooterItems().back();
    EXPECT_EQ(view.FooterText(sum).toStdString(), "234.0331");
    table.First();
    table.Edit();
    table.FieldByName("AMOUNT").SetAsString("1.0001");
    table.Post();
    EXPECT_EQ(view.FooterText(sum).toStdString(), "234.8332");
    table.SetFilter([](const RowRef& row) { return row.Value("ITEM").AsText() == "青霉素"; });
    EXPECT_EQ(view.FooterText(sum).toStdString(), "1.3001");
}

/// A row edited, added or deleted updates the totals row by row: they must read as a full
/// computation over the table would.
struct RowStep {
    // Names the step; SCOPED_TRACE reports it when a check inside the step fails.
    const char* what;
    // Changes the table in place; each step starts from the state the previous step left.
    std::function<void(MemTable&)> apply;
};

/// What a sum, average or count must read, from a pass over the rows the table shows (the row
/// being edited with its unposted values); other items are not judged here.
std::optional<std::string> Expected(const MemTable& table, const GridSummaryItem& item) {
    // RecordCount follows the filter, so the count covers only the rows the table shows.
    if (item.kind == SummaryKind::Count)
        return FormatSummary(item.format, double(table.RecordCount())).toStdString();
    // For Max and Min there is no expected text, and the caller then accepts whatever the view
    // shows.
    if (item.kind != SummaryKind::Sum && item.kind != SummaryKind::Average)
        return std::nullopt;
    const int column = table.FieldIndex(item.column->fieldName);
    // Non-numeric fields such as DAY expect an empty sum and average, matching the rule that texts
    // have no sum.
    if (!IsNumericField(table.Def(column).type))
        return "";
    // Currency values are added in Currency so the sum stays exact; all other numeric types are
    // added as double.
    const bool money = table.Def(column).type == FieldType::Currency;
    Currency currency;
    double number = 0;
    int count = 0;
    for (int row = 0; row < table.RecordCount(); ++row) {
        const Variant& value = table.ValueAt(row, column);
        // Nulls are skipped and not counted, so the values 2, null and 4 average to 3, not 2.
        if (value.IsNull())
            continue;
        ++count;
        money ? void(currency += value.AsCurrency()) : void(number += value.AsDouble());
    }
    // A column whose values are all null, or a table with no rows, expects empty text rather than
    // 0.
    if (count == 0)
        return "";
    if (item.kind == SummaryKind::Sum)
        return (money ? FormatSummary(item.format, currency) : FormatSummary(item.format, number))
            .toStdString();
    // A money average turns the exact sum into a double before dividing by the count of non-null
    // values.
    const double average = (money ? currency.ToDouble() : number) / count;
    return FormatSummary(item.format, average).toStdString();
}

// Four fields times four kinds gives 16 items, plus one count, for 17 footer items. They are
// checked after each step and also against a recomputation from scratch.
TEST_F(GridOverFees, TotalsUpdatedRowByRowMatchAFullComputation) {
    for (const char* field : {"AMOUNT", "PRICE", "QTY", "DAY"})
        for (SummaryKind kind :
             {SummaryKind::Sum, SummaryKind::Average, SummaryKind::Max, SummaryKind::Min})
            view.AddFooterItem(Col(field), kind, "0.####");
    view.AddFooterItem(Col("ITEM"), SummaryKind::Count, "0");
    // Builds a step body that sets amount, quantity and day on the current row. It is used inside
    // Edit, Append and Insert before Post or Cancel.
    const auto setRow = [](const char* amount, int qty, const char* day) {
        return [=](MemTable& t) {
            t.FieldByName("AMOUNT").SetAsString(amount);
            t.FieldByName("QTY").SetAsInteger(qty);
            t.FieldByName("DAY").SetAsString(day);
        };
    };
    // The steps cover the cases that a running maximum or minimum can get wrong: the maximum
    // deleted, a new maximum appended, a row inserted before the maximum, nulls, a cancelled edit,
    // and an unposted edit. They also cover rows that a filter hides as they are posted, a sort,
    // an emptied table and a refill.
    const RowStep steps[] = {
        {"edit the largest amount down",
         [&](MemTable& t) {
             t.Last();
             t.Edit();
             setRow("0.05", 1, "2026-01-01")(t);
             t.Post();
         }},
        {"edit a value to null",
         [](MemTable& t) {
             t.First();
             t.Edit();
             t.FieldByName("AMOUNT").Clear();
             t.Post();
         }},
        {"append a new maximum",
         [&](MemTable& t) {
             t.Append();
             t.FieldByName("ITEM").SetAsString("新项目");
             setRow("999.9999", 9, "2026-12-31")(t);
             t.Post();
         }},
        {"insert before the maximum",
         [&](MemTable& t) {
             t.First();
             t.Insert();
             setRow("5", 2, "2025-06-01")(t);
             t.Post();
         }},
        {"delete the maximum",
         [](MemTable& t) {
             t.Last();
             t.Delete();
         }},
        {"delete the first row",
         [](MemTable& t) {
             t.First();
             t.Delete();
         }},
        {"cancel an edit",
         [&](MemTable& t) {
             t.First();
             t.Edit();
             setRow("77", 7, "2027-01-01")(t);
             t.Cancel();
         }},
        {"an edit left pending",
         [&](MemTable& t) {
             t.Last();
             t.Edit();
             setRow("12.3456", 4, "2026-05-05")(t);
         }},
        {"filter on the item",
         [](MemTable& t) {
             // Rows of 挂号费 are hidden from here on. The next two steps post 挂号费 rows that the
             // filter hides, so the totals must leave them out.
             t.SetFilter([](const RowRef& row) { return row.Value("ITEM").AsText() != "挂号费"; });
         }},
        {"an edit the filter hides",
         [&](MemTable& t) {
             t.First();
             t.Edit();
             t.FieldByName("ITEM").SetAsString("挂号费");
             setRow("40", 4, "2026-04-04")(t);
             t.Post();
         }},
        {"an append the filter hides",
         [&](MemTable& t) {
             t.Append();
             t.FieldByName("ITEM").SetAsString("挂号费");
             setRow("1000", 10, "2028-01-01")(t);
             t.Post();
         }},
        {"the filter removed", [](MemTable& t) { t.ClearFilter(); }},
        {"sorted by amount", [](MemTable& t) { t.SortOn("AMOUNT", true); }},
        {"emptied", [](MemTable& t) { t.EmptyTable(); }},
        {"one row again",
         [&](MemTable& t) {
             t.Append();
             setRow("0.1", 1, "2026-01-02")(t);
             t.Post();
         }},
    };
    const auto texts = [this] {
        std::vector<std::string> out;
        for (const auto& item : view.FooterItems())
            out.push_back(view.FooterText(item).toStdString());
        return out;
    };
    // This first read computes every total over the whole table. Reads after each step then show
    // the totals as kept up to date row by row.
    texts(); // totals computed once; from here on they are updated
    for (const RowStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(table);
        const std::vector<std::string> updated = texts();
        for (std::size_t i = 0; i < view.FooterItems().size(); ++i) {
            const auto expected = Expected(table, view.FooterItems()[i]);
            // With no expected text, value_or compares the item with itself, so Max and Min are
            // judged only by the comparison after InvalidateTotals.
            EXPECT_EQ(updated[i], expected.value_or(updated[i])) << "item " << i;
        }
        // Drops the kept totals, so texts() below computes them afresh. Equal texts show that the
        // row-by-row result matches the full computation for every item.
        view.InvalidateTotals();
        EXPECT_EQ(updated, texts());
    }
}

TEST_F(GridOverFees, BandsWithoutVisibleColumnsAreHidden) {
    const int money = view.AddBand("金额");
    const int outer = view.AddBand("费用");
    const int inner = view.AddBand("明细", outer);
    const int empty = view.AddBand("其他");
    Col("PRICE").band = money;
    Col("AMOUNT").band = money;
    Col("ITEM").band = inner;
    Col("QTY").band = empty;
    Col("QTY").visible = false;
    view.UpdateBandVisibility();
    EXPECT_TRUE(view.Band(money).visible);
    // A band counts as visible when any of its columns is visible, or any of its child bands is.
    EXPECT_TRUE(view.Band(outer).visible); // through its child band
    EXPECT_TRUE(view.Band(inner).visible);
    // The only column of this band is hidden, so the band is hidden as well.
    EXPECT_FALSE(view.Band(empty).visible);
    Col("ITEM").visible = false;
    view.UpdateBandVisibility();
    // With ITEM hidden, the inner band loses its only column, and the outer band then has no
    // visible descendant.
    EXPECT_FALSE(view.Band(outer).visible);
}

// Each text measures 10 per character. A sortable column gets 30 added to its widest text and a
// column without sorting gets 10. The widest text is taken from the caption, the measured rows, or
// the caption of a wider band.
TEST_F(GridOverFees, AutoWidthMeasuresCaptionAndTheFirstRows) {
    Col("QTY").sorting = false;
    Col("DAY").sizing = false;
    Col("DAY").width = 55;
    const int band = view.AddBand("一个很长的带区标题");
    Col("PRICE").band = band;
    view.AutoSizeColumns([](const QString& text) { return int(text.size()) * 10; });
    EXPECT_EQ(Col("ITEM").width, 3 * 10 + 30);   // "青霉素" is wider than "项目"
    EXPECT_EQ(Col("QTY").width, 2 * 10 + 10);    // no sorting: +10
    // The widest amount, "233.3331", has 8 characters, and its caption is shorter.
    EXPECT_EQ(Col("AMOUNT").width, 8 * 10 + 30); // "233.3331"
    EXPECT_EQ(Col("PRICE").width, 9 * 10 + 30);  // the band's caption counts instead
    EXPECT_EQ(Col("DAY").width, 55);             // may not be sized
}

// Between BeginUpdate and EndUpdate, the column move, the new footer item and the explicit
// NotifyChanged give a single layoutChanged signal.
TEST_F(GridOverFees, ChangesInsideAnUpdateAreAnnouncedOnce) {
    QSignalSpy spy(&view, &GridView::layoutChanged);
    view.BeginUpdate();
    view.SetColumnIndex(Col("DAY"), 0);
    view.AddFooterItem(Col("QTY"), SummaryKind::Sum, {});
    view.NotifyChanged();
    view.EndUpdate();
    EXPECT_EQ(spy.count(), 1);
    // Moving DAY to position 0 shifts ITEM, which was first, to position 1.
    EXPECT_EQ(view.Column(0).fieldName, "DAY");
    EXPECT_EQ(view.Column(1).fieldName, "ITEM");
}

// The proxy model shows the view's rows in the view's sort order, with group rows set in between.
TEST_F(GridOverFees, SortingAndGroupingOrderTheShownRows) {
    GridProxyModel rows(view);
    EXPECT_EQ(rows.rowCount(), 4);
    view.SetSort(view.IndexOf(Col("AMOUNT")), Qt::DescendingOrder);
    ASSERT_EQ(rows.rowCount(), 4);
    // Sorting amounts in descending order puts source row 3, which holds 233.3331, first.
    EXPECT_EQ(rows.SourceRow(0), 3);
    EXPECT_EQ(rows.index(0, 3).data().toString().toStdString(), "233.3331");

    view.SetSort(view.IndexOf(Col("DAY")), Qt::AscendingOrder);
    Col("ITEM").groupIndex = 0;
    view.RefreshGroups();
    // Groups by item bytes: 床位费, 挂号费, 青霉素 (UTF-8 order), days ascending inside.
    ASSERT_EQ(rows.rowCount(), 7);
    // Seven rows are four data rows plus one group row for each of the three items. The groups 床位费
    // and 挂号費 hold one row each, and 青霉素 holds two.
    EXPECT_TRUE(rows.IsGroupRow(0));
    EXPECT_EQ(rows.SourceRow(1), 3);
    EXPECT_TRUE(rows.IsGroupRow(4));
    // A group row shows the column caption, the group value and the number of rows in the group.
    EXPECT_EQ(rows.index(4, 1).data().toString().toStdString(), "项目: 青霉素 (2)");
    EXPECT_EQ(rows.SourceRow(5), 0); // 03-01
    EXPECT_EQ(rows.SourceRow(6), 2); // 03-02
    // RowOfSource is the inverse of SourceRow: source row 2 appears at proxy row 6.
    EXPECT_EQ(rows.RowOfSource(2), 6);
}

// Without a data set, the columns bind to the model's columns by position. The numeric class comes
// from the model's double values, and the sum is 1.5 + 3 + 4.5 = 9.
TEST(GridOverModel, UnboundColumnsShowModelColumnsByPosition) {
    QStandardItemModel model(3, 2);
    for (int r = 0; r < 3; ++r) {
        model.setData(model.index(r, 0), QStringLiteral("r%1").arg(r));
        model.setData(model.index(r, 1), 1.5 * (r + 1));
    }
    GridView view;
    view.SetModel(&model);
    view.CreateAllColumns();
    EXPECT_FALSE(view.DataBound());
    ASSERT_EQ(view.ColumnCount(), 2);
    EXPECT_EQ(view.ValueClassOf(view.Column(1)), ValueClass::Numeric);
    view.AddFooterItem(view.Column(1), SummaryKind::Sum, QStringLiteral("合计(0.######)"));
    EXPECT_EQ(view.FooterText(view.FooterItems().back()).toStdString(), "合计(9)");
    // Changing row 0 from 1.5 to 10 gives 10 + 3 + 4.5 = 17.5: the total follows the model's edit.
    model.setData(model.index(0, 1), 10.0);
    EXPECT_EQ(view.FooterText(view.FooterItems().back()).toStdString(), "合计(17.5)");
}

} // namespace
} // namespace vx::widgets
