#pragma once
// What a view of a memory table is told. Rows are numbered from 0 in the table's visible order
// (a RecNo less one). "About to" calls come before the table changes, so an item model can
// announce the change while the old rows can still be read; the plain calls come after it.
// While controls are disabled nothing is sent; enabling them again sends one reset.
namespace vx {

class MemTable;

class IMemTableObserver {
public:
    virtual ~IMemTableObserver() = default;

    virtual void RowsAboutToBeInserted(int first, int count) {}
    virtual void RowsInserted(int first, int count) {}
    virtual void RowsAboutToBeRemoved(int first, int count) {}
    virtual void RowsRemoved(int first, int count) {}
    /// A value of a shown row changed; column -1 means any column of the row.
    virtual void RowChanged(int row, int column) {}
    /// Rows, order or fields changed wholesale (open, close, load, sort, filter, empty).
    virtual void AboutToReset() {}
    virtual void Reset() {}
    /// The current row moved; -1 when there is none.
    virtual void CurrentRowChanged(int row) {}
    /// The table is being destroyed: forget it, do not call back.
    virtual void TableDestroyed() {}
};

} // namespace vx
