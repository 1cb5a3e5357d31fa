// The grid widget offscreen: it follows its view, writes user actions back, paints footers
// and bands, and exports what it shows.
#include "grid/GridControl.h"
#include "grid/GridExport.h"
#include "module/widgets/grid/GridTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vx::widgets {
namespace {

// Each test gets a fresh fee table with ITEM, QTY, PRICE, AMOUNT and DAY, and a 640x300 grid with
// one view column per field, in field order.
class GridControlTest : public testing::Test {
protected:
    void SetUp() override {
        test::EnsureQtApplication();
        test::FillFees(table);
        grid = std::make_unique<GridControl>();
        grid->resize(640, 300);
        grid->SetDataSet(&table);
        // Columns must exist before the tests look them up, because Col dereferences the
        // ColumnByField result without a check.
        grid->View().CreateAllColumns();
    }
    GridView& View() { return grid->View(); }
    GridColumn& Col(const char* field) { return *View().ColumnByField(field); }
    QHeaderView* Header() { return grid->TableView()->horizontalHeader(); }
    std::string Path(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }

    MemTable table;
    std::unique_ptr<GridControl> grid;
    // QTemporaryDir removes its folder and the exported files when it is destroyed.
    QTemporaryDir dir;
};

TEST_F(GridControlTest, TheTableFollowsTheView) {
    Col("QTY").visible = false;
    Col("PRICE").width = 123;
    View().SetColumnIndex(Col("DAY"), 0); // announces the change
    // Source column 1 is QTY and 2 is PRICE. Moving DAY (source 4) to the front shifts ITEM to
    // visual position 1.
    EXPECT_TRUE(grid->TableView()->isColumnHidden(1));
    EXPECT_EQ(Header()->sectionSize(2), 123);
    EXPECT_EQ(Header()->visualIndex(4), 0);
    EXPECT_EQ(Header()->visualIndex(0), 1);
    // Header text comes from the field's display label, not its name.
    EXPECT_EQ(grid->DisplayModel().headerData(0, Qt::Horizontal).toString().toStdString(), "项目");
}

TEST_F(GridControlTest, UserResizeMoveAndSortGoBackIntoTheView) {
    // Resizing through the header writes the width back into the ITEM column.
    Header()->resizeSection(0, 150);
    EXPECT_EQ(Col("ITEM").width, 150);
    // After the drag the view's column order changes, while logical section 3 still means AMOUNT
    // in the header.
    Header()->moveSection(Header()->visualIndex(3), 0); // drag AMOUNT to the front
    EXPECT_EQ(View().Column(0).fieldName, "AMOUNT");
    EXPECT_EQ(View().Column(1).fieldName, "ITEM");
    // Clicking AMOUNT's section sorts by view column 0, where AMOUNT now sits, and the first click
    // sorts ascending.
    emit Header()->sectionClicked(3);
    EXPECT_EQ(View().SortColumn(), 0);
    EXPECT_EQ(grid->DisplayModel().SourceRow(0), 0); // rows 0 and 1 tie at 0.2: stable
    // A second click flips the order to descending, which puts row 3 with 233.3331 first.
    emit Header()->sectionClicked(3);
    EXPECT_EQ(View().SortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid->DisplayModel().SourceRow(0), 3);
    // QTY's header section is logical index 1.
    Col("QTY").sorting = false;
    emit Header()->sectionClicked(1);
    EXPECT_EQ(View().SortColumn(), 0); // a column that may not sort leaves the order alone
}

TEST_F(GridControlTest, IndicatorFooterBandsAndGroupBoxShowWhenSwitchedOn) {
    // Shown so that isVisible reflects the widget flags. With default options the row indicator,
    // footer and band header are hidden.
    grid->show();
    EXPECT_FALSE(grid->TableView()->verticalHeader()->isVisible());
    EXPECT_FALSE(grid->Footer()->isVisible());
    EXPECT_FALSE(grid->BandHeader()->isVisible());
    View().Options().rowNumbers = true;
    View().Options().footer = true;
    View().Options().groupByBox = true;
    View().AddFooterItem(Col("AMOUNT"), SummaryKind::Sum, QStringLiteral("合计(0.######)"));
    // AddBand returns the band that ITEM is assigned to.
    Col("ITEM").band = View().AddBand(QStringLiteral("费用"));
    EXPECT_TRUE(grid->TableView()->verticalHeader()->isVisible());
    // Row numbers count from 1, so the vertical header of row 2 reads 3.
    EXPECT_EQ(grid->DisplayModel().headerData(2, Qt::Vertical).toInt(), 3);
    EXPECT_TRUE(grid->Footer()->isVisible());
    EXPECT_TRUE(grid->BandHeader()->isVisible());
    EXPECT_TRUE(grid->GroupBox()->isVisible());
    // Grouping by ITEM takes effect on RefreshGroups, and the group box then lists the column's
    // label.
    Col("ITEM").groupIndex = 0;
    View().RefreshGroups();
    EXPECT_TRUE(grid->TableView()->isColumnHidden(0)); // shown in the group rows instead
    EXPECT_EQ(grid->GroupBox()->text().toStdString(), "分组: 项目");
    // Grabbing paints the whole widget offscreen with the footer, bands and groups active.
    const QImage picture = grid->grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST_F(GridControlTest, ExcelExportHoldsShownColumnsRowsAndTotals) {
    // With QTY hidden, the exported columns shift left: A is ITEM, B is PRICE, C is AMOUNT and D
    // is DAY.
    Col("QTY").visible = false;
    View().Options().footer = true;
    View().AddFooterItem(Col("AMOUNT"), SummaryKind::Sum, QStringLiteral("合计(0.######)"));
    View().AddFooterItem(Col("ITEM"), SummaryKind::Count, QStringLiteral("共(0)条"));
    // Passing the display model makes the export follow its descending AMOUNT order.
    View().SetSort(View().IndexOf(Col("AMOUNT")), Qt::DescendingOrder);
    const std::string file = Path("fees.xlsx");
    // Row 1 holds the headers, rows 2 to 5 the four fee rows and row 6 the footer, with nothing
    // after it.
    ExportGridView(View(), &grid->DisplayModel(), file, ExportKind::Excel);
    const auto cells = test::XlsxCells(file);
    EXPECT_EQ(cells.at("A1"), "项目");
    EXPECT_EQ(cells.at("B1"), "单价");
    EXPECT_EQ(cells.at("C1"), "金额");
    EXPECT_EQ(cells.at("D1"), "日期");
    EXPECT_EQ(cells.at("A2"), "床位费");   // the biggest amount first
    EXPECT_EQ(cells.at("C2"), "233.3331"); // a number, not a text
    EXPECT_EQ(cells.at("D2"), "2026-02-28");
    // The count covers all 4 fee rows.
    EXPECT_EQ(cells.at("A6"), "共(4)条");
    // 0.2 + 0.2 + 0.3 + 233.3331 = 234.0331, which comes out exact as a currency sum.
    EXPECT_EQ(cells.at("C6"), "合计(234.0331)");
    EXPECT_EQ(cells.count("A7"), 0u);
}

TEST_F(GridControlTest, TextFormatsQuoteAndEscape) {
    // The first row's ITEM gets a comma, quotes and angle brackets, so the escaping of every
    // format is exercised.
    table.First();
    table.Edit();
    table.FieldByName("ITEM").SetAsString("a,\"b\"<c>");
    table.Post();
    // Without a header, the first line of the CSV and text output is the edited data row.
    View().Options().header = false;
    // A null model exports in the table's own order, which keeps the edited row first.
    ExportGridView(View(), nullptr, Path("f.csv"), ExportKind::Csv);
    ExportGridView(View(), nullptr, Path("f.html"), ExportKind::Html);
    ExportGridView(View(), nullptr, Path("f.xml"), ExportKind::Xml);
    ExportGridView(View(), nullptr, Path("f.txt"), ExportKind::Text);
    auto read = [&](const char* name) {
        QFile file(QString::fromStdString(Path(name)));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).toStdString();
    };
    // CSV wraps the field in quotes and doubles the inner quotes. HTML escapes quotes and
    // brackets, XML escapes only the brackets, and text uses CSV quoting with tabs between fields.
    EXPECT_EQ(read("f.csv").substr(0, read("f.csv").find('\n')),
              "\"a,\"\"b\"\"<c>\",2,0.1,0.2,2026-03-01");
    EXPECT_NE(read("f.html").find("<td>a,&quot;b&quot;&lt;c&gt;</td>"), std::string::npos);
    EXPECT_NE(read("f.xml").find("<Cell>a,\"b\"&lt;c&gt;</Cell>"), std::string::npos);
    EXPECT_EQ(read("f.txt").substr(0, read("f.txt").find('\n')),
              "\"a,\"\"b\"\"<c>\"\t2\t0.1\t0.2\t2026-03-01");
}

TEST_F(GridControlTest, AnExportThatCannotBeWrittenSaysWhy) {
    // The parent folders do not exist, so the export throws instead of writing nothing.
    EXPECT_THROW(ExportGridView(View(), nullptr, Path("missing/dir/f.xlsx"), ExportKind::Excel),
                 std::exception);
    EXPECT_THROW(ExportGridView(View(), nullptr, Path("missing/dir/f.csv"), ExportKind::Csv),
                 std::exception);
}

} // namespace
} // namespace vx::widgets

namespace vx::widgets {
namespace {

// A window opens its grids before their tables are loaded: the clerk still sees the columns.
TEST(GridControlUnloadedTest, ShowsItsColumnsBeforeTheTableHasFieldsThenTheData) {
    test::EnsureQtApplication();
    MemTable table;
    GridControl grid;
    grid.SetDataSet(&table);
    // Columns are added by field name while the table has no fields yet.
    grid.View().AddColumn("VAA03", QStringLiteral("门诊号"));
    grid.View().AddColumn("VAA05", QStringLiteral("姓名"));
    // NotifyChanged makes the grid rebuild from the two added columns, which the model then shows
    // with no rows.
    grid.View().NotifyChanged();
    GridProxyModel& shown = grid.DisplayModel();
    ASSERT_EQ(shown.columnCount(), 2);
    EXPECT_EQ(shown.rowCount(), 0);
    EXPECT_EQ(shown.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));

    // VAA01 exists in the table but not in the view, and the table's field order differs from the
    // view's.
    table.AddField("VAA01", FieldType::Integer);
    table.AddField("VAA05", FieldType::String, 32);
    table.AddField("VAA03", FieldType::String, 20);
    table.Open();
    table.Append();
    table.FieldByName("VAA05").SetAsString("王建国");
    table.FieldByName("VAA03").SetAsString("MZ000015");
    table.Post();
    // Once fields exist, the model's columns follow the table: VAA01, VAA05, VAA03. VAA05
    // therefore sits at column 1 and holds the appended row, and column 0 is hidden.
    ASSERT_EQ(shown.columnCount(), 3);
    ASSERT_EQ(shown.rowCount(), 1);
    EXPECT_EQ(shown.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(shown.index(0, 1).data().toString(), QStringLiteral("王建国"));
    EXPECT_TRUE(grid.TableView()->isColumnHidden(0)) << "VAA01 has no grid column";
}

} // namespace
} // namespace vx::widgets
