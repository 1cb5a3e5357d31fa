#pragma once
// Pieces shared by the memory table's source files; not part of its interface.
#include "memtable/MemTable.h"

namespace vx {

/// Announces a wholesale change to observers on entry and completes it on exit (also when
/// the change fails half-way), then tells where the current row is.
class MemTable::ResetScope {
public:
    explicit ResetScope(MemTable& table) : m_table(table) { m_table.NotifyAboutToReset(); }
    ~ResetScope() {
        m_table.NotifyReset();
        m_table.m_notifiedCur = -2;
        m_table.NotifyCurrentRow();
    }
    ResetScope(const ResetScope&) = delete;
    ResetScope& operator=(const ResetScope&) = delete;

private:
    MemTable& m_table;
};

[[noreturn]] void RaiseMemTableError(const std::string& message);

} // namespace vx
