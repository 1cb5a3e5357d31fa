#pragma once
// What the frame check window shows: the module's connection and the institutions it sees.
#include "memtable/MemTable.h"

#include <string>

namespace vx {

class FrameCheckLogic {
public:
    /// Loads the institutions (statement 2251) into Institutions().
    void Load();
    vx::MemTable& Institutions() { return m_institutions; }
    /// "数据库: <name>，保险机构 <n> 个" for the window's status line.
    std::string Summary() const;

private:
    vx::MemTable m_institutions;
    std::string m_database;
};

} // namespace vx
