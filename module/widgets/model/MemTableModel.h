#pragma once
// A Qt table model over a memory table. It shows the table's visible rows in place (nothing
// is copied), follows the table's changes through its observer interface, and writes edits
// through the table's own edit cycle (Edit, set, Post), so handlers and checks apply.
//
// The model does not own the table. A table destroyed first leaves the model empty.
// Rows are the table's row numbers less one; columns are its fields in order.
#include "memtable/MemTable.h"

#include <QAbstractTableModel>
#include <QString>

namespace vx::widgets {

class MemTableModel final : public QAbstractTableModel, private IMemTableObserver {
    Q_OBJECT

public:
    explicit MemTableModel(QObject* parent = nullptr);
    explicit MemTableModel(MemTable* table, QObject* parent = nullptr);
    ~MemTableModel() override;

    void setTable(MemTable* table);
    MemTable* table() const { return m_table; }
    /// A read-only model refuses every edit (the data browse window shows tables this way).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    /// The table's current row, -1 when it has none.
    int currentRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// Display: the field's text by type (booleans show as a check state instead).
    /// Edit: a typed value (money as its exact text). Alignment: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Columns: the display label, else the field name; rows: the row number from 1.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Moves the table to the row, edits, sets the field and posts. A refusal (read-only
    /// field, bad value, failed post) cancels the edit it began, emits errorOccurred with the
    /// table's message and returns false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static QVariant editValue(FieldType type, const Variant& value);
    static Variant fromQVariant(const QVariant& value);

public slots:
    /// Makes `row` the table's current row (a view's current row driving the table).
    void setCurrentRow(int row);

signals:
    /// The table's current row moved (-1: none); connect a view to follow it.
    void currentRowChanged(int row);
    void errorOccurred(const QString& message);

private:
    void RowsAboutToBeInserted(int first, int count) override;
    void RowsInserted(int first, int count) override;
    void RowsAboutToBeRemoved(int first, int count) override;
    void RowsRemoved(int first, int count) override;
    void RowChanged(int row, int column) override;
    void AboutToReset() override;
    void Reset() override;
    void CurrentRowChanged(int row) override;
    void TableDestroyed() override;

    bool Shows() const { return m_table && m_table->Active(); }
    bool MoveTableTo(int row);
    bool WriteValue(int row, int column, const Variant& value);
    void Report(const std::exception& error);

    MemTable* m_table = nullptr;
    bool m_readOnly = false;
    int m_resetDepth = 0; // resets may nest; Qt wants one begin and one end
};

} // namespace vx::widgets
