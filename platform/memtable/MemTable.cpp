/*
 * Implements MemTable's field definitions, open and close, slot storage, value access, running
 * sums and observer notification. Rows live in CellStore slots. m_order lists every slot in table
 * order and m_view the filtered subset; View() picks one, and m_cur indexes into it. Each slot
 * allocation takes a fresh generation, so bookmarks detect deleted or reused rows, and freed slots
 * are cleared and recycled. During Edit and Insert, writes go into m_buffer after ToFieldValue.
 * Every notification passes through Notify, which only records that something was held back while
 * controls are disabled, so that EnableControls can send one reset.
 */
#include "memtable/MemTable.h"

#include "errors/VxError.h"
#include "memtable/MemTableInternal.h"

#include <algorithm>

namespace vx {

namespace {
// A function-local static, so CurrentValue can return a reference when there is no current row.
const Variant& NullValue() {
    static const Variant null;
    return null;
}
} // namespace

void RaiseMemTableError(const std::string& message) {
    throw VxError(message);
}

// Looks the name up case-blind through FieldByName, so an unknown name throws.
const Variant& RowRef::Value(std::string_view fieldName) const {
    return m_cells[m_table->FieldByName(fieldName).Index()];
}

MemTable::MemTable() = default;

MemTable::~MemTable() {
    // Observers may unregister themselves from inside the call.
    const auto observers = m_observers;
    // Iterates the copy, so every observer registered at destruction is told, even if an earlier
    // one removed itself.
    for (IMemTableObserver* observer : observers)
        observer->TableDestroyed();
}

// --- structure ---

void MemTable::CheckClosed() const {
    if (Active())
        RaiseMemTableError("数据集已打开，不能修改字段定义。");
}

void MemTable::CheckActive() const {
    if (!Active())
        RaiseMemTableError("数据集未打开，不能执行此操作。");
}

// The name index is filled first, so an empty name or a duplicate (compared case-blind, "ID"
// against "id") throws before m_defs and m_fields grow. The three stay in step, and the new
// Field's index equals its position in m_defs.
void MemTable::AddFieldUnchecked(FieldDef def) {
    if (def.name.empty())
        RaiseMemTableError("字段名称不能为空。");
    const int index = FieldCount();
    if (!m_nameIndex.emplace(def.name, index).second)
        RaiseMemTableError("字段“" + def.name + "”重复。");
    m_defs.push_back(std::move(def));
    m_fields.push_back(std::make_unique<Field>(*this, index));
}

Field& MemTable::AddField(FieldDef def) {
    CheckClosed();
    AddFieldUnchecked(std::move(def));
    return *m_fields.back();
}

Field& MemTable::AddField(std::string name, FieldType type, int size) {
    FieldDef def;
    def.name = std::move(name);
    def.type = type;
    def.size = size;
    return AddField(std::move(def));
}

// Destroys the Field objects, so references returned by AddField become dangling.
void MemTable::ClearFields() {
    CheckClosed();
    m_defs.clear();
    m_fields.clear();
    m_nameIndex.clear();
}

int MemTable::FieldIndex(std::string_view name) const {
    // The transparent hash and equality let a string_view be looked up without building a
    // std::string.
    auto it = m_nameIndex.find(name);
    return it == m_nameIndex.end() ? -1 : it->second;
}

Field* MemTable::FindField(std::string_view name) const {
    const int index = FieldIndex(name);
    return index < 0 ? nullptr : m_fields[std::size_t(index)].get();
}

Field& MemTable::FieldByName(std::string_view name) const {
    if (Field* field = FindField(name))
        return *field;
    RaiseMemTableError("字段“" + std::string(name) + "”不存在。");
}

// --- life ---

void MemTable::DiscardRows() {
    // Resets every row structure to empty and leaves the state to the caller. m_lastGeneration is
    // not reset, so a bookmark taken before still fails afterwards.
    m_store.Reset(m_defs.size());
    m_sums.Reset(m_defs);
    m_generations.clear();
    m_hidden.clear();
    m_freeSlots.clear();
    m_order.clear();
    m_view.clear();
    m_buffer.clear();
    m_modified = false;
    m_insertRow = -1;
    m_cur = -1;
    m_bof = m_eof = true;
}

void MemTable::Open() {
    if (Active())
        return;
    if (m_defs.empty())
        RaiseMemTableError("没有字段定义，不能打开数据集。");
    ResetScope reset(*this);
    DiscardRows();
    m_state = TableState::Browse;
}

void MemTable::Close() {
    if (!Active())
        return;
    ResetScope reset(*this);
    DiscardRows();
    m_state = TableState::Inactive;
}

// Unlike Open, this runs on an active table and returns it to Browse, so any edit buffer is
// dropped.
void MemTable::EmptyTable() {
    CheckActive();
    ResetScope reset(*this);
    DiscardRows();
    m_state = TableState::Browse;
}

int MemTable::RecordCount() const {
    // Counts only the rows the filter lets through.
    return Active() ? int(View().size()) : 0;
}

// --- storage ---

MemTable::Slot MemTable::AllocateSlot() {
    // The most recently freed slot is reused first. A reused slot gets a new generation, which
    // differs from any bookmark to its former row.
    if (!m_freeSlots.empty()) {
        const Slot slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_generations[slot] = ++m_lastGeneration;
        return slot;
    }
    const Slot slot = m_store.AddRow();
    // A new slot extends m_generations and m_hidden so they stay indexed like the store.
    m_generations.push_back(++m_lastGeneration);
    m_hidden.push_back(0);
    return slot;
}

// Clears the cells to release their values; generation 0 marks the slot as holding no row.
// Removing it from m_order and m_view is left to the caller.
void MemTable::FreeSlot(Slot slot) {
    Variant* cells = CellsOf(slot);
    std::fill(cells, cells + m_defs.size(), Variant());
    m_generations[slot] = 0;
    m_hidden[slot] = 0;
    m_freeSlots.push_back(slot);
}

bool MemTable::Passes(Slot slot) const {
    return !m_filter || m_filter(RowRef(*this, CellsOf(slot)));
}

// --- values ---

const Variant& MemTable::CurrentValue(int column) const {
    CheckActive();
    if (column < 0 || column >= FieldCount())
        RaiseMemTableError("字段序号 " + std::to_string(column) + " 超出范围。");
    // While editing or inserting, the buffer is returned, whatever row m_cur points at.
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return m_buffer[std::size_t(column)];
    if (m_cur < 0)
        return NullValue();
    return CellsOf(View()[std::size_t(m_cur)])[column];
}

const Variant& MemTable::ValueAt(int row, int column) const {
    if (row < 0 || row >= RecordCount() || column < 0 || column >= FieldCount())
        RaiseMemTableError("行 " + std::to_string(row) + " 列 " + std::to_string(column) +
                           " 超出范围。");
    // Only Edit substitutes the buffer for the current row; during Insert the stored rows are
    // shown as they are.
    if (m_state == TableState::Edit && row == m_cur)
        return m_buffer[std::size_t(column)];
    return CellsOf(View()[std::size_t(row)])[column];
}

ColumnSum MemTable::SumOf(int column) const {
    // A bad or non-numeric column throws even on a closed table; an inactive table or untracked
    // column gives an empty sum flagged as money for Currency fields.
    if (column < 0 || column >= FieldCount() || !IsNumericField(m_defs[std::size_t(column)].type))
        RaiseMemTableError("字段序号 " + std::to_string(column) + " 不是数值字段。");
    if (!Active() || !m_sums.Tracks(column)) {
        ColumnSum none;
        none.money = StorageKindOf(m_defs[std::size_t(column)].type) == StorageKind::Currency;
        return none;
    }
    // When sums were not kept, the first read builds them in one pass over the visible rows and
    // keeps them from then on.
    if (!m_keepSums) {
        m_keepSums = true;
        m_sums.Clear();
        for (Slot slot : View())
            AddToSums(slot);
    }
    // The stored sums never include the edit buffer, so the current row's stored value is swapped
    // for the buffered one here.
    if (m_state == TableState::Edit && m_cur >= 0)
        return m_sums.GetReplacing(column, CellsOf(View()[std::size_t(m_cur)])[column],
                                   m_buffer[std::size_t(column)]);
    return m_sums.Get(column);
}

void MemTable::SetKeepsSums(bool keep) {
    if (keep == m_keepSums)
        return;
    // Switching off clears the sums; switching on rebuilds them from the visible rows.
    m_keepSums = keep;
    m_sums.Clear();
    if (keep)
        for (Slot slot : View())
            AddToSums(slot);
}

void MemTable::AddToSums(Slot slot) const {
    if (m_keepSums)
        m_sums.Add(CellsOf(slot));
}

void MemTable::SubtractFromSums(Slot slot) const {
    if (m_keepSums)
        m_sums.Subtract(CellsOf(slot));
}

RowRef MemTable::RowAt(int row) const {
    if (row < 0 || row >= RecordCount())
        RaiseMemTableError("行 " + std::to_string(row) + " 超出范围。");
    return RowRef(*this, CellsOf(View()[std::size_t(row)]));
}

void MemTable::SetCurrentValue(int column, const Variant& value) {
    CheckActive();
    // at() throws std::out_of_range for a bad column before any state check.
    const FieldDef& def = m_defs.at(std::size_t(column));
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        RaiseMemTableError("数据集不在编辑或插入状态，不能修改字段“" + def.name + "”。");
    if (def.readOnly && !m_writeReadOnly)
        RaiseMemTableError("字段“" + def.name + "”是只读的，不能修改。");
    // The value is converted before it is stored, so a conversion error leaves the buffer and
    // m_modified unchanged.
    m_buffer[std::size_t(column)] = ToFieldValue(def, value);
    m_modified = true;
    if (m_state == TableState::Edit)
        NotifyRowChanged(m_cur, column);
}

void MemTable::SetFieldValue(std::string_view fieldName, const Variant& value) {
    // Goes through the Field rather than straight to SetCurrentValue.
    FieldByName(fieldName).SetValue(value);
}

// --- handlers and observers ---

void MemTable::Fire(const TableHandler& handler) {
    if (!handler)
        return;
    // A handler may replace or clear itself (suspension) while it runs.
    const TableHandler call = handler;
    call(*this);
}

void MemTable::AddObserver(IMemTableObserver* observer) {
    // Null and already registered observers are ignored.
    if (observer &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void MemTable::RemoveObserver(IMemTableObserver* observer) {
    // An observer that is not registered is a no-op.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void MemTable::EnableControls() {
    // An EnableControls without a matching DisableControls is ignored; only the outermost call
    // acts.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // A loop that only moved the cursor needs no reset, just the new position.
    if (m_heldBack) {
        m_heldBack = false;
        NotifyAboutToReset();
        NotifyReset();
        // m_cur is never -2, so the CurrentRowChanged below is always sent after a reset.
        m_notifiedCur = -2;
    }
    NotifyCurrentRow();
}

template <class Call> void MemTable::Notify(Call call) {
    // Calls made while disabled are dropped; m_heldBack makes EnableControls send one reset
    // instead.
    if (m_disableCount > 0) {
        m_heldBack = true;
        return;
    }
    // Index loop: an observer may remove itself while being told.
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        call(*m_observers[i]);
}

void MemTable::NotifyAboutToInsert(int first, int count) {
    Notify([&](IMemTableObserver& o) { o.RowsAboutToBeInserted(first, count); });
}
void MemTable::NotifyInserted(int first, int count) {
    Notify([&](IMemTableObserver& o) { o.RowsInserted(first, count); });
}
void MemTable::NotifyAboutToRemove(int first, int count) {
    Notify([&](IMemTableObserver& o) { o.RowsAboutToBeRemoved(first, count); });
}
void MemTable::NotifyRemoved(int first, int count) {
    Notify([&](IMemTableObserver& o) { o.RowsRemoved(first, count); });
}
void MemTable::NotifyRowChanged(int row, int column) {
    if (row >= 0)
        Notify([&](IMemTableObserver& o) { o.RowChanged(row, column); });
}
void MemTable::NotifyAboutToReset() {
    Notify([](IMemTableObserver& o) { o.AboutToReset(); });
}
void MemTable::NotifyReset() {
    Notify([](IMemTableObserver& o) { o.Reset(); });
}
void MemTable::NotifyCurrentRow() {
    // Also skipped while disabled without setting m_heldBack, so a cursor-only loop ends in one
    // CurrentRowChanged and no reset.
    if (m_cur == m_notifiedCur || m_disableCount > 0)
        return;
    m_notifiedCur = m_cur;
    Notify([this](IMemTableObserver& o) { o.CurrentRowChanged(m_cur); });
}

} // namespace vx
