// The grid model over a memory table: what it shows, how it follows the table, and edits
// written back through the table's edit cycle.
#include "model/MemTableModel.h"

#include "errors/VxError.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace vx::widgets {
namespace {

// Each test gets seven fields of different types and two rows, the second mostly null. The model
// tester checks every signal the model sends.
class ModelOverTable : public testing::Test {
protected:
    void SetUp() override {
        table.AddField("ID", FieldType::Integer);
        table.AddField("NAME", FieldType::String, 10).SetDisplayLabel("姓名");
        table.AddField("PAID", FieldType::Currency);
        table.AddField("BORN", FieldType::Date);
        table.AddField("SEEN", FieldType::DateTime);
        table.AddField("INSURED", FieldType::Boolean);
        table.AddField("RATE", FieldType::Float);
        table.Open();
        AddRow(1, "张三", "12.5", "1980-02-03", "2024-05-06 07:08:09", true, 0.75);
        AddRow(2, "李四", Variant(), Variant(), Variant(), false, Variant());
        table.First();
        model = std::make_unique<MemTableModel>(&table);
        // Checks every signal against the model's answers; any inconsistency aborts.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Appends and posts one row. Variant parameters let a test pass null for any field except ID
    // and INSURED.
    void AddRow(int id, Variant name, Variant paid, Variant born, Variant seen, bool insured,
                Variant rate) {
        table.Append();
        table.FieldByName("ID").SetAsInteger(id);
        table.FieldByName("NAME").SetValue(name);
        table.FieldByName("PAID").SetValue(paid);
        table.FieldByName("BORN").SetValue(born);
        table.FieldByName("SEEN").SetValue(seen);
        table.FieldByName("INSURED").SetAsBoolean(insured);
        table.FieldByName("RATE").SetValue(rate);
        table.Post();
    }
    QVariant Data(int row, int column, int role = Qt::DisplayRole) {
        return model->data(model->index(row, column), role);
    }

    MemTable table;
    std::unique_ptr<MemTableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The header shows the display label where one is set, and the field name otherwise. The vertical
// header numbers rows from 1, so row 1 reads 2.
TEST_F(ModelOverTable, ShowsValuesByFieldType) {
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 7);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString("姓名"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QString("PAID"));
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toInt(), 2);

    EXPECT_EQ(Data(0, 0).toString(), QString("1"));
    EXPECT_EQ(Data(0, 1).toString(), QString("张三"));
    EXPECT_EQ(Data(0, 2).toString(), QString("12.5"));
    EXPECT_EQ(Data(0, 3).toString(), QString("1980-02-03"));
    EXPECT_EQ(Data(0, 4).toString(), QString("2024-05-06 07:08:09"));
    EXPECT_EQ(Data(0, 6).toString(), QString("0.75"));
    EXPECT_FALSE(Data(1, 2).isValid()); // null shows nothing

    EXPECT_FALSE(Data(0, 5).isValid()); // booleans show a check state instead of text
    EXPECT_EQ(Data(0, 5, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(Data(1, 5, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Numbers, money included, are right-aligned; text is left-aligned.
    EXPECT_EQ(Data(0, 0, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
    EXPECT_EQ(Data(0, 2, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
    EXPECT_EQ(Data(0, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignLeft));
}

// EditRole gives typed values for editors. Money comes back as its exact text rather than as a
// double.
TEST_F(ModelOverTable, EditRoleGivesTypedValues) {
    EXPECT_EQ(Data(0, 0, Qt::EditRole).typeId(), QMetaType::Int);
    EXPECT_EQ(Data(0, 2, Qt::EditRole).toString(), QString("12.5")); // money stays exact text
    EXPECT_EQ(Data(0, 3, Qt::EditRole).toDate(), QDate(1980, 2, 3));
    EXPECT_EQ(Data(0, 4, Qt::EditRole).toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_DOUBLE_EQ(Data(0, 6, Qt::EditRole).toDouble(), 0.75);
    EXPECT_FALSE(Data(1, 6, Qt::EditRole).isValid());
}

TEST_F(ModelOverTable, FollowsInsertsRemovesChangesAndResets) {
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);

    AddRow(3, "王五", "1", Variant(), Variant(), false, Variant());
    ASSERT_EQ(inserted.count(), 1);
    // The third row is appended at the end, so the inserted range starts at row 2.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(Data(2, 1).toString(), QString("王五"));

    // Record numbers start at 1, so record 1 is model row 0.
    table.SetRecNo(1);
    table.Edit();
    table.FieldByName("NAME").SetAsString("赵六");
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model->index(0, 1));
    EXPECT_EQ(Data(0, 1).toString(), QString("赵六")); // the edit shows before posting
    table.Post();

    // Delete removes the current record, which is model row 0, leaving two rows.
    table.Delete();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(model->rowCount(), 2);

    table.SortOn("ID", true);
    table.SetFilter([](const RowRef& row) { return row[0].AsInt() == 3; });
    // The sort and the filter each reset the whole model once.
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(model->rowCount(), 1);
    // A closed table shows neither rows nor columns.
    table.Close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
}

TEST_F(ModelOverTable, ReportsTheTablesCurrentRowAndCanMoveIt) {
    QSignalSpy current(model.get(), &MemTableModel::currentRowChanged);
    table.Last();
    ASSERT_EQ(current.count(), 1);
    // Moving the table to its last record reports model row 1.
    EXPECT_EQ(current.at(0).at(0).toInt(), 1);
    // Setting model row 0 moves the table to record 1.
    model->setCurrentRow(0);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(current.count(), 2);
    model->setCurrentRow(0); // already there: nothing happens
    EXPECT_EQ(current.count(), 2);
}

// Each setData runs its own Edit and Post, so three edits give three posts. The table is left in
// Browse on the edited record 2, which is model row 1.
TEST_F(ModelOverTable, SetDataWritesThroughEditAndPost) {
    int posts = 0;
    table.Handlers().afterPost = [&posts](MemTable&) { ++posts; };
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // The money text "3.25" is stored exactly as 32500 scaled units.
    EXPECT_TRUE(model->setData(model->index(1, 2), QString("3.25")));
    EXPECT_TRUE(model->setData(model->index(1, 3), QDate(2000, 1, 2)));
    EXPECT_TRUE(model->setData(model->index(1, 5), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.FieldByName("PAID").AsCurrency(), Currency::FromScaled(32500));
    EXPECT_EQ(table.FieldByName("BORN").AsString(), "2000-01-02");
    EXPECT_TRUE(table.FieldByName("INSURED").AsBoolean());
    EXPECT_GE(changed.count(), 3);
}

// Refused edits send errorOccurred with the message, return false, and leave the table in Browse
// with the old value shown.
TEST_F(ModelOverTable, RefusedEditsReportTheMessageAndLeaveTheRowAsItWas) {
    QSignalSpy errors(model.get(), &MemTableModel::errorOccurred);
    EXPECT_FALSE(model->setData(model->index(0, 0), QString("abc")));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains("abc"));
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(Data(0, 0).toString(), QString("1"));

    // A required field that is null makes the post fail, so the name change is undone rather than
    // left pending.
    table.FieldByName("PAID").SetRequired(true); // row 2 has no PAID: its post must fail
    EXPECT_FALSE(model->setData(model->index(1, 1), QString("新名")));
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(Data(1, 1).toString(), QString("李四"));
}

// Editing can be refused per field through the field's read-only flag, or for the whole model
// through setReadOnly. The boolean column is offered as checkable, not as editable text.
TEST_F(ModelOverTable, ReadOnlyFieldsAndModelsRefuseEditing) {
    table.FieldByName("NAME").SetReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 1), QString("x")));
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 5)) & Qt::ItemIsUserCheckable);
    model->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 0), 5));
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
}

// With controls disabled, the ten appends send no row signals; enabling controls sends one reset
// for the 2 + 10 rows.
TEST_F(ModelOverTable, ABulkLoadArrivesAsOneReset) {
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    table.DisableControls();
    for (int id = 10; id < 20; ++id)
        AddRow(id, "x", "1", Variant(), Variant(), false, Variant());
    table.EnableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(model->rowCount(), 12);
}

// Destroying the table first leaves the model with no table and no rows, and the tester finds no
// broken signal.
TEST(ModelLifetime, ATableDestroyedFirstLeavesTheModelEmpty) {
    auto table = std::make_unique<MemTable>();
    table->AddField("ID", FieldType::Integer);
    table->Open();
    MemTableModel model(table.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.reset();
    EXPECT_EQ(model.table(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

// A null QVariant becomes a null value, a 64-bit integer keeps its full range, and a date-time
// keeps its milliseconds in the exchange text.
TEST(ModelConversion, QtValuesBecomeTableValues) {
    EXPECT_TRUE(MemTableModel::fromQVariant(QVariant()).IsNull());
    EXPECT_EQ(MemTableModel::fromQVariant(QString("医保")).AsText(), "医保");
    EXPECT_EQ(MemTableModel::fromQVariant(qlonglong(1) << 40).AsInt64(), std::int64_t(1) << 40);
    EXPECT_EQ(MemTableModel::fromQVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)))
                  .AsDateTime()
                  .ToExchangeText(),
              "2024-01-02 03:04:05:006");
}

} // namespace
} // namespace vx::widgets
