#pragma once
// Small helpers shared by the memory-table tests: an in-memory row source and a recorder of
// handler calls and observer notifications.
#include "memtable/MemTable.h"

#include <string>
#include <utility>
#include <vector>

namespace vx::test {

/// A query result held in memory; Next() walks its rows once.
class VectorRowSource final : public IRowSource {
public:
    VectorRowSource(std::vector<ColumnInfo> columns, std::vector<std::vector<Variant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    int ColumnCount() const override { return int(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns.at(std::size_t(index)); }
    bool Next() override { return ++m_row < int(m_rows.size()); }
    Variant Value(int index) const override {
        return m_rows.at(std::size_t(m_row)).at(std::size_t(index));
    }

private:
    std::vector<ColumnInfo> m_columns;
    std::vector<std::vector<Variant>> m_rows;
    int m_row = -1;
};

/// Records handler calls by name, in order.
struct HandlerLog {
    std::vector<std::string> calls;

    void Attach(MemTable& table) {
        auto& h = table.Handlers();
        h.beforeScroll = [this](MemTable&) { calls.push_back("BeforeScroll"); };
        h.afterScroll = [this](MemTable&) { calls.push_back("AfterScroll"); };
        h.beforePost = [this](MemTable&) { calls.push_back("BeforePost"); };
        h.afterPost = [this](MemTable&) { calls.push_back("AfterPost"); };
        h.beforeDelete = [this](MemTable&) { calls.push_back("BeforeDelete"); };
        h.afterDelete = [this](MemTable&) { calls.push_back("AfterDelete"); };
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

/// Records observer notifications as short texts ("insert 2+1", "changed 0:1", "current 3").
class ObserverLog : public IMemTableObserver {
public:
    std::vector<std::string> events;

    void RowsAboutToBeInserted(int first, int count) override {
        Add("before insert", first, count);
    }
    void RowsInserted(int first, int count) override { Add("insert", first, count); }
    void RowsAboutToBeRemoved(int first, int count) override { Add("before remove", first, count); }
    void RowsRemoved(int first, int count) override { Add("remove", first, count); }
    void RowChanged(int row, int column) override {
        events.push_back("changed " + std::to_string(row) + ":" + std::to_string(column));
    }
    void AboutToReset() override { events.push_back("before reset"); }
    void Reset() override { events.push_back("reset"); }
    void CurrentRowChanged(int row) override { events.push_back("current " + std::to_string(row)); }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

private:
    void Add(const char* what, int first, int count) {
        events.push_back(std::string(what) + " " + std::to_string(first) + "+" +
                         std::to_string(count));
    }
};

/// ID integer, NAME text(10), AMOUNT currency: the shape most tests need.
inline void DefinePeople(MemTable& table) {
    table.AddField("ID", FieldType::Integer);
    table.AddField("NAME", FieldType::String, 10);
    table.AddField("AMOUNT", FieldType::Currency);
}

/// Appends rows of (ID, NAME) and leaves the cursor on the last one.
inline void AppendPeople(MemTable& table, const std::vector<std::pair<int, std::string>>& rows) {
    for (const auto& [id, name] : rows) {
        table.Append();
        table.FieldByName("ID").SetAsInteger(id);
        table.FieldByName("NAME").SetAsString(name);
        table.Post();
    }
}

/// The IDs of the visible rows in order, read without moving the cursor.
inline std::vector<int> VisibleIds(const MemTable& table) {
    std::vector<int> ids;
    const int column = table.FieldIndex("ID");
    for (int row = 0; row < table.RecordCount(); ++row)
        ids.push_back(table.ValueAt(row, column).AsInt());
    return ids;
}

} // namespace vx::test
