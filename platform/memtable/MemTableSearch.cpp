// Bookmarks, locate and lookup, sort and filter.
#include "memtable/MemTable.h"
#include "memtable/MemTableInternal.h"

#include <algorithm>

namespace vx {

namespace {

// Needs only operator<, so it works for any ordered type, and it returns -1, 0 or 1.
template <class T> int ThreeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares byte by byte after FoldAscii. When one string is a prefix of the other, the shorter
// sorts first: "abc" against "ABD" gives -1, and "ab" against "abc" gives -1.
int CompareFolded(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return ThreeWay(a.size(), b.size());
}

// Values of one field share one alternative (ToFieldValue sees to it), so this compares
// them directly; only untyped fields fall back to the variant's own comparison.
int CompareStored(const Variant& a, const Variant& b, bool caseInsensitive) {
    // Null sorts before every value and equals only null, so null against 5 gives -1.
    const bool aNull = a.IsNull();
    const bool bNull = b.IsNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.Type() != b.Type())
        return a.Compare(b);
    const auto& x = a.Raw();
    const auto& y = b.Raw();
    switch (a.Type()) {
    case VariantType::Bool:
        return ThreeWay(std::get<bool>(x), std::get<bool>(y));
    case VariantType::Int:
        return ThreeWay(std::get<std::int32_t>(x), std::get<std::int32_t>(y));
    case VariantType::Int64:
        return ThreeWay(std::get<std::int64_t>(x), std::get<std::int64_t>(y));
    case VariantType::Double:
        return ThreeWay(std::get<double>(x), std::get<double>(y));
    case VariantType::Currency:
        return ThreeWay(std::get<Currency>(x), std::get<Currency>(y));
    case VariantType::DateTime:
        return ThreeWay(std::get<DateTime>(x), std::get<DateTime>(y));
    case VariantType::Text: {
        const auto& s = std::get<std::string>(x);
        const auto& t = std::get<std::string>(y);
        // The result of std::string::compare is reduced to -1, 0 or 1.
        return caseInsensitive ? CompareFolded(s, t) : ThreeWay(s.compare(t), 0);
    }
    case VariantType::Bytes:
        return ThreeWay(std::get<Bytes>(x), std::get<Bytes>(y));
    case VariantType::Null:
        break;
    }
    return 0;
}

// With partialKey the cell must start with the key; otherwise the two must match in length and
// content. Key "ab" matches cell "abc" as a partial key, while key "abc" never matches cell "ab".
bool TextMatches(const std::string& cell, const std::string& key, LocateOptions options) {
    if (options.partialKey ? cell.size() < key.size() : cell.size() != key.size())
        return false;
    const std::string_view head = std::string_view(cell).substr(0, key.size());
    return options.caseInsensitive ? FoldedNameEqual()(head, key) : head == key;
}

// Splits on ';', trims spaces at both ends and drops empty parts, so "A; B;;C " gives A, B, C. The
// views point into the caller's string, which must outlive them.
std::vector<std::string_view> SplitNames(std::string_view names) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = names.find(';');
        std::string_view part = names.substr(0, end);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string_view::npos)
            return parts;
        names.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<int> MemTable::ResolveFields(std::string_view fieldNames) const {
    std::vector<int> columns;
    for (std::string_view name : SplitNames(fieldNames))
        columns.push_back(FieldByName(name).Index());
    // A list with no names raises; each name is resolved through FieldByName.
    if (columns.empty())
        RaiseMemTableError("没有指定字段。");
    return columns;
}

// --- bookmarks ---

Bookmark MemTable::GetBookmark() const {
    // Returns an unset bookmark when the table is closed or has no current row.
    if (!Active() || m_cur < 0)
        return {};
    const Slot slot = View()[std::size_t(m_cur)];
    return {slot, m_generations[slot]};
}

// A bookmark holds a slot and that slot's generation when it was taken. It stays valid only while
// the slot's generation is unchanged.
bool MemTable::BookmarkValid(const Bookmark& bookmark) const {
    return Active() && bookmark.IsSet() && bookmark.slot < m_generations.size() &&
           m_generations[bookmark.slot] == bookmark.generation;
}

void MemTable::GotoBookmark(const Bookmark& bookmark) {
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        RaiseMemTableError("书签所指的记录已不存在。");
    // A valid bookmark may point at a row the filter hides; that raises instead of moving.
    if (m_hidden[bookmark.slot])
        RaiseMemTableError("书签所指的记录已被过滤。");
    const auto& view = View();
    ScrollTo(int(std::find(view.begin(), view.end(), bookmark.slot) - view.begin()));
}

// --- locate and lookup ---

int MemTable::FindRow(std::string_view fieldNames, const std::vector<Variant>& values,
                      LocateOptions options) const {
    // Returns the index of the first matching row in the visible order, or -1 when none matches.
    const std::vector<int> columns = ResolveFields(fieldNames);
    if (columns.size() != values.size())
        RaiseMemTableError("查找字段个数（" + std::to_string(columns.size()) + "）与值的个数（" +
                           std::to_string(values.size()) + "）不一致。");
    // Keys take the fields' storage form once, so the scan compares like with like. Text
    // keys are not cut to the field size: a longer key must not match a shorter value.
    std::vector<Variant> keys;
    std::vector<bool> isText;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const FieldDef& def = m_defs[std::size_t(columns[k])];
        const bool text = StorageKindOf(def.type) == StorageKind::Text;
        isText.push_back(text);
        // A null key matches only null cells.
        if (values[k].IsNull())
            keys.emplace_back();
        else
            keys.push_back(text ? Variant(values[k].AsText()) : ToFieldValue(def, values[k]));
    }
    const auto& view = View();
    for (std::size_t row = 0; row < view.size(); ++row) {
        const Variant* cells = CellsOf(view[row]);
        bool matches = true;
        // Stops at the first key that fails. A text field holding a non-text value falls back to
        // exact comparison.
        for (std::size_t k = 0; k < columns.size() && matches; ++k) {
            const Variant& cell = cells[columns[k]];
            if (keys[k].IsNull() || cell.IsNull())
                matches = keys[k].IsNull() && cell.IsNull();
            else if (isText[k] && cell.IsText())
                matches = TextMatches(std::get<std::string>(cell.Raw()),
                                      std::get<std::string>(keys[k].Raw()), options);
            else
                matches = CompareStored(cell, keys[k], false) == 0;
        }
        if (matches)
            return int(row);
    }
    return -1;
}

bool MemTable::Locate(std::string_view fieldNames, const std::vector<Variant>& values,
                      LocateOptions options) {
    // A pending edit is posted or cancelled first, so the search and the move see stored rows
    // only.
    CheckBrowseMode();
    const int row = FindRow(fieldNames, values, options);
    if (row < 0)
        return false;
    ScrollTo(row);
    return true;
}

std::vector<Variant> MemTable::LookupValues(std::string_view keyFields,
                                            const std::vector<Variant>& keyValues,
                                            std::string_view resultFields) const {
    // Searches the posted rows and leaves a pending edit alone: handlers of the edit cycle
    // use lookups on their own table.
    CheckActive();
    // Result names are resolved before the search, so a bad name raises even when no row matches.
    const std::vector<int> results = ResolveFields(resultFields);
    const int row = FindRow(keyFields, keyValues, {});
    // No match gives an empty vector, which Lookup turns into a null value.
    if (row < 0)
        return {};
    const Variant* cells = CellsOf(View()[std::size_t(row)]);
    std::vector<Variant> values;
    for (int column : results)
        values.push_back(cells[column]);
    return values;
}

Variant MemTable::Lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                         std::string_view resultField) const {
    std::vector<Variant> values = LookupValues(keyFields, keyValues, resultField);
    return values.empty() ? Variant() : std::move(values.front());
}

// --- sort ---

void MemTable::Sort(const std::vector<SortKey>& keys) {
    CheckBrowseMode();
    struct Key {
        int column;
        bool descending;
        bool caseInsensitive;
    };
    std::vector<Key> resolved;
    for (const SortKey& key : keys)
        resolved.push_back({FieldByName(key.field).Index(), key.descending, key.caseInsensitive});
    // Names are resolved before the reset starts, and an empty key list returns without touching
    // the order or telling observers.
    if (resolved.empty())
        return;
    // The current row is remembered by slot, so the cursor can follow it to its new index.
    const Bookmark current = GetBookmark();
    ResetScope reset(*this);
    // The whole order is sorted, hidden rows included, so they already have their place when the
    // filter changes. stable_sort keeps rows that tie on every key in their previous order.
    std::stable_sort(m_order.begin(), m_order.end(), [&](Slot a, Slot b) {
        const Variant* x = CellsOf(a);
        const Variant* y = CellsOf(b);
        for (const Key& key : resolved) {
            const int c = CompareStored(x[key.column], y[key.column], key.caseInsensitive);
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
    // The filtered view is rebuilt to follow the new order.
    RebuildView();
    if (current.IsSet()) {
        const auto& view = View();
        m_cur = int(std::find(view.begin(), view.end(), current.slot) - view.begin());
    }
}

void MemTable::SortOn(std::string_view fieldNames, bool descending) {
    std::vector<SortKey> keys;
    // Every field gets the same direction and case-sensitive comparison.
    for (std::string_view name : SplitNames(fieldNames))
        keys.push_back({std::string(name), descending, false});
    Sort(keys);
}

// --- filter ---

void MemTable::RebuildView() {
    m_view.clear();
    if (!m_filter)
        return;
    // With a filter, m_view lists the unhidden slots in m_order's order; without one it stays
    // empty.
    for (Slot slot : m_order)
        if (!m_hidden[slot])
            m_view.push_back(slot);
}

void MemTable::SetFilter(RowFilter filter) {
    // While the table is closed the filter is only stored; nothing is judged or announced.
    if (!Active()) {
        m_filter = std::move(filter);
        return;
    }
    CheckBrowseMode();
    Fire(m_handlers.beforeScroll);
    ApplyFilter(std::move(filter));
    Fire(m_handlers.afterScroll);
}

void MemTable::RefreshFilter() {
    if (!Active() || !m_filter)
        return;
    CheckBrowseMode();
    Fire(m_handlers.beforeScroll);
    // Passes a copy, because ApplyFilter moves its argument into m_filter.
    ApplyFilter(RowFilter(m_filter));
    Fire(m_handlers.afterScroll);
}

void MemTable::ApplyFilter(RowFilter filter) {
    // Judge every row before touching anything, so a throwing filter leaves the table as it was.
    std::vector<std::uint8_t> hidden(m_hidden.size(), 0);
    // Copied, then cleared, and refilled from the visible rows only when m_keepSums is set.
    ColumnSums sums = m_sums;
    sums.Clear();
    for (Slot slot : m_order) {
        if (filter && !filter(RowRef(*this, CellsOf(slot))))
            hidden[slot] = 1;
        else if (m_keepSums)
            sums.Add(CellsOf(slot));
    }
    // Taken before the reset and before m_hidden is replaced.
    const Bookmark current = GetBookmark();
    ResetScope reset(*this);
    m_filter = std::move(filter);
    m_hidden.swap(hidden);
    m_sums = std::move(sums);
    RebuildView();
    const auto& view = View();
    // The cursor stays on its row if that row is still visible; otherwise it goes to the first
    // row, or to -1 when no row is left.
    int row = view.empty() ? -1 : 0;
    if (current.IsSet() && !m_hidden[current.slot])
        row = int(std::find(view.begin(), view.end(), current.slot) - view.begin());
    m_cur = row;
    // bof holds at the first row or when there is no row; eof holds only when the view is empty.
    m_bof = row <= 0;
    m_eof = view.empty();
}

} // namespace vx
