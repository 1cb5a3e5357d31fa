#pragma once
// What the frame check window shows: the module's connection and the institutions it sees.
#include "memtable/MemTable.h"

#include <memory>
#include <string>

namespace vx {

namespace data {
class DataPort;
}

class FrameCheckLogic {
public:
    /// `data` must be set; the logic owns it.
    explicit FrameCheckLogic(std::unique_ptr<data::DataPort> data);
    ~FrameCheckLogic();

    /// Loads the institutions (statement 2251) into Institutions().
    void Load();
    vx::MemTable& Institutions() { return m_institutions; }
    /// "数据库: <name>，保险机构 <n> 个" for the window's status line.
    std::string Summary() const;

private:
    std::unique_ptr<data::DataPort> m_data;
    vx::MemTable m_institutions;
    std::string m_database;
};

} // namespace vx
