#pragma once
// The module's in-memory table: typed, sized, nullable fields; rows in memory with a current
// row numbered from 1; the edit cycle browse/edit/insert; locate, lookup, sort and filter; the
// six before/after handlers; observers for views; loading from a query's row stream.
//
// Contract, as the original component behaved:
// - Field definitions change only while the table is closed; closing discards the rows.
// - Values are written into an edit buffer after Edit, Insert or Append and reach the row on
//   Post. Moving to another row (and sort, filter, locate, append) first posts a pending edit
//   or insert when a field was set, and cancels it when none was.
// - BeforePost runs before the required-field check, so it may fill defaults; a throwing
//   Before handler stops the operation.
// - Scroll handlers run around every move of the cursor; Next at the end and Prior at the
//   start run only BeforeScroll, as the original did.
// - Rows are kept once; sorting reorders them for good (later appends go to the end), the
//   filter only hides them. Bookmarks name a row and survive sort and filter.
// - Numeric fields keep running sums over the visible rows (SumOf), so footers need no pass
//   over the rows.
// - Not thread-safe: one thread, the user-interface one, as in the module.
#include "memtable/CellStore.h"
#include "memtable/ColumnSums.h"
#include "memtable/Field.h"
#include "memtable/FieldDef.h"
#include "memtable/FieldNameIndex.h"
#include "memtable/MemTableObserver.h"
#include "values/RowSource.h"
#include "values/Variant.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class MemTable;

using TableHandler = std::function<void(MemTable&)>;

/// The handlers the layer above suspends and restores: copy the struct to save them.
struct MemTableHandlers {
    TableHandler afterScroll;
    TableHandler beforeScroll;
    TableHandler afterPost;
    TableHandler beforePost;
    TableHandler afterDelete;
    TableHandler beforeDelete;
};

enum class TableState { Inactive, Browse, Edit, Insert };

enum class LoadMode {
    Rebuild,       ///< the source's columns become the fields, then its rows are loaded
    StructureOnly, ///< the source's columns become the fields; the table opens empty
    Append,        ///< fields kept; rows appended, columns matched to fields by name
};

/// Names one row for as long as it exists, whatever sorting and filtering do.
struct Bookmark {
    std::uint32_t slot = 0;
    std::uint64_t generation = 0; ///< 0: no row
    bool IsSet() const { return generation != 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

struct LocateOptions {
    bool caseInsensitive = false; ///< ASCII letters folded in text fields
    bool partialKey = false;      ///< a text field matches when it starts with the value
};

struct SortKey {
    std::string field;
    bool descending = false;
    bool caseInsensitive = false;
};

/// Read access to one stored row, for filters and views.
class RowRef {
public:
    RowRef(const MemTable& table, const Variant* cells) : m_table(&table), m_cells(cells) {}
    const Variant& operator[](int column) const { return m_cells[column]; }
    /// Throws VxError for an unknown field name.
    const Variant& Value(std::string_view fieldName) const;

private:
    const MemTable* m_table;
    const Variant* m_cells;
};

using RowFilter = std::function<bool(const RowRef&)>;

class MemTable final {
public:
    MemTable();
    ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // --- structure (closed table only, except the field attributes on Field) ---
    Field& AddField(FieldDef def);
    Field& AddField(std::string name, FieldType type, int size = 0);
    void ClearFields();
    /// Replaces the definitions with the source's (the table is closed first).
    void CopyStructure(const MemTable& source);
    void CopyStructure(const IRowSource& source);
    int FieldCount() const { return int(m_defs.size()); }
    const FieldDef& Def(int index) const { return m_defs.at(std::size_t(index)); }
    Field& Fields(int index) const { return *m_fields.at(std::size_t(index)); }
    /// Case-blind; throws VxError naming the field when there is none.
    Field& FieldByName(std::string_view name) const;
    /// Case-blind; nullptr when there is no such field.
    Field* FindField(std::string_view name) const;
    /// Case-blind; -1 when there is no such field.
    int FieldIndex(std::string_view name) const;

    // --- life ---
    void Open();
    void Close();
    bool Active() const { return m_state != TableState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TableState State() const { return m_state; }
    /// Removes every row; a pending edit is cancelled. Handlers are not called.
    void EmptyTable();
    /// Lets Field::SetValue write read-only fields (loading code switches it on).
    void SetWriteReadOnlyFields(bool allow) { m_writeReadOnly = allow; }
    bool WriteReadOnlyFields() const { return m_writeReadOnly; }

    // --- navigation ---
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    /// From 1; 0 when there is no current row; while appending RecordCount() + 1.
    int RecNo() const;
    /// Throws VxError outside 1..RecordCount().
    void SetRecNo(int recNo);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    /// Moves up to `distance` rows; returns the rows actually moved (negative backwards).
    int MoveBy(int distance);
    Bookmark GetBookmark() const;
    /// True while the row exists (also when the filter hides it).
    bool BookmarkValid(const Bookmark& bookmark) const;
    /// Throws VxError when the row no longer exists or the filter hides it.
    void GotoBookmark(const Bookmark& bookmark);

    // --- editing ---
    void Append();
    /// Inserts before the current row.
    void Insert();
    /// On an empty table this inserts, as the original did.
    void Edit();
    void Post();
    void Cancel();
    /// Deletes the current row; while inserting it cancels instead.
    void Delete();
    bool Modified() const { return m_modified; }
    /// Throws VxError naming the field when there is no such field.
    void SetFieldValue(std::string_view fieldName, const Variant& value);

    // --- search, order, filter ---
    /// `fieldNames` separated by ";", one value per name. Moves to the first matching row and
    /// returns true; false leaves the cursor where it was.
    bool Locate(std::string_view fieldNames, const std::vector<Variant>& values,
                LocateOptions options = {});
    /// One field and one value. (A template, so that a braced list goes to the form above.)
    template <class Value>
    requires std::constructible_from<Variant, const Value&>
    bool Locate(std::string_view fieldName, const Value& value, LocateOptions options = {}) {
        return Locate(fieldName, std::vector<Variant>{Variant(value)}, options);
    }
    /// The result field of the first posted row matching exactly; null when none. Neither
    /// moves nor posts a pending edit (handlers of the edit cycle look up their own table).
    Variant Lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                   std::string_view resultField) const;
    /// The values of `resultFields` (";"-separated) of the first matching row; empty when none.
    std::vector<Variant> LookupValues(std::string_view keyFields,
                                      const std::vector<Variant>& keyValues,
                                      std::string_view resultFields) const;
    /// Stable; nulls sort first ascending (last descending); texts compare bytewise.
    /// The current row stays current.
    void Sort(const std::vector<SortKey>& keys);
    void SortOn(std::string_view fieldNames, bool descending = false);
    /// An empty function removes the filter. The current row stays current when it passes,
    /// otherwise the first row becomes current.
    void SetFilter(RowFilter filter);
    void ClearFilter() { SetFilter({}); }
    bool Filtered() const { return bool(m_filter); }
    /// Evaluates the filter again (it may read state outside the table).
    void RefreshFilter();

    // --- handlers and views ---
    MemTableHandlers& Handlers() { return m_handlers; }
    const MemTableHandlers& Handlers() const { return m_handlers; }
    void DisableControls() { ++m_disableCount; }
    /// At the last matching call, observers get one reset when anything was held back.
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void AddObserver(IMemTableObserver* observer);
    void RemoveObserver(IMemTableObserver* observer);

    /// A visible row's value, row from 0; the edit buffer for the row being edited.
    const Variant& ValueAt(int row, int column) const;
    RowRef RowAt(int row) const;
    /// The current row's value (edit buffer while editing); null without a current row.
    const Variant& CurrentValue(int column) const;
    /// The count of non-null values of a numeric field and their sum, over the visible rows as
    /// ValueAt shows them (the edit buffer for the row being edited). Kept up to date as rows
    /// are loaded, posted, deleted and filtered: reading it costs the same at any size.
    /// Throws VxError for a field that is not numeric.
    ColumnSum SumOf(int column) const;
    /// Whether the sums are kept as rows change (the default). A table that shows in no
    /// footer (an exchange document's rows) can save loading the cost; SumOf then makes them
    /// with one pass and keeps them from there on.
    void SetKeepsSums(bool keep);

    // --- loading ---
    /// Rebuild and StructureOnly replace the fields; Append keeps them and leaves unmatched
    /// fields null. `ignoreErrors` leaves a value that does not convert null; otherwise the
    /// row that failed is dropped, the rows before it stay and the error is raised. Post
    /// handlers are not called; the load ends on the first row inside one scroll.
    void LoadFromRowSource(IRowSource& source, LoadMode mode, bool ignoreErrors = false);

private:
    friend class Field;
    class ResetScope;

    using Slot = std::uint32_t;
    const std::vector<Slot>& View() const { return m_filter ? m_view : m_order; }
    Variant* CellsOf(Slot slot) { return m_store.Row(slot); }
    const Variant* CellsOf(Slot slot) const { return m_store.Row(slot); }
    FieldDef& MutableDef(int index) { return m_defs.at(std::size_t(index)); }
    void SetCurrentValue(int column, const Variant& value);

    void CheckActive() const;
    void CheckClosed() const;
    void CheckBrowseMode();
    void AddFieldUnchecked(FieldDef def);
    void DiscardRows();
    Slot AllocateSlot();
    void FreeSlot(Slot slot);
    bool Passes(Slot slot) const;
    void RebuildView();
    void PlaceCursor(int row);
    void ScrollTo(int row);
    void BeginInsert(bool append);
    void PostInsert();
    void PostEdit();
    void CheckRequired() const;
    void RemoveCurrentRow();
    /// The row's values into the sums, or out of them, when the table keeps its sums.
    void AddToSums(Slot slot) const;
    void SubtractFromSums(Slot slot) const;
    void ApplyFilter(RowFilter filter);
    void AppendRows(IRowSource& source, bool ignoreErrors, bool byPosition);
    std::vector<int> ResolveFields(std::string_view fieldNames) const;
    int FindRow(std::string_view fieldNames, const std::vector<Variant>& values,
                LocateOptions options) const;
    void Fire(const TableHandler& handler);

    void NotifyAboutToInsert(int first, int count);
    void NotifyInserted(int first, int count);
    void NotifyAboutToRemove(int first, int count);
    void NotifyRemoved(int first, int count);
    void NotifyRowChanged(int row, int column);
    void NotifyAboutToReset();
    void NotifyReset();
    void NotifyCurrentRow();
    template <class Call> void Notify(Call call);

    std::vector<FieldDef> m_defs;
    std::vector<std::unique_ptr<Field>> m_fields;
    FieldNameIndex m_nameIndex;
    TableState m_state = TableState::Inactive;
    bool m_writeReadOnly = false;

    // Rows live in slots of FieldCount() cells each. Every row put into a slot gets a new
    // generation from a counter that never goes back, so a bookmark to a deleted row fails
    // even after its slot is reused or the table emptied.
    CellStore m_store;
    mutable ColumnSums m_sums; ///< over View()'s rows as stored (not the edit buffer)
    mutable bool m_keepSums = true;
    std::vector<std::uint64_t> m_generations;
    std::uint64_t m_lastGeneration = 0;
    std::vector<std::uint8_t> m_hidden;
    std::vector<Slot> m_freeSlots;
    std::vector<Slot> m_order; ///< every row, in table order
    std::vector<Slot> m_view;  ///< the rows the filter lets through, in table order
    RowFilter m_filter;

    int m_cur = -1; ///< index into View(), -1 when empty
    bool m_bof = true;
    bool m_eof = true;

    std::vector<Variant> m_buffer;
    bool m_modified = false;
    int m_insertRow = -1; ///< view row the insert goes before; -1 appends

    MemTableHandlers m_handlers;
    std::vector<IMemTableObserver*> m_observers;
    int m_disableCount = 0;
    bool m_heldBack = false;
    int m_notifiedCur = -2;
};

/// Bound views see one reset for the whole of a bulk change, also when it fails half-way.
class ControlsOff {
public:
    explicit ControlsOff(MemTable& table) : m_table(table) { m_table.DisableControls(); }
    ~ControlsOff() { m_table.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    MemTable& m_table;
};

} // namespace vx
