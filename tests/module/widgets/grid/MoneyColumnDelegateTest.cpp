// The money-column delegate: what a cell of a chosen column shows, through the grid as windows
// use it.
#include "grid/MoneyColumnDelegate.h"
#include "grid/GridControl.h"
#include "module/widgets/grid/GridTestSupport.h"

#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>

namespace vx::widgets {
namespace {

// One parameter case: the field to write, the value written, and the text the delegate must show.
// The field "what" names the case.
struct CellCase {
    const char* what;
    const char* field;
    Variant value;
    const char* shown;
};

// Lets gtest print a failing case by its description instead of by the bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.what;
}

// Each case gets a fresh table with a currency field PAID, a float field FEE, and text fields CODE
// and ITEM. The grid is built over this table only after the Qt application exists.
class MoneyColumnDelegateTest : public testing::TestWithParam<CellCase> {
protected:
    void SetUp() override {
        test::EnsureQtApplication();
        table.AddField("PAID", FieldType::Currency);
        table.AddField("FEE", FieldType::Float);
        table.AddField("CODE", FieldType::String, 10);
        table.AddField("ITEM", FieldType::String, 10);
        table.Open();
        grid = std::make_unique<GridControl>();
        grid->SetDataSet(&table);
        grid->View().CreateAllColumns();
    }

    MemTable table;
    std::unique_ptr<GridControl> grid; // after the application exists
};

TEST_P(MoneyColumnDelegateTest, ShowsTheCell) {
    const CellCase& c = GetParam();
    // Names as a window writes them: case-blind.
    auto* delegate = new MoneyColumnDelegate(table, {"paid", "Fee", "CODE"}, grid->TableView());
    grid->TableView()->setItemDelegate(delegate);
    table.Append();
    table.FieldByName("ITEM").SetAsString("挂号费");
    table.FieldByName(c.field).SetValue(c.value);
    table.Post();
    // The model column comes from the view column bound to the field, through its sourceColumn.
    const QModelIndex index =
        grid->TableView()->model()->index(0, grid->View().ColumnByField(c.field)->sourceColumn);
    EXPECT_EQ(delegate->Text(index).toStdString(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MoneyColumnDelegateTest,
    testing::Values(CellCase{"two decimals added", "PAID", Currency::FromScaled(125000), "12.50"},
                    CellCase{"a whole amount", "PAID", Currency::FromInt(3), "3.00"},
                    CellCase{"four decimals kept", "PAID", Currency::FromScaled(1), "0.0001"},
                    CellCase{"three decimals kept", "PAID", Currency::FromScaled(12340), "1.234"},
                    CellCase{"a negative amount", "PAID", Currency::FromScaled(-5000), "-0.50"},
                    CellCase{"null stays empty", "PAID", Variant(), ""},
                    CellCase{"a float column", "FEE", 7.25, "7.25"},
                    CellCase{"a whole float", "FEE", 2.0, "2.00"},
                    CellCase{"an amount kept as text", "CODE", "12.5", "12.50"},
                    CellCase{"a text that is no amount", "CODE", "免费", "免费"},
                    CellCase{"blanks show nothing", "CODE", "   ", ""},
                    CellCase{"a column not chosen", "ITEM", "12.5", "12.5"}),
    [](const testing::TestParamInfo<CellCase>& info) {
        std::string name; // "two decimals added" as TwoDecimalsAdded
        bool wordStart = true;
        for (const char* p = info.param.what; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (std::isalnum(c))
                name += wordStart ? char(std::toupper(c)) : char(c);
            // Any character that is not a letter or digit starts a new word and is dropped,
            // because gtest test names may hold only letters, digits and underscores.
            wordStart = !std::isalnum(c);
        }
        return name;
    });

// A model column past the table's fields has no field to check, so its text is shown unchanged
// even though it reads as an amount.
TEST(MoneyColumnDelegate, AColumnTheTableNoLongerHasShowsAsItIs) {
    test::EnsureQtApplication();
    MemTable table;
    table.AddField("PAID", FieldType::Currency);
    table.Open();
    // A model wider than the table: its second column is no field of the table.
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), QStringLiteral("12.5"));
    model.setData(model.index(0, 1), QStringLiteral("12.5"));
    MoneyColumnDelegate delegate(table, {"PAID"}, nullptr);
    EXPECT_EQ(delegate.Text(model.index(0, 0)).toStdString(), "12.50");
    EXPECT_EQ(delegate.Text(model.index(0, 1)).toStdString(), "12.5");
}

} // namespace
} // namespace vx::widgets
