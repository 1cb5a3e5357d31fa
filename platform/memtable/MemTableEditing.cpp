// Cursor movement and the edit cycle.
#include "memtable/MemTable.h"
#include "memtable/MemTableInternal.h"

#include <algorithm>

namespace vx {

// Ends a pending edit or insert before a move or structural change. A modified buffer is posted,
// which can raise from the required-field check or a handler, and an unmodified one is cancelled.
// In browse state only CheckActive runs.
void MemTable::CheckBrowseMode() {
    CheckActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    // As the original: leaving an untouched new row drops it instead of saving it blank.
    if (m_modified)
        Post();
    else
        Cancel();
}

// Sets the row and tells observers through NotifyCurrentRow; callers set m_bof and m_eof before
// calling.
void MemTable::PlaceCursor(int row) {
    m_cur = row;
    NotifyCurrentRow();
}

// Moves to a row the caller knows exists, clearing both end flags, between the beforeScroll and
// afterScroll handlers.
void MemTable::ScrollTo(int row) {
    Fire(m_handlers.beforeScroll);
    m_bof = m_eof = false;
    PlaceCursor(row);
    Fire(m_handlers.afterScroll);
}

// Rows are numbered from 1, and with no current row m_cur is -1, giving 0. While inserting, the
// pending row reports the number it will get: with 3 rows an append reports 4, and an insert
// before index 1 reports 2.
int MemTable::RecNo() const {
    if (!Active())
        return 0;
    if (m_state == TableState::Insert)
        return m_insertRow < 0 ? RecordCount() + 1 : m_insertRow + 1;
    return m_cur + 1;
}

void MemTable::SetRecNo(int recNo) {
    CheckBrowseMode();
    const int count = RecordCount();
    // Valid numbers run from 1 to RecordCount(), so with 3 rows both 0 and 4 raise. Any pending
    // edit has already been ended by CheckBrowseMode, even when the number then proves out of
    // range.
    if (recNo < 1 || recNo > count)
        RaiseMemTableError("记录号 " + std::to_string(recNo) + " 超出范围（共 " +
                           std::to_string(count) + " 条记录）。");
    // Asking for the current row fires no scroll handlers.
    if (recNo - 1 != m_cur)
        ScrollTo(recNo - 1);
}

void MemTable::First() {
    CheckBrowseMode();
    Fire(m_handlers.beforeScroll);
    const int count = RecordCount();
    m_bof = true;
    m_eof = count == 0;
    // On an empty table the cursor becomes -1 with both bof and eof set; otherwise it goes to row
    // 0 with only bof set.
    PlaceCursor(count > 0 ? 0 : -1);
    Fire(m_handlers.afterScroll);
}

void MemTable::Last() {
    CheckBrowseMode();
    Fire(m_handlers.beforeScroll);
    const int count = RecordCount();
    m_eof = true;
    m_bof = count == 0;
    // count - 1 is -1 on an empty table, where both flags end up set.
    PlaceCursor(count - 1);
    Fire(m_handlers.afterScroll);
}

// Returns the distance actually travelled after clamping. With 5 rows at index 3, distance 10
// targets 13, clamps to 4, sets eof and returns 1; distance -10 targets -7, clamps to 0, sets bof
// and returns -3.
int MemTable::MoveBy(int distance) {
    CheckBrowseMode();
    Fire(m_handlers.beforeScroll);
    // Already at the end in the direction asked: the original moved nothing and said nothing.
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    const int count = RecordCount();
    m_bof = m_eof = false;
    // Widened so that a distance near the int limits cannot overflow the sum.
    long long target = (long long)m_cur + distance;
    if (target >= count) {
        target = count - 1;
        m_eof = true;
    }
    if (target < 0) {
        target = count > 0 ? 0 : -1;
        m_bof = true;
    }
    // With no rows the target has become -1, so the move returns 0 with both flags set.
    if (count == 0)
        m_bof = m_eof = true;
    const int moved = int(target) - m_cur;
    PlaceCursor(int(target));
    Fire(m_handlers.afterScroll);
    return moved;
}

// --- editing ---

void MemTable::BeginInsert(bool append) {
    CheckBrowseMode();
    Fire(m_handlers.beforeScroll);
    // The pending row starts with one null value per field and lives only in m_buffer until Post.
    m_buffer.assign(m_defs.size(), Variant());
    // -1 means the row goes after the last one. Otherwise it takes the current row's position and
    // pushes that row down.
    m_insertRow = (append || m_cur < 0) ? -1 : m_cur;
    m_modified = false;
    m_state = TableState::Insert;
    Fire(m_handlers.afterScroll);
}

void MemTable::Append() {
    BeginInsert(true);
}

void MemTable::Insert() {
    BeginInsert(false);
}

void MemTable::Edit() {
    CheckActive();
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return;
    // With no row to copy, Edit turns into an insert.
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    // The buffer is a copy of the stored cells, so Cancel only has to drop it.
    const Variant* cells = CellsOf(View()[std::size_t(m_cur)]);
    m_buffer.assign(cells, cells + m_defs.size());
    m_modified = false;
    m_state = TableState::Edit;
}

// Raises on the first required, writable field whose buffered value is null. It runs before
// anything is stored, so a failure leaves the edit pending with its buffer intact.
void MemTable::CheckRequired() const {
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        const FieldDef& def = m_defs[i];
        // The original skipped read-only fields: the user cannot fill them.
        if (def.required && !def.readOnly && m_buffer[i].IsNull())
            RaiseMemTableError("字段“" + def.DisplayName() + "”必须有值。");
    }
}

void MemTable::Post() {
    CheckActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    // The beforePost handlers may end the edit themselves, which is why the state is checked a
    // second time.
    Fire(m_handlers.beforePost);
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return; // the handler cancelled
    CheckRequired();
    if (m_state == TableState::Insert)
        PostInsert();
    else
        PostEdit();
    Fire(m_handlers.afterPost);
}

void MemTable::PostInsert() {
    const Slot slot = AllocateSlot();
    // The buffer is moved into a fresh slot so that Passes can judge the row in place. If that
    // throws, the values go back into the buffer, the slot is freed and the insert stays pending.
    std::move(m_buffer.begin(), m_buffer.end(), CellsOf(slot));
    bool visible = false;
    try {
        visible = Passes(slot);
    } catch (...) {
        std::move(CellsOf(slot), CellsOf(slot) + m_defs.size(), m_buffer.begin());
        FreeSlot(slot);
        throw;
    }
    // Hidden rows are kept in m_order but not in the filtered view or the sums.
    m_hidden[slot] = visible ? 0 : 1;
    // Without a filter, the code uses m_insertRow both as the view row and as the position in
    // m_order. With a filter, the order position is found from the slot currently shown at that
    // view row.
    const int viewRow = m_insertRow < 0 ? RecordCount() : m_insertRow;
    std::size_t orderPos = m_order.size();
    if (m_insertRow >= 0)
        orderPos = m_filter ? std::size_t(std::find(m_order.begin(), m_order.end(),
                                                    m_view[std::size_t(m_insertRow)]) -
                                          m_order.begin())
                            : std::size_t(m_insertRow);
    // The state returns to browse before any observer is told of the new row.
    m_buffer.clear();
    m_modified = false;
    m_insertRow = -1;
    m_state = TableState::Browse;

    if (visible)
        NotifyAboutToInsert(viewRow, 1);
    // Observers hear NotifyAboutToInsert before the lists change and NotifyInserted after.
    m_order.insert(m_order.begin() + std::ptrdiff_t(orderPos), slot);
    if (m_filter && visible)
        m_view.insert(m_view.begin() + viewRow, slot);
    if (!visible)
        return; // saved but hidden by the filter; the cursor stays
    AddToSums(slot);
    NotifyInserted(viewRow, 1);
    m_bof = m_eof = false;
    m_notifiedCur = -2; // same row number, another row
    PlaceCursor(viewRow);
}

void MemTable::PostEdit() {
    const Slot slot = View()[std::size_t(m_cur)];
    // Sums lose the old values before the cells are overwritten and gain the new ones after.
    SubtractFromSums(slot);
    std::move(m_buffer.begin(), m_buffer.end(), CellsOf(slot));
    AddToSums(slot);
    m_buffer.clear();
    m_modified = false;
    m_state = TableState::Browse;
    // An edit that makes the row fail the filter hides it. The row leaves the view and the sums
    // (hence the second subtraction) but stays in m_order. The cursor keeps its index, which now
    // shows the next row, or steps back when the row was last: with 3 visible rows, hiding index 2
    // leaves the cursor at 1 with eof set.
    if (m_filter && !Passes(slot)) {
        m_hidden[slot] = 1;
        const int row = m_cur;
        NotifyAboutToRemove(row, 1);
        SubtractFromSums(slot);
        m_view.erase(m_view.begin() + row);
        NotifyRemoved(row, 1);
        const int count = RecordCount();
        m_bof = count == 0;
        m_eof = count == 0 || row >= count;
        m_notifiedCur = -2;
        PlaceCursor(std::min(row, count - 1));
        return;
    }
    // -1 because any column of the row may have changed.
    NotifyRowChanged(m_cur, -1);
}

void MemTable::Cancel() {
    CheckActive();
    if (m_state == TableState::Edit) {
        m_buffer.clear();
        m_modified = false;
        m_state = TableState::Browse;
        NotifyRowChanged(m_cur, -1); // views showed the buffer's values
    } else if (m_state == TableState::Insert) {
        // A pending insert never entered the view, so only the scroll handlers run, pairing with
        // those fired by BeginInsert.
        Fire(m_handlers.beforeScroll);
        m_buffer.clear();
        m_modified = false;
        m_insertRow = -1;
        m_state = TableState::Browse;
        Fire(m_handlers.afterScroll);
    }
}

void MemTable::Delete() {
    CheckActive();
    // Deleting a pending insert just discards it.
    if (m_state == TableState::Insert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        RaiseMemTableError("数据集为空，不能删除记录。");
    Fire(m_handlers.beforeDelete);
    Fire(m_handlers.beforeScroll);
    // A pending edit is dropped unposted, since its row is about to go.
    if (m_state == TableState::Edit) {
        m_buffer.clear();
        m_modified = false;
        m_state = TableState::Browse;
    }
    RemoveCurrentRow();
    Fire(m_handlers.afterDelete);
    Fire(m_handlers.afterScroll);
}

void MemTable::RemoveCurrentRow() {
    const int row = m_cur;
    const Slot slot = View()[std::size_t(row)];
    // wasLast decides where the cursor goes. After deleting index 2 of 5, the cursor stays at 2,
    // now the following row; after deleting index 4, it moves to the new last row, 3, with eof
    // set.
    const bool wasLast = row == RecordCount() - 1;
    NotifyAboutToRemove(row, 1);
    SubtractFromSums(slot);
    // With a filter the slot leaves both the view and the full order; without one, the view row is
    // used directly as its m_order index.
    if (m_filter) {
        m_view.erase(m_view.begin() + row);
        m_order.erase(std::find(m_order.begin(), m_order.end(), slot));
    } else {
        m_order.erase(m_order.begin() + row);
    }
    // The slot is freed only after it has left both lists.
    FreeSlot(slot);
    NotifyRemoved(row, 1);
    const int count = RecordCount();
    m_bof = count == 0;
    m_eof = count == 0 || wasLast;
    // Forces a CurrentRowChanged even when the index is unchanged, since the index now names
    // another row.
    m_notifiedCur = -2;
    PlaceCursor(wasLast ? count - 1 : row);
}

} // namespace vx
