/*
 * Exercises the dialog in which a clerk ticks which fee rows to upload. The fixture builds a
 * three-row in-memory table shaped like the dialog's input, with the bUpLoad tick as the last
 * field. Every test constructs the dialog over that same table, so a tick set through the grid or
 * the buttons is read back from `rows` with Ticks(). The tests cover the column layout and which
 * cell takes edits, the footer totals, the select and unselect buttons keeping the current record,
 * and the modal result of each way of closing.
 */
#include "windows/inptmanage/TfrmVxInsurance_InptSetFeeItemUpLoad.h"

#include "frame/forms/FormDisplay.h"
#include "grid/GridControl.h"
#include "memtable/MemTable.h"
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vx::test {
namespace {

using widgets::GridControl;

class FeeItemUploadTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        BindAndConnect();
        // As the window copies the fee rows set not to be uploaded: the statement's columns
        // and the tick column added last.
        rows.AddField("VAJ01", FieldType::Integer);
        rows.AddField("BBY04", FieldType::String, 20);
        rows.AddField("BBY05", FieldType::String, 128);
        rows.AddField("VAJ25", FieldType::Float);
        rows.AddField("VAJ38", FieldType::Currency);
        rows.AddField("VAJ46", FieldType::DateTime);
        rows.AddField("IAH04", FieldType::String, 20);
        rows.AddField("IAH05", FieldType::String, 128);
        rows.AddField("bUpLoad", FieldType::Boolean);
        rows.Open();
        // The amounts 12.5, 40 and 9 add up to the 61.50 the footer test expects. A default
        // Variant leaves a tick null, so only the second row starts ticked.
        const struct {
            int id;
            const char* code;
            double amount;
            Variant tick;
        } fees[] = {
            {11, "A001", 12.5, Variant()}, {12, "A002", 40, true}, {13, "A003", 9, Variant()}};
        for (const auto& f : fees) {
            rows.Append();
            rows.FieldByName("VAJ01").SetAsInteger(f.id);
            rows.FieldByName("BBY04").SetAsString(f.code);
            rows.FieldByName("BBY05").SetAsString("项目");
            rows.FieldByName("VAJ25").SetAsFloat(1);
            rows.FieldByName("VAJ38").SetAsCurrency(Currency::FromDouble(f.amount));
            rows.FieldByName("VAJ46").SetAsDateTime(DateTime::FromParts(2026, 1, 10));
            // SetValue takes the Variant as it is, which is how a null tick gets stored.
            rows.FieldByName("bUpLoad").SetValue(f.tick);
            rows.Post();
        }
    }
    void TearDown() override {
        // Runs before the base teardown so windows queued for deletion during the test are freed
        // first.
        FreeDeletedWindows();
        ModuleFixture::TearDown();
    }

    // Reads each record's tick by position through ValueAt instead of stepping the cursor. The
    // editing test expects the null tick of the first row to read back as false.
    std::vector<bool> Ticks() const {
        std::vector<bool> ticks;
        const int column = rows.FieldIndex("bUpLoad");
        for (int r = 0; r < rows.RecordCount(); ++r)
            ticks.push_back(rows.ValueAt(r, column).AsBool());
        return ticks;
    }

    MemTable rows;
};

TEST_F(FeeItemUploadTest, ShowsTheRowsWithOnlyTheTickEditable) {
    TfrmVxInsurance_InptSetFeeItemUpLoad dialog(rows);
    EXPECT_EQ(dialog.windowTitle(), "设置项目上传");
    GridControl& grid = *dialog.Grid();
    widgets::GridView& view = grid.View();
    const char* expected[][2] = {{"bUpLoad", "上传"},   {"BBY04", "项目编号"},
                                 {"BBY05", "项目名称"}, {"VAJ25", "数量"},
                                 {"VAJ38", "金额"},     {"VAJ46", "记账时间"},
                                 {"IAH04", "医保编码"}, {"IAH05", "医保项目名称"}};
    // The dialog shows eight columns, tick first; VAJ01 is in the table but gets no column.
    ASSERT_EQ(view.ColumnCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const widgets::GridColumn& column = view.Column(i);
        EXPECT_EQ(column.fieldName, expected[i][0]);
        EXPECT_EQ(column.caption, QString::fromUtf8(expected[i][1]));
        EXPECT_FALSE(column.filtering) << column.fieldName;
        // Grid columns reach model columns through sourceColumn, so the flags are read for the
        // field behind each column.
        const QModelIndex cell = grid.DisplayModel().index(0, column.sourceColumn);
        // Either flag counts as editable, and only the tick column at index 0 may carry one.
        const bool editable =
            grid.DisplayModel().flags(cell) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        EXPECT_EQ(editable, i == 0) << column.fieldName;
    }
    EXPECT_FALSE(view.Options().groupByBox);

    // The model is indexed with the table's field index here, so model columns follow the table's
    // field order.
    const int tick = rows.FieldIndex("bUpLoad");
    auto checkState = [&](int row) {
        return grid.DisplayModel().index(row, tick).data(Qt::CheckStateRole).toInt();
    };
    // A null tick shows as unchecked.
    EXPECT_EQ(checkState(0), Qt::Unchecked); // null
    EXPECT_EQ(checkState(1), Qt::Checked);
    // Checking the third row writes through to the table, giving false, true, true.
    EXPECT_TRUE(grid.DisplayModel().setData(grid.DisplayModel().index(2, tick), Qt::Checked,
                                            Qt::CheckStateRole));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, true}));
    // An edit to any other field is refused.
    EXPECT_FALSE(grid.DisplayModel().setData(grid.DisplayModel().index(0, rows.FieldIndex("BBY04")),
                                             "X", Qt::EditRole));
}

TEST_F(FeeItemUploadTest, FooterCountsTheRowsAndSumsTheAmount) {
    TfrmVxInsurance_InptSetFeeItemUpLoad dialog(rows);
    widgets::GridView& view = dialog.Grid()->View();
    // The tick column counts the rows and the amount column sums them with two decimals: 12.5 + 40
    // + 9 = 61.50. A column without a summary has no footer text.
    EXPECT_TRUE(view.Options().footer);
    EXPECT_EQ(view.FooterTexts(*view.ColumnByField("bUpLoad")),
              std::vector<QString>{QStringLiteral("共3条")});
    EXPECT_EQ(view.FooterTexts(*view.ColumnByField("VAJ38")),
              std::vector<QString>{QStringLiteral("61.50")});
    EXPECT_TRUE(view.FooterTexts(*view.ColumnByField("BBY05")).empty());
}

TEST_F(FeeItemUploadTest, SelectAllAndUnselectAllKeepTheCurrentRow) {
    TfrmVxInsurance_InptSetFeeItemUpLoad dialog(rows);
    // Shown so that mouse clicks reach the buttons.
    dialog.show();
    // Record numbers count from 1 while grid rows count from 0, so RecNo 2 is grid row 1, as
    // checked after each click.
    rows.SetRecNo(2);
    const struct {
        QPushButton* button;
        std::vector<bool> ticks;
    } steps[] = {
        {dialog.SelectAllButton(), {true, true, true}},
        {dialog.UnselectAllButton(), {false, false, false}},
        {dialog.SelectAllButton(), {true, true, true}},
    };
    for (const auto& s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(Ticks(), s.ticks) << s.button->text().toStdString();
        // Each button must leave the current record where it was, both in the table and in the
        // grid.
        EXPECT_EQ(rows.RecNo(), 2);
        EXPECT_EQ(dialog.Grid()->TableView()->currentIndex().row(), 1);
    }
    EXPECT_EQ(dialog.SelectAllButton()->text(), "全选(&A)");
    EXPECT_EQ(dialog.UnselectAllButton()->text(), "反选(&D)");
    // The dialog was shown without a modal loop, so it is closed by hand.
    dialog.reject();
}

// Cancel is the default button, so Return in the grid closes with the same result as Cancel, 2,
// while OK gives 1.
TEST_F(FeeItemUploadTest, EnterCancelsAndOkClosesWithOk) {
    const struct {
        const char* name;
        std::function<void(TfrmVxInsurance_InptSetFeeItemUpLoad&)> act;
        int result;
    } cases[] = {
        {"Enter", [](auto& d) { QTest::keyClick(d.Grid()->TableView(), Qt::Key_Return); }, 2},
        {"取消", [](auto& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); }, 2},
        {"确定", [](auto& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); }, 1},
    };
    for (const auto& c : cases) {
        // A fresh dialog is built for each case, since each case closes the one it acts on.
        TfrmVxInsurance_InptSetFeeItemUpLoad dialog(rows);
        EXPECT_TRUE(dialog.CancelButton()->isDefault());
        EXPECT_FALSE(dialog.OkButton()->isDefault());
        // The action runs from inside the modal loop, since ShowFormModal does not return until
        // the dialog closes.
        WhenShown<TfrmVxInsurance_InptSetFeeItemUpLoad>([&](auto& d) {
            c.act(d);
            if (d.isVisible()) { // never leave the test blocked
                ADD_FAILURE() << c.name << " did not close the dialog";
                d.reject();
            }
        });
        EXPECT_EQ(ShowFormModal(dialog), c.result) << c.name;
    }
}

} // namespace
} // namespace vx::test
