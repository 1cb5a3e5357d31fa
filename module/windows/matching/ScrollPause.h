#pragma once
// Keeps a list's scroll handler quiet while the list is refilled or walked, so that a refill
// costs one follow-up load, not one per row. The handler comes back however the scope ends;
// Restore(true) also runs it once for the row the list ends on.
#include "memtable/MemTable.h"

namespace vx::matching {

class ScrollPause {
public:
    explicit ScrollPause(vx::MemTable& table)
        : m_table(table), m_saved(table.Handlers().afterScroll) {
        m_table.Handlers().afterScroll = {};
    }
    ~ScrollPause() {
        if (!m_restored)
            m_table.Handlers().afterScroll = m_saved;
    }
    ScrollPause(const ScrollPause&) = delete;
    ScrollPause& operator=(const ScrollPause&) = delete;

    void Restore(bool fire) {
        m_table.Handlers().afterScroll = m_saved;
        m_restored = true;
        if (fire && m_saved)
            m_saved(m_table);
    }

private:
    vx::MemTable& m_table;
    vx::TableHandler m_saved;
    bool m_restored = false;
};

} // namespace vx::matching
